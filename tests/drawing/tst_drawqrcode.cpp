// DrawQRCode as a caller sees it: result word, Bounds, the rectangle array
// and painting through a device context.
#include <gtest/gtest.h>

#include <climits>
#include <string>

#include "tests/support/TestSupport.h"

namespace tarnwick {
namespace {

using test::PixelCanvas;
using test::Utf16;

// Each field of this sentinel holds a value that no call in these tests produces, so an equal
// comparison shows that neither Bounds nor an array slot was written.
constexpr RECT kUntouched = {-12345, -23456, -34567, -45678};

// Holds the result word, Bounds as the call left it, and only the first count rectangles of the
// array.
struct Call {
    uint32_t Result = 0;
    RECT Bounds = kUntouched;
    std::vector<RECT> Rects;
};

// Calls with a guarded array, and checks that exactly the count was written.
Call Draw(const std::u16string& Text, uint32_t Options, int32_t ModuleSize = 3, RECT Bounds = {0, 0, 0, 0},
          HDC DC = nullptr, COLORREF Color = 0)
{
    Call call;
    call.Bounds = Bounds;
    // The array is four slots longer than QR_MAX_RECTS_ANY and every slot starts as the sentinel,
    // so the check below catches any write past the reported count, including writes beyond the
    // largest allowed count.
    std::vector<RECT> array(QR_MAX_RECTS_ANY + 4, kUntouched);
    call.Result = DrawQRCode(DC, Text.c_str(), &call.Bounds, array.data(), ModuleSize, Color, Options);
    const uint32_t count = QRResultCount(call.Result);
    for (size_t i = count; i < array.size(); ++i)
        EXPECT_EQ(array[i], kUntouched) << "record " << i << " beyond the count";
    call.Rects.assign(array.begin(), array.begin() + count);
    return call;
}

TEST(DrawQRCode, BoundsAndFirstRectangle)
{
    // Version 1 is 21 modules, so at module size 4 the symbol is 84 pixels: right is 100 + 84 =
    // 184 and bottom is 50 + 84 = 134. The input right and bottom of 7 are overwritten, and left
    // and top act as the offset. The first rectangle is one module wide and 7 modules tall (28 /
    // 4), the finder's left edge.
    const Call call = Draw(u"HELLO", 0, 4, {100, 50, 7, 7});
    ASSERT_NE(call.Result, 0u);
    EXPECT_EQ(QRResultVersion(call.Result), 1u);
    EXPECT_EQ(call.Bounds, (RECT{100, 50, 184, 134}));
    EXPECT_EQ(call.Rects.front(), (RECT{100, 50, 104, 78}));
    // Every rectangle lies inside the Bounds that were returned.
    for (const RECT& r : call.Rects) {
        EXPECT_GE(r.left, 100);
        EXPECT_GE(r.top, 50);
        EXPECT_LE(r.right, 184);
        EXPECT_LE(r.bottom, 134);
    }
}

TEST(DrawQRCode, ResultWordDescribesTheSymbol)
{
    // The version is forced through the third QRPackOptions argument. Mask item 0 leaves the mask
    // to the library, and items 1 to 8 choose mask item - 1.
    for (const int version : {1, 2, 10, 27, 40}) {
        for (const int maskItem : {0, 1, 8}) {
            const Call call =
                Draw(u"result",
                     QRPackOptions(QR_LEVEL_Q, static_cast<uint32_t>(maskItem), static_cast<uint32_t>(version), 0, 0),
                     2, {3, 4, 0, 0});
            ASSERT_NE(call.Result, 0u);
            // At module size 2 the width gives the side n. A version v has 17 + 4v modules, so
            // version 10 is 57 modules, 114 pixels wide, and (57 - 17) / 4 = 10.
            const int n = (call.Bounds.right - call.Bounds.left) / 2;
            EXPECT_EQ(static_cast<int>(QRResultVersion(call.Result)), (n - 17) / 4);
            EXPECT_EQ(static_cast<int>(QRResultVersion(call.Result)), version);
            EXPECT_EQ(call.Bounds.bottom - call.Bounds.top, 2 * n);
            if (maskItem != 0) {
                EXPECT_EQ(static_cast<int>(QRResultMask(call.Result)), maskItem - 1);
            } else {
                EXPECT_LE(QRResultMask(call.Result), 7u);
            }
            EXPECT_LE(QRResultCount(call.Result), static_cast<uint32_t>(QR_MAX_RECTS(n)));
        }
    }
}

// Every way to fail returns 0 and writes nothing.
TEST(DrawQRCode, FailuresWriteNothing)
{
    struct Case {
        const char* Why;
        std::u16string Text;
        uint32_t Options;
        int32_t ModuleSize;
        RECT Bounds;
    };
    const std::u16string ok = u"OK";
    // The shifts place rotation at bit 8, level at bit 12, mask selector at bit 16 and version at
    // bit 20. Failure cases go one step past each legal range. For the overflow cases, "OK" is 21
    // modules: 21 * (INT32_MAX / 20) exceeds INT32_MAX, and INT32_MAX - 62 + 63 is one past it.
    const Case cases[] = {
        {"empty text", u"", 0, 3, {0, 0, 0, 0}},
        {"too long for version 40-L", std::u16string(2954, u'q'), 0, 3, {0, 0, 0, 0}},
        {"too long for version 40-H",
         std::u16string(1274, u'q'),
         QRPackOptions(QR_LEVEL_H, 0, 0, 0, 0),
         3,
         {0, 0, 0, 0}},
        {"one digit past 7089", std::u16string(7090, u'7'), 0, 3, {0, 0, 0, 0}},
        {"7089 digits and an emoji", std::u16string(7089, u'7') + u"\U0001F600", 0, 3, {0, 0, 0, 0}},
        {"a million units, refused unread", std::u16string(1000000, u'\u00e9'), 0, 3, {0, 0, 0, 0}},
        {"a million digits", std::u16string(1000000, u'1'), 0, 3, {0, 0, 0, 0}},
        {"level 4", ok, 4u << 12, 3, {0, 0, 0, 0}},
        {"level 15", ok, 15u << 12, 3, {0, 0, 0, 0}},
        {"mask selector 9", ok, 9u << 16, 3, {0, 0, 0, 0}},
        {"mask selector 15", ok, 15u << 16, 3, {0, 0, 0, 0}},
        {"version 41", ok, 41u << 20, 3, {0, 0, 0, 0}},
        {"version 63", ok, 63u << 20, 3, {0, 0, 0, 0}},
        {"rotation 4", ok, 4u << 8, 3, {0, 0, 0, 0}},
        {"rotation 15", ok, 15u << 8, 3, {0, 0, 0, 0}},
        {"n * s beyond 32 bits", ok, 0, INT32_MAX / 20, {0, 0, 0, 0}},
        {"negative n * s beyond 32 bits", ok, 0, INT32_MIN / 20, {0, 0, 0, 0}},
        {"offset plus n * s beyond 32 bits", ok, 0, 3, {INT32_MAX - 62, 0, 0, 0}},
        {"top plus n * s beyond 32 bits", ok, 0, 3, {0, INT32_MAX - 62, 0, 0}},
    };
    // Each case gets a fresh canvas, so a sum of zero means no brush was created, nothing was
    // filled and nothing was deleted.
    for (const Case& c : cases) {
        PixelCanvas canvas(8, 8);
        const Call call = Draw(c.Text, c.Options, c.ModuleSize, c.Bounds, canvas.Handle(), 0x0000FF);
        EXPECT_EQ(call.Result, 0u) << c.Why;
        EXPECT_EQ(call.Bounds, c.Bounds) << c.Why;
        EXPECT_EQ(canvas.BrushesCreated + canvas.Fills + canvas.BrushesDeleted, 0) << c.Why;
    }
    // A null text with a real Bounds must also fail and leave Bounds as it was.
    RECT bounds = kUntouched;
    EXPECT_EQ(DrawQRCode(nullptr, nullptr, &bounds, nullptr, 3, 0, 0), 0u);
    EXPECT_EQ(bounds, kUntouched);
}

// The longest texts that fit are not cut short by the early refusal.
TEST(DrawQRCode, TextsAtTheLengthBound)
{
    // The 7089 digits and 4296 capital letters fill version 40 at the level used by options 0.
    // Module size 1 keeps the geometry small.
    EXPECT_EQ(QRResultVersion(Draw(std::u16string(7089, u'7'), 0, 1).Result), 40u);
    EXPECT_EQ(QRResultVersion(Draw(std::u16string(4296, u'Z'), 0, 1).Result), 40u);
}

TEST(DrawQRCode, GeometryAtTheEdgesOfThe32BitRange)
{
    // 21 * (INT32_MAX / 21) is the widest 21-module symbol that still fits in int32 at offset 0.
    const Call largest = Draw(u"OK", 0, INT32_MAX / 21);
    ASSERT_NE(largest.Result, 0u);
    EXPECT_EQ(largest.Bounds.right, 21 * (INT32_MAX / 21));
    // 21 modules at size 3 span 63, so a left edge of INT32_MAX - 63 ends exactly at INT32_MAX.
    // This is one less than the failing case, and a top of INT32_MIN gives a bottom of INT32_MIN +
    // 63.
    const Call edge = Draw(u"OK", 0, 3, {INT32_MAX - 63, INT32_MIN, 0, 0});
    ASSERT_NE(edge.Result, 0u);
    EXPECT_EQ(edge.Bounds.right, INT32_MAX);
    EXPECT_EQ(edge.Bounds.bottom, INT32_MIN + 63);
    // A negative module size mirrors the symbol about the offset.
    const Call mirrored = Draw(u"OK", 0, -3, {10, 10, 0, 0});
    ASSERT_NE(mirrored.Result, 0u);
    // 10 + 21 * (-3) = -53. The first rectangle runs from 10 to 10 - 3 = 7 and from 10 to 10 - 21
    // = -11, so the edges keep their order from the offset rather than being sorted.
    EXPECT_EQ(mirrored.Bounds, (RECT{10, 10, -53, -53}));
    EXPECT_EQ(mirrored.Rects.front(), (RECT{10, 10, 7, -11}));
}

TEST(DrawQRCode, EquivalentCalls)
{
    const std::u16string text = u"Equivalent calls 12345";
    const Call base = Draw(text, 0, 3, {0, 0, 0, 0});
    ASSERT_NE(base.Result, 0u);

    // A module size of 0 must give a result, rectangles and Bounds identical to size 3.
    const Call zeroSize = Draw(text, 0, 0, {0, 0, 0, 0});
    EXPECT_EQ(zeroSize.Result, base.Result) << "module size 0 is 3";
    EXPECT_EQ(zeroSize.Rects, base.Rects);
    EXPECT_EQ(zeroSize.Bounds, base.Bounds);

    // With no DC, Bounds or array, the call still returns the full result word, count included.
    EXPECT_EQ(DrawQRCode(nullptr, text.c_str(), nullptr, nullptr, 3, 0, 0), base.Result) << "no Bounds, no Rects";
    EXPECT_EQ(Draw(text, 0, 3, {0, 0, 0, 0}, nullptr, 0x123456).Result, base.Result) << "colour without DC";

    // Unused option bits change nothing.
    const Call unusedBits = Draw(text, 0xF80000FFu, 3, {0, 0, 0, 0});
    EXPECT_EQ(unusedBits.Result, base.Result);
    EXPECT_EQ(unusedBits.Rects, base.Rects);
}

// Painting fills exactly the union of the rectangles, with one brush, and
// works without a rectangle array.
TEST(DrawQRCode, PaintsTheRectanglesWithOneBrush)
{
    for (const uint32_t rotation : {0u, 1u, 2u, 3u}) {
        // Version 3 is 29 modules, or 58 pixels at size 2. From offset (5, 7) that stays inside
        // the 100 by 100 canvas.
        const uint32_t options = QRPackOptions(QR_LEVEL_H, 0, 3, rotation, 0);
        const Call call = Draw(u"paint me", options, 2, {5, 7, 0, 0});
        ASSERT_NE(call.Result, 0u);
        PixelCanvas canvas(100, 100);
        RECT bounds = {5, 7, 0, 0};
        // Painting without a rectangle array must return the same word, and it uses one brush for
        // all fills, released once.
        EXPECT_EQ(DrawQRCode(canvas.Handle(), u"paint me", &bounds, nullptr, 2, 0x00336699, options), call.Result);
        EXPECT_EQ(canvas.BrushesCreated, 1);
        EXPECT_EQ(canvas.BrushesDeleted, 1);
        EXPECT_EQ(canvas.Fills, static_cast<int>(QRResultCount(call.Result)));

        PixelCanvas expected(100, 100);
        for (const RECT& r : call.Rects)
            expected.DC.fill_rect(&expected, &r, 0x00336699);
        EXPECT_EQ(canvas.Pixels, expected.Pixels) << "rotation " << rotation;

        // The turned symbol's first rectangle is still a finder edge, except
        // for the half turn, whose left column holds no finder at the top.
        if (rotation != 3) {
            // One module (2 pixels) wide and 7 modules (14 pixels) tall at the offset, which is
            // the finder's outer column.
            EXPECT_EQ(call.Rects.front(), (RECT{5, 7, 7, 21}));
        }
    }
}

TEST(DrawQRCode, TurnsAsSeenOnScreen)
{
    const std::u16string text = u"turns";
    // With module size 1 and offset 0, Bounds.right equals the side n.
    const Call plain = Draw(text, 0, 1);
    const int n = plain.Bounds.right;
    PixelCanvas unturned(n, n);
    for (const RECT& r : plain.Rects)
        unturned.DC.fill_rect(&unturned, &r, 0);
    for (const uint32_t rotation : {1u, 2u, 3u}) {
        const Call turned = Draw(text, rotation << 8, 1);
        // The upper 16 bits must match the unturned call. Only the count may differ, because
        // turning changes how modules merge into rectangles.
        EXPECT_EQ(turned.Result, (plain.Result & 0xFFFF0000u) | QRResultCount(turned.Result));
        PixelCanvas canvas(n, n);
        for (const RECT& r : turned.Rects)
            canvas.DC.fill_rect(&canvas, &r, 0);
        for (int x = 0; x < n; ++x) {
            for (int y = 0; y < n; ++y) {
                // Each pixel of the unturned image must appear at its turned position.
                const auto [tx, ty] = test::Turned(x, y, n, static_cast<int>(rotation));
                ASSERT_EQ(canvas.At(tx, ty), unturned.At(x, y)) << rotation;
            }
        }
    }
}

TEST(DrawQRCode, NullCallbacksPaintNothing)
{
    // A value-initialised TarnwickDC has null callbacks, and the call still succeeds.
    TarnwickDC dc{};
    EXPECT_NE(DrawQRCode(&dc, u"x", nullptr, nullptr, 3, 0, 0), 0u);
}

}  // namespace
}  // namespace tarnwick
