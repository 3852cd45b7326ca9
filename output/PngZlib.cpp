// PNG without libpng, for Windows: signature, IHDR, PLTE for the 1-bit
// picture, pHYs, the zlib stream of filtered rows in IDAT chunks, IEND. The
// rows are filtered and compressed as PngRows.h says, and everything else is
// done as libpng does it, so that the bytes are those of the Linux build.
#include <zlib.h>

#include <algorithm>
#include <new>

#include "Png.h"
#include "PngRows.h"

namespace {

constexpr size_t kChunkData = 8192;  // IDAT chunk size, as libpng writes them

void PutU32Big(TBytes& Out, uint32_t Value)
{
    for (int shift = 24; shift >= 0; shift -= 8)
        Out.push_back(static_cast<uint8_t>(Value >> shift));
}

void Chunk(TBytes& Out, const char (&Type)[5], const uint8_t* Data, size_t Length)
{
    PutU32Big(Out, static_cast<uint32_t>(Length));
    const size_t start = Out.size();
    Out.insert(Out.end(), Type, Type + 4);
    Out.insert(Out.end(), Data, Data + Length);
    const uLong crc = crc32(0L, Out.data() + start, static_cast<uInt>(Length + 4));
    PutU32Big(Out, static_cast<uint32_t>(crc));
}

// The sum libpng compares filters by: the bytes taken as signed, their sizes added.
uint64_t SignedSum(const uint8_t* Bytes, size_t Length)
{
    uint64_t sum = 0;
    for (size_t i = 0; i < Length; ++i)
        sum += Bytes[i] < 128 ? Bytes[i] : 256 - Bytes[i];
    return sum;
}

// The rows with their filter bytes, RGB turned from BGR: Up (zeros) for a
// row that repeats the one above, otherwise Sub or none (PngFreshRowsSub).
// The first row is libpng's choice between that filter and Up, which above
// the first row is the row itself: Up only when its sum is smaller (and
// never in a picture one row high, where libpng drops Up).
TBytes FilterRows(const TRaster& Raster)
{
    const size_t length = PngRowBytes(Raster);
    const bool sub = PngFreshRowsSub(Raster);
    TBytes out((length + 1) * static_cast<size_t>(Raster.Height));
    TBytes rgb(Raster.Monochrome ? 0 : length);
    for (int32_t y = 0; y < Raster.Height; ++y) {
        uint8_t* row = out.data() + (length + 1) * static_cast<size_t>(y);
        if (PngRowRepeats(Raster, y)) {
            row[0] = 2;  // Up; the rest is zero already
            continue;
        }
        const uint8_t* in = Raster.Row(y);
        if (Raster.Monochrome) {
            std::copy(in, in + length, row + 1);
            continue;
        }
        for (size_t x = 0; x < length; x += 3) {
            rgb[x] = in[x + 2];
            rgb[x + 1] = in[x + 1];
            rgb[x + 2] = in[x];
        }
        if (!sub) {
            std::copy(rgb.begin(), rgb.end(), row + 1);
            continue;
        }
        row[0] = 1;
        for (size_t i = 0; i < length; ++i)
            row[i + 1] = static_cast<uint8_t>(rgb[i] - (i >= 3 ? rgb[i - 3] : 0));
        if (y == 0 && Raster.Height > 1 && SignedSum(rgb.data(), length) < SignedSum(row + 1, length)) {
            row[0] = 2;
            std::copy(rgb.begin(), rgb.end(), row + 1);
        }
    }
    return out;
}

// libpng's window for a small picture: halved while the data and zlib's 262
// bytes of lookahead still fit in half of it.
int WindowBits(size_t DataSize)
{
    int bits = 15;
    if (DataSize <= 16384)
        for (size_t half = size_t{1} << (bits - 1); DataSize + 262 <= half; half >>= 1)
            --bits;
    return bits;
}

// libpng's rewrite of the zlib header for a small picture: the smallest
// window the data fits in, the check bits made good again.
void NarrowHeader(TBytes& Stream, size_t DataSize)
{
    unsigned cmf = Stream[0];
    if (DataSize > 16384 || (cmf & 0x0F) != 8 || (cmf & 0xF0) > 0x70)
        return;
    unsigned info = cmf >> 4;
    unsigned half = 1u << (info + 7);
    if (DataSize > half)
        return;
    do {
        half >>= 1;
        --info;
    } while (info > 0 && DataSize <= half);
    cmf = (cmf & 0x0F) | (info << 4);
    Stream[0] = static_cast<uint8_t>(cmf);
    unsigned flags = Stream[1] & 0xE0u;
    flags += 0x1F - ((cmf << 8) + flags) % 0x1F;
    Stream[1] = static_cast<uint8_t>(flags);
}

bool Deflate(const TBytes& Data, bool Monochrome, TBytes& Out)
{
    z_stream stream{};
    // libpng's level and memory: zlib's defaults.
    if (deflateInit2(&stream, Z_DEFAULT_COMPRESSION, Z_DEFLATED, WindowBits(Data.size()), 8,
                     PngZlibStrategy(Monochrome)) != Z_OK)
        return false;
    Out.resize(deflateBound(&stream, static_cast<uLong>(Data.size())));
    stream.next_in = const_cast<Bytef*>(Data.data());
    stream.avail_in = static_cast<uInt>(Data.size());
    stream.next_out = Out.data();
    stream.avail_out = static_cast<uInt>(Out.size());
    const int result = deflate(&stream, Z_FINISH);
    Out.resize(stream.total_out);
    deflateEnd(&stream);
    if (result != Z_STREAM_END)
        return false;
    NarrowHeader(Out, Data.size());
    return true;
}

}  // namespace

std::optional<TBytes> EncodePngZlib(const TRaster& Raster, int32_t PixelsPerMeter, std::string* Error)
{
    try {
        TBytes packed;
        if (!Deflate(FilterRows(Raster), Raster.Monochrome, packed)) {
            if (Error != nullptr)
                *Error = "The PNG could not be encoded: zlib failed.";
            return std::nullopt;
        }

        TBytes out = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
        TBytes header;
        PutU32Big(header, static_cast<uint32_t>(Raster.Width));
        PutU32Big(header, static_cast<uint32_t>(Raster.Height));
        header.push_back(Raster.Monochrome ? 1 : 8);  // bit depth
        header.push_back(Raster.Monochrome ? 3 : 2);  // colour type: palette, or RGB
        header.insert(header.end(), {0, 0, 0});       // deflate, adaptive filtering, no interlace
        Chunk(out, "IHDR", header.data(), header.size());
        if (Raster.Monochrome) {
            const uint8_t palette[6] = {0, 0, 0, 255, 255, 255};
            Chunk(out, "PLTE", palette, sizeof palette);
        }
        TBytes physical;
        PutU32Big(physical, static_cast<uint32_t>(PixelsPerMeter));
        PutU32Big(physical, static_cast<uint32_t>(PixelsPerMeter));
        physical.push_back(1);  // the unit is the metre
        Chunk(out, "pHYs", physical.data(), physical.size());
        for (size_t at = 0; at < packed.size(); at += kChunkData)
            Chunk(out, "IDAT", packed.data() + at, std::min(kChunkData, packed.size() - at));
        Chunk(out, "IEND", nullptr, 0);
        return out;
    } catch (const std::bad_alloc&) {
        if (Error != nullptr)
            *Error = "There is not enough memory to encode the PNG.";
        return std::nullopt;
    }
}

#if defined(_WIN32)
std::optional<TBytes> EncodePng(const TRaster& Raster, int32_t PixelsPerMeter, std::string* Error)
{
    return EncodePngZlib(Raster, PixelsPerMeter, Error);
}
#endif
