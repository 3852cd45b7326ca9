/*
 * Lets the library's drawing calls paint through a QPainter, with each rectangle fill turned into
 * a QPainter::fillRect call.
 */
#include "app/PainterDevice.h"

// Red is in the low byte and blue in the third, so 0x0000FF is red.
QColor RGBToQColor(COLORREF Color) { return QColor(Color & 0xFF, (Color >> 8) & 0xFF, (Color >> 16) & 0xFF); }

TPainterDevice::TPainterDevice(QPainter& Painter) : FPainter(Painter)
{
    // Fill gets this pointer back, which is why copying is deleted.
    FDC.user = this;
    FDC.fill_rect = &TPainterDevice::Fill;
}

void TPainterDevice::Fill(void* User, const RECT* Rect, COLORREF Color)
{
    auto* self = static_cast<TPainterDevice*>(User);
    // Whole device pixels, right and bottom excluded, no antialiasing: as FillRect.
    self->FPainter.fillRect(QRect(Rect->left, Rect->top, Rect->right - Rect->left, Rect->bottom - Rect->top),
                            RGBToQColor(Color));
}
