// The output settings both programs share: the dialog's fields read or
// refused with the range named, the module size from a size in millimetres,
// the physical size of what is written, and the colour warnings.
#include <gtest/gtest.h>

#include <string>

#include "program/OutputSettings.h"
#include "tests/support/TestSupport.h"

using namespace tasselgrid;

namespace {

// Converts UTF-16 to UTF-8 so that refusals and size texts can be printed by gtest and compared
// with the UTF-8 literals below. For example, '×' (U+00D7) becomes the two bytes C3 97. The
// surrogate pair D83D DE00 becomes 0x10000 + (0x3D << 10) + 0x200 = U+1F600, which takes four
// bytes.
std::string Utf8(const std::u16string& Text)
{
    std::string out;
    for (size_t i = 0; i < Text.size(); ++i) {
        char32_t c = Text[i];
        // A high surrogate with a unit after it is joined with that unit as a pair. A high
        // surrogate that ends the text falls through and is written as a three-byte sequence.
        if (c >= 0xD800 && c < 0xDC00 && i + 1 < Text.size())
            c = 0x10000 + ((c - 0xD800) << 10) + (Text[++i] - 0xDC00);
        if (c < 0x80) {
            out += static_cast<char>(c);
        } else if (c < 0x800) {
            out += static_cast<char>(0xC0 | c >> 6);
            out += static_cast<char>(0x80 | (c & 0x3F));
        } else if (c < 0x10000) {
            out += static_cast<char>(0xE0 | c >> 12);
            out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        } else {
            out += static_cast<char>(0xF0 | c >> 18);
            out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
            out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        }
    }
    return out;
}

// A version 1 symbol (21 modules) at the window's defaults: module size 6 at 96 dpi.
TOutputSymbol Hello() { return {u"hello", 0, 6, 0, 96}; }

// The quiet-zone field yields -1 when blank, which keeps the designed margin. A whole number from
// 0 to 40 is taken as it is, and anything else yields no value plus a refusal that names the range
// in either language.
TEST(OutputSettings, QuietZoneField)
{
    struct TCase {
        const char16_t* Text;
        std::optional<int32_t> QuietZone;  // none: refused
        const char* Why;
    };
    const TCase cases[] = {
        {u"", -1, "empty keeps the designed margin"},
        {u"  ", -1, "blanks alone are empty"},
        {u"0", 0, "no quiet zone at all"},
        {u" 4 ", 4, "blanks around a number"},
        {u"40", 40, "the largest"},
        {u"41", std::nullopt, "above the range"},
        {u"-1", std::nullopt, "a sign"},
        {u"4.5", std::nullopt, "not whole"},
        {u"four", std::nullopt, "not a number"},
        {u"00004", std::nullopt, "more than four digits"},
    };
    for (const TCase& c : cases) {
        const TQuietZoneField english = ReadQuietZone(c.Text, TLanguage::English);
        EXPECT_EQ(english.QuietZone, c.QuietZone) << c.Why;
        // The refusal is empty exactly when a value was read, and that includes the -1 of an empty
        // field.
        EXPECT_EQ(english.Refusal.empty(), c.QuietZone.has_value()) << c.Why;
        if (!c.QuietZone) {
            EXPECT_NE(Utf8(english.Refusal).find("from 0 to 40"), std::string::npos) << Utf8(english.Refusal);
            EXPECT_NE(Utf8(ReadQuietZone(c.Text, TLanguage::Chinese).Refusal).find("0 到 40"), std::string::npos);
        }
    }
}

// Sizes are millimetres with at most two decimals, after a point or a comma, returned as
// micrometres. An empty field yields neither a size nor a refusal, so the refusal flag is what
// tells "empty" from "refused".
TEST(OutputSettings, SizeField)
{
    struct TCase {
        const char16_t* Text;
        std::optional<int64_t> Micrometres;
        bool Refused;
        const char* Why;
    };
    const TCase cases[] = {
        {u"", std::nullopt, false, "empty leaves the module size"},
        {u"30", 30'000, false, "whole millimetres"},
        {u" 30.5 ", 30'500, false, "a point, blanks around"},
        {u"30,25", 30'250, false, "a decimal comma"},
        {u"1", 1'000, false, "the smallest"},
        {u"1000", 1'000'000, false, "the largest"},
        {u"0.99", std::nullopt, true, "below the range"},
        {u"1000.01", std::nullopt, true, "above the range"},
        {u"30.", std::nullopt, true, "a point without decimals"},
        {u".5", std::nullopt, true, "no whole part"},
        {u"30.125", std::nullopt, true, "three decimals"},
        {u"30mm", std::nullopt, true, "a unit"},
        {u"1e3", std::nullopt, true, "an exponent"},
        {u"-30", std::nullopt, true, "a sign"},
    };
    for (const TCase& c : cases) {
        const TSizeField field = ReadSizeMillimetres(c.Text, TLanguage::English);
        EXPECT_EQ(field.Micrometres, c.Micrometres) << c.Why;
        EXPECT_EQ(!field.Refusal.empty(), c.Refused) << c.Why;
        if (c.Refused) {
            EXPECT_NE(Utf8(field.Refusal).find("from 1 to 1000"), std::string::npos) << Utf8(field.Refusal);
            EXPECT_NE(Utf8(ReadSizeMillimetres(c.Text, TLanguage::Chinese).Refusal).find("1 到 1000"),
                      std::string::npos);
        }
    }
}

// The output size of a field value: modules * OutputModuleSize pixels at Dpi, in micrometres.
int64_t Made(int32_t Field, int Modules, int Dpi)
{
    // The product is taken in 64 bits before dividing, and the division rounds down. For example,
    // a field of 5 at 300 dpi makes 16 pixels: 16 × 21 = 336 pixels, and 336 × 25400 / 300 = 28448
    // µm, the "exactly 16" case below.
    return int64_t{OutputModuleSize(Dpi, Field, 96)} * Modules * 25'400 / Dpi;
}

// ModuleSizeForSize must return the largest field value whose made size does not exceed the
// requested size, or nothing when even a field of 1 is too wide. The two checks under each case
// state exactly that.
TEST(OutputSettings, ModuleSizeFromMillimetres)
{
    struct TCase {
        int64_t Micrometres;
        int Modules, Dpi;
        std::optional<int32_t> Field;
        const char* Why;
    };
    const TCase cases[] = {
        // 30 mm over 21 modules at 300 dpi is 16.9 pixels a module; a field of
        // 5 makes 16 (15.6 rounded), 6 would make 19.
        {30'000, 21, 300, 5, "largest not wider"},
        {28'448, 21, 300, 5, "exactly 16 pixels a module"},
        {28'447, 21, 300, 4, "a micrometre less"},
        {30'000, 21, 96, 5, "at the screen's resolution a field value is a pixel"},
        {5'334, 21, 300, 1, "one field step: 3 pixels a module"},
        {5'333, 21, 300, std::nullopt, "narrower than the smallest"},
        {1'000'000, 21, 9999, 179, "the largest size at the largest resolution: 180 is 18,748 pixels"},
        {30'000, 177, 72, std::nullopt, "version 40 at 72 dpi takes at least 62.4 mm"},
        {70'000, 177, 72, 1, "a field of 2 would make 2 pixels (1.5 to even)"},
    };
    for (const TCase& c : cases) {
        const std::optional<int32_t> field = ModuleSizeForSize(c.Micrometres, c.Modules, c.Dpi, 96);
        EXPECT_EQ(field, c.Field) << c.Why;
        if (field) {
            EXPECT_LE(Made(*field, c.Modules, c.Dpi), c.Micrometres) << c.Why;
            // For version 40 at 72 dpi, a field of 1 makes 1 pixel a module: 177 × 25400 / 72 =
            // 62441 µm. That is too wide for 30 mm but fits in 70 mm, while a field of 2 makes 2
            // pixels, 124883 µm.
            EXPECT_GT(Made(*field + 1, c.Modules, c.Dpi), c.Micrometres) << c.Why;
        }
    }
}

TEST(OutputSettings, SizeTooSmallNamesTheSmallest)
{
    // 21 modules of 3 pixels at 300 dpi: 5.334 mm, told as 5.34, which the field then takes.
    EXPECT_EQ(SmallestSizeMicrometres(21, 300, 96), 5'340);
    const TSizeChoice refused = ModuleSizeFromField(u"5.33", Hello(), 300, TLanguage::English);
    EXPECT_FALSE(refused.ModuleSize);
    EXPECT_EQ(Utf8(refused.Refusal), "At 300 dpi this symbol of 21 × 21 modules cannot be smaller than 5.34 mm.");
    EXPECT_NE(Utf8(ModuleSizeFromField(u"5.33", Hello(), 300, TLanguage::Chinese).Refusal).find("5.34 毫米"),
              std::string::npos);
    EXPECT_EQ(ModuleSizeFromField(u"5.34", Hello(), 300, TLanguage::English).ModuleSize, 1);

    // The quiet zone chosen does not count: the size is the modules'.
    TOutputSymbol wide = Hello();
    wide.QuietZone = 10;
    // Same result as the 30 mm case at 300 dpi above, showing that the margin of 10 adds nothing
    // to the size being matched.
    EXPECT_EQ(ModuleSizeFromField(u"30", wide, 300, TLanguage::English).ModuleSize, 5);
    // Nothing to size; an empty field changes nothing.
    EXPECT_FALSE(ModuleSizeFromField(u"30", {u"", 0, 6, 0, 96}, 300, TLanguage::English).Refusal.empty());
    const TSizeChoice empty = ModuleSizeFromField(u"", Hello(), 300, TLanguage::English);
    EXPECT_FALSE(empty.ModuleSize);
    EXPECT_TRUE(empty.Refusal.empty());
}

TEST(OutputSettings, PhysicalSize)
{
    // Module size 6 at 300 dpi is 19 pixels (18.75 rounded): 21 * 19 = 399
    // pixels, with the designed 8 on each side 415: 35.1 mm; with 4 modules
    // each side 551: 46.7 mm.
    TOutputSymbol symbol = Hello();
    EXPECT_EQ(Utf8(OutputSizeText(symbol, 300, TLanguage::English)),
              "35.1\u00A0×\u00A035.1\u00A0mm at 300\u00A0dpi, margin included");
    // Without the margin only the 399 module pixels count: 399 × 25.4 / 300 = 33.78, shown as
    // 33.8.
    EXPECT_EQ(Utf8(OutputSizeText(symbol, 300, TLanguage::English, false)),
              "33.8\u00A0×\u00A033.8\u00A0mm at 300\u00A0dpi, without margin");
    EXPECT_EQ(Utf8(OutputSizeText(symbol, 300, TLanguage::Chinese)),
              "35.1\u00A0×\u00A035.1\u00A0毫米（300\u00A0dpi，含边距）");
    // The settings are quiet zone (in modules), background and transparency; an unset background
    // leaves the designed one.
    ApplyOutputSettings({4, std::nullopt, false}, symbol);
    EXPECT_EQ(Utf8(OutputSizeText(symbol, 300, TLanguage::English)),
              "46.7\u00A0×\u00A046.7\u00A0mm at 300\u00A0dpi, margin included");
    // A symbol with no text has no size to show, so the text is empty rather than a size of
    // nothing.
    EXPECT_TRUE(OutputSizeText({u"", 0, 6, 0, 96}, 300, TLanguage::English).empty());
}

TEST(OutputSettings, AppliedToTheSymbol)
{
    const TOutputSymbol designed = Hello();
    TOutputSymbol symbol = Hello();
    ApplyOutputSettings({}, symbol);
    EXPECT_EQ(symbol.QuietZone, designed.QuietZone);
    EXPECT_EQ(symbol.Background, designed.Background);
    EXPECT_EQ(symbol.Transparent, designed.Transparent);
    // A quiet zone of 60 is above the range and ends up as kMaxQuietZone, while background and
    // transparency are taken as given.
    ApplyOutputSettings({60, 0x00FFEEDD, true}, symbol);
    EXPECT_EQ(symbol.QuietZone, kMaxQuietZone);
    EXPECT_EQ(symbol.Background, 0x00FFEEDDu);
    EXPECT_TRUE(symbol.Transparent);
}

// Colours are stored as 0x00BBGGRR, red in the low byte, so 0x800000 is navy and 0x00FFFF yellow.
// A contrast of 2.995 must be shown as 2.9, cut rather than rounded, so that the text never claims
// 3.0 while warning. A transparent background gives no warning, since the page beneath is not
// known.
TEST(OutputSettings, ColourWarnings)
{
    struct TCase {
        uint32_t Color;
        TOutputSettings Settings;
        const char* English;  // empty: no warning
        const char* Why;
    };
    const TCase cases[] = {
        {0x000000, {}, "", "black on the designed white"},
        {0x800000, {-1, 0x00C0FFFF, false}, "", "navy on light yellow"},
        {0x00FFFF,
         {},
         "The contrast of the modules to the background is 1.0:1, below 3:1: scanners may not read the symbol.",
         "yellow on white"},
        {0x959595,
         {},
         "The contrast of the modules to the background is 2.9:1, below 3:1: scanners may not read the symbol.",
         "2.995 is below 3 and must not read 3.0"},
        {0xFFFFFF,
         {-1, 0x000000, false},
         "The modules are lighter than the background: many scanners read only dark modules on a light background.",
         "light on dark"},
        {0x00FFFF, {-1, std::nullopt, true}, "", "transparent: the page is not known"},
    };
    for (const TCase& c : cases) {
        EXPECT_EQ(Utf8(ContrastWarning(c.Color, c.Settings, TLanguage::English)), c.English) << c.Why;
        // *c.English == 0 tests for the empty expected string: the Chinese warning must appear
        // exactly when the English one does.
        EXPECT_EQ(ContrastWarning(c.Color, c.Settings, TLanguage::Chinese).empty(), *c.English == 0) << c.Why;
    }
}

TEST(OutputSettings, BitmapTransparencyAndColourNames)
{
    EXPECT_TRUE(BitmapTransparencyNotice({}, TLanguage::English).empty());
    EXPECT_EQ(Utf8(BitmapTransparencyNotice({-1, std::nullopt, true}, TLanguage::English)),
              "A BMP cannot be transparent: it gets a white background.");
    // The hex name lists red, green, blue from the low byte up, so 0x00332211 reads #112233.
    EXPECT_EQ(Utf8(CustomColourName(0x00332211, TLanguage::English)), "Custom #112233");
    EXPECT_EQ(Utf8(CustomColourName(0x00ABCDEF, TLanguage::Chinese)), "自定义 #EFCDAB");
    // The ellipsis is the single character '…', not three full stops.
    EXPECT_EQ(Utf8(std::u16string(Text(TText::MoreColours, TLanguage::English))), "More colours…");
}

}  // namespace
