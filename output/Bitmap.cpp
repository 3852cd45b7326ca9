#include "output/Bitmap.h"

#include <algorithm>
#include <limits>
#include <new>
#include <vector>

#include "output/Png.h"

namespace {

constexpr int64_t kBmpHeaders = 14 + 40;  // file header and BITMAPINFOHEADER
// Beyond this a picture is refused rather than risking the machine's memory
// (the size of the same picture at 32 bits a pixel, so that the limit reads
// the same for every depth).
constexpr int64_t kMaxImageBytes = int64_t{2} << 30;

int64_t RowBytes(int64_t Width, int BitsPerPixel) { return (Width * BitsPerPixel + 31) / 32 * 4; }

// What a BMP of this picture takes on disk: rows padded to four bytes.
int64_t BitmapFileSize(int64_t Width, int64_t Height, int BitsPerPixel)
{
    const int64_t palette = BitsPerPixel == 1 ? 2 * 4 : 0;
    return kBmpHeaders + palette + RowBytes(Width, BitsPerPixel) * Height;
}

// Paints the span [Left, Right) of row Y, clipped to the picture, as
// FillRect paints its pixels.
void FillRow(TRaster& r, int32_t Y, int32_t Left, int32_t Right, COLORREF Color)
{
    const int32_t left = std::max<int32_t>(Left, 0), right = std::min<int32_t>(Right, r.Width);
    if (left >= right)
        return;
    uint8_t* row = r.Pixels.data() + static_cast<size_t>(Y) * r.Stride;
    if (r.Monochrome) {
        // Any painted colour is black in a monochrome picture: clear the
        // span's bits, the whole bytes between at once.
        const int32_t leftByte = left >> 3, lastByte = (right - 1) >> 3;
        uint8_t leftMask = static_cast<uint8_t>(0xFFu >> (left & 7));
        const uint8_t rightMask = static_cast<uint8_t>(0xFF00u >> (((right - 1) & 7) + 1));
        if (leftByte == lastByte)
            leftMask &= rightMask;
        row[leftByte] &= static_cast<uint8_t>(~leftMask);
        if (lastByte > leftByte) {
            std::fill(row + leftByte + 1, row + lastByte, uint8_t{0});
            row[lastByte] &= static_cast<uint8_t>(~rightMask);
        }
        return;
    }
    const uint8_t blue = static_cast<uint8_t>(Color >> 16), green = static_cast<uint8_t>(Color >> 8),
                  red = static_cast<uint8_t>(Color);
    for (int32_t x = left; x < right; ++x) {
        row[3 * x] = blue;
        row[3 * x + 1] = green;
        row[3 * x + 2] = red;
    }
}

// A BMP palette entry (blue, green, red, 0 in the file's order) of a COLORREF.
uint32_t Bgr(COLORREF Color) { return (Color & 0xFF) << 16 | (Color & 0xFF00) | (Color >> 16 & 0xFF); }

}  // namespace

int32_t BitmapPixelsPerMeter(int Dpi) { return static_cast<int32_t>(Dpi * 1000.0 / 25.4) + 1; }

// Dpi / 0.0254 to the nearest, in whole numbers (no halves can arise).
int32_t PngPixelsPerMeter(int Dpi)
{
    const int64_t tenThousandths = int64_t{Dpi} * 10000;
    return static_cast<int32_t>(Dpi < 0 ? -((-tenThousandths + 127) / 254) : (tenThousandths + 127) / 254);
}

std::optional<TRaster> RenderSymbol(const TOutputSymbol& Symbol, int Dpi, bool Monochrome, TOutputError* Error)
{
    return RenderPicture(Symbol, LayOutPicture(Symbol, Dpi), Dpi, Monochrome, Error);
}

std::optional<TRaster> RenderPicture(const TOutputSymbol& Symbol, const TOutputPicture& Picture, int Dpi,
                                     bool Monochrome, TOutputError* Error)
{
    const TOutputLayout& layout = Picture.Layout;
    if (layout.Result == 0)
        return ReportFailure(Error, NoSymbolError(Dpi));
    const int bits = Monochrome ? 1 : 24;
    const int64_t width = layout.Width(), height = layout.Height();
    if (BitmapFileSize(width, height, bits) > std::numeric_limits<uint32_t>::max() ||
        width * height * 4 > kMaxImageBytes)
        return ReportFailure(Error, {TOutputFailure::BitmapTooLarge, width, height});

    TRaster raster;
    raster.Width = layout.Width();
    raster.Height = layout.Height();
    raster.Monochrome = Monochrome;
    raster.Stride = static_cast<size_t>(RowBytes(width, bits));
    try {
        raster.Pixels.assign(raster.Stride * static_cast<size_t>(height), 0);
    } catch (const std::bad_alloc&) {
        return ReportFailure(Error, {TOutputFailure::BitmapNoMemory, width, height});
    }
    // Rows between two consecutive rectangle edges are covered by the same
    // rectangles, and a module is many rows high: each such band is made
    // once, in its first row, and copied down.
    std::vector<uint8_t> startsBand(static_cast<size_t>(raster.Height) + 1, 0);
    startsBand[0] = 1;
    for (const RECT& rect : Picture.Rects)
        for (const int32_t edge : {rect.top, rect.bottom})
            if (edge > 0 && edge < raster.Height)
                startsBand[static_cast<size_t>(edge)] = 1;
    // The background (a monochrome picture's 1 bits), the row padding left zero.
    const size_t used = Monochrome ? static_cast<size_t>(width / 8) : static_cast<size_t>(width * 3);
    const int restBits = Monochrome ? static_cast<int>(width % 8) : 0;
    const COLORREF background = PaintedBackground(Symbol);
    for (int32_t y = 0; y < raster.Height; ++y) {
        if (startsBand[static_cast<size_t>(y)] == 0)
            continue;
        uint8_t* row = raster.Pixels.data() + static_cast<size_t>(y) * raster.Stride;
        if (Monochrome || background == 0x00FFFFFF) {
            std::fill(row, row + used, uint8_t{0xFF});
        } else {
            FillRow(raster, y, 0, raster.Width, background);
        }
        if (restBits != 0)
            row[used] = static_cast<uint8_t>(0xFF00 >> restBits);
    }
    for (const RECT& rect : Picture.Rects)
        for (int32_t y = std::max<int32_t>(rect.top, 0), bottom = std::min<int32_t>(rect.bottom, raster.Height);
             y < bottom; ++y)
            if (startsBand[static_cast<size_t>(y)] != 0)
                FillRow(raster, y, rect.left, rect.right, Symbol.Color);
    const uint8_t* first = raster.Pixels.data();
    for (int32_t y = 1; y < raster.Height; ++y) {
        uint8_t* row = raster.Pixels.data() + static_cast<size_t>(y) * raster.Stride;
        if (startsBand[static_cast<size_t>(y)] != 0)
            first = row;
        else
            std::copy(first, first + raster.Stride, row);
    }
    return raster;
}

std::optional<TBytes> WriteBitmap(const TOutputSymbol& Symbol, int Dpi, bool Monochrome, TOutputError* Error)
{
    return WriteBitmap(Symbol, LayOutPicture(Symbol, Dpi), Dpi, Monochrome, Error);
}

std::optional<TBytes> WriteBitmap(const TOutputSymbol& Symbol, const TOutputPicture& Picture, int Dpi, bool Monochrome,
                                  TOutputError* Error)
{
    const std::optional<TRaster> raster = RenderPicture(Symbol, Picture, Dpi, Monochrome, Error);
    if (!raster)
        return std::nullopt;
    const uint32_t palette = Monochrome ? 2 : 0;
    const uint32_t offBits = static_cast<uint32_t>(kBmpHeaders) + 4 * palette;
    const uint32_t imageSize = static_cast<uint32_t>(raster->Stride * static_cast<size_t>(raster->Height));
    const int32_t ppm = BitmapPixelsPerMeter(Dpi);
    TBytes out;
    out.reserve(offBits + imageSize);
    // BITMAPFILEHEADER
    out.push_back('B');
    out.push_back('M');
    PutU32(out, offBits + imageSize);  // bfSize
    PutU32(out, 0);                    // bfReserved1, bfReserved2
    PutU32(out, offBits);
    // BITMAPINFOHEADER: rows from the bottom, uncompressed
    PutU32(out, 40);
    PutI32(out, raster->Width);
    PutI32(out, raster->Height);
    PutU16(out, 1);                    // biPlanes
    PutU16(out, Monochrome ? 1 : 24);  // biBitCount
    PutU32(out, 0);                    // biCompression: BI_RGB
    PutU32(out, imageSize);
    PutI32(out, ppm);      // biXPelsPerMeter
    PutI32(out, ppm);      // biYPelsPerMeter
    PutU32(out, palette);  // biClrUsed
    PutU32(out, palette);  // biClrImportant
    if (Monochrome) {
        PutU32(out, 0x00000000);                      // colour 0: black
        PutU32(out, Bgr(PaintedBackground(Symbol)));  // colour 1: the background, white unless chosen
    }
    for (int32_t y = raster->Height; y-- > 0;)
        out.insert(out.end(), raster->Row(y), raster->Row(y) + raster->Stride);
    return out;
}

std::optional<TBytes> WritePng(const TOutputSymbol& Symbol, int Dpi, bool Monochrome, TOutputError* Error)
{
    return WritePng(Symbol, LayOutPicture(Symbol, Dpi), Dpi, Monochrome, Error);
}

std::optional<TBytes> WritePng(const TOutputSymbol& Symbol, const TOutputPicture& Picture, int Dpi, bool Monochrome,
                               TOutputError* Error)
{
    // A symbol has two colours, so the PNG is always a 1-bit picture whose
    // palette carries the colour: an eighth of an RGB one's rows to make and
    // compress, and the same pixels.
    const std::optional<TRaster> raster = RenderPicture(Symbol, Picture, Dpi, true, Error);
    if (!raster)
        return std::nullopt;
    const std::optional<COLORREF> light =
        Symbol.Transparent ? std::nullopt : std::optional<COLORREF>(PaintedBackground(Symbol));
    return EncodePng(*raster, Monochrome ? 0 : Symbol.Color, light, PngPixelsPerMeter(Dpi), Error);
}
