// Shared helpers for the tests: text in the encoder's terms, and a pixel
// device context that paints what DrawQRCode hands it.
#pragma once

#include <cstdint>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "Tarnwick.h"
#include "tests/support/Utf16.h"

// RECT lives in the global namespace, so its operators must too.
inline bool operator==(const RECT& a, const RECT& b)
{
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

inline std::ostream& operator<<(std::ostream& os, const RECT& r)
{
    return os << "(" << r.left << "," << r.top << ")-(" << r.right << "," << r.bottom << ")";
}

namespace tarnwick::test {

// Piece written Times times over: the long and hostile texts of test tables.
inline std::string Repeat(std::string_view Piece, int Times)
{
    std::string out;
    for (int i = 0; i < Times; ++i)
        out += Piece;
    return out;
}

// Where module (X, Y) of an N x N symbol lands after a turn: 1 a quarter turn
// left, 2 a quarter turn right, 3 a half turn, as seen with y pointing down.
struct Cell {
    int X;
    int Y;
};
constexpr Cell Turned(int X, int Y, int N, int Rotation)
{
    switch (Rotation) {
    case 1:
        return {Y, N - 1 - X};
    case 2:
        return {N - 1 - Y, X};
    case 3:
        return {N - 1 - X, N - 1 - Y};
    default:
        return {X, Y};
    }
}

// A canvas of Width x Height pixels, white (0xFFFFFFFF) until painted; the
// device context paints each rectangle in its colour, clipped to the canvas.
struct PixelCanvas {
    int Width = 0;
    int Height = 0;
    std::vector<uint32_t> Pixels;
    int BrushesCreated = 0;
    int BrushesDeleted = 0;
    int Fills = 0;
    TarnwickDC DC{};

    PixelCanvas(int W, int H);
    PixelCanvas(const PixelCanvas&) = delete;
    PixelCanvas& operator=(const PixelCanvas&) = delete;
    HDC Handle() { return &DC; }
    uint32_t At(int X, int Y) const { return Pixels[static_cast<size_t>(Y) * Width + X]; }
};

// Luminance image of a matrix-like predicate: each module Scale pixels, with a
// quiet zone of Quiet modules; dark 0, light 255.
struct GrayImage {
    int Width = 0;
    int Height = 0;
    std::vector<uint8_t> Pixels;
};

// The symbol of a DrawQRCode result drawn from its rectangles: fills the
// rectangles (already in pixels, with the symbol at (Quiet*Scale, Quiet*Scale))
// into a white image of side Side pixels.
GrayImage RenderRects(const std::vector<RECT>& Rects, int Side);

}  // namespace tarnwick::test
