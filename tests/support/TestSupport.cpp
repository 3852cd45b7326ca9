#include "TestSupport.h"

#include <algorithm>

namespace tarnwick::test {

std::u16string Utf16(std::string_view Utf8)
{
    std::u16string out;
    for (size_t i = 0; i < Utf8.size();) {
        const auto b = static_cast<uint8_t>(Utf8[i]);
        uint32_t c = b;
        int extra = 0;
        if (b >= 0xF0) { c = b & 0x07; extra = 3; }
        else if (b >= 0xE0) { c = b & 0x0F; extra = 2; }
        else if (b >= 0xC0) { c = b & 0x1F; extra = 1; }
        ++i;
        for (int k = 0; k < extra && i < Utf8.size(); ++k, ++i)
            c = c << 6 | (static_cast<uint8_t>(Utf8[i]) & 0x3F);
        if (c >= 0x10000) {
            c -= 0x10000;
            out += static_cast<char16_t>(0xD800 + (c >> 10));
            out += static_cast<char16_t>(0xDC00 + (c & 0x3FF));
        } else {
            out += static_cast<char16_t>(c);
        }
    }
    return out;
}

namespace {

void CreateBrush(void* user, COLORREF) { ++static_cast<PixelCanvas*>(user)->BrushesCreated; }
void DeleteBrush(void* user, COLORREF) { ++static_cast<PixelCanvas*>(user)->BrushesDeleted; }

void FillRect(void* user, const RECT* r, COLORREF color)
{
    auto* canvas = static_cast<PixelCanvas*>(user);
    ++canvas->Fills;
    const int x0 = std::max(0, std::min(r->left, r->right));
    const int x1 = std::min(canvas->Width, std::max(r->left, r->right));
    const int y0 = std::max(0, std::min(r->top, r->bottom));
    const int y1 = std::min(canvas->Height, std::max(r->top, r->bottom));
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x)
            canvas->Pixels[static_cast<size_t>(y) * canvas->Width + x] = color;
}

}  // namespace

PixelCanvas::PixelCanvas(int W, int H)
    : Width(W), Height(H), Pixels(static_cast<size_t>(W) * H, 0xFFFFFFFFu)
{
    DC.user = this;
    DC.create_brush = CreateBrush;
    DC.fill_rect = FillRect;
    DC.delete_brush = DeleteBrush;
}

GrayImage RenderRects(const std::vector<RECT>& Rects, int Side)
{
    GrayImage image{Side, Side, std::vector<uint8_t>(static_cast<size_t>(Side) * Side, 255)};
    for (const RECT& r : Rects)
        for (int y = std::max(0, r.top); y < std::min(Side, r.bottom); ++y)
            for (int x = std::max(0, r.left); x < std::min(Side, r.right); ++x)
                image.Pixels[static_cast<size_t>(y) * Side + x] = 0;
    return image;
}

}  // namespace tarnwick::test
