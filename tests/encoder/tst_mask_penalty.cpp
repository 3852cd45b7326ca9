// Each penalty rule on hand-made matrices. The base is a checkerboard, which
// scores nothing under any rule, so every case shows one rule's reaction to
// a small change.
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "encoder/Tables.h"
#include "tests/reference/MaskPenalty.h"

namespace tarnwick {
namespace {

constexpr int kN = 21;

struct Board {
    // Cells are stored column by column with stride kMaxSide, so (x, y) is at x * kMaxSide + y;
    // only the first kN by kN are scored.
    std::vector<uint8_t> Cells = std::vector<uint8_t>(kMaxSide * kMaxSide, 0);
    Board()
    {
        // Dark where x + y is even, so no neighbours match: no runs, blocks or finder shapes, and
        // 221 dark of 441 leaves the balance at 0.
        for (int x = 0; x < kN; ++x)
            for (int y = 0; y < kN; ++y)
                Set(x, y, (x + y) % 2 == 0);
    }
    void Set(int x, int y, bool dark) { Cells[x * kMaxSide + y] = dark ? 1 : 0; }
    // Writes a row from a string of '1' (dark) and '0' (light) starting at x.
    void Row(int y, int x, const char* bits)
    {
        for (; *bits != '\0'; ++bits, ++x)
            Set(x, y, *bits == '1');
    }
    const uint8_t* Data() const { return Cells.data(); }
};

using Rule = int32_t (*)(const uint8_t*, int);

struct PenaltyCase {
    const char* Why;
    Rule Scored;
    std::function<void(Board&)> Change;
    int32_t Expected;
};

// A run of five along row 0 is ended by x = 5 set light, with the checkerboard resuming after it.
// A run of five adds 3 and each module beyond adds 1: seven gives 5 and twenty-one gives 19.
TEST(MaskPenalty, EachRuleOnItsOwn)
{
    const PenaltyCase cases[] = {
        {"a checkerboard has no runs", PenaltyRuns, [](Board&) {}, 0},
        {"a checkerboard has no blocks", PenaltyBlocks, [](Board&) {}, 0},
        {"a checkerboard has no finder patterns", PenaltyFinders, [](Board&) {}, 0},
        {"a checkerboard is balanced", PenaltyBalance, [](Board&) {}, 0},
        {"a run of four adds nothing", PenaltyRuns, [](Board& b) { b.Row(0, 0, "111100"); }, 0},
        {"a run of five adds 3", PenaltyRuns, [](Board& b) { b.Row(0, 0, "111110"); }, 3},
        {"a run of seven adds 5", PenaltyRuns, [](Board& b) { b.Row(4, 2, "011111110"); }, 5},
        {"a whole line of one colour adds 19", PenaltyRuns, [](Board& b) { b.Row(20, 0, "000000000000000000000"); },
         19},
        {"one 2 x 2 block adds 3", PenaltyBlocks,
         [](Board& b) {
             // The already dark (10,10) and (11,11) complete one 2 x 2 dark block with these two.
             b.Set(11, 10, true);
             b.Set(10, 11, true);
         },
         3},
        {"a 2 x 3 light rectangle adds 6", PenaltyBlocks,
         [](Board& b) {
             // Three columns by two rows of light hold two overlapping 2 x 2 blocks, 3 each; the
             // surrounding checkerboard makes no others.
             b.Row(8, 10, "000");
             b.Row(9, 10, "000");
         },
         6},
        {"the pattern at the edge with light after it adds 40", PenaltyFinders,
         [](Board& b) { b.Row(0, 0, "10111010"); }, 40},
        {"the pattern at the edge with dark after it adds nothing", PenaltyFinders,
         [](Board& b) { b.Row(0, 0, "10111011"); }, 0},
        {"light on both sides and four light after it adds 40", PenaltyFinders,
         [](Board& b) {
             // x = 3 and 4 are light before the pattern at 5 to 11, then four light after; x = 2
             // stays dark from the checkerboard.
             b.Row(0, 3,
                   "00"
                   "1011101"
                   "0000");
         },
         40},
        {"four light after it but dark directly before it adds nothing", PenaltyFinders,
         [](Board& b) {
             // x = 4 is dark, directly before the pattern at 5 to 11, so the four light after it
             // do not count.
             b.Row(0, 3,
                   "01"
                   "1011101"
                   "0000");
         },
         0},
        {"four light before it and light after it adds 40", PenaltyFinders,
         [](Board& b) {
             // Four light at x = 7 to 10, pattern at 11 to 17, and x = 18 light.
             b.Row(0, 7,
                   "0000"
                   "1011101"
                   "0");
         },
         40},
        {"only one light module on each side adds nothing", PenaltyFinders,
         [](Board& b) {
             // Light at x = 5 and 13 only, with dark pairs beyond them.
             b.Row(0, 2,
                   "0110"
                   "1011101"
                   "0110");
         },
         0},
    };
    for (const PenaltyCase& c : cases) {
        // A fresh board per case, so one case's changes never reach the next.
        Board board;
        c.Change(board);
        EXPECT_EQ(c.Scored(board.Data(), kN), c.Expected) << c.Why;
    }
}

TEST(MaskPenalty, BalanceRoundsTheLightShareDown)
{
    // 200 light modules of 441: 45 % light rounded down, so 10, although the
    // dark share is 54.6 %.
    Board board;
    int light = 0;
    for (int x = 0; x < kN; ++x)
        for (int y = 0; y < kN; ++y) {
            board.Set(x, y, light >= 200);
            // The count stops at 200, so the first 200 cells in column order are light and all
            // later ones dark.
            light += light < 200 ? 1 : 0;
        }
    EXPECT_EQ(PenaltyBalance(board.Data(), kN), 10);
    // This last cell lies after the first 200, so it was dark before.
    board.Set(kN - 1, kN - 1, false);  // 201 light: still 45 %
    EXPECT_EQ(PenaltyBalance(board.Data(), kN), 10);
}

TEST(MaskPenalty, TotalIsTheSumOfTheRules)
{
    Board board;
    board.Row(0, 0, "10111010");
    board.Row(5, 0, "111111");
    board.Set(11, 10, true);
    board.Set(10, 11, true);
    const uint8_t* m = board.Data();
    EXPECT_EQ(MaskPenalty(m, kN),
              PenaltyRuns(m, kN) + PenaltyBlocks(m, kN) + PenaltyFinders(m, kN) + PenaltyBalance(m, kN));
    // Row 0 repeats the edge pattern for 40, the run of six in row 5 adds 4, and the block adds 3.
    // The few modules turned dark leave the balance at 0.
    EXPECT_EQ(MaskPenalty(m, kN), 40 + 4 + 3);
}

}  // namespace
}  // namespace tarnwick
