// libpng behind the decoder module's C interface: a PNG read back as gray.
#include <png.h>
#include <zlib.h>

#include <algorithm>
#include <cstring>
#include <string>

#include "cli/Decoder.h"

namespace {

uint32_t BigEndian(const uint8_t* At)
{
    return uint32_t{At[0]} << 24 | uint32_t{At[1]} << 16 | uint32_t{At[2]} << 8 | At[3];
}

// The bytes of filtered rows that the header's size needs: a filter byte and
// the packed pixels of each row, of each of the seven passes when interlaced.
// Header is IHDR's data, which libpng has checked.
uint64_t RowBytesNeeded(const uint8_t* Header)
{
    const uint64_t width = BigEndian(Header), height = BigEndian(Header + 4);
    const unsigned depth = Header[8], colourType = Header[9], interlace = Header[12];
    const unsigned channels = colourType == 2 ? 3 : colourType == 4 ? 2 : colourType == 6 ? 4 : 1;
    const uint64_t bits = uint64_t{channels} * depth;
    const auto rows = [bits](uint64_t Width, uint64_t Height) {
        return Width == 0 || Height == 0 ? 0 : Height * (1 + (Width * bits + 7) / 8);
    };
    if (interlace == 0)
        return rows(width, height);
    // Adam7: where each pass starts and how far it steps, across and down.
    constexpr unsigned kStartX[7] = {0, 4, 0, 2, 0, 1, 0}, kStepX[7] = {8, 8, 4, 4, 2, 2, 1};
    constexpr unsigned kStartY[7] = {0, 0, 4, 0, 2, 0, 1}, kStepY[7] = {8, 8, 8, 4, 4, 2, 2};
    uint64_t total = 0;
    for (int pass = 0; pass < 7; ++pass) {
        const uint64_t w = width > kStartX[pass] ? (width - kStartX[pass] + kStepX[pass] - 1) / kStepX[pass] : 0;
        const uint64_t h = height > kStartY[pass] ? (height - kStartY[pass] + kStepY[pass] - 1) / kStepY[pass] : 0;
        total += rows(w, h);
    }
    return total;
}

// Whether the image data inflates to no more than Needed bytes. It is
// inflated into scratch memory and counted, and no further than one byte past
// Needed: libpng, once the rows are complete, inflates whatever follows to
// its end, for as long as that takes. Anything else wrong with the chunks or
// the stream is left to libpng, which then stops where this stopped.
bool InflatesWithin(const uint8_t* Bytes, size_t Size, uint64_t Needed)
{
    z_stream stream{};
    if (inflateInit2(&stream, 15) != Z_OK)
        return true;
    uint8_t scratch[65536];
    uint64_t total = 0;
    bool ended = false, inData = false;
    for (size_t at = 8; !ended && Size - at >= 12;) {
        const uint32_t length = BigEndian(Bytes + at);
        if (length > Size - at - 12)
            break;
        if (std::memcmp(Bytes + at + 4, "IDAT", 4) == 0) {
            inData = true;
            stream.next_in = const_cast<uint8_t*>(Bytes + at + 8);
            stream.avail_in = length;
            while (stream.avail_in > 0 && !ended) {
                const uint64_t room = std::min<uint64_t>(sizeof scratch, Needed + 1 - total);
                stream.next_out = scratch;
                stream.avail_out = static_cast<uInt>(room);
                const int status = inflate(&stream, Z_NO_FLUSH);
                total += room - stream.avail_out;
                if (total > Needed) {
                    inflateEnd(&stream);
                    return false;
                }
                ended = status != Z_OK;
            }
        } else if (inData) {
            break;  // the image data is one run of IDAT chunks
        }
        at += 12 + size_t{length};
    }
    inflateEnd(&stream);
    return true;
}

}  // namespace

extern "C" __attribute__((visibility("default"))) int tarnwick_read_png(const uint8_t* Bytes, size_t Size,
                                                                        TGrayAllocator Allocate, void* Context,
                                                                        char* Error, size_t ErrorSize)
{
    const auto fail = [Error, ErrorSize](const char* Message) {
        if (ErrorSize > 0) {
            std::strncpy(Error, Message, ErrorSize - 1);
            Error[ErrorSize - 1] = '\0';
        }
        return 0;
    };
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (png_image_begin_read_from_memory(&image, Bytes, Size) == 0)
        return fail(image.message);
    // Allocated first: its limit on pixels bounds what the rows may need.
    uint8_t* pixels = Allocate(Context, image.width, image.height);
    if (pixels == nullptr) {
        png_image_free(&image);
        return -1;
    }
    // IHDR comes first, right after the signature: libpng has read it.
    const uint64_t needed = RowBytesNeeded(Bytes + 16);
    if (!InflatesWithin(Bytes, Size, needed)) {
        png_image_free(&image);
        const std::string message = "its image data inflates to more than the " + std::to_string(needed) +
                                    " bytes that its " + std::to_string(image.width) + " x " +
                                    std::to_string(image.height) + " pixels need";
        return fail(message.c_str());
    }
    // Gray on white, whatever the PNG's colour type and transparency.
    image.format = PNG_FORMAT_GRAY;
    const png_color white = {255, 255, 255};
    if (png_image_finish_read(&image, &white, pixels, static_cast<png_int_32>(image.width), nullptr) == 0)
        return fail(image.message);
    return 1;
}
