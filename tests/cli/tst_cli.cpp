// The tarnwick tool from the outside: exit statuses, standard input, every
// format read back by the programs people use (zbar, ImageMagick, librsvg),
// the terminal drawing parsed back into modules, --verify and --check against
// good and damaged files, and files byte-identical to the program's.
#include <gtest/gtest.h>

#include <QBuffer>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtEndian>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <unistd.h>
#include <vector>

#include "Bitmap.h"
#include "Metafile.h"
#include "Svg.h"

namespace {

struct TRun {
    int Exit = -1;
    QByteArray Out;
    QString Err;
};

// Runs the tool with Input on its standard input (closed at once when empty).
TRun Tool(const QStringList& Arguments, const QByteArray& Input = {}, const QString& CodePage = {})
{
    QProcess process;
    if (!CodePage.isEmpty()) {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("TARNWICK_CODEPAGE"), CodePage);
        process.setProcessEnvironment(environment);
    }
    process.start(QStringLiteral(TARNWICK_TOOL), Arguments);
    TRun run;
    if (!process.waitForStarted()) {
        ADD_FAILURE() << "cannot start " << TARNWICK_TOOL;
        return run;
    }
    process.write(Input);
    process.closeWriteChannel();
    if (!process.waitForFinished(120000) || process.exitStatus() != QProcess::NormalExit) {
        ADD_FAILURE() << "tarnwick did not finish normally: " << Arguments.join(' ').toStdString();
        return run;
    }
    run.Exit = process.exitCode();
    run.Out = process.readAllStandardOutput();
    run.Err = QString::fromUtf8(process.readAllStandardError());
    return run;
}

// Another program's standard output, less its one final line end; empty when it failed.
QString Program(const QString& Name, const QStringList& Arguments)
{
    QProcess process;
    process.start(Name, Arguments);
    if (!process.waitForFinished(60000) || process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0) {
        ADD_FAILURE() << Name.toStdString() << " failed: " << process.readAllStandardError().toStdString();
        return {};
    }
    QByteArray out = process.readAllStandardOutput();
    if (out.endsWith('\n'))
        out.chop(1);
    return QString::fromUtf8(out);
}

QString Zbar(const QString& Path) { return Program(QStringLiteral("zbarimg"), {"--nodbus", "-q", "--raw", Path}); }

QByteArray ReadAll(const QString& Path)
{
    QFile file(Path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void WriteAll(const QString& Path, const QByteArray& Bytes)
{
    QFile file(Path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    ASSERT_EQ(file.write(Bytes), Bytes.size());
}

QByteArray Bytes(const TBytes& In) { return QByteArray(reinterpret_cast<const char*>(In.data()), static_cast<qsizetype>(In.size())); }

int32_t At(const QByteArray& Bytes, int Offset) { return qFromLittleEndian<int32_t>(Bytes.constData() + Offset); }

// The library's own answer, for what the summary line and the drawing must show.
struct TLibrarySymbol {
    uint32_t Result = 0;
    int Size = 0;
    std::vector<std::vector<bool>> Dark;
};

TLibrarySymbol Library(const QString& Text, uint32_t Options)
{
    std::vector<RECT> rects(QR_MAX_RECTS_ANY);
    RECT bounds = {0, 0, 0, 0};
    TLibrarySymbol symbol;
    symbol.Result = DrawQRCode(nullptr, reinterpret_cast<const QRChar*>(Text.utf16()), &bounds, rects.data(), 1, 0, Options);
    symbol.Size = bounds.right;
    symbol.Dark.assign(symbol.Size, std::vector<bool>(symbol.Size, false));
    for (uint32_t i = 0; i < QRResultCount(symbol.Result); ++i)
        for (int y = rects[i].top; y < rects[i].bottom; ++y)
            for (int x = rects[i].left; x < rects[i].right; ++x)
                symbol.Dark[y][x] = true;
    return symbol;
}

QString ExpectedSummary(const TLibrarySymbol& Symbol, char Level, int Module, int Dpi)
{
    const double mm = Symbol.Size * OutputModuleSize(Dpi, Module, 96) * 25.4 / Dpi;
    return QStringLiteral("version %1, mask %2, level %3, %4 x %4 modules, %5 x %5 mm at %6 dpi")
        .arg(QRResultVersion(Symbol.Result))
        .arg(QRResultMask(Symbol.Result))
        .arg(QLatin1Char(Level))
        .arg(Symbol.Size)
        .arg(QString::number(mm, 'f', 1))
        .arg(Dpi);
}

// ---------------------------------------------------------------------------
// Exit statuses.

struct TExitCase {
    const char* Name;
    QStringList Arguments;
    QByteArray Input;
    int Exit;
    const char* Says;  // part of the message on standard error
};

class ExitStatus : public ::testing::TestWithParam<TExitCase> {};

TEST_P(ExitStatus, IsAsDocumented)
{
    const TExitCase& c = GetParam();
    QTemporaryDir dir;
    QStringList arguments;
    for (const QString& a : c.Arguments)
        arguments << QString(a).replace(QStringLiteral("DIR"), dir.path());
    const TRun run = Tool(arguments, c.Input);
    EXPECT_EQ(run.Exit, c.Exit) << run.Err.toStdString();
    EXPECT_TRUE(run.Err.contains(QString::fromUtf8(c.Says))) << run.Err.toStdString();
    if (c.Exit != 0) {
        // Nothing half-done: no drawing and no file.
        EXPECT_TRUE(run.Out.isEmpty()) << run.Out.toStdString();
        EXPECT_TRUE(QDir(dir.path()).isEmpty());
    }
}

const QString kTooLongForL(3000, QLatin1Char('q'));   // version 40-L holds 2953 bytes
const QString kTooLongForH(1300, QLatin1Char('q'));   // version 40-H holds 1273

INSTANTIATE_TEST_SUITE_P(
    Cases, ExitStatus,
    ::testing::Values(
        TExitCase{"Written", {"-o", "DIR/a.bmp", "hello"}, {}, 0, "version 1, mask"},
        TExitCase{"Terminal", {"hello"}, {}, 0, "21 x 21 modules"},
        TExitCase{"EmptyArgument", {"-o", "DIR/a.bmp", ""}, {}, 1, "empty"},
        TExitCase{"EmptyStandardInput", {"-o", "DIR/a.bmp"}, {}, 1, "empty"},
        TExitCase{"OnlyANewline", {"-o", "DIR/a.bmp", "-"}, "\n", 1, "empty"},
        TExitCase{"TooLong", {"-o", "DIR/a.bmp", kTooLongForL}, {}, 1, "数据超出容量。 The text does not fit"},
        TExitCase{"TooLongForH", {"--level", "H", kTooLongForH}, {}, 1, "a lower --level holds more"},
        TExitCase{"TooLongOnStandardInput", {}, kTooLongForL.toUtf8() + "\n", 1, "数据超出容量。"},
        TExitCase{"TooLargeBitmap", {"-o", "DIR/a.bmp", "--symversion", "40", "--module", "9999", "--dpi", "96", "big"},
                  {}, 1, "too large"},
        TExitCase{"Level", {"--level", "X", "t"}, {}, 2, "--level takes L, M, Q or H"},
        TExitCase{"LevelTwoLetters", {"--level", "LM", "t"}, {}, 2, "--level"},
        TExitCase{"LevelMissing", {"t", "--level"}, {}, 2, "--level needs a value"},
        TExitCase{"Mask8", {"--mask", "8", "t"}, {}, 2, "--mask takes auto or a pattern from 0 to 7"},
        TExitCase{"MaskNegative", {"--mask=-1", "t"}, {}, 2, "--mask"},
        TExitCase{"Version0", {"--symversion", "0", "t"}, {}, 2, "--symversion takes auto or a version from 1 to 40"},
        TExitCase{"Version41", {"--symversion", "41", "t"}, {}, 2, "--symversion"},
        TExitCase{"Rotate4", {"--rotate", "4", "t"}, {}, 2, "--rotate takes 0"},
        TExitCase{"Module0", {"--module", "0", "t"}, {}, 2, "--module takes a whole number"},
        TExitCase{"Module10000", {"--module", "10000", "t"}, {}, 2, "--module"},
        TExitCase{"ModuleHex", {"--module", "0x10", "t"}, {}, 2, "--module"},
        TExitCase{"Dpi0", {"--dpi", "0", "t"}, {}, 2, "--dpi takes a whole number from 1 to 9999"},
        TExitCase{"DpiSigned", {"--dpi", "+300", "t"}, {}, 2, "--dpi"},
        TExitCase{"ColourShort", {"--color", "12345", "t"}, {}, 2, "--color takes six hexadecimal digits"},
        TExitCase{"ColourNotHex", {"--color", "GG0000", "t"}, {}, 2, "--color"},
        TExitCase{"UnknownExtension", {"-o", "DIR/a.jpg", "t"}, {}, 2, "cannot tell the format"},
        TExitCase{"UnknownOption", {"--colour", "000000", "t"}, {}, 2, "unknown option '--colour'"},
        TExitCase{"FlagWithValue", {"--hanzi=1", "t"}, {}, 2, "--hanzi takes no value"},
        TExitCase{"TwoTexts", {"one", "two"}, {}, 2, "one argument"},
        TExitCase{"VerifySvg", {"--verify", "-o", "DIR/a.svg", "t"}, {}, 2, "--verify reads PNG, BMP, EMF or the terminal only"},
        TExitCase{"InvertFile", {"--invert", "-o", "DIR/a.png", "t"}, {}, 2, "--invert is for the terminal only"},
        TExitCase{"CheckAndWrite", {"--check", "DIR/x.bmp", "-o", "DIR/a.bmp", "t"}, {}, 2, "leave out -o"},
        TExitCase{"NotUtf8", {"-o", "DIR/a.bmp"}, "caf\xe9\n", 2, "not UTF-8"},
        TExitCase{"Nul", {"-o", "DIR/a.bmp"}, QByteArray("a\0b", 3), 2, "NUL"},
        TExitCase{"NoDirectory", {"-o", "DIR/missing/a.bmp", "t"}, {}, 4, "cannot write"},
        TExitCase{"CheckMissingFile", {"--check", "DIR/missing.bmp", "t"}, {}, 4, "cannot read"}),
    [](const auto& Info) { return std::string(Info.param.Name); });

TEST(Usage, HelpAndVersion)
{
    const TRun help = Tool({"--help"});
    EXPECT_EQ(help.Exit, 0);
    for (const char* option : {"-o FILE", "--level", "--mask", "--symversion", "--rotate", "--hanzi", "--module",
                               "--dpi", "--color", "--verify", "--check", "--invert", "Exit status"})
        EXPECT_TRUE(help.Out.contains(option)) << option;
    const TRun version = Tool({"--version"});
    EXPECT_EQ(version.Exit, 0);
    EXPECT_TRUE(version.Out.startsWith("tarnwick 1.")) << version.Out.toStdString();
}

// ---------------------------------------------------------------------------
// Standard input: one final line end dropped, the rest kept. Each text's BMP
// must be the one output/ makes of the expected text.

struct TInputCase {
    const char* Name;
    QByteArray Input;
    QStringList Arguments;  // besides -o
    QString Expected;
};

class StandardInput : public ::testing::TestWithParam<TInputCase> {};

TEST_P(StandardInput, KeepsTheTextLessOneFinalLineEnd)
{
    const TInputCase& c = GetParam();
    QTemporaryDir dir;
    const QString path = dir.filePath("in.bmp");
    const TRun run = Tool(QStringList{"-o", path} + c.Arguments, c.Input);
    ASSERT_EQ(run.Exit, 0) << run.Err.toStdString();
    std::string error;
    const std::optional<TBytes> expected = WriteBitmap({c.Expected.toStdU16String(), 0, 6, 0, 96}, 300, true, &error);
    ASSERT_TRUE(expected) << error;
    EXPECT_TRUE(ReadAll(path) == Bytes(*expected));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, StandardInput,
    ::testing::Values(TInputCase{"EchoNewline", "hello\n", {}, "hello"},
                      TInputCase{"WindowsLineEnd", "hello\r\n", {}, "hello"},
                      TInputCase{"NoLineEnd", "hello", {}, "hello"},
                      TInputCase{"InnerLinesKept", "two\nlines\n", {}, "two\nlines"},
                      TInputCase{"OnlyOneLineEndDropped", "keep\n\n", {}, "keep\n"},
                      TInputCase{"SpacesKept", "  spaced  \n", {}, "  spaced  "},
                      TInputCase{"ByteOrderMarkDropped", "\xef\xbb\xbftext\n", {}, "text"},
                      TInputCase{"Utf8", "汉字 и ü\n", {}, QStringLiteral("汉字 и ü")},
                      TInputCase{"DashReadsInput", "dash\n", {"-"}, "dash"},
                      TInputCase{"ArgumentTakenAsIs", "ignored\n", {"arg\n"}, "arg\n"},
                      TInputCase{"DashAfterDoubleDash", "x", {"--", "-text"}, "-text"}),
    [](const auto& Info) { return std::string(Info.param.Name); });

// ---------------------------------------------------------------------------
// Every format, read back by other programs.

struct TFormatCase {
    const char* Name;
    QString Text;
    char Level;
    int Module;
    int Dpi;
    QStringList Arguments;  // besides -o, --level, --module and --dpi
    uint32_t Options;       // the same, packed
    QString Extension;
    int BitsPerPixel;       // BMP and PNG: 1 for black, else more
};

class Formats : public ::testing::TestWithParam<TFormatCase> {};

TEST_P(Formats, ReadBackByOtherPrograms)
{
    const TFormatCase& c = GetParam();
    QTemporaryDir dir;
    const QString path = dir.filePath("s." + c.Extension);
    const TRun run = Tool(QStringList{"-o", path, "--level", QString(QLatin1Char(c.Level)), "--module",
                                      QString::number(c.Module), "--dpi", QString::number(c.Dpi)} +
                          c.Arguments + QStringList{"--", c.Text});
    ASSERT_EQ(run.Exit, 0) << run.Err.toStdString();
    const TLibrarySymbol symbol = Library(c.Text, c.Options);
    ASSERT_NE(symbol.Result, 0u);
    EXPECT_EQ(run.Err, ExpectedSummary(symbol, c.Level, c.Module, c.Dpi) + "\n");
    const QByteArray bytes = ReadAll(path);
    ASSERT_FALSE(bytes.isEmpty());

    // The picture: the symbol plus an 8-pixel margin on each side.
    const int side = symbol.Size * OutputModuleSize(c.Dpi, c.Module, 96) + 16;
    const QString sideText = QString::number(side);
    if (c.Extension == "bmp" || c.Extension == "png") {
        const QString ppcm = QString::number(c.Extension == "bmp" ? BitmapPixelsPerMeter(c.Dpi)
                                                                  : std::lround(c.Dpi / 0.0254));
        EXPECT_EQ(Program("identify", {"-units", "PixelsPerCentimeter", "-format",
                                       "%w %h %[fx:round(resolution.x*100)]", path}),
                  QStringList({sideText, sideText, ppcm}).join(' '));
        // Bits a pixel: the BMP header's, or the PNG's bit depth times its channels.
        if (c.Extension == "bmp") {
            EXPECT_EQ(qFromLittleEndian<uint16_t>(bytes.constData() + 28), c.BitsPerPixel);
        } else {
            const int depth = bytes.at(24), colourType = bytes.at(25);
            const int channels = colourType == 2 ? 3 : colourType == 6 ? 4 : 1;
            EXPECT_EQ(depth * channels, c.BitsPerPixel) << "colour type " << colourType;
        }
        EXPECT_EQ(Zbar(path), c.Text);
    } else if (c.Extension == "svg") {
        const QString png = dir.filePath("svg.png");
        const QString dpi = QString::number(c.Dpi);
        Program("rsvg-convert", {"--dpi-x", dpi, "--dpi-y", dpi, "-o", png, path});
        EXPECT_EQ(Program("identify", {"-format", "%w %h", png}), sideText + " " + sideText);
        EXPECT_EQ(Zbar(png), c.Text);
    } else {
        // An Enhanced Metafile: its signature, its size, its end record, and a
        // frame (0.01 mm) that gives the picture its size at the resolution.
        ASSERT_GE(bytes.size(), 108);
        EXPECT_EQ(At(bytes, 0), 1);
        EXPECT_EQ(bytes.mid(40, 4), QByteArray(" EMF"));
        EXPECT_EQ(At(bytes, 48), bytes.size());
        EXPECT_EQ(At(bytes, bytes.size() - 20), 14);  // EMR_EOF last
        const double frame = side * 2540.0 / c.Dpi;
        EXPECT_NEAR(At(bytes, 24 + 8), frame, 2.0);
        EXPECT_NEAR(At(bytes, 24 + 12), frame, 2.0);
        EXPECT_EQ(At(bytes, 24), 0);
        EXPECT_EQ(At(bytes, 28), 0);
        // The 96-dpi reference device (1920 x 1080 pixels on 508 x 286 mm),
        // its size in pixels rescaled to the resolution, axis by axis.
        EXPECT_EQ(At(bytes, 72), static_cast<int>(c.Dpi * 508 / 25.4));
        EXPECT_EQ(At(bytes, 76), static_cast<int>(c.Dpi * 286 / 25.4));
        // The drawing's bounds: the symbol, 8 units in.
        EXPECT_EQ(At(bytes, 8), 8);
        EXPECT_EQ(At(bytes, 12), 8);
        EXPECT_EQ(At(bytes, 16), side - 9);
        EXPECT_EQ(At(bytes, 20), side - 9);
        // And it reads back through the tool's own metafile reader.
        const TRun check = Tool({"--check", path, "--", c.Text});
        EXPECT_EQ(check.Exit, 0) << check.Err.toStdString();
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Formats,
    ::testing::Values(
        TFormatCase{"BmpVersion2", "Tarnwick v2", 'M', 6, 300, {"--symversion", "2", "--mask", "5"},
                    QRPackOptions(QR_LEVEL_M, 6, 2, 0, 0), "bmp", 1},
        TFormatCase{"BmpColourRotated", "colour, turned", 'Q', 3, 150, {"--color", "208020", "--rotate", "1"},
                    QRPackOptions(QR_LEVEL_Q, 0, 0, 1, 0), "bmp", 24},
        TFormatCase{"PngHalfTurn", "png at 600", 'H', 2, 600, {"--rotate", "3"}, QRPackOptions(QR_LEVEL_H, 0, 0, 3, 0),
                    "png", 1},
        TFormatCase{"PngBlue", "blue", 'L', 4, 96, {"--color", "#000080"}, QRPackOptions(QR_LEVEL_L, 0, 0, 0, 0), "png", 24},
        TFormatCase{"Svg", "vector", 'Q', 6, 300, {"--rotate", "2", "--color", "000080"},
                    QRPackOptions(QR_LEVEL_Q, 0, 0, 2, 0), "svg", 0},
        TFormatCase{"SvgVersion5", "a larger vector symbol", 'L', 2, 200, {"--symversion", "5"},
                    QRPackOptions(QR_LEVEL_L, 0, 5, 0, 0), "svg", 0},
        TFormatCase{"Emf", "metafile", 'M', 6, 300, {}, QRPackOptions(QR_LEVEL_M, 0, 0, 0, 0), "emf", 0},
        TFormatCase{"Emf600Mask3", "metafile at 600", 'H', 3, 600, {"--mask", "3", "--color", "C00000"},
                    QRPackOptions(QR_LEVEL_H, 4, 0, 0, 0), "emf", 0}),
    [](const auto& Info) { return std::string(Info.param.Name); });

// ---------------------------------------------------------------------------
// The program's files: the tool's bytes are output/'s for the same symbol,
// with the program's monochrome rule (exact black) and its 96-dpi screen.

struct TSameCase {
    const char* Name;
    QString Text;
    QStringList Arguments;
    uint32_t Options;
    int Module;
    int Dpi;
    COLORREF Color;
};

class SameAsProgram : public ::testing::TestWithParam<TSameCase> {};

TEST_P(SameAsProgram, EveryFormatByteIdentical)
{
    const TSameCase& c = GetParam();
    const TOutputSymbol symbol{c.Text.toStdU16String(), c.Options, c.Module, c.Color, 96};
    std::string error;
    const std::optional<TBytes> bmp = WriteBitmap(symbol, c.Dpi, c.Color == 0, &error);
    const std::optional<TBytes> png = WritePng(symbol, c.Dpi, c.Color == 0, &error);
    const std::optional<TBytes> svg = WriteSvg(symbol, c.Dpi, &error);
    std::optional<TBytes> emf = CreateMetafile(symbol, c.Dpi, TReferenceDevice{1920, 1080, 508, 286}, &error);
    ASSERT_TRUE(bmp && png && svg && emf) << error;
    ASSERT_TRUE(WriteMetafile(*emf, c.Dpi));

    QTemporaryDir dir;
    const std::pair<QString, QByteArray> expected[] = {
        {"bmp", Bytes(*bmp)}, {"png", Bytes(*png)}, {"svg", Bytes(*svg)}, {"emf", Bytes(*emf)}};
    for (const auto& [extension, bytes] : expected) {
        const QString path = dir.filePath("same." + extension);
        const TRun run = Tool(QStringList{"-o", path, "--module", QString::number(c.Module), "--dpi",
                                          QString::number(c.Dpi)} +
                              c.Arguments + QStringList{"--", c.Text});
        ASSERT_EQ(run.Exit, 0) << run.Err.toStdString();
        EXPECT_TRUE(ReadAll(path) == bytes) << extension.toStdString();
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SameAsProgram,
    ::testing::Values(
        TSameCase{"Defaults", "Tarnwick", {}, 0, 6, 300, 0},
        TSameCase{"Version2M", "Tarnwick v2", {"--level", "M", "--symversion", "2"}, QRPackOptions(1, 0, 2, 0, 0), 6, 300, 0},
        TSameCase{"RedRotatedLeft", "red", {"--color", "FF0000", "--rotate", "1"}, QRPackOptions(0, 0, 0, 1, 0), 5, 150,
                  0x000000FF},
        TSameCase{"NearlyBlackIsColour", "almost black", {"--color", "000001"}, 0, 3, 200, 0x00010000},
        TSameCase{"Mask7LevelH", "mask seven", {"--mask", "7", "--level", "H"}, QRPackOptions(3, 8, 0, 0, 0), 1, 96, 0},
        TSameCase{"HalvesToEven", "4.5 pixels", {"--rotate", "2"}, QRPackOptions(0, 0, 0, 2, 0), 3, 144, 0},
        TSameCase{"WindowsLineEnds", "one\r\ntwo", {"--level", "Q"}, QRPackOptions(2, 0, 0, 0, 0), 13, 72, 0},
        TSameCase{"Hanzi", QStringLiteral("汉字压缩模式"), {"--hanzi", "--color", "204080"}, QRPackOptions(0, 0, 0, 0, 1), 6, 300,
                  0x00804020},
        TSameCase{"Version10", "version ten", {"--symversion", "10", "--rotate", "3"}, QRPackOptions(0, 0, 10, 3, 0), 2,
                  600, 0}),
    [](const auto& Info) { return std::string(Info.param.Name); });

// ---------------------------------------------------------------------------
// The terminal: the drawing parsed back into modules here, independently of
// the tool, and compared with the library's modules.

// Half blocks back to a grid: two rows a line, blanks and missing columns light.
std::vector<std::vector<bool>> ParseBlocks(const QString& Drawing, bool Invert, QString* Problem)
{
    QStringList lines = Drawing.split('\n');
    if (lines.back().isEmpty())
        lines.removeLast();
    std::vector<std::vector<bool>> rows;
    for (const QString& line : lines) {
        std::vector<bool> upper, lower;
        for (const QChar c : line) {
            const char16_t u = c.unicode();
            const bool top = u == u'\u2580' || u == u'\u2588';
            const bool bottom = u == u'\u2584' || u == u'\u2588';
            if (!top && !bottom && u != u' ')
                *Problem = QStringLiteral("unexpected character U+%1").arg(int(u), 4, 16, QLatin1Char('0'));
            upper.push_back(top != Invert);
            lower.push_back(bottom != Invert);
        }
        rows.push_back(upper);
        rows.push_back(lower);
    }
    return rows;
}

struct TTerminalCase {
    const char* Name;
    QString Text;
    QStringList Arguments;
    uint32_t Options;
    bool Invert;
    char Level = 'L';
};

class Terminal : public ::testing::TestWithParam<TTerminalCase> {};

TEST_P(Terminal, DrawsTheLibrarysModulesWithAQuietZone)
{
    const TTerminalCase& c = GetParam();
    const TRun run = Tool(c.Arguments + QStringList{"--", c.Text});
    ASSERT_EQ(run.Exit, 0) << run.Err.toStdString();
    const TLibrarySymbol symbol = Library(c.Text, c.Options);
    EXPECT_EQ(run.Err, ExpectedSummary(symbol, c.Level, 6, 300) + "\n");

    QString problem;
    const std::vector<std::vector<bool>> rows = ParseBlocks(QString::fromUtf8(run.Out), c.Invert, &problem);
    ASSERT_TRUE(problem.isEmpty()) << problem.toStdString();
    const int n = symbol.Size, side = n + 8;
    // Two rows a line: the odd count of rows ends in a half line.
    ASSERT_EQ(rows.size(), static_cast<size_t>(side + 1));
    for (int y = 0; y < side; ++y) {
        ASSERT_EQ(rows[y].size(), static_cast<size_t>(side)) << "row " << y;
        for (int x = 0; x < side; ++x) {
            const bool inside = x >= 4 && y >= 4 && x < n + 4 && y < n + 4;
            const bool dark = inside && symbol.Dark[y - 4][x - 4];
            ASSERT_EQ(rows[y][x], dark) << "module " << x << "," << y;
        }
    }
    // Finder patterns in three corners whatever the rotation: dark ring, light
    // ring, dark 3 x 3 core. One corner has none.
    const auto finderAt = [&](int X0, int Y0) {
        for (int y = 0; y < 7; ++y)
            for (int x = 0; x < 7; ++x) {
                const int ring = std::max(std::abs(x - 3), std::abs(y - 3));
                if (rows[4 + Y0 + y][4 + X0 + x] != (ring != 2))
                    return false;
            }
        return true;
    };
    const int far = n - 7;
    const int finders = finderAt(0, 0) + finderAt(far, 0) + finderAt(0, far) + finderAt(far, far);
    EXPECT_EQ(finders, 3);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Terminal,
    ::testing::Values(TTerminalCase{"Default", "terminal", {}, 0, false},
                      TTerminalCase{"Dash", "dash", {"-o", "-"}, 0, false},
                      TTerminalCase{"RotatedRight", "turned right", {"--rotate", "2"}, QRPackOptions(0, 0, 0, 2, 0), false},
                      TTerminalCase{"HalfTurnLevelH", "half turn", {"--rotate", "3", "--level", "H"},
                                    QRPackOptions(3, 0, 0, 3, 0), false, 'H'},
                      TTerminalCase{"Version7", "version 7 carries version information", {"--symversion", "7"},
                                    QRPackOptions(0, 0, 7, 0, 0), false},
                      TTerminalCase{"Inverted", "inverted", {"--invert"}, 0, true}),
    [](const auto& Info) { return std::string(Info.param.Name); });

// ---------------------------------------------------------------------------
// --verify and --check: a good picture passes, a damaged or different one fails.

struct TVerifyCase {
    const char* Name;
    QStringList Arguments;
    QString CodePage;
};

class VerifyGood : public ::testing::TestWithParam<TVerifyCase> {};

TEST_P(VerifyGood, Passes)
{
    const TVerifyCase& c = GetParam();
    QTemporaryDir dir;
    QStringList arguments;
    for (const QString& a : c.Arguments)
        arguments << QString(a).replace(QStringLiteral("DIR"), dir.path());
    const TRun run = Tool(arguments, {}, c.CodePage);
    EXPECT_EQ(run.Exit, 0) << run.Err.toStdString();
    EXPECT_TRUE(run.Err.contains("verified: ")) << run.Err.toStdString();
}

INSTANTIATE_TEST_SUITE_P(
    Cases, VerifyGood,
    ::testing::Values(
        TVerifyCase{"Bmp", {"--verify", "-o", "DIR/v.bmp", "verify me"}, {}},
        TVerifyCase{"PngColour", {"--verify", "-o", "DIR/v.png", "--color", "800000", "--level", "Q", "colour"}, {}},
        TVerifyCase{"Emf", {"--verify", "-o", "DIR/v.emf", "--rotate", "1", "metafile"}, {}},
        TVerifyCase{"Terminal", {"--verify", "terminal"}, {}},
        TVerifyCase{"TerminalInverted", {"--verify", "--invert", "-o", "-", "inverted"}, {}},
        TVerifyCase{"Utf8Text", {"--verify", "-o", "DIR/u.png", QStringLiteral("汉字 и ü\r\nline")}, {}},
        TVerifyCase{"Gbk", {"--verify", "-o", "DIR/g.bmp", QStringLiteral("汉字")}, "936"},
        TVerifyCase{"ShiftJisKanji", {"--verify", "-o", "DIR/k.bmp", QStringLiteral("漢字テスト")}, "932"},
        TVerifyCase{"Hanzi", {"--verify", "--hanzi", "-o", "DIR/h.png", QStringLiteral("汉字压缩模式")}, {}},
        TVerifyCase{"Version40", {"--verify", "-o", "DIR/big.png", "--symversion", "40", "--module", "1", "forty"}, {}}),
    [](const auto& Info) { return std::string(Info.param.Name); });

// Flips a square of pixels in a 1-bit BMP: Modules a side, from module (X, Y).
QByteArray FlipModules(const QByteArray& Bmp, int ModulePixels, int X, int Y, int Modules)
{
    QImage image;
    if (!image.loadFromData(Bmp, "BMP"))
        return {};
    image = image.convertToFormat(QImage::Format_RGB32);
    for (int y = 8 + Y * ModulePixels; y < 8 + (Y + Modules) * ModulePixels; ++y)
        for (int x = 8 + X * ModulePixels; x < 8 + (X + Modules) * ModulePixels; ++x)
            image.setPixelColor(x, y, image.pixelColor(x, y) == QColor(Qt::black) ? Qt::white : Qt::black);
    QByteArray out;
    QBuffer buffer(&out);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "BMP");
    return out;
}

struct TDamageCase {
    const char* Name;
    // Makes the file to check from a good BMP of "damage me" (version 1-L,
    // modules of 6 pixels at 96 dpi).
    std::function<QByteArray(const QByteArray&)> Damage;
    QStringList Arguments;  // for --check besides the file
    int Exit;
    const char* Says;
};

class Check : public ::testing::TestWithParam<TDamageCase> {};

TEST_P(Check, CatchesDamage)
{
    const TDamageCase& c = GetParam();
    QTemporaryDir dir;
    const QString good = dir.filePath("good.bmp");
    const TRun write = Tool({"-o", good, "--dpi", "96", "--", "damage me"});
    ASSERT_EQ(write.Exit, 0) << write.Err.toStdString();
    const QString damaged = dir.filePath("damaged.bmp");
    WriteAll(damaged, c.Damage(ReadAll(good)));
    const TRun run = Tool(QStringList{"--check", damaged} + c.Arguments);
    EXPECT_EQ(run.Exit, c.Exit) << run.Err.toStdString();
    EXPECT_TRUE(run.Err.contains(QString::fromUtf8(c.Says))) << run.Err.toStdString();
}

QByteArray OtherText(const QByteArray&)
{
    std::string error;
    return Bytes(WriteBitmap({u"damage mE", 0, 6, 0, 96}, 96, true, &error).value_or(TBytes()));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Check,
    ::testing::Values(
        TDamageCase{"Untouched", [](const QByteArray& b) { return b; }, {"damage me"}, 0, "reads back as the text"},
        TDamageCase{"WrongText", [](const QByteArray& b) { return b; }, {"damage you"}, 3,
                    "it reads \"damage me\" where the text is \"damage you\""},
        TDamageCase{"OtherSymbol", OtherText, {"damage me"}, 3, "first difference at character 9"},
        TDamageCase{"WrongLevel", [](const QByteArray& b) { return b; }, {"--level", "H", "damage me"}, 3,
                    "at level L where level H was asked for"},
        // A 6 x 6 block of the data region flipped: more than level L corrects.
        TDamageCase{"BlockFlipped", [](const QByteArray& b) { return FlipModules(b, 6, 9, 9, 6); }, {"damage me"}, 3,
                    "no QR Code symbol could be read from it"},
        // A finder pattern inverted: the symbol cannot be located.
        TDamageCase{"FinderGone", [](const QByteArray& b) { return FlipModules(b, 6, 0, 0, 7); }, {"damage me"}, 3,
                    "no QR Code symbol could be read from it"},
        // A 2 x 2 block: within what level L corrects, so it still reads as the text.
        TDamageCase{"CorrectableDamage", [](const QByteArray& b) { return FlipModules(b, 6, 9, 9, 2); }, {"damage me"},
                    0, "reads back as the text"},
        // A cut-off bitmap is refused as such, not decoded from what there is of it.
        TDamageCase{"Truncated", [](const QByteArray& b) { return b.left(200); }, {"damage me"}, 3,
                    "the BMP is cut off"},
        TDamageCase{"NotAPicture", [](const QByteArray&) { return QByteArray("damage me\n"); }, {"damage me"}, 3,
                    "not a PNG, BMP or EMF picture"},
        TDamageCase{"MetafileCut", [](const QByteArray&) {
                        std::string error;
                        std::optional<TBytes> emf =
                            CreateMetafile({u"damage me", 0, 6, 0, 96}, 96, TReferenceDevice{}, &error);
                        return emf ? Bytes(*emf).left(static_cast<qsizetype>(emf->size()) - 20) : QByteArray();
                    },
                    {"damage me"}, 3, "no end record"}),
    [](const auto& Info) { return std::string(Info.param.Name); });

// The bytes, not only the characters: a GBK symbol checked under UTF-8 differs.
TEST(Check, ComparesTheCodePagesBytes)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("gbk.bmp");
    ASSERT_EQ(Tool({"-o", path, QStringLiteral("汉字")}, {}, "936").Exit, 0);
    EXPECT_EQ(Tool({"--check", path, QStringLiteral("汉字")}, {}, "936").Exit, 0);
    const TRun utf8 = Tool({"--check", path, QStringLiteral("汉字")}, {}, "65001");
    EXPECT_EQ(utf8.Exit, 3);
    EXPECT_TRUE(utf8.Err.contains("it holds 4 bytes where the text makes 6")) << utf8.Err.toStdString();
}

// ---------------------------------------------------------------------------
// Files are replaced whole or not at all.

TEST(Files, FailureLeavesAnExistingFileWhole)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("keep.bmp");
    ASSERT_EQ(Tool({"-o", path, "first"}).Exit, 0);
    const QByteArray first = ReadAll(path);
    ASSERT_FALSE(first.isEmpty());
    EXPECT_EQ(Tool({"-o", path, kTooLongForL}).Exit, 1);
    EXPECT_TRUE(ReadAll(path) == first);
    EXPECT_EQ(Tool({"-o", path, "--dpi", "0", "x"}).Exit, 2);
    EXPECT_TRUE(ReadAll(path) == first);
    // A directory where the file should go: nothing is written at all.
    const QString blocked = dir.filePath("blocked.bmp");
    ASSERT_TRUE(QDir(dir.path()).mkdir("blocked.bmp"));
    const TRun run = Tool({"-o", blocked, "x"});
    EXPECT_EQ(run.Exit, 4);
    EXPECT_TRUE(run.Err.contains("cannot write")) << run.Err.toStdString();
    EXPECT_TRUE(QFileInfo(blocked).isDir());
    // Only the file itself is in the directory: no temporary left behind.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries),
              QStringList({"blocked.bmp", "keep.bmp"}));
}

TEST(Files, ReplacesALongerFileCompletely)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("replace.png");
    ASSERT_EQ(Tool({"-o", path, "--symversion", "20", "long"}).Exit, 0);
    ASSERT_EQ(Tool({"-o", path, "short"}).Exit, 0);
    std::string error;
    EXPECT_TRUE(ReadAll(path) == Bytes(WritePng({u"short", 0, 6, 0, 96}, 300, true, &error).value_or(TBytes())));
}

TEST(Files, UnwritableDirectoryLeavesTheFile)
{
    if (geteuid() == 0)
        GTEST_SKIP() << "root writes into read-only directories";
    QTemporaryDir dir;
    const QString path = dir.filePath("ro.bmp");
    ASSERT_EQ(Tool({"-o", path, "first"}).Exit, 0);
    const QByteArray first = ReadAll(path);
    QFile::setPermissions(dir.path(), QFile::ReadOwner | QFile::ExeOwner);
    const TRun run = Tool({"-o", path, "second"});
    QFile::setPermissions(dir.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    EXPECT_EQ(run.Exit, 4);
    EXPECT_TRUE(ReadAll(path) == first);
}

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication application(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
