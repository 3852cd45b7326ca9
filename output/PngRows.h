// How both PNG writers filter the rows and set zlib, so that libpng's writer
// and the Windows one make the same bytes from the same raster.
//
// A picture of modules repeats each row as many times as a module has
// pixels. A row equal to the one above is filtered Up, which makes it zeros;
// any other row is left as it is in the 1-bit picture and filtered Sub in
// RGB, where runs of one colour become zeros. The 1-bit picture, the default
// and the one made most often, is then compressed with zlib's run-length
// matching only, which needs no hash search: a fraction of the time libpng's
// defaults took, for files larger for small symbols (twice at the default 643
// pixels) and smaller for large ones. RGB keeps zlib's default matching, for
// files of the same size in less than half the time libpng's own filter
// choice took.
#pragma once

#include <zlib.h>

#include <cstring>

#include "Bitmap.h"

// zlib's strategy; its level and memory are libpng's defaults (6 and 8).
inline constexpr int PngZlibStrategy(bool Monochrome) { return Monochrome ? Z_RLE : Z_DEFAULT_STRATEGY; }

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
