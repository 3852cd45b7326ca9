// Block interleaving and Reed-Solomon error correction. RSEncode is the plain
// division, kept as the reference; the blocks of a symbol go through the
// table of RemainderTable.h, which gives the same codewords.
#include "ErrorCorrection.h"

#include <algorithm>

#include "GaloisField.h"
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
