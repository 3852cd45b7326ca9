#include "OutputSymbol.h"

#include <algorithm>
#include <cmath>
#include <limits>

int32_t OutputModuleSize(int Dpi, int32_t ModuleSize, int ScreenDpi)
{
    // Exact in double for every value the fields allow (four digits each).
    const double exact = static_cast<double>(Dpi) * ModuleSize / ScreenDpi;
    const double rounded = std::nearbyint(exact);  // the default rounding mode: halves to even
    return static_cast<int32_t>(std::clamp(rounded, 1.0, double{std::numeric_limits<int32_t>::max()}));
}

TOutputLayout LayOutSymbol(const TOutputSymbol& Symbol, int Dpi)
{
    TOutputLayout layout;
    layout.ModuleSize = OutputModuleSize(Dpi, Symbol.ModuleSize, Symbol.ScreenDpi);
    RECT bounds = {0, 0, 0, 0};
    layout.Result = DrawQRCode(nullptr, reinterpret_cast<const QRChar*>(Symbol.Text.c_str()), &bounds, nullptr,
                               layout.ModuleSize, 0, Symbol.Options);
    if (layout.Result == 0)
        return layout;
    if (int64_t{bounds.right} + 2 * kOutputMargin > std::numeric_limits<int32_t>::max() ||
        int64_t{bounds.bottom} + 2 * kOutputMargin > std::numeric_limits<int32_t>::max()) {
        layout.Result = 0;
        return layout;
    }
    layout.Rect = {0, 0, bounds.right + 2 * kOutputMargin, bounds.bottom + 2 * kOutputMargin};
    return layout;
}

uint32_t PaintSymbol(const TOutputSymbol& Symbol, const TOutputLayout& Layout, HDC DC, int32_t Left, int32_t Top)
{
    RECT bounds = {Left, Top, 0, 0};
    return DrawQRCode(DC, reinterpret_cast<const QRChar*>(Symbol.Text.c_str()), &bounds, nullptr,
                      Layout.ModuleSize, Symbol.Color, Symbol.Options);
}

uint32_t SymbolRectangles(const TOutputSymbol& Symbol, const TOutputLayout& Layout, int32_t Left, int32_t Top,
                          std::vector<RECT>& Rects)
{
    // The library writes as many rectangles as it returns, without a capacity:
    // room for the most that a symbol of this size can have.
    const int64_t modules = Layout.ModuleSize > 0 ? (Layout.Width() - 2 * int64_t{kOutputMargin}) / Layout.ModuleSize : 0;
    Rects.resize(modules > 0 && modules <= 177 ? static_cast<size_t>(QR_MAX_RECTS(modules)) : QR_MAX_RECTS_ANY);
    RECT bounds = {Left, Top, 0, 0};
    const uint32_t result = DrawQRCode(nullptr, reinterpret_cast<const QRChar*>(Symbol.Text.c_str()), &bounds,
                                       Rects.data(), Layout.ModuleSize, Symbol.Color, Symbol.Options);
    Rects.resize(QRResultCount(result));
    return result;
}
