// Block interleaving and Reed-Solomon error correction; the blocks of a
// symbol go through the table of RemainderTable.h.
#include <algorithm>

#include "QRCode.h"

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

}  // namespace

// Codeword j of every block in turn; the longer blocks' last data codewords
// follow after the full passes.
void TQRCode::InterleaveData()
{
    const VersionRow& row = VersionTable[FVersion];
    const int b1 = row.Group1[FLevel].Count;
    const int b2 = row.Group2[FLevel].Count;
    const int k1 = row.Group1[FLevel].Data;
    const int blocks = b1 + b2;
    int src = 0;
    for (int b = 0; b < blocks; ++b) {
        for (int j = 0; j < k1; ++j)
            FCodewords[j * blocks + b] = FBitBuffer[src++];
        if (b >= b1)
            FCodewords[k1 * blocks + (b - b1)] = FBitBuffer[src++];
    }
}

void TQRCode::EncodeBlocks(const TRemainderTable& Table, int Count, int DataLen, int& DataPos, int& Block)
{
    const VersionRow& row = VersionTable[FVersion];
    const int blocks = row.Group1[FLevel].Count + row.Group2[FLevel].Count;
    const int dataTotal = row.DataCodewords[FLevel];
    const int ecLen = Table.Degree();
    uint8_t ec[kMaxEcBlocks * TRemainderTable::kMaxDegree];
    Table.DivideBlocks(FBitBuffer + DataPos, DataLen, Count, ec);
    for (int i = 0; i < Count; ++i) {
        for (int j = 0; j < ecLen; ++j)
            FCodewords[dataTotal + Block + j * blocks] = ec[i * ecLen + j];
        ++Block;
    }
    DataPos += Count * DataLen;
}

}  // namespace tarnwick
