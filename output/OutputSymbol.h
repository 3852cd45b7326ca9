// The geometry every output shares: what it paints (the preview's text and
// option word, its module size in screen pixels, the colour as plain RGB),
// the output module size at a resolution, and the output rectangle with its
// margin. Both programs and the tool take these numbers from here only.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "Tarnwick.h"

// Pixels between the output rectangle's edge and the symbol, on every side,
// in bitmaps and metafiles, unless a quiet zone is chosen.
inline constexpr int32_t kOutputMargin = 8;
// The widest quiet zone offered, in modules; the standard asks for 4.
inline constexpr int32_t kMaxQuietZone = 40;

struct TOutputSymbol {
    std::u16string Text;
    uint32_t Options = 0;
    int32_t ModuleSize = 6;  // screen pixels per module
    COLORREF Color = 0;      // 0x00BBGGRR
    int ScreenDpi = 96;      // the screen's logical pixels per inch
    // Modules of margin on every side (0 to kMaxQuietZone); negative: the
    // designed kOutputMargin pixels at every resolution.
    int32_t QuietZone = -1;
    // A chosen background colour. Unchosen, pictures and SVG are white
    // behind the symbol and a metafile draws no background.
    std::optional<COLORREF> Background = std::nullopt;
    // No background at all where the format can leave it out (PNG, SVG,
    // metafile, PDF, EPS); a BMP is white.
    bool Transparent = false;
};

// The background a format that must paint one paints: white unless chosen.
COLORREF PaintedBackground(const TOutputSymbol& Symbol);

// The margin in output pixels for a module of ModuleSize pixels; at most
// kMaxQuietZone modules.
int64_t MarginPixels(const TOutputSymbol& Symbol, int32_t ModuleSize);

// The symbol laid out for a resolution: the output module size and the
// rectangle (0, 0, n*m + 2*margin, n*m + 2*margin) that holds the symbol
// with its margin.
struct TOutputLayout {
    int32_t ModuleSize = 0;          // output pixels per module, at least 1
    int32_t Margin = kOutputMargin;  // output pixels from the rectangle's edge to the symbol
    RECT Rect = {0, 0, 0, 0};
    uint32_t Result = 0;  // the library's result word; 0 when there is no symbol
    int32_t Width() const { return Rect.right - Rect.left; }
    int32_t Height() const { return Rect.bottom - Rect.top; }
};

// Screen module size scaled to Dpi: Dpi * ModuleSize / ScreenDpi, rounded to
// the nearest integer with halves to the even neighbour (18.75 gives 19, 4.5
// gives 4), and never below 1: the library would draw a 0 as 3, so that a low
// resolution would make the symbol larger, not smaller.
int32_t OutputModuleSize(int Dpi, int32_t ModuleSize, int ScreenDpi);

// The module size in pixels at Dpi that makes a symbol of Modules modules as
// wide as Micrometres or the nearest narrower; nothing when even one pixel a
// module is wider.
std::optional<int32_t> ModulePixelsForSize(int64_t Micrometres, int Modules, int Dpi);

// Encodes at the output module size (without painting) to learn the extent.
// No symbol (Result 0) also when the rectangle would leave the 32-bit range.
TOutputLayout LayOutSymbol(const TOutputSymbol& Symbol, int Dpi);

// The symbol laid out together with its rectangles, from one encoding: what
// the writers draw. The rectangles are in the library's order, the symbol's
// top-left module Layout.Margin pixels in from the rectangle's corner.
struct TOutputPicture {
    TOutputLayout Layout;
    std::vector<RECT> Rects;
};

TOutputPicture LayOutPicture(const TOutputSymbol& Symbol, int Dpi);

// Paints the symbol into DC with its top-left module at (Left, Top).
uint32_t PaintSymbol(const TOutputSymbol& Symbol, const TOutputLayout& Layout, HDC DC, int32_t Left, int32_t Top);
