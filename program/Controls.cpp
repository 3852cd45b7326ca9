/*
 * Builds the option word from the controls' item indexes and the localized texts for the controls
 * and status labels. GetOptions clamps each index to at least 0 and hands the indexes to
 * QRPackOptions. Each list builder turns TText identifiers into strings in the given language
 * through Text and FormatText. Nothing is kept between calls; each call builds fresh strings.
 */
#include "program/Controls.h"

#include <algorithm>

#include "Tarnwick.h"

namespace tasselgrid {

uint32_t GetOptions(const TOptionIndexes& Indexes)
{
    // A list with nothing chosen gives -1, and max(0, i) makes that the first item, so the
    // unsigned cast cannot wrap to a huge value.
    const auto index = [](int i) { return static_cast<uint32_t>(std::max(0, i)); };
    return QRPackOptions(index(Indexes.Level), index(Indexes.Mask), index(Indexes.Version), index(Indexes.Rotation),
                         Indexes.Hanzi ? 1 : 0);
}

namespace {

std::vector<std::u16string> Items(TLanguage Language, std::initializer_list<TText> Names)
{
    std::vector<std::u16string> items;
    for (TText name : Names)
        items.emplace_back(Text(name, Language));
    return items;
}

}  // namespace

std::vector<std::u16string> LevelItems(TLanguage Language)
{
    // The order must match the Level indexes 0 to 3 in TOptionIndexes, since the chosen item index
    // goes straight into the option word.
    return Items(Language, {TText::LevelL, TText::LevelM, TText::LevelQ, TText::LevelH});
}

std::vector<std::u16string> MaskItems(TLanguage Language)
{
    std::vector<std::u16string> items = Items(Language, {TText::Automatic});
    // Eight patterns after "Automatic" give 9 items: item index 1 is pattern 0, and index 8 is
    // pattern 7.
    for (int mask = 0; mask < 8; ++mask)
        items.push_back(FormatText(TText::MaskItem, Language, {DecimalText(mask)}));
    return items;
}

std::vector<std::u16string> VersionItems(TLanguage Language)
{
    std::vector<std::u16string> items = Items(Language, {TText::Automatic});
    for (int version = 1; version <= 40; ++version) {
        // Appended rather than prepended: g++ 12 at -O3 warns falsely on the prepending form.
        std::u16string number(version < 10 ? 1 : 0, u'0');
        number += DecimalText(version);
        items.push_back(FormatText(TText::VersionItem, Language, {number}));
    }
    return items;
}

std::vector<std::u16string> RotationItems(TLanguage Language)
{
    return Items(Language, {TText::RotationNone, TText::RotationLeft, TText::RotationRight, TText::RotationHalf});
}

std::u16string MaskStatus(TLanguage Language, int Mask)
{
    return FormatText(TText::MaskStatus, Language, {DecimalText(Mask)});
}

std::u16string VersionStatus(TLanguage Language, int Version)
{
    return FormatText(TText::VersionStatus, Language, {DecimalText(Version)});
}

std::u16string InitialText(TLanguage Language)
{
    std::u16string text;
    for (TText line : {TText::InitialLine1, TText::InitialLine2, TText::InitialLine3, TText::InitialLine4}) {
        text += Text(line, Language);
        // Every line ends with CR LF, the last one included.
        text += u"\r\n";
    }
    return text;
}

}  // namespace tasselgrid
