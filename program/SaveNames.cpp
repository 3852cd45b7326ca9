/*
 * Matches file names against the save dialog's format extensions, comparing ASCII letters without
 * regard to case. ChooseSaveFormat keeps a name whose extension is listed and otherwise appends
 * the chosen filter's extension. OfferedSaveName replaces an unlisted extension of the previous
 * name with the first format's. Each returned index points into Formats when Formats is non-empty.
 */
#include "program/SaveNames.h"

#include <algorithm>
#include <optional>

namespace tasselgrid {

namespace {

char16_t LowerAscii(char16_t c) { return c >= u'A' && c <= u'Z' ? char16_t(c - u'A' + u'a') : c; }

bool SameExtension(std::u16string_view A, std::u16string_view B)
{
    // std::ranges::equal also compares lengths, so "PNG" equals "png" but "pn" does not; non-ASCII
    // units must match exactly.
    return std::ranges::equal(A, B, [](char16_t a, char16_t b) { return LowerAscii(a) == LowerAscii(b); });
}

std::optional<std::size_t> FormatOf(std::u16string_view Name, TSaveFormats Formats)
{
    const std::u16string_view extension = FileExtension(Name);
    if (extension.empty())
        return std::nullopt;
    for (std::size_t i = 0; i < Formats.size(); ++i)
        if (SameExtension(extension, Formats[i]))
            return i;
    return std::nullopt;
}

// The name with Extension after it; a dot that ends the name already is kept,
// not doubled.
std::u16string WithExtension(std::u16string_view Name, std::u16string_view Extension)
{
    std::u16string named(Name);
    if (named.empty() || named.back() != u'.')
        named += u'.';
    named += Extension;
    return named;
}

}  // namespace

std::u16string_view FileExtension(std::u16string_view Name)
{
    // Only the last path component is searched, so in "dir.v2/name" the name has no extension.
    const std::size_t slash = Name.find_last_of(u"/\\");
    const std::u16string_view last = slash == std::u16string_view::npos ? Name : Name.substr(slash + 1);
    const std::size_t dot = last.rfind(u'.');
    if (dot == std::u16string_view::npos)
        return {};
    // "name." yields an empty extension, which FormatOf treats as none, and ".png" yields "png".
    return last.substr(dot + 1);
}

TSaveName ChooseSaveFormat(std::u16string_view Name, TSaveFormats Formats, std::size_t ChosenFilter)
{
    // With no formats, the name is returned unchanged with index 0.
    if (Formats.empty())
        return {std::u16string(Name), 0};
    if (const std::optional<std::size_t> format = FormatOf(Name, Formats))
        return {std::u16string(Name), *format};
    // A filter index past the list falls back to the first format.
    const std::size_t chosen = ChosenFilter < Formats.size() ? ChosenFilter : 0;
    return {WithExtension(Name, Formats[chosen]), chosen};
}

TSaveName OfferedSaveName(std::u16string_view Previous, TSaveFormats Formats)
{
    if (Previous.empty() || Formats.empty())
        return {};
    if (const std::optional<std::size_t> format = FormatOf(Previous, Formats))
        return {std::u16string(Previous), *format};
    const std::u16string_view extension = FileExtension(Previous);
    // "photo.jpg" with {png, svg} is cut to "photo.", whose dot is kept, giving "photo.png". A
    // name with no extension, such as "photo", also gives "photo.png".
    return {WithExtension(Previous.substr(0, Previous.size() - extension.size()), Formats[0]), 0};
}

}  // namespace tasselgrid
