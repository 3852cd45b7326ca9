/*
 * Counts the characters of a text that would not survive the library's conversion to an 8-bit code
 * page, and how many of them the Hanzi switch would keep. CountReplacedCharacters first tries one
 * round trip of the whole text. Only when that fails does it walk character by character, testing
 * each against the code page and each lost one against a GBK conversion opened on first need.
 * SymbolCodePage picks the code page from the option word, and ReplacedCharactersNote words the
 * result.
 */
#include "program/ReplacedCharacters.h"

#include <optional>

#include "Tarnwick.h"
#include "program/CodePageConversion.h"
#include "unicode/Utf.h"

namespace tasselgrid {

namespace {

// The CJK ideographs: the unified blocks, their extensions and the
// compatibility block.
constexpr bool IsChineseCharacter(char32_t C)
{
    return (C >= 0x4E00 && C <= 0x9FFF) || (C >= 0x3400 && C <= 0x4DBF) || (C >= 0xF900 && C <= 0xFAFF) ||
           (C >= 0x20000 && C <= 0x3FFFF);
}

// Whether the conversion gives Character back unchanged.
bool Holds(TCodePageConversion& Conversion, std::u16string_view Character)
{
    // When Converts() reports false, every character counts as kept.
    if (!Conversion.Converts())
        return true;
    const std::optional<std::string> bytes = Conversion.Encode(Character);
    // A failed encode and a decode that differs from the input, such as a best-fit look-alike,
    // both count as not held.
    return bytes && Conversion.Decode(*bytes) == Character;
}

}  // namespace

int SymbolCodePage(uint32_t Options) { return (Options & QR_OPT_HANZI) != 0 ? kCodePageGbk : ProcessCodePage(); }

TReplacedCharacters CountReplacedCharacters(std::u16string_view Text, int CodePage)
{
    TReplacedCharacters replaced;
    replaced.CodePage = CodePage;
    TCodePageConversion conversion(CodePage);
    // Most texts come back whole; then one conversion each way is the answer.
    if (!unicode::HasLoneSurrogate(Text) && Holds(conversion, Text))
        return replaced;

    // GBK's conversion, opened only for a character that the code page lacks.
    std::optional<TCodePageConversion> gbk;
    int keptByHanzi = 0;
    bool chineseKept = false;
    for (std::size_t i = 0; i < Text.size();) {
        const std::size_t start = i;
        // DecodeUtf16 advances i past one code unit or a surrogate pair, so a pair counts as one
        // character.
        const char32_t c = unicode::DecodeUtf16(Text, i);
        if (unicode::IsSurrogate(c)) {
            ++replaced.Count;  // "?" under every code page
            continue;
        }
        const std::u16string_view character = Text.substr(start, i - start);
        if (Holds(conversion, character))
            continue;
        ++replaced.Count;
        // Under GBK the Hanzi switch changes nothing, so KeptByHanzi stays 0.
        if (CodePage == kCodePageGbk)
            continue;
        if (!gbk)
            gbk.emplace(kCodePageGbk);
        if (Holds(*gbk, character)) {
            ++keptByHanzi;
            chineseKept = chineseKept || IsChineseCharacter(c);
        }
    }
    // If GBK keeps only non-Chinese characters, the Hanzi switch is not suggested and the count is
    // reported as 0.
    replaced.KeptByHanzi = chineseKept ? keptByHanzi : 0;
    return replaced;
}

TReplacedCharacters SymbolReplacedCharacters(std::u16string_view Text, uint32_t Options)
{
    return CountReplacedCharacters(Text, SymbolCodePage(Options));
}

std::u16string ReplacedCharactersNote(const TReplacedCharacters& Replaced, TLanguage Language)
{
    if (Replaced.Count == 0)
        return {};
    // The count comes first; the Hanzi sentence is appended only when that switch would keep some
    // characters.
    std::u16string note =
        FormatText(TText::ReplacedCharacters, Language, {DecimalText(Replaced.Count), DecimalText(Replaced.CodePage)});
    if (Replaced.KeptByHanzi > 0)
        note += FormatText(TText::HanziKeepsReplaced, Language,
                           {DecimalText(Replaced.KeptByHanzi), Text(TText::HanziMode, Language)});
    return note;
}

}  // namespace tasselgrid
