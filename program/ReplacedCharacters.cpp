#include "ReplacedCharacters.h"

#include <optional>

#include "CodePageConversion.h"
#include "Tarnwick.h"

namespace tasselgrid {

namespace {

constexpr bool IsHighSurrogate(char16_t C) { return C >= 0xD800 && C <= 0xDBFF; }
constexpr bool IsLowSurrogate(char16_t C) { return C >= 0xDC00 && C <= 0xDFFF; }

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
    if (!Conversion.Converts())
        return true;
    const std::optional<std::string> bytes = Conversion.Encode(Character);
    return bytes && Conversion.Decode(*bytes) == Character;
}

bool HasUnpairedSurrogate(std::u16string_view Text)
{
    for (std::size_t i = 0; i < Text.size(); ++i) {
        if (IsHighSurrogate(Text[i]) && i + 1 < Text.size() && IsLowSurrogate(Text[i + 1]))
            ++i;
        else if (IsHighSurrogate(Text[i]) || IsLowSurrogate(Text[i]))
            return true;
    }
    return false;
}

}  // namespace

int SymbolCodePage(uint32_t Options) { return (Options & QR_OPT_HANZI) != 0 ? kCodePageGbk : ProcessCodePage(); }

TReplacedCharacters CountReplacedCharacters(std::u16string_view Text, int CodePage)
{
    TReplacedCharacters replaced;
    replaced.CodePage = CodePage;
    TCodePageConversion conversion(CodePage);
    // Most texts come back whole; then one conversion each way is the answer.
    if (!HasUnpairedSurrogate(Text) && Holds(conversion, Text))
        return replaced;

    // GBK's conversion, opened only for a character that the code page lacks.
    std::optional<TCodePageConversion> gbk;
    int keptByHanzi = 0;
    bool chineseKept = false;
    for (std::size_t i = 0; i < Text.size(); ++i) {
        const bool pair = IsHighSurrogate(Text[i]) && i + 1 < Text.size() && IsLowSurrogate(Text[i + 1]);
        if (!pair && (IsHighSurrogate(Text[i]) || IsLowSurrogate(Text[i]))) {
            ++replaced.Count;  // "?" under every code page
            continue;
        }
        const std::u16string_view character = Text.substr(i, pair ? 2 : 1);
        if (pair)
            ++i;
        if (Holds(conversion, character))
            continue;
        ++replaced.Count;
        if (CodePage == kCodePageGbk)
            continue;
        if (!gbk)
            gbk.emplace(kCodePageGbk);
        if (Holds(*gbk, character)) {
            ++keptByHanzi;
            const char32_t c = pair ? 0x10000 + ((character[0] - 0xD800u) << 10) + (character[1] - 0xDC00u)
                                    : character[0];
            chineseKept = chineseKept || IsChineseCharacter(c);
        }
    }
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
    std::u16string note = FormatText(TText::ReplacedCharacters, Language,
                                     {DecimalText(Replaced.Count), DecimalText(Replaced.CodePage)});
    if (Replaced.KeptByHanzi > 0)
        note += FormatText(TText::HanziKeepsReplaced, Language,
                           {DecimalText(Replaced.KeptByHanzi), Text(TText::HanziMode, Language)});
    return note;
}

}  // namespace tasselgrid
