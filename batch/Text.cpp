#include "Text.h"

namespace {

// The next code point of strict UTF-8 from Text at At, advancing At; -1 when malformed.
long NextCodePoint(std::string_view Text, size_t& At)
{
    const auto byte = [&](size_t i) { return static_cast<unsigned char>(Text[i]); };
    const unsigned char lead = byte(At);
    if (lead < 0x80) {
        ++At;
        return lead;
    }
    int length;
    long value;
    long minimum;
    if ((lead & 0xE0) == 0xC0)
        length = 2, value = lead & 0x1F, minimum = 0x80;
    else if ((lead & 0xF0) == 0xE0)
        length = 3, value = lead & 0x0F, minimum = 0x800;
    else if ((lead & 0xF8) == 0xF0)
        length = 4, value = lead & 0x07, minimum = 0x10000;
    else
        return -1;
    if (Text.size() - At < static_cast<size_t>(length))
        return -1;
    for (int i = 1; i < length; ++i) {
        const unsigned char next = byte(At + static_cast<size_t>(i));
        if ((next & 0xC0) != 0x80)
            return -1;
        value = value << 6 | (next & 0x3F);
    }
    if (value < minimum || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF))
        return -1;
    At += static_cast<size_t>(length);
    return value;
}

bool IsControl(long c)
{
    return c < 0x20 || (c >= 0x7F && c <= 0x9F) || c == 0x2028 || c == 0x2029 || (c >= 0x202A && c <= 0x202E) ||
           (c >= 0x2066 && c <= 0x2069);
}

}  // namespace

bool HasControlCharacter(std::string_view Text)
{
    for (size_t at = 0; at < Text.size();) {
        const size_t start = at;
        const long c = NextCodePoint(Text, at);
        if (c < 0)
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
        const long c = NextCodePoint(Text, at);
        if (c < 0 || c < 0x80) {
            const unsigned char byte = static_cast<unsigned char>(Text[start]);
            at = start + 1;
            if (c >= 0 && !IsControl(c))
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

std::optional<std::u16string> Utf8ToUtf16(std::string_view Text)
{
    std::u16string out;
    out.reserve(Text.size());
    for (size_t at = 0; at < Text.size();) {
        const long c = NextCodePoint(Text, at);
        if (c < 0)
            return std::nullopt;
        if (c >= 0x10000) {
            out += static_cast<char16_t>(0xD800 + ((c - 0x10000) >> 10));
            out += static_cast<char16_t>(0xDC00 + ((c - 0x10000) & 0x3FF));
        } else {
            out += static_cast<char16_t>(c);
        }
    }
    return out;
}

bool IsValidUtf8(std::string_view Text)
{
    for (size_t at = 0; at < Text.size();)
        if (NextCodePoint(Text, at) < 0)
            return false;
    return true;
}

std::string Utf16ToUtf8(std::u16string_view Text)
{
    std::string out;
    out.reserve(Text.size());
    for (size_t i = 0; i < Text.size(); ++i) {
        unsigned long c = Text[i];
        if (c >= 0xD800 && c <= 0xDBFF && i + 1 < Text.size() && Text[i + 1] >= 0xDC00 && Text[i + 1] <= 0xDFFF)
            c = 0x10000 + ((c - 0xD800) << 10) + (Text[++i] - 0xDC00);
        else if (c >= 0xD800 && c <= 0xDFFF)
            c = 0xFFFD;
        if (c < 0x80) {
            out += static_cast<char>(c);
        } else if (c < 0x800) {
            out += static_cast<char>(0xC0 | c >> 6);
            out += static_cast<char>(0x80 | (c & 0x3F));
        } else if (c < 0x10000) {
            out += static_cast<char>(0xE0 | c >> 12);
            out += static_cast<char>(0x80 | (c >> 6 & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        } else {
            out += static_cast<char>(0xF0 | c >> 18);
            out += static_cast<char>(0x80 | (c >> 12 & 0x3F));
            out += static_cast<char>(0x80 | (c >> 6 & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        }
    }
    return out;
}
