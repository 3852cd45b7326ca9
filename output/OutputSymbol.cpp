#include "output/OutputSymbol.h"

#include <algorithm>
#include <limits>
#include <memory>

int32_t OutputModuleSize(int Dpi, int32_t ModuleSize, int ScreenDpi)
{
    // In whole numbers, halves to even as the default rounding mode rounds,
    // so that the tool needs no libm; at least 1.
    const int64_t scaled = int64_t{Dpi} * ModuleSize;
    if (scaled <= 0 || ScreenDpi < 0)
        return 1;
    if (ScreenDpi == 0)
        return std::numeric_limits<int32_t>::max();
    int64_t size = scaled / ScreenDpi;
    const int64_t rest = scaled % ScreenDpi;
    if (2 * rest > ScreenDpi || (2 * rest == ScreenDpi && size % 2 == 1))
        ++size;
    return static_cast<int32_t>(std::clamp<int64_t>(size, 1, std::numeric_limits<int32_t>::max()));
}

std::optional<int32_t> ModulePixelsForSize(int64_t Micrometres, int Modules, int Dpi)
{
    if (Modules <= 0 || Dpi <= 0 || Micrometres <= 0)
        return std::nullopt;
    // Modules * pixels / Dpi inches at most Micrometres / 25,400 inches.
    const int64_t pixels = Micrometres * Dpi / (int64_t{25400} * Modules);
    if (pixels < 1)
        return std::nullopt;
    return static_cast<int32_t>(std::min<int64_t>(pixels, std::numeric_limits<int32_t>::max()));
}

COLORREF PaintedBackground(const TOutputSymbol& Symbol) { return Symbol.Background.value_or(0x00FFFFFF); }

int64_t MarginPixels(const TOutputSymbol& Symbol, int32_t ModuleSize)
{
    if (Symbol.QuietZone < 0)
        return kOutputMargin;
    return int64_t{std::min(Symbol.QuietZone, kMaxQuietZone)} * ModuleSize;
}

namespace {

// The rectangle around a symbol whose modules end at (Right, Bottom), its
// top-left module Margin pixels in; false when it leaves the 32-bit range.
bool Frame(TOutputLayout& Layout, int64_t Margin, int64_t Right, int64_t Bottom)
{
    constexpr int64_t kMax = std::numeric_limits<int32_t>::max();
    if (Margin > kMax || Right + Margin > kMax || Bottom + Margin > kMax)
        return false;
    Layout.Margin = static_cast<int32_t>(Margin);
    Layout.Rect = {0, 0, static_cast<int32_t>(Right + Margin), static_cast<int32_t>(Bottom + Margin)};
    return true;
}

}  // namespace

TOutputLayout LayOutSymbol(const TOutputSymbol& Symbol, int Dpi)
{
    TOutputLayout layout;
    layout.ModuleSize = OutputModuleSize(Dpi, Symbol.ModuleSize, Symbol.ScreenDpi);
    RECT bounds = {0, 0, 0, 0};
    layout.Result = DrawQRCode(nullptr, reinterpret_cast<const QRChar*>(Symbol.Text.c_str()), &bounds, nullptr,
                               layout.ModuleSize, 0, Symbol.Options);
    if (layout.Result == 0)
        return layout;
    const int64_t margin = MarginPixels(Symbol, layout.ModuleSize);
    if (!Frame(layout, margin, bounds.right + margin, bounds.bottom + margin))
        layout.Result = 0;
    return layout;
}

uint32_t PaintSymbol(const TOutputSymbol& Symbol, const TOutputLayout& Layout, HDC DC, int32_t Left, int32_t Top)
{
    RECT bounds = {Left, Top, 0, 0};
    return DrawQRCode(DC, reinterpret_cast<const QRChar*>(Symbol.Text.c_str()), &bounds, nullptr, Layout.ModuleSize,
                      Symbol.Color, Symbol.Options);
}

TOutputPicture LayOutPicture(const TOutputSymbol& Symbol, int Dpi)
{
    TOutputPicture picture;
    TOutputLayout& layout = picture.Layout;
    layout.ModuleSize = OutputModuleSize(Dpi, Symbol.ModuleSize, Symbol.ScreenDpi);
    // Room for the most rectangles any symbol has, left uninitialised: only
    // what the library writes is touched.
    const std::unique_ptr<RECT[]> rects(new RECT[QR_MAX_RECTS_ANY]);
    const int64_t margin = MarginPixels(Symbol, layout.ModuleSize);
    // The library draws from a 32-bit corner; a margin beyond that has no symbol.
    if (margin > std::numeric_limits<int32_t>::max() / 2) {
        layout.Result = 0;
        return picture;
    }
    RECT bounds = {static_cast<int32_t>(margin), static_cast<int32_t>(margin), 0, 0};
    layout.Result = DrawQRCode(nullptr, reinterpret_cast<const QRChar*>(Symbol.Text.c_str()), &bounds, rects.get(),
                               layout.ModuleSize, Symbol.Color, Symbol.Options);
    if (layout.Result == 0)
        return picture;
    if (!Frame(layout, margin, bounds.right, bounds.bottom)) {
        layout.Result = 0;
        return picture;
    }
    picture.Rects.assign(rects.get(), rects.get() + QRResultCount(layout.Result));
    return picture;
}
