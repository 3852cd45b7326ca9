// Block interleaving and Reed-Solomon error correction; the blocks of a
// symbol go through the table of ReedSolomonDivision.h.
#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>

#include "encoder/Processor.h"
#include "encoder/ReedSolomonDivision.h"
#include "encoder/Stages.h"
#include "encoder/Tables.h"

#if defined(TARNWICK_X86_PATHS)
#include <emmintrin.h>
#endif

namespace tarnwick {

namespace {

constexpr int kMaxEcBlocks = 81;  // version 40-H

constexpr int MostBlocks()
{
    int most = 0;
    for (const auto& level : EccBlockCount)
        for (const int8_t count : level)
            most = count > most ? count : most;
    return most;
}

static_assert(MostBlocks() == kMaxEcBlocks);

// Block b's bytes Bytes[0 .. Length - 1] to Out[0], Out[Stride], ...: eight
// read at once, then stored one by one.
void Scatter(const uint8_t* Bytes, int Length, int Stride, uint8_t* Out)
{
    int j = 0;
    for (; j + 8 <= Length; j += 8) {
        uint64_t v;
        std::memcpy(&v, Bytes + j, sizeof v);
        if constexpr (std::endian::native == std::endian::big)
            v = __builtin_bswap64(v);
        uint8_t* out = Out + j * Stride;
        for (int t = 0; t < 8; ++t)
            out[t * Stride] = static_cast<uint8_t>(v >> (8 * t));
    }
    for (; j < Length; ++j)
        Out[j * Stride] = Bytes[j];
}

// Byte j of block i (Blocks[i]) to Out[j * Stride + i], for Count blocks of
// Length bytes. Fast: eight blocks at a time, as 8 x 8 byte squares turned
// with SSE2 on x86-64; else, and for the blocks left over, Scatter.
template <bool Fast>
void ScatterBlocks(const uint8_t* const* Blocks, int Count, int Length, int Stride, uint8_t* Out)
{
    int i = 0;
#if defined(TARNWICK_X86_PATHS)
    if constexpr (Fast) {
        for (; i + 8 <= Count; i += 8) {
            int j = 0;
            for (; j + 8 <= Length; j += 8) {
                __m128i r[8];
                for (int k = 0; k < 8; ++k)
                    r[k] = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(Blocks[i + k] + j));
                // Byte pairs, then fours, then eights: c[t / 2] holds byte j + t
                // of the eight blocks in its low (t even) or high half.
                const __m128i a0 = _mm_unpacklo_epi8(r[0], r[1]), a1 = _mm_unpacklo_epi8(r[2], r[3]);
                const __m128i a2 = _mm_unpacklo_epi8(r[4], r[5]), a3 = _mm_unpacklo_epi8(r[6], r[7]);
                const __m128i b0 = _mm_unpacklo_epi16(a0, a1), b1 = _mm_unpackhi_epi16(a0, a1);
                const __m128i b2 = _mm_unpacklo_epi16(a2, a3), b3 = _mm_unpackhi_epi16(a2, a3);
                const __m128i c[4] = {_mm_unpacklo_epi32(b0, b2), _mm_unpackhi_epi32(b0, b2),
                                      _mm_unpacklo_epi32(b1, b3), _mm_unpackhi_epi32(b1, b3)};
                uint8_t* out = Out + j * Stride + i;
                for (int t = 0; t < 4; ++t) {
                    _mm_storel_epi64(reinterpret_cast<__m128i*>(out + 2 * t * Stride), c[t]);
                    _mm_storel_epi64(reinterpret_cast<__m128i*>(out + (2 * t + 1) * Stride),
                                     _mm_unpackhi_epi64(c[t], c[t]));
                }
            }
            for (int k = 0; k < 8; ++k)
                for (int jj = j; jj < Length; ++jj)
                    Out[jj * Stride + i + k] = Blocks[i + k][jj];
        }
    }
#endif
    for (; i < Count; ++i)
        Scatter(Blocks[i], Length, Stride, Out + i);
}

// Codeword j of every block in turn; the longer blocks' last data codewords
// follow after the full passes.
template <bool Fast>
void InterleaveData(const uint8_t* Data, int Version, int Level, uint8_t* Codewords)
{
    const VersionRow& row = VersionTable[Version];
    const int b1 = row.Group1[Level].Count;
    const int b2 = row.Group2[Level].Count;
    const int k1 = row.Group1[Level].Data;
    const int blocks = b1 + b2;
    int src = 0;
    if (!Fast || blocks < 8) {
        for (int b = 0; b < blocks; ++b) {
            Scatter(Data + src, k1, blocks, Codewords + b);
            src += k1;
            if (b >= b1)
                Codewords[k1 * blocks + (b - b1)] = Data[src++];
        }
        return;
    }
    const uint8_t* starts[kMaxEcBlocks];
    for (int b = 0; b < blocks; ++b) {
        starts[b] = Data + src;
        src += k1;
        if (b >= b1)
            Codewords[k1 * blocks + (b - b1)] = Data[src++];
    }
    ScatterBlocks<Fast>(starts, blocks, k1, blocks, Codewords);
}

// The error-correction codewords of every block, both groups at once;
// interleaved after all the data.
template <bool Fast>
void EncodeBlocks(const uint8_t* Data, int Version, int Level, uint8_t* Codewords)
{
    const VersionRow& row = VersionTable[Version];
    const BlockGroup& g1 = row.Group1[Level];
    const BlockGroup& g2 = row.Group2[Level];
    const int blocks = g1.Count + g2.Count;
    const TRemainderTable table(g1.Total - g1.Data);  // both groups have as many
    const int ecLen = table.Degree();
    uint8_t ec[kMaxEcBlocks * TRemainderTable::kMaxDegree];
    if constexpr (Fast)
        table.DivideGroups(Data, g1.Data, g1.Count, g2.Count, ec);
    else
        table.DivideGroupsPortable(Data, g1.Data, g1.Count, g2.Count, ec);
    uint8_t* const out = Codewords + row.DataCodewords[Level];
    if (!Fast || blocks < 8) {
        for (int i = 0; i < blocks; ++i)
            Scatter(ec + i * ecLen, ecLen, blocks, out + i);
        return;
    }
    const uint8_t* starts[kMaxEcBlocks];
    for (int i = 0; i < blocks; ++i)
        starts[i] = ec + i * ecLen;
    ScatterBlocks<Fast>(starts, blocks, ecLen, blocks, out);
}

template <bool Fast>
void Interleave(const uint8_t* Data, int Version, int Level, uint8_t* Codewords)
{
    InterleaveData<Fast>(Data, Version, Level, Codewords);
    EncodeBlocks<Fast>(Data, Version, Level, Codewords);
    const VersionRow& row = VersionTable[Version];
    // Placement reads whole words at a time; past the end it must read zeros.
    std::fill_n(Codewords + row.TotalCodewords, TSymbolWorkspace::kCodewordSlack, uint8_t{0});
}

}  // namespace

void InterleaveCodewords(const uint8_t* Data, int Version, int Level, uint8_t* Codewords)
{
    Interleave<true>(Data, Version, Level, Codewords);
}

void InterleaveCodewordsPortable(const uint8_t* Data, int Version, int Level, uint8_t* Codewords)
{
    Interleave<false>(Data, Version, Level, Codewords);
}

}  // namespace tarnwick
