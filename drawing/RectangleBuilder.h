// The rectangle builder: the ordered rectangle list of a symbol held as bit
// columns (bit y of Columns[x] is module (x, y), 1 dark).
//
// The columns are scanned left to right, and each column's vertical runs of
// dark modules, rows y0 .. y1 - 1, top to bottom. Each run becomes one
// rectangle, widened to the right over the following columns while the next
// column is dark all along the run; the stop rule ends it early where that
// column is also dark directly above the run (row y0 - 1) and directly below
// it (row y1), for runs with y0 > 0 and y1 < N - 1 only (N - 1, not N). The
// modules a rectangle takes in the following columns are cleared, so that no
// later run covers them again. The run of column x widened up to column
// a - 1 is the rectangle (DX + x S, DY + y0 S) - (DX + a S, DY + y1 S).
#pragma once

#include <cstdint>

#include "Tarnwick.h"
#include "encoder/BitLine.h"
#include "encoder/Processor.h"

namespace tarnwick {

// Writes the rectangles of the N x N symbol to Out (room for
// QR_MAX_RECTS(N) records), or with Out null only counts them, in module size
// S and offset (DX, DY); returns how many there are. Clears the modules that
// widening absorbs. Columns[N] must be empty. The caller guarantees that
// DX + N * S and DY + N * S fit in 32 bits.
//
// Runs of one column lie apart, so the columns a run clears never decide
// another run of the same column. Nearly every run and the two modules
// around it lie inside one word: then one AND tells both conditions for a
// column, and one addition over the word tells which runs column x + 1
// covers at all.
//
// With PDEP and PEXT where they are fast (HasFastPdep), else with BMI1 and
// BMI2 where the processor has them (HasBmi2), else on plain instructions;
// the tests hold the three to each other and to the plain byte-matrix scan.
int32_t BuildRectsFromColumns(TBitLine* Columns, int N, int32_t DX, int32_t DY, int32_t S, RECT* Out);
int32_t BuildRectsFromColumnsPortable(TBitLine* Columns, int N, int32_t DX, int32_t DY, int32_t S, RECT* Out);
#if defined(TARNWICK_X86_PATHS)
// Only where the processor has BMI2.
int32_t BuildRectsFromColumnsBmi2(TBitLine* Columns, int N, int32_t DX, int32_t DY, int32_t S, RECT* Out);
int32_t BuildRectsFromColumnsPdep(TBitLine* Columns, int N, int32_t DX, int32_t DY, int32_t S, RECT* Out);
#endif

}  // namespace tarnwick
