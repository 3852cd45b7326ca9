#pragma once

#include <cstdint>

namespace tarnwick {

// Penalty scores of an N x N symbol stored column by column with a stride of
// 177 (cell (x, y) at x * 177 + y). A cell is dark when (cell & 0x11) != 0.
// Each rule reads every row and every column; the mask with the lowest sum
// is chosen.

// Each maximal run of five or more modules of one colour: 3 + (length - 5).
int32_t PenaltyRuns(const uint8_t* Matrix, int N);
// Each 2 x 2 block of one colour inside the symbol: 3.
int32_t PenaltyBlocks(const uint8_t* Matrix, int N);
// Each 1:1:3:1:1 pattern bounded by a light module or the edge on both sides
// and with four light modules or the edge on at least one side: 40.
int32_t PenaltyFinders(const uint8_t* Matrix, int N);
// 10 for every full 5 % that the (rounded-down) light share is off 50 %.
int32_t PenaltyBalance(const uint8_t* Matrix, int N);

int32_t MaskPenalty(const uint8_t* Matrix, int N);

}  // namespace tarnwick
