// Painting into a real device context with GDI.
#include "drawing/Device.h"

namespace tarnwick {

SolidBrush::SolidBrush(HDC DC, COLORREF Color) : FDC(DC), FColor(Color), FBrush(CreateSolidBrush(Color)) {}

SolidBrush::~SolidBrush()
{
    if (FBrush != nullptr)
        DeleteObject(FBrush);
}

void SolidBrush::Fill(const RECT& Rect) const
{
    // Without a brush (the process is out of GDI handles) there is nothing to paint with.
    if (FBrush != nullptr)
        FillRect(FDC, &Rect, FBrush);
}

}  // namespace tarnwick
