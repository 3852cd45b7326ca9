// The one place that turns a raster into PNG bytes. On Linux libpng does it;
// the Windows build, which has no libpng, has a small chunk writer over zlib.
#pragma once

#include <optional>
#include <string>

#include "Bitmap.h"

// An 8-bit RGB PNG, or for a monochrome raster a 1-bit one with the palette
// black, white; pHYs carries PixelsPerMeter on both axes. The build's
// writer: libpng's, or on Windows EncodePngZlib.
std::optional<TBytes> EncodePng(const TRaster& Raster, int32_t PixelsPerMeter, std::string* Error);

// The same bytes from our own chunks over zlib (PngZlib.cpp). Built on Linux
// too, so that tests hold it to libpng's bytes and to outside readers.
std::optional<TBytes> EncodePngZlib(const TRaster& Raster, int32_t PixelsPerMeter, std::string* Error);
