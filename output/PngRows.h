// How both PNG writers filter the rows and set zlib, so that libpng's writer
// and the Windows one make the same bytes from the same raster.
//
// A picture of modules repeats each row as many times as a module has
// pixels. A row equal to the one above is filtered Up, which makes it zeros;
// any other row is left as it is in the 1-bit picture and filtered Sub in
// RGB, where runs of one colour become zeros. zlib then needs no deep search:
// level 3 for the 1-bit picture, and for RGB, all runs of zeros, run-length
// matching. Against libpng's defaults (level 6, no filter for the 1-bit
// picture, the filter chosen row by row for RGB) this takes less than half
// the instructions for 1-bit, a quarter for RGB, for files of similar size
// (larger for small symbols, smaller for large ones).
#pragma once

#include <zlib.h>

#include <cstring>

#include "Bitmap.h"

// zlib's settings. The 1-bit picture also takes a small hash table and
// symbol buffer (memory level 4): fewer pages to touch, for files of the same
// size; RGB keeps the default 8, which its long runs need.
struct TPngZlib {
    int Level;
    int MemLevel;
    int Strategy;
};
inline constexpr TPngZlib PngZlib(bool Monochrome)
{
    return Monochrome ? TPngZlib{3, 4, Z_DEFAULT_STRATEGY} : TPngZlib{3, 8, Z_RLE};
}

// The bytes of one row as PNG stores it, without the filter byte.
inline size_t PngRowBytes(const TRaster& Raster)
{
    return Raster.Monochrome ? (static_cast<size_t>(Raster.Width) + 7) / 8 : static_cast<size_t>(Raster.Width) * 3;
}

// Whether a row that does not repeat the one above is filtered Sub: in RGB,
// where runs of one colour become zeros, but not one pixel wide, where Sub
// has nothing to subtract (and libpng would not take it).
inline bool PngFreshRowsSub(const TRaster& Raster) { return !Raster.Monochrome && Raster.Width > 1; }

// True when row Y is the row above it again, to be filtered Up.
inline bool PngRowRepeats(const TRaster& Raster, int32_t Y)
{
    return Y > 0 && std::memcmp(Raster.Row(Y), Raster.Row(Y - 1), PngRowBytes(Raster)) == 0;
}
