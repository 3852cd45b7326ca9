// tarnwick: the desktop program's outputs from the command line. Reads the
// text, makes the symbol through libTarnwick.so and output/, writes it to a
// file or the terminal, and on request reads it back.
#include <signal.h>
#include <sys/stat.h>

#include <cstdio>
#include <string>
#include <vector>

#include "batch/ContentText.h"
#include "cli/BatchRun.h"
#include "cli/Input.h"
#include "cli/Matrix.h"
#include "cli/Options.h"
#include "cli/Picture.h"
#include "cli/PictureFile.h"
#include "cli/Terminal.h"
#include "cli/Tool.h"
#include "cli/Usage.h"
#include "cli/Verify.h"

namespace {

// Pixels a module in the terminal's verification picture.
constexpr int kTerminalPixels = 4;

// Turns a verdict into the exit status: kVerifyFailed after a "verify:" failure line, or kWritten
// after a "verified:" line, both naming What.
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
    // A file that cannot be read fails with the status ReadPictureFile chose, while a picture that
    // cannot be loaded fails as a verification, with kVerifyFailed.
    const std::optional<TFileBytes> bytes = ReadPictureFile(Path, &status, &error);
    if (!bytes)
        return Out.Fail(status, error);
    const std::optional<TGrayImage> picture = LoadPicture(*bytes, &error);
    const std::string shown = Path == "-" ? std::string("standard input") : Path;
    if (!picture)
        return Out.Fail(kVerifyFailed, "verify: " + shown + ": " + error);
    return Report(Out, shown, VerifyPicture(*picture, Expected));
}

TSymbolSettings SymbolSettings(const TCommandLine& Line)
{
    TSymbolSettings settings;
    settings.Options = Line.Options();
    settings.Level = Line.Level;
    settings.ModuleSize = Line.ModuleSize;
    settings.Dpi = Line.Dpi;
    settings.Color = Line.Color;
    settings.QuietZone = Line.QuietZone;
    settings.Background = Line.Background;
    settings.Transparent = Line.Transparent;
    settings.SizeMicrometres = Line.SizeMicrometres;
    if (Line.Format)
        settings.Format = *Line.Format;
    return settings;
}

TCheckWritten VerifyWritten(const TCommandLine& Line)
{
    if (!Line.Verify)
        return {};
    // The returned check copies Hanzi, the level and whether the text is secret, so it no longer
    // refers to Line once made; unlike --check in Run, it always passes Line.Level to be compared.
    return [Hanzi = Line.Hanzi, Level = Line.Level, Secret = Line.HoldsSecret()](TReport& Out, const std::string& Path,
                                                                                 const std::u16string& Text) {
        return VerifyFile(Out, Path, {Text, Hanzi, Level, Secret});
    };
}

namespace {

// SIGINT and SIGTERM held back while a file is saved through a temporary
// file beside it, so that they cannot leave the temporary behind: they take
// effect, as they would have, once the file is in place. A device or FIFO,
// written in place and perhaps waiting for a reader, stays interruptible.
class THoldSignals {
public:
    explicit THoldSignals(const std::string& Path)
    {
        struct stat info;
        // An existing path that is not a regular file holds nothing; a path that does not exist
        // yet, or cannot be examined, counts as a file to be saved.
        if (stat(Path.c_str(), &info) == 0 && !S_ISREG(info.st_mode))
            return;
        sigset_t held;
        sigemptyset(&held);
        sigaddset(&held, SIGINT);
        sigaddset(&held, SIGTERM);
        // Holding_ is set only when the mask was changed, so the destructor restores only a mask
        // it changed.
        Holding_ = sigprocmask(SIG_BLOCK, &held, &Before_) == 0;
    }
    ~THoldSignals()
    {
        if (Holding_)
            sigprocmask(SIG_SETMASK, &Before_, nullptr);
    }
    THoldSignals(const THoldSignals&) = delete;
    THoldSignals& operator=(const THoldSignals&) = delete;

private:
    sigset_t Before_;
    bool Holding_ = false;
};

}  // namespace

int MakeSymbol(TReport& Out, const TCommandLine& Line, const std::u16string& Text)
{
    // Three ways out: a sheet, a file in the given format, or a drawing on standard output. In the
    // first two the THoldSignals object lives until the call returns, so the signals stay held for
    // the whole save.
    if (Line.SheetGiven) {
        const THoldSignals hold(Line.OutputPath);
        return MakeSheet(Out, SymbolSettings(Line), Line.Sheet, Text, Line.OutputPath);
    }
    if (Line.Format) {
        const THoldSignals hold(Line.OutputPath);
        return MakeSymbolFile(Out, SymbolSettings(Line), Text, Line.OutputPath, VerifyWritten(Line));
    }
    // Replaced characters are warned about before the symbol is made; they do not stop it.
    if (const auto replaced = tasselgrid::SymbolReplacedCharacters(Text, Line.Options()); replaced.Count > 0)
        Out.Warn(ReplacedWarning(replaced));
    uint32_t result = 0;
    // result is handed on to SymbolSummary for the report line.
    const std::optional<TModuleMatrix> modules = SymbolModules(Text, Line.Options(), &result);
    if (!modules)
        return Out.Fail(kNoSymbol, CapacityExplanation(Line.Level));
    const std::string drawing =
        TerminalText(*modules, Line.Invert, Line.QuietZone < 0 ? kTerminalQuietZone : Line.QuietZone);
    // The flush is checked as well, since a write error in the buffered stream may show only then.
    if (std::fwrite(drawing.data(), 1, drawing.size(), stdout) != drawing.size() || std::fflush(stdout) != 0)
        return Out.Fail(kFileError, "cannot write to standard output");
    Out.Say(SymbolSummary(SymbolSettings(Line), result, modules->Size,
                          OutputModuleSize(Line.Dpi, Line.ModuleSize, kScreenDpi)));
    if (!Line.Verify)
        return kWritten;
    // What was printed, read back character by character.
    const std::optional<TModuleMatrix> grid = ParseTerminalText(drawing, Line.Invert);
    if (!grid)
        return Out.Fail(kVerifyFailed, "verify: the terminal drawing cannot be read back");
    return Report(
        Out, "the terminal drawing",
        VerifyPicture(MatrixImage(*grid, kTerminalPixels), {Text, Line.Hanzi, Line.Level, Line.HoldsSecret()}));
}

std::optional<tasselgrid::TFieldValues> ContentFields(TReport& Out, const TCommandLine& Line, int* Status)
{
    // The command line's fields are copied so that a password read from --password-file can
    // replace any "password" value given there.
    tasselgrid::TFieldValues values = Line.Fields;
    if (!Line.PasswordFile.empty()) {
        TTextProblem problem;
        std::optional<std::string> password = ReadPasswordFile(Line.PasswordFile, &problem);
        if (!password) {
            *Status = Out.Fail(problem.Status, problem.Message);
            return std::nullopt;
        }
        values["password"] = std::move(*password);
    }
    return values;
}

namespace {

// The text --content makes of the fields, its remarks told as warnings when
// a symbol is made of it. Nothing, with the status, when a field is refused.
std::optional<std::string> ContentText(TReport& Out, const TCommandLine& Line, int* Status)
{
    const std::optional<tasselgrid::TFieldValues> values = ContentFields(Out, Line, Status);
    if (!values)
        return std::nullopt;
    TContentMade made = MakeContentText(
        *Line.Content, *values, [&](std::string_view Field) { return Line.FieldOption(Field); },
        SymbolCodePage(Line.Options()));
    if (!made.Text) {
        *Status = Out.Fail(kBadUsage, made.Refusal);
        return std::nullopt;
    }
    // With --check no symbol is made, so the remarks are not shown.
    if (Line.CheckPath.empty())
        for (const std::string& warning : made.Warnings)
            Out.Warn(warning);
    return std::move(made.Text);
}

int Run(const TCommandLine& Line)
{
    TReport out;
    out.Name = "tarnwick: ";
    // The work runs in a lambda so that every return, success or failure, passes through the
    // single write of the collected report to standard error below.
    const int status = [&] {
        TTextProblem problem;
        std::optional<std::string> bytes;
        if (Line.Content) {
            // refused starts as kBadUsage and is set by ContentText to the status of whatever
            // failed.
            int refused = kBadUsage;
            if (!(bytes = ContentText(out, Line, &refused)))
                return refused;
        } else if (!(bytes = Line.ReadsStandardInput() ? ReadStandardInput(&problem) : Line.Text)) {
            return out.Fail(problem.Status, problem.Message);
        }
        // Bytes from standard input, the command line or --content are all checked and converted
        // to UTF-16 in the same way.
        const std::optional<std::u16string> text = DecodeText(*bytes, &problem);
        if (!text)
            return out.Fail(problem.Status, problem.Message);
        // --check reads an existing picture instead of making one; the level is compared only when
        // it was given.
        if (!Line.CheckPath.empty())
            return VerifyFile(out, Line.CheckPath,
                              {*text, Line.Hanzi, Line.LevelGiven ? std::optional<uint32_t>(Line.Level) : std::nullopt,
                               Line.HoldsSecret()});
        return MakeSymbol(out, Line, *text);
    }();
    std::fputs(out.Text.c_str(), stderr);
    return status;
}

}  // namespace

int main(int argc, char** argv)
{
    const std::vector<std::string> arguments(argv + 1, argv + argc);
    std::string error;
    // Precedence: a parse error, then --help, --version and the --content listings, each of which
    // prints and returns before any text is read.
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
    if (line->Listing != TContentListing::None) {
        std::fputs((line->Listing == TContentListing::Kinds ? KindsText() : FieldsText(*line->Content)).c_str(),
                   stdout);
        return kWritten;
    }
    // The colours are the same for every row: told once.
    if (line->Format && line->CheckPath.empty())
        if (const std::optional<std::string> warning = ColourWarning(SymbolSettings(*line)))
            std::fputs(("tarnwick: warning: " + *warning + "\n").c_str(), stderr);
    // --batch goes to RunBatch; only a single text goes through Run.
    if (!line->BatchPath.empty())
        return RunBatch(*line);
    return Run(*line);
}
