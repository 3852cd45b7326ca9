// Block interleaving and Reed-Solomon error correction; the blocks of a
// symbol go through the table of RemainderTable.h.
#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>

#include "RemainderTable.h"
#include "Stages.h"
#include "Tables.h"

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

// Codeword j of every block in turn; the longer blocks' last data codewords
// follow after the full passes.
void InterleaveData(const uint8_t* Data, int Version, int Level, uint8_t* Codewords)
{
    const VersionRow& row = VersionTable[Version];
    const int b1 = row.Group1[Level].Count;
    const int b2 = row.Group2[Level].Count;
    const int k1 = row.Group1[Level].Data;
    const int blocks = b1 + b2;
    int src = 0;
    for (int b = 0; b < blocks; ++b) {
        Scatter(Data + src, k1, blocks, Codewords + b);
        src += k1;
        if (b >= b1)
            Codewords[k1 * blocks + (b - b1)] = Data[src++];
    }
}

// The error-correction codewords of Count blocks of one group, from block
// First on, whose data start at DataPos; interleaved after all the data.
void EncodeBlocks(const TRemainderTable& Table, const uint8_t* Data, int Version, int Level, int Count, int DataLen,
                  int DataPos, int First, uint8_t* Codewords)
{
    const VersionRow& row = VersionTable[Version];
    const int blocks = row.Group1[Level].Count + row.Group2[Level].Count;
    const int dataTotal = row.DataCodewords[Level];
    const int ecLen = Table.Degree();
    uint8_t ec[kMaxEcBlocks * TRemainderTable::kMaxDegree];
    Table.DivideBlocks(Data + DataPos, DataLen, Count, ec);
    for (int i = 0; i < Count; ++i)
        Scatter(ec + i * ecLen, ecLen, blocks, Codewords + dataTotal + First + i);
}

}  // namespace

void InterleaveCodewords(const uint8_t* Data, int Version, int Level, uint8_t* Codewords)
{
    InterleaveData(Data, Version, Level, Codewords);
    const VersionRow& row = VersionTable[Version];
    const BlockGroup& g1 = row.Group1[Level];
    const BlockGroup& g2 = row.Group2[Level];
    const TRemainderTable table(g1.Total - g1.Data);  // both groups have as many
    EncodeBlocks(table, Data, Version, Level, g1.Count, g1.Data, 0, 0, Codewords);
    EncodeBlocks(table, Data, Version, Level, g2.Count, g2.Data, g1.Count * g1.Data, g1.Count, Codewords);
    // Placement reads whole words at a time; past the end it must read zeros.
    std::fill_n(Codewords + row.TotalCodewords, TSymbolWorkspace::kCodewordSlack, uint8_t{0});
}

}  // namespace tarnwick
