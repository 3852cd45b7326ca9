// Our PNG writer judged by outside readers: libpng's simplified reader (which
// checks every CRC, and zlib's inflate under it the Adler-32) must get back
// exactly the raster's pixels, pngcheck must pass the file, and for real
// symbols ImageMagick must see the BMP's pixels, resolution and depth and zbar
// must read the symbol. zlib's inflate must make exactly the filtered rows of
// the image data, whose codes keep to deflate's limits; the Huffman code
// lengths are held to those limits on their own too, for counts as skewed as
// there are. The checksums are held to their standard values and to zlib's.
#include <gtest/gtest.h>
#include <png.h>
#include <unistd.h>
#include <zlib.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <queue>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "output/Bitmap.h"
#include "output/Checksums.h"
#include "output/Png.h"
#include "output/PngBlockCodes.h"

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

// The PNG's image data: its IDAT chunks' data, one after another.
TBytes ImageData(const TBytes& Png)
{
    TBytes data;
    for (size_t at = 8; at + 12 <= Png.size();) {
        const size_t length =
            size_t{Png[at]} << 24 | size_t{Png[at + 1]} << 16 | size_t{Png[at + 2]} << 8 | Png[at + 3];
        if (std::memcmp(Png.data() + at + 4, "IDAT", 4) == 0)
            data.insert(data.end(), Png.begin() + static_cast<std::ptrdiff_t>(at + 8),
                        Png.begin() + static_cast<std::ptrdiff_t>(at + 8 + length));
        at += 12 + length;
    }
    return data;
}

// The rows as the writer filters them, worked out here from the raster: a row
// equal to the one above filtered Up (2 and zeros), any other left as it is
// (0 and its bytes). What the image data must inflate to, byte for byte.
TBytes FilteredRows(const TRaster& Raster)
{
    const size_t bytes = (static_cast<size_t>(Raster.Width) + 7) / 8;
    TBytes rows;
    rows.reserve((bytes + 1) * static_cast<size_t>(Raster.Height));
    for (int32_t y = 0; y < Raster.Height; ++y) {
        const bool up = y > 0 && std::memcmp(Raster.Row(y), Raster.Row(y - 1), bytes) == 0;
        rows.push_back(up ? 2 : 0);
        if (up)
            rows.insert(rows.end(), bytes, 0);
        else
            rows.insert(rows.end(), Raster.Row(y), Raster.Row(y) + bytes);
    }
    return rows;
}

// zlib's inflate of the image data: the whole stream, its Adler-32 checked,
// nothing after it, and exactly the filtered rows, inflated a row at a time.
void ExpectZlibInflatesToTheRows(const TBytes& Png, const TRaster& Raster)
{
    const TBytes data = ImageData(Png);
    const size_t bytes = (static_cast<size_t>(Raster.Width) + 7) / 8;
    TBytes row(bytes + 1), expected(bytes + 1);
    z_stream stream{};
    ASSERT_EQ(inflateInit(&stream), Z_OK);
    stream.next_in = const_cast<Bytef*>(data.data());
    stream.avail_in = static_cast<uInt>(data.size());
    int status = Z_OK;
    int32_t wrong = -1;
    for (int32_t y = 0; y < Raster.Height && status == Z_OK; ++y) {
        stream.next_out = row.data();
        stream.avail_out = static_cast<uInt>(row.size());
        while (stream.avail_out > 0 && status == Z_OK)
            status = inflate(&stream, Z_NO_FLUSH);
        const bool up = y > 0 && std::memcmp(Raster.Row(y), Raster.Row(y - 1), bytes) == 0;
        expected[0] = up ? 2 : 0;
        if (up)
            std::fill(expected.begin() + 1, expected.end(), 0);
        else
            std::copy(Raster.Row(y), Raster.Row(y) + bytes, expected.begin() + 1);
        if (stream.avail_out != 0 || (wrong < 0 && row != expected))
            wrong = y;
    }
    uint8_t extra = 0;  // the stream must end just after the last row
    stream.next_out = &extra;
    stream.avail_out = 1;
    if (status == Z_OK)
        status = inflate(&stream, Z_FINISH);
    const size_t left = stream.avail_in, made = stream.total_out;
    inflateEnd(&stream);
    EXPECT_EQ(status, Z_STREAM_END) << (stream.msg != nullptr ? stream.msg : "");
    EXPECT_EQ(left, 0u) << "bytes after the stream";
    EXPECT_EQ(made, (bytes + 1) * static_cast<size_t>(Raster.Height));
    EXPECT_EQ(wrong, -1) << "row " << wrong << " inflates differently";
}

// What a deflate stream's codes look like, read by a plain reader of the
// format written for these tests: zlib checks the data, this the shape of the
// codes, which zlib does not report.
struct TDeflateShape {
    std::string Fault;  // empty when the stream read to its end
    TBytes Out;
    int Blocks = 0;
    int DynamicBlocks = 0;
    uint32_t LongestLiteralCode = 0;  // over the dynamic blocks
    uint32_t LongestDistanceCode = 0;
    uint32_t LongestLengthCode = 0;  // the code lengths' own code
    bool Complete = true;            // every dynamic code fills its code space exactly
};

class TDeflateReader {
public:
    explicit TDeflateReader(const TBytes& Stream) : In_(Stream) {}

    TDeflateShape Read()
    {
        if (In_.size() < 6 || (In_[0] << 8 | In_[1]) % 31 != 0 || (In_[0] & 0x0F) != 8)
            return Fail("no zlib header");
        Bit_ = 16;
        for (bool last = false; !last && Shape_.Fault.empty();) {
            last = Bits(1) != 0;
            const uint32_t type = Bits(2);
            ++Shape_.Blocks;
            if (type == 0)
                Stored();
            else if (type == 1)
                Fixed();
            else if (type == 2)
                Dynamic();
            else
                Fail("block type 3");
        }
        return Shape_;
    }

private:
    struct TCode {
        std::array<uint16_t, 16> Count{};  // codes of each length
        std::vector<uint16_t> Symbols;     // by length, then by symbol
    };

    TDeflateShape Fail(const std::string& Fault)
    {
        if (Shape_.Fault.empty())
            Shape_.Fault = Fault;
        return Shape_;
    }

    uint32_t Bits(uint32_t Count)
    {
        uint32_t value = 0;
        for (uint32_t i = 0; i < Count; ++i, ++Bit_) {
            if (Bit_ >= In_.size() * 8) {
                Fail("the stream ends early");
                return 0;
            }
            value |= static_cast<uint32_t>(In_[Bit_ / 8] >> (Bit_ % 8) & 1) << i;
        }
        return value;
    }

    // A dynamic code (one with Longest) must fill its code space exactly;
    // the fixed distance code leaves two codes unused.
    TCode Code(const uint8_t* Lengths, size_t Count, uint32_t* Longest = nullptr)
    {
        TCode code;
        for (size_t s = 0; s < Count; ++s)
            ++code.Count[Lengths[s]];
        for (uint32_t length = 1; length < 16; ++length)
            for (size_t s = 0; s < Count; ++s)
                if (Lengths[s] == length) {
                    code.Symbols.push_back(static_cast<uint16_t>(s));
                    if (Longest != nullptr)
                        *Longest = std::max(*Longest, length);
                }
        int64_t space = 1;  // the code space left, in codes of the current length
        for (uint32_t length = 1; length < 16; ++length)
            space = space * 2 - code.Count[length];
        if (space != 0 && Longest != nullptr)
            Shape_.Complete = false;
        return code;
    }

    int Decode(const TCode& Code)
    {
        int32_t code = 0, first = 0, index = 0;
        for (uint32_t length = 1; length < 16 && Shape_.Fault.empty(); ++length) {
            code |= static_cast<int32_t>(Bits(1));
            const int32_t count = Code.Count[length];
            if (code - first < count)
                return Code.Symbols[static_cast<size_t>(index + code - first)];
            index += count;
            first = (first + count) << 1;
            code <<= 1;
        }
        Fail("no such code");
        return -1;
    }

    void Stored()
    {
        Bit_ = (Bit_ + 7) / 8 * 8;
        const uint32_t length = Bits(16), check = Bits(16);
        if ((length ^ check) != 0xFFFF)
            Fail("stored length");
        for (uint32_t i = 0; i < length && Shape_.Fault.empty(); ++i)
            Shape_.Out.push_back(static_cast<uint8_t>(Bits(8)));
    }

    void Fixed()
    {
        std::array<uint8_t, 288> literals{};
        std::array<uint8_t, 30> distances{};
        for (size_t s = 0; s < 288; ++s)
            literals[s] = s < 144 ? 8 : s < 256 ? 9 : s < 280 ? 7 : 8;
        distances.fill(5);
        Data(Code(literals.data(), 288), Code(distances.data(), 30));
    }

    void Dynamic()
    {
        ++Shape_.DynamicBlocks;
        const uint32_t literals = Bits(5) + 257, distances = Bits(5) + 1, lengthCodes = Bits(4) + 4;
        if (literals > 286 || distances > 30)
            return (void)Fail("too many codes");
        static constexpr std::array<uint8_t, 19> order = {16, 17, 18, 0, 8,  7, 9,  6, 10, 5,
                                                          11, 4,  12, 3, 13, 2, 14, 1, 15};
        std::array<uint8_t, 19> lengthLengths{};
        for (uint32_t i = 0; i < lengthCodes; ++i)
            lengthLengths[order[i]] = static_cast<uint8_t>(Bits(3));
        const TCode lengthCode = Code(lengthLengths.data(), 19, &Shape_.LongestLengthCode);
        std::vector<uint8_t> lengths;
        while (lengths.size() < literals + distances && Shape_.Fault.empty()) {
            const int symbol = Decode(lengthCode);
            if (symbol < 16) {
                lengths.push_back(static_cast<uint8_t>(symbol));
                continue;
            }
            if (symbol == 16 && lengths.empty())
                return (void)Fail("a repeat with nothing before");
            const uint8_t repeated = symbol == 16 ? lengths.back() : 0;
            const uint32_t times = symbol == 16 ? 3 + Bits(2) : symbol == 17 ? 3 + Bits(3) : 11 + Bits(7);
            lengths.insert(lengths.end(), times, repeated);
        }
        if (lengths.size() != literals + distances)
            return (void)Fail("code lengths run past their count");
        if (lengths[256] == 0)
            return (void)Fail("no end of block");
        Data(Code(lengths.data(), literals, &Shape_.LongestLiteralCode),
             Code(lengths.data() + literals, distances, &Shape_.LongestDistanceCode));
    }

    void Data(const TCode& Literals, const TCode& Distances)
    {
        static constexpr std::array<uint16_t, 29> lengthBase = {3,  4,  5,  6,   7,   8,   9,   10,  11, 13,
                                                                15, 17, 19, 23,  27,  31,  35,  43,  51, 59,
                                                                67, 83, 99, 115, 131, 163, 195, 227, 258};
        static constexpr std::array<uint8_t, 29> lengthExtra = {0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2,
                                                                2, 3, 3, 3, 3, 4, 4, 4, 4, 5, 5, 5, 5, 0};
        while (Shape_.Fault.empty()) {
            const int symbol = Decode(Literals);
            if (symbol < 0 || symbol == 256)
                return;
            if (symbol < 256) {
                Shape_.Out.push_back(static_cast<uint8_t>(symbol));
                continue;
            }
            if (symbol > 285)
                return (void)Fail("length symbol 286 or 287");
            const uint32_t length = lengthBase[symbol - 257] + Bits(lengthExtra[symbol - 257]);
            const int distanceSymbol = Decode(Distances);
            if (distanceSymbol < 0 || distanceSymbol > 29)
                return (void)Fail("distance symbol 30 or 31");
            const uint32_t extra = distanceSymbol < 4 ? 0 : static_cast<uint32_t>(distanceSymbol) / 2 - 1;
            const uint32_t base = distanceSymbol < 4 ? static_cast<uint32_t>(distanceSymbol) + 1
                                                     : ((2u + (distanceSymbol & 1)) << extra) + 1;
            const uint32_t distance = base + Bits(extra);
            if (distance > 32768 || distance > Shape_.Out.size())
                return (void)Fail("a distance before the start or beyond the window");
            for (uint32_t i = 0; i < length; ++i)
                Shape_.Out.push_back(Shape_.Out[Shape_.Out.size() - distance]);
        }
    }

    const TBytes& In_;
    size_t Bit_ = 0;
    TDeflateShape Shape_;
};

// The codes of the image data as deflate allows them (at most 15 bits, the
// code lengths' own code at most 7) and complete, and what they make the
// same as zlib makes of them.
TDeflateShape ExpectCodesWithinTheirLimits(const TBytes& Png, const TRaster& Raster)
{
    const TDeflateShape shape = TDeflateReader(ImageData(Png)).Read();
    EXPECT_EQ(shape.Fault, "");
    EXPECT_LE(shape.LongestLiteralCode, 15u);
    EXPECT_LE(shape.LongestDistanceCode, 15u);
    EXPECT_LE(shape.LongestLengthCode, 7u);
    EXPECT_TRUE(shape.Complete);
    EXPECT_TRUE(shape.Out == FilteredRows(Raster));
    return shape;
}

// --- rasters no symbol makes --------------------------------------------------

enum class TPattern {
    Runs,    // fresh rows of random runs, 1..MaxRun bytes long
    White,   // one colour
    Dark,    // one colour
    Skewed,  // rows of one byte, its values counted as the Fibonacci numbers
};

struct TRasterCase {
    const char* Name;
    int32_t Width;
    int32_t Height;
    double Repeat;      // how likely a row is the row above again
    int32_t MaxRun;     // fresh rows are runs of one byte, 1..MaxRun long
    size_t EchoAt = 0;  // when not 0, the first row's first bytes again there
    COLORREF Dark = 0;  // 0 in the palette
    TPattern Pattern = TPattern::Runs;
    int Blocks = 1;  // at least as many deflate blocks
};

// Rows of one byte whose values come 2584, 1597, ..., 2, 1, 1 times, in
// random order: literals as skewed as rows can make them (the matches take
// some, so that the codes come out about 11 bits deep).
void FillSkewedValues(TRaster& Raster, std::mt19937& Random)
{
    std::vector<uint8_t> values;
    for (uint32_t k = 0, count = 1, next = 1; k < 18; ++k) {
        values.insert(values.end(), count, static_cast<uint8_t>(k * 13 + 1));
        count = std::exchange(next, count + next);
    }
    std::shuffle(values.begin(), values.end(), Random);
    for (size_t y = 0; y < values.size() && y < static_cast<size_t>(Raster.Height); ++y)
        Raster.Pixels[y * Raster.Stride] = values[y];
}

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
    if (Case.Pattern != TPattern::Runs) {
        if (Case.Pattern == TPattern::White)
            raster.Pixels.assign(raster.Pixels.size(), 0xFF);
        if (Case.Pattern == TPattern::Skewed)
            FillSkewedValues(raster, random);
        return raster;
    }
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

// zlib inflates the image data to exactly the filtered rows, and the codes
// keep to deflate's limits.
TEST_P(PngRaster, InflatedByZlibToTheFilteredRows_CodesWithinLimits)
{
    const TRaster raster = MakeRaster(GetParam());
    TOutputError error;
    const std::optional<TBytes> png = EncodePng(raster, GetParam().Dark, 3780, &error);
    ASSERT_TRUE(png) << Describe(error);
    ExpectZlibInflatesToTheRows(*png, raster);
    const TDeflateShape shape = ExpectCodesWithinTheirLimits(*png, raster);
    EXPECT_GE(shape.Blocks, GetParam().Blocks);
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
                                           // Bytes with hardly a match: many blocks, their own
                                           // codes or the fixed ones.
                                           TRasterCase{"Noise", 4000, 300, 0, 1, 0, 0, TPattern::Runs, 4},
                                           // One colour: a fresh first row, then one repeated run.
                                           TRasterCase{"White", 1000, 1000, 0, 1, 0, 0, TPattern::White},
                                           TRasterCase{"Dark", 333, 777, 0, 1, 0, 0x000080FF, TPattern::Dark},
                                           TRasterCase{"WhiteRowsBeyondWindow", 270000, 3, 0, 1, 0, 0, TPattern::White},
                                           TRasterCase{"OnePixelWhite", 1, 1, 0, 1, 0, 0, TPattern::White},
                                           // Skewed counts of literals.
                                           TRasterCase{"SkewedValues", 8, 7000, 0, 1, 0, 0, TPattern::Skewed},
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
    ExpectZlibInflatesToTheRows(*png, *raster);
    ExpectCodesWithinTheirLimits(*png, *raster);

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
        // Rows longer than a match: repeated rows sent as zero runs.
        TSymbolCase{"ColourLongRows", u"long rows", QRPackOptions(0, 0, 10, 2, 0), 40, 0x00008000, 96, "Palette"},
        TSymbolCase{"ColourVersion25", u"twenty-five", QRPackOptions(3, 0, 25, 0, 0), 6, 0x00123456, 300, "Palette"}),
    [](const auto& Info) { return std::string(Info.param.Name); });

// Symbols zbar cannot read at this size, and the largest picture the tool
// makes (a version 1 symbol at the largest module size its bitmaps allow,
// 23,150 pixels square): the image data inflates to exactly the rows.
TEST(PngSymbolRows, InflatedByZlibToTheFilteredRows)
{
    TOutputError error;
    EXPECT_FALSE(RenderSymbol({u"largest", 0, 1103, 0, 96}, 96, true, &error)) << "1102 is no longer the largest";
    for (const TOutputSymbol& symbol : {TOutputSymbol{u"forty", QRPackOptions(0, 0, 40, 0, 0), 1, 0, 96},
                                        TOutputSymbol{u"forty", QRPackOptions(0, 0, 40, 1, 0), 1, 0x00FF00FF, 96},
                                        TOutputSymbol{u"largest", 0, 1102, 0, 96}}) {
        const std::optional<TRaster> raster = RenderSymbol(symbol, 96, true, &error);
        ASSERT_TRUE(raster) << Describe(error);
        const std::optional<TBytes> png = EncodePng(*raster, symbol.Color, PngPixelsPerMeter(96), &error);
        ASSERT_TRUE(png) << Describe(error);
        ExpectZlibInflatesToTheRows(*png, *raster);
        if (raster->Width < 1000) {
            ExpectCodesWithinTheirLimits(*png, *raster);
            ExpectLibpngReadsRaster(*png, *raster, symbol.Color);
        }
    }
}

// --- the codes of a block ---------------------------------------------------------

// The cost in bits of the counts under an unlimited Huffman code, made here
// the textbook way (join the two lightest until one is left), and its depth.
std::pair<uint64_t, uint32_t> HuffmanCost(const std::vector<uint32_t>& Counts)
{
    using TNode = std::pair<uint64_t, uint32_t>;  // weight, depth below
    std::priority_queue<TNode, std::vector<TNode>, std::greater<TNode>> nodes;
    for (const uint32_t count : Counts)
        if (count > 0)
            nodes.push({count, 0});
    uint64_t cost = 0;
    uint32_t depth = 0;
    while (nodes.size() > 1) {
        const TNode a = nodes.top();
        nodes.pop();
        const TNode b = nodes.top();
        nodes.pop();
        cost += a.first + b.first;  // every leaf below goes one bit deeper
        depth = std::max(a.second, b.second) + 1;
        nodes.push({a.first + b.first, depth});
    }
    return {cost, depth};
}

// Counts 1, 1, 2, 3, 5, ... for Symbols of the alphabet: the deepest Huffman
// code there is for that many symbols, Symbols - 1 bits.
std::vector<uint32_t> FibonacciCounts(size_t Alphabet, size_t Symbols)
{
    std::vector<uint32_t> counts(Alphabet, 0);
    for (uint32_t s = 0, count = 1, next = 1; s < Symbols; ++s) {
        counts[Alphabet - 1 - s * (Alphabet / Symbols)] = count;
        count = std::exchange(next, count + next);
    }
    return counts;
}

// Counts of symbols drawn Draws times, each symbol Ratio times as likely as the one before.
std::vector<uint32_t> GeometricCounts(size_t Alphabet, double Ratio, uint32_t Draws, uint32_t Seed)
{
    std::vector<double> weights(Alphabet);
    for (size_t s = 0; s < Alphabet; ++s)
        weights[s] = std::pow(Ratio, static_cast<double>(s));
    std::mt19937 random(Seed);
    std::discrete_distribution<size_t> draw(weights.begin(), weights.end());
    std::vector<uint32_t> counts(Alphabet, 0);
    for (uint32_t i = 0; i < Draws; ++i)
        ++counts[draw(random)];
    std::shuffle(counts.begin(), counts.end(), random);
    return counts;
}

struct TCodeCase {
    const char* Name;
    std::vector<uint32_t> Counts;  // 288, 30 or 19 of them
    uint32_t Limit;
    uint32_t Deepest = 0;  // what the longest code must be, when not 0
};

template <size_t N>
void ExpectGoodLengths(const TCodeCase& Case)
{
    std::array<uint32_t, N> counts{};
    std::copy(Case.Counts.begin(), Case.Counts.end(), counts.begin());
    const std::array<uint8_t, N> lengths = PngCodeLengths(counts, Case.Limit);
    size_t seen = 0, coded = 0;
    uint64_t space = 0, cost = 0;  // space in units of a code of 15 bits
    uint32_t deepest = 0;
    for (size_t s = 0; s < N; ++s) {
        seen += counts[s] > 0;
        coded += lengths[s] > 0;
        if (counts[s] > 0) {
            EXPECT_GT(lengths[s], 0) << "symbol " << s << " seen but not coded";
        }
        if (lengths[s] > 0)
            space += uint64_t{1} << (15 - lengths[s]);
        cost += uint64_t{counts[s]} * lengths[s];
        deepest = std::max<uint32_t>(deepest, lengths[s]);
        for (size_t t = 0; t < N; ++t)
            if (counts[s] > 0 && counts[t] > counts[s]) {
                EXPECT_LE(lengths[t], lengths[s]) << "a more frequent symbol has a longer code";
            }
    }
    EXPECT_EQ(coded, std::max<size_t>(seen, 2)) << "two codes at least, and none for what was not seen besides";
    EXPECT_EQ(space, uint64_t{1} << 15) << "the code does not fill its space exactly";
    EXPECT_LE(deepest, Case.Limit);
    if (Case.Deepest != 0) {
        EXPECT_EQ(deepest, Case.Deepest);
    }
    const auto [best, depth] = HuffmanCost(Case.Counts);
    if (seen < 2) {
        // One bit a symbol, the least deflate sends.
    } else if (depth <= Case.Limit) {
        EXPECT_EQ(cost, best) << "a Huffman code fits, yet the lengths cost more";
    } else {
        EXPECT_GE(cost, best);
    }

    // Canonical codes: each length's codes follow on from the shorter ones'.
    const std::array<uint16_t, N> codes = PngCanonicalCodes(lengths);
    std::vector<std::pair<uint32_t, uint32_t>> sent;  // (length, code from its first bit)
    for (size_t s = 0; s < N; ++s) {
        uint32_t code = 0;
        for (uint32_t i = 0; i < lengths[s]; ++i)
            code = code << 1 | (codes[s] >> i & 1);
        if (lengths[s] > 0)
            sent.push_back({lengths[s], code});
    }
    for (size_t a = 0; a < sent.size(); ++a)
        for (size_t b = 0; b < sent.size(); ++b)
            if (a != b && sent[a].first <= sent[b].first) {
                EXPECT_NE(sent[a].second, sent[b].second >> (sent[b].first - sent[a].first)) << "not prefix-free";
            }
}

class PngBlockCodes : public ::testing::TestWithParam<TCodeCase> {};

// Lengths no longer than the limit, for the most skewed counts there are as
// well; a complete code; the best there is when a Huffman code fits.
TEST_P(PngBlockCodes, WithinTheLimitCompleteAndBestWhereHuffmanFits)
{
    const TCodeCase& c = GetParam();
    if (c.Counts.size() == 288)
        ExpectGoodLengths<288>(c);
    else if (c.Counts.size() == 30)
        ExpectGoodLengths<30>(c);
    else
        ExpectGoodLengths<19>(c);
}

INSTANTIATE_TEST_SUITE_P(Cases, PngBlockCodes,
                         ::testing::Values(
                             // A Huffman code of these would be 21, 19, 11 bits deep.
                             TCodeCase{"Fibonacci22Literals", FibonacciCounts(288, 22), 15, 15},
                             TCodeCase{"Fibonacci20Distances", FibonacciCounts(30, 20), 15, 15},
                             TCodeCase{"Fibonacci12CodeLengths", FibonacciCounts(19, 12), 7, 7},
                             // Within the limit: Huffman's own lengths.
                             TCodeCase{"Fibonacci15Literals", FibonacciCounts(288, 15), 15, 14},
                             TCodeCase{"Fibonacci8CodeLengths", FibonacciCounts(19, 8), 7, 7},
                             // No symbol, one, two: two codes of one bit.
                             TCodeCase{"NoDistances", std::vector<uint32_t>(30, 0), 15, 1},
                             TCodeCase{"OneDistance",
                                       [] {
                                           std::vector<uint32_t> c(30, 0);
                                           c[7] = 9;
                                           return c;
                                       }(),
                                       15, 1},
                             TCodeCase{"FirstDistanceOnly",
                                       [] {
                                           std::vector<uint32_t> c(30, 0);
                                           c[0] = 1;
                                           return c;
                                       }(),
                                       15, 1},
                             TCodeCase{"EveryLiteralOnce", std::vector<uint32_t>(288, 1), 15, 9},
                             // Drawn counts, more and less skewed.
                             TCodeCase{"GeometricLiterals", GeometricCounts(288, 0.6, 16384, 1), 15},
                             TCodeCase{"GeometricDistances", GeometricCounts(30, 0.5, 16384, 2), 15},
                             TCodeCase{"GeometricCodeLengths", GeometricCounts(19, 0.5, 300, 3), 7},
                             TCodeCase{"GeometricCodeLengthsFew", GeometricCounts(19, 0.3, 40, 5), 7},
                             TCodeCase{"FlatterLiterals", GeometricCounts(288, 0.98, 16384, 4), 15}),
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
