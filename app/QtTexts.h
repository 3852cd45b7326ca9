// The program core's texts as Qt strings.
#pragma once

#include <QString>
#include <QStringList>
#include <string>
#include <string_view>
#include <vector>

#include "program/Texts.h"

using tasselgrid::TLanguage;
using tasselgrid::TText;

inline QString ToQString(std::u16string_view Text)
{
    // The length is passed, so no terminating null is needed and any embedded null is kept.
    return QString::fromUtf16(Text.data(), static_cast<qsizetype>(Text.size()));
}

inline std::u16string ToU16String(const QString& Text)
{
    // Size counts UTF-16 code units, the same unit as char16_t, so the copy has exactly the
    // string's length.
    return std::u16string(reinterpret_cast<const char16_t*>(Text.utf16()), static_cast<size_t>(Text.size()));
}

inline QString Tr(TText Name, TLanguage Language) { return ToQString(tasselgrid::Text(Name, Language)); }

// The text with %1, %2, ... replaced in one pass.
inline QString Tr(TText Name, TLanguage Language, std::initializer_list<QString> Arguments)
{
    // FormatText takes standard strings, so each argument is converted first, the first one
    // filling %1.
    std::vector<std::u16string> held;
    for (const QString& a : Arguments)
        held.push_back(ToU16String(a));
    return ToQString(tasselgrid::FormatText(tasselgrid::Text(Name, Language), held));
}

inline QStringList ToQStringList(const std::vector<std::u16string>& Items)
{
    QStringList list;
    // The items keep their order; an empty vector gives an empty list.
    for (const std::u16string& item : Items)
        list << ToQString(item);
    return list;
}
