// The derived tables against the values printed in ISO/IEC 18004.
#include <gtest/gtest.h>

#include "encoder/GaloisField.h"
#include "encoder/Tables.h"

namespace tarnwick {
namespace {

// Checks the encoder's precomputed tables against fixed values: the field's power and log tables,
// the Reed-Solomon generator exponents, and the per-version codeword, block and alignment rows.
// Each test reads the global tables directly, so no call order or shared state is involved. The
// field tests check the first powers, the wrap at 255 and that exp undoes log for every nonzero
// byte. The version tests compare chosen rows, then check for all versions that the block groups
// add up to each row's totals.
TEST(GaloisField, ExpAndLogAreInverse)
{
    // Each power doubles the one before; past 128 the doubled value is reduced, so 2 * 128 = 256
    // becomes 29.
    const uint8_t firstPowers[] = {1, 2, 4, 8, 16, 32, 64, 128, 29, 58, 116, 232, 205, 135};
    for (size_t i = 0; i < sizeof firstPowers; ++i)
        EXPECT_EQ(ExpTable[i], firstPowers[i]) << i;
    // The nonzero elements cycle with period 255, so exponent 255 returns to 1, and the table must
    // hold at least 256 entries.
    EXPECT_EQ(ExpTable[255], 1);
    // Zero has no logarithm, so LogTable[0] is never checked.
    for (int v = 1; v < 256; ++v)
        EXPECT_EQ(ExpTable[LogTable[v]], v);
}

// Annex A of the standard lists the generators as exponents of alpha.
TEST(GaloisField, GeneratorsMatchAnnexA)
{
    const std::vector<uint8_t> g7 = {87, 229, 146, 149, 238, 102, 21};
    const std::vector<uint8_t> g10 = {251, 67, 46, 61, 118, 70, 64, 94, 32, 45};
    const std::vector<uint8_t> g13 = {74, 152, 176, 100, 86, 100, 106, 104, 130, 218, 206, 140, 78};
    const std::vector<uint8_t> g30 = {41,  173, 145, 152, 216, 31,  179, 182, 50, 48,  110, 86,  239, 96,  222,
                                      125, 42,  173, 226, 193, 224, 130, 156, 37, 251, 216, 238, 40,  192, 180};
    for (const auto* g : {&g7, &g10, &g13, &g30}) {
        // GeneratorTable is indexed by degree, which is the number of exponents: g7 reads entry 7.
        const Generator& entry = GeneratorTable[g->size()];
        ASSERT_TRUE(entry.Present) << g->size();
        EXPECT_EQ(std::vector<uint8_t>(entry.Exponents, entry.Exponents + g->size()), *g) << g->size();
    }
    // Every degree that the version table uses has its generator.
    for (int v = 1; v <= kMaxVersion; ++v)
        for (int level = 0; level < 4; ++level)
            EXPECT_TRUE(GeneratorTable[EccCodewordsPerBlock[level][v]].Present);
    // Only degrees that some version and level need are present: 8 is absent, 68 is present.
    EXPECT_FALSE(GeneratorTable[8].Present);
    EXPECT_TRUE(GeneratorTable[68].Present);
}

struct VersionCase {
    int Version;
    int Total;
    int Data[4];
    std::vector<int> Alignment;  // without the first coordinate, 6
};

// Rows of the standard's Table 9 (codeword counts) and Annex E (alignment).
const VersionCase kVersions[] = {
    {1, 26, {19, 16, 13, 9}, {}},
    {2, 44, {34, 28, 22, 16}, {18}},
    {5, 134, {108, 86, 62, 46}, {30}},
    {6, 172, {136, 108, 76, 60}, {34}},
    {7, 196, {156, 124, 88, 66}, {22, 38}},
    {10, 346, {274, 216, 154, 122}, {28, 50}},
    {14, 581, {461, 365, 261, 197}, {26, 46, 66}},
    {21, 1156, {932, 714, 512, 406}, {28, 50, 72, 94}},
    {40, 3706, {2956, 2334, 1666, 1276}, {30, 58, 86, 114, 142, 170}},
};

TEST(VersionTable, RowsMatchTheStandard)
{
    for (const VersionCase& c : kVersions) {
        // VersionTable is indexed by the version number itself; row 0 is an empty placeholder.
        const VersionRow& row = VersionTable[c.Version];
        EXPECT_EQ(row.Version, c.Version);
        EXPECT_EQ(row.TotalCodewords, c.Total) << c.Version;
        for (int level = 0; level < 4; ++level)
            EXPECT_EQ(row.DataCodewords[level], c.Data[level]) << c.Version << "/" << level;
        // Version 1 has no alignment coordinates, so its count of 0 yields an empty vector.
        EXPECT_EQ(std::vector<int>(row.Alignment, row.Alignment + row.AlignmentCount), c.Alignment) << c.Version;
    }
}

TEST(VersionTable, AlignmentCoordinatesMatchAnnexE)
{
    const std::vector<std::vector<int>> rows = {
        {27, 34, 62, 90, 118}, {32, 34, 60, 86, 112, 138}, {36, 24, 50, 76, 102, 128, 154}};
    for (const auto& r : rows) {
        const VersionRow& row = VersionTable[r[0]];
        EXPECT_EQ(std::vector<int>(row.Alignment, row.Alignment + row.AlignmentCount),
                  std::vector<int>(r.begin() + 1, r.end()))
            << r[0];
    }
    // Indexed by v - 1: versions 2 to 6 have one coordinate and version 7 has two.
    const int counts[] = {0, 1, 1, 1, 1, 1, 2};  // versions 1 to 7
    for (int v = 1; v <= 7; ++v)
        EXPECT_EQ(VersionTable[v].AlignmentCount, counts[v - 1]);
}

TEST(VersionTable, BlockStructureIsConsistent)
{
    EXPECT_EQ(VersionTable[0].TotalCodewords, 0);
    int longest = 0;
    for (int v = 1; v <= kMaxVersion; ++v) {
        const VersionRow& row = VersionTable[v];
        // n is the side in modules: version 1 gives 21 and version 40 gives 177.
        const int n = 17 + 4 * v;
        // Version 1 is skipped because its AlignmentCount is 0, which would make the index -1.
        if (v >= 2) {
            // The last coordinate is seven from the far edge: version 40 gives 177 - 7 = 170.
            EXPECT_EQ(row.Alignment[row.AlignmentCount - 1], n - 7) << v;
        }
        for (int level = 0; level < 4; ++level) {
            const BlockGroup& g1 = row.Group1[level];
            const BlockGroup& g2 = row.Group2[level];
            // For 5-Q, 2 * 33 + 2 * 34 = 134 total and 2 * 15 + 2 * 16 = 62 data, matching the
            // rows above.
            EXPECT_EQ(g1.Count * g1.Total + g2.Count * g2.Total, row.TotalCodewords) << v;
            EXPECT_EQ(g1.Count * g1.Data + g2.Count * g2.Data, row.DataCodewords[level]) << v;
            if (g2.Count != 0) {
                // Blocks in group 2 carry exactly one more codeword than those in group 1, and
                // that extra codeword is data.
                EXPECT_EQ(g2.Total, g1.Total + 1);
                EXPECT_EQ(g2.Data, g1.Data + 1);
            }
            longest = std::max({longest, int{g1.Total}, int{g2.Total}});
        }
    }
    // kMaxBlockLen must equal the longest block over every version and level, not just bound it.
    EXPECT_EQ(longest, kMaxBlockLen);
    // 5-Q and 40-L as the standard prints them.
    EXPECT_EQ(
        (std::array{VersionTable[5].Group1[2].Count, VersionTable[5].Group1[2].Total, VersionTable[5].Group1[2].Data,
                    VersionTable[5].Group2[2].Count, VersionTable[5].Group2[2].Total, VersionTable[5].Group2[2].Data}),
        (std::array<uint8_t, 6>{2, 33, 15, 2, 34, 16}));
    // 19 * 148 + 6 * 149 = 3706 total and 19 * 118 + 6 * 119 = 2956 data, as in the version 40
    // row.
    EXPECT_EQ((std::array{VersionTable[40].Group1[0].Count, VersionTable[40].Group1[0].Total,
                          VersionTable[40].Group1[0].Data, VersionTable[40].Group2[0].Count,
                          VersionTable[40].Group2[0].Total, VersionTable[40].Group2[0].Data}),
              (std::array<uint8_t, 6>{19, 148, 118, 6, 149, 119}));
}

}  // namespace
}  // namespace tarnwick
