// Splitting the converted text into numeric, alphanumeric, byte, Kanji and
// Hanzi segments: one segment per run of a character class, then two greedy
// merge passes that join neighbours where that saves bits in a version group.
#include <algorithm>

#include "CodePage.h"
#include "QRCode.h"

namespace tarnwick {

namespace {

constexpr uint8_t kNoMode = 0xFF;

// ISO/IEC 18004 Table 5: alphanumeric values; -1 outside the 45 characters.
constexpr std::array<int8_t, 256> MakeAlphanumericTable()
{
    std::array<int8_t, 256> table{};
    for (auto& v : table)
        v = -1;
    constexpr char kCharset[] = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ $%*+-./:";
    for (int i = 0; i < 45; ++i)
        table[static_cast<uint8_t>(kCharset[i])] = static_cast<int8_t>(i);
    return table;
}

constexpr std::array<int8_t, 256> kAlphanumeric = MakeAlphanumericTable();

}  // namespace

bool TQRCode::IsNumeric(uint8_t C) { return C >= '0' && C <= '9'; }

bool TQRCode::IsAlphanumeric(uint8_t C) { return kAlphanumeric[C] >= 0; }

int TQRCode::AlphanumericValue(uint8_t C) { return kAlphanumeric[C]; }

bool TQRCode::IsKanji(uint8_t Lead, uint8_t Trail)
{
    if (!((Lead >= 0x81 && Lead <= 0x9F) || (Lead >= 0xE0 && Lead <= 0xEB)))
        return false;
    if (Trail < 0x40)
        return false;
    if (Lead == 0x9F && Trail > 0xFC)
        return false;
    if (Lead == 0xEB && Trail > 0xBF)
        return false;
    return true;
}

bool TQRCode::IsHanzi(uint8_t Lead, uint8_t Trail)
{
    return Trail >= 0xA1 && Trail <= 0xFE &&
           ((Lead >= 0xA1 && Lead <= 0xAA) || (Lead >= 0xB0 && Lead <= 0xFA));
}

int TQRCode::KanjiValue(uint16_t W)
{
    const int d = W - (W >= 0xE040 ? 0xC140 : 0x8140);
    return (d >> 8) * 0xC0 + (d & 0xFF);
}

int TQRCode::HanziValue(uint16_t W)
{
    const int h = (W >> 8) - ((W >> 8) >= 0xB0 ? 0xA6 : 0xA1);
    return h * 0x60 + ((W & 0xFF) - 0xA1);
}

int32_t TQRCode::SegmentBits(uint8_t Mode, int32_t Len, int Group)
{
    const int h = CountBits[Mode == ModeHanzi ? uint8_t{ModeKanji} : Mode][Group];
    switch (Mode) {
    case ModeNumeric:
        return 4 + h + 10 * (Len / 3) + (Len % 3 == 1 ? 4 : Len % 3 == 2 ? 7 : 0);
    case ModeAlphanumeric:
        return 4 + h + 11 * (Len / 2) + 6 * (Len % 2);
    case ModeByte:
        return 4 + h + 8 * Len;
    case ModeKanji:
        return 4 + h + 13 * (Len / 2);
    default:
        return 8 + h + 13 * (Len / 2);  // Hanzi: mode and subset indicators
    }
}

bool TQRCode::AnalyzeText()
{
    FSegCount = 0;
    if (FTextLen == 0)
        return false;
    std::fill_n(FSegLen, FTextLen, 0);
    FSegMode[0] = kNoMode;
    // Double-byte modes only where the bytes really are that code page's
    // characters; elsewhere the same byte pairs are ordinary text.
    const bool kanji = FCodePage == CodePageShiftJis;
    const bool hanzi = FHanzi && FCodePage == CodePageGbk;
    const auto* text = reinterpret_cast<const uint8_t*>(FText.data());
    for (int32_t i = 0; i < FTextLen; ++i) {
        const uint8_t c = text[i];
        const bool pair = i + 1 < FTextLen;
        uint8_t mode;
        if (hanzi && pair && IsHanzi(c, text[i + 1]))
            mode = ModeHanzi;
        else if (kanji && pair && IsKanji(c, text[i + 1]))
            mode = ModeKanji;
        else if (IsNumeric(c))
            mode = ModeNumeric;
        else if (IsAlphanumeric(c))
            mode = ModeAlphanumeric;
        else
            mode = ModeByte;
        if (mode != FSegMode[FSegCount]) {
            if (i > 0)
                ++FSegCount;
            FSegMode[FSegCount] = mode;
        }
        ++FSegLen[FSegCount];
        if (mode == ModeKanji || mode == ModeHanzi) {
            ++FSegLen[FSegCount];
            ++i;
        }
    }
    ++FSegCount;
    return true;
}

void TQRCode::JoinSegment(int32_t K)
{
    FSegLen[K - 1] += FSegLen[K];
    std::copy(FSegLen + K + 1, FSegLen + FSegCount, FSegLen + K);
    std::copy(FSegMode + K + 1, FSegMode + FSegCount, FSegMode + K);
    --FSegCount;
}

void TQRCode::MergeAlphanumeric(int Group) { MergeInto(ModeAlphanumeric, Group); }

void TQRCode::MergeByte(int Group) { MergeInto(ModeByte, Group); }

// One merge pass: joins neighbours into a Target segment wherever that costs
// no more bits than keeping them apart. Joining into a Target segment just
// before saves its header. The alphanumeric pass only looks at pairs of
// numeric and alphanumeric segments with at least one alphanumeric; the
// byte pass looks at every pair.
void TQRCode::MergeInto(uint8_t Target, int Group)
{
    const int32_t header = 4 + CountBits[Target][Group];
    int32_t i = 0;
    while (i < FSegCount - 1) {
        if (Target == ModeAlphanumeric && (FSegMode[i] | FSegMode[i + 1]) != ModeAlphanumeric) {
            ++i;
            continue;
        }
        const int32_t separate = SegmentBits(FSegMode[i], FSegLen[i], Group) +
                                 SegmentBits(FSegMode[i + 1], FSegLen[i + 1], Group);
        int32_t joined = SegmentBits(Target, FSegLen[i] + FSegLen[i + 1], Group);
        const bool follows = i > 0 && FSegMode[i - 1] == Target;
        if (follows)
            joined -= header;
        if (separate < joined) {
            ++i;
            continue;
        }
        JoinSegment(i + 1);
        if (follows) {
            JoinSegment(i);
            --i;
        } else {
            FSegMode[i] = Target;
        }
    }
}

}  // namespace tarnwick
