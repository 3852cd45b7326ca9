#include "encoder/BitLine.h"

namespace tarnwick {

namespace {

// One step of the transpose below: within every block of 2 J lines, the
// upper J lines' low J-bit groups trade places with the lower J lines' high
// groups (mask M selects the low groups), for the blocks before line Lines.
// J is a constant, so that each step is a straight loop the compiler can
// unroll and vectorise.
template <int J>
void SwapGroups(uint64_t* A, uint64_t M, int Lines)
{
    for (int k0 = 0; k0 < Lines; k0 += 2 * J) {
        for (int k = k0; k < k0 + J; ++k) {
            const uint64_t t = ((A[k] >> J) ^ A[k + J]) & M;
            A[k] ^= t << J;
            A[k + J] ^= t;
        }
    }
}

// A[i] bit j <-> A[j] bit i, where lines Rows and above are 0: swap single
// bits, then pairs, up to the halves. The steps may come in any order; in
// this one a block of lines that are all still 0 needs no step.
void Transpose64(uint64_t* A, int Rows)
{
    SwapGroups<1>(A, 0x5555555555555555ull, Rows);
    SwapGroups<2>(A, 0x3333333333333333ull, Rows);
    SwapGroups<4>(A, 0x0F0F0F0F0F0F0F0Full, Rows);
    SwapGroups<8>(A, 0x00FF00FF00FF00FFull, Rows);
    SwapGroups<16>(A, 0x0000FFFF0000FFFFull, Rows);
    SwapGroups<32>(A, 0x00000000FFFFFFFFull, Rows);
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
            Transpose64(block, rows);
            for (int c = 0; c < columns; ++c)
                Out[64 * bj + c].W[bi] = block[c];
        }
    }
}

}  // namespace tarnwick
