// Bitmaps, PNG and SVG as the programs people open them in read them:
// Qt's image reader, ImageMagick's identify, zbar and an SVG renderer.
#include <gtest/gtest.h>

#include <QBuffer>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>
#include <QtEndian>

#include "output/Bitmap.h"
#include "output/Svg.h"

namespace {

// Builds a symbol from UTF-16 text, using module size 6 and black unless told otherwise.
TOutputSymbol Symbol(const QString& Text, uint32_t Options = 0, int ModuleSize = 6, COLORREF Color = 0)
{
    return {Text.toStdU16String(), Options, ModuleSize, Color, 96};
}

// Copies the writer's bytes into a QByteArray and passes a failed write through as nullopt, so
// ASSERT_TRUE on the result fails.
std::optional<QByteArray> Bytes(const std::optional<TBytes>& In)
{
    if (!In)
        return std::nullopt;
    return QByteArray(reinterpret_cast<const char*>(In->data()), static_cast<qsizetype>(In->size()));
}

// Runs a program and returns its standard output; empty when it failed.
std::string RunProgram(const QString& Program, const QStringList& Arguments)
{
    // A failure to start, a run longer than 60 seconds or a nonzero exit all add a test failure,
    // and any expectation comparing the output fails too.
    QProcess process;
    process.start(Program, Arguments);
    if (!process.waitForFinished(60000) || process.exitCode() != 0) {
        ADD_FAILURE() << Program.toStdString() << " failed: " << process.readAllStandardError().toStdString();
        return {};
    }
    // Trimming drops the trailing newline that identify and zbarimg print.
    return QString::fromUtf8(process.readAllStandardOutput()).trimmed().toStdString();
}

// Uses EXPECT rather than ASSERT, so the path is returned even if the file could not be opened,
// and the later tool checks report the failure.
QString WriteTemporary(const QTemporaryDir& Dir, const QString& Name, const QByteArray& Bytes)
{
    const QString path = Dir.filePath(Name);
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(Bytes);
    return path;
}

// BMP header fields are little-endian 32-bit integers at fixed byte offsets.
int32_t At(const QByteArray& Bytes, int Offset) { return qFromLittleEndian<int32_t>(Bytes.constData() + Offset); }

TEST(OutputGeometry, ModuleSizeRoundsHalvesToEven)
{
    // 300 / 96 * 6 = 18.75 rounds to 19, and the exact halves 4.5, 37.5 and 7.5 go to the even 4,
    // 38 and 8.
    EXPECT_EQ(OutputModuleSize(300, 6, 96), 19);  // 18.75
    EXPECT_EQ(OutputModuleSize(144, 3, 96), 4);   // 4.5
    EXPECT_EQ(OutputModuleSize(600, 6, 96), 38);  // 37.5
    EXPECT_EQ(OutputModuleSize(240, 3, 96), 8);   // 7.5
    EXPECT_EQ(OutputModuleSize(96, 6, 96), 6);
    EXPECT_EQ(OutputModuleSize(10, 1, 96), 1);  // 0.104: never 0, which the library would draw as 3
    EXPECT_EQ(BitmapPixelsPerMeter(300), 11812);
    EXPECT_EQ(BitmapPixelsPerMeter(96), 3780);
}

// Version 2 at module size 6 and 300 dpi: modules of 19 pixels.
TEST(Bitmap, ThreeHundredDpiVersionTwo_identify_zbar)
{
    QTemporaryDir dir;
    const TOutputSymbol symbol = Symbol(QStringLiteral("Tarnwick v2"), QRPackOptions(QR_LEVEL_M, 0, 2, 0, 0));
    TOutputError error;
    const std::optional<QByteArray> bmp = Bytes(WriteBitmap(symbol, 300, true, &error));
    ASSERT_TRUE(bmp) << Describe(error);
    EXPECT_EQ(bmp->left(2), QByteArray("BM"));
    // Offset 2 holds the file size, which must equal the number of bytes written.
    EXPECT_EQ(At(*bmp, 2), bmp->size());
    // Version 2 has 25 modules: 25 * 19 + 16 = 491, so the symbol has 8 pixels of margin on each
    // side.
    EXPECT_EQ(At(*bmp, 18), 491);                                      // width
    EXPECT_EQ(At(*bmp, 22), 491);                                      // height
    EXPECT_EQ(qFromLittleEndian<uint16_t>(bmp->constData() + 28), 1);  // bits per pixel
    // Offsets 38 and 42 are the horizontal and vertical pixels per metre.
    EXPECT_EQ(At(*bmp, 38), 11812);
    EXPECT_EQ(At(*bmp, 42), 11812);

    QImage image;
    ASSERT_TRUE(image.loadFromData(*bmp, "BMP"));
    ASSERT_EQ(image.size(), QSize(491, 491));
    // The symbol spans (8, 8) to (483, 483): the finder's corner modules are
    // dark there, the margin white.
    EXPECT_EQ(image.pixelColor(8, 8), QColor(Qt::black));
    // 482 is the last pixel inside the symbol, because the span ends at 483 exclusive.
    EXPECT_EQ(image.pixelColor(482, 8), QColor(Qt::black));
    EXPECT_EQ(image.pixelColor(8, 482), QColor(Qt::black));
    EXPECT_EQ(image.pixelColor(7, 7), QColor(Qt::white));
    EXPECT_EQ(image.pixelColor(483, 8), QColor(Qt::white));
    EXPECT_EQ(image.pixelColor(8, 483), QColor(Qt::white));

    const QString path = WriteTemporary(dir, "v2.bmp", *bmp);
    // Pixels per metre, as ImageMagick reads them.
    EXPECT_EQ(RunProgram("identify", {"-units", "PixelsPerCentimeter", "-format",
                                      "%w %h %[fx:round(resolution.x*100)] %[fx:round(resolution.y*100)] %z", path}),
              "491 491 11812 11812 1");
    // With --raw, zbarimg prints only the decoded data, so it must equal the encoded text.
    EXPECT_EQ(RunProgram("zbarimg", {"--nodbus", "-q", "--raw", path}), "Tarnwick v2");
}

TEST(Bitmap, ColourForEveryColourButBlack_identify_zbar)
{
    QTemporaryDir dir;
    // The red and blue bytes are both 0x20, so the colour reads the same in either byte order.
    const COLORREF green = 0x00208020;
    TOutputError error;
    const std::optional<QByteArray> bmp =
        Bytes(WriteBitmap(Symbol(QStringLiteral("colour"), 0, 3, green), 150, false, &error));
    ASSERT_TRUE(bmp) << Describe(error);
    // A colour other than black needs a full-colour pixel format, not 1 bit.
    EXPECT_GE(qFromLittleEndian<uint16_t>(bmp->constData() + 28), 24);
    EXPECT_EQ(At(*bmp, 38), BitmapPixelsPerMeter(150));
    QImage image;
    ASSERT_TRUE(image.loadFromData(*bmp, "BMP"));
    EXPECT_EQ(image.pixelColor(8, 8), QColor(0x20, 0x80, 0x20));
    // (2, 2) lies inside the margin, so it must be white.
    EXPECT_EQ(image.pixelColor(2, 2), QColor(Qt::white));
    const QString path = WriteTemporary(dir, "green.bmp", *bmp);
    EXPECT_EQ(RunProgram("zbarimg", {"--nodbus", "-q", "--raw", path}), "colour");
    EXPECT_EQ(
        RunProgram("identify", {"-units", "PixelsPerCentimeter", "-format", "%[fx:round(resolution.x*100)]", path}),
        "5906");
}

TEST(Bitmap, NoSymbolOrTooLargeWritesNothing)
{
    TOutputError error;
    // Empty text yields no symbol, and the requested dpi is still recorded in the error.
    EXPECT_FALSE(WriteBitmap(Symbol(QString()), 300, true, &error));
    EXPECT_EQ(error.Kind, TOutputFailure::NoSymbol);
    EXPECT_EQ(error.Dpi, 300);
    // Resetting keeps fields from the previous case from satisfying the next checks.
    error = {};
    // 3000 byte-mode characters exceed the 2953 bytes that even the largest symbol holds.
    EXPECT_FALSE(WriteBitmap(Symbol(QString(3000, QLatin1Char('q'))), 200, true, &error));
    EXPECT_EQ(error.Kind, TOutputFailure::NoSymbol);
    EXPECT_EQ(error.Dpi, 200);
    // Version 40 at 9999 pixels per module: far beyond a BMP's 32-bit size.
    EXPECT_FALSE(WriteBitmap(Symbol(QStringLiteral("big"), QRPackOptions(0, 0, 40, 0, 0), 9999), 96, false, &error));
    EXPECT_EQ(error.Kind, TOutputFailure::BitmapTooLarge);
    // Version 40 has 177 modules; 177 * 9999 + 16 = 1769839 pixels a side, far beyond what a
    // 32-bit BMP size can describe even at 1 bit per pixel.
    EXPECT_EQ(error.Width, 177 * 9999 + 16);
    EXPECT_EQ(error.Height, 177 * 9999 + 16);
}

TEST(Png, ResolutionInPhys_identify_zbar)
{
    QTemporaryDir dir;
    TOutputError error;
    // At 600 dpi, module size 2 scales to 12.5, which rounds to the even 12.
    const std::optional<QByteArray> png = Bytes(WritePng(Symbol(QStringLiteral("png 600"), 0, 2), 600, true, &error));
    ASSERT_TRUE(png) << Describe(error);
    const QString path = WriteTemporary(dir, "s.png", *png);
    EXPECT_EQ(
        RunProgram("identify", {"-units", "PixelsPerCentimeter", "-format", "%[fx:round(resolution.x*100)]", path}),
        "23622");
    EXPECT_EQ(RunProgram("zbarimg", {"--nodbus", "-q", "--raw", path}), "png 600");
}

TEST(Svg, RenderedByRsvgAndRead_zbar)
{
    QTemporaryDir dir;
    TOutputError error;
    const TOutputSymbol symbol = Symbol(QStringLiteral("vector"), QRPackOptions(QR_LEVEL_Q, 0, 0, 1, 0), 6, 0x00800000);
    const std::optional<QByteArray> svg = Bytes(WriteSvg(symbol, 300, &error));
    ASSERT_TRUE(svg) << Describe(error);
    // crispEdges stops renderers from antialiasing the edges between modules, which would blur
    // them for the decoder.
    EXPECT_TRUE(svg->contains("shape-rendering=\"crispEdges\""));
    // Version 1 at 19 pixels a module: 21 * 19 + 16 = 415 pixels, 35.1366 mm at 300 dpi.
    EXPECT_TRUE(svg->contains("width=\"35.1366mm\" height=\"35.1366mm\"")) << svg->left(300).toStdString();
    // All dark modules share one path element.
    EXPECT_EQ(svg->count("<path"), 1);
    const QString path = WriteTemporary(dir, "s.svg", *svg);
    const QString png = dir.filePath("s.png");
    // Rendering at the same 300 dpi turns the millimetre size back into 415 pixels; the program's
    // output is unused, but RunProgram still flags a failed run.
    RunProgram("rsvg-convert", {"--dpi-x", "300", "--dpi-y", "300", "-o", png, path});
    EXPECT_EQ(RunProgram("identify", {"-format", "%w %h", png}), "415 415");
    EXPECT_EQ(RunProgram("zbarimg", {"--nodbus", "-q", "--raw", png}), "vector");
}

}  // namespace

int main(int argc, char** argv)
{
    // No display is needed to paint images; listing the tests runs this too.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // QGuiApplication takes its own options out of argc and argv before googletest parses the
    // rest, and it reads QT_QPA_PLATFORM as it is built, so the variable is set first.
    QGuiApplication application(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
