// The data bit stream of the chosen segmentation, then the terminator and
// the pad codewords.
#include <algorithm>

#include "encoder/BitWriter.h"
#include "encoder/QRCode.h"
#include "encoder/Stages.h"

namespace tarnwick {

// Writes each segment in table order as a 4-bit mode indicator, a character count whose width
// CountBits gives for the mode and Group, and the segment's characters packed by mode. Each
// segment takes the next Len bytes of the text in turn. Finish flushes the last partial byte with
// zero low bits, and the returned bit count is what AddTerminatorAndPad needs to end the stream
// and fill it to capacity.
int32_t EncodeData(std::string_view Text, const TSegmentTable& Segments, int Group, uint8_t* Data)
{
    TBitWriter writer(Data);
    const auto* text = reinterpret_cast<const uint8_t*>(Text.data());
    int32_t pos = 0;
    for (int32_t k = 0; k < Segments.Count; ++k) {
        const uint8_t mode = Segments.Mode[k];
        const int32_t len = Segments.Len[k];
        const uint8_t* data = text + pos;
        pos += len;
        writer.PutBits(ModeIndicators[mode], 4);
        if (mode == ModeHanzi)
            writer.PutBits(HanziSubsetGB2312, 4);
        const bool doubleByte = mode == ModeKanji || mode == ModeHanzi;
        // Kanji and Hanzi count characters as byte pairs and share the Kanji row of count widths,
        // so a 6-byte segment sends a count of 3.
        writer.PutBits(static_cast<uint32_t>(doubleByte ? len / 2 : len),
                       CountBits[doubleByte ? uint8_t{ModeKanji} : mode][Group]);
        switch (mode) {
        case ModeNumeric: {
            int32_t j = 0;
            // Digits go three to 10 bits; a remainder of two takes 7 bits and of one 4, so "12345"
            // is 123 in 10 bits, then 45 in 7.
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
                writer.PutBits(static_cast<uint32_t>(TQRCode::AlphanumericValue(data[j]) * 45 +
                                                     TQRCode::AlphanumericValue(data[j + 1])),
                               11);
            if (j < len)
                writer.PutBits(static_cast<uint32_t>(TQRCode::AlphanumericValue(data[j])), 6);
            break;
        }
        case ModeByte:
            writer.PutBytes(data, len);
            break;
        default:
            for (int32_t j = 0; j + 1 < len; j += 2) {
                const auto w = static_cast<uint16_t>(data[j] << 8 | data[j + 1]);
                writer.PutBits(
                    static_cast<uint32_t>(mode == ModeKanji ? TQRCode::KanjiValue(w) : TQRCode::HanziValue(w)), 13);
            }
            break;
        }
    }
    writer.Finish();
    return writer.Count();
}

void AddTerminatorAndPad(int32_t BitCount, int32_t Capacity, uint8_t* Data)
{
    // Negative when BitCount already passes capacity, hence the clamp at zero below.
    const int32_t terminator = std::min(4, 8 * Capacity - BitCount);
    // The last byte written ends in zero bits; terminator bits beyond it
    // start a zero byte. The byte boundary then costs nothing but counting.
    int32_t k = (BitCount + 7) / 8;
    BitCount += std::max(terminator, 0);
    for (; k < (BitCount + 7) / 8; ++k)
        Data[k] = 0;
    // Pad bytes alternate 0xEC and 0x11 after the terminator: 19 bits in a 4-byte capacity become
    // 23 bits in bytes 0-2, and byte 3 is 0xEC.
    for (int pad = 0; k < Capacity; ++k, pad ^= 1)
        Data[k] = pad == 0 ? 0xEC : 0x11;
}

}  // namespace tarnwick
