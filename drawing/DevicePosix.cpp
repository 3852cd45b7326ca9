// Painting through the caller's TarnwickDC callbacks.
#include "drawing/Device.h"

namespace tarnwick {

SolidBrush::SolidBrush(HDC DC, COLORREF Color) : FDC(DC), FColor(Color)
{
    // Each device callback is optional: a null hook is skipped, so a device with only fill_rect
    // can still paint.
    if (FDC->create_brush != nullptr)
        FDC->create_brush(FDC->user, FColor);
}

SolidBrush::~SolidBrush()
{
    // The same color that create_brush received is passed back, letting the callback owner pair
    // the two calls.
    if (FDC->delete_brush != nullptr)
        FDC->delete_brush(FDC->user, FColor);
}

void SolidBrush::Fill(const RECT& Rect) const
{
    if (FDC->fill_rect != nullptr)
        FDC->fill_rect(FDC->user, &Rect, FColor);
}

}  // namespace tarnwick
