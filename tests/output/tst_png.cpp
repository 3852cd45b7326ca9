// Our PNG writer judged by outside readers: libpng's simplified reader (which
// checks every CRC, and zlib's inflate under it the Adler-32) must get back
// exactly the raster's pixels, pngcheck must pass the file, and for real
// symbols ImageMagick must see the BMP's pixels, resolution and depth and zbar
// must read the symbol. The checksums are held to their standard values and
// to zlib's.
#include <gtest/gtest.h>
#include <png.h>
#include <unistd.h>
#include <zlib.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <random>
#include <string>

#include "output/Bitmap.h"
#include "output/Checksums.h"
#include "output/Png.h"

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
    std::ofstream(Path, std::ios::binary)
        .write(reinterpret_cast<const char*>(Bytes.data()), static_cast<std::streamsize>(Bytes.size()));
}

// A folder of its own for a test's files, removed afterwards.
struct TFolder {
    std::string Path;
    TFolder()
    {
        char path[] = "/tmp/tarnwick-png-XXXXXX";
        if (mkdtemp(path) != nullptr)
            Path = path;
    }
    ~TFolder()
    {
        if (!Path.empty())
            std::system(("rm -rf " + Path).c_str());
    }
};

// pngcheck's verdict: the chunks, their CRCs and the zlib stream.
void ExpectPngcheckPasses(const TBytes& Png)
{
    TFolder folder;
    ASSERT_FALSE(folder.Path.empty());
    const std::string path = folder.Path + "/p.png";
    Write(path, Png);
    const int status = std::system(("pngcheck -q " + path + " >" + folder.Path + "/out.txt 2>&1").c_str());
    EXPECT_EQ(status, 0) << Output("cat " + folder.Path + "/out.txt");
}

// libpng's reading of the file, as RGB, against the raster's own pixels: its
// 0 bits Dark, its 1 bits white.
void ExpectLibpngReadsRaster(const TBytes& Png, const TRaster& Raster, COLORREF Dark = 0)
{
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    ASSERT_NE(png_image_begin_read_from_memory(&image, Png.data(), Png.size()), 0) << image.message;
    ASSERT_EQ(image.width, static_cast<png_uint_32>(Raster.Width));
    ASSERT_EQ(image.height, static_cast<png_uint_32>(Raster.Height));
    image.format = PNG_FORMAT_RGB;
    std::vector<uint8_t> pixels(PNG_IMAGE_SIZE(image));
    ASSERT_NE(png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr), 0) << image.message;
    size_t wrong = 0;
    for (int32_t y = 0; y < Raster.Height; ++y)
        for (int32_t x = 0; x < Raster.Width; ++x) {
            const uint8_t* row = Raster.Row(y);
            const uint8_t* read = pixels.data() + (static_cast<size_t>(y) * Raster.Width + x) * 3;
            const bool white = (row[x / 8] >> (7 - x % 8) & 1) != 0;
            const uint8_t red = white ? 255 : static_cast<uint8_t>(Dark);
            const uint8_t green = white ? 255 : static_cast<uint8_t>(Dark >> 8);
            const uint8_t blue = white ? 255 : static_cast<uint8_t>(Dark >> 16);
            wrong += read[0] != red || read[1] != green || read[2] != blue;
        }
    EXPECT_EQ(wrong, 0u) << "pixels read back differently";
}

// --- rasters no symbol makes --------------------------------------------------

struct TRasterCase {
    const char* Name;
    int32_t Width;
    int32_t Height;
    double Repeat;      // how likely a row is the row above again
    int32_t MaxRun;     // fresh rows are runs of one byte, 1..MaxRun long
    size_t EchoAt = 0;  // when not 0, the first row's first bytes again there
    COLORREF Dark = 0;  // 0 in the palette
};

// Fresh rows of random runs (0, 0xFF or any byte), so that literals, short
// runs and runs longer than one match all occur; some rows repeat the row
// above, in runs of every length.
TRaster MakeRaster(const TRasterCase& Case)
{
    TRaster raster;
    raster.Width = Case.Width;
    raster.Height = Case.Height;
    raster.Monochrome = true;
    raster.Stride = ((static_cast<size_t>(Case.Width) + 31) / 32) * 4;
    raster.Pixels.assign(raster.Stride * static_cast<size_t>(Case.Height), 0);
    std::mt19937 random(static_cast<uint32_t>(Case.Width) * 7919u + static_cast<uint32_t>(Case.Height));
    std::uniform_real_distribution<double> chance(0, 1);
    for (int32_t y = 0; y < Case.Height; ++y) {
        uint8_t* row = raster.Pixels.data() + static_cast<size_t>(y) * raster.Stride;
        if (y > 0 && chance(random) < Case.Repeat) {
            std::copy(row - raster.Stride, row, row);
            continue;
        }
        for (size_t x = 0; x < raster.Stride;) {
            const uint32_t kind = random() % 3;
            const uint8_t value = kind == 0 ? 0 : kind == 1 ? 0xFF : static_cast<uint8_t>(random());
            for (size_t n = 1 + random() % static_cast<uint32_t>(Case.MaxRun); n > 0 && x < raster.Stride; --n)
                row[x++] = value;
        }
    }
    if (Case.EchoAt > 0)
        std::copy(raster.Pixels.begin(), raster.Pixels.begin() + 60, raster.Pixels.begin() + Case.EchoAt);
    return raster;
}

class PngRaster : public ::testing::TestWithParam<TRasterCase> {};

TEST_P(PngRaster, ReadBackByLibpngAndPngcheck)
{
    const TRaster raster = MakeRaster(GetParam());
    TOutputError error;
    const std::optional<TBytes> png = EncodePng(raster, GetParam().Dark, 3780, &error);
    ASSERT_TRUE(png) << Describe(error);
    ExpectLibpngReadsRaster(*png, raster, GetParam().Dark);
    ExpectPngcheckPasses(*png);
}

INSTANTIATE_TEST_SUITE_P(Cases, PngRaster,
                         ::testing::Values(TRasterCase{"OnePixel", 1, 1, 0, 1},
                                           TRasterCase{"OnePixelColoured", 1, 1, 0, 1, 0, 0x00FF0000},
                                           // Rows of one byte: a repeated row and the one before are
                                           // two bytes, too short for a copy.
                                           TRasterCase{"OnePixelWide", 1, 300, 0.6, 1},
                                           TRasterCase{"OneRow", 3001, 1, 0, 600},
                                           // Rows that are not whole bytes.
                                           TRasterCase{"OddWidth", 13, 200, 0.5, 2},
                                           // Long runs of repeated rows: copies of many matches.
                                           TRasterCase{"LongRuns", 100, 5000, 0.995, 20},
                                           TRasterCase{"LongRowsLongRuns", 7200, 800, 0.99, 300},
                                           // Rows of 259 bytes with their filter byte: two or three
                                           // rows in a run end in a copy of 259 or 260 bytes, split.
                                           TRasterCase{"SplitCopies", 2064, 60, 0.5, 600},
                                           // Rows longer than the window: repeated rows sent as runs.
                                           TRasterCase{"RowsBeyondWindow", 270000, 12, 0.6, 900},
                                           // Bytes that began the row again further on than the window reaches.
                                           TRasterCase{"EchoBeyondWindow", 288000, 2, 0, 4000, 33000},
                                           TRasterCase{"Random", 77, 120, 0.3, 3},
                                           TRasterCase{"RandomColoured", 77, 120, 0.3, 3, 0, 0x00C08040}),
                         [](const auto& Info) { return std::string(Info.param.Name); });

// Rasters that are no picture, are not 1-bit, or whose rows are shorter than
// the picture is wide, are refused with a reason rather than read past.
TEST(PngRaster, RefusedWithAReason)
{
    struct TBad {
        int32_t Width, Height;
        size_t Stride, Bytes;
        bool Monochrome = true;
    };
    for (const TBad bad :
         {TBad{0, 5, 4, 20}, TBad{5, 0, 4, 0}, TBad{40, 2, 4, 8}, TBad{8, 3, 4, 8}, TBad{4, 4, 12, 48, false}}) {
        TRaster raster;
        raster.Width = bad.Width;
        raster.Height = bad.Height;
        raster.Monochrome = bad.Monochrome;
        raster.Stride = bad.Stride;
        raster.Pixels.assign(bad.Bytes, 0xFF);
        TOutputError error;
        EXPECT_FALSE(EncodePng(raster, 0, 3780, &error)) << bad.Width << " x " << bad.Height;
        EXPECT_EQ(error.Kind, TOutputFailure::PngFailed) << Describe(error);
        EXPECT_FALSE(error.Detail.empty());
    }
}

// --- real symbols ---------------------------------------------------------------

struct TSymbolCase {
    const char* Name;
    const char16_t* Text;
    uint32_t Options;
    int32_t Module;
    COLORREF Color;
    int Dpi;
    const char* Type;  // as identify reports it
};

class PngSymbol : public ::testing::TestWithParam<TSymbolCase> {};

TEST_P(PngSymbol, SamePixelsAsTheBitmap_libpng_pngcheck_identify_compare_zbar)
{
    const TSymbolCase& c = GetParam();
    const TOutputSymbol symbol{c.Text, c.Options, c.Module, c.Color, 96};
    const bool monochrome = c.Color == 0;
    TOutputError error;
    // Every PNG is 1-bit, the colour in its palette; the BMP is 24-bit in colour.
    const std::optional<TRaster> raster = RenderSymbol(symbol, c.Dpi, true, &error);
    ASSERT_TRUE(raster) << Describe(error);
    const std::optional<TBytes> png = WritePng(symbol, c.Dpi, monochrome, &error);
    const std::optional<TBytes> bmp = WriteBitmap(symbol, c.Dpi, monochrome, &error);
    ASSERT_TRUE(png && bmp) << Describe(error);
    ExpectLibpngReadsRaster(*png, *raster, c.Color);
    ExpectPngcheckPasses(*png);

    TFolder folder;
    ASSERT_FALSE(folder.Path.empty());
    const std::string pngPath = folder.Path + "/s.png", bmpPath = folder.Path + "/s.bmp";
    Write(pngPath, *png);
    Write(bmpPath, *bmp);
    EXPECT_EQ(Output("identify -units PixelsPerCentimeter -format '%w %h %[fx:round(resolution.x*100)] %[type]' " +
                     pngPath + " 2>&1"),
              std::to_string(raster->Width) + " " + std::to_string(raster->Height) + " " +
                  std::to_string(PngPixelsPerMeter(c.Dpi)) + " " + c.Type);
    EXPECT_EQ(Output("compare -metric AE " + pngPath + " " + bmpPath + " null: 2>&1"), "0");
    EXPECT_EQ(Output("zbarimg --nodbus -q --raw " + pngPath), Output("zbarimg --nodbus -q --raw " + bmpPath));
    EXPECT_FALSE(Output("zbarimg --nodbus -q --raw " + pngPath).empty());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PngSymbol,
    ::testing::Values(
        // Widths that are and are not whole bytes of 1-bit pixels.
        TSymbolCase{"MonochromeOddWidth", u"our png", 0, 6, 0, 300, "Bilevel"},
        TSymbolCase{"MonochromeDefault", u"https://shop.example.com/products/item-004711?ref=5f3a9c1e", 0, 6, 0, 300,
                    "Bilevel"},
        TSymbolCase{"MonochromeLarge", u"version ten", QRPackOptions(0, 0, 10, 0, 0), 6, 0, 600, "Bilevel"},
        TSymbolCase{"ColourFiltered", u"colour rows filtered", 0, 4, 0x00204080, 150, "Palette"},
        TSymbolCase{"ColourRotated", u"turned", QRPackOptions(2, 0, 0, 3, 0), 3, 0x000000C0, 96, "Palette"},
        // One-pixel modules, hardly a row repeated.
        TSymbolCase{"MonochromeSmall", u"1", 0, 1, 0, 192, "Bilevel"},
        TSymbolCase{"ColourSmall", u"1", 0, 1, 0x00FF0000, 192, "Palette"},
        TSymbolCase{"MonochromeVersion15", u"fifteen", QRPackOptions(0, 0, 15, 0, 0), 1, 0, 192, "Bilevel"},
        // Large: long copies, and rows far apart in the window.
        TSymbolCase{"MonochromeVersion40", u"forty", QRPackOptions(0, 0, 40, 1, 0), 6, 0, 300, "Bilevel"},
        TSymbolCase{"ColourVersion25", u"twenty-five", QRPackOptions(3, 0, 25, 0, 0), 6, 0x00123456, 300, "Palette"}),
    [](const auto& Info) { return std::string(Info.param.Name); });

// --- checksums -------------------------------------------------------------------

std::vector<uint8_t> RandomBytes(size_t Length, uint32_t Seed)
{
    std::mt19937 random(Seed);
    std::vector<uint8_t> bytes(Length);
    for (uint8_t& b : bytes)
        b = static_cast<uint8_t>(random());
    return bytes;
}

TEST(PngChecksums, Crc32CheckValueAndZlibs)
{
    const char* check = "123456789";
    EXPECT_EQ(Crc32(reinterpret_cast<const uint8_t*>(check), 9), 0xCBF43926u);
    const std::vector<uint8_t> bytes = RandomBytes(100000, 1);
    for (size_t length : {size_t{0}, size_t{1}, size_t{1000}, bytes.size()})
        EXPECT_EQ(Crc32(bytes.data(), length), crc32(0, bytes.data(), static_cast<uInt>(length))) << length;
    // Continued from an earlier value, as over a chunk's type and then its data.
    EXPECT_EQ(Crc32(bytes.data() + 10, 990, Crc32(bytes.data(), 10)), crc32(0, bytes.data(), 1000));
}

TEST(PngChecksums, Adler32OfBytesAndOfRepeatedRowsAsZlibs)
{
    struct TRows {
        uint64_t Length;
        uint64_t Count;
    };
    const std::vector<uint8_t> before = RandomBytes(7000, 2);  // more than one reduction's worth
    for (const TRows rows : {TRows{1, 1}, TRows{2, 3}, TRows{82, 642}, TRows{33001, 5}, TRows{3, 200000},
                             TRows{65521, 2}, TRows{70000, 70}}) {
        std::vector<uint8_t> data = before;
        for (uint64_t i = 0; i < rows.Count; ++i) {
            data.push_back(2);
            data.insert(data.end(), rows.Length - 1, 0);
        }
        TAdler32 ours;
        ours.Update(before.data(), before.size());
        ours.UpdateLeadThenZeros(2, rows.Length, rows.Count);
        EXPECT_EQ(ours.Value(), adler32(1, data.data(), static_cast<uInt>(data.size())))
            << rows.Length << " x " << rows.Count;
    }
    TAdler32 plain;
    plain.Update(before.data(), before.size());
    EXPECT_EQ(plain.Value(), adler32(1, before.data(), static_cast<uInt>(before.size())));
}

}  // namespace
