// Reed-Solomon by table (ReedSolomonDivision.h) against RSEncode, the plain
// division: every degree up to the table's limit, every block length of the
// version table and random data, one block and several side by side.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <set>
#include <vector>

#include "encoder/GaloisField.h"
#include "encoder/ReedSolomonDivision.h"
#include "encoder/Stages.h"
#include "encoder/Tables.h"
#include "tests/reference/ReedSolomon.h"

namespace tarnwick {
namespace {

std::vector<uint8_t> Reference(const uint8_t* Data, int DataLen, int Degree)
{
    std::vector<uint8_t> block(static_cast<size_t>(DataLen + Degree), 0);
    std::copy_n(Data, DataLen, block.begin());
    RSEncode(block.data(), DataLen, Degree);
    return std::vector<uint8_t>(block.begin(), block.begin() + Degree);
}

TEST(ReedSolomonDivision, EqualsThePlainDivision)
{
    std::mt19937 random(31);
    std::set<int> degrees;
    for (int d = 1; d <= TRemainderTable::kMaxDegree; ++d)
        if (GeneratorTable[d].Present)
            degrees.insert(d);
    for (int level = 0; level < 4; ++level)
        for (int v = 1; v <= kMaxVersion; ++v)
            ASSERT_TRUE(degrees.count(EccCodewordsPerBlock[level][v])) << "degree of version " << v;
    for (const int degree : degrees) {
        const TRemainderTable table(degree);
        ASSERT_EQ(table.Degree(), degree);
        for (const int dataLen : {1, 2, 9, 16, 19, 43, 97, 118, 119, 123}) {
            for (const int count : {1, 2, 3, 5, 9, 15}) {
                std::vector<uint8_t> data(static_cast<size_t>(dataLen * count));
                for (auto& b : data)
                    b = static_cast<uint8_t>(random() % 4 == 0 ? 0 : random());
                std::vector<uint8_t> ec(static_cast<size_t>(degree * count), 0xAA);
                table.DivideBlocks(data.data(), dataLen, count, ec.data());
                // Both paths DivideBlocks chooses between, the AVX2 one where it can run.
                std::vector<uint8_t> portable(ec.size(), 0x55);
                table.DivideBlocksPortable(data.data(), dataLen, count, portable.data());
                ASSERT_EQ(portable, ec) << "degree " << degree << ", portable";
#if defined(TARNWICK_X86_PATHS)
                if (HasAvx2()) {
                    std::vector<uint8_t> avx2(ec.size(), 0x55);
                    table.DivideBlocksAvx2(data.data(), dataLen, count, avx2.data());
                    ASSERT_EQ(avx2, ec) << "degree " << degree << ", AVX2";
                }
#endif
                for (int b = 0; b < count; ++b) {
                    const auto expected = Reference(data.data() + b * dataLen, dataLen, degree);
                    ASSERT_EQ(std::vector<uint8_t>(ec.begin() + b * degree, ec.begin() + (b + 1) * degree), expected)
                        << "degree " << degree << ", " << dataLen << " codewords, block " << b << " of " << count;
                    std::vector<uint8_t> single(static_cast<size_t>(degree));
                    table.Divide(data.data() + b * dataLen, dataLen, single.data());
                    ASSERT_EQ(single, expected);
                    table.DivideWords(data.data() + b * dataLen, dataLen, single.data());
                    ASSERT_EQ(single, expected) << "on plain words";
                }
            }
        }
    }
}

// Both groups at once, the shorter blocks led by a zero codeword, against
// each group on its own: every version and level, and groups of every size
// from 0 to 20 blocks beside each other.
TEST(ReedSolomonDivision, GroupsAtOnceEqualTheGroupsApart)
{
    std::mt19937 random(777);
    struct Shape {
        int Degree, DataLen, Count1, Count2;
    };
    std::vector<Shape> shapes;
    for (int version = 1; version <= kMaxVersion; ++version)
        for (int level = 0; level < 4; ++level) {
            const VersionRow& row = VersionTable[version];
            shapes.push_back({row.Group1[level].Total - row.Group1[level].Data, row.Group1[level].Data,
                              row.Group1[level].Count, row.Group2[level].Count});
        }
    for (int count1 = 0; count1 <= 20; ++count1)
        for (int count2 = 0; count2 <= 20; count2 += 3)
            if (count1 + count2 > 0)
                shapes.push_back({22, 1 + (count1 * 7 + count2) % 40, count1, count2});
    for (const Shape& shape : shapes) {
        const TRemainderTable table(shape.Degree);
        std::vector<uint8_t> data(
            static_cast<size_t>(shape.Count1 * shape.DataLen + shape.Count2 * (shape.DataLen + 1)));
        for (uint8_t& byte : data)
            byte = static_cast<uint8_t>(random());
        const size_t size = static_cast<size_t>((shape.Count1 + shape.Count2) * shape.Degree);
        std::vector<uint8_t> together(size + 16, 0x5A), apart(size + 16, 0x5A);
        table.DivideGroups(data.data(), shape.DataLen, shape.Count1, shape.Count2, together.data());
        table.DivideGroupsPortable(data.data(), shape.DataLen, shape.Count1, shape.Count2, apart.data());
        ASSERT_EQ(together, apart) << "degree " << shape.Degree << ", " << shape.Count1 << " x " << shape.DataLen
                                   << " and " << shape.Count2 << " x " << shape.DataLen + 1;
        // The plain division of the last block, for a fixed point.
        const int last = shape.Count1 + shape.Count2 - 1;
        const int lastLen = shape.Count2 > 0 ? shape.DataLen + 1 : shape.DataLen;
        const std::vector<uint8_t> expected =
            Reference(data.data() + data.size() - static_cast<size_t>(lastLen), lastLen, shape.Degree);
        ASSERT_TRUE(std::equal(expected.begin(), expected.end(), apart.begin() + last * shape.Degree));
    }
}

// Interleaving, eight blocks at a time on x86-64, against the plain one: every
// version and level (1 to 81 blocks, groups of either length), random data,
// and nothing written past the codewords and their slack.
TEST(Interleaving, EqualsThePlainOne)
{
    std::mt19937 random(4242);
    constexpr int kGuard = 64;
    for (int version = 1; version <= kMaxVersion; ++version) {
        for (int level = 0; level < 4; ++level) {
            const VersionRow& row = VersionTable[version];
            std::vector<uint8_t> data(row.DataCodewords[level]);
            for (uint8_t& byte : data)
                byte = static_cast<uint8_t>(random());
            const size_t size = row.TotalCodewords + TSymbolWorkspace::kCodewordSlack + kGuard;
            std::vector<uint8_t> fast(size, 0xA5), plain(size, 0xA5);
            InterleaveCodewords(data.data(), version, level, fast.data());
            InterleaveCodewordsPortable(data.data(), version, level, plain.data());
            ASSERT_EQ(fast, plain) << "version " << version << ", level " << level;
            // The first data codewords of the first two blocks lead.
            const int k1 = row.Group1[level].Data;
            const int blocks = row.Group1[level].Count + row.Group2[level].Count;
            EXPECT_EQ(plain[0], data[0]);
            if (blocks > 1) {
                EXPECT_EQ(plain[1], data[k1]) << "version " << version << ", level " << level;
            }
            for (size_t i = size - kGuard; i < size; ++i)
                ASSERT_EQ(fast[i], 0xA5);
        }
    }
}

}  // namespace
}  // namespace tarnwick
