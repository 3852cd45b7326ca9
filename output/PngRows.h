// How the PNG writer filters the rows of its 1-bit pictures.
//
// A picture of modules repeats each row as many times as a module has
// pixels. A row equal to the one above is filtered Up, which makes it its
// filter byte 2 and zeros, and the compressor sends runs of such rows as
// copies or zero runs without searching them. Any other row is left as it
// is.
#pragma once

#include <cstring>

#include "output/Bytes.h"
#include "output/Raster.h"

inline constexpr uint8_t kPngFilterNone = 0;
inline constexpr uint8_t kPngFilterUp = 2;

// The bytes of one row as PNG stores it, without the filter byte.
inline size_t PngRowBytes(const TRaster& Raster) { return (static_cast<size_t>(Raster.Width) + 7) / 8; }

// True when row Y is the row above it again, to be filtered Up.
inline bool PngRowRepeats(const TRaster& Raster, int32_t Y)
{
    return Y > 0 && std::memcmp(Raster.Row(Y), Raster.Row(Y - 1), PngRowBytes(Raster)) == 0;
}

// Row Y, one that does not repeat the row above, as PNG stores it: its filter
// byte, then PngRowBytes bytes.
inline void PngFilterFreshRow(const TRaster& Raster, int32_t Y, uint8_t* Out)
{
    Out[0] = kPngFilterNone;
    std::memcpy(Out + 1, Raster.Row(Y), PngRowBytes(Raster));
}
