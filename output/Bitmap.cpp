#include "Bitmap.h"

#include <QBuffer>
#include <QtEndian>
#include <algorithm>
#include <cmath>
#include <limits>

#include "PainterDevice.h"

namespace {

constexpr int kBmpHeaders = 14 + 40;  // file header and BITMAPINFOHEADER
constexpr int kXPelsPerMeter = 38;    // offsets in the file
constexpr int kYPelsPerMeter = 42;
// A bitmap is painted in 32 bits first; beyond this it is refused rather than
// risking the machine's memory.
constexpr qint64 kMaxImageBytes = qint64{2} << 30;

// What a BMP of this image takes on disk: rows padded to four bytes.
qint64 BitmapFileSize(qint64 Width, qint64 Height, int BitsPerPixel)
{
    const qint64 row = (Width * BitsPerPixel + 31) / 32 * 4;
    const qint64 palette = BitsPerPixel == 1 ? 2 * 4 : 0;
    return kBmpHeaders + palette + row * Height;
}

// The converter leaves the bits after the last pixel of a 1-bit row as they
// were in memory, and the BMP writer copies whole rows: clear them so that
// the same symbol always gives the same file.
void ClearRowPadding(QImage& Image)
{
    const int usedBytes = Image.width() / 8;
    const int usedBits = Image.width() % 8;
    for (int y = 0; y < Image.height(); ++y) {
        uchar* row = Image.scanLine(y);
        int next = usedBytes;
        if (usedBits != 0)
            row[next++] &= static_cast<uchar>(0xFF00 >> usedBits);
        std::fill(row + next, row + Image.bytesPerLine(), uchar{0});
    }
}

QByteArray Encode(const QImage& Image, const char* Format)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    return Image.save(&buffer, Format) ? bytes : QByteArray();
}

}  // namespace

int32_t BitmapPixelsPerMeter(int Dpi) { return static_cast<int32_t>(Dpi * 1000.0 / 25.4) + 1; }

std::optional<QImage> RenderSymbol(const TOutputSymbol& Symbol, int Dpi, bool Monochrome, QString* Error)
{
    const TOutputLayout layout = LayOutSymbol(Symbol, Dpi);
    if (layout.Result == 0) {
        if (Error != nullptr)
            *Error = QStringLiteral("There is no symbol at %1 dpi: the text is empty or does not fit, or the "
                                    "symbol would be too large at this resolution.")
                         .arg(Dpi);
        return std::nullopt;
    }
    const int bits = Monochrome ? 1 : 24;
    if (BitmapFileSize(layout.Width(), layout.Height(), bits) > std::numeric_limits<uint32_t>::max() ||
        qint64{layout.Width()} * layout.Height() * 4 > kMaxImageBytes) {
        if (Error != nullptr)
            *Error = QStringLiteral("The bitmap of %1 x %2 pixels is too large to make; lower the "
                                    "resolution or the module size.")
                         .arg(layout.Width())
                         .arg(layout.Height());
        return std::nullopt;
    }
    QImage image(layout.Width(), layout.Height(), QImage::Format_RGB32);
    if (image.isNull()) {
        if (Error != nullptr)
            *Error = QStringLiteral("There is not enough memory for a bitmap of %1 x %2 pixels; lower the "
                                    "resolution or the module size.")
                         .arg(layout.Width())
                         .arg(layout.Height());
        return std::nullopt;
    }
    image.fill(Qt::white);
    {
        QPainter painter(&image);
        TPainterDevice device(painter);
        PaintSymbol(Symbol, layout, device.DC(), 8, 8);
    }
    const int dotsPerMeter = static_cast<int>(std::lround(Dpi / 0.0254));
    if (Monochrome) {
        // Colour 0 black, colour 1 white: the only two values painted.
        image = image.convertToFormat(QImage::Format_Mono, {qRgb(0, 0, 0), qRgb(255, 255, 255)},
                                      Qt::ThresholdDither);
        if (image.isNull()) {
            if (Error != nullptr)
                *Error = QStringLiteral("There is not enough memory for the bitmap.");
            return std::nullopt;
        }
        ClearRowPadding(image);
    }
    image.setDotsPerMeterX(dotsPerMeter);
    image.setDotsPerMeterY(dotsPerMeter);
    return image;
}

namespace {

std::optional<QByteArray> EncodeSymbol(const TOutputSymbol& Symbol, int Dpi, bool Monochrome, const char* Format,
                                       QString* Error)
{
    const std::optional<QImage> image = RenderSymbol(Symbol, Dpi, Monochrome, Error);
    if (!image)
        return std::nullopt;
    QByteArray bytes = Encode(*image, Format);
    if (bytes.isEmpty()) {
        if (Error != nullptr)
            *Error = QStringLiteral("The %1 could not be encoded.").arg(QLatin1String(Format));
        return std::nullopt;
    }
    return bytes;
}

}  // namespace

std::optional<QByteArray> WriteBitmap(const TOutputSymbol& Symbol, int Dpi, bool Monochrome, QString* Error)
{
    std::optional<QByteArray> bytes = EncodeSymbol(Symbol, Dpi, Monochrome, "BMP", Error);
    if (!bytes || bytes->size() < kBmpHeaders) {
        if (bytes && Error != nullptr)
            *Error = QStringLiteral("The BMP could not be encoded.");
        return std::nullopt;
    }
    // Qt rounds the resolution its own way; the header carries ours.
    const int32_t ppm = BitmapPixelsPerMeter(Dpi);
    qToLittleEndian<int32_t>(ppm, bytes->data() + kXPelsPerMeter);
    qToLittleEndian<int32_t>(ppm, bytes->data() + kYPelsPerMeter);
    return bytes;
}

std::optional<QByteArray> WritePng(const TOutputSymbol& Symbol, int Dpi, bool Monochrome, QString* Error)
{
    return EncodeSymbol(Symbol, Dpi, Monochrome, "PNG", Error);
}
