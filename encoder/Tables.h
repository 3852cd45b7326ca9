// Constant tables of the encoder. The two error-correction tables are typed
// from the standard; everything else here is derived from them or from the
// field and pattern definitions at compile time.
#pragma once

#include <array>
#include <cstdint>

namespace tarnwick {

inline constexpr int kMaxVersion = 40;
inline constexpr int kMaxSide = 17 + 4 * kMaxVersion;   // 177
inline constexpr int kMaxDataCodewords = 2956;          // version 40-L
inline constexpr int kMaxBits = 8 * kMaxDataCodewords;  // 23,648
inline constexpr int kMaxCodewords = 3706;              // version 40
inline constexpr int kMaxBlockLen = 153;                // versions 27, 37, 38 at L
// No text longer than this can fit: 7089 digits fill version 40-L exactly,
// and no mode packs a byte into fewer than 10/3 bits.
inline constexpr int kMaxTextBytes = 7089;
// Every UTF-16 unit converts to at least half a byte (a surrogate pair to
// one byte or more), so no text of more units can fit either.
inline constexpr int kMaxTextUnits = 2 * kMaxTextBytes;

enum Level : int { LevelL = 0, LevelM = 1, LevelQ = 2, LevelH = 3 };

// ISO/IEC 18004 Table 9: error-correction codewords per block, by level
// (L, M, Q, H) and version (index 0 unused).
inline constexpr int8_t EccCodewordsPerBlock[4][41] = {
    // 0,  1,  2,  3,  4,  5,  6,  7,  8,  9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20,
    // 21, 22, 23, 24, 25, 26, 27, 28, 29, 30, 31, 32, 33, 34, 35, 36, 37, 38, 39, 40
    {0,  7,  10, 15, 20, 26, 18, 20, 24, 30, 18, 20, 24, 26, 30, 22, 24, 28, 30, 28, 28,
     28, 28, 30, 30, 26, 28, 30, 30, 30, 30, 30, 30, 30, 30, 30, 30, 30, 30, 30, 30},
    {0,  10, 16, 26, 18, 24, 16, 18, 22, 22, 26, 30, 22, 22, 24, 24, 28, 28, 26, 26, 26,
     26, 28, 28, 28, 28, 28, 28, 28, 28, 28, 28, 28, 28, 28, 28, 28, 28, 28, 28, 28},
    {0,  13, 22, 18, 26, 18, 24, 18, 22, 20, 24, 28, 26, 24, 20, 30, 24, 28, 28, 26, 30,
     28, 30, 30, 30, 30, 28, 30, 30, 30, 30, 30, 30, 30, 30, 30, 30, 30, 30, 30, 30},
    {0,  17, 28, 22, 16, 22, 28, 26, 26, 24, 28, 24, 28, 22, 24, 24, 30, 28, 28, 26, 28,
     30, 24, 30, 30, 30, 30, 30, 30, 30, 30, 30, 30, 30, 30, 30, 30, 30, 30, 30, 30},
};

// ISO/IEC 18004 Table 9: number of error-correction blocks, by level and version.
inline constexpr int8_t EccBlockCount[4][41] = {
    // 0,  1,  2,  3,  4,  5,  6,  7,  8,  9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20,
    // 21, 22, 23, 24, 25, 26, 27, 28, 29, 30, 31, 32, 33, 34, 35, 36, 37, 38, 39, 40
    {0, 1, 1, 1,  1,  1,  2,  2,  2,  2,  4,  4,  4,  4,  4,  6,  6,  6,  6,  7, 8,
     8, 9, 9, 10, 12, 12, 12, 13, 14, 15, 16, 17, 18, 19, 19, 20, 21, 22, 24, 25},
    {0,  1,  1,  1,  2,  2,  4,  4,  4,  5,  5,  5,  8,  9,  9,  10, 10, 11, 13, 14, 16,
     17, 17, 18, 20, 21, 23, 25, 26, 28, 29, 31, 33, 35, 37, 38, 40, 43, 45, 47, 49},
    {0,  1,  1,  2,  2,  4,  4,  6,  6,  8,  8,  8,  10, 12, 16, 12, 17, 16, 18, 21, 20,
     23, 23, 25, 27, 29, 34, 34, 35, 38, 40, 43, 45, 48, 51, 53, 56, 59, 62, 65, 68},
    {0,  1,  1,  2,  4,  4,  4,  5,  6,  8,  8,  11, 11, 16, 16, 18, 16, 19, 21, 25, 25,
     25, 34, 30, 32, 35, 37, 40, 42, 45, 48, 51, 54, 57, 60, 63, 66, 70, 74, 77, 81},
};

struct BlockGroup {
    uint8_t Count;  // number of blocks
    uint8_t Total;  // codewords per block
    uint8_t Data;   // data codewords per block
};

struct VersionRow {
    uint16_t Version;
    uint16_t TotalCodewords;
    uint16_t DataCodewords[4];  // L, M, Q, H
    uint8_t AlignmentCount;     // coordinates besides the first, 6
    uint8_t Alignment[6];       // ascending, 0 beyond the count
    BlockGroup Group1[4];       // L, M, Q, H
    BlockGroup Group2[4];       // one codeword longer; all 0 when absent
};

namespace detail {

// Modules left for data after the function patterns, divided by 8.
constexpr int TotalCodewords(int v)
{
    int modules = (16 * v + 128) * v + 64;
    if (v >= 2) {
        const int align = v / 7 + 2;
        modules -= (25 * align - 10) * align - 55;
        if (v >= 7)
            modules -= 36;  // two version information blocks
    }
    return modules / 8;
}

constexpr std::array<VersionRow, kMaxVersion + 1> MakeVersionTable()
{
    std::array<VersionRow, kMaxVersion + 1> table{};
    for (int v = 1; v <= kMaxVersion; ++v) {
        VersionRow& row = table[v];
        row.Version = static_cast<uint16_t>(v);
        const int total = TotalCodewords(v);
        row.TotalCodewords = static_cast<uint16_t>(total);
        if (v >= 2) {
            // Centres are spread evenly from n - 7 down towards 6, in even steps.
            const int count = v / 7 + 1;
            const int step = v == 32 ? 26 : (v * 4 + (count + 1) * 2 + 1) / (count * 2) * 2;
            row.AlignmentCount = static_cast<uint8_t>(count);
            for (int i = 0; i < count; ++i)
                row.Alignment[count - 1 - i] = static_cast<uint8_t>(v * 4 + 10 - i * step);
        }
        for (int level = 0; level < 4; ++level) {
            const int blocks = EccBlockCount[level][v];
            const int ec = EccCodewordsPerBlock[level][v];
            const int shortLen = total / blocks;
            const int longBlocks = total % blocks;
            row.DataCodewords[level] = static_cast<uint16_t>(total - blocks * ec);
            row.Group1[level] = {static_cast<uint8_t>(blocks - longBlocks), static_cast<uint8_t>(shortLen),
                                 static_cast<uint8_t>(shortLen - ec)};
            if (longBlocks > 0)
                row.Group2[level] = {static_cast<uint8_t>(longBlocks), static_cast<uint8_t>(shortLen + 1),
                                     static_cast<uint8_t>(shortLen + 1 - ec)};
        }
    }
    return table;
}

}  // namespace detail

// Rows 1 to 40 describe the versions; row 0 is all zero.
inline constexpr std::array<VersionRow, kMaxVersion + 1> VersionTable = detail::MakeVersionTable();

// Segment modes, as numbered in the segment table.
enum Mode : uint8_t { ModeNumeric = 0, ModeAlphanumeric = 1, ModeByte = 2, ModeKanji = 3, ModeHanzi = 4 };

// Character-count indicator lengths (ISO/IEC 18004 Table 3) by mode
// (numeric, alphanumeric, byte, Kanji; Hanzi reads the Kanji row) and
// version group (1-9, 10-26, 27-40).
inline constexpr uint8_t CountBits[4][3] = {
    {10, 12, 14},
    {9, 11, 13},
    {8, 16, 16},
    {8, 10, 12},
};

// Mode indicators, by mode: 0001, 0010, 0100, 1000 and GB/T 18284's 1101.
inline constexpr uint8_t ModeIndicators[5] = {0x1, 0x2, 0x4, 0x8, 0xD};
inline constexpr uint8_t HanziSubsetGB2312 = 0x1;

constexpr int VersionGroup(int version) { return version < 10 ? 0 : version < 27 ? 1 : 2; }

// Pattern bitmaps: row r, bit (width - 1 - c) is column c; set is dark.
inline constexpr uint8_t FinderRows[7] = {127, 65, 93, 93, 93, 65, 127};
inline constexpr uint8_t AlignmentRows[5] = {31, 17, 21, 17, 31};

}  // namespace tarnwick
