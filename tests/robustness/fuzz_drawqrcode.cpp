// libFuzzer target for DrawQRCode: arbitrary option words, module sizes,
// origins and UTF-16 text must either give 0 and touch nothing, or give a
// symbol whose result word, Bounds, rectangles and painting all agree.
//
// Input layout (little-endian):
//   bytes  0..3   option word, passed on unfiltered
//   bytes  4..7   ModuleSize
//   bytes  8..15  Bounds left, top
//   bytes 16..    UTF-16 code units; a zero unit ends the text early, an odd
//                 last byte is dropped, no units at all means a null Text
// Two uses of option bits the library ignores, so that every input stays
// meaningful to it: bit 0 makes the harness pass a null Bounds, and bits
// 27..31 (r) repeat the text 1 + r * r times (up to 16384 units), which lets
// small inputs reach the long texts and large versions that the fuzzer would
// otherwise grow only slowly.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "Tarnwick.h"
#include "tests/robustness/FuzzCheck.h"

namespace {

constexpr COLORREF kColor = 0x00336699u;
constexpr int kGuardRects = 64;
constexpr int kRectSlots = QR_MAX_RECTS_ANY + kGuardRects;
// Marks unwritten records: a real rectangle is never this, as its left and
// right differ.
constexpr int32_t kFill = 0x5A5A5A5A;
constexpr int kMaxSide = 177;

// Records the painting calls and checks their order as they happen:
// create_brush once, then the fills, then delete_brush once.
struct Painter {
    int Created = 0;
    int Deleted = 0;
    int Fills = 0;
    RECT Log[QR_MAX_RECTS_ANY];
};

void CreateBrush(void* user, COLORREF color)
{
    auto* p = static_cast<Painter*>(user);
    CHECK(color == kColor && p->Created == 0 && p->Fills == 0 && p->Deleted == 0);
    ++p->Created;
}

void FillRect(void* user, const RECT* rect, COLORREF color)
{
    auto* p = static_cast<Painter*>(user);
    CHECK(color == kColor && rect != nullptr && p->Created == 1 && p->Deleted == 0);
    CHECK(p->Fills < QR_MAX_RECTS_ANY);
    p->Log[p->Fills++] = *rect;
}

void DeleteBrush(void* user, COLORREF color)
{
    auto* p = static_cast<Painter*>(user);
    CHECK(color == kColor && p->Created == 1 && p->Deleted == 0);
    ++p->Deleted;
}

bool SameRect(const RECT& a, const RECT& b)
{
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

bool Untouched(const RECT& r) { return r.left == kFill && r.top == kFill && r.right == kFill && r.bottom == kFill; }

// Large buffers live outside the stack; libFuzzer runs one input at a time.
RECT gRects[kRectSlots];
Painter gPainter;
uint8_t gGrid[kMaxSide * kMaxSide];

void ResetRects(int used)
{
    for (int i = 0; i < used; ++i)
        gRects[i] = RECT{kFill, kFill, kFill, kFill};
}

bool Dark(int n, int x, int y, bool mirrorX, bool mirrorY)
{
    return gGrid[(mirrorX ? n - 1 - x : x) * kMaxSide + (mirrorY ? n - 1 - y : y)] != 0;
}

// A finder pattern with its light separator in the corner picked by the mirrors.
bool FinderAt(int n, bool mirrorX, bool mirrorY)
{
    for (int x = 0; x < 8; ++x) {
        for (int y = 0; y < 8; ++y) {
            const int dx = x > 3 ? x - 3 : 3 - x;
            const int dy = y > 3 ? y - 3 : 3 - y;
            const int ring = dx > dy ? dx : dy;
            const bool dark = ring != 2 && ring != 4;
            if (Dark(n, x, y, mirrorX, mirrorY) != dark)
                return false;
        }
    }
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    ResetRects(kRectSlots);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 16)
        return 0;
    uint32_t options;
    int32_t moduleSize, left0, top0;
    std::memcpy(&options, data, 4);
    std::memcpy(&moduleSize, data + 4, 4);
    std::memcpy(&left0, data + 8, 4);
    std::memcpy(&top0, data + 12, 4);

    // Repeats only a text without a zero unit: after one, the units must stay
    // in place to show that they are not read. Beyond 16384 units every text
    // is far too long, so longer ones teach nothing.
    const size_t given = (size - 16) / 2;
    bool zero = false;
    for (size_t i = 0; i < given && !zero; ++i)
        zero = (data[16 + 2 * i] | data[17 + 2 * i]) == 0;
    const size_t r = options >> 27;
    size_t copies = zero || given == 0 ? 1 : 1 + r * r;
    if (copies > 1 && given * copies > 16384)
        copies = 16384 / given > 1 ? 16384 / given : 1;
    const size_t units = given * copies;
    // Exactly sized, so that reading past the terminator is a heap overflow.
    std::unique_ptr<char16_t[]> text;
    if (given > 0) {
        text = std::make_unique<char16_t[]>(units + 1);
        for (size_t c = 0; c < copies; ++c)
            std::memcpy(text.get() + c * given, data + 16, given * 2);
        text[units] = 0;
    }

    const bool nullBounds = (options & 1u) != 0;
    RECT bounds{left0, top0, kFill, kFill};
    gPainter.Created = gPainter.Deleted = gPainter.Fills = 0;
    TarnwickDC dc{&gPainter, CreateBrush, FillRect, DeleteBrush};

    const uint32_t result =
        DrawQRCode(&dc, text.get(), nullBounds ? nullptr : &bounds, gRects, moduleSize, kColor, options);
    const int left = nullBounds ? 0 : left0;
    const int top = nullBounds ? 0 : top0;

    if (result == 0) {
        CHECK(bounds.left == left0 && bounds.top == top0 && bounds.right == kFill && bounds.bottom == kFill);
        CHECK(gPainter.Created == 0 && gPainter.Fills == 0 && gPainter.Deleted == 0);
        for (int i = 0; i < kRectSlots; ++i)
            CHECK(Untouched(gRects[i]));
        // Only out-of-range fields, an empty text, a text too long or geometry past 32 bits
        // may fail; nothing here can tell the last two apart from a fault, so stop.
        return 0;
    }

    // A symbol from an option word with a field out of range is a fault.
    const uint32_t rotation = (options >> 8) & 0xF;
    const uint32_t level = (options >> 12) & 0xF;
    const uint32_t maskItem = (options >> 16) & 0xF;
    const uint32_t versionItem = (options >> 20) & 0x3F;
    CHECK(rotation <= 3 && level <= 3 && maskItem <= 8 && versionItem <= 40);
    CHECK(text != nullptr && text[0] != 0);

    const int count = static_cast<int>(QRResultCount(result));
    const int version = static_cast<int>(QRResultVersion(result));
    const int mask = static_cast<int>(QRResultMask(result));
    CHECK(version >= 1 && version <= 40);
    CHECK(versionItem == 0 || version >= static_cast<int>(versionItem));
    CHECK(mask <= 7);
    CHECK(maskItem == 0 || mask == static_cast<int>(maskItem) - 1);
    const int n = 17 + 4 * version;
    CHECK(count >= 1 && count <= QR_MAX_RECTS(n));

    const int64_t s = moduleSize == 0 ? 3 : moduleSize;
    if (!nullBounds) {
        CHECK(bounds.left == left0 && bounds.top == top0);
        CHECK(static_cast<int64_t>(bounds.right) - bounds.left == n * s);
        CHECK(static_cast<int64_t>(bounds.bottom) - bounds.top == n * s);
    }

    // Exactly count records written, nothing after them.
    for (int i = count; i < kRectSlots; ++i)
        CHECK(Untouched(gRects[i]));
    CHECK(gPainter.Created == 1 && gPainter.Deleted == 1 && gPainter.Fills == count);

    // Every rectangle covers whole modules inside the symbol, and no module twice.
    // In module units the check reads the same for negative sizes, where
    // right <= rect.right < rect.left <= left (and likewise vertically).
    std::memset(gGrid, 0, sizeof gGrid);
    for (int i = 0; i < count; ++i) {
        const RECT& r = gRects[i];
        CHECK(SameRect(r, gPainter.Log[i]));
        const int64_t dx0 = r.left - static_cast<int64_t>(left), dx1 = r.right - static_cast<int64_t>(left);
        const int64_t dy0 = r.top - static_cast<int64_t>(top), dy1 = r.bottom - static_cast<int64_t>(top);
        CHECK(dx0 % s == 0 && dx1 % s == 0 && dy0 % s == 0 && dy1 % s == 0);
        const int64_t x0 = dx0 / s, x1 = dx1 / s, y0 = dy0 / s, y1 = dy1 / s;
        CHECK(0 <= x0 && x0 < x1 && x1 <= n);
        CHECK(0 <= y0 && y0 < y1 && y1 <= n);
        for (int64_t x = x0; x < x1; ++x) {
            for (int64_t y = y0; y < y1; ++y) {
                uint8_t& cell = gGrid[x * kMaxSide + y];
                CHECK(cell == 0);
                cell = 1;
            }
        }
    }

    // Three finder patterns; the rotation decides which corner has none
    // (unturned: bottom right; a left turn moves it to the top right, a
    // right turn to the bottom left, a half turn to the top left).
    const bool emptyX[] = {true, true, false, false};
    const bool emptyY[] = {true, false, true, false};
    for (int corner = 0; corner < 4; ++corner) {
        const bool mx = (corner & 1) != 0, my = (corner & 2) != 0;
        if (mx == emptyX[rotation] && my == emptyY[rotation])
            continue;
        CHECK(FinderAt(n, mx, my));
    }

    ResetRects(count);

    // Asking for the count only gives the same word, and so do the bits the
    // option word ignores.
    RECT again{left0, top0, kFill, kFill};
    const uint32_t second = DrawQRCode(nullptr, text.get(), nullBounds ? nullptr : &again, nullptr, moduleSize, kColor,
                                       options ^ 0xF80000FEu);
    CHECK(second == result);
    if (!nullBounds)
        CHECK(SameRect(again, bounds));
    return 0;
}
