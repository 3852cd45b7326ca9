// The print-ready outputs as the programs people open them in read them:
// every format once through its reader with its size checked against the
// physical size asked for; margins and colours varied on PNG and PDF; the
// PDF checked by qpdf and measured by pdfinfo; transparency composited on a
// coloured page and read back.
#include <gtest/gtest.h>

#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include "output/Bitmap.h"
#include "output/Contrast.h"
#include "output/Eps.h"
#include "output/OutputFile.h"
#include "output/Pdf.h"
#include "output/Svg.h"

namespace {

constexpr int kDpi = 300;

// Runs a program; its standard output and error together, and whether it succeeded.
std::pair<bool, std::string> RunTool(const QString& Program, const QStringList& Arguments)
{
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(Program, Arguments);
    const bool finished = process.waitForFinished(120000);
    const std::string output = QString::fromUtf8(process.readAll()).trimmed().toStdString();
    return {finished && process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0, output};
}

std::string Decode(const QString& Picture)
{
    const auto [ok, text] = RunTool("zbarimg", {"--nodbus", "-q", "--raw", Picture});
    EXPECT_TRUE(ok) << text;
    return text;
}

QString Write(const QTemporaryDir& Dir, const QString& Name, const TBytes& Bytes)
{
    const QString path = Dir.filePath(Name);
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(reinterpret_cast<const char*>(Bytes.data()), static_cast<qint64>(Bytes.size()));
    return path;
}

// The size in points a picture of Pixels has at kDpi.
double Points(int64_t Pixels) { return Pixels * 72.0 / kDpi; }

struct TFormatCase {
    TFileFormat Format;
    const char* Name;
};

class PageOutputs : public testing::TestWithParam<TFormatCase> {};

// Every format, a 4-module quiet zone at 300 dpi: read back by the program
// users open it with, its size the physical size of the raster.
TEST_P(PageOutputs, ReadBackAtItsPhysicalSize)
{
    QTemporaryDir dir;
    TOutputSymbol symbol{u"print-ready", 0, 6, 0x00602000, 96};
    symbol.QuietZone = 4;
    const TOutputPicture picture = LayOutPicture(symbol, kDpi);
    ASSERT_NE(picture.Layout.Result, 0u);
    const int32_t module = picture.Layout.ModuleSize;  // 19
    ASSERT_EQ(picture.Layout.Margin, 4 * module);
    const int64_t side = picture.Layout.Width();
    TOutputError error;
    const std::optional<TBytes> bytes = MakeFile(GetParam().Format, symbol, picture, kDpi, {}, &error);
    ASSERT_TRUE(bytes) << Describe(error);
    const QString path = Write(dir, QString("symbol.") + GetParam().Name, *bytes);
    const QString png = dir.filePath("drawn.png");
    switch (GetParam().Format) {
    case TFileFormat::Bitmap:
    case TFileFormat::Png:
        EXPECT_EQ(QImage(path).width(), side);
        EXPECT_EQ(Decode(path), "print-ready");
        break;
    case TFileFormat::Svg:
        ASSERT_TRUE(RunTool("rsvg-convert", {"--dpi-x", "300", "--dpi-y", "300", "-o", png, path}).first);
        EXPECT_NEAR(QImage(png).width(), side, 1);
        EXPECT_EQ(Decode(png), "print-ready");
        break;
    case TFileFormat::Pdf: {
        const auto [checked, report] = RunTool("qpdf", {"--check", path});
        EXPECT_TRUE(checked) << report;
        EXPECT_EQ(report.find("WARNING"), std::string::npos) << report;
        const auto [ok, info] = RunTool("pdfinfo", {path});
        ASSERT_TRUE(ok) << info;
        const QRegularExpressionMatch size =
            QRegularExpression(R"(Page size:\s+([0-9.]+) x ([0-9.]+) pts)").match(QString::fromStdString(info));
        ASSERT_TRUE(size.hasMatch()) << info;
        EXPECT_NEAR(size.captured(1).toDouble(), Points(side), 0.01);
        EXPECT_NEAR(size.captured(2).toDouble(), Points(side), 0.01);
        ASSERT_TRUE(RunTool("pdftoppm", {"-r", "300", "-png", "-singlefile", path, dir.filePath("drawn")}).first);
        EXPECT_NEAR(QImage(png).width(), side, 1);
        EXPECT_EQ(Decode(png), "print-ready");
        break;
    }
    case TFileFormat::Eps: {
        const std::string text(bytes->begin(), bytes->end());
        const int64_t whole = (side * 72 + kDpi - 1) / kDpi;
        EXPECT_NE(text.find("%%BoundingBox: 0 0 " + std::to_string(whole) + " " + std::to_string(whole) + "\n"),
                  std::string::npos);
        const QRegularExpressionMatch hires =
            QRegularExpression(R"(%%HiResBoundingBox: 0 0 ([0-9.]+) ([0-9.]+))").match(QString::fromStdString(text));
        ASSERT_TRUE(hires.hasMatch());
        EXPECT_NEAR(hires.captured(1).toDouble(), Points(side), 0.0001);
        ASSERT_TRUE(RunTool("gs", {"-q", "-dSAFER", "-dBATCH", "-dNOPAUSE", "-dEPSCrop", "-sDEVICE=png16m", "-r300",
                                   "-sOutputFile=" + png, path})
                        .first);
        EXPECT_NEAR(QImage(png).width(), side, 1);
        EXPECT_EQ(Decode(png), "print-ready");
        break;
    }
    case TFileFormat::Metafile:
        break;
    }
}

INSTANTIATE_TEST_SUITE_P(EachFormat, PageOutputs,
                         testing::Values(TFormatCase{TFileFormat::Bitmap, "bmp"}, TFormatCase{TFileFormat::Png, "png"},
                                         TFormatCase{TFileFormat::Svg, "svg"}, TFormatCase{TFileFormat::Pdf, "pdf"},
                                         TFormatCase{TFileFormat::Eps, "eps"}),
                         [](const auto& Info) { return std::string(Info.param.Name); });

// Margins and colours on PNG and PDF: the picture (or the page drawn at 300
// dpi) has the margin's width of background around the symbol, in the
// background's colour or transparent, and reads back once laid on a page of
// another colour.
TEST(PageOutputsLook, MarginsAndColours)
{
    struct TCase {
        int QuietZone;
        COLORREF Dark;
        std::optional<COLORREF> Background;
        bool Transparent;
    };
    const TCase cases[] = {
        {0, 0x000000, std::nullopt, false},
        {4, 0x5a1e0a, 0xc0f0ff, false},
        {10, 0x000000, std::nullopt, true},
        {4, 0x6b2f00, std::nullopt, true},
    };
    for (const TCase& c : cases) {
        for (const TFileFormat format : {TFileFormat::Png, TFileFormat::Pdf}) {
            SCOPED_TRACE(testing::Message()
                         << "quiet zone " << c.QuietZone << ", dark " << std::hex << c.Dark << ", transparent "
                         << c.Transparent << ", pdf " << (format == TFileFormat::Pdf));
            QTemporaryDir dir;
            TOutputSymbol symbol{u"margins and colours", 0, 3, c.Dark, 96};
            symbol.QuietZone = c.QuietZone;
            symbol.Background = c.Background;
            symbol.Transparent = c.Transparent;
            const TOutputPicture picture = LayOutPicture(symbol, kDpi);
            const int32_t margin = c.QuietZone * picture.Layout.ModuleSize;
            const std::optional<TBytes> bytes = MakeFile(format, symbol, picture, kDpi, {}, nullptr);
            ASSERT_TRUE(bytes);
            QString path = Write(dir, format == TFileFormat::Png ? "s.png" : "s.pdf", *bytes);
            if (format == TFileFormat::Pdf) {
                // Drawn with an alpha channel, so that no background stays see-through.
                ASSERT_TRUE(
                    RunTool("pdftocairo", {"-r", "300", "-png", "-singlefile", "-transp", path, dir.filePath("d")})
                        .first);
                path = dir.filePath("d.png");
            }
            const QImage image = QImage(path).convertToFormat(QImage::Format_ARGB32);
            ASSERT_NEAR(image.width(), picture.Layout.Width(), 1);
            const QColor corner = image.pixelColor(0, 0);
            const QColor inside = image.pixelColor(margin, margin);  // the finder pattern's corner
            if (margin == 0) {
                // The finder pattern reaches the corner.
            } else if (c.Transparent) {
                EXPECT_EQ(corner.alpha(), 0);
            } else {
                const COLORREF b = c.Background.value_or(0xFFFFFF);
                EXPECT_EQ(corner, QColor(int(b & 0xFF), int(b >> 8 & 0xFF), int(b >> 16 & 0xFF)));
            }
            EXPECT_EQ(inside, QColor(int(c.Dark & 0xFF), int(c.Dark >> 8 & 0xFF), int(c.Dark >> 16 & 0xFF)));
            if (margin > 0) {
                EXPECT_NE(image.pixelColor(margin - 1, margin - 1), inside);
            }
            // On a page of pale yellow, as a label printer's stock may be.
            const QString laid = dir.filePath("laid.png");
            ASSERT_TRUE(RunTool("convert", {path, "-background", "#fff4b0", "-flatten", "-bordercolor", "#fff4b0",
                                            "-border", "40", laid})
                            .first);
            EXPECT_EQ(Decode(laid), "margins and colours");
        }
    }
}

// No background at all where the format allows it; a BMP stays white.
TEST(PageOutputsLook, TransparentLeavesNoBackground)
{
    TOutputSymbol symbol{u"see-through", 0, 6, 0, 96};
    symbol.Transparent = true;
    const TOutputPicture picture = LayOutPicture(symbol, kDpi);
    const auto text = [&](TFileFormat Format) {
        const std::optional<TBytes> bytes = MakeFile(Format, symbol, picture, kDpi, {}, nullptr);
        return bytes ? std::string(bytes->begin(), bytes->end()) : std::string();
    };
    EXPECT_EQ(text(TFileFormat::Svg).find("<rect"), std::string::npos);
    EXPECT_EQ(text(TFileFormat::Pdf).find(" re f\n"), std::string::npos);
    EXPECT_NE(text(TFileFormat::Png).find("tRNS"), std::string::npos);
    const QImage bmp = QImage::fromData(QByteArray::fromStdString(text(TFileFormat::Bitmap)), "BMP");
    EXPECT_EQ(bmp.pixelColor(0, 0), QColor(Qt::white));
}

// WCAG 2's contrast ratios, as its own examples and calculators give them.
TEST(Contrast, RatiosAndJudgements)
{
    struct TCase {
        COLORREF Dark, Light;
        double Ratio;
        TContrast Judged;
    };
    const TCase cases[] = {
        {0x000000, 0xFFFFFF, 21.0, TContrast::Good},        {0x777777, 0xFFFFFF, 4.48, TContrast::Good},
        {0x00FFFF, 0xFFFFFF, 1.07, TContrast::Low},         {0x5f3a1e, 0xb0f4ff, 10.31, TContrast::Good},
        {0xFFFFFF, 0x000000, 21.0, TContrast::DarkLighter}, {0x808080, 0x808080, 1.0, TContrast::Low},
        {0x0000FF, 0xFFFFFF, 4.0, TContrast::Good},  // pure red: 3.998
    };
    for (const TCase& c : cases) {
        EXPECT_NEAR(ContrastRatio(c.Dark, c.Light), c.Ratio, 0.01) << std::hex << c.Dark << " on " << c.Light;
        EXPECT_EQ(JudgeContrast(c.Dark, c.Light), c.Judged) << std::hex << c.Dark << " on " << c.Light;
    }
}

// A title outside ASCII is UTF-16BE with its byte-order mark; cross-reference
// entries are exactly 20 bytes; a sheet of several pages passes qpdf too.
TEST(PageOutputsPdf, TitleAndPages)
{
    QTemporaryDir dir;
    TOutputSymbol first{u"标签 (1)", 0, 3, 0, 96};
    TOutputSymbol second{u"label (2)", 0, 3, 0x0000c0, 96};
    second.QuietZone = 4;
    const TOutputPicture a = LayOutPicture(first, kDpi), b = LayOutPicture(second, kDpi);
    const TPdfPage pages[] = {
        {PixelsToPointUnits(2480, kDpi),
         PixelsToPointUnits(3508, kDpi),
         {{&first, &a, kDpi, 10 * kPointUnits, 10 * kPointUnits},
          {&second, &b, kDpi, 200 * kPointUnits, 300 * kPointUnits}}},
        {PixelsToPointUnits(2480, kDpi), PixelsToPointUnits(3508, kDpi), {{&second, &b, kDpi, 0, 0}}},
    };
    const std::optional<TBytes> bytes = WritePdfPages(pages, first.Text, nullptr);
    ASSERT_TRUE(bytes);
    const std::string text(bytes->begin(), bytes->end());
    EXPECT_NE(text.find("/Title <FEFF68077B7E0020002800310029>"), std::string::npos);
    const QString path = Write(dir, "sheet.pdf", *bytes);
    const auto [checked, report] = RunTool("qpdf", {"--check", path});
    EXPECT_TRUE(checked) << report;
    const auto [ok, info] = RunTool("pdfinfo", {path});
    EXPECT_TRUE(QString::fromStdString(info).contains(QRegularExpression("Pages: +2\n"))) << info;
    EXPECT_TRUE(QString::fromStdString(info).contains(QRegularExpression("Title: +标签 \\(1\\)\n"))) << info;
    ASSERT_TRUE(
        RunTool("pdftoppm", {"-r", "300", "-png", "-f", "1", "-l", "1", "-singlefile", path, dir.filePath("p")}).first);
    // The second symbol's top-left module where it was placed: 200 and 300 points from the corner.
    const QImage page = QImage(dir.filePath("p.png"));
    const int x = 200 * kDpi / 72 + b.Layout.Margin, y = 300 * kDpi / 72 + b.Layout.Margin;
    EXPECT_EQ(page.pixelColor(x + 1, y + 1), QColor(0xc0, 0, 0));
    EXPECT_EQ(page.pixelColor(x - 2, y - 2), QColor(Qt::white));
}

}  // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
