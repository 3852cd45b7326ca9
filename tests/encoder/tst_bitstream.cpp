// The data bit stream, version choice, padding, error correction and
// interleaving.
#include <gtest/gtest.h>

#include <string>

#include "Tarnwick.h"
#include "encoder/QRCode.h"
#include "tests/reference/ReedSolomon.h"

namespace tarnwick {
namespace {

uint32_t Options(int Level, int Version = 0, bool Hanzi = false)
{
    return QRPackOptions(static_cast<uint32_t>(Level), 0, static_cast<uint32_t>(Version), 0, Hanzi);
}

int VersionOf(const std::string& Bytes, int Level, int Version = 0, int CodePage = 65001, bool Hanzi = false)
{
    const TQRCode code(Bytes, Options(Level, Version, Hanzi), CodePage);
    return code.Encoded() ? code.Version() : 0;
}

struct CapacityCase {
    const char* Why;
    char Fill;
    int Length;  // the longest text of Fill that gives Version
    int Level;
    int Version;
};

// The standard's capacity table at its boundaries: Length characters give
// Version, one more gives the next version, or nothing after 40.
TEST(VersionChoice, CapacityBoundaries)
{
    const CapacityCase cases[] = {
        {"digits, 1-L", '7', 41, QR_LEVEL_L, 1},
        {"digits, 1-M", '7', 34, QR_LEVEL_M, 1},
        {"digits, 1-Q", '7', 27, QR_LEVEL_Q, 1},
        {"digits, 1-H", '7', 17, QR_LEVEL_H, 1},
        {"capitals, 1-L", 'Q', 25, QR_LEVEL_L, 1},
        {"capitals, 1-M", 'Q', 20, QR_LEVEL_M, 1},
        {"capitals, 1-Q", 'Q', 16, QR_LEVEL_Q, 1},
        {"capitals, 1-H", 'Q', 10, QR_LEVEL_H, 1},
        {"bytes, 1-L", 'q', 17, QR_LEVEL_L, 1},
        {"bytes, 1-M", 'q', 14, QR_LEVEL_M, 1},
        {"bytes, 1-Q", 'q', 11, QR_LEVEL_Q, 1},
        {"bytes, 1-H", 'q', 7, QR_LEVEL_H, 1},
        {"last text of group 0", 'q', 230, QR_LEVEL_L, 9},
        {"digits, 40-L", '7', 7089, QR_LEVEL_L, 40},
        {"capitals, 40-L", 'Q', 4296, QR_LEVEL_L, 40},
        {"bytes, 40-L", 'q', 2953, QR_LEVEL_L, 40},
        {"bytes, 40-M", 'q', 2331, QR_LEVEL_M, 40},
        {"bytes, 40-H", 'q', 1273, QR_LEVEL_H, 40},
    };
    for (const CapacityCase& c : cases) {
        EXPECT_EQ(VersionOf(std::string(c.Length, c.Fill), c.Level), c.Version) << c.Why;
        EXPECT_EQ(VersionOf(std::string(c.Length + 1, c.Fill), c.Level), c.Version == 40 ? 0 : c.Version + 1)
            << c.Why << ", one more";
    }
}

TEST(VersionChoice, DoubleByteModesFitVersionOne)
{
    // Ten characters: 4 + 4 + 8 + 130 = 146 bits of 152 (Hanzi), 142 (Kanji).
    std::string hanzi, kanji;
    for (int i = 0; i < 10; ++i) {
        hanzi += "\xB0\xA1";
        kanji += "\x88\x9F";
    }
    EXPECT_EQ(VersionOf(hanzi, QR_LEVEL_L, 0, 936, true), 1);
    EXPECT_EQ(VersionOf(kanji, QR_LEVEL_L, 0, 932), 1);
    EXPECT_EQ(VersionOf(hanzi + "\xB0\xA1", QR_LEVEL_L, 0, 936, true), 2);
}

TEST(VersionChoice, RequestedVersionIsTheSmallestAllowed)
{
    const std::string letters17(17, 'q');
    EXPECT_EQ(VersionOf(letters17, QR_LEVEL_L, 5), 5);
    EXPECT_EQ(VersionOf(std::string(200, 'q'), QR_LEVEL_L, 5), 9);
    EXPECT_EQ(VersionOf(letters17, QR_LEVEL_L, 40), 40);
    EXPECT_EQ(VersionOf(std::string(2954, 'q'), QR_LEVEL_L, 12), 0);
    EXPECT_EQ(VersionOf("", QR_LEVEL_L, 5), 0);

    // Version 15 writes the count in group 1's 16 bits: 0100, then 17.
    const TQRCode code(letters17, Options(QR_LEVEL_L, 15), 65001);
    ASSERT_EQ(code.Version(), 15);
    EXPECT_EQ(code.DataCodewords()[0], 0x40);
    EXPECT_EQ(code.DataCodewords()[1], 0x01);
    EXPECT_EQ(code.DataCodewords()[2] >> 4, 0x1);
}

TEST(Padding, TerminatorAndPadCodewords)
{
    // 7089 digits fill version 40-L to the last bit: no terminator, no pad;
    // the last codeword is the low byte of the final group 999.
    const TQRCode full(std::string(7089, '9'), 0, 65001);
    ASSERT_EQ(full.Version(), 40);
    EXPECT_EQ(full.DataCodewords()[kMaxDataCodewords - 1], 999 & 0xFF);

    // 41 digits end one bit short of version 1-L: a one-bit terminator.
    const TQRCode oneShort(std::string(41, '9'), 0, 65001);
    ASSERT_EQ(oneShort.Version(), 1);
    EXPECT_EQ(oneShort.DataCodewords()[18], 0b11000110);  // 99 in 7 bits, then 0

    // A short text: terminator, byte boundary, then 0xEC 0x11 alternately.
    const TQRCode shortText("1", 0, 65001);
    const uint8_t expected[] = {0x10, 0x04, 0x40, 0xEC, 0x11, 0xEC, 0x11};
    EXPECT_EQ(std::vector<uint8_t>(shortText.DataCodewords(), shortText.DataCodewords() + 7),
              std::vector<uint8_t>(expected, expected + 7));
    EXPECT_EQ(shortText.DataCodewords()[18], 0x11);
}

// The standard's worked example: 01234567 at level M.
TEST(ErrorCorrection, WorkedExample)
{
    const TQRCode code("01234567", Options(QR_LEVEL_M), 65001);
    ASSERT_EQ(code.Version(), 1);
    const std::vector<uint8_t> expected = {16, 32,  12, 86,  97, 128, 236, 17,  236, 17,  236, 17, 236,
                                           17, 236, 17, 165, 36, 212, 193, 237, 54,  199, 135, 44, 85};
    ASSERT_EQ(code.TotalCodewords(), 26);
    EXPECT_EQ(std::vector<uint8_t>(code.Codewords(), code.Codewords() + 26), expected);
}

TEST(ErrorCorrection, ZeroDataGivesZeroCodewords)
{
    uint8_t block[kMaxBlockLen] = {};
    RSEncode(block, 19, 7);
    for (int i = 0; i < 26; ++i)
        EXPECT_EQ(block[i], 0);
}

// 5-Q: two blocks of 15 data codewords and two of 16, 18 EC codewords each.
TEST(ErrorCorrection, InterleavingWithTwoBlockGroups)
{
    const TQRCode code(std::string(60, 'q'), Options(QR_LEVEL_Q, 5), 65001);
    ASSERT_EQ(code.Version(), 5);
    const uint8_t* data = code.DataCodewords();
    const uint8_t* out = code.Codewords();
    const int dataLen[4] = {15, 15, 16, 16};
    int start = 0;
    for (int b = 0; b < 4; ++b) {
        for (int j = 0; j < dataLen[b]; ++j) {
            const int pos = j < 15 ? j * 4 + b : 60 + (b - 2);
            EXPECT_EQ(out[pos], data[start + j]) << "block " << b << ", data " << j;
        }
        uint8_t block[kMaxBlockLen] = {};
        std::copy_n(data + start, dataLen[b], block);
        RSEncode(block, dataLen[b], 18);
        for (int j = 0; j < 18; ++j)
            EXPECT_EQ(out[62 + b + 4 * j], block[j]) << "block " << b << ", EC " << j;
        start += dataLen[b];
    }
}

}  // namespace
}  // namespace tarnwick
