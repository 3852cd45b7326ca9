// The data bit stream of each version group, the version search, and the
// terminator and pad codewords.
#include <algorithm>

#include "BitWriter.h"
#include "QRCode.h"

namespace tarnwick {

int32_t TQRCode::DataBits(int Group) const
{
    int32_t bits = 0;
    for (int32_t k = 0; k < FSegCount; ++k)
        bits += SegmentBits(FSegMode[k], FSegLen[k], Group);
    return bits;
}

// The bit stream of the current segments; FindVersion has made sure that it
// fits.
void TQRCode::EncodeData(int Group)
{
    TBitWriter writer(FBitBuffer);
    const auto* text = reinterpret_cast<const uint8_t*>(FText.data());
    int32_t pos = 0;
    for (int32_t k = 0; k < FSegCount; ++k) {
        const uint8_t mode = FSegMode[k];
        const int32_t len = FSegLen[k];
        const uint8_t* data = text + pos;
        pos += len;
        writer.PutBits(ModeIndicators[mode], 4);
        if (mode == ModeHanzi)
            writer.PutBits(HanziSubsetGB2312, 4);
        const bool doubleByte = mode == ModeKanji || mode == ModeHanzi;
        writer.PutBits(static_cast<uint32_t>(doubleByte ? len / 2 : len),
                       CountBits[doubleByte ? uint8_t{ModeKanji} : mode][Group]);
        switch (mode) {
        case ModeNumeric: {
            int32_t j = 0;
            for (; j + 3 <= len; j += 3)
                writer.PutBits((data[j] - '0') * 100u + (data[j + 1] - '0') * 10u + (data[j + 2] - '0'), 10);
            if (len - j == 2)
                writer.PutBits((data[j] - '0') * 10u + (data[j + 1] - '0'), 7);
            else if (len - j == 1)
                writer.PutBits(data[j] - '0', 4);
            break;
        }
        case ModeAlphanumeric: {
            int32_t j = 0;
            for (; j + 2 <= len; j += 2)
                writer.PutBits(static_cast<uint32_t>(AlphanumericValue(data[j]) * 45 + AlphanumericValue(data[j + 1])),
                               11);
            if (j < len)
                writer.PutBits(static_cast<uint32_t>(AlphanumericValue(data[j])), 6);
            break;
        }
        case ModeByte:
            writer.PutBytes(data, len);
            break;
        default:
            for (int32_t j = 0; j + 1 < len; j += 2) {
                const auto w = static_cast<uint16_t>(data[j] << 8 | data[j + 1]);
                writer.PutBits(static_cast<uint32_t>(mode == ModeKanji ? KanjiValue(w) : HanziValue(w)), 13);
            }
            break;
        }
    }
    writer.Finish();
    FBitCount = writer.Count();
}

// The text is analysed once; each version group then merges the runs with
// its own count lengths and counts the bits, and only the group that fits
// writes its bit stream.
int TQRCode::FindVersion(int Version)
{
    if (!AnalyzeText())
        return 0;
    for (int group = VersionGroup(Version); group <= 2; ++group) {
        const int first = group == 0 ? 1 : group == 1 ? 10 : 27;
        const int last = group == 0 ? 9 : group == 1 ? 26 : 40;
        // No mode spends fewer than 10 bits on 3 bytes, so a text longer than
        // that skips a group it cannot fit. The last group is always merged:
        // a text that fits nowhere keeps that group's segments.
        if (group < 2 && 10 * FTextLen > 24 * VersionTable[last].DataCodewords[FLevel])
            continue;
        MergeAlphanumeric(group);
        MergeByte(group);
        const int32_t bits = DataBits(group);
        if (bits > kMaxBits)
            continue;
        const int needed = (bits + 7) / 8;
        for (int v = first; v <= last; ++v) {
            if (needed <= VersionTable[v].DataCodewords[FLevel]) {
                EncodeData(group);
                return v;
            }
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
    // The last byte written ends in zero bits; terminator bits beyond it
    // start a zero byte. The byte boundary then costs nothing but counting.
    int32_t k = (FBitCount + 7) / 8;
    FBitCount += std::max(terminator, 0);
    for (; k < (FBitCount + 7) / 8; ++k)
        FBitBuffer[k] = 0;
    for (int pad = 0; k < capacity; ++k, pad ^= 1)
        FBitBuffer[k] = pad == 0 ? 0xEC : 0x11;
}

}  // namespace tarnwick
