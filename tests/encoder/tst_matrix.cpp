// Function patterns, format and version information, placement and masking,
// read back from finished symbols.
#include <gtest/gtest.h>

#include <random>
#include <string>

#include "Tarnwick.h"
#include "encoder/FunctionPatterns.h"
#include "encoder/Processor.h"
#include "encoder/QRCode.h"
#include "encoder/Stages.h"

namespace tarnwick {
namespace {

TQRCode Symbol(int Version, int Level = QR_LEVEL_L, int MaskItem = 0)
{
    return TQRCode("TARNWICK",
                   QRPackOptions(static_cast<uint32_t>(Level), static_cast<uint32_t>(MaskItem),
                                 static_cast<uint32_t>(Version), 0, 0),
                   65001);
}

// Format words as the standard lists them, by level (L, M, Q, H) and mask.
constexpr int kFormatWords[4][8] = {
    {0x77C4, 0x72F3, 0x7DAA, 0x789D, 0x662F, 0x6318, 0x6C41, 0x6976},
    {0x5412, 0x5125, 0x5E7C, 0x5B4B, 0x45F9, 0x40CE, 0x4F97, 0x4AA0},
    {0x355F, 0x3068, 0x3F31, 0x3A06, 0x24B4, 0x2183, 0x2EDA, 0x2BED},
    {0x1689, 0x13BE, 0x1CE7, 0x19D0, 0x0762, 0x0255, 0x0D0C, 0x083B},
};

// Reads both copies of the format information, bit 14 first.
std::pair<int, int> ReadFormat(const TQRCode& code)
{
    const int n = code.Size();
    int first = 0, second = 0;
    // First copy: bits 14..9 along row 8 from the left, then 8, 7, 6 around
    // the corner, then 5..0 up column 8.
    const std::pair<int, int> firstCells[15] = {{0, 8}, {1, 8}, {2, 8}, {3, 8}, {4, 8}, {5, 8}, {7, 8}, {8, 8},
                                                {8, 7}, {8, 5}, {8, 4}, {8, 3}, {8, 2}, {8, 1}, {8, 0}};
    for (const auto& [x, y] : firstCells)
        first = first << 1 | code.Matrix()[x].Get(y);
    for (int i = 0; i < 7; ++i)
        second = second << 1 | code.Matrix()[8].Get(n - 1 - i);  // bits 14..8
    for (int i = 0; i < 8; ++i)
        second = second << 1 | code.Matrix()[n - 8 + i].Get(8);  // bits 7..0
    return {first, second};
}

TEST(FormatInformation, BothCopiesReadBackForEveryLevelAndMask)
{
    for (int level = 0; level < 4; ++level) {
        for (int mask = 0; mask < 8; ++mask) {
            EXPECT_EQ(FormatWord(level, mask), kFormatWords[level][mask]);
            const TQRCode code = Symbol(1 + mask * 5, level, mask + 1);
            ASSERT_TRUE(code.Encoded());
            EXPECT_EQ(code.Mask(), mask);
            const auto [first, second] = ReadFormat(code);
            EXPECT_EQ(first, kFormatWords[level][mask]) << level << "/" << mask;
            EXPECT_EQ(second, kFormatWords[level][mask]) << level << "/" << mask;
            EXPECT_EQ(code.Matrix()[8].Get(code.Size() - 8), 1) << "dark module";
        }
    }
}

TEST(VersionInformation, BothBlocksReadBack)
{
    const std::pair<int, int> words[] = {{7, 0x07C94}, {8, 0x085BC}, {40, 0x28C69}};
    for (const auto& [version, word] : words) {
        EXPECT_EQ(VersionWord(version), word);
        const TQRCode code = Symbol(version);
        ASSERT_EQ(code.Version(), version);
        const int n = code.Size();
        int right = 0, bottom = 0;
        for (int k = 17; k >= 0; --k) {
            right = right << 1 | code.Matrix()[n - 11 + k % 3].Get(k / 3);
            bottom = bottom << 1 | code.Matrix()[k / 3].Get(n - 11 + k % 3);
        }
        EXPECT_EQ(right, word) << version;
        EXPECT_EQ(bottom, word) << version;
    }
    // Version 6 has none: the block left of the top-right finder carries data,
    // so it is not all light in every mask.
    bool anyDark = false;
    for (int mask = 1; mask <= 8; ++mask) {
        const TQRCode code = Symbol(6, QR_LEVEL_L, mask);
        for (int k = 0; k < 18; ++k)
            anyDark = anyDark || code.Matrix()[code.Size() - 11 + k % 3].Get(k / 3);
    }
    EXPECT_TRUE(anyDark);
}

// Counts the 5 x 5 alignment patterns (dark ring, light ring, dark centre)
// whose centres lie on the standard's coordinate grid.
int CountAlignmentPatterns(const TQRCode& code, std::vector<std::pair<int, int>>* centres = nullptr)
{
    int count = 0;
    const int n = code.Size();
    for (int cx = 2; cx < n - 2; ++cx) {
        for (int cy = 2; cy < n - 2; ++cy) {
            bool match = true;
            for (int dx = -2; dx <= 2 && match; ++dx)
                for (int dy = -2; dy <= 2 && match; ++dy) {
                    const int ring = std::max(std::abs(dx), std::abs(dy));
                    match = code.Matrix()[cx + dx].Get(cy + dy) == (ring == 1 ? 0 : 1);
                }
            if (match && (cx == 6 || cx >= 18) && (cy == 6 || cy >= 18) && !(cx == 6 && cy == 6)) {
                // Only centres on even coordinates of the grid are patterns.
                const VersionRow& row = VersionTable[code.Version()];
                const auto onGrid = [&](int c) {
                    return c == 6 || std::find(row.Alignment, row.Alignment + row.AlignmentCount, c) !=
                                         row.Alignment + row.AlignmentCount;
                };
                if (onGrid(cx) && onGrid(cy)) {
                    ++count;
                    if (centres != nullptr)
                        centres->push_back({cx, cy});
                }
            }
        }
    }
    return count;
}

TEST(FunctionPatterns, AlignmentAndTiming)
{
    for (int mask = 1; mask <= 8; ++mask) {
        std::vector<std::pair<int, int>> centres;
        EXPECT_EQ(CountAlignmentPatterns(Symbol(1, QR_LEVEL_L, mask)), 0);
        EXPECT_EQ(CountAlignmentPatterns(Symbol(2, QR_LEVEL_L, mask), &centres), 1);
        EXPECT_EQ(centres, (std::vector<std::pair<int, int>>{{18, 18}}));
        centres.clear();
        EXPECT_EQ(CountAlignmentPatterns(Symbol(7, QR_LEVEL_L, mask), &centres), 6);
        EXPECT_EQ(centres,
                  (std::vector<std::pair<int, int>>{{6, 22}, {22, 6}, {22, 22}, {22, 38}, {38, 22}, {38, 38}}));
    }
    EXPECT_EQ(CountAlignmentPatterns(Symbol(40)), 46);

    for (const int version : {1, 7, 40}) {
        const TQRCode code = Symbol(version);
        const int n = code.Size();
        for (int i = 8; i <= n - 9; ++i) {
            EXPECT_EQ(code.Matrix()[i].Get(6), i % 2 == 0 ? 1 : 0) << version << ": " << i;
            EXPECT_EQ(code.Matrix()[6].Get(i), i % 2 == 0 ? 1 : 0) << version << ": " << i;
        }
        // Finders with their separators, at the three corners.
        for (int c = 0; c < 8; ++c) {
            for (int r = 0; r < 8; ++r) {
                const int ring = std::max(std::abs(c - 3), std::abs(r - 3));
                const int expected = ring == 2 || ring == 4 ? 0 : 1;
                EXPECT_EQ(code.Matrix()[c].Get(r), expected);
                EXPECT_EQ(code.Matrix()[n - 1 - c].Get(r), expected);
                EXPECT_EQ(code.Matrix()[c].Get(n - 1 - r), expected);
            }
        }
    }
}

// ISO/IEC 18004 Table 10, with i the row and j the column.
bool MaskCondition(int mask, int i, int j)
{
    switch (mask) {
    case 0:
        return (i + j) % 2 == 0;
    case 1:
        return i % 2 == 0;
    case 2:
        return j % 3 == 0;
    case 3:
        return (i + j) % 3 == 0;
    case 4:
        return (i / 2 + j / 3) % 2 == 0;
    case 5:
        return (i * j) % 2 + (i * j) % 3 == 0;
    case 6:
        return ((i * j) % 2 + (i * j) % 3) % 2 == 0;
    default:
        return ((i + j) % 2 + (i * j) % 3) % 2 == 0;
    }
}

// The last seven data modules of version 2 are never reached by a codeword:
// they hold 0 and so read as the mask condition itself.
TEST(Placement, RemainderModulesOfVersionTwo)
{
    const std::pair<int, int> remainder[] = {{0, 13}, {1, 14}, {0, 14}, {1, 15}, {0, 15}, {1, 16}, {0, 16}};
    for (int mask = 0; mask < 8; ++mask) {
        const TQRCode code = Symbol(2, QR_LEVEL_L, mask + 1);
        for (const auto& [x, y] : remainder)
            EXPECT_EQ(code.Matrix()[x].Get(y), MaskCondition(mask, y, x) ? 1 : 0)
                << mask << " (" << x << "," << y << ")";
    }
}

#if defined(TARNWICK_X86_PATHS)
// The placement with BMI2 against the one on plain words, every version, on
// random codewords. Slow PDEP in microcode is still right, so any processor
// with BMI2 runs it.
TEST(Placement, Bmi2PathPlacesAsThePortableOne)
{
    if (!HasBmi2())
        GTEST_SKIP() << "no BMI2 on this processor";
    std::mt19937 random(18004);
    for (int version = 1; version <= kMaxVersion; ++version) {
        const VersionRow& row = VersionTable[version];
        const int n = 4 * version + 17;
        TSymbolWorkspace portable(row.DataCodewords[QR_LEVEL_L], row.TotalCodewords, n);
        TSymbolWorkspace bmi2(row.DataCodewords[QR_LEVEL_L], row.TotalCodewords, n);
        for (int i = 0; i < row.TotalCodewords + TSymbolWorkspace::kCodewordSlack; ++i)
            portable.Codewords[i] = bmi2.Codewords[i] =
                i < row.TotalCodewords ? static_cast<uint8_t>(random()) : uint8_t{0};
        PutFunctionPatterns(version, portable);
        PutFunctionPatterns(version, bmi2);
        PlaceCodewordsPortable(portable);
        PlaceCodewordsBmi2(bmi2);
        for (int x = 0; x < n; ++x)
            ASSERT_EQ(portable.Base[x], bmi2.Base[x]) << "version " << version << ", column " << x;
    }
}

#endif

TEST(Masking, AutomaticChoiceIsReportedAndFixedMaskIsKept)
{
    for (int mask = 1; mask <= 8; ++mask)
        EXPECT_EQ(Symbol(3, QR_LEVEL_Q, mask).Mask(), mask - 1);
    const TQRCode automatic = Symbol(3, QR_LEVEL_Q, 0);
    ASSERT_TRUE(automatic.Encoded());
    // The automatic choice produces the same symbol as fixing that mask.
    const TQRCode fixed = Symbol(3, QR_LEVEL_Q, automatic.Mask() + 1);
    for (int x = 0; x < automatic.Size(); ++x)
        for (int y = 0; y < automatic.Size(); ++y)
            ASSERT_EQ(automatic.Matrix()[x].Get(y), fixed.Matrix()[x].Get(y));
}

}  // namespace
}  // namespace tarnwick
