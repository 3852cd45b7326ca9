// How the PNG writer filters the rows.
//
// A picture of modules repeats each row as many times as a module has
// pixels. A row equal to the one above is filtered Up, which makes it its
// filter byte 2 and zeros, and the compressor sends such rows as copies of
// the row before without looking at them. Any other row is left as it is in
// the 1-bit picture and filtered Sub in RGB, where runs of one colour become
// zeros.
#pragma once

#include <cstring>

#include "Bitmap.h"

inline constexpr uint8_t kPngFilterNone = 0;
inline constexpr uint8_t kPngFilterSub = 1;
inline constexpr uint8_t kPngFilterUp = 2;

// The bytes of one row as PNG stores it, without the filter byte.
inline size_t PngRowBytes(const TRaster& Raster)
{
    return Raster.Monochrome ? (static_cast<size_t>(Raster.Width) + 7) / 8 : static_cast<size_t>(Raster.Width) * 3;
}

// True when row Y is the row above it again, to be filtered Up.
inline bool PngRowRepeats(const TRaster& Raster, int32_t Y)
{
    return Y > 0 && std::memcmp(Raster.Row(Y), Raster.Row(Y - 1), PngRowBytes(Raster)) == 0;
}

// Row Y, one that does not repeat the row above, as PNG stores it: its filter
// byte, then PngRowBytes bytes. RGB is turned from the raster's blue, green,
// red and each byte less the same colour's byte one pixel to the left.
inline void PngFilterFreshRow(const TRaster& Raster, int32_t Y, uint8_t* Out)
{
    const uint8_t* in = Raster.Row(Y);
    if (Raster.Monochrome) {
        Out[0] = kPngFilterNone;
        std::memcpy(Out + 1, in, PngRowBytes(Raster));
        return;
    }
    Out[0] = kPngFilterSub;
    uint8_t left[3] = {0, 0, 0};  // red, green, blue of the pixel to the left
    for (int32_t x = 0; x < Raster.Width; ++x, in += 3, Out += 3) {
        const uint8_t red = in[2], green = in[1], blue = in[0];
        Out[1] = static_cast<uint8_t>(red - left[0]);
        Out[2] = static_cast<uint8_t>(green - left[1]);
        Out[3] = static_cast<uint8_t>(blue - left[2]);
        left[0] = red;
        left[1] = green;
        left[2] = blue;
    }
}
