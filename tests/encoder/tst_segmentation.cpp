// Segmentation: the per-character analysis and the two merge passes.
#include <gtest/gtest.h>

#include <string>

#include "Tarnwick.h"
#include "encoder/QRCode.h"
#include "tests/support/SplitMix64.h"
#include "tests/support/TestSupport.h"

namespace tarnwick {
namespace {

using Seg = TQRCode::Segment;
using test::Repeat;
constexpr uint8_t N = ModeNumeric, A = ModeAlphanumeric, B = ModeByte, K = ModeKanji, H = ModeHanzi;

// A smallest-allowed version in the group makes short texts use its count lengths.
uint32_t OptionsForGroup(int Group, bool Hanzi = false)
{
    static constexpr uint32_t kFirstVersion[3] = {1, 10, 27};
    return QRPackOptions(QR_LEVEL_L, 0, kFirstVersion[Group], 0, Hanzi);
}

std::vector<Seg> Segment(const std::string& Bytes, int Group, int CodePage = 65001, bool Hanzi = false)
{
    const TQRCode code(Bytes, OptionsForGroup(Group, Hanzi), CodePage);
    EXPECT_TRUE(code.Encoded()) << Bytes;
    return code.Segments();
}

struct SegmentCase {
    const char* Why;
    std::string Bytes;
    int Group;
    int CodePage;
    bool Hanzi;
    std::vector<Seg> Expected;
};

TEST(Segmentation, Cases)
{
    const SegmentCase cases[] = {
        {"capitals and space are alphanumeric", "HELLO WORLD", 0, 65001, false, {{A, 11}}},
        {"lower case is byte data", "Hello", 0, 65001, false, {{B, 5}}},
        {"digits", "0123456789", 0, 65001, false, {{N, 10}}},
        {"short digit runs join capitals", "12AB", 0, 65001, false, {{A, 4}}},
        {"", "123AB", 0, 65001, false, {{A, 5}}},
        {"", "1234AB", 0, 65001, false, {{A, 6}}},
        {"three digits after bytes cost no less apart", "abc123", 0, 65001, false, {{B, 6}}},
        {"seven digits stay numeric", "abc1234567", 0, 65001, false, {{B, 3}, {N, 7}}},
        {"the tie joins all three", "ABC" + std::string(13, '1') + "DEF", 0, 65001, false, {{A, 19}}},
        {"Shift JIS pair under 932, switch off", "\xE0\xA1", 0, 932, false, {{K, 2}}},
        {"the same pair is Hanzi under 936 with the switch", "\xE0\xA1", 0, 936, true, {{H, 2}}},
        {"a GB 2312 pair that is no Shift JIS pair", "\xB0\xA1", 0, 936, true, {{H, 2}}},
        {"GB 2312 text without the switch is bytes", "\xB0\xA1", 0, 936, false, {{B, 2}}},
        {"Kanji bytes are ordinary text outside 932", "\xE0\xA1", 0, 65001, false, {{B, 2}}},
        {"UTF-8 Chinese is not Kanji", "\xE4\xB8\xAD", 0, 65001, false, {{B, 3}}},
        {"1252 text is not Kanji", "\xE0\xA1", 0, 1252, false, {{B, 2}}},
        {"no Hanzi without 936 even with the switch", "\xB0\xA1", 0, 932, true, {{B, 2}}},
        {"a lone lead byte at the end is a byte", "\x81", 0, 932, false, {{B, 1}}},
        {"a lead byte whose pair fails takes its trail byte into byte mode",
         "\x81"
         "1",
         0,
         932,
         false,
         {{B, 2}}},
        {"a trail byte 'A' after an IBM extension lead is no capital",
         "\xFA\x41"
         "BCDEFGHIJKLM",
         0,
         932,
         false,
         {{B, 2}, {A, 12}}},
        {"nor is it the lead of the next Kanji",
         "\xFA\x88"
         "\x88\x9F\x88\x9F\x88\x9F\x88\x9F\x88\x9F",
         0,
         932,
         false,
         {{B, 2}, {K, 10}}},
        {"a GBK-only character keeps its trail 'A', switch off",
         "\x81\x41"
         "BCDEFGHIJKLM",
         0,
         936,
         false,
         {{B, 2}, {A, 12}}},
        {"a GBK-only character's trail starts no Hanzi pair",
         "\x81\xA1" + Repeat("\xD6\xD0\xCE\xC4", 5),
         0,
         936,
         true,
         {{B, 2}, {H, 20}}},
        {"Unified Hangul pairs stay whole",
         "\xB0\x41"
         "BCDEFGHIJKLM",
         0,
         949,
         false,
         {{B, 2}, {A, 12}}},
        {"Big5 pairs stay whole",
         "\xA4\x41"
         "BCDEFGHIJKLM",
         0,
         950,
         false,
         {{B, 2}, {A, 12}}},
        {"single-byte code pages have no pairs",
         "\x81\x41"
         "BCDEFGHIJKLM",
         0,
         1252,
         false,
         {{B, 1}, {A, 13}}},
        {"nor has UTF-8",
         "\x81\x41"
         "BCDEFGHIJKLM",
         0,
         65001,
         false,
         {{B, 1}, {A, 13}}},
        {"one Kanji between letters joins the bytes",
         "a\x88\x9F"
         "b",
         0,
         932,
         false,
         {{B, 4}}},
        {"two Kanji alone stay Kanji", "\x88\x9F\x88\xA0", 0, 932, false, {{K, 4}}},
        {"0x9F takes trails up to 0xFC", "\x9F\xFC\x9F\xFC", 0, 932, false, {{K, 4}}},
        {"0xEB takes trails up to 0xBF", "\xEB\xBF\xEB\xBF", 0, 932, false, {{K, 4}}},
        {"0xEB 0xC0 is no Kanji", "\xEB\xC0", 0, 932, false, {{B, 2}}},
    };
    for (const SegmentCase& c : cases)
        EXPECT_EQ(Segment(c.Bytes, c.Group, c.CodePage, c.Hanzi), c.Expected) << c.Why << " [" << c.Bytes << "]";
}

// Random texts of lead bytes, trail bytes that are digits, capitals, lower
// case or high bytes, single bytes and runs of digits or capitals, in each double-byte code page: no
// segment may end between a lead byte and its trail byte, and a Kanji or
// Hanzi segment starts on a character. The lead bytes are those of the code
// pages' own definitions, written out here.
TEST(Segmentation, DoubleByteCharactersStayWhole)
{
    struct CodePageCase {
        int CodePage;
        bool Hanzi;
        bool (*IsLead)(uint8_t);
    };
    const auto shiftJis = [](uint8_t c) { return (c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC); };
    const auto others = [](uint8_t c) { return c >= 0x81 && c <= 0xFE; };
    const CodePageCase codePages[] = {
        {932, false, shiftJis}, {936, false, others}, {936, true, others}, {949, false, others}, {950, false, others}};
    const std::string trails = "0123456789ABCXYZ $:abcz@\x7F\x80\xA1\xD6\xFC\xFE";
    test::SplitMix64 random(9);
    for (const CodePageCase& cp : codePages) {
        for (int round = 0; round < 400; ++round) {
            std::string text;
            const int length = random.Between(1, 60);
            for (int i = 0; i < length; ++i) {
                const int kind = random.Below(5);
                if (kind == 4)  // a run long enough to stand as a segment of its own
                    text += std::string(static_cast<size_t>(random.Between(6, 12)), random.Percent(50) ? '7' : 'Q');
                else if (kind == 0)
                    text += static_cast<char>(random.Between(0x81, 0xFE));  // a lead in most code pages
                else if (kind == 1)
                    text += trails[static_cast<size_t>(random.Below(static_cast<int>(trails.size())))];
                else if (kind == 2)
                    text += static_cast<char>(random.Between(0x20, 0x7E));
                else
                    text += "\x88\x9F\xD6\xD0"[random.Below(4)];
            }
            // Where each character starts, by the code page's definition.
            std::vector<bool> starts(text.size() + 1, false);
            for (size_t i = 0; i < text.size();) {
                starts[i] = true;
                i += cp.IsLead(static_cast<uint8_t>(text[i])) && i + 1 < text.size() ? 2 : 1;
            }
            starts[text.size()] = true;
            const TQRCode code(text, QRPackOptions(QR_LEVEL_L, 0, 0, 0, cp.Hanzi), cp.CodePage);
            ASSERT_TRUE(code.Encoded());
            size_t pos = 0;
            for (const Seg& segment : code.Segments()) {
                pos += static_cast<size_t>(segment.Length);
                ASSERT_TRUE(starts[pos]) << cp.CodePage << (cp.Hanzi ? " with the switch" : "")
                                         << ": a segment ends inside a character at " << pos;
            }
            ASSERT_EQ(pos, text.size());
        }
    }
}

// Where a run stops joining its neighbours: one below the threshold the whole
// text is one segment of the joining mode; at the threshold the run stands
// alone.
struct ThresholdCase {
    const char* Why;
    std::string Before;
    char Fill;
    std::string After;
    uint8_t Joined;    // mode of the single segment below the threshold
    uint8_t RunMode;   // mode of the run from the threshold on
    int Threshold[3];  // per version group
};

TEST(Segmentation, RunThresholdsPerGroup)
{
    const ThresholdCase cases[] = {
        {"digits at the end of byte text", "abc", '1', "", B, N, {4, 4, 5}},
        {"digits between byte runs", "abc", '1', "def", B, N, {6, 8, 9}},
        {"digits between capitals", "ABC", '1', "DEF", A, N, {14, 15, 17}},
        {"capitals at the end of byte text", "abc", 'X', "", B, A, {6, 7, 8}},
        {"capitals between byte runs", "abc", 'X', "def", B, A, {11, 15, 16}},
    };
    for (const ThresholdCase& c : cases) {
        for (int group = 0; group < 3; ++group) {
            const int t = c.Threshold[group];
            const std::string below = c.Before + std::string(t - 1, c.Fill) + c.After;
            const std::string at = c.Before + std::string(t, c.Fill) + c.After;
            EXPECT_EQ(Segment(below, group), (std::vector<Seg>{{c.Joined, static_cast<int32_t>(below.size())}}))
                << c.Why << ", group " << group << ", " << t - 1;
            std::vector<Seg> split = {{c.Joined, static_cast<int32_t>(c.Before.size())}, {c.RunMode, t}};
            if (!c.After.empty())
                split.push_back({c.Joined, static_cast<int32_t>(c.After.size())});
            EXPECT_EQ(Segment(at, group), split) << c.Why << ", group " << group << ", " << t;
        }
    }
}

TEST(Segmentation, CostsAndValues)
{
    // One of each mode, in the three groups: mode indicator, count, data.
    EXPECT_EQ(TQRCode::SegmentBits(N, 8, 0), 4 + 10 + 20 + 7);
    EXPECT_EQ(TQRCode::SegmentBits(A, 5, 1), 4 + 11 + 22 + 6);
    EXPECT_EQ(TQRCode::SegmentBits(B, 3, 2), 4 + 16 + 24);
    EXPECT_EQ(TQRCode::SegmentBits(K, 4, 0), 4 + 8 + 26);
    EXPECT_EQ(TQRCode::SegmentBits(H, 4, 2), 8 + 12 + 26);
    // The standard's Kanji examples: 0x935F -> 0xD9F, 0xE4AA -> 0x1AAA.
    EXPECT_EQ(TQRCode::KanjiValue(0x935F), 0xD9F);
    EXPECT_EQ(TQRCode::KanjiValue(0xE4AA), 0x1AAA);
    // GB 2312 compaction: the first character of each region and the last.
    EXPECT_EQ(TQRCode::HanziValue(0xA1A1), 0);
    EXPECT_EQ(TQRCode::HanziValue(0xB0A1), (0xB0 - 0xA6) * 0x60);
    EXPECT_EQ(TQRCode::HanziValue(0xFAFE), (0xFA - 0xA6) * 0x60 + 0x5D);
    EXPECT_EQ(TQRCode::AlphanumericValue(':'), 44);
    EXPECT_EQ(TQRCode::AlphanumericValue(' '), 36);
    EXPECT_FALSE(TQRCode::IsAlphanumeric('a'));
    EXPECT_FALSE(TQRCode::IsHanzi(0xAB, 0xA1));  // between the two regions
}

// More than one segment per possible table entry before joining: digits and
// capitals alternating make one segment per byte until the passes join them.
TEST(Segmentation, AlternatingTextLongerThanTheDataCapacity)
{
    std::string text;
    for (int i = 0; i < 4296; ++i)
        text += i % 2 == 0 ? '1' : 'A';
    const TQRCode code(text, 0, 65001);
    ASSERT_TRUE(code.Encoded());
    EXPECT_EQ(code.Version(), 40);
    EXPECT_EQ(code.Segments(), (std::vector<Seg>{{A, 4296}}));
    const TQRCode tooLong(text + "1", 0, 65001);
    EXPECT_FALSE(tooLong.Encoded());
}

}  // namespace
}  // namespace tarnwick
