// The one place that turns a raster into PNG bytes, on every platform: our
// own chunks and zlib stream, without zlib or libpng.
#pragma once

#include <optional>

#include "Bitmap.h"

// An 8-bit RGB PNG, or for a monochrome raster a 1-bit one with the palette
// Dark (0x00BBGGRR), white; pHYs carries PixelsPerMeter on both axes.
std::optional<TBytes> EncodePng(const TRaster& Raster, COLORREF Dark, int32_t PixelsPerMeter, TOutputError* Error);
