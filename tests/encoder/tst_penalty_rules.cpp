// The penalty on bit lines (PenaltyRules.h) against the simple rules of
// MaskPenalty.h, rule by rule: random matrices of every size and density,
// planted finder patterns at the edges and at word boundaries, and the eight
// masked versions of real symbols. Both ways of counting bits are checked.
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "Tarnwick.h"
#include "encoder/PenaltyRules.h"
#include "encoder/QRCode.h"
#include "tests/reference/MaskPenalty.h"

namespace tarnwick {
namespace {

// One matrix in both forms: bytes (column by column, stride 177) and lines.
struct Symbol {
    int N;
    std::vector<uint8_t> Bytes = std::vector<uint8_t>(kMaxSide * kMaxSide, 0);
    std::vector<TBitLine> Columns = std::vector<TBitLine>(kMaxSide, kEmptyLine);
    std::vector<TBitLine> Rows = std::vector<TBitLine>(kMaxSide, kEmptyLine);

    explicit Symbol(int Side) : N(Side) {}
    void Put(int X, int Y, bool Dark)
    {
        // The simple rules read dark as (cell & 0x11) != 0; vary the bits used.
        Bytes[X * kMaxSide + Y] =
            Dark ? ((X + Y) % 3 == 0 ? 0x30 : (X % 2 != 0 ? 0x01 : 0x11)) : ((X * Y) % 2 != 0 ? 0x22 : 0x00);
        Columns[X].Put(Y, Dark);
        Rows[Y].Put(X, Dark);
    }
};

// FinderFloor: what the finder rule is known to give in each direction.
void ExpectSamePenalty(const Symbol& S, const std::string& Why, int32_t FinderFloor = 0)
{
    const uint8_t* m = S.Bytes.data();
    for (const bool portable : {false, true}) {
        const TPenaltyParts parts = portable ? PenaltyPartsPortable(S.Columns.data(), S.Rows.data(), S.N)
                                             : PenaltyParts(S.Columns.data(), S.Rows.data(), S.N);
        const std::string how = Why + (portable ? " (portable count)" : "");
        ASSERT_EQ(parts.Runs, PenaltyRuns(m, S.N)) << how;
        ASSERT_EQ(parts.Blocks, PenaltyBlocks(m, S.N)) << how;
        ASSERT_EQ(parts.Finders, PenaltyFinders(m, S.N)) << how;
        ASSERT_EQ(parts.Balance, PenaltyBalance(m, S.N)) << how;
        ASSERT_EQ(parts.Total(), MaskPenalty(m, S.N)) << how;
    }
    EXPECT_EQ(PenaltyTotal(S.Columns.data(), S.Rows.data(), S.N), MaskPenalty(m, S.N)) << Why;

    // The bounded score: exact below the bound, at least the bound otherwise,
    // with bounds on both sides of the total and of some of its parts.
    const int32_t total = MaskPenalty(m, S.N);
    ASSERT_GE(PenaltyFinders(m, S.N), 2 * FinderFloor) << Why;
    const int32_t balance = PenaltyBalance(m, S.N);
    const int32_t first = balance + PenaltyBlocks(m, S.N);
    const int32_t withFloor = first + 2 * FinderFloor;
    const int32_t bounds[] = {
        0,         1,         balance, balance + 1, first,    first + 1, withFloor - 1, withFloor, withFloor + 1,
        total / 2, total - 1, total,   total + 1,   INT32_MAX};
    for (const int32_t bound : bounds) {
        for (const bool portable : {false, true}) {
            const int32_t score = portable
                                      ? PenaltyBelowPortable(S.Columns.data(), S.Rows.data(), S.N, bound, FinderFloor)
                                      : PenaltyBelow(S.Columns.data(), S.Rows.data(), S.N, bound, FinderFloor);
            const std::string how = Why + " bound=" + std::to_string(bound) + (portable ? " (portable count)" : "");
            if (total < bound)
                ASSERT_EQ(score, total) << how;
            else
                ASSERT_GE(score, bound) << how;
        }
    }
}

TEST(PenaltyRules, RandomMatricesOfEverySizeAndDensity)
{
    std::mt19937 random(2024);
    for (int n = 1; n <= kMaxSide; ++n) {
        for (const int percent : {3, 30, 50, 70, 97}) {
            Symbol s(n);
            for (int x = 0; x < n; ++x)
                for (int y = 0; y < n; ++y)
                    s.Put(x, y, static_cast<int>(random() % 100) < percent);
            ExpectSamePenalty(s, "n=" + std::to_string(n) + " dark=" + std::to_string(percent) + "%");
        }
    }
}

// Long runs and 1:1:3:1:1 patterns with and without their light margins,
// placed across word boundaries and against the edges, in rows and columns.
TEST(PenaltyRules, PlantedPatternsAtEdgesAndWordBoundaries)
{
    std::mt19937 random(77);
    const int spots[] = {0, 1, 2, 3, 4, 56, 57, 58, 59, 60, 61, 62, 63, 64, 65, 120, 121, 122, 125, 127, 128, 129};
    static constexpr const char* kPieces[] = {"1011101",   "00001011101", "10111010000",  "0000101110100",
                                              "010111010", "11111111",    "000000000000", "0110111011"};
    for (int round = 0; round < 600; ++round) {
        const int n = round % 4 == 0 ? kMaxSide : 21 + static_cast<int>(random() % 157);
        Symbol s(n);
        const int percent = 20 + static_cast<int>(random() % 60);
        for (int x = 0; x < n; ++x)
            for (int y = 0; y < n; ++y)
                s.Put(x, y, static_cast<int>(random() % 100) < percent);
        for (int k = 0; k < 40; ++k) {
            const std::string piece = kPieces[random() % std::size(kPieces)];
            const int length = static_cast<int>(piece.size());
            int at = spots[random() % std::size(spots)];
            if (random() % 3 == 0)
                at = n - length + static_cast<int>(random() % 3);  // against or over the far edge
            const int line = static_cast<int>(random() % static_cast<unsigned>(n));
            const bool across = random() % 2 == 0;
            for (int i = 0; i < length; ++i) {
                const int p = at + i;
                if (p < 0 || p >= n)
                    continue;
                if (across)
                    s.Put(p, line, piece[i] == '1');
                else
                    s.Put(line, p, piece[i] == '1');
            }
        }
        ExpectSamePenalty(s, "round " + std::to_string(round) + ", n=" + std::to_string(n));
    }
}

TEST(PenaltyRules, RealSymbolsUnderEveryMask)
{
    const std::string texts[] = {"TARNWICK", "https://www.example.com/products/item?id=1234567890",
                                 std::string(700, 'q'), std::string(3000, '7')};
    for (const std::string& text : texts) {
        for (const int version : {1, 6, 7, 13, 22, 27, 36, 40}) {
            for (int mask = 0; mask < 8; ++mask) {
                const TQRCode code(
                    text,
                    QRPackOptions(QR_LEVEL_L, static_cast<uint32_t>(mask + 1), static_cast<uint32_t>(version), 0, 0),
                    65001);
                if (!code.Encoded())
                    continue;
                Symbol s(code.Size());
                for (int x = 0; x < s.N; ++x)
                    for (int y = 0; y < s.N; ++y)
                        s.Put(x, y, code.Matrix()[x].Get(y));
                // Every symbol's finder patterns give the finder rule its floor.
                ExpectSamePenalty(s,
                                  "version " + std::to_string(code.Version()) + " mask " + std::to_string(mask) + ", " +
                                      std::to_string(text.size()) + " bytes",
                                  kSymbolFinderFloor);
            }
        }
    }
}

}  // namespace
}  // namespace tarnwick
