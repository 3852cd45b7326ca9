// The mask penalty, the score by which BuildMatrix chooses the mask (the
// lowest wins), as the sum of four rules over the finished symbol:
//   Runs     each run of five or more modules of one colour in a row or a
//            column: 3, and 1 more for each module beyond five;
//   Blocks   each 2 x 2 block of one colour, blocks overlapping: 3;
//   Finders  each dark, light, three dark, light, dark in a row or a column,
//            light on either side and four light on at least one side,
//            everything beyond the symbol light: 40;
//   Balance  10 for each whole 5 % by which the light modules' share
//            (in whole percent, rounded down) lies from 50 %.
// Computed on the symbol as bit lines: its N columns (bit y of column x is
// module (x, y)) and its N rows (bit x of row y). Every rule reads many
// lines at once, one bit per line, walking along them: the rows' runs and
// finder patterns come from the columns, and the columns' from the rows (up
// to 64 modules a side, where a line is one word, the columns' runs come
// from the columns themselves). Bits N and above of every line are 0.
#pragma once

#include <cstdint>

#include "encoder/BitLine.h"

namespace tarnwick {

struct TPenaltyParts {
    int32_t Runs;
    int32_t Blocks;
    int32_t Finders;
    int32_t Balance;
    int32_t Total() const { return Runs + Blocks + Finders + Balance; }
};

// Each rule's share, and their sum.
TPenaltyParts PenaltyParts(const TBitLine* Columns, const TBitLine* Rows, int N);
int32_t PenaltyTotal(const TBitLine* Columns, const TBitLine* Rows, int N);

// PenaltyParts counts with the popcount instruction where the processor has
// it (HasPopcnt), else as PenaltyPartsPortable; the tests hold the two to
// each other.
TPenaltyParts PenaltyPartsPortable(const TBitLine* Columns, const TBitLine* Rows, int N);

// The penalty when it is below Bound; otherwise some value of at least Bound,
// found without computing the rules that could not change that. The mask
// choice only needs to know whether a mask beats the best so far.
// FinderFloor is a penalty that the finder rule is known to give at least
// among the columns, and again among the rows (0 when nothing is known).
int32_t PenaltyBelow(const TBitLine* Columns, const TBitLine* Rows, int N, int32_t Bound, int32_t FinderFloor);

// PenaltyBelow without the popcount instruction, as PenaltyPartsPortable.
int32_t PenaltyBelowPortable(const TBitLine* Columns, const TBitLine* Rows, int N, int32_t Bound, int32_t FinderFloor);

// What every symbol's three finder patterns give the finder rule in each
// direction: each is dark, light, three dark, light, dark across its middle
// three lines, between its light separator and the light beyond the edge,
// whatever the mask.
inline constexpr int32_t kSymbolFinderFloor = 3 * 3 * 40;

}  // namespace tarnwick
