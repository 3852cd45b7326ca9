// UTF-8, UTF-16 and wide text, for every layer from the encoder up: a header
// alone, needing nothing but the standard library.
//
// The one rule for what is not a character: a lone surrogate (a high
// surrogate not followed by a low one, or a low surrogate not preceded by a
// high one) and each broken piece of UTF-8 (a maximal subpart, as Unicode
// counts them) become one '?' wherever text is converted. '?' because every
// code page has it, so that a text gives the same replacement in UTF-8 as in
// Shift JIS or GBK; it is also what Python's codecs write for a lone
// surrogate with errors="replace". The strict UTF-8 functions refuse broken
// input instead.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace unicode {

constexpr char32_t kReplacement = U'?';

// What DecodeUtf8 gives for a broken sequence; no code point has this value.
constexpr char32_t kIllFormed = 0xFFFFFFFF;

constexpr bool IsHighSurrogate(char32_t C) { return C >= 0xD800 && C <= 0xDBFF; }
constexpr bool IsLowSurrogate(char32_t C) { return C >= 0xDC00 && C <= 0xDFFF; }
constexpr bool IsSurrogate(char32_t C) { return C >= 0xD800 && C <= 0xDFFF; }

// A Unicode scalar value: what UTF-8 and UTF-16 can hold.
constexpr bool IsCharacter(char32_t C) { return C <= 0x10FFFF && !IsSurrogate(C); }

namespace detail {

template <class Unit>
constexpr char32_t DecodeUtf16(const Unit* Text, size_t Size, size_t& At)
{
    const char32_t c = static_cast<char16_t>(Text[At++]);
    if (IsHighSurrogate(c) && At < Size && IsLowSurrogate(static_cast<char16_t>(Text[At])))
        return 0x10000 + ((c - 0xD800) << 10) + (static_cast<char16_t>(Text[At++]) - 0xDC00);
    return c;
}

}  // namespace detail

// The code point at Text[At], At moved past it: a high surrogate and the low
// one after it make one; a lone surrogate comes back as itself, which every
// writer below turns into '?'. At < Text.size().
constexpr char32_t DecodeUtf16(std::u16string_view Text, size_t& At)
{
    return detail::DecodeUtf16(Text.data(), Text.size(), At);
}

// The code point of the well-formed UTF-8 sequence at Text[At], At moved
// past it; for a broken one kIllFormed, with At past its maximal subpart (a
// lead byte and the continuation bytes that may follow it, or one byte).
// Overlong forms, surrogates and values past U+10FFFF are broken.
// At < Text.size().
constexpr char32_t DecodeUtf8(std::string_view Text, size_t& At)
{
    const auto byte = [&Text](size_t I) { return static_cast<unsigned char>(Text[I]); };
    const unsigned char lead = byte(At++);
    if (lead < 0x80)
        return lead;
    int length = 0;
    char32_t value = 0;
    // The range of the byte after the lead (Unicode's table of well-formed
    // byte sequences); later ones are 80..BF.
    unsigned char low = 0x80, high = 0xBF;
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2, value = lead & 0x1F;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3, value = lead & 0x0F;
        if (lead == 0xE0)
            low = 0xA0;  // no overlong form
        else if (lead == 0xED)
            high = 0x9F;  // no surrogate
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4, value = lead & 0x07;
        if (lead == 0xF0)
            low = 0x90;  // no overlong form
        else if (lead == 0xF4)
            high = 0x8F;  // nothing past U+10FFFF
    } else {
        return kIllFormed;
    }
    for (int i = 1; i < length; ++i, low = 0x80, high = 0xBF) {
        if (At >= Text.size() || byte(At) < low || byte(At) > high)
            return kIllFormed;
        value = value << 6 | (byte(At++) & 0x3F);
    }
    return value;
}

// C as UTF-8 at Out, which has room for four bytes; the end of what was
// written. What is not a character (a lone surrogate) is written as '?'.
constexpr char* PutUtf8(char32_t C, char* Out)
{
    if (!IsCharacter(C))
        C = kReplacement;
    const auto put = [&Out](char32_t Byte) { *Out++ = static_cast<char>(Byte); };
    if (C < 0x80) {
        put(C);
    } else if (C < 0x800) {
        put(0xC0 | C >> 6);
        put(0x80 | (C & 0x3F));
    } else if (C < 0x10000) {
        put(0xE0 | C >> 12);
        put(0x80 | (C >> 6 & 0x3F));
        put(0x80 | (C & 0x3F));
    } else {
        put(0xF0 | C >> 18);
        put(0x80 | (C >> 12 & 0x3F));
        put(0x80 | (C >> 6 & 0x3F));
        put(0x80 | (C & 0x3F));
    }
    return Out;
}

inline void AppendUtf8(std::string& Out, char32_t C)
{
    char bytes[4];
    Out.append(bytes, static_cast<size_t>(PutUtf8(C, bytes) - bytes));
}

// C as UTF-16 (or as UTF-32, for a wide string where wchar_t has 32 bits);
// what is not a character as '?'.
template <class String>
void AppendUtf16(String& Out, char32_t C)
{
    using Unit = typename String::value_type;
    if (!IsCharacter(C))
        C = kReplacement;
    if (C >= 0x10000 && sizeof(Unit) == 2) {
        Out += static_cast<Unit>(0xD800 + ((C - 0x10000) >> 10));
        Out += static_cast<Unit>(0xDC00 + ((C - 0x10000) & 0x3FF));
    } else {
        Out += static_cast<Unit>(C);
    }
}

inline std::string Utf16ToUtf8(std::u16string_view Text)
{
    std::string out;
    out.reserve(Text.size());
    for (size_t at = 0; at < Text.size();)
        AppendUtf8(out, DecodeUtf16(Text, at));
    return out;
}

// Text with each lone surrogate replaced by '?', pairs kept: what a
// converter into a code page should be given. Left to them, Windows'
// converter would write U+FFFD into UTF-8 and iconv would stop.
inline std::u16string ReplaceLoneSurrogates(std::u16string_view Text)
{
    std::u16string out(Text);
    for (size_t at = 0; at < out.size();) {
        const size_t start = at;
        if (IsSurrogate(DecodeUtf16(out, at)))
            out[start] = static_cast<char16_t>(kReplacement);
    }
    return out;
}

inline bool HasLoneSurrogate(std::u16string_view Text)
{
    for (size_t at = 0; at < Text.size();)
        if (IsSurrogate(DecodeUtf16(Text, at)))
            return true;
    return false;
}

inline bool IsValidUtf8(std::string_view Text)
{
    for (size_t at = 0; at < Text.size();)
        if (DecodeUtf8(Text, at) == kIllFormed)
            return false;
    return true;
}

// Strict: nothing when Text is not well-formed UTF-8.
inline std::optional<std::u16string> Utf8ToUtf16(std::string_view Text)
{
    std::u16string out;
    out.reserve(Text.size());
    for (size_t at = 0; at < Text.size();) {
        const char32_t c = DecodeUtf8(Text, at);
        if (c == kIllFormed)
            return std::nullopt;
        AppendUtf16(out, c);
    }
    return out;
}

// Wide text as the platform spells it: UTF-16 on Windows, UTF-32 elsewhere.
// Broken UTF-8 and lone surrogates become '?'.
inline std::wstring Utf8ToWide(std::string_view Text)
{
    std::wstring out;
    out.reserve(Text.size());
    for (size_t at = 0; at < Text.size();)
        AppendUtf16(out, DecodeUtf8(Text, at));
    return out;
}

inline std::string WideToUtf8(std::wstring_view Text)
{
    std::string out;
    out.reserve(Text.size());
    for (size_t at = 0; at < Text.size();) {
        if constexpr (sizeof(wchar_t) == 2)
            AppendUtf8(out, detail::DecodeUtf16(Text.data(), Text.size(), at));
        else
            AppendUtf8(out, static_cast<char32_t>(Text[at++]));
    }
    return out;
}

}  // namespace unicode
