/*
 * Reads the settings dialog's fields and turns sizes and colours back into text for both programs.
 * ReadQuietZone and ReadSizeMillimetres parse fields, trimming blanks first. ModuleSizeFromField
 * chains three steps: the size parse, a probe layout in SymbolModules, and a binary search over
 * the module size field in ModuleSizeForSize. When the search fails, SmallestSizeMicrometres
 * supplies the figure for the refusal. Decimal output is assembled with integer arithmetic and
 * DecimalText, so the user's locale cannot change the decimal sign.
 */
#include "program/OutputSettings.h"

#include <algorithm>

#include "output/Contrast.h"
#include "program/Numbers.h"

namespace tasselgrid {

void ApplyOutputSettings(const TOutputSettings& Settings, TOutputSymbol& Symbol)
{
    // Any negative value becomes -1, the designed margin, and larger values are clamped to
    // kMaxQuietZone.
    Symbol.QuietZone = Settings.QuietZone < 0 ? -1 : std::min(Settings.QuietZone, kMaxQuietZone);
    Symbol.Background = Settings.Background;
    Symbol.Transparent = Settings.Transparent;
}

namespace {

std::u16string_view Trimmed(std::u16string_view Text)
{
    // U+3000 is the ideographic space that Chinese input methods type.
    const auto blank = [](char16_t c) { return c == u' ' || c == u'\t' || c == u'\u3000'; };
    while (!Text.empty() && blank(Text.front()))
        Text.remove_prefix(1);
    while (!Text.empty() && blank(Text.back()))
        Text.remove_suffix(1);
    return Text;
}

// Micrometres as millimetres with up to two decimals, trailing zeros dropped ("5.34", "1000").
std::u16string ExactMillimetres(int64_t Micrometres)
{
    // Rounds half up to hundredths: 5345 µm becomes 535 and reads "5.35"; 1,000,000 µm becomes
    // 100000 and reads "1000".
    const int64_t hundredths = (Micrometres + 5) / 10;
    std::u16string text = DecimalText(hundredths / 100);
    if (const int64_t rest = hundredths % 100; rest != 0) {
        text += u'.';
        // The tens digit of rest is always written: rest 5 gives ".05", while rest 50 gives ".5"
        // because its trailing zero is dropped.
        text += static_cast<char16_t>(u'0' + rest / 10);
        if (rest % 10 != 0)
            text += static_cast<char16_t>(u'0' + rest % 10);
    }
    return text;
}

}  // namespace

TQuietZoneField ReadQuietZone(std::u16string_view Text, TLanguage Language)
{
    Text = Trimmed(Text);
    // Empty text is the designed margin, not an error.
    if (Text.empty())
        return {-1, {}};
    if (const std::optional<int> value = WholeNumber(Text); value && *value <= kMaxQuietZone)
        return {*value, {}};
    return {std::nullopt, FormatText(TText::QuietZoneMessage, Language, {u"0", DecimalText(kMaxQuietZone)})};
}

TSizeField ReadSizeMillimetres(std::u16string_view Text, TLanguage Language)
{
    Text = Trimmed(Text);
    if (Text.empty())
        return {};
    const auto refuse = [&] {
        return TSizeField{std::nullopt,
                          FormatText(TText::SizeMessage, Language,
                                     {ExactMillimetres(kMinSizeMicrometres), ExactMillimetres(kMaxSizeMicrometres)})};
    };
    // Whole millimetres of at most four digits, then a point or a comma and
    // one or two decimals.
    const size_t point = Text.find_first_of(u".,");
    // Splits at the first separator, so "30,25" gives "30" and "25". A second separator stays in
    // the fraction and fails the digit check ("1.2.3"). "30." is refused by the empty-fraction
    // test, and ".5" fails because WholeNumber refuses empty text.
    const std::u16string_view whole = Text.substr(0, point);
    const std::u16string_view fraction = point == std::u16string_view::npos ? u"" : Text.substr(point + 1);
    const std::optional<int> millimetres = WholeNumber(whole);
    if (!millimetres || fraction.size() > 2 || (point != std::u16string_view::npos && fraction.empty()))
        return refuse();
    // "30.5" gives 30000 + 5×100 = 30500, and "30.25" gives 30000 + 200 + 50 = 30250.
    int64_t micrometres = int64_t{*millimetres} * 1000;
    int64_t scale = 100;
    for (const char16_t c : fraction) {
        if (c < u'0' || c > u'9')
            return refuse();
        micrometres += (c - u'0') * scale;
        scale /= 10;
    }
    // "0.5" parses to 500 µm, which is below kMinSizeMicrometres and is refused.
    if (micrometres < kMinSizeMicrometres || micrometres > kMaxSizeMicrometres)
        return refuse();
    return {micrometres, {}};
}

int SymbolModules(const TOutputSymbol& Symbol)
{
    // One pixel a module and no margin: the extent is the module count.
    TOutputSymbol probe = Symbol;
    // With one pixel per module, one dpi and no quiet zone, the layout width equals the module
    // count. A Result of 0 means there is no symbol.
    probe.ModuleSize = 1;
    probe.ScreenDpi = 1;
    probe.QuietZone = 0;
    const TOutputLayout layout = LayOutSymbol(probe, 1);
    return layout.Result == 0 ? 0 : layout.Width();
}

namespace {

constexpr int32_t kMaxModuleSizeField = 9999;

// Whether a field value of Field keeps the symbol within Pixels output pixels a module.
bool Within(int32_t Field, int32_t Pixels, int Dpi, int ScreenDpi)
{
    return OutputModuleSize(Dpi, Field, ScreenDpi) <= Pixels;
}

}  // namespace

std::optional<int32_t> ModuleSizeForSize(int64_t Micrometres, int Modules, int Dpi, int ScreenDpi)
{
    const std::optional<int32_t> pixels = ModulePixelsForSize(Micrometres, Modules, Dpi);
    // The output module size grows with the field value, so if even a value of 1 is too wide, no
    // value fits.
    if (!pixels || ScreenDpi <= 0 || !Within(1, *pixels, Dpi, ScreenDpi))
        return std::nullopt;
    // The output module size grows with the field's value: the last value within.
    int32_t low = 1, high = kMaxModuleSizeField;
    while (low < high) {
        // Rounding the middle up lets low = middle always make progress. Invariant: low always
        // fits, and every value above high does not. About 14 rounds cover 1 to 9999.
        const int32_t middle = low + (high - low + 1) / 2;
        if (Within(middle, *pixels, Dpi, ScreenDpi))
            low = middle;
        else
            high = middle - 1;
    }
    return low;
}

int64_t SmallestSizeMicrometres(int Modules, int Dpi, int ScreenDpi)
{
    if (Modules <= 0 || Dpi <= 0)
        return 0;
    // This is the symbol width in pixels at field value 1. Then µm = pixels × 25400 / Dpi, rounded
    // up to tens. For example, 100 px at 300 dpi gives (2,540,000 + 2999) / 3000 = 847, so 8470
    // µm, shown as "8.47".
    const int64_t pixels = int64_t{OutputModuleSize(Dpi, 1, ScreenDpi)} * Modules;
    // Up to the next ten micrometres, the field's last decimal.
    const int64_t tens = (pixels * 25'400 + int64_t{Dpi} * 10 - 1) / (int64_t{Dpi} * 10);
    return tens * 10;
}

TSizeChoice ModuleSizeFromField(std::u16string_view SizeField, const TOutputSymbol& Symbol, int Dpi, TLanguage Language)
{
    const TSizeField field = ReadSizeMillimetres(SizeField, Language);
    // An empty field returns an empty refusal and no value, so nothing changes; a bad field passes
    // its own refusal through.
    if (!field.Micrometres)
        return {std::nullopt, field.Refusal};
    const int modules = SymbolModules(Symbol);
    if (modules == 0)
        return {std::nullopt, std::u16string(Text(TText::NoSymbolMessage, Language))};
    if (const std::optional<int32_t> size = ModuleSizeForSize(*field.Micrometres, modules, Dpi, Symbol.ScreenDpi))
        return {size, {}};
    return {std::nullopt, FormatText(TText::SizeTooSmallMessage, Language,
                                     {DecimalText(Dpi), DecimalText(modules),
                                      ExactMillimetres(SmallestSizeMicrometres(modules, Dpi, Symbol.ScreenDpi))})};
}

std::u16string MillimetreText(int64_t Micrometres)
{
    // Whole numbers, not printf: the program runs in the user's locale, whose
    // decimal sign may be a comma.
    const int64_t tenths = (std::max<int64_t>(Micrometres, 0) + 50) / 100;
    return DecimalText(tenths / 10) + u'.' + static_cast<char16_t>(u'0' + tenths % 10);
}

std::u16string OutputSizeText(const TOutputSymbol& Symbol, int Dpi, TLanguage Language, bool WithMargin)
{
    if (Dpi <= 0)
        return {};
    const TOutputLayout layout = LayOutSymbol(Symbol, Dpi);
    if (layout.Result == 0)
        return {};
    // Without the margin, it is taken off both sides.
    const int64_t pixels = WithMargin ? int64_t{layout.Width()} : int64_t{layout.Width()} - 2 * int64_t{layout.Margin};
    // The division truncates: 378 px at 300 dpi gives 9,601,200 / 300 = 32004 µm, which reads
    // "32.0".
    const std::u16string millimetres = MillimetreText(pixels * 25'400 / Dpi);
    // The millimetre text is passed twice, once for each side in the format text.
    return FormatText(WithMargin ? TText::OutputSizeWithMargin : TText::OutputSizeSymbol, Language,
                      {millimetres, millimetres, DecimalText(Dpi)});
}

std::u16string ContrastWarning(uint32_t Color, const TOutputSettings& Settings, TLanguage Language)
{
    if (Settings.Transparent)
        return {};
    // An unchosen background is judged as white.
    const COLORREF background = Settings.Background.value_or(0x00FFFFFF);
    switch (JudgeContrast(Color, background)) {
    case TContrast::Good:
        return {};
    case TContrast::DarkLighter:
        return std::u16string(Text(TText::ContrastLighter, Language));
    case TContrast::Low:
        break;
    }
    // Tenths cut, not rounded: 2.96 is below 3, and must not read "3.0".
    const int tenths = static_cast<int>(ContrastRatio(Color, background) * 10);
    return FormatText(TText::ContrastLow, Language,
                      {DecimalText(tenths / 10) + u'.' + static_cast<char16_t>(u'0' + tenths % 10)});
}

std::u16string BitmapTransparencyNotice(const TOutputSettings& Settings, TLanguage Language)
{
    if (!Settings.Transparent)
        return {};
    return std::u16string(Text(TText::BitmapNotTransparent, Language));
}

std::u16string CustomColourName(uint32_t Color, TLanguage Language)
{
    constexpr char16_t kDigits[] = u"0123456789ABCDEF";
    std::u16string hex;
    // Color is 0x00BBGGRR, so shifts 0, 8 and 16 read red, green and blue: 0x003C2B1A gives
    // "1A2B3C".
    for (const int shift : {0, 8, 16}) {  // red, green, blue
        const uint32_t byte = (Color >> shift) & 0xFF;
        hex += kDigits[byte >> 4];
        hex += kDigits[byte & 0xF];
    }
    return FormatText(TText::CustomColour, Language, {hex});
}

}  // namespace tasselgrid
