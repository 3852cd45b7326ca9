// tarnwick: the desktop program's outputs from the command line. Reads the
// text, makes the symbol through libTarnwick.so and output/, writes it to a
// file or the terminal, and on request reads it back.
#include <QDir>
#include <QFile>
#include <cstdio>
#include <string>
#include <vector>

#include "Input.h"
#include "Matrix.h"
#include "Options.h"
#include "Outputs.h"
#include "OutputSymbol.h"
#include "Terminal.h"
#include "Verify.h"

namespace {

enum ExitStatus { kWritten = 0, kNoSymbol = 1, kBadUsage = 2, kVerifyFailed = 3, kFileError = 4 };

// The program's own words when a text does not fit.
const QString kCapacityMessage = QStringLiteral("数据超出容量。");

// The screen the module size is measured on: the program's usual 96 dpi.
constexpr int kScreenDpi = 96;

// Pixels a module in the terminal's verification picture.
constexpr int kTerminalPixels = 4;

void Say(const QString& Line) { std::fputs((Line + QLatin1Char('\n')).toUtf8().constData(), stderr); }

int Fail(int Status, const QString& Message)
{
    Say(QStringLiteral("tarnwick: ") + Message);
    return Status;
}

QString LevelName(uint32_t Level) { return QString(QLatin1Char("LMQH"[Level & 3])); }

// "version 2, mask 5, level M, 25 x 25 modules, 40.2 x 40.2 mm at 300 dpi":
// the size the symbol's modules take in a file at this resolution.
QString Summary(const TCommandLine& Line, uint32_t Result, int Modules)
{
    int32_t pixels = OutputModuleSize(Line.Dpi, Line.ModuleSize, kScreenDpi);
    if (pixels == 0)
        pixels = 3;  // as the library draws a module size of 0
    const double millimetres = static_cast<double>(Modules) * pixels * 25.4 / Line.Dpi;
    const QString size = QString::number(millimetres, 'f', 1);
    return QStringLiteral("version %1, mask %2, level %3, %4 x %4 modules, %5 x %5 mm at %6 dpi")
        .arg(QRResultVersion(Result))
        .arg(QRResultMask(Result))
        .arg(LevelName(Line.Level))
        .arg(Modules)
        .arg(size)
        .arg(Line.Dpi);
}

QString CapacityExplanation(const TCommandLine& Line)
{
    QString text = QStringLiteral(" The text does not fit: at level %1 it needs more than a version 40 symbol holds")
                       .arg(LevelName(Line.Level));
    if (Line.Level != QR_LEVEL_L)
        text += QStringLiteral("; a lower --level holds more");
    return text + QLatin1Char('.');
}

std::optional<QByteArray> ReadFile(const QString& Path, QString* Error)
{
    QFile file(Path);
    if (!file.open(QIODevice::ReadOnly)) {
        *Error = QStringLiteral("cannot read %1: %2").arg(QDir::toNativeSeparators(Path), file.errorString());
        return std::nullopt;
    }
    return file.readAll();
}

int Report(const QString& What, const TVerdict& Verdict)
{
    if (!Verdict.Matches)
        return Fail(kVerifyFailed, QStringLiteral("verify: %1: %2").arg(What, Verdict.Message));
    Say(QStringLiteral("verified: %1: %2").arg(What, Verdict.Message));
    return kWritten;
}

// --verify on a file just written, or --check on any file: the file as it is on disk.
int VerifyFile(const QString& Path, const TExpected& Expected)
{
    QString error;
    const std::optional<QByteArray> bytes = ReadFile(Path, &error);
    if (!bytes)
        return Fail(kFileError, error);
    const std::optional<QImage> picture = LoadPicture(*bytes, &error);
    if (!picture)
        return Fail(kVerifyFailed, QStringLiteral("verify: %1: %2").arg(QDir::toNativeSeparators(Path), error));
    return Report(QDir::toNativeSeparators(Path), VerifyPicture(*picture, Expected));
}

int Run(const TCommandLine& Line)
{
    QString error;
    std::optional<QByteArray> bytes;
    if (Line.ReadsStandardInput())
        bytes = ReadStandardInput(&error);
    else
        bytes = Line.Text;
    if (!bytes)
        return Fail(kFileError, error);
    const std::optional<QString> text = DecodeText(*bytes, &error);
    if (!text)
        return Fail(kBadUsage, error);
    if (text->isEmpty())
        return Fail(kNoSymbol, QStringLiteral("the text is empty: there is nothing to encode"));

    if (!Line.CheckPath.isEmpty())
        return VerifyFile(Line.CheckPath,
                          {*text, Line.Hanzi, Line.LevelGiven ? std::optional<uint32_t>(Line.Level) : std::nullopt});

    uint32_t result = 0;
    const std::optional<TModuleMatrix> modules = SymbolModules(*text, Line.Options(), &result);
    if (!modules)
        return Fail(kNoSymbol, kCapacityMessage + CapacityExplanation(Line));
    const TExpected expected{*text, Line.Hanzi, Line.Level};

    if (Line.Format == TFormat::Terminal) {
        const std::string drawing = TerminalText(*modules, Line.Invert);
        if (std::fwrite(drawing.data(), 1, drawing.size(), stdout) != drawing.size() || std::fflush(stdout) != 0)
            return Fail(kFileError, QStringLiteral("cannot write to standard output"));
        Say(Summary(Line, result, modules->Size));
        if (!Line.Verify)
            return kWritten;
        // What was printed, read back character by character.
        const std::optional<TModuleMatrix> grid = ParseTerminalText(drawing, Line.Invert);
        if (!grid)
            return Fail(kVerifyFailed, QStringLiteral("verify: the terminal drawing cannot be read back"));
        return Report(QStringLiteral("the terminal drawing"), VerifyPicture(MatrixImage(*grid, kTerminalPixels), expected));
    }

    const TOutputSymbol symbol{*text, Line.Options(), Line.ModuleSize, Line.Color, kScreenDpi};
    const std::optional<QByteArray> file = MakeFile(Line.Format, symbol, Line.Dpi, &error);
    if (!file)
        return Fail(kNoSymbol, error);
    if (!SaveAtomically(Line.OutputPath, *file, &error))
        return Fail(kFileError, error);
    Say(Summary(Line, result, modules->Size));
    return Line.Verify ? VerifyFile(Line.OutputPath, expected) : kWritten;
}

}  // namespace

int main(int argc, char** argv)
{
    const std::vector<std::string> arguments(argv + 1, argv + argc);
    QString error;
    const std::optional<TCommandLine> line = ParseCommandLine(arguments, &error);
    if (!line)
        return Fail(kBadUsage, error);
    if (line->Help) {
        std::fputs(UsageText().toUtf8().constData(), stdout);
        return kWritten;
    }
    if (line->Version) {
        std::printf("tarnwick %s\n", TARNWICK_VERSION);
        return kWritten;
    }
    return Run(*line);
}
