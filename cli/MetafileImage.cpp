/*
 * Walks the records of an Enhanced Metafile in order, tracking which brush each handle was created
 * with and which one is selected. Each PATCOPY block transfer is kept as a rectangle in the brush
 * selected at that moment. Records of other types are stepped over by their size, and the walk
 * ends at the end-of-file record. The rectangles are then painted on white into a QImage, scaled
 * down so its longer side is at most kMaxSide pixels.
 */
#include "MetafileImage.h"

#include <QPainter>
#include <QtEndian>
#include <algorithm>
#include <map>
#include <vector>

namespace {

constexpr uint32_t kHeaderType = 1;
constexpr uint32_t kEofType = 14;
constexpr uint32_t kSelectObjectType = 37;
constexpr uint32_t kCreateBrushType = 39;
constexpr uint32_t kBitBltType = 76;
constexpr uint32_t kPatCopy = 0x00F00021;
constexpr uint32_t kStockObject = 0x80000000;
constexpr uint32_t kWhiteBrush = kStockObject | 0;
constexpr uint32_t kBlackBrush = kStockObject | 4;
constexpr int kMaxSide = 4000;  // pixels; beyond this the picture is painted smaller

// Little-endian reads at Offset; each caller first checks the record's size, so the four bytes lie
// inside Bytes.
uint32_t U32(const QByteArray& Bytes, qsizetype Offset) { return qFromLittleEndian<uint32_t>(Bytes.constData() + Offset); }
int32_t I32(const QByteArray& Bytes, qsizetype Offset) { return qFromLittleEndian<int32_t>(Bytes.constData() + Offset); }

struct TFill {
    QRect Rect;
    QColor Color;
};

// A COLORREF keeps red in its low byte, then green, then blue: 0x0000FF is red.
QColor FromColorRef(uint32_t Color) { return QColor(Color & 0xFF, (Color >> 8) & 0xFF, (Color >> 16) & 0xFF); }

}  // namespace

bool LooksLikeMetafile(const QByteArray& Bytes)
{
    // The first record must be a header (type 1) carrying the " EMF" signature at byte 40. At
    // least 88 bytes are required before anything is read.
    return Bytes.size() >= 88 && U32(Bytes, 0) == kHeaderType && Bytes.mid(40, 4) == QByteArray(" EMF");
}

std::optional<QImage> MetafileImage(const QByteArray& Bytes, QString* Error)
{
    const auto fail = [Error](const QString& Message) {
        *Error = Message;
        return std::nullopt;
    };
    if (!LooksLikeMetafile(Bytes))
        return fail(QStringLiteral("not an Enhanced Metafile"));

    // Maps brush handles to their colours. A handle created twice keeps its later colour.
    std::map<uint32_t, QColor> brushes;
    QColor brush = Qt::white;  // a new device context selects the white stock brush
    std::vector<TFill> fills;
    bool ended = false;
    for (qsizetype offset = 0; offset < Bytes.size() && !ended;) {
        if (Bytes.size() - offset < 8)
            return fail(QStringLiteral("a record is cut off at byte %1").arg(offset));
        const uint32_t type = U32(Bytes, offset);
        const uint32_t size = U32(Bytes, offset + 4);
        // Checks the record's size before any of its fields are read. A size under 8 or not a
        // multiple of 4 is refused; a size of 0 would loop forever, and one past the end would
        // read outside Bytes.
        if (size < 8 || size % 4 != 0 || size > static_cast<uint64_t>(Bytes.size() - offset))
            return fail(QStringLiteral("the record at byte %1 has a bad size (%2)").arg(offset).arg(size));
        if (type == kCreateBrushType && size >= 24) {
            // The handle is at record byte 8 and the brush colour at byte 16.
            brushes[U32(Bytes, offset + 8)] = FromColorRef(U32(Bytes, offset + 16));
        } else if (type == kSelectObjectType && size >= 12) {
            const uint32_t index = U32(Bytes, offset + 8);
            // Stock objects have the high bit set: the white brush is 0 and the black brush 4. A
            // handle that was never created as a brush, such as a pen, leaves the selected brush
            // as it was.
            if (index == kWhiteBrush)
                brush = Qt::white;
            else if (index == kBlackBrush)
                brush = Qt::black;
            else if (const auto found = brushes.find(index); found != brushes.end())
                brush = found->second;
        } else if (type == kBitBltType && size >= 100 && U32(Bytes, offset + 40) == kPatCopy) {
            // Record bytes 24 to 36 hold the destination's left, top, width and height.
            fills.push_back({QRect(I32(Bytes, offset + 24), I32(Bytes, offset + 28), I32(Bytes, offset + 32),
                                   I32(Bytes, offset + 36)),
                             brush});
        } else if (type == kEofType) {
            ended = true;
        }
        offset += size;
    }
    // A metafile cut off before its end record is refused, even when fills were read.
    if (!ended)
        return fail(QStringLiteral("the metafile has no end record"));
    if (fills.empty())
        return fail(QStringLiteral("the metafile draws nothing this reads (solid block transfers)"));

    // The picture keeps on the right and below the margin it has on the left and above.
    QRect extent;
    for (const TFill& fill : fills)
        extent = extent.united(fill.Rect);
    // A negative left or top leaves no margin to mirror on the other side.
    if (extent.left() < 0 || extent.top() < 0)
        return fail(QStringLiteral("the metafile draws outside its picture"));
    // The left and top margins are repeated on the right and below. For example, fills from x = 8
    // to x = 107 give a width of 107 + 1 + 8 = 116.
    const qint64 width = qint64{extent.right()} + 1 + extent.left();
    const qint64 height = qint64{extent.bottom()} + 1 + extent.top();
    // The longer side sets one scale for both sides, so the proportions stay. A side of 10,000
    // gives 0.4; a picture within 4000 keeps a scale of 1.
    const double scale = std::min(1.0, static_cast<double>(kMaxSide) / static_cast<double>(std::max(width, height)));
    // Each side is at least 1 pixel, however far it is scaled down.
    QImage image(std::max(1, static_cast<int>(width * scale)), std::max(1, static_cast<int>(height * scale)),
                 QImage::Format_RGB32);
    if (image.isNull())
        return fail(QStringLiteral("not enough memory to paint the metafile"));
    image.fill(Qt::white);
    QPainter painter(&image);
    // The painter does the scaling, so the fills keep the metafile's own coordinates.
    painter.scale(scale, scale);
    for (const TFill& fill : fills)
        painter.fillRect(QRectF(fill.Rect), fill.Color);
    painter.end();
    return image;
}
