// The one place that turns a raster into PNG bytes, on every platform: our
// own chunks and zlib stream, without zlib or libpng.
#pragma once

#include <optional>

#include "Tarnwick.h"
#include "output/Bytes.h"
#include "output/OutputError.h"
#include "output/Raster.h"

// A 1-bit PNG of a monochrome raster (a symbol has two colours), its palette
// Dark (0x00BBGGRR) for 0 and Light for 1, or a fully transparent entry
// (tRNS) without Light; pHYs carries PixelsPerMeter on both axes. Other
// rasters are refused.
std::optional<TBytes> EncodePng(const TRaster& Raster, COLORREF Dark, std::optional<COLORREF> Light,
                                int32_t PixelsPerMeter, TOutputError* Error);
// The same on white.
inline std::optional<TBytes> EncodePng(const TRaster& Raster, COLORREF Dark, int32_t PixelsPerMeter,
                                       TOutputError* Error)
{
    return EncodePng(Raster, Dark, COLORREF{0x00FFFFFF}, PixelsPerMeter, Error);
}
