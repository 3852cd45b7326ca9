// The plain Reed-Solomon division, coefficient by coefficient: the reference
// that the encoder's table-driven division is held to.
#include "tests/reference/ReedSolomon.h"

#include "encoder/GaloisField.h"

namespace tarnwick {

void RSEncode(uint8_t* Block, int DataLen, int ECLen)
{
    const uint8_t* g = GeneratorTable[ECLen].Exponents;
    const int last = DataLen + ECLen - 1;  // Block[last] is never written
    for (int step = 0; step < DataLen; ++step) {
        const uint8_t a = Block[0];
        int j = 0;
        if (a != 0) {
            const int l = LogTable[a];
            for (; j < ECLen; ++j)
                Block[j] = static_cast<uint8_t>(Block[j + 1] ^ ExpTable[(g[j] + l) % 255]);
        }
        for (; j < last; ++j)
            Block[j] = Block[j + 1];
    }
}

}  // namespace tarnwick
