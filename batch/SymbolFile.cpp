/*
 * Turns a text and its settings into one symbol's file. MakeSymbolPicture encodes and lays out the
 * picture, first turning a requested physical width into a module size. MakeSymbolFile then
 * renders the bytes, saves them, and says the summary line or runs the check. Each failure goes
 * through the shared TReport with a status and a TFailure value, so a caller can print it or word
 * it itself. The other functions word the warnings and explanations these steps and their callers
 * give.
 */
#include "batch/SymbolFile.h"

#include <algorithm>
#include <cstdio>
#include <limits>
#include <optional>
#include <utility>

#include "output/Contrast.h"
#include "output/SaveFile.h"

namespace {

std::string LevelName(uint32_t Level) { return std::string(1, "LMQH"[Level & 3]); }

// Whether the text makes a symbol at all, whatever its size in pixels.
bool Fits(const std::u16string& Text, uint32_t Options)
{
    // One pixel a module is enough here, because only whether the encoding succeeds matters.
    return LayOutSymbol(TOutputSymbol{Text, Options, 1, 0, kScreenDpi}, kScreenDpi).Result != 0;
}

}  // namespace

std::string SymbolSummary(const TSymbolSettings& Settings, uint32_t Result, int Modules, int32_t ModulePixels)
{
    // The width in mm is modules times pixels per module over dpi, times 25.4: 25 modules of 12
    // pixels at 300 dpi give 25.4 mm.
    const double millimetres = static_cast<double>(Modules) * ModulePixels * 25.4 / Settings.Dpi;
    char size[32];
    std::snprintf(size, sizeof size, "%.1f", millimetres);
    const std::string modules = std::to_string(Modules);
    return "version " + std::to_string(QRResultVersion(Result)) + ", mask " + std::to_string(QRResultMask(Result)) +
           ", level " + LevelName(Settings.Level) + ", " + modules + " x " + modules + " modules, " + size + " x " +
           size + " mm at " + std::to_string(Settings.Dpi) + " dpi";
}

std::string CapacityExplanation(uint32_t Level)
{
    std::string text =
        "the text does not fit: at level " + LevelName(Level) + " it needs more than a version 40 symbol holds";
    // At level L there is no lower level to suggest.
    if (Level != QR_LEVEL_L)
        text += "; a lower --level holds more";
    return text + '.';
}

std::string ReplacedWarning(const tasselgrid::TReplacedCharacters& Replaced)
{
    std::string line = "code page " + std::to_string(Replaced.CodePage) + " lacks " + std::to_string(Replaced.Count) +
                       (Replaced.Count == 1 ? " character" : " characters") +
                       " of the text: the symbol holds \"?\" or a look-alike instead";
    if (Replaced.KeptByHanzi > 0)
        line += "; --hanzi keeps " + std::to_string(Replaced.KeptByHanzi) + " of them";
    return line;
}

std::optional<std::string> ColourWarning(const TSymbolSettings& Settings)
{
    // With transparency the contrast is not judged; only a BMP, which cannot hold it, is warned
    // of.
    if (Settings.Transparent) {
        if (Settings.Format == TFileFormat::Bitmap)
            return "a BMP cannot be transparent: its background is white";
        return std::nullopt;
    }
    const COLORREF background = Settings.Background.value_or(0x00FFFFFF);
    switch (JudgeContrast(Settings.Color, background)) {
    case TContrast::Good:
        return std::nullopt;
    case TContrast::DarkLighter:
        return "the modules are lighter than the background: many scanners read only dark modules on light";
    case TContrast::Low:
        break;
    }
    // Tenths cut, not rounded: 2.995 is below 3, and must not read "3.0".
    const int tenths = static_cast<int>(ContrastRatio(Settings.Color, background) * 10);
    // The whole and tenth digits are printed apart from the cut integer: 45 tenths reads "4.5:1".
    return "the contrast of the modules to the background is " + std::to_string(tenths / 10) + "." +
           std::to_string(tenths % 10) + ":1, below 3:1: scanners may not read the symbol";
}

namespace {

TFailure DoesNotFit(const TSymbolSettings& Settings)
{
    TFailure why = FailureOf(TFailureKind::DoesNotFit);
    why.Level = Settings.Level;
    return why;
}

// Refuses a size too small for the text's symbol at the resolution, with the smallest that can be made.
std::string SizeTooSmall(const TSymbolSettings& Settings, int Modules)
{
    char smallest[32];
    // At one pixel a module, the smallest width is modules times 25.4 over dpi: 29 modules at 300
    // dpi take "2.46" mm.
    std::snprintf(smallest, sizeof smallest, "%.2f", Modules * 25.4 / Settings.Dpi);
    return "--size is smaller than this symbol can be made at " + std::to_string(Settings.Dpi) + " dpi: its " +
           std::to_string(Modules) + " modules take at least " + smallest + " mm, one pixel each";
}

}  // namespace

std::optional<TMadeSymbol> MakeSymbolPicture(TReport& Out, const TSymbolSettings& Settings, const std::u16string& Text,
                                             int* Status)
{
    // Characters the code page lacks are warned of, but the symbol is still made.
    if (const auto replaced = tasselgrid::SymbolReplacedCharacters(Text, Settings.Options); replaced.Count > 0)
        Out.Warn(ReplacedWarning(replaced));
    TMadeSymbol made{{Text, Settings.Options, Settings.ModuleSize, Settings.Color, kScreenDpi}, {}};
    TOutputSymbol& symbol = made.Symbol;
    symbol.QuietZone = Settings.QuietZone;
    symbol.Background = Settings.Background;
    symbol.Transparent = Settings.Transparent;
    if (Settings.SizeMicrometres > 0) {
        // The module count first, at one pixel a module; then the module
        // size in output pixels, given as pixels at the output resolution.
        const TOutputLayout probe = LayOutSymbol(TOutputSymbol{Text, Settings.Options, 1, 0, 1}, 1);
        // Probing at one pixel and 1 dpi: a Result of 0 means the text fits at no size, so that
        // failure is told before any size is worked out.
        if (probe.Result == 0) {
            *Status = Out.Fail(kNoSymbol, CapacityExplanation(Settings.Level), DoesNotFit(Settings));
            return std::nullopt;
        }
        // With one-pixel modules, the layout's width less both margins is the module count.
        const int modules = probe.Width() - 2 * probe.Margin;
        const std::optional<int32_t> pixels = ModulePixelsForSize(Settings.SizeMicrometres, modules, Settings.Dpi);
        // When no module size comes back, the failure is a usage error (kBadUsage) that carries
        // the module count and dpi for its message.
        if (!pixels) {
            TFailure why = FailureOf(TFailureKind::SizeTooSmall);
            why.Number = static_cast<size_t>(modules);
            why.Dpi = Settings.Dpi;
            *Status = Out.Fail(kBadUsage, SizeTooSmall(Settings, modules), std::move(why));
            return std::nullopt;
        }
        symbol.ModuleSize = *pixels;
        // ScreenDpi becomes Dpi so that ModuleSize counts output pixels rather than screen pixels.
        symbol.ScreenDpi = Settings.Dpi;
    }
    // One encoding makes the layout, the rectangles and the summary.
    made.Picture = LayOutPicture(symbol, Settings.Dpi);
    // No symbol: either the text does not fit at all, or not at this size.
    if (made.Picture.Layout.Result == 0 && !Fits(Text, Settings.Options)) {
        *Status = Out.Fail(kNoSymbol, CapacityExplanation(Settings.Level), DoesNotFit(Settings));
        return std::nullopt;
    }
    return made;
}

std::string SymbolSummary(const TSymbolSettings& Settings, const TOutputLayout& Layout)
{
    // The module count comes from the width less both margins, over the module size: 174 pixels
    // with 12-pixel margins at 6 a module give 25.
    return SymbolSummary(Settings, Layout.Result, (Layout.Width() - 2 * Layout.Margin) / Layout.ModuleSize,
                         Layout.ModuleSize);
}

int MakeSymbolFile(TReport& Out, const TSymbolSettings& Settings, const std::u16string& Text, const std::string& Path,
                   const TCheckWritten& Check)
{
    int status = kWritten;
    const std::optional<TMadeSymbol> made = MakeSymbolPicture(Out, Settings, Text, &status);
    if (!made)
        return status;
    TOutputError failure;
    const std::optional<TBytes> file =
        MakeFile(Settings.Format, made->Symbol, made->Picture, Settings.Dpi, Settings.Reference, &failure);
    // A picture that cannot become file bytes counts as kNoSymbol, with the output error kept for
    // the front end.
    if (!file) {
        TFailure why = FailureOf(TFailureKind::OutputFailed);
        why.Output = failure;
        return Out.Fail(kNoSymbol, Describe(failure), std::move(why));
    }
    if (const TSaveResult saved = SaveFile(Path, *file); !saved) {
        TFailure why = FailureOf(TFailureKind::FileNotWritten);
        why.Subject = Path;
        why.Reason = saved.Reason;
        return Out.Fail(kFileError, "cannot write " + Path + ": " + saved.Reason, std::move(why));
    }
    Out.Say(SymbolSummary(Settings, made->Picture.Layout));
    // The summary is said before any check; without Check the status is kWritten, with it the
    // check's own status.
    return Check ? Check(Out, Path, Text) : kWritten;
}
