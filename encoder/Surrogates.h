// UTF-16 surrogates, shared by the text conversions of every platform.
#pragma once

#include <string>
#include <string_view>

namespace tarnwick {

constexpr bool IsHighSurrogate(char16_t c) { return c >= 0xD800 && c <= 0xDBFF; }
constexpr bool IsLowSurrogate(char16_t c) { return c >= 0xDC00 && c <= 0xDFFF; }

// Unpaired surrogates become '?', which every code page has; left to the
// converters, UTF-8 would make them U+FFFD and iconv would stop at them.
inline std::u16string PairSurrogates(std::u16string_view Text)
{
    std::u16string out(Text);
    for (size_t i = 0; i < out.size(); ++i) {
        if (IsHighSurrogate(out[i]) && i + 1 < out.size() && IsLowSurrogate(out[i + 1]))
            ++i;
        else if (IsHighSurrogate(out[i]) || IsLowSurrogate(out[i]))
            out[i] = u'?';
    }
    return out;
}

}  // namespace tarnwick
