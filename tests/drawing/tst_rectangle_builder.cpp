// The rectangle builder on bit columns against BuildRects on bytes, which
// stays the plain statement of the rules: random matrices of every size and
// density, matrices made to hit word edges, and real symbols in all turns.
#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "drawing/RectangleBuilder.h"
#include "drawing/Rectangles.h"
#include "encoder/Processor.h"
#include "encoder/QRCode.h"
#include "tests/reference/ByteRectangles.h"
#include "tests/support/TestSupport.h"

namespace tarnwick {
namespace {

struct Both {
    std::vector<uint8_t> Bytes = std::vector<uint8_t>(kMaxSide * kMaxSide, 0);
    std::vector<TBitLine> Columns = std::vector<TBitLine>(kMaxSide + 1, kEmptyLine);
    void Set(int X, int Y)
    {
        Bytes[X * kMaxSide + Y] = 1;
        Columns[X].Set(Y);
    }
};

void ExpectSameRects(Both& M, int N, int32_t DX, int32_t DY, int32_t S, const std::string& Why)
{
    std::vector<RECT> expected;
    std::vector<uint8_t> bytes = M.Bytes;
    BuildRects(bytes.data(), N, expected, DX, DY, S);
    // The builder the library takes here, and each of its compiled paths.
    using Builder = int32_t (*)(TBitLine*, int, int32_t, int32_t, int32_t, RECT*);
    std::vector<std::pair<Builder, const char*>> builders = {{BuildRectsFromColumns, "taken"},
                                                             {BuildRectsFromColumnsPortable, "portable"}};
#if defined(TARNWICK_X86_PATHS)
    // Slow PDEP in microcode is still right, so any processor with BMI2 runs both.
    if (HasBmi2()) {
        builders.push_back({BuildRectsFromColumnsBmi2, "BMI2"});
        builders.push_back({BuildRectsFromColumnsPdep, "PDEP"});
    }
#endif
    for (const auto& [build, name] : builders) {
        const std::string why = Why + " (" + name + ")";
        std::vector<RECT> actual(QR_MAX_RECTS(N) + 1, RECT{-1, -1, -1, -1});
        std::vector<TBitLine> columns = M.Columns, counted = M.Columns;
        const int32_t count = build(columns.data(), N, DX, DY, S, actual.data());
        ASSERT_EQ(count, static_cast<int32_t>(expected.size())) << why;
        EXPECT_EQ(build(counted.data(), N, DX, DY, S, nullptr), count) << why << ", counting only";
        actual.resize(static_cast<size_t>(count));
        ASSERT_EQ(actual, expected) << why;
        // Both clear the same modules.
        for (int x = 0; x < N; ++x)
            for (int y = 0; y < N; ++y)
                ASSERT_EQ(columns[x].Get(y), bytes[x * kMaxSide + y] != 0) << why << " (" << x << "," << y << ")";
    }
}

TEST(RectangleBuilder, RandomMatricesOfEverySizeAndDensity)
{
    std::mt19937 random(1234);
    for (int n = 1; n <= kMaxSide; ++n) {
        for (const int percent : {10, 50, 80, 97}) {
            Both m;
            for (int x = 0; x < n; ++x)
                for (int y = 0; y < n; ++y)
                    if (static_cast<int>(random() % 100) < percent)
                        m.Set(x, y);
            ExpectSameRects(m, n, static_cast<int32_t>(random() % 100) - 50, 7, 1 + static_cast<int32_t>(n % 4),
                            "n=" + std::to_string(n) + " dark=" + std::to_string(percent) + "%");
        }
    }
}

// Runs that start or end at a word edge (rows 63, 64, 127, 128), whole dark
// words, and runs on the first and last two rows, where the stop rule changes.
TEST(RectangleBuilder, RunsAtWordEdges)
{
    std::mt19937 random(99);
    const int edges[] = {0, 1, 2, 62, 63, 64, 65, 126, 127, 128, 129, 174, 175, 176};
    for (int round = 0; round < 400; ++round) {
        const int n = round % 3 == 0 ? kMaxSide : 129 + static_cast<int>(random() % 48);
        Both m;
        for (int x = 0; x < n; ++x) {
            for (int k = 0; k < 6; ++k) {
                const int y0 = std::min(n - 1, edges[random() % std::size(edges)]);
                const int length = 1 + static_cast<int>(random() % (random() % 4 == 0 ? 130 : 4));
                for (int y = y0; y < std::min(n, y0 + length); ++y)
                    m.Set(x, y);
            }
        }
        ExpectSameRects(m, n, 0, 0, 1, "round " + std::to_string(round));
    }
}

TEST(RectangleBuilder, RealSymbolsInEveryTurn)
{
    for (const int version : {1, 2, 7, 14, 21, 27, 33, 40}) {
        for (uint32_t rotation = 0; rotation < 4; ++rotation) {
            const uint32_t options = QRPackOptions(QR_LEVEL_M, 0, static_cast<uint32_t>(version), rotation, 0);
            const TQRCode code("Packed rectangles 0123456789", options, 65001);
            ASSERT_TRUE(code.Encoded());
            const int n = code.Size();
            Both m;
            for (int x = 0; x < n; ++x) {
                for (int y = 0; y < n; ++y) {
                    const auto [tx, ty] = test::Turned(x, y, n, static_cast<int>(rotation));
                    if (code.Matrix()[x].Get(y))
                        m.Set(tx, ty);
                }
            }
            std::vector<RECT> expected;
            BuildRects(m.Bytes.data(), n, expected, 5, -5, 3);
            EXPECT_EQ(ConvertToRects(code, 5, -5, 3, nullptr), static_cast<int32_t>(expected.size()));
            EXPECT_EQ(RectList(code, 5, -5, 3), expected) << "version " << version << ", rotation " << rotation;
        }
    }
}

}  // namespace
}  // namespace tarnwick
