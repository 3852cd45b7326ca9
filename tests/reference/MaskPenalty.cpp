/*
 * Scores an N x N symbol by four rules and adds them up, the sum that decides which mask is
 * chosen. Each rule sees rows and columns through a Line: a row starts at Matrix + Y and steps by
 * 177, while a column starts at X * 177 and steps by 1. Because Line treats positions outside the
 * symbol as light, the edge checks need no special cases. MaskPenalty calls the four rules, which
 * share no state, so their order does not matter.
 */
#include "tests/reference/MaskPenalty.h"

#include <cstdlib>

#include "encoder/Tables.h"

namespace tarnwick {

namespace {

// One line of the symbol: a row or a column, read through a stride.
struct Line {
    const uint8_t* First;
    int Stride;
    int N;
    // Positions before 0 or from N on read as not dark, so finder checks may look past either end.
    bool Dark(int p) const { return p >= 0 && p < N && (First[p * Stride] & 0x11) != 0; }
    bool Light(int p) const { return !Dark(p); }  // outside the symbol counts as light
};

Line Row(const uint8_t* Matrix, int N, int Y) { return {Matrix + Y, kMaxSide, N}; }
Line Column(const uint8_t* Matrix, int N, int X) { return {Matrix + X * kMaxSide, 1, N}; }

int32_t RunsIn(const Line& line)
{
    int32_t score = 0;
    int run = 1;
    // The loop runs to p == N so that the last run is scored as well. A run of 7 scores 3 + 2 = 5.
    for (int p = 1; p <= line.N; ++p) {
        if (p < line.N && line.Dark(p) == line.Dark(p - 1)) {
            ++run;
            continue;
        }
        if (run >= 5)
            score += 3 + (run - 5);
        run = 1;
    }
    return score;
}

int32_t FindersIn(const Line& line)
{
    static constexpr bool kPattern[7] = {true, false, true, true, true, false, true};
    int32_t score = 0;
    for (int m = 0; m + 7 <= line.N; ++m) {
        bool match = true;
        for (int k = 0; k < 7 && match; ++k)
            match = line.Dark(m + k) == kPattern[k];
        // The pattern must touch light, or the edge, on both sides before its longer margins are
        // checked.
        if (!match || !line.Light(m - 1) || !line.Light(m + 7))
            continue;
        // Together with m - 1 or m + 7, each of these gives four light modules on one side.
        const bool before = line.Light(m - 2) && line.Light(m - 3) && line.Light(m - 4);
        const bool after = line.Light(m + 8) && line.Light(m + 9) && line.Light(m + 10);
        if (before || after)
            score += 40;
    }
    return score;
}

}  // namespace

int32_t PenaltyRuns(const uint8_t* Matrix, int N)
{
    int32_t score = 0;
    for (int i = 0; i < N; ++i)
        score += RunsIn(Row(Matrix, N, i)) + RunsIn(Column(Matrix, N, i));
    return score;
}

int32_t PenaltyBlocks(const uint8_t* Matrix, int N)
{
    int32_t score = 0;
    for (int x = 0; x + 1 < N; ++x) {
        const Line left = Column(Matrix, N, x);
        const Line right = Column(Matrix, N, x + 1);
        for (int y = 0; y + 1 < N; ++y) {
            const bool d = left.Dark(y);
            if (left.Dark(y + 1) == d && right.Dark(y) == d && right.Dark(y + 1) == d)
                score += 3;
        }
    }
    return score;
}

int32_t PenaltyFinders(const uint8_t* Matrix, int N)
{
    int32_t score = 0;
    for (int i = 0; i < N; ++i)
        score += FindersIn(Row(Matrix, N, i)) + FindersIn(Column(Matrix, N, i));
    return score;
}

int32_t PenaltyBalance(const uint8_t* Matrix, int N)
{
    int32_t light = 0;
    for (int x = 0; x < N; ++x) {
        const Line column = Column(Matrix, N, x);
        for (int y = 0; y < N; ++y)
            light += column.Light(y) ? 1 : 0;
    }
    // Integer division rounds the share down. For N = 21, 200 light cells give 20000 / 441 = 45 %,
    // which is off 50 % by one full step of 5, so the score is 10.
    const int32_t percent = 100 * light / (N * N);
    return 10 * (std::abs(50 - percent) / 5);
}

int32_t MaskPenalty(const uint8_t* Matrix, int N)
{
    return PenaltyRuns(Matrix, N) + PenaltyBlocks(Matrix, N) + PenaltyFinders(Matrix, N) + PenaltyBalance(Matrix, N);
}

}  // namespace tarnwick
