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
    for (int bj = 0; bj < blocks; ++bj) {
        const int columns = N - 64 * bj < 64 ? N - 64 * bj : 64;
        // Each output line cleared whole once, then filled block by block.
        for (int c = 0; c < columns; ++c)
            Out[64 * bj + c] = kEmptyLine;
        for (int bi = 0; bi < blocks; ++bi) {
            const int rows = N - 64 * bi < 64 ? N - 64 * bi : 64;
            for (int r = 0; r < rows; ++r)
                block[r] = In[64 * bi + r].W[bj];
            for (int r = rows; r < 64; ++r)
                block[r] = 0;
            Transpose64(block);
            for (int c = 0; c < columns; ++c)
                Out[64 * bj + c].W[bi] = block[c];
        }
    }
}

}  // namespace tarnwick
