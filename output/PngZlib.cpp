// PNG without libpng, for Windows: signature, IHDR, PLTE for the 1-bit
// picture, pHYs, the zlib stream of filtered rows in IDAT chunks, IEND. Rows
// are filtered as libpng does by default: none for the 1-bit palette picture,
// and for RGB the filter with the smallest sum of absolute differences.
#include <zlib.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <new>

#include "Png.h"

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

uint8_t Paeth(int A, int B, int C)
{
    const int p = A + B - C, pa = std::abs(p - A), pb = std::abs(p - B), pc = std::abs(p - C);
    return static_cast<uint8_t>(pa <= pb && pa <= pc ? A : pb <= pc ? B : C);
}

// One RGB row filtered five ways; the one with the smallest sum of the
// filtered bytes taken as signed wins, the first on ties.
void FilterRow(const uint8_t* Row, const uint8_t* Prior, size_t Length, TBytes& Out)
{
    std::array<TBytes, 5> rows;
    size_t best = 0;
    uint64_t bestSum = UINT64_MAX;
    for (size_t f = 0; f < 5; ++f) {
        TBytes& r = rows[f];
        r.resize(Length + 1);
        r[0] = static_cast<uint8_t>(f);
        uint64_t sum = 0;
        for (size_t i = 0; i < Length; ++i) {
            const int a = i >= 3 ? Row[i - 3] : 0, b = Prior != nullptr ? Prior[i] : 0,
                      c = i >= 3 && Prior != nullptr ? Prior[i - 3] : 0;
            const int predictor = f == 0 ? 0 : f == 1 ? a : f == 2 ? b : f == 3 ? (a + b) / 2 : Paeth(a, b, c);
            const uint8_t v = static_cast<uint8_t>(Row[i] - predictor);
            r[i + 1] = v;
            sum += v < 128 ? v : 256 - v;
        }
        if (sum < bestSum)
            bestSum = sum, best = f;
    }
    Out.insert(Out.end(), rows[best].begin(), rows[best].end());
}

}  // namespace

std::optional<TBytes> EncodePng(const TRaster& Raster, int32_t PixelsPerMeter, std::string* Error)
{
    try {
        // The rows as PNG wants them: RGB rather than BGR, no padding, a filter byte first.
        const size_t length = Raster.Monochrome ? (static_cast<size_t>(Raster.Width) + 7) / 8
                                                : static_cast<size_t>(Raster.Width) * 3;
        TBytes filtered;
        filtered.reserve((length + 1) * static_cast<size_t>(Raster.Height));
        TBytes row(length), prior(length);
        for (int32_t y = 0; y < Raster.Height; ++y) {
            const uint8_t* in = Raster.Row(y);
            if (Raster.Monochrome) {
                filtered.push_back(0);
                filtered.insert(filtered.end(), in, in + length);
                continue;
            }
            for (size_t x = 0; x < length; x += 3) {
                row[x] = in[x + 2];
                row[x + 1] = in[x + 1];
                row[x + 2] = in[x];
            }
            FilterRow(row.data(), y == 0 ? nullptr : prior.data(), length, filtered);
            row.swap(prior);
        }

        uLongf packedLength = compressBound(static_cast<uLong>(filtered.size()));
        TBytes packed(packedLength);
        if (compress2(packed.data(), &packedLength, filtered.data(), static_cast<uLong>(filtered.size()),
                      Z_DEFAULT_COMPRESSION) != Z_OK) {
            if (Error != nullptr)
                *Error = "The PNG could not be encoded: zlib failed.";
            return std::nullopt;
        }
        packed.resize(packedLength);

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
