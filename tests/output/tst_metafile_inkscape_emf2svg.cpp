// Our metafiles as other programs draw them: Inkscape (straight to PNG, and
// to SVG for its page size in millimetres) and emf2svg (to SVG, drawn to PNG
// by rsvg-convert). Each picture must cover exactly the library's
// rectangles, carry the symbol's colour, come out at the size the frame
// gives, and read back as the text through zxing-cpp and zbarimg.
//
// Needs inkscape, emf2svg-conv, rsvg-convert and zbarimg (scripts/install-deps).
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>
#include <QXmlStreamReader>
#include <QtEndian>

#include <cmath>
#include <cstdint>
#include <iostream>
#include <string>
#include <utility>
#include <vector>

#include "output/Metafile.h"
#include "tests/support/ZXingImage.h"

namespace {

struct RenderCase {
    const char* Name;
    const char* Text;  // UTF-8
    uint32_t Options;
    int32_t ModuleSize;  // screen pixels
    COLORREF Color;
    int Dpi;        // the metafile's resolution
    int ExportDpi;  // Inkscape's PNG export resolution: a multiple of Dpi
    TReferenceDevice Reference;
    uint32_t Version;  // the version the library picks
};

void PrintTo(const RenderCase& Case, std::ostream* Out) { *Out << Case.Name; }

struct Header {
    int32_t BoundsLeft, BoundsTop, BoundsRight, BoundsBottom;
    int32_t FrameRight, FrameBottom;
};

Header ReadHeader(const QByteArray& B)
{
    auto i32 = [&](int offset) { return qFromLittleEndian<int32_t>(B.constData() + offset); };
    return {i32(8), i32(12), i32(16), i32(20), i32(32), i32(36)};
}

QString ColorName(COLORREF Color)
{
    return QStringLiteral("#%1%2%3")
        .arg(Color & 0xFF, 2, 16, QLatin1Char('0'))
        .arg((Color >> 8) & 0xFF, 2, 16, QLatin1Char('0'))
        .arg((Color >> 16) & 0xFF, 2, 16, QLatin1Char('0'));
}

// Inkscape wants a writable home and configuration, and no display to talk
// to: the programs get a home of their own and no display variables.
QProcessEnvironment ChildEnvironment()
{
    static const QProcessEnvironment env = [] {
        QProcessEnvironment e = QProcessEnvironment::systemEnvironment();
        e.remove(QStringLiteral("DISPLAY"));
        e.remove(QStringLiteral("WAYLAND_DISPLAY"));
        const QString home = QStringLiteral(RENDERER_HOME);
        const std::pair<const char*, const char*> dirs[] = {{"HOME", ""},
                                                            {"XDG_CONFIG_HOME", "/config"},
                                                            {"XDG_CACHE_HOME", "/cache"},
                                                            {"XDG_DATA_HOME", "/data"},
                                                            {"XDG_RUNTIME_DIR", "/runtime"}};
        for (const auto& [name, sub] : dirs) {
            const QString dir = home + QString::fromLatin1(sub);
            QDir().mkpath(dir);
            e.insert(QString::fromLatin1(name), dir);
        }
        QFile::setPermissions(home + QStringLiteral("/runtime"),
                              QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        return e;
    }();
    return env;
}

struct ProgramRun {
    int ExitCode = -1;
    QByteArray Out;
    QByteArray Err;
};

ProgramRun RunProgram(const QString& Program, const QStringList& Arguments)
{
    QProcess process;
    process.setProcessEnvironment(ChildEnvironment());
    process.start(Program, Arguments);
    ProgramRun run;
    if (!process.waitForStarted() || !process.waitForFinished(300000)) {
        run.Err = process.errorString().toUtf8();
        process.kill();
        process.waitForFinished();
        return run;
    }
    run.ExitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    run.Out = process.readAllStandardOutput();
    run.Err = process.readAllStandardError();
    return run;
}

// The picture on a white page: transparency flattened onto white.
QImage OnWhite(const QImage& Image)
{
    QImage argb = Image.convertToFormat(QImage::Format_ARGB32);
    QImage out(argb.size(), QImage::Format_RGB32);
    for (int y = 0; y < argb.height(); ++y)
        for (int x = 0; x < argb.width(); ++x) {
            const QRgb p = argb.pixel(x, y);
            const int a = qAlpha(p);
            auto blend = [a](int c) { return (c * a + 255 * (255 - a) + 127) / 255; };
            out.setPixel(x, y, qRgb(blend(qRed(p)), blend(qGreen(p)), blend(qBlue(p))));
        }
    return out;
}

bool IsDark(QRgb P) { return qGray(P) < 128; }

// The library's rectangles, painted at (8, 8) as in the metafile.
std::vector<RECT> PaintedRectangles(const TOutputSymbol& Symbol, const TOutputLayout& Layout)
{
    std::vector<RECT> rects;
    TarnwickDC dc{&rects, nullptr,
                  [](void* user, const RECT* r, COLORREF) { static_cast<std::vector<RECT>*>(user)->push_back(*r); },
                  nullptr};
    PaintSymbol(Symbol, Layout, &dc, 8, 8);
    return rects;
}

// Pixels of Image whose darkness differs from the rectangles, with image pixel
// (x, y) showing the recorded unit (OriginX + x / Scale, OriginY + y / Scale).
int Mismatches(const QImage& Image, const std::vector<RECT>& Rects, int OriginX, int OriginY, int Scale)
{
    const int w = Image.width(), h = Image.height();
    std::vector<uint8_t> want(static_cast<size_t>(w) * h, 0);
    for (const RECT& r : Rects)
        for (int y = std::max(0, (r.top - OriginY) * Scale); y < std::min(h, (r.bottom - OriginY) * Scale); ++y)
            for (int x = std::max(0, (r.left - OriginX) * Scale); x < std::min(w, (r.right - OriginX) * Scale); ++x)
                want[static_cast<size_t>(y) * w + x] = 1;
    int count = 0;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            count += IsDark(Image.pixel(x, y)) != (want[static_cast<size_t>(y) * w + x] != 0);
    return count;
}

// The colours of the clearly dark pixels, counted.
QHash<QRgb, int> DarkColours(const QImage& Image)
{
    QHash<QRgb, int> colours;
    for (int y = 0; y < Image.height(); ++y)
        for (int x = 0; x < Image.width(); ++x)
            if (IsDark(Image.pixel(x, y)))
                ++colours[Image.pixel(x, y) | 0xFF000000u];
    return colours;
}

QRgb MostCommon(const QHash<QRgb, int>& Colours)
{
    QRgb best = 0;
    int count = -1;
    for (auto it = Colours.begin(); it != Colours.end(); ++it)
        if (it.value() > count)
            best = it.key(), count = it.value();
    return best;
}

// A picture placed on a page leaves white around it; decoders want that quiet zone.
QImage WithQuietZone(const QImage& Image, int Margin)
{
    QImage page(Image.width() + 2 * Margin, Image.height() + 2 * Margin, QImage::Format_RGB32);
    page.fill(Qt::white);
    for (int y = 0; y < Image.height(); ++y)
        for (int x = 0; x < Image.width(); ++x)
            page.setPixel(x + Margin, y + Margin, Image.pixel(x, y));
    return page;
}

std::string ReadZXing(const QImage& Image)
{
    const std::string text = tarnwick::test::ReadQRCode(Image);
    return text.empty() ? std::string("<no symbol read>") : text;
}

std::string ReadZbarimg(const QImage& Image, const QString& Path)
{
    if (!Image.save(Path, "PNG"))
        return "<could not save " + Path.toStdString() + ">";
    const ProgramRun run =
        RunProgram(QStringLiteral(ZBARIMG_EXECUTABLE),
                   {QStringLiteral("--nodbus"), QStringLiteral("--raw"), QStringLiteral("-q"), Path});
    if (run.ExitCode != 0)
        return "<zbarimg exit " + std::to_string(run.ExitCode) + ">";
    QByteArray text = run.Out;
    if (text.endsWith('\n'))
        text.chop(1);
    return text.toStdString();
}

struct SvgFacts {
    QString Width, Height;  // as written, units included
    QSet<QString> Fills;    // every fill colour of the drawing
};

SvgFacts ReadSvg(const QString& Path)
{
    SvgFacts facts;
    QFile file(Path);
    if (!file.open(QIODevice::ReadOnly))
        return facts;
    QXmlStreamReader xml(&file);
    static const QRegularExpression fill(QStringLiteral("fill:\\s*(#[0-9a-fA-F]{6})"));
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement)
            continue;
        const QXmlStreamAttributes attributes = xml.attributes();
        if (xml.name() == QStringLiteral("svg")) {
            facts.Width = attributes.value(QStringLiteral("width")).toString();
            facts.Height = attributes.value(QStringLiteral("height")).toString();
        }
        if (xml.name() == QStringLiteral("path") || xml.name() == QStringLiteral("rect")) {
            const QString style = attributes.value(QStringLiteral("style")).toString();
            for (auto it = fill.globalMatch(style); it.hasNext();)
                facts.Fills.insert(it.next().captured(1).toLower());
            if (attributes.hasAttribute(QStringLiteral("fill")))
                facts.Fills.insert(attributes.value(QStringLiteral("fill")).toString().toLower());
        }
    }
    return facts;
}

double Number(QString Text, const QString& Unit)
{
    if (!Unit.isEmpty() && Text.endsWith(Unit))
        Text.chop(Unit.size());
    bool ok = false;
    const double value = Text.toDouble(&ok);
    return ok ? value : std::nan("");
}

// rsvg-convert at its 96 dpi: one SVG pixel, one image pixel.
QImage Rasterize(const QString& Svg, const QString& Png)
{
    const ProgramRun run = RunProgram(QStringLiteral(RSVG_CONVERT_EXECUTABLE),
                                      {QStringLiteral("--background-color=white"), QStringLiteral("-o"), Png, Svg});
    if (run.ExitCode != 0) {
        ADD_FAILURE() << "rsvg-convert: " << run.Err.toStdString();
        return {};
    }
    return OnWhite(QImage(Png));
}

// The same SVG with the root element's width and height replaced.
bool WriteWithCanvas(const QString& From, const QString& To, double Width, double Height)
{
    QFile in(From);
    if (!in.open(QIODevice::ReadOnly))
        return false;
    QString text = QString::fromUtf8(in.readAll());
    static const QRegularExpression root(QStringLiteral("(<svg\\b[^>]*?)\\swidth=\"[^\"]*\"\\s+height=\"[^\"]*\""));
    const QRegularExpressionMatch match = root.match(text);
    if (!match.hasMatch())
        return false;
    text.replace(match.capturedStart(), match.capturedLength(),
                 match.captured(1) + QStringLiteral(" width=\"%1\" height=\"%2\"").arg(Width).arg(Height));
    QFile out(To);
    return out.open(QIODevice::WriteOnly) && out.write(text.toUtf8()) > 0;
}

class MetafileRenderers : public ::testing::TestWithParam<RenderCase> {
protected:
    void SetUp() override
    {
        const RenderCase& c = GetParam();
        ASSERT_TRUE(Dir.isValid());
        FSymbol.Text = QString::fromUtf8(c.Text).toStdU16String();
        FSymbol.Options = c.Options;
        FSymbol.ModuleSize = c.ModuleSize;
        FSymbol.Color = c.Color;
        Layout = LayOutSymbol(FSymbol, c.Dpi);
        ASSERT_EQ(QRResultVersion(Layout.Result), c.Version);
        std::optional<TBytes> emf = CreateMetafile(FSymbol, c.Dpi, c.Reference);
        ASSERT_TRUE(emf.has_value());
        ASSERT_TRUE(WriteMetafile(*emf, c.Dpi));
        Emf = QByteArray(reinterpret_cast<const char*>(emf->data()), static_cast<qsizetype>(emf->size()));
        Head = ReadHeader(Emf);
        Rects = PaintedRectangles(FSymbol, Layout);
        EmfPath = Dir.filePath(QStringLiteral("symbol.emf"));
        QFile file(EmfPath);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        ASSERT_EQ(file.write(Emf), Emf.size());
    }

    void TearDown() override
    {
        if (HasFailure()) {
            Dir.setAutoRemove(false);
            std::cerr << "files kept in " << Dir.path().toStdString() << "\n";
        }
    }

    QString Path(const char* Name) const { return Dir.filePath(QString::fromLatin1(Name)); }

    void ExpectDecodes(const QImage& Picture, const char* Name)
    {
        const QImage page = WithQuietZone(Picture, 4 * Layout.ModuleSize * PixelsPerUnit);
        EXPECT_EQ(ReadZXing(page), GetParam().Text) << Name << ": zxing-cpp";
        EXPECT_EQ(ReadZbarimg(page, Path(Name)), GetParam().Text) << Name << ": zbarimg";
    }

    QTemporaryDir Dir;
    TOutputSymbol FSymbol;
    TOutputLayout Layout;
    QByteArray Emf;
    Header Head{};
    std::vector<RECT> Rects;
    QString EmfPath;
    int PixelsPerUnit = 1;
};

TEST_P(MetafileRenderers, InkscapePngReadsBackAtTheFrameSize)
{
    const RenderCase& c = GetParam();
    PixelsPerUnit = c.ExportDpi / c.Dpi;
    const QString png = Path("inkscape.png");
    const ProgramRun run =
        RunProgram(QStringLiteral(INKSCAPE_EXECUTABLE),
                   {EmfPath, QStringLiteral("--export-type=png"), QStringLiteral("--export-dpi=%1").arg(c.ExportDpi),
                    QStringLiteral("--export-background=white"), QStringLiteral("--export-background-opacity=1"),
                    QStringLiteral("--export-filename=%1").arg(png)});
    ASSERT_EQ(run.ExitCode, 0) << run.Err.toStdString();
    const QImage image(png);
    ASSERT_FALSE(image.isNull()) << run.Err.toStdString();

    // The page is the frame: its size in 0.01 mm at the export resolution.
    // Inkscape counts the frame inclusive, one 0.01 mm more.
    const double frameWidthPixels = (Head.FrameRight + 1) / 2540.0 * c.ExportDpi;
    const double frameHeightPixels = (Head.FrameBottom + 1) / 2540.0 * c.ExportDpi;
    EXPECT_LE(std::abs(image.width() - frameWidthPixels), 1.0) << image.width() << " px, frame " << Head.FrameRight;
    EXPECT_LE(std::abs(image.height() - frameHeightPixels), 1.0) << image.height() << " px, frame " << Head.FrameBottom;
    // ...which is the picture's size in units of the metafile's resolution.
    EXPECT_LE(std::abs(image.width() - Layout.Width() * PixelsPerUnit), PixelsPerUnit);
    EXPECT_LE(std::abs(image.height() - Layout.Height() * PixelsPerUnit), PixelsPerUnit);

    // Inkscape puts the drawing's bounds at the page's corner (the margins
    // end up right and below) and every module on whole pixels.
    const QImage page = OnWhite(image);
    const int mismatches = Mismatches(page, Rects, Head.BoundsLeft, Head.BoundsTop, PixelsPerUnit);
    EXPECT_EQ(mismatches, 0) << "pixels unlike the library's rectangles";
    EXPECT_EQ(MostCommon(DarkColours(page)), QColor(ColorName(c.Color)).rgb()) << ColorName(c.Color).toStdString();

    ExpectDecodes(page, "inkscape-page.png");
}

TEST_P(MetafileRenderers, InkscapeSvgPageIsTheFrameInMillimetres)
{
    const RenderCase& c = GetParam();
    const QString svg = Path("inkscape.svg");
    const ProgramRun run =
        RunProgram(QStringLiteral(INKSCAPE_EXECUTABLE),
                   {EmfPath, QStringLiteral("--export-type=svg"), QStringLiteral("--export-plain-svg"),
                    QStringLiteral("--export-filename=%1").arg(svg)});
    ASSERT_EQ(run.ExitCode, 0) << run.Err.toStdString();
    const SvgFacts facts = ReadSvg(svg);
    const double widthMm = Number(facts.Width, QStringLiteral("mm"));
    const double heightMm = Number(facts.Height, QStringLiteral("mm"));
    ASSERT_FALSE(std::isnan(widthMm)) << facts.Width.toStdString();
    ASSERT_FALSE(std::isnan(heightMm)) << facts.Height.toStdString();
    // The frame, inclusive, in millimetres.
    EXPECT_NEAR(widthMm * 100, Head.FrameRight + 1, 0.5) << facts.Width.toStdString();
    EXPECT_NEAR(heightMm * 100, Head.FrameBottom + 1, 0.5) << facts.Height.toStdString();
    // And so the picture's size at the metafile's resolution, to within the
    // 0.01 mm the frame is written in.
    EXPECT_NEAR(widthMm, Layout.Width() * 25.4 / c.Dpi, 0.025);
    EXPECT_NEAR(heightMm, Layout.Height() * 25.4 / c.Dpi, 0.025);
    EXPECT_EQ(facts.Fills, QSet<QString>{ColorName(c.Color)});
}

TEST_P(MetafileRenderers, Emf2svgThroughRsvgReadsBackPixelExact)
{
    const RenderCase& c = GetParam();
    const QString svg = Path("emf2svg.svg");
    const ProgramRun conv =
        RunProgram(QStringLiteral(EMF2SVG_EXECUTABLE), {QStringLiteral("-i"), EmfPath, QStringLiteral("-o"), svg});
    ASSERT_EQ(conv.ExitCode, 0) << conv.Err.toStdString();
    const SvgFacts facts = ReadSvg(svg);
    EXPECT_EQ(facts.Fills, QSet<QString>{ColorName(c.Color)});

    // emf2svg's picture is the drawing's bounds in recorded units, one unit
    // per SVG pixel; it takes right - left as the width, so the inclusive
    // bounds lose their last column and row.
    const double width = Number(facts.Width, QString());
    const double height = Number(facts.Height, QString());
    EXPECT_EQ(width, Head.BoundsRight - Head.BoundsLeft) << facts.Width.toStdString();
    EXPECT_EQ(height, Head.BoundsBottom - Head.BoundsTop) << facts.Height.toStdString();
    // Those units are the metafile's resolution: with the 8-unit margins and
    // the last column back, the drawing spans the frame, to the 0.02 mm that
    // rounding and truncating the frame may cost.
    EXPECT_NEAR((width + 1 + 16) * 2540.0 / c.Dpi, Head.FrameRight, 2.0);
    EXPECT_NEAR((height + 1 + 16) * 2540.0 / c.Dpi, Head.FrameBottom, 2.0);

    // As written: exactly the library's rectangles, in the one colour.
    const QImage asWritten = Rasterize(svg, Path("emf2svg.png"));
    ASSERT_FALSE(asWritten.isNull());
    EXPECT_EQ(asWritten.width(), static_cast<int>(width));
    EXPECT_EQ(asWritten.height(), static_cast<int>(height));
    EXPECT_EQ(Mismatches(asWritten, Rects, Head.BoundsLeft, Head.BoundsTop, 1), 0)
        << "pixels unlike the library's rectangles";
    const QHash<QRgb, int> dark = DarkColours(asWritten);
    EXPECT_EQ(dark.size(), 1);
    EXPECT_EQ(MostCommon(dark), QColor(ColorName(c.Color)).rgb());

    // With the canvas one unit wider and taller the whole symbol shows, and
    // reads back. (The clipped last unit can cost a decoder a finder pattern
    // when modules are only a few units wide.)
    const QString widened = Path("emf2svg-widened.svg");
    ASSERT_TRUE(WriteWithCanvas(svg, widened, width + 1, height + 1));
    const QImage whole = Rasterize(widened, Path("emf2svg-widened.png"));
    ASSERT_FALSE(whole.isNull());
    EXPECT_EQ(whole.width(), Head.BoundsRight - Head.BoundsLeft + 1);
    EXPECT_EQ(whole.height(), Head.BoundsBottom - Head.BoundsTop + 1);
    EXPECT_EQ(Mismatches(whole, Rects, Head.BoundsLeft, Head.BoundsTop, 1), 0)
        << "pixels unlike the library's rectangles";
    ExpectDecodes(whole, "emf2svg-page.png");
}

const TReferenceDevice kScreen{1920, 1080, 508, 286};
const TReferenceDevice kOwn96Dpi{960, 960, 254, 254};
const TReferenceDevice kLaptop{1366, 768, 344, 194};

INSTANTIATE_TEST_SUITE_P(
    Table, MetafileRenderers,
    ::testing::Values(
        RenderCase{"v1_black_300dpi", "Hello, EMF", 0, 6, 0x00000000, 300, 300, kScreen, 1},
        RenderCase{"v7_blue_rotated_left_600dpi", "Tarnwick metafile, version 7",
                   QRPackOptions(QR_LEVEL_M, 0, 7, QR_ROTATE_LEFT, 0), 4, 0x00804020, 600, 600, kScreen, 7},
        RenderCase{"v40_red_half_turn_150dpi_own_device", "Version 40, three units a module",
                   QRPackOptions(QR_LEVEL_L, 0, 40, QR_ROTATE_HALF, 0), 2, 0x000000C0, 150, 150, kOwn96Dpi, 40},
        RenderCase{"v2_green_rotated_right_96dpi_exported_at_192", "q=emf",
                   QRPackOptions(QR_LEVEL_H, 0, 2, QR_ROTATE_RIGHT, 0), 3, 0x00006000, 96, 192, kLaptop, 2},
        RenderCase{"utf8_black_200dpi", "Grüße aus Tarnwick – 東京", 0, 5, 0x00000000, 200, 200, kScreen, 2}),
    [](const ::testing::TestParamInfo<RenderCase>& info) { return std::string(info.param.Name); });

}  // namespace

// QProcess wants an application object.
int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
