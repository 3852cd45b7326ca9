// The eight mask patterns as whole lines, built at compile time. A pattern
// repeats every 6 columns and every 12 rows, so a few lines per mask cover
// the largest symbol: masking a line is one XOR with the data modules kept.
#pragma once

#include "encoder/BitLine.h"

namespace tarnwick {

// With i the row and j the column: true where the mask inverts a module.
constexpr bool MaskCondition(int Mask, int i, int j)
{
    switch (Mask) {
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

inline constexpr int kMaskColumnPeriod = 6;
inline constexpr int kMaskRowPeriod = 12;

struct TMaskLines {
    // Column[m][x % 6] bit y, and Row[m][y % 12] bit x: the condition of
    // mask m at row y, column x, for every y or x below 177.
    TBitLine Column[8][kMaskColumnPeriod];
    TBitLine Row[8][kMaskRowPeriod];
};

namespace detail {

constexpr TMaskLines MakeMaskLines()
{
    TMaskLines lines{};
    for (int m = 0; m < 8; ++m) {
        for (int p = 0; p < kMaskColumnPeriod; ++p)
            for (int k = 0; k < kMaxSide; ++k)
                lines.Column[m][p].Put(k, MaskCondition(m, k, p));
        for (int p = 0; p < kMaskRowPeriod; ++p)
            for (int k = 0; k < kMaxSide; ++k)
                lines.Row[m][p].Put(k, MaskCondition(m, p, k));
    }
    return lines;
}

}  // namespace detail

inline constexpr TMaskLines MaskLines = detail::MakeMaskLines();

}  // namespace tarnwick
