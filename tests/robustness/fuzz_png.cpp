// libFuzzer target for the PNG writer: any 1-bit raster of any width and
// height must come back from libpng's reader (which checks every CRC, and
// zlib's inflate under it the Adler-32) pixel for pixel.
//
// Input layout:
//   bytes 0..1    the width: 1 + (byte0 << 8 | byte1) * 97 % 300001, so that
//                 rows longer than the deflate window occur
//   byte  2       height - 1, taken modulo what keeps the raster near 256 KiB
//   bytes 3..     per row a control byte: odd, the row above again; even,
//                 a fresh row of runs, (count, value) pairs from what follows
//                 (count 1..64 bytes), the input read round when it runs out
#include <png.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "output/Png.h"
#include "tests/robustness/FuzzCheck.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size)
{
    if (Size < 5)
        return 0;
    TRaster raster;
    raster.Monochrome = true;
    raster.Width = 1 + static_cast<int32_t>((Data[0] << 8 | Data[1]) * 97 % 300001);
    const size_t rowBytes = (static_cast<size_t>(raster.Width) + 7) / 8;
    raster.Height = 1 + static_cast<int32_t>(Data[2] % std::max<size_t>(2, 262144 / rowBytes));
    raster.Stride = (rowBytes + 3) / 4 * 4;
    raster.Pixels.assign(raster.Stride * static_cast<size_t>(raster.Height), 0);
    const uint8_t* in = Data + 3;
    const size_t inSize = Size - 3;
    size_t at = 0;
    const auto next = [&]() { return in[at++ % inSize]; };
    for (int32_t y = 0; y < raster.Height; ++y) {
        uint8_t* row = raster.Pixels.data() + static_cast<size_t>(y) * raster.Stride;
        if (y > 0 && (next() & 1) != 0) {
            std::copy(row - raster.Stride, row, row);
            continue;
        }
        for (size_t x = 0; x < rowBytes;) {
            const size_t count = 1 + next() % 64;
            const uint8_t value = next();
            for (size_t n = 0; n < count && x < rowBytes; ++n)
                row[x++] = value;
        }
    }

    const COLORREF dark = 0x00204080;
    const std::optional<TBytes> png = EncodePng(raster, dark, 3780, nullptr);
    CHECK(png.has_value());

    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    CHECK(png_image_begin_read_from_memory(&image, png->data(), png->size()) != 0);
    CHECK(image.width == static_cast<png_uint_32>(raster.Width));
    CHECK(image.height == static_cast<png_uint_32>(raster.Height));
    image.format = PNG_FORMAT_RGB;
    std::vector<uint8_t> pixels(PNG_IMAGE_SIZE(image));
    CHECK(png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr) != 0);
    for (int32_t y = 0; y < raster.Height; ++y) {
        const uint8_t* row = raster.Row(y);
        for (int32_t x = 0; x < raster.Width; ++x) {
            const uint8_t* read = pixels.data() + (static_cast<size_t>(y) * raster.Width + x) * 3;
            const bool white = (row[x / 8] >> (7 - x % 8) & 1) != 0;
            CHECK(read[0] == (white ? 255 : (dark & 0xFF)));
            CHECK(read[1] == (white ? 255 : (dark >> 8 & 0xFF)));
            CHECK(read[2] == (white ? 255 : (dark >> 16 & 0xFF)));
        }
    }
    return 0;
}
