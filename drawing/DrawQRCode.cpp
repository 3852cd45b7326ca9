// The library's one export: encode, turn into rectangles, optionally paint,
// and pack count, version and mask into the result word.
#include <algorithm>
#include <cstdint>
#include <limits>

#include "drawing/Device.h"
#include "drawing/Rectangles.h"
#include "encoder/QRCode.h"

namespace tarnwick {

namespace {

constexpr int32_t kDefaultModuleSize = 3;

bool FitsInt32(int64_t v)
{
    return v >= std::numeric_limits<int32_t>::min() && v <= std::numeric_limits<int32_t>::max();
}

uint32_t ResultWord(const TQRCode& Code, int32_t Count)
{
    return static_cast<uint32_t>(Count) | static_cast<uint32_t>(Code.Version()) << 16 |
           static_cast<uint32_t>(Code.Mask()) << 24;
}

uint32_t DrawSymbol(const TQRCode& Code, HDC DC, RECT* Bounds, RECT* Rects, int32_t ModuleSize, COLORREF Color)
{
    if (!Code.Encoded())
        return 0;
    const int32_t s = ModuleSize == 0 ? kDefaultModuleSize : ModuleSize;
    const int32_t left = Bounds != nullptr ? Bounds->left : 0;
    const int32_t top = Bounds != nullptr ? Bounds->top : 0;
    const int64_t extent = static_cast<int64_t>(Code.Size()) * s;
    if (!FitsInt32(left + extent) || !FitsInt32(top + extent))
        return 0;
    const auto setBounds = [&] {
        if (Bounds != nullptr) {
            Bounds->right = static_cast<int32_t>(left + extent);
            Bounds->bottom = static_cast<int32_t>(top + extent);
        }
    };

    if (DC == nullptr) {
        // Nothing is left that can fail: the rectangles go straight into the
        // caller's array (with Rects null, they are only counted).
        setBounds();
        return ResultWord(Code, ConvertToRects(Code, left, top, s, Rects));
    }

    // Painting works from a list of our own, so the device calls find the
    // caller's array complete and cannot change what is painted.
    const std::vector<RECT> list = RectList(Code, left, top, s);
    const auto count = static_cast<int32_t>(list.size());
    // Everything that can fail is done: only now touch the caller's memory.
    setBounds();
    if (Rects != nullptr)
        std::copy(list.begin(), list.end(), Rects);
    if (count != 0) {
        const SolidBrush brush(DC, Color);
        for (const RECT& rect : list)
            brush.Fill(rect);
    }
    return ResultWord(Code, count);
}

}  // namespace

}  // namespace tarnwick

extern "C" TARNWICK_API uint32_t TARNWICK_CALL DrawQRCode(HDC DC, const QRChar* Text, RECT* Bounds, RECT* Rects,
                                                          int32_t ModuleSize, COLORREF Color, uint32_t Options)
{
    // No exception may reach a C caller: running out of memory is a failed call.
    try {
        // QRChar is char16_t, or on Windows the 16-bit WCHAR.
        static_assert(sizeof(QRChar) == sizeof(char16_t));
        // The object itself is small; its working arrays are on the heap.
        const tarnwick::TQRCode code(reinterpret_cast<const char16_t*>(Text), Options);
        return tarnwick::DrawSymbol(code, DC, Bounds, Rects, ModuleSize, Color);
    } catch (...) {
        return 0;
    }
}
