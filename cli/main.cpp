// tarnwick: the desktop program's outputs from the command line. Reads the
// text, makes the symbol through libTarnwick.so and output/, writes it to a
// file or the terminal, and on request reads it back.
#include <cstdio>
#include <string>
#include <vector>

#include "Batch.h"
#include "Input.h"
#include "Matrix.h"
#include "Options.h"
#include "Outputs.h"
#include "OutputSymbol.h"
#include "Picture.h"
#include "ReplacedCharacters.h"
#include "SaveFile.h"
#include "Terminal.h"
#include "Tool.h"
#include "Verify.h"

namespace {

// Pixels a module in the terminal's verification picture.
constexpr int kTerminalPixels = 4;

std::string LevelName(uint32_t Level) { return std::string(1, "LMQH"[Level & 3]); }

// "version 2, mask 5, level M, 25 x 25 modules, 40.2 x 40.2 mm at 300 dpi":
// the size the symbol's modules take in a file at this resolution.
std::string Summary(const TCommandLine& Line, uint32_t Result, int Modules)
{
    const int32_t pixels = OutputModuleSize(Line.Dpi, Line.ModuleSize, kScreenDpi);
    const double millimetres = static_cast<double>(Modules) * pixels * 25.4 / Line.Dpi;
    char size[32];
    std::snprintf(size, sizeof size, "%.1f", millimetres);
    const std::string modules = std::to_string(Modules);
    return "version " + std::to_string(QRResultVersion(Result)) + ", mask " + std::to_string(QRResultMask(Result)) +
           ", level " + LevelName(Line.Level) + ", " + modules + " x " + modules + " modules, " + size + " x " + size +
           " mm at " + std::to_string(Line.Dpi) + " dpi";
}

std::string CapacityExplanation(const TCommandLine& Line)
{
    std::string text = "the text does not fit: at level " + LevelName(Line.Level) +
                       " it needs more than a version 40 symbol holds";
    if (Line.Level != QR_LEVEL_L)
        text += "; a lower --level holds more";
    return text + '.';
}

// One line: the symbol is made all the same, as the programs make it.
std::string ReplacedWarning(const tasselgrid::TReplacedCharacters& Replaced)
{
    std::string line = "tarnwick: warning: code page " + std::to_string(Replaced.CodePage) + " lacks " +
                       std::to_string(Replaced.Count) + (Replaced.Count == 1 ? " character" : " characters") +
                       " of the text: the symbol holds \"?\" or a look-alike instead";
    if (Replaced.KeptByHanzi > 0)
        line += "; --hanzi keeps " + std::to_string(Replaced.KeptByHanzi) + " of them";
    return line;
}

int Report(TReport& Out, const std::string& What, const TVerdict& Verdict)
{
    if (!Verdict.Matches)
        return Out.Fail(kVerifyFailed, "verify: " + What + ": " + Verdict.Message);
    Out.Say("verified: " + What + ": " + Verdict.Message);
    return kWritten;
}

}  // namespace

int VerifyFile(TReport& Out, const std::string& Path, const TExpected& Expected)
{
    std::string error;
    int status = 0;
    const std::optional<TFileBytes> bytes = ReadPictureFile(Path, &status, &error);
    if (!bytes)
        return Out.Fail(status, error);
    const std::optional<TGrayImage> picture = LoadPicture(*bytes, &error);
    const std::string shown = Path == "-" ? std::string("standard input") : Path;
    if (!picture)
        return Out.Fail(kVerifyFailed, "verify: " + shown + ": " + error);
    return Report(Out, shown, VerifyPicture(*picture, Expected));
}

int MakeSymbol(TReport& Out, const TCommandLine& Line, const std::u16string& Text, const std::string& OutputPath)
{
    const TExpected expected{Text, Line.Hanzi, Line.Level};
    if (const auto replaced = tasselgrid::SymbolReplacedCharacters(Text, Line.Options()); replaced.Count > 0)
        Out.Say(ReplacedWarning(replaced));
    if (Line.Format == TFormat::Terminal) {
        uint32_t result = 0;
        const std::optional<TModuleMatrix> modules = SymbolModules(Text, Line.Options(), &result);
        if (!modules)
            return Out.Fail(kNoSymbol, CapacityExplanation(Line));
        const std::string drawing = TerminalText(*modules, Line.Invert);
        if (std::fwrite(drawing.data(), 1, drawing.size(), stdout) != drawing.size() || std::fflush(stdout) != 0)
            return Out.Fail(kFileError, "cannot write to standard output");
        Out.Say(Summary(Line, result, modules->Size));
        if (!Line.Verify)
            return kWritten;
        // What was printed, read back character by character.
        const std::optional<TModuleMatrix> grid = ParseTerminalText(drawing, Line.Invert);
        if (!grid)
            return Out.Fail(kVerifyFailed, "verify: the terminal drawing cannot be read back");
        return Report(Out, "the terminal drawing", VerifyPicture(MatrixImage(*grid, kTerminalPixels), expected));
    }

    // One encoding makes the layout, the rectangles and the summary.
    const TOutputSymbol symbol{Text, Line.Options(), Line.ModuleSize, Line.Color, kScreenDpi};
    const TOutputPicture picture = LayOutPicture(symbol, Line.Dpi);
    // No symbol: either the text does not fit at all, or not at this size.
    if (picture.Layout.Result == 0 && !SymbolModules(Text, Line.Options(), nullptr))
        return Out.Fail(kNoSymbol, CapacityExplanation(Line));
    std::string error;
    const std::optional<TBytes> file = MakeFile(Line.Format, symbol, picture, Line.Dpi, &error);
    if (!file)
        return Out.Fail(kNoSymbol, error);
    if (const TSaveResult saved = SaveFile(OutputPath, *file); !saved)
        return Out.Fail(kFileError, "cannot write " + OutputPath + ": " + saved.Reason);
    const TOutputLayout& layout = picture.Layout;
    Out.Say(Summary(Line, layout.Result, (layout.Width() - 2 * kOutputMargin) / layout.ModuleSize));
    return Line.Verify ? VerifyFile(Out, OutputPath, expected) : kWritten;
}

namespace {

int Run(const TCommandLine& Line)
{
    TReport out;
    const int status = [&] {
        TTextProblem problem;
        std::optional<std::string> bytes = Line.ReadsStandardInput() ? ReadStandardInput(&problem) : Line.Text;
        if (!bytes)
            return out.Fail(problem.Status, problem.Message);
        const std::optional<std::u16string> text = DecodeText(*bytes, &problem);
        if (!text)
            return out.Fail(problem.Status, problem.Message);
        if (text->empty())
            return out.Fail(kNoSymbol, "the text is empty: there is nothing to encode");
        if (!Line.CheckPath.empty())
            return VerifyFile(out, Line.CheckPath,
                              {*text, Line.Hanzi, Line.LevelGiven ? std::optional<uint32_t>(Line.Level) : std::nullopt});
        return MakeSymbol(out, Line, *text, Line.OutputPath);
    }();
    std::fputs(out.Text.c_str(), stderr);
    return status;
}

}  // namespace

int main(int argc, char** argv)
{
    const std::vector<std::string> arguments(argv + 1, argv + argc);
    std::string error;
    const std::optional<TCommandLine> line = ParseCommandLine(arguments, &error);
    if (!line) {
        std::fputs(("tarnwick: " + error + "\n").c_str(), stderr);
        return kBadUsage;
    }
    if (line->Help) {
        std::fputs(UsageText().c_str(), stdout);
        return kWritten;
    }
    if (line->Version) {
        std::printf("tarnwick %s\n", TARNWICK_VERSION);
        return kWritten;
    }
    if (!line->BatchPath.empty())
        return RunBatch(*line);
    return Run(*line);
}
