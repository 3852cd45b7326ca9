/*
 * Scores an N x N symbol stored column by column by summing four rules: runs, finder-like
 * patterns, 2 x 2 blocks and the light share. Line views one row or column through a stride, so
 * both directions share RunPenalty and FinderPenalty.
 */
#include "MaskPenalty.h"

#include <cstdlib>

#include "Tables.h"

namespace tarnwick {

namespace {

// One line of the symbol: a row or a column, read through a stride.
struct Line {
    const uint8_t* First;
    int Stride;
    int N;
    // A cell is dark when either bit of 0x11 is set; positions outside 0 to N - 1 read as light,
    // which lets the finder rule look past the edges.
    bool Dark(int p) const { return p >= 0 && p < N && (First[p * Stride] & 0x11) != 0; }
    bool Light(int p) const { return !Dark(p); }  // outside the symbol counts as light
};

int32_t RunPenalty(const Line& line)
{
    int32_t score = 0;
    int run = 1;
    // p runs up to N so that the last run is closed and scored; a run of 7, for example, adds 3 +
    // 2 = 5.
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

// 1:1:3:1:1 bounded by light (or the edge) on both sides, with four light
// modules (or the edge) on at least one side.
int32_t FinderPenalty(const Line& line)
{
    static constexpr bool kPattern[7] = {true, false, true, true, true, false, true};
    int32_t score = 0;
    for (int m = 0; m + 7 <= line.N; ++m) {
        bool match = true;
        for (int k = 0; k < 7 && match; ++k)
            match = line.Dark(m + k) == kPattern[k];
        if (!match || !line.Light(m - 1) || !line.Light(m + 7))
            continue;
        // With m - 1 already light, these three give four light modules before the pattern; after
        // does the same past m + 7.
        const bool before = line.Light(m - 2) && line.Light(m - 3) && line.Light(m - 4);
        const bool after = line.Light(m + 8) && line.Light(m + 9) && line.Light(m + 10);
        if (before || after)
            score += 40;
    }
    return score;
}

}  // namespace

int32_t MaskPenalty(const uint8_t* Matrix, int N)
{
    int32_t score = 0;
    for (int i = 0; i < N; ++i) {
        // Row i moves kMaxSide cells from one column to the next; column i is contiguous.
        const Line row{Matrix + i, kMaxSide, N};
        const Line column{Matrix + i * kMaxSide, 1, N};
        score += RunPenalty(row) + RunPenalty(column);
        score += FinderPenalty(row) + FinderPenalty(column);
    }

    int32_t light = 0;
    for (int x = 0; x < N; ++x) {
        const Line column{Matrix + x * kMaxSide, 1, N};
        for (int y = 0; y < N; ++y) {
            light += column.Light(y) ? 1 : 0;
            if (x + 1 < N && y + 1 < N) {
                const Line next{Matrix + (x + 1) * kMaxSide, 1, N};
                const bool d = column.Dark(y);
                if (column.Dark(y + 1) == d && next.Dark(y) == d && next.Dark(y + 1) == d)
                    score += 3;
            }
        }
    }

    // 200 light modules of 441 give 45 percent, so |50 - 45| / 5 = 1 and the rule adds 10.
    const int32_t percent = 100 * light / (N * N);
    score += 10 * (std::abs(50 - percent) / 5);
    return score;
}

}  // namespace tarnwick
