/*
 * Scans UTF-8 one character at a time with unicode::DecodeUtf8, which advances the index. Both
 * functions step just one byte past an ill-formed sequence, so the scan always moves on. Escaped
 * rebuilds the text with controls and broken bytes written as hex.
 */
#include "batch/Text.h"

namespace {

bool IsControl(char32_t c)
{
    return c < 0x20 || (c >= 0x7F && c <= 0x9F) || c == 0x2028 || c == 0x2029 || (c >= 0x202A && c <= 0x202E) ||
           (c >= 0x2066 && c <= 0x2069);
}

}  // namespace

bool HasControlCharacter(std::string_view Text)
{
    for (size_t at = 0; at < Text.size();) {
        const size_t start = at;
        const char32_t c = unicode::DecodeUtf8(Text, at);
        if (c == unicode::kIllFormed)
            at = start + 1;
        else if (IsControl(c))
            return true;
    }
    return false;
}

std::string Escaped(std::string_view Text)
{
    static const char kHex[] = "0123456789ABCDEF";
    std::string out;
    for (size_t at = 0; at < Text.size();) {
        const size_t start = at;
        const char32_t c = unicode::DecodeUtf8(Text, at);
        if (c == unicode::kIllFormed || c < 0x80) {
            // Each byte of a broken sequence on its own.
            const unsigned char byte = static_cast<unsigned char>(Text[start]);
            at = start + 1;
            if (c != unicode::kIllFormed && !IsControl(c))
                out += static_cast<char>(byte);
            else
                out += std::string("\\x") + kHex[byte >> 4] + kHex[byte & 15];
        } else if (IsControl(c)) {
            out += "\\u";
            for (int shift = 12; shift >= 0; shift -= 4)
                out += kHex[(c >> shift) & 15];
        } else {
            out.append(Text.substr(start, at - start));
        }
    }
    return out;
}
