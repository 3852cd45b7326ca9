// Splitting the converted text into numeric, alphanumeric, byte, Kanji and
// Hanzi segments: one segment per run of a character class, then two greedy
// merge passes that join neighbours where that saves bits in a version group.
#include <algorithm>
#include <cstring>

#include "CodePage.h"
#include "QRCode.h"

namespace tarnwick {

namespace {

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

// The mode of a byte on its own: numeric, alphanumeric or byte.
constexpr std::array<uint8_t, 256> MakeSingleByteModes()
{
    std::array<uint8_t, 256> table{};
    for (int c = 0; c < 256; ++c)
        table[c] = c >= '0' && c <= '9' ? ModeNumeric : kAlphanumeric[c] >= 0 ? ModeAlphanumeric : ModeByte;
    return table;
}

constexpr std::array<uint8_t, 256> kSingleByteMode = MakeSingleByteModes();

// Whether all eight bytes at Bytes lie in Lowest .. Highest (both below 0x7F),
// tested on one word: for bytes below 0x80, adding 0x7F - Highest or taking
// them from 0x80 + Lowest - 1 sets a byte's top bit exactly when it lies
// outside, and neither carries into the next byte.
bool AllBetween(const uint8_t* Bytes, int Lowest, int Highest)
{
    constexpr uint64_t kOnes = 0x0101010101010101ull;
    constexpr uint64_t kTops = 0x8080808080808080ull;
    uint64_t x;
    std::memcpy(&x, Bytes, sizeof x);
    const uint64_t above = x + static_cast<uint64_t>(0x7F - Highest) * kOnes;
    const uint64_t below = static_cast<uint64_t>(0x80 + Lowest - 1) * kOnes - x;
    return ((x | above | below) & kTops) == 0;
}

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
    FRunCount = 0;
    if (FTextLen == 0)
        return false;
    // Double-byte modes only where the bytes really are that code page's
    // characters; elsewhere the same byte pairs are ordinary text.
    const bool kanji = FCodePage == CodePageShiftJis;
    const bool hanzi = FHanzi && FCodePage == CodePageGbk;
    // In a double-byte code page a lead byte and its trail byte stay together
    // whatever becomes of the pair: a trail byte taken on its own would be
    // read back as another character.
    const TLeadBytes lead = LeadBytes(FCodePage);
    const auto* text = reinterpret_cast<const uint8_t*>(FText.data());
    // The mode of the character at i, and its width in bytes.
    const auto modeAt = [&](int32_t i, int32_t& Width) -> uint8_t {
        const uint8_t c = text[i];
        if (i + 1 < FTextLen && lead.Has(c)) {
            Width = 2;
            const uint8_t d = text[i + 1];
            if (hanzi && IsHanzi(c, d))
                return ModeHanzi;
            if (kanji && IsKanji(c, d))
                return ModeKanji;
            return ModeByte;
        }
        Width = 1;
        return kSingleByteMode[c];
    };
    const bool doubleByte = lead.Any();
    int32_t i = 0;
    while (i < FTextLen) {
        const int32_t start = i;
        int32_t width = 1;
        const uint8_t mode = modeAt(i, width);
        if (doubleByte) {
            do
                i += width;
            while (i < FTextLen && modeAt(i, width) == mode);
        } else {
            // No pairs to test: eight digits or eight lower-case letters at a
            // time where the text has them, else one table look-up per byte.
            ++i;
            if (mode != ModeAlphanumeric) {
                const int lowest = mode == ModeNumeric ? '0' : 'a';
                const int highest = mode == ModeNumeric ? '9' : 'z';
                while (i + 8 <= FTextLen && AllBetween(text + i, lowest, highest))
                    i += 8;
            }
            while (i < FTextLen && kSingleByteMode[text[i]] == mode)
                ++i;
        }
        FRunLen[FRunCount] = i - start;
        FRunMode[FRunCount] = mode;
        ++FRunCount;
    }
    return true;
}

void TQRCode::JoinSegment(int32_t K)
{
    FSegLen[K - 1] += FSegLen[K];
    std::copy(FSegLen + K + 1, FSegLen + FSegCount, FSegLen + K);
    std::copy(FSegMode + K + 1, FSegMode + FSegCount, FSegMode + K);
    --FSegCount;
}

void TQRCode::MergeAlphanumeric(int Group) { MergeInto(ModeAlphanumeric, Group, FRunLen, FRunMode, FRunCount); }

void TQRCode::MergeByte(int Group) { MergeInto(ModeByte, Group, FSegLen, FSegMode, FSegCount); }

// One merge pass: joins neighbours into a Target segment wherever that costs
// no more bits than keeping them apart. Joining into a Target segment just
// before saves its header. The alphanumeric pass only looks at pairs of
// numeric and alphanumeric segments with at least one alphanumeric; the
// byte pass looks at every pair.
//
// The pass walks left to right with the segment under decision always the
// last one written: the input (Len, Mode, Count; FSegLen itself for the
// second pass, as writing never overtakes reading) is taken one segment at a
// time, so every join is with the last segment and costs nothing to close up.
void TQRCode::MergeInto(uint8_t Target, int Group, const int32_t* Len, const uint8_t* Mode, int32_t Count)
{
    const int32_t header = 4 + CountBits[Target][Group];
    FSegCount = 0;
    for (int32_t r = 0; r < Count; ++r) {
        const int32_t len = Len[r];
        const uint8_t mode = Mode[r];
        const int32_t i = FSegCount - 1;  // the segment under decision, if any
        FSegLen[FSegCount] = len;
        FSegMode[FSegCount] = mode;
        ++FSegCount;
        if (i < 0)
            continue;
        if (Target == ModeAlphanumeric && (FSegMode[i] | mode) != ModeAlphanumeric)
            continue;
        const int32_t separate = SegmentBits(FSegMode[i], FSegLen[i], Group) + SegmentBits(mode, len, Group);
        int32_t joined = SegmentBits(Target, FSegLen[i] + len, Group);
        const bool follows = i > 0 && FSegMode[i - 1] == Target;
        if (follows)
            joined -= header;
        if (separate < joined)
            continue;
        JoinSegment(i + 1);
        if (follows)
            JoinSegment(i);  // the Target segment before is again under decision
        else
            FSegMode[i] = Target;
    }
}

}  // namespace tarnwick
