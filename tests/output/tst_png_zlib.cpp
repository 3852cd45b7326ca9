// The PNG writer of the Windows build (zlib and our own chunks), built here so
// that outside readers judge it: ImageMagick must see exactly the BMP's
// pixels, its resolution and its depth, and zbar must read the symbol. Its
// bytes must be those libpng's writer (the Linux build's) makes.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#include "Bitmap.h"
#include "Png.h"

namespace {

std::string Output(const std::string& Command)
{
    FILE* pipe = popen(Command.c_str(), "r");
    std::string out;
    char buffer[4096];
    for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;)
        out.append(buffer, n);
    pclose(pipe);
    while (!out.empty() && (out.back() == '\n' || out.back() == '\r'))
        out.pop_back();
    return out;
}

void Write(const std::string& Path, const TBytes& Bytes)
{
    std::ofstream(Path, std::ios::binary).write(reinterpret_cast<const char*>(Bytes.data()),
                                                static_cast<std::streamsize>(Bytes.size()));
}

struct TPngCase {
    const char* Name;
    const char16_t* Text;
    uint32_t Options;
    int32_t Module;
    COLORREF Color;
    int Dpi;
    const char* Type;  // as identify reports it
};

class ZlibPng : public ::testing::TestWithParam<TPngCase> {};

TEST_P(ZlibPng, SamePixelsAsTheBitmap_identify_compare_zbar)
{
    const TPngCase& c = GetParam();
    const TOutputSymbol symbol{c.Text, c.Options, c.Module, c.Color, 96};
    const bool monochrome = c.Color == 0;
    std::string error;
    const std::optional<TRaster> raster = RenderSymbol(symbol, c.Dpi, monochrome, &error);
    ASSERT_TRUE(raster) << error;
    const std::optional<TBytes> png = EncodePngZlib(*raster, PngPixelsPerMeter(c.Dpi), &error);
    const std::optional<TBytes> bmp = WriteBitmap(symbol, c.Dpi, monochrome, &error);
    const std::optional<TBytes> libpng = EncodePng(*raster, PngPixelsPerMeter(c.Dpi), &error);
    ASSERT_TRUE(png && bmp && libpng) << error;
    EXPECT_TRUE(*png == *libpng) << "zlib writer " << png->size() << " bytes, libpng " << libpng->size();

    char folder[] = "/tmp/tarnwick-png-XXXXXX";
    ASSERT_NE(mkdtemp(folder), nullptr);
    const std::string pngPath = std::string(folder) + "/s.png", bmpPath = std::string(folder) + "/s.bmp";
    Write(pngPath, *png);
    Write(bmpPath, *bmp);
    // pngcheck-like: the CRCs and the zlib stream as ImageMagick's libpng reads them.
    EXPECT_EQ(Output("identify -units PixelsPerCentimeter -format '%w %h %[fx:round(resolution.x*100)] %[type]' " +
                     pngPath + " 2>&1"),
              std::to_string(raster->Width) + " " + std::to_string(raster->Height) + " " +
                  std::to_string(PngPixelsPerMeter(c.Dpi)) + " " + c.Type);
    EXPECT_EQ(Output("compare -metric AE " + pngPath + " " + bmpPath + " null: 2>&1"), "0");
    EXPECT_EQ(Output("zbarimg --nodbus -q --raw " + pngPath), Output("zbarimg --nodbus -q --raw " + bmpPath));
    EXPECT_FALSE(Output("zbarimg --nodbus -q --raw " + pngPath).empty());
    std::system(("rm -rf " + std::string(folder)).c_str());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ZlibPng,
    ::testing::Values(
        // Widths that are and are not whole bytes of 1-bit pixels.
        TPngCase{"MonochromeOddWidth", u"zlib png", 0, 6, 0, 300, "Bilevel"},
        TPngCase{"MonochromeLarge", u"version ten, larger than one IDAT chunk", QRPackOptions(0, 0, 10, 0, 0), 6, 0,
                 600, "Bilevel"},
        TPngCase{"ColourFiltered", u"colour rows filtered", 0, 4, 0x00204080, 150, "Palette"},
        TPngCase{"ColourRotated", u"turned", QRPackOptions(2, 0, 0, 3, 0), 3, 0x000000C0, 96, "Palette"},
        // Two-pixel modules, every other row new: pictures small enough for
        // libpng to narrow zlib's window.
        TPngCase{"MonochromeSmall", u"1", 0, 1, 0, 192, "Bilevel"},
        TPngCase{"ColourSmall", u"1", 0, 1, 0x00FF0000, 192, "Palette"},
        // 170 pixels square: 3,910 bytes of rows, just under 4 KiB, where
        // libpng narrows the window named in zlib's header once more.
        TPngCase{"MonochromeNarrowedHeader", u"fifteen", QRPackOptions(0, 0, 15, 0, 0), 1, 0, 192, "Bilevel"},
        // Large: many IDAT chunks, and for RGB more than zlib's window.
        TPngCase{"MonochromeVersion40", u"forty", QRPackOptions(0, 0, 40, 1, 0), 6, 0, 300, "Bilevel"},
        TPngCase{"ColourVersion25", u"twenty-five", QRPackOptions(3, 0, 25, 0, 0), 6, 0x00123456, 300, "Palette"}),
    [](const auto& Info) { return std::string(Info.param.Name); });

// Rasters no symbol makes, for the corners of libpng's filter choice: a first
// RGB row where Up (the row itself) beats Sub, and pictures one pixel wide or
// high, where libpng drops filters it cannot use.
struct TRasterCase {
    const char* Name;
    int32_t Width;
    int32_t Height;
    bool Monochrome;
};

class ZlibPngRaster : public ::testing::TestWithParam<TRasterCase> {};

TEST_P(ZlibPngRaster, SameBytesAsLibpng)
{
    const TRasterCase& c = GetParam();
    TRaster raster;
    raster.Width = c.Width;
    raster.Height = c.Height;
    raster.Monochrome = c.Monochrome;
    raster.Stride = ((static_cast<size_t>(c.Width) * (c.Monochrome ? 1 : 24) + 31) / 32) * 4;
    raster.Pixels.assign(raster.Stride * static_cast<size_t>(c.Height), 0);
    // Bytes alternating 0x00 and 0x80 across the first row: their Sub
    // differences weigh 128 each, the row itself half that. Below it rows
    // that repeat in pairs.
    for (int32_t y = 0; y < c.Height; ++y)
        for (size_t x = 0; x < raster.Stride; ++x)
            raster.Pixels[static_cast<size_t>(y) * raster.Stride + x] =
                y == 0 ? static_cast<uint8_t>(x % 2 * 0x80) : static_cast<uint8_t>((x * 7 + y / 2 * 13) & 0xFF);
    std::string error;
    const std::optional<TBytes> ours = EncodePngZlib(raster, 3780, &error), libpng = EncodePng(raster, 3780, &error);
    ASSERT_TRUE(ours && libpng) << error;
    EXPECT_TRUE(*ours == *libpng) << "zlib writer " << ours->size() << " bytes, libpng " << libpng->size();
}

INSTANTIATE_TEST_SUITE_P(Cases, ZlibPngRaster,
                         ::testing::Values(TRasterCase{"ColourFirstRowUp", 40, 30, false},
                                           TRasterCase{"ColourOnePixelWide", 1, 30, false},
                                           TRasterCase{"ColourOnePixelHigh", 40, 1, false},
                                           TRasterCase{"MonochromeOnePixelWide", 1, 30, true},
                                           TRasterCase{"MonochromeOnePixelHigh", 40, 1, true}),
                         [](const auto& Info) { return std::string(Info.param.Name); });

}  // namespace
