// The mask penalty of MaskPenalty.h, computed from the symbol as bit lines:
// its N columns (bit y of column x is module (x, y)) and its N rows (bit x
// of row y). Every rule reads many lines at once, one bit per line, walking
// along them: the rows' runs and finder patterns come from the columns, and
// the columns' from the rows (up to 64 modules a side, where a line is one
// word, the columns' runs come from the columns themselves). Bits N and
// above of every line are 0. The sums equal the simple functions' exactly.
#pragma once

#include <cstdint>

#include "BitLine.h"

namespace tarnwick {

struct TPenaltyParts {
    int32_t Runs;
    int32_t Blocks;
    int32_t Finders;
    int32_t Balance;
    int32_t Total() const { return Runs + Blocks + Finders + Balance; }
};

TPenaltyParts PenaltyParts(const TBitLine* Columns, const TBitLine* Rows, int N);

// The same without the popcount instruction, which PenaltyParts uses
// where the processor has it: the fallback elsewhere, and compared in tests.
TPenaltyParts PenaltyPartsPortable(const TBitLine* Columns, const TBitLine* Rows, int N);

int32_t PenaltyTotal(const TBitLine* Columns, const TBitLine* Rows, int N);

// The penalty when it is below Bound; otherwise some value of at least Bound,
// found without computing the rules that could not change that. The mask
// choice only needs to know whether a mask beats the best so far.
// FinderFloor is a penalty that the finder rule is known to give at least
// among the columns, and again among the rows (0 when nothing is known).
int32_t PenaltyBelow(const TBitLine* Columns, const TBitLine* Rows, int N, int32_t Bound,
                               int32_t FinderFloor);

// The same without the popcount instruction, compared in tests.
int32_t PenaltyBelowPortable(const TBitLine* Columns, const TBitLine* Rows, int N, int32_t Bound,
                                       int32_t FinderFloor);

// What every symbol's three finder patterns give the finder rule in each
// direction: each is dark, light, three dark, light, dark across its middle
// three lines, between its light separator and the light beyond the edge,
// whatever the mask.
inline constexpr int32_t kSymbolFinderFloor = 3 * 3 * 40;

}  // namespace tarnwick
