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
    RECT bounds = {kOutputMargin, kOutputMargin, 0, 0};
    layout.Result = DrawQRCode(nullptr, reinterpret_cast<const QRChar*>(Symbol.Text.c_str()), &bounds, rects.get(),
                               layout.ModuleSize, Symbol.Color, Symbol.Options);
    if (layout.Result == 0)
        return picture;
    if (int64_t{bounds.right} + kOutputMargin > std::numeric_limits<int32_t>::max() ||
        int64_t{bounds.bottom} + kOutputMargin > std::numeric_limits<int32_t>::max()) {
        layout.Result = 0;
        return picture;
    }
    layout.Rect = {0, 0, bounds.right + kOutputMargin, bounds.bottom + kOutputMargin};
    picture.Rects.assign(rects.get(), rects.get() + QRResultCount(layout.Result));
    return picture;
}
