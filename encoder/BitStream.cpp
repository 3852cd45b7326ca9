// The data bit stream of each version group, the version search, and the
// terminator and pad codewords.
#include <algorithm>

#include "QRCode.h"

namespace tarnwick {

void TQRCode::PutBits(uint32_t Value, int Count)
{
    if (FBitCount < 0)
        return;
    if (FBitCount + Count > kMaxBits) {
        FBitCount = -1;  // overflow: every further write is ignored
        return;
    }
    for (int i = 0; i < Count; ++i) {
        if ((Value >> (Count - 1 - i)) & 1) {
            const int32_t p = FBitCount + i;
            FBitBuffer[p >> 3] = static_cast<uint8_t>(FBitBuffer[p >> 3] | (0x80 >> (p & 7)));
        }
    }
    FBitCount += Count;
}

bool TQRCode::EncodeData(int Group)
{
    if (!AnalyzeText())
        return false;
    MergeAlphanumeric(Group);
    MergeByte(Group);
    FBitCount = 0;
    std::fill(std::begin(FBitBuffer), std::end(FBitBuffer), 0);
    const auto* text = reinterpret_cast<const uint8_t*>(FText.data());
    int32_t pos = 0;
    for (int32_t k = 0; k < FSegCount && FBitCount >= 0; ++k) {
        const uint8_t mode = FSegMode[k];
        const int32_t len = FSegLen[k];
        const uint8_t* data = text + pos;
        pos += len;
        PutBits(ModeIndicators[mode], 4);
        if (mode == ModeHanzi)
            PutBits(HanziSubsetGB2312, 4);
        const bool doubleByte = mode == ModeKanji || mode == ModeHanzi;
        PutBits(static_cast<uint32_t>(doubleByte ? len / 2 : len),
                CountBits[doubleByte ? uint8_t{ModeKanji} : mode][Group]);
        switch (mode) {
        case ModeNumeric: {
            int32_t j = 0;
            for (; j + 3 <= len; j += 3)
                PutBits((data[j] - '0') * 100u + (data[j + 1] - '0') * 10u + (data[j + 2] - '0'), 10);
            if (len - j == 2)
                PutBits((data[j] - '0') * 10u + (data[j + 1] - '0'), 7);
            else if (len - j == 1)
                PutBits(data[j] - '0', 4);
            break;
        }
        case ModeAlphanumeric: {
            int32_t j = 0;
            for (; j + 2 <= len; j += 2)
                PutBits(static_cast<uint32_t>(AlphanumericValue(data[j]) * 45 + AlphanumericValue(data[j + 1])), 11);
            if (j < len)
                PutBits(static_cast<uint32_t>(AlphanumericValue(data[j])), 6);
            break;
        }
        case ModeByte:
            for (int32_t j = 0; j < len; ++j)
                PutBits(data[j], 8);
            break;
        default:
            for (int32_t j = 0; j + 1 < len; j += 2) {
                const auto w = static_cast<uint16_t>(data[j] << 8 | data[j + 1]);
                PutBits(static_cast<uint32_t>(mode == ModeKanji ? KanjiValue(w) : HanziValue(w)), 13);
            }
            break;
        }
    }
    return FBitCount >= 0;
}

int TQRCode::FindVersion(int Version)
{
    for (int group = VersionGroup(Version); group <= 2; ++group) {
        if (!EncodeData(group))
            continue;
        const int needed = (FBitCount + 7) / 8;
        const int first = group == 0 ? 1 : group == 1 ? 10 : 27;
        const int last = group == 0 ? 9 : group == 1 ? 26 : 40;
        for (int v = first; v <= last; ++v) {
            if (needed <= VersionTable[v].DataCodewords[FLevel])
                return v;
        }
    }
    return 0;
}

int TQRCode::ChooseVersion(int Version)
{
    const int found = FindVersion(Version);
    return found == 0 ? 0 : std::max(Version, found);
}

void TQRCode::AddTerminatorAndPad()
{
    const int32_t capacity = VersionTable[FVersion].DataCodewords[FLevel];
    const int32_t terminator = std::min(4, 8 * capacity - FBitCount);
    if (terminator > 0)
        PutBits(0, terminator);
    // The buffer was cleared, so the byte boundary costs nothing but counting.
    for (int32_t k = (FBitCount + 7) / 8, pad = 0; k < capacity; ++k, pad ^= 1)
        FBitBuffer[k] = pad == 0 ? 0xEC : 0x11;
}

}  // namespace tarnwick
