#include "batch/SymbolFile.h"

#include <cstdio>
#include <optional>

#include "output/SaveFile.h"

namespace {

std::string LevelName(uint32_t Level) { return std::string(1, "LMQH"[Level & 3]); }

// Whether the text makes a symbol at all, whatever its size in pixels.
bool Fits(const std::u16string& Text, uint32_t Options)
{
    return LayOutSymbol(TOutputSymbol{Text, Options, 1, 0, kScreenDpi}, kScreenDpi).Result != 0;
}

}  // namespace

std::string SymbolSummary(const TSymbolSettings& Settings, uint32_t Result, int Modules)
{
    const int32_t pixels = OutputModuleSize(Settings.Dpi, Settings.ModuleSize, kScreenDpi);
    const double millimetres = static_cast<double>(Modules) * pixels * 25.4 / Settings.Dpi;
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

int MakeSymbolFile(TReport& Out, const TSymbolSettings& Settings, const std::u16string& Text, const std::string& Path,
                   const TCheckWritten& Check)
{
    if (const auto replaced = tasselgrid::SymbolReplacedCharacters(Text, Settings.Options); replaced.Count > 0)
        Out.Warn(ReplacedWarning(replaced));
    // One encoding makes the layout, the rectangles and the summary.
    const TOutputSymbol symbol{Text, Settings.Options, Settings.ModuleSize, Settings.Color, kScreenDpi};
    const TOutputPicture picture = LayOutPicture(symbol, Settings.Dpi);
    // No symbol: either the text does not fit at all, or not at this size.
    if (picture.Layout.Result == 0 && !Fits(Text, Settings.Options))
        return Out.Fail(kNoSymbol, CapacityExplanation(Settings.Level));
    TOutputError failure;
    const std::optional<TBytes> file =
        MakeFile(Settings.Format, symbol, picture, Settings.Dpi, Settings.Reference, &failure);
    if (!file)
        return Out.Fail(kNoSymbol, Describe(failure));
    if (const TSaveResult saved = SaveFile(Path, *file); !saved)
        return Out.Fail(kFileError, "cannot write " + Path + ": " + saved.Reason);
    const TOutputLayout& layout = picture.Layout;
    Out.Say(SymbolSummary(Settings, layout.Result, (layout.Width() - 2 * kOutputMargin) / layout.ModuleSize));
    return Check ? Check(Out, Path, Text) : kWritten;
}
