// The access keys of the English captions, in both programs: '&' before the
// letter each caption underlines (its first occurrence), one letter a key.
// The Chinese captions stay as designed; the shortcuts do this work there.
#pragma once

#include <string>
#include <utility>

#include "program/Texts.h"

namespace tasselgrid {

// Inserts '&' before the first occurrence of Name's letter, so that the caption underlines it;
// this happens only for English. A name without an entry comes back unchanged, and so does any
// text in another language.
inline std::u16string WithAccessKey(TText Name, std::u16string Text, TLanguage Language)
{
    // Lookup is by name, so several names may share a letter, as MaskHeading and MaskStatus share
    // 'M', or SaveBitmap and BatchBrowse share 'B'.
    constexpr std::pair<TText, char16_t> kAccessKeys[] = {
        {TText::LevelHeading, u'E'},
        {TText::MaskHeading, u'M'},
        {TText::MaskStatus, u'M'},
        {TText::VersionHeading, u'n'},
        {TText::VersionStatus, u'n'},
        {TText::ColourHeading, u'l'},
        {TText::RotationHeading, u'R'},
        {TText::ModuleSizeCaption, u's'},
        {TText::HanziMode, u'z'},
        {TText::ShowRects, u'O'},
        {TText::RandomColours, u'a'},
        {TText::OutputDpiCaption, u'd'},
        {TText::SaveBitmap, u'B'},
        {TText::SaveMetafile, u'V'},
        {TText::CopyToClipboard, u'C'},
        {TText::Print, u'P'},
        {TText::ContentButton, u't'},
        {TText::ContentKindCaption, u'K'},
        {TText::OutputSettingsButton, u'u'},
        {TText::BatchButton, u'h'},
        {TText::ShowPassword, u'h'},
        {TText::UseSuggestion, u'U'},
        // The batch dialog.
        {TText::BatchFileCaption, u'F'},
        {TText::BatchBrowse, u'B'},
        {TText::BatchLayoutCaption, u'R'},
        {TText::BatchHeaderRow, u'h'},
        {TText::BatchPreviewName, u'i'},
        {TText::BatchContentCaption, u'o'},
        {TText::BatchTextColumnCaption, u'x'},
        {TText::BatchNameColumnCaption, u'N'},
        {TText::BatchTemplateCaption, u'm'},
        {TText::BatchFolderCaption, u'u'},
        {TText::BatchFormatCaption, u'a'},
        {TText::BatchStart, u'S'},
        {TText::DialogCancel, u'C'},
        {TText::BatchOpenFolder, u'p'},
        {TText::BatchSaveReport, u'v'},
        {TText::BatchClose, u'l'},
        {TText::BatchFailedRowsCaption, u'd'},
    };
    if (Language != TLanguage::English)
        return Text;
    // A linear scan that stops at the first matching name, so a name listed twice would use its
    // first letter.
    for (const auto& [name, letter] : kAccessKeys)
        if (name == Name) {
            // The search is case-sensitive: a VersionHeading caption containing only a capital N
            // gets no key, and its text is returned without an '&'.
            if (const size_t at = Text.find(letter); at != std::u16string::npos)
                Text.insert(at, 1, u'&');
            break;
        }
    return Text;
}

}  // namespace tasselgrid
