#include "encoder/ReedSolomonDivision.h"

#include <array>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "encoder/GaloisField.h"
#include "encoder/Processor.h"

#if defined(TARNWICK_X86_PATHS)
#include <immintrin.h>
#endif

namespace tarnwick {

namespace {

// Each byte of X times alpha (that is, times 2 in the field).
constexpr uint64_t TimesAlpha(uint64_t X)
{
    const uint64_t high = X & 0x8080808080808080ull;
    return ((X & 0x7F7F7F7F7F7F7F7Full) << 1) ^ ((high >> 7) * (kFieldPolynomial & 0xFF));
}

struct TRows {
    // Row a: byte j of the words is a times the coefficient of x^(Degree-1-j).
    alignas(16) uint64_t Row[256][4];
};

constexpr TRows MakeRows(int Degree)
{
    TRows t{};
    const Generator& g = GeneratorTable[Degree];
    // Row 1 holds the coefficients themselves; multiplication is linear over
    // XOR, so the rows of the powers of two give all others.
    for (int j = 0; j < Degree; ++j)
        t.Row[1][j / 8] |= static_cast<uint64_t>(ExpTable[g.Exponents[j]]) << (8 * (j % 8));
    for (int bit = 1; bit < 8; ++bit)
        for (int w = 0; w < 4; ++w)
            t.Row[1 << bit][w] = TimesAlpha(t.Row[1 << (bit - 1)][w]);
    for (int high = 2; high < 256; high <<= 1)
        for (int a = 1; a < high; ++a)
            for (int w = 0; w < 4; ++w)
                t.Row[high + a][w] = t.Row[high][w] ^ t.Row[a][w];
    return t;
}

// Every degree up to kMaxDegree that has a generator: those of the version
// table and 32. Built at compile time, so no call spends time or stack on it.
constexpr int kDegrees[] = {7, 10, 13, 15, 16, 17, 18, 20, 22, 24, 26, 28, 30, 32};
constexpr int kTableCount = sizeof kDegrees / sizeof kDegrees[0];

constexpr std::array<TRows, kTableCount> MakeTables()
{
    std::array<TRows, kTableCount> tables{};
    for (int i = 0; i < kTableCount; ++i)
        tables[i] = MakeRows(kDegrees[i]);
    return tables;
}

constexpr std::array<TRows, kTableCount> kTables = MakeTables();

const uint64_t (*RowsOf(int Degree))[4]
{
    for (int i = 0; i < kTableCount; ++i)
        if (kDegrees[i] == Degree)
            return kTables[i].Row;
    return nullptr;
}

}  // namespace

TRemainderTable::TRemainderTable(int Degree) : FDegree(Degree), FRows(RowsOf(Degree)) {}

static_assert(TRemainderTable::kMaxDegree == 32, "the remainder is four words, or two 16-byte registers");

void TRemainderTable::DivideWords(const uint8_t* Data, int DataLen, uint8_t* Ec) const
{
    uint64_t r0 = 0, r1 = 0, r2 = 0, r3 = 0;
    for (int i = 0; i < DataLen; ++i) {
        const uint64_t* row = FRows[(Data[i] ^ r0) & 0xFF];
        r0 = ((r0 >> 8) | (r1 << 56)) ^ row[0];
        r1 = ((r1 >> 8) | (r2 << 56)) ^ row[1];
        r2 = ((r2 >> 8) | (r3 << 56)) ^ row[2];
        r3 = (r3 >> 8) ^ row[3];
    }
    const uint64_t words[kWords] = {r0, r1, r2, r3};
    for (int j = 0; j < FDegree; ++j)
        Ec[j] = static_cast<uint8_t>(words[j / 8] >> (8 * (j % 8)));
}

#if defined(__SSE2__)

namespace {

// The remainder as two 16-byte registers, first coefficient in the lowest
// byte: a shift by one coefficient is a shift down by one byte.
struct TRemainder {
    __m128i Low = _mm_setzero_si128();
    __m128i High = _mm_setzero_si128();

    void Step(const uint64_t (*Rows)[4], uint8_t Data)
    {
        const auto* row = reinterpret_cast<const __m128i*>(Rows[(Data ^ _mm_cvtsi128_si32(Low)) & 0xFF]);
        Low = _mm_xor_si128(_mm_or_si128(_mm_srli_si128(Low, 1), _mm_slli_si128(High, 15)), _mm_load_si128(row));
        High = _mm_xor_si128(_mm_srli_si128(High, 1), _mm_load_si128(row + 1));
    }
    void Store(uint8_t* Ec, int Degree) const
    {
        alignas(16) uint8_t bytes[32];
        _mm_store_si128(reinterpret_cast<__m128i*>(bytes), Low);
        _mm_store_si128(reinterpret_cast<__m128i*>(bytes + 16), High);
        std::memcpy(Ec, bytes, static_cast<size_t>(Degree));
    }
};

}  // namespace

void TRemainderTable::Divide(const uint8_t* Data, int DataLen, uint8_t* Ec) const
{
    TRemainder r;
    for (int i = 0; i < DataLen; ++i)
        r.Step(FRows, Data[i]);
    r.Store(Ec, FDegree);
}

void TRemainderTable::DivideBlocksPortable(const uint8_t* Data, int DataLen, int Count, uint8_t* Ec) const
{
    // Each step waits for the one before; several blocks side by side keep
    // the processor busy while one of them waits.
    int b = 0;
    for (; b + 8 <= Count; b += 8) {
        const uint8_t* d = Data + b * DataLen;
        TRemainder r[8];
        for (int i = 0; i < DataLen; ++i)
            for (int k = 0; k < 8; ++k)
                r[k].Step(FRows, d[k * DataLen + i]);
        for (int k = 0; k < 8; ++k)
            r[k].Store(Ec + (b + k) * FDegree, FDegree);
    }
    for (; b + 4 <= Count; b += 4) {
        const uint8_t* d = Data + b * DataLen;
        TRemainder r1, r2, r3, r4;
        for (int i = 0; i < DataLen; ++i) {
            r1.Step(FRows, d[i]);
            r2.Step(FRows, d[DataLen + i]);
            r3.Step(FRows, d[2 * DataLen + i]);
            r4.Step(FRows, d[3 * DataLen + i]);
        }
        r1.Store(Ec + b * FDegree, FDegree);
        r2.Store(Ec + (b + 1) * FDegree, FDegree);
        r3.Store(Ec + (b + 2) * FDegree, FDegree);
        r4.Store(Ec + (b + 3) * FDegree, FDegree);
    }
    for (; b + 2 <= Count; b += 2) {
        const uint8_t* first = Data + b * DataLen;
        const uint8_t* second = first + DataLen;
        TRemainder r1, r2;
        for (int i = 0; i < DataLen; ++i) {
            r1.Step(FRows, first[i]);
            r2.Step(FRows, second[i]);
        }
        r1.Store(Ec + b * FDegree, FDegree);
        r2.Store(Ec + (b + 1) * FDegree, FDegree);
    }
    if (b < Count)
        Divide(Data + b * DataLen, DataLen, Ec + b * FDegree);
}

#else

void TRemainderTable::Divide(const uint8_t* Data, int DataLen, uint8_t* Ec) const { DivideWords(Data, DataLen, Ec); }

void TRemainderTable::DivideBlocksPortable(const uint8_t* Data, int DataLen, int Count, uint8_t* Ec) const
{
    for (int b = 0; b < Count; ++b)
        DivideWords(Data + b * DataLen, DataLen, Ec + b * FDegree);
}

#endif

#if defined(TARNWICK_X86_PATHS)

namespace {

// One step of the division with the remainder in one register: its first
// coefficient with the data codeword picks the row, the rest moves down a
// byte (across the two halves: the upper half's first byte comes down too).
__attribute__((target("avx2"))) inline __m256i Step256(__m256i R, const uint64_t (*Rows)[4], uint8_t Data)
{
    const auto index = static_cast<uint8_t>(Data ^ _mm_cvtsi128_si32(_mm256_castsi256_si128(R)));
    const __m256i upper = _mm256_permute2x128_si256(R, R, 0x81);
    return _mm256_xor_si256(_mm256_alignr_epi8(upper, R, 1),
                            _mm256_loadu_si256(reinterpret_cast<const __m256i*>(Rows[index])));
}

__attribute__((target("avx2"))) inline void Store256(__m256i R, uint8_t* Ec, int Degree)
{
    // Unaligned: the 64-bit Windows ABI keeps the stack only 16-byte aligned.
    uint8_t bytes[32];
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(bytes), R);
    std::memcpy(Ec, bytes, static_cast<size_t>(Degree));
}

// K blocks side by side.
template <int K>
__attribute__((target("avx2"))) inline void Divide256(const uint64_t (*Rows)[4], const uint8_t* Data, int DataLen,
                                                      int Degree, uint8_t* Ec)
{
    __m256i r[K];
    for (int k = 0; k < K; ++k)
        r[k] = _mm256_setzero_si256();
    for (int i = 0; i < DataLen; ++i)
        for (int k = 0; k < K; ++k)
            r[k] = Step256(r[k], Rows, Data[k * DataLen + i]);
    for (int k = 0; k < K; ++k)
        Store256(r[k], Ec + k * Degree, Degree);
}

__attribute__((target("avx2"))) void Divide256Blocks(const uint64_t (*Rows)[4], const uint8_t* Data, int DataLen,
                                                     int Count, int Degree, uint8_t* Ec)
{
    int b = 0;
    for (; b + 8 <= Count; b += 8)
        Divide256<8>(Rows, Data + b * DataLen, DataLen, Degree, Ec + b * Degree);
    for (; b + 4 <= Count; b += 4)
        Divide256<4>(Rows, Data + b * DataLen, DataLen, Degree, Ec + b * Degree);
    for (; b + 2 <= Count; b += 2)
        Divide256<2>(Rows, Data + b * DataLen, DataLen, Degree, Ec + b * Degree);
    if (b < Count)
        Divide256<1>(Rows, Data + b * DataLen, DataLen, Degree, Ec + b * Degree);
}

// K blocks side by side from block First of both groups (Count1 blocks of
// DataLen codewords, then blocks of DataLen + 1; Led: there are such), all
// taken as Len codewords long, the shorter ones led by a zero codeword.
template <int K>
__attribute__((target("avx2"))) inline void Divide256Led(const uint64_t (*Rows)[4], const uint8_t* Data, int First,
                                                         int Count1, int DataLen, bool Led, int Degree, uint8_t* Ec)
{
    const int len = Led ? DataLen + 1 : DataLen;
    int base[K];  // codeword i of block First + k is Data[base[k] + i], for i > 0
    __m256i r[K];
    for (int k = 0; k < K; ++k) {
        const int b = First + k;
        const int start = b < Count1 ? b * DataLen : Count1 * DataLen + (b - Count1) * (DataLen + 1);
        const bool lead = Led && b < Count1;
        base[k] = lead ? start - 1 : start;
        r[k] = Step256(_mm256_setzero_si256(), Rows, lead ? uint8_t{0} : Data[start]);
    }
    for (int i = 1; i < len; ++i)
        for (int k = 0; k < K; ++k)
            r[k] = Step256(r[k], Rows, Data[base[k] + i]);
    for (int k = 0; k < K; ++k)
        Store256(r[k], Ec + (First + k) * Degree, Degree);
}

__attribute__((target("avx2"))) void Divide256Groups(const uint64_t (*Rows)[4], const uint8_t* Data, int DataLen,
                                                     int Count1, int Count2, int Degree, uint8_t* Ec)
{
    const int count = Count1 + Count2;
    const bool led = Count2 > 0;
    int b = 0;
    for (; b + 8 <= count; b += 8)
        Divide256Led<8>(Rows, Data, b, Count1, DataLen, led, Degree, Ec);
    for (; b + 4 <= count; b += 4)
        Divide256Led<4>(Rows, Data, b, Count1, DataLen, led, Degree, Ec);
    for (; b + 2 <= count; b += 2)
        Divide256Led<2>(Rows, Data, b, Count1, DataLen, led, Degree, Ec);
    if (b < count)
        Divide256Led<1>(Rows, Data, b, Count1, DataLen, led, Degree, Ec);
}

}  // namespace

void TRemainderTable::DivideBlocksAvx2(const uint8_t* Data, int DataLen, int Count, uint8_t* Ec) const
{
    Divide256Blocks(FRows, Data, DataLen, Count, FDegree, Ec);
}

void TRemainderTable::DivideGroupsAvx2(const uint8_t* Data, int DataLen, int Count1, int Count2, uint8_t* Ec) const
{
    Divide256Groups(FRows, Data, DataLen, Count1, Count2, FDegree, Ec);
}

#endif

void TRemainderTable::DivideBlocks(const uint8_t* Data, int DataLen, int Count, uint8_t* Ec) const
{
#if defined(TARNWICK_X86_PATHS)
    if (HasAvx2()) {
        DivideBlocksAvx2(Data, DataLen, Count, Ec);
        return;
    }
#endif
    DivideBlocksPortable(Data, DataLen, Count, Ec);
}

void TRemainderTable::DivideGroups(const uint8_t* Data, int DataLen, int Count1, int Count2, uint8_t* Ec) const
{
#if defined(TARNWICK_X86_PATHS)
    if (HasAvx2()) {
        DivideGroupsAvx2(Data, DataLen, Count1, Count2, Ec);
        return;
    }
#endif
    DivideGroupsPortable(Data, DataLen, Count1, Count2, Ec);
}

void TRemainderTable::DivideGroupsPortable(const uint8_t* Data, int DataLen, int Count1, int Count2, uint8_t* Ec) const
{
    DivideBlocksPortable(Data, DataLen, Count1, Ec);
    DivideBlocksPortable(Data + Count1 * DataLen, DataLen + 1, Count2, Ec + Count1 * FDegree);
}

}  // namespace tarnwick
