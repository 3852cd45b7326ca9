// What every output paints: the preview's text and option word, its module
// size in screen pixels, and the colour as plain RGB.
#pragma once

#include <QString>

#include "Tarnwick.h"

struct TOutputSymbol {
    QString Text;
    uint32_t Options = 0;
    int32_t ModuleSize = 6;  // screen pixels per module
    COLORREF Color = 0;      // 0x00BBGGRR
    int ScreenDpi = 96;      // the screen's logical pixels per inch
};

// The symbol laid out for a resolution: the output module size and the
// rectangle (0, 0, n*s + 16, n*s + 16) that holds the symbol with its 8-pixel
// margin on every side.
struct TOutputLayout {
    int32_t ModuleSize = 0;  // output pixels per module; 0 means 3
    RECT Rect = {0, 0, 0, 0};
    uint32_t Result = 0;     // the library's result word; 0 when there is no symbol
    int Width() const { return Rect.right - Rect.left; }
    int Height() const { return Rect.bottom - Rect.top; }
};

// Screen module size scaled to Dpi: Dpi * ModuleSize / ScreenDpi, rounded to
// the nearest integer with halves to the even neighbour (18.75 gives 19, 4.5 gives 4).
int32_t OutputModuleSize(int Dpi, int32_t ModuleSize, int ScreenDpi);

// Encodes at the output module size (without painting) to learn the extent.
TOutputLayout LayOutSymbol(const TOutputSymbol& Symbol, int Dpi);

// Paints the symbol into DC with its top-left module at (Left, Top).
uint32_t PaintSymbol(const TOutputSymbol& Symbol, const TOutputLayout& Layout, HDC DC, int Left, int Top);
