#include "BitLine.h"

namespace tarnwick {

namespace {

// One step of the transpose below: within every block of 2 J lines, the
// upper J lines' low J-bit groups trade places with the lower J lines' high
// groups (mask M selects the low groups). J is a constant, so that each step
// is a straight loop the compiler can unroll and vectorise.
template <int J>
void SwapGroups(uint64_t* A, uint64_t M)
{
    for (int k0 = 0; k0 < 64; k0 += 2 * J) {
        for (int k = k0; k < k0 + J; ++k) {
            const uint64_t t = ((A[k] >> J) ^ A[k + J]) & M;
            A[k] ^= t << J;
            A[k + J] ^= t;
        }
    }
}

// A[i] bit j <-> A[j] bit i: swap the off-diagonal halves, then quarters,
// down to single bits.
void Transpose64(uint64_t* A)
{
    SwapGroups<32>(A, 0x00000000FFFFFFFFull);
    SwapGroups<16>(A, 0x0000FFFF0000FFFFull);
    SwapGroups<8>(A, 0x00FF00FF00FF00FFull);
    SwapGroups<4>(A, 0x0F0F0F0F0F0F0F0Full);
    SwapGroups<2>(A, 0x3333333333333333ull);
    SwapGroups<1>(A, 0x5555555555555555ull);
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
