// The rectangles of Rectangles.h from a symbol held as bit columns (bit y of
// Columns[x] is module (x, y)): the same rectangles in the same order, found
// a run of bits and a whole column stretch at a time.
#pragma once

#include <cstdint>

#include "BitLine.h"
#include "Tarnwick.h"

namespace tarnwick {

// Columns of the N x N symbol turned as RotateMatrix turns it (1 a quarter
// left, 2 a quarter right, 3 a half turn, else not at all), into Out. Rows
// (bit x of Rows[y] is module (x, y)) is read only for quarter turns.
void RotateColumns(const TBitLine* Columns, const TBitLine* Rows, int N, int Rotation, TBitLine* Out);

// Writes the rectangles of the N x N symbol to Out (room for
// QR_MAX_RECTS(N) records), or with Out null only counts them, in module size
// S and offset (DX, DY); returns how many there are. Clears the modules that
// widening absorbs. Columns[N] must be empty. The caller guarantees that
// DX + N * S and DY + N * S fit in 32 bits.
//
// Widening takes column a while it is dark all along the run, unless it is
// dark directly above and below the run as well. Runs of one column lie
// apart, so the columns a run clears never decide another run of the same
// column. Nearly every run and the two modules around it lie inside one
// word: then one AND tells both conditions for a column, and one addition
// over the word tells which runs column x + 1 covers at all.
int32_t BuildRectsFromColumns(TBitLine* Columns, int N, int32_t DX, int32_t DY, int32_t S, RECT* Out);

// The same on plain instructions; with BMI1 and BMI2 where the processor has
// them (else the plain one); and with PDEP and PEXT as well where they are
// fast (else the BMI2 one), which BuildRectsFromColumns takes. The tests hold
// the three to each other.
int32_t BuildRectsFromColumnsPortable(TBitLine* Columns, int N, int32_t DX, int32_t DY, int32_t S, RECT* Out);
int32_t BuildRectsFromColumnsBmi2(TBitLine* Columns, int N, int32_t DX, int32_t DY, int32_t S, RECT* Out);
int32_t BuildRectsFromColumnsPdep(TBitLine* Columns, int N, int32_t DX, int32_t DY, int32_t S, RECT* Out);

}  // namespace tarnwick
