// The finished matrix as rectangles: vertical runs of dark modules, widened to
// the right, ordered by left edge and then by top edge. These two functions
// on byte matrices state the rules plainly; the library takes the same way on
// bit columns (drawing/RectangleBuilder.h), which the tests hold to these.
#pragma once

#include <cstdint>
#include <vector>

#include "Tarnwick.h"

namespace tarnwick {

// Matrices here are stored column by column with a stride of 177: cell (x, y)
// at x * 177 + y; nonzero is dark.

// The matrix to scan for a rotation code: Matrix itself for 0 (and for codes
// that name no turn), else Scratch filled with the turned N x N symbol.
// 1 turns a quarter left, 2 a quarter right, 3 a half turn (y axis down).
uint8_t* RotateMatrix(uint8_t* Matrix, int N, int Rotation, uint8_t* Scratch);

// Appends the rectangles of the N x N matrix to List, with module size S and
// offset (DX, DY), and returns how many it appended. Clears the cells that
// widening absorbs. The caller guarantees that DX + N * S and DY + N * S fit
// in 32 bits.
int32_t BuildRects(uint8_t* Matrix, int N, std::vector<RECT>& List, int32_t DX, int32_t DY, int32_t S);

}  // namespace tarnwick
