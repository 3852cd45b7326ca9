// The bit-line helpers against plain loops: transposing, reversing, ranges,
// bit counts, and the mask lines against the mask conditions.
#include <gtest/gtest.h>

#include <random>

#include "encoder/BitLine.h"
#include "encoder/MaskPatterns.h"

namespace tarnwick {
namespace {

// Three random words, cleared past the first N bits, so bits outside the square are zero, as the
// tests below require.
TBitLine RandomLine(std::mt19937_64& Random, int N)
{
    TBitLine line = {{Random(), Random(), Random()}};
    return line & FirstBits(N);
}

TEST(BitLine, TransposeSwapsRowsAndColumns)
{
    std::mt19937_64 random(7);
    // Every side up to 70, then every seventh side, up to kMaxSide.
    for (int n = 1; n <= kMaxSide; n += (n < 70 ? 1 : 7)) {
        TBitLine in[kMaxSide], out[kMaxSide];
        for (int i = 0; i < n; ++i)
            in[i] = RandomLine(random, n);
        Transpose(in, n, out);
        for (int i = 0; i < n; ++i) {
            for (int j = 0; j < n; ++j)
                ASSERT_EQ(out[j].Get(i), in[i].Get(j)) << n << ": " << i << "," << j;
            // Transpose must leave every bit from n on zero in each output line.
            for (int j = n; j < kLineBits; ++j)
                ASSERT_FALSE(out[i].Get(j)) << n << ": bit " << j << " beyond the square";
        }
    }
}

TEST(BitLine, ReverseRangesAndCounts)
{
    std::mt19937_64 random(8);
    for (int n = 1; n <= kMaxSide; ++n) {
        const TBitLine line = RandomLine(random, n);
        const TBitLine reversed = Reverse(line, n);
        int count = 0;
        for (int k = 0; k < kLineBits; ++k) {
            // Bit k of the reversed line is bit n-1-k of the input, and bits from n on are zero.
            EXPECT_EQ(reversed.Get(k), k < n && line.Get(n - 1 - k)) << n << ": " << k;
            EXPECT_EQ(FirstBits(n).Get(k), k < n);
            count += line.Get(k) ? 1 : 0;
        }
        EXPECT_EQ(PopCount(line), count);
        const int from = static_cast<int>(random() % static_cast<uint64_t>(n));
        for (int k = 0; k < kLineBits; ++k)
            EXPECT_EQ(BitRange(from, n).Get(k), k >= from && k < n);
        // Shifting down and back up loses exactly bit 0.
        EXPECT_EQ(ShiftUp(ShiftDown(line)), AndNot(line, FirstBits(1)));
    }
    for (int i = 0; i < 1000; ++i) {
        const uint64_t x = random();
        EXPECT_EQ(PopCount64(x), __builtin_popcountll(x));
    }
}

TEST(MaskLines, EveryModuleOfEveryMask)
{
    for (int m = 0; m < 8; ++m) {
        for (int x = 0; x < kMaxSide; ++x) {
            for (int y = 0; y < kMaxSide; ++y) {
                // MaskCondition takes the row, then the column. Column tables are indexed by
                // column x and hold bit y, and row tables the reverse, each repeating with its own
                // period.
                const bool expected = MaskCondition(m, y, x);
                ASSERT_EQ(MaskLines.Column[m][x % kMaskColumnPeriod].Get(y), expected) << m << " " << x << "," << y;
                ASSERT_EQ(MaskLines.Row[m][y % kMaskRowPeriod].Get(x), expected) << m << " " << x << "," << y;
            }
        }
    }
}

}  // namespace
}  // namespace tarnwick
