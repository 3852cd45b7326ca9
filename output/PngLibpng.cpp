// PNG through libpng, its rows filtered and compressed as PngRows.h says.
#include <png.h>

#include <csetjmp>

#include "Png.h"
#include "PngRows.h"

namespace {

void Append(png_structp Png, png_bytep Data, png_size_t Length)
{
    auto* out = static_cast<TBytes*>(png_get_io_ptr(Png));
    out->insert(out->end(), Data, Data + Length);
}

void Flush(png_structp) {}

// libpng reports errors by longjmp; a message is kept for the caller.
void OnError(png_structp Png, png_const_charp Message)
{
    if (auto* text = static_cast<std::string*>(png_get_error_ptr(Png)))
        *text = Message;
    png_longjmp(Png, 1);
}

void OnWarning(png_structp, png_const_charp) {}

}  // namespace

std::optional<TBytes> EncodePng(const TRaster& Raster, int32_t PixelsPerMeter, std::string* Error)
{
    std::string message;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, &message, OnError, OnWarning);
    if (png == nullptr) {
        if (Error != nullptr)
            *Error = "There is not enough memory to encode the PNG.";
        return std::nullopt;
    }
    png_infop info = png_create_info_struct(png);
    // Everything that outlives a longjmp is declared before setjmp.
    TBytes out;
    if (info == nullptr || setjmp(png_jmpbuf(png)) != 0) {
        png_destroy_write_struct(&png, &info);
        if (Error != nullptr)
            *Error = "The PNG could not be encoded: " + (message.empty() ? std::string("out of memory") : message);
        return std::nullopt;
    }
    png_set_write_fn(png, &out, Append, Flush);
    if (Raster.Monochrome) {
        png_set_IHDR(png, info, static_cast<png_uint_32>(Raster.Width), static_cast<png_uint_32>(Raster.Height), 1,
                     PNG_COLOR_TYPE_PALETTE, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                     PNG_FILTER_TYPE_DEFAULT);
        png_color palette[2] = {{0, 0, 0}, {255, 255, 255}};
        png_set_PLTE(png, info, palette, 2);
    } else {
        png_set_IHDR(png, info, static_cast<png_uint_32>(Raster.Width), static_cast<png_uint_32>(Raster.Height), 8,
                     PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    }
    png_set_pHYs(png, info, static_cast<png_uint_32>(PixelsPerMeter), static_cast<png_uint_32>(PixelsPerMeter),
                 PNG_RESOLUTION_METER);
    png_set_compression_strategy(png, PngZlibStrategy(Raster.Monochrome));
    // Both filters from the start, so that libpng keeps the row above; from
    // the second row on each row gets its own. The first row is libpng's
    // choice between them.
    const int fresh = PngFreshRowsSub(Raster) ? PNG_FILTER_SUB : PNG_FILTER_NONE;
    png_set_filter(png, PNG_FILTER_TYPE_BASE, fresh | PNG_FILTER_UP);
    png_write_info(png, info);
    if (!Raster.Monochrome)
        png_set_bgr(png);  // the raster is blue, green, red as in a BMP
    for (int32_t y = 0; y < Raster.Height; ++y) {
        if (y > 0)
            png_set_filter(png, PNG_FILTER_TYPE_BASE, PngRowRepeats(Raster, y) ? PNG_FILTER_UP : fresh);
        png_write_row(png, Raster.Row(y));
    }
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    return out;
}
