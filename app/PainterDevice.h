// A device context that paints through a QPainter: onto a QImage for bitmaps
// and PNG, onto a QPrinter for printouts.
#pragma once

#include <QPainter>

#include "Tarnwick.h"

class TPainterDevice {
public:
    explicit TPainterDevice(QPainter& Painter);
    TPainterDevice(const TPainterDevice&) = delete;
    TPainterDevice& operator=(const TPainterDevice&) = delete;

    HDC DC() { return &FDC; }

private:
    static void Fill(void* User, const RECT* Rect, COLORREF Color);

    QPainter& FPainter;
    TarnwickDC FDC{};
};

QColor RGBToQColor(COLORREF Color);
