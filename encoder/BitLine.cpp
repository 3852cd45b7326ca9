#include "BitLine.h"

namespace tarnwick {

namespace {

// A[i] bit j <-> A[j] bit i: swap the off-diagonal halves, then quarters,
// down to single bits.
void Transpose64(uint64_t* A)
{
    uint64_t m = 0x00000000FFFFFFFFull;
    for (int j = 32; j != 0; j >>= 1, m ^= m << j) {
        for (int k = 0; k < 64; k = ((k | j) + 1) & ~j) {
            const uint64_t t = ((A[k] >> j) ^ A[k | j]) & m;
            A[k] ^= t << j;
            A[k | j] ^= t;
        }
    }
}

}  // namespace

void Transpose(const TBitLine* In, int N, TBitLine* Out)
{
    const int blocks = (N + 63) / 64;
    uint64_t block[64];
    for (int bi = 0; bi < blocks; ++bi) {
        for (int bj = 0; bj < blocks; ++bj) {
            for (int r = 0; r < 64; ++r) {
                const int row = 64 * bi + r;
                block[r] = row < N ? In[row].W[bj] : 0;
            }
            Transpose64(block);
            for (int c = 0; c < 64 && 64 * bj + c < N; ++c)
                Out[64 * bj + c].W[bi] = block[c];
        }
    }
    for (int col = 0; col < N; ++col)
        for (int w = blocks; w < kLineWords; ++w)
            Out[col].W[w] = 0;
}

}  // namespace tarnwick
