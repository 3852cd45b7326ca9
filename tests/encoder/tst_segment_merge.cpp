// The segmentation against what the standard's rules give, worked out by
// hand for a table of texts, and against the merge passes written out
// plainly (join by erasing from the middle of the list, step back after
// joining into a segment before) for random texts with many short runs of
// every class, in all three version groups. The plain passes classify and
// count from the standard's own definitions, not from the encoder's.
#include <gtest/gtest.h>

#include <ostream>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "Tarnwick.h"
#include "encoder/QRCode.h"

namespace tarnwick {

// Failures show the segments as mode and length.
void PrintTo(const TQRCode::Segment& S, std::ostream* Out) { *Out << "NABKH"[S.Mode] << S.Length; }

namespace {

using Seg = TQRCode::Segment;

// Character count indicator lengths by mode (numeric, alphanumeric, byte,
// Kanji; Hanzi as Kanji) and version group 1-9, 10-26, 27-40.
constexpr int kCountBits[4][3] = {{10, 12, 14}, {9, 11, 13}, {8, 16, 16}, {8, 10, 12}};

// A segment's bits: mode indicator (Hanzi adds its 4-bit subset), count,
// and data (3 digits in 10 bits, 2 characters in 11, a byte in 8, a double-
// byte character in 13).
int32_t Bits(uint8_t Mode, int32_t Length, int Group)
{
    const int count = kCountBits[Mode == ModeHanzi ? int{ModeKanji} : int{Mode}][Group];
    switch (Mode) {
    case ModeNumeric:
        return 4 + count + 10 * (Length / 3) + (Length % 3 == 0 ? 0 : Length % 3 == 1 ? 4 : 7);
    case ModeAlphanumeric:
        return 4 + count + 11 * (Length / 2) + 6 * (Length % 2);
    case ModeByte:
        return 4 + count + 8 * Length;
    case ModeKanji:
        return 4 + count + 13 * (Length / 2);
    default:
        return 8 + count + 13 * (Length / 2);
    }
}

bool IsDigit(uint8_t C) { return C >= '0' && C <= '9'; }

bool IsAlphanumericCharacter(uint8_t C)
{
    return IsDigit(C) || (C >= 'A' && C <= 'Z') ||
           (C != 0 && std::string_view(" $%*+-./:").find(static_cast<char>(C)) != std::string_view::npos);
}

// Lead bytes as the code pages define them: a lead byte and the byte after
// it are one character, of Kanji or Hanzi mode when the pair is in the
// mode's range and of byte mode otherwise.
bool IsLead(int CodePage, uint8_t C)
{
    if (CodePage == 932)
        return (C >= 0x81 && C <= 0x9F) || (C >= 0xE0 && C <= 0xFC);
    return CodePage == 936 && C >= 0x81 && C <= 0xFE;
}

// Kanji mode: Shift JIS 8140-9FFC and E040-EBBF. Hanzi mode: GB 2312's rows
// A1-AA and B0-FA, columns A1-FE.
bool InKanjiRange(uint8_t Lead, uint8_t Trail)
{
    const int w = Lead << 8 | Trail;
    return Trail >= 0x40 && ((w >= 0x8140 && w <= 0x9FFC) || (w >= 0xE040 && w <= 0xEBBF));
}

bool InHanziRange(uint8_t Lead, uint8_t Trail)
{
    return Trail >= 0xA1 && Trail <= 0xFE && ((Lead >= 0xA1 && Lead <= 0xAA) || (Lead >= 0xB0 && Lead <= 0xFA));
}

std::vector<Seg> Analyse(const std::string& Text, int CodePage, bool Hanzi)
{
    std::vector<Seg> segs;
    const auto* t = reinterpret_cast<const uint8_t*>(Text.data());
    const int32_t n = static_cast<int32_t>(Text.size());
    for (int32_t i = 0; i < n; ++i) {
        uint8_t mode;
        const bool pair = i + 1 < n && IsLead(CodePage, t[i]);
        if (Hanzi && pair && InHanziRange(t[i], t[i + 1]))
            mode = ModeHanzi;
        else if (CodePage == 932 && pair && InKanjiRange(t[i], t[i + 1]))
            mode = ModeKanji;
        else if (pair)
            mode = ModeByte;
        else if (IsDigit(t[i]))
            mode = ModeNumeric;
        else if (IsAlphanumericCharacter(t[i]))
            mode = ModeAlphanumeric;
        else
            mode = ModeByte;
        const int32_t length = pair ? 2 : 1;
        if (segs.empty() || segs.back().Mode != mode)
            segs.push_back({mode, 0});
        segs.back().Length += length;
        i += length - 1;
    }
    return segs;
}

void Merge(std::vector<Seg>& S, uint8_t Target, int Group)
{
    const int32_t header = 4 + kCountBits[Target][Group];
    size_t i = 0;
    while (i + 1 < S.size()) {
        if (Target == ModeAlphanumeric && (S[i].Mode | S[i + 1].Mode) != ModeAlphanumeric) {
            ++i;
            continue;
        }
        const int32_t separate = Bits(S[i].Mode, S[i].Length, Group) + Bits(S[i + 1].Mode, S[i + 1].Length, Group);
        int32_t joined = Bits(Target, S[i].Length + S[i + 1].Length, Group);
        const bool follows = i > 0 && S[i - 1].Mode == Target;
        if (follows)
            joined -= header;
        if (separate < joined) {
            ++i;
            continue;
        }
        S[i].Length += S[i + 1].Length;
        S.erase(S.begin() + static_cast<std::ptrdiff_t>(i) + 1);
        if (follows) {
            S[i - 1].Length += S[i].Length;
            S.erase(S.begin() + static_cast<std::ptrdiff_t>(i));
            --i;
        } else {
            S[i].Mode = Target;
        }
    }
}

std::string RandomText(std::mt19937& Random, int CodePage)
{
    std::string text;
    const int runs = 1 + static_cast<int>(Random() % (Random() % 2 == 0 ? 120 : 20));
    for (int r = 0; r < runs; ++r) {
        const int kind = static_cast<int>(Random() % 6);
        const int length = 1 + static_cast<int>(Random() % (Random() % 5 == 0 ? 40 : 9));
        for (int k = 0; k < length; ++k) {
            switch (kind) {
            case 0:
                text += static_cast<char>('0' + Random() % 10);
                break;
            case 1:
                text += "ABCDEFGHIJKLMNOPQRSTUVWXYZ $%*+-./:"[Random() % 35];
                break;
            case 2:
                text += static_cast<char>('a' + Random() % 26);
                break;
            case 3:
                text += static_cast<char>(0x80 + Random() % 128);
                break;
            case 4:  // a Shift JIS pair under 932, a GB 2312 pair under 936
                if (CodePage == 932) {
                    text += static_cast<char>(0x88 + Random() % 8);
                    text += static_cast<char>(0x40 + Random() % 0x3F);
                } else {
                    text += static_cast<char>(0xB0 + Random() % 0x40);
                    text += static_cast<char>(0xA1 + Random() % 0x5E);
                }
                break;
            default:
                text += static_cast<char>('0' + Random() % 10);
                text += 'X';
                break;
            }
        }
    }
    return text;
}

// Worked by hand; bits are mode + count + data, version group 1-9 unless
// the row says otherwise.
struct HandCase {
    const char* Name;
    const char* Text;  // bytes in CodePage
    int CodePage;
    int Version;  // the version asked for
    std::vector<Seg> Expected;
};

// clang-format off
const HandCase kHandCases[] = {
    // N1 18 + A1 19 = 37 against A2 24: joined.
    {"digit_letter_join",      "1A",              65001, 1, {{ModeAlphanumeric, 2}}},
    // N12 54 + A3 30 = 84 against A15 87: kept apart.
    {"long_digits_stay",       "123456789012ABC", 65001, 1, {{ModeNumeric, 12}, {ModeAlphanumeric, 3}}},
    // N7 38 + A3 30 = 68 against A10 68: a tie joins.
    {"tie_joins",              "1234567ABC",      65001, 1, {{ModeAlphanumeric, 10}}},
    // N8 41 + A3 30 = 71 against A11 74: kept apart.
    {"one_more_digit_stays",   "12345678ABC",     65001, 1, {{ModeNumeric, 8}, {ModeAlphanumeric, 3}}},
    // B1 20 + N1 18 = 38 against B2 28, then B2 28 + B1 20 = 48 against B3 36.
    {"byte_absorbs_digit",     "a1b",             65001, 1, {{ModeByte, 3}}},
    // B2 28 + N7 38 = 66 against B9 84; N7 38 + B2 28 = 66 against B9 84 - 12
    // (no second header) = 72: all kept apart.
    {"seven_digits_stay",      "ab1234567cd",     65001, 1, {{ModeByte, 2}, {ModeNumeric, 7}, {ModeByte, 2}}},
    // N4 28 + B2 28 = 56 against B6 60 - 12 = 48: joined into the byte segment before.
    {"four_digits_join_back",  "ab1234cd",        65001, 1, {{ModeByte, 8}}},
    // Version 10: B2 36 + N4 30 = 66 against B6 68; N4 30 + B2 36 = 66 against 68 - 20 = 48.
    {"group_two_joins_back",   "ab1234cd",        65001, 10, {{ModeByte, 8}}},
    // A1 19 + K2 25 = 44 against B3 36: a lone Kanji beside a letter goes to bytes.
    {"kanji_beside_letter",    "A\x93\xFA",       932,   1, {{ModeByte, 3}}},
    // K4 38 alone: two Kanji stay Kanji.
    {"two_kanji",              "\x93\xFA\x96\x7B", 932,   1, {{ModeKanji, 4}}},
    // Under UTF-8 the same bytes are bytes.
    {"kanji_bytes_under_utf8", "\x93\xFA\x96\x7B", 65001, 1, {{ModeByte, 4}}},
};
// clang-format on

TEST(SegmentMerge, GivesTheHandWorkedSegments)
{
    for (const HandCase& c : kHandCases) {
        SCOPED_TRACE(c.Name);
        const TQRCode code(c.Text, QRPackOptions(0, 1, static_cast<uint32_t>(c.Version), 0, false), c.CodePage);
        ASSERT_TRUE(code.Encoded());
        EXPECT_EQ(code.Segments(), c.Expected);
    }
}

TEST(SegmentMerge, EqualsThePlainPasses)
{
    std::mt19937 random(4711);
    int cases = 0, groups[3] = {0, 0, 0};
    for (int round = 0; round < 1500; ++round) {
        const int codePage = round % 3 == 0 ? 932 : round % 3 == 1 ? 936 : 65001;
        const bool hanzi = codePage == 936 && round % 2 == 0;
        const std::string text = RandomText(random, codePage);
        static constexpr uint32_t kVersions[] = {0, 1, 10, 27};
        const uint32_t options =
            QRPackOptions(static_cast<uint32_t>(random() % 4), 1, kVersions[random() % 4], 0, hanzi);
        const TQRCode code(text, options, codePage);
        const int group = code.Encoded() ? VersionGroup(code.Version()) : 2;
        std::vector<Seg> expected = Analyse(text, codePage, hanzi);
        Merge(expected, ModeAlphanumeric, group);
        Merge(expected, ModeByte, group);
        ASSERT_EQ(code.Segments(), expected)
            << "round " << round << ", group " << group << ", " << text.size() << " bytes";
        ++cases;
        ++groups[group];
    }
    EXPECT_GT(groups[0], 100);
    EXPECT_GT(groups[1], 100);
    EXPECT_GT(groups[2], 100);
}

}  // namespace
}  // namespace tarnwick
