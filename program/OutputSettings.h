// What both programs mean by the output settings, without widgets: the
// quiet zone, the background, and the symbol's size in millimetres from which
// the module size field is set; reading the settings dialog's fields, the
// physical size of what will be written, and the warnings about colours.
// Unchosen, every output stays as designed, byte for byte.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "output/OutputSymbol.h"
#include "program/Texts.h"

namespace tasselgrid {

// The settings a window keeps for its run.
struct TOutputSettings {
    // Modules of quiet zone on every side, 0 to kMaxQuietZone; negative: the
    // designed margin of kOutputMargin pixels at every resolution.
    int32_t QuietZone = -1;
    // A chosen background colour (0x00BBGGRR). Unchosen, pictures are white
    // behind the symbol and a metafile draws no background.
    std::optional<uint32_t> Background;
    // No background where the format can leave it out; a BMP gets white.
    bool Transparent = false;

    bool operator==(const TOutputSettings&) const = default;
};

// The settings put on a symbol about to be written, printed or copied.
void ApplyOutputSettings(const TOutputSettings& Settings, TOutputSymbol& Symbol);

// The quiet zone field: empty is the designed margin (-1), else a whole
// number of modules from 0 to kMaxQuietZone; blanks around it are ignored.
// Refusal: the text that names the range, empty when accepted.
struct TQuietZoneField {
    std::optional<int32_t> QuietZone;
    std::u16string Refusal;
};
TQuietZoneField ReadQuietZone(std::u16string_view Text, TLanguage Language);

// The smallest and largest size the size field takes, in micrometres.
inline constexpr int64_t kMinSizeMicrometres = 1'000;
inline constexpr int64_t kMaxSizeMicrometres = 1'000'000;

// The size field, millimetres with at most two decimals ("30", "30.5",
// "30,25"), from 1 to 1000: micrometres; empty leaves the module size as it
// is (no value, no refusal).
struct TSizeField {
    std::optional<int64_t> Micrometres;
    std::u16string Refusal;
};
TSizeField ReadSizeMillimetres(std::u16string_view Text, TLanguage Language);

// The modules across Symbol (its quiet zone not counted); 0 when it makes no symbol.
int SymbolModules(const TOutputSymbol& Symbol);

// The module size field's value (pixels at ScreenDpi, 1 to 9999) for a symbol
// of Modules modules at most Micrometres wide at Dpi: the largest whose output
// module size (OutputModuleSize) keeps the symbol within the size, as the
// tool's --size chooses the largest whole-pixel module. Nothing when even a
// field value of 1 is wider.
std::optional<int32_t> ModuleSizeForSize(int64_t Micrometres, int Modules, int Dpi, int ScreenDpi);

// The narrowest symbol of Modules modules the module size field can make at
// Dpi, in micrometres rounded up to ten, so that this size written in the
// field is accepted.
int64_t SmallestSizeMicrometres(int Modules, int Dpi, int ScreenDpi);

// The size field applied to Symbol at Dpi: the module size field's new value,
// nothing for an empty field, or a refusal (the range; the smallest size the
// symbol can have at the resolution; no symbol to size).
struct TSizeChoice {
    std::optional<int32_t> ModuleSize;
    std::u16string Refusal;
};
TSizeChoice ModuleSizeFromField(std::u16string_view SizeField, const TOutputSymbol& Symbol, int Dpi,
                                TLanguage Language);

// A length in micrometres as millimetres with one decimal ("30.2").
std::u16string MillimetreText(int64_t Micrometres);

// "32.0 × 32.0 mm at 300 dpi, quiet zone included": what a file of Symbol
// at Dpi measures, its margin included (or, without WithMargin, the symbol's
// modules alone, as the size field counts them). Empty when there is no
// symbol.
std::u16string OutputSizeText(const TOutputSymbol& Symbol, int Dpi, TLanguage Language, bool WithMargin = true);

// The warning the colours call for, empty when none: dark modules lighter
// than the background (white unless chosen), or a contrast below 3:1; none
// for a transparent background, whose page is not known. A warning, never a
// refusal.
std::u16string ContrastWarning(uint32_t Color, const TOutputSettings& Settings, TLanguage Language);

// What the program tells when a BMP is written with a transparent background
// chosen: empty unless that is so.
std::u16string BitmapTransparencyNotice(const TOutputSettings& Settings, TLanguage Language);

// The colour lists' entry for a colour chosen in the toolkit's colour dialog,
// "Custom #1A2B3C", placed before their last item, "More colours…".
std::u16string CustomColourName(uint32_t Color, TLanguage Language);

}  // namespace tasselgrid
