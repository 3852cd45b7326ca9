// Splitting the converted text into numeric, alphanumeric, byte, Kanji and
// Hanzi segments: one segment per run of a character class, then two greedy
// merge passes that join neighbours where that saves bits in a version group.
#include <algorithm>
#include <cstring>

#include "encoder/CodePage.h"
#include "encoder/QRCode.h"
#include "encoder/Stages.h"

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

// TQRCode::SegmentBits, here where the merge passes can have it inline.
inline int32_t BitsOf(uint8_t Mode, int32_t Len, int Group)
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
    return Trail >= 0xA1 && Trail <= 0xFE && ((Lead >= 0xA1 && Lead <= 0xAA) || (Lead >= 0xB0 && Lead <= 0xFA));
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

int32_t TQRCode::SegmentBits(uint8_t Mode, int32_t Len, int Group) { return BitsOf(Mode, Len, Group); }

bool AnalyzeText(std::string_view Text, int CodePage, bool Hanzi, TSegmentTable& Runs)
{
    Runs.Count = 0;
    const auto textLen = static_cast<int32_t>(Text.size());
    if (textLen == 0)
        return false;
    // Double-byte modes only where the bytes really are that code page's
    // characters; elsewhere the same byte pairs are ordinary text.
    const bool kanji = CodePage == CodePageShiftJis;
    const bool hanzi = Hanzi && CodePage == CodePageGbk;
    // In a double-byte code page a lead byte and its trail byte stay together
    // whatever becomes of the pair: a trail byte taken on its own would be
    // read back as another character.
    const TLeadBytes lead = LeadBytes(CodePage);
    const auto* text = reinterpret_cast<const uint8_t*>(Text.data());
    // The mode of the character at i, and its width in bytes.
    const auto modeAt = [&](int32_t i, int32_t& Width) -> uint8_t {
        const uint8_t c = text[i];
        if (i + 1 < textLen && lead.Has(c)) {
            Width = 2;
            const uint8_t d = text[i + 1];
            if (hanzi && TQRCode::IsHanzi(c, d))
                return ModeHanzi;
            if (kanji && TQRCode::IsKanji(c, d))
                return ModeKanji;
            return ModeByte;
        }
        Width = 1;
        return kSingleByteMode[c];
    };
    const bool doubleByte = lead.Any();
    int32_t i = 0;
    while (i < textLen) {
        const int32_t start = i;
        int32_t width = 1;
        const uint8_t mode = modeAt(i, width);
        if (doubleByte) {
            do
                i += width;
            while (i < textLen && modeAt(i, width) == mode);
        } else {
            // No pairs to test: eight digits or eight lower-case letters at a
            // time where the text has them, else one table look-up per byte.
            ++i;
            if (mode != ModeAlphanumeric) {
                const int lowest = mode == ModeNumeric ? '0' : 'a';
                const int highest = mode == ModeNumeric ? '9' : 'z';
                while (i + 8 <= textLen && AllBetween(text + i, lowest, highest))
                    i += 8;
            }
            while (i < textLen && kSingleByteMode[text[i]] == mode)
                ++i;
        }
        Runs.Len[Runs.Count] = i - start;
        Runs.Mode[Runs.Count] = mode;
        ++Runs.Count;
    }
    return true;
}

void JoinSegment(TSegmentTable& Segments, int32_t K)
{
    Segments.Len[K - 1] += Segments.Len[K];
    std::copy(Segments.Len + K + 1, Segments.Len + Segments.Count, Segments.Len + K);
    std::copy(Segments.Mode + K + 1, Segments.Mode + Segments.Count, Segments.Mode + K);
    --Segments.Count;
}

namespace {

// One merge pass: joins neighbours into a Target segment wherever that costs
// no more bits than keeping them apart. Joining into a Target segment just
// before saves its header. The alphanumeric pass only looks at pairs of
// numeric and alphanumeric segments with at least one alphanumeric; the
// byte pass looks at every pair.
//
// The pass walks left to right with the segment under decision always the
// last one written: the input is taken one segment at a time (In may be Out
// itself, as writing never overtakes reading), so every join is with the
// last segment and costs nothing to close up.
void MergeInto(uint8_t Target, int Group, const TSegmentTable& In, TSegmentTable& Out)
{
    const int32_t header = 4 + CountBits[Target][Group];
    const int32_t count = In.Count;
    const int32_t* inLen = In.Len;
    const uint8_t* inMode = In.Mode;
    int32_t* outLen = Out.Len;
    uint8_t* outMode = Out.Mode;
    int32_t n = 0;  // segments written
    for (int32_t r = 0; r < count; ++r) {
        const int32_t len = inLen[r];
        const uint8_t mode = inMode[r];
        const int32_t i = n - 1;  // the segment under decision, if any
        if (i < 0 || (Target == ModeAlphanumeric && (outMode[i] | mode) != ModeAlphanumeric)) {
            outLen[n] = len;
            outMode[n] = mode;
            ++n;
            continue;
        }
        const int32_t separate = BitsOf(outMode[i], outLen[i], Group) + BitsOf(mode, len, Group);
        int32_t joined = BitsOf(Target, outLen[i] + len, Group);
        const bool follows = i > 0 && outMode[i - 1] == Target;
        if (follows)
            joined -= header;
        if (separate < joined) {
            outLen[n] = len;
            outMode[n] = mode;
            ++n;
        } else if (follows) {
            // Into the Target segment before, which is again under decision.
            outLen[i - 1] += outLen[i] + len;
            n = i;
        } else {
            outLen[i] += len;
            outMode[i] = Target;
        }
    }
    Out.Count = n;
}

}  // namespace

void MergeAlphanumeric(const TSegmentTable& Runs, int Group, TSegmentTable& Segments)
{
    MergeInto(ModeAlphanumeric, Group, Runs, Segments);
}

void MergeByte(TSegmentTable& Segments, int Group)
{
    const TSegmentTable in = Segments;
    MergeInto(ModeByte, Group, in, Segments);
}

}  // namespace tarnwick
