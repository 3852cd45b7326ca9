// libpng behind the decoder module's C interface: a PNG read back as gray.
#include <png.h>

#include <cstring>

#include "Decoder.h"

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
    uint8_t* pixels = Allocate(Context, image.width, image.height);
    if (pixels == nullptr) {
        png_image_free(&image);
        return -1;
    }
    // Gray on white, whatever the PNG's colour type and transparency.
    image.format = PNG_FORMAT_GRAY;
    const png_color white = {255, 255, 255};
    if (png_image_finish_read(&image, &white, pixels, static_cast<png_int_32>(image.width), nullptr) == 0)
        return fail(image.message);
    return 1;
}
