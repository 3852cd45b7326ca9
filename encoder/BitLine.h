// A row or a column of the symbol as bits: up to 177 modules in three 64-bit
// words, module k at bit k % 64 of word k / 64, 1 dark. The mask choice, the
// placement and the rectangles all work on whole lines of these at once.
#pragma once

#include <cstdint>

#include "encoder/Tables.h"

namespace tarnwick {

inline constexpr int kLineWords = (kMaxSide + 63) / 64;  // 3
inline constexpr int kLineBits = 64 * kLineWords;        // 192

struct TBitLine {
    uint64_t W[kLineWords];

    constexpr bool Get(int K) const { return ((W[K >> 6] >> (K & 63)) & 1) != 0; }
    constexpr void Set(int K) { W[K >> 6] |= uint64_t{1} << (K & 63); }
    constexpr void Clear(int K) { W[K >> 6] &= ~(uint64_t{1} << (K & 63)); }
    constexpr void Put(int K, bool Dark)
    {
        if (Dark)
            Set(K);
        else
            Clear(K);
    }
    constexpr bool Any() const { return (W[0] | W[1] | W[2]) != 0; }
    constexpr bool operator==(const TBitLine&) const = default;

    friend constexpr TBitLine operator&(const TBitLine& A, const TBitLine& B)
    {
        return {{A.W[0] & B.W[0], A.W[1] & B.W[1], A.W[2] & B.W[2]}};
    }
    friend constexpr TBitLine operator|(const TBitLine& A, const TBitLine& B)
    {
        return {{A.W[0] | B.W[0], A.W[1] | B.W[1], A.W[2] | B.W[2]}};
    }
    friend constexpr TBitLine operator^(const TBitLine& A, const TBitLine& B)
    {
        return {{A.W[0] ^ B.W[0], A.W[1] ^ B.W[1], A.W[2] ^ B.W[2]}};
    }
    friend constexpr TBitLine operator~(const TBitLine& A) { return {{~A.W[0], ~A.W[1], ~A.W[2]}}; }
    // A & ~B in one step.
    friend constexpr TBitLine AndNot(const TBitLine& A, const TBitLine& B)
    {
        return {{A.W[0] & ~B.W[0], A.W[1] & ~B.W[1], A.W[2] & ~B.W[2]}};
    }
};

inline constexpr TBitLine kEmptyLine = {{0, 0, 0}};

// Bits 0 .. N - 1 of one word set, for any N.
constexpr uint64_t LowBits(int N) { return N >= 64 ? ~uint64_t{0} : N <= 0 ? 0 : (uint64_t{1} << N) - 1; }

// Bits 0 .. N - 1 set.
constexpr TBitLine FirstBits(int N) { return {{LowBits(N), LowBits(N - 64), LowBits(N - 128)}}; }

// Bits From .. To - 1 set.
constexpr TBitLine BitRange(int From, int To) { return AndNot(FirstBits(To), FirstBits(From)); }

// Bit k moves to k - 1 (bit 0 drops out).
constexpr TBitLine ShiftDown(const TBitLine& A)
{
    return {{(A.W[0] >> 1) | (A.W[1] << 63), (A.W[1] >> 1) | (A.W[2] << 63), A.W[2] >> 1}};
}

// Bit k moves to k + 1.
constexpr TBitLine ShiftUp(const TBitLine& A)
{
    return {{A.W[0] << 1, (A.W[1] << 1) | (A.W[0] >> 63), (A.W[2] << 1) | (A.W[1] >> 63)}};
}

// Without a popcount instruction in the target, GCC calls a library routine
// for __builtin_popcountll; the usual parallel sum is faster than that.
constexpr int PopCount64(uint64_t X)
{
#if defined(__POPCNT__)
    return __builtin_popcountll(X);
#else
    X = X - ((X >> 1) & 0x5555555555555555ull);
    X = (X & 0x3333333333333333ull) + ((X >> 2) & 0x3333333333333333ull);
    X = (X + (X >> 4)) & 0x0F0F0F0F0F0F0F0Full;
    return static_cast<int>((X * 0x0101010101010101ull) >> 56);
#endif
}

constexpr int PopCount(const TBitLine& A) { return PopCount64(A.W[0]) + PopCount64(A.W[1]) + PopCount64(A.W[2]); }

constexpr uint64_t Reverse64(uint64_t X)
{
    X = ((X >> 1) & 0x5555555555555555ull) | ((X & 0x5555555555555555ull) << 1);
    X = ((X >> 2) & 0x3333333333333333ull) | ((X & 0x3333333333333333ull) << 2);
    X = ((X >> 4) & 0x0F0F0F0F0F0F0F0Full) | ((X & 0x0F0F0F0F0F0F0F0Full) << 4);
    X = ((X >> 8) & 0x00FF00FF00FF00FFull) | ((X & 0x00FF00FF00FF00FFull) << 8);
    X = ((X >> 16) & 0x0000FFFF0000FFFFull) | ((X & 0x0000FFFF0000FFFFull) << 16);
    return (X >> 32) | (X << 32);
}

// Bit k moves to N - 1 - k, for a line of N bits (higher bits must be 0).
constexpr TBitLine Reverse(const TBitLine& A, int N)
{
    if (N <= 64)  // one word: the common small symbol
        return {{N == 0 ? 0 : Reverse64(A.W[0]) >> (64 - N), 0, 0}};
    // Reverse all 192 bits, then move the line back down to bit 0.
    const TBitLine all = {{Reverse64(A.W[2]), Reverse64(A.W[1]), Reverse64(A.W[0])}};
    const int shift = kLineBits - N;
    const int words = shift >> 6, bits = shift & 63;
    TBitLine out = kEmptyLine;
    for (int w = 0; w + words < kLineWords; ++w) {
        const uint64_t low = all.W[w + words] >> bits;
        const uint64_t high = bits != 0 && w + words + 1 < kLineWords ? all.W[w + words + 1] << (64 - bits) : 0;
        out.W[w] = low | high;
    }
    return out;
}

// Out[j] bit i = In[i] bit j, for an N x N square of bits (i, j < N). Out
// may not be In.
void Transpose(const TBitLine* In, int N, TBitLine* Out);

}  // namespace tarnwick
