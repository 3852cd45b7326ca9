#include "OutputSymbol.h"

#include <cmath>

int32_t OutputModuleSize(int Dpi, int32_t ModuleSize, int ScreenDpi)
{
    // Exact in double for every value the fields allow (four digits each).
    const double exact = static_cast<double>(Dpi) * ModuleSize / ScreenDpi;
    return static_cast<int32_t>(std::nearbyint(exact));  // the default rounding mode: halves to even
}

TOutputLayout LayOutSymbol(const TOutputSymbol& Symbol, int Dpi)
{
    TOutputLayout layout;
    layout.ModuleSize = OutputModuleSize(Dpi, Symbol.ModuleSize, Symbol.ScreenDpi);
    RECT bounds = {0, 0, 0, 0};
    layout.Result = DrawQRCode(nullptr, reinterpret_cast<const QRChar*>(Symbol.Text.utf16()), &bounds, nullptr,
                               layout.ModuleSize, 0, Symbol.Options);
    if (layout.Result != 0)
        layout.Rect = {0, 0, bounds.right + 16, bounds.bottom + 16};
    return layout;
}

uint32_t PaintSymbol(const TOutputSymbol& Symbol, const TOutputLayout& Layout, HDC DC, int Left, int Top)
{
    RECT bounds = {Left, Top, 0, 0};
    return DrawQRCode(DC, reinterpret_cast<const QRChar*>(Symbol.Text.utf16()), &bounds, nullptr,
                      Layout.ModuleSize, Symbol.Color, Symbol.Options);
}
