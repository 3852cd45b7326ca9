#pragma once

#include <cstdint>

namespace tarnwick {

// Reed-Solomon division in place. Block holds DataLen data codewords, highest
// power first, followed by zeros (DataLen + ECLen bytes at least); afterwards
// Block[0 .. ECLen - 1] holds the ECLen error-correction codewords. ECLen must
// be a degree that has a generator polynomial.
void RSEncode(uint8_t* Block, int DataLen, int ECLen);

}  // namespace tarnwick
