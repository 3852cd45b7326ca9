// A picture in memory: what the bitmap writer renders and the PNG writer
// encodes.
#pragma once

#include <cstddef>
#include <cstdint>

#include "output/Bytes.h"

// Rows from the top, each row Stride bytes (a multiple of four, as in a BMP,
// the padding zero). Monochrome: one bit a pixel, the leftmost the most
// significant, 0 black and 1 white. Otherwise three bytes a pixel in the
// order blue, green, red.
struct TRaster {
    int32_t Width = 0;
    int32_t Height = 0;
    bool Monochrome = false;
    size_t Stride = 0;
    TBytes Pixels;
    const uint8_t* Row(int32_t Y) const { return Pixels.data() + static_cast<size_t>(Y) * Stride; }
};
