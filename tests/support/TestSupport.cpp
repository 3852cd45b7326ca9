/*
 * Routes DrawQRCode's painting through a PixelCanvas and turns rectangles into a grayscale image.
 * The canvas's device context sends each callback to one of three functions that reach the canvas
 * through the context's user pointer. The brush calls only count, and each fill paints its
 * rectangle into the canvas's pixels, clipped. RenderRects paints into a fresh white image and
 * needs no device context.
 */
#include "tests/support/TestSupport.h"

#include <algorithm>

namespace tarnwick::test {

namespace {

void CreateBrush(void* user, COLORREF) { ++static_cast<PixelCanvas*>(user)->BrushesCreated; }
void DeleteBrush(void* user, COLORREF) { ++static_cast<PixelCanvas*>(user)->BrushesDeleted; }

void FillRect(void* user, const RECT* r, COLORREF color)
{
    auto* canvas = static_cast<PixelCanvas*>(user);
    ++canvas->Fills;
    // The corners are put in order first, since a negative module size gives left > right. The
    // span is then clamped to the canvas: left 5 and right -3 paint columns 0 to 4.
    const int x0 = std::max(0, std::min(r->left, r->right));
    const int x1 = std::min(canvas->Width, std::max(r->left, r->right));
    const int y0 = std::max(0, std::min(r->top, r->bottom));
    const int y1 = std::min(canvas->Height, std::max(r->top, r->bottom));
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x)
            canvas->Pixels[static_cast<size_t>(y) * canvas->Width + x] = color;
}

}  // namespace

PixelCanvas::PixelCanvas(int W, int H) : Width(W), Height(H), Pixels(static_cast<size_t>(W) * H, 0xFFFFFFFFu)
{
    DC.user = this;
    DC.create_brush = CreateBrush;
    DC.fill_rect = FillRect;
    DC.delete_brush = DeleteBrush;
}

GrayImage RenderRects(const std::vector<RECT>& Rects, int Side)
{
    // Here the corners are not put in order, so a rectangle with right < left or bottom < top
    // paints nothing.
    GrayImage image{Side, Side, std::vector<uint8_t>(static_cast<size_t>(Side) * Side, 255)};
    for (const RECT& r : Rects)
        for (int y = std::max(0, r.top); y < std::min(Side, r.bottom); ++y)
            for (int x = std::max(0, r.left); x < std::min(Side, r.right); ++x)
                image.Pixels[static_cast<size_t>(y) * Side + x] = 0;
    return image;
}

}  // namespace tarnwick::test
