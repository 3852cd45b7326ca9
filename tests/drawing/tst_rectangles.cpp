// Rectangles from hand-made and real matrices, and the four turns.
#include <gtest/gtest.h>

#include <string>

#include "encoder/QRCode.h"
#include "tests/reference/ByteRectangles.h"
#include "tests/support/TestSupport.h"

namespace tarnwick {
namespace {

// Columns given as strings of rows from the top: '1' dark, '.' light.
std::vector<uint8_t> Matrix(const std::vector<std::string>& Columns)
{
    // Column-major with a fixed stride of kMaxSide: cell (x, y) sits at x * kMaxSide + y whatever
    // n is, and cells outside n stay 0.
    std::vector<uint8_t> m(kMaxSide * kMaxSide, 0);
    for (size_t x = 0; x < Columns.size(); ++x)
        for (size_t y = 0; y < Columns[x].size(); ++y)
            m[x * kMaxSide + y] = Columns[x][y] == '1' ? 1 : 0;
    return m;
}

// A finished symbol as a byte matrix, as BuildRects and RotateMatrix take it.
std::vector<uint8_t> Matrix(const TQRCode& Code)
{
    // Same layout, filled from the symbol's bit columns.
    std::vector<uint8_t> m(kMaxSide * kMaxSide, 0);
    for (int x = 0; x < Code.Size(); ++x)
        for (int y = 0; y < Code.Size(); ++y)
            m[x * kMaxSide + y] = Code.Matrix()[x].Get(y);
    return m;
}

struct RectCase {
    const char* Why;
    std::vector<std::string> Columns;  // n columns of n rows
    std::vector<RECT> Expected;        // module units
};

TEST(BuildRects, HandMadeMatrices)
{
    // Columns are read top-down. In case 2, column 0 is dark on rows 1 to 2 and column 1 on rows 0
    // to 3, beyond on both sides, so both stay separate. In case 3, column 1 covers rows 1 to 3,
    // so {0,1,2,3} takes rows 1 to 2 of both and {1,3,2,4} keeps the rest. Cases 4 and 5 differ
    // only in n: a run ending on row 3 widens when n is 5 but not when n is 6.
    const RectCase cases[] = {
        {"an all-dark matrix is one rectangle", {"11111", "11111", "11111", "11111", "11111"}, {{0, 0, 5, 5}}},
        {"no widening when the next column reaches beyond the run on both sides",
         {".11..", "1111.", ".....", ".....", "....."},
         {{0, 1, 1, 3}, {1, 0, 2, 4}}},
        {"widening over a column that only reaches beyond the run below",
         {".11..", ".111.", ".....", ".....", "....."},
         {{0, 1, 2, 3}, {1, 3, 2, 4}}},
        {"a run ending on the last but one row is widened even so",
         {".111.", "11111", ".....", ".....", "....."},
         {{0, 1, 2, 4}, {1, 0, 2, 1}, {1, 4, 2, 5}}},
        {"one row further from the edge, the same shape is not widened",
         {".111..", "11111.", "......", "......", "......", "......"},
         {{0, 1, 1, 4}, {1, 0, 2, 5}}},
        {"a widened rectangle covers several columns", {"1.1", "1.1", "..."}, {{0, 0, 2, 1}, {0, 2, 2, 3}}},
    };
    for (const RectCase& c : cases) {
        std::vector<uint8_t> m = Matrix(c.Columns);
        std::vector<RECT> list;
        // The returned count must match the number of rectangles appended to the list.
        const int32_t count = BuildRects(m.data(), static_cast<int>(c.Columns.size()), list, 0, 0, 1);
        EXPECT_EQ(count, static_cast<int32_t>(list.size())) << c.Why;
        EXPECT_EQ(list, c.Expected) << c.Why;
    }
}

TEST(BuildRects, ScaleAndOffsetIncludingNegative)
{
    // A scale of -2 is included, so the formula dx + k * s must hold for mirrored output too.
    for (const auto& [dx, dy, s] : {std::tuple{0, 0, 1}, {10, 20, 4}, {-50, -7, 3}, {5, 5, -2}}) {
        std::vector<uint8_t> m = Matrix({".11..", ".111.", ".....", ".....", "....."});
        std::vector<RECT> list;
        BuildRects(m.data(), 5, list, dx, dy, s);
        ASSERT_EQ(list.size(), 2u);
        EXPECT_EQ(list[0], (RECT{dx + 0 * s, dy + 1 * s, dx + 2 * s, dy + 3 * s}));
        EXPECT_EQ(list[1], (RECT{dx + 1 * s, dy + 3 * s, dx + 2 * s, dy + 4 * s}));
    }
}

// Real symbols: the rectangles cover every dark module exactly once and no
// light one, and the list is ordered by left edge, then top edge.
TEST(BuildRects, CoverDarkModulesExactlyOnce)
{
    for (const int version : {1, 2, 7, 21, 40}) {
        const TQRCode code("Tarnwick 0123456789", QRPackOptions(QR_LEVEL_M, 0, static_cast<uint32_t>(version), 0, 0),
                           65001);
        ASSERT_TRUE(code.Encoded());
        const int n = code.Size();
        std::vector<uint8_t> matrix = Matrix(code);
        std::vector<RECT> list;
        BuildRects(matrix.data(), n, list, 0, 0, 1);
        // Counts how many rectangles cover each module. Comparing with Get, which is 0 or 1,
        // proves dark modules are covered exactly once and light ones never.
        std::vector<int> covered(static_cast<size_t>(n) * n, 0);
        for (size_t i = 0; i < list.size(); ++i) {
            const RECT& r = list[i];
            if (i > 0) {
                const RECT& p = list[i - 1];
                EXPECT_TRUE(p.left < r.left || (p.left == r.left && p.top < r.top)) << i;
            }
            for (int x = r.left; x < r.right; ++x)
                for (int y = r.top; y < r.bottom; ++y)
                    ++covered[static_cast<size_t>(x) * n + y];
        }
        for (int x = 0; x < n; ++x)
            for (int y = 0; y < n; ++y)
                ASSERT_EQ(covered[static_cast<size_t>(x) * n + y], code.Matrix()[x].Get(y))
                    << version << " (" << x << "," << y << ")";
        EXPECT_LE(list.size(), static_cast<size_t>(QR_MAX_RECTS(n)));
        // Column 0, rows 0 to 6.
        EXPECT_EQ(list.front(), (RECT{0, 0, 1, 7})) << "the finder's outer edge, not widened";
    }
}

// Turning: cell (x, y) goes to (y, n-1-x) left, (n-1-y, x) right, (n-1-x, n-1-y) half.
TEST(RotateMatrix, FourTurns)
{
    const TQRCode code("TURN", 0, 65001);
    const int n = code.Size();
    std::vector<uint8_t> source = Matrix(code);
    for (int rotation = 0; rotation <= 3; ++rotation) {
        // The scratch is prefilled with 0xAA, so cells RotateMatrix fails to write would not
        // match. Rotation 0 must return the source itself rather than the scratch.
        std::vector<uint8_t> scratch(kMaxSide * kMaxSide, 0xAA);
        const uint8_t* turned = RotateMatrix(source.data(), n, rotation, scratch.data());
        EXPECT_EQ(turned == source.data(), rotation == 0);
        for (int x = 0; x < n; ++x) {
            for (int y = 0; y < n; ++y) {
                const auto [tx, ty] = test::Turned(x, y, n, static_cast<int>(rotation));
                ASSERT_EQ(turned[tx * kMaxSide + ty], code.Matrix()[x].Get(y)) << rotation;
            }
        }
        // Where the corner without a finder pattern ends up.
        const std::pair<int, int> freeCorner[4] = {{n - 1, n - 1}, {n - 1, 0}, {0, n - 1}, {0, 0}};
        const auto [fx, fy] = freeCorner[rotation];
        const int ix = fx == 0 ? 1 : n - 2, iy = fy == 0 ? 1 : n - 2;  // one module in from the corner
        // One module in from each corner lies on a finder's light ring, so it must read 0 at every
        // corner except the free one.
        const int finderCorner[4][2] = {{1, 1}, {n - 2, 1}, {1, n - 2}, {n - 2, n - 2}};
        for (const auto& c : finderCorner) {
            if (c[0] == ix && c[1] == iy)
                continue;
            EXPECT_EQ(turned[c[0] * kMaxSide + c[1]], 0) << "finder's light ring, rotation " << rotation;
        }
    }
}

}  // namespace
}  // namespace tarnwick
