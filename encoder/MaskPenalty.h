#pragma once

#include <cstdint>

namespace tarnwick {

// Penalty score of an N x N symbol stored column by column with a stride of
// 177 (cell (x, y) at x * 177 + y). A cell is dark when (cell & 0x11) != 0.
// Runs of five or more, 2 x 2 blocks, finder-like 1:1:3:1:1 patterns bounded
// by light modules, and the light share.
int32_t MaskPenalty(const uint8_t* Matrix, int N);

}  // namespace tarnwick
