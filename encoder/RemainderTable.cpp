/*
 * Builds and runs the division tables of TRemainderTable. The constructor fills 256 rows, one for
 * each field element a, that hold the generator's coefficients times a. Each divide path takes one
 * step per data codeword: it picks the row given by that codeword XOR the remainder's lowest byte,
 * shifts the remainder down one byte and XORs the row in. DivideWords keeps the remainder in four
 * 64-bit words. With SSE2, Divide and DivideBlocks keep it in two registers and run up to four
 * blocks side by side; without SSE2 both call DivideWords.
 */
#include "RemainderTable.h"

#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "GaloisField.h"

namespace tarnwick {

namespace {

// Each byte of X times alpha (that is, times 2 in the field).
uint64_t TimesAlpha(uint64_t X)
{
    // Masking with 0x7F before the shift keeps each byte from carrying into its neighbour; a byte
    // whose top bit was set also gets the low byte of the field polynomial XORed in, e.g. 0x41
    // becomes 0x82 with no reduction.
    const uint64_t high = X & 0x8080808080808080ull;
    return ((X & 0x7F7F7F7F7F7F7F7Full) << 1) ^ ((high >> 7) * (kFieldPolynomial & 0xFF));
}

}  // namespace

TRemainderTable::TRemainderTable(int Degree) : FDegree(Degree)
{
    const Generator& g = GeneratorTable[Degree];
    // Row 1 holds the coefficients themselves; multiplication is linear over
    // XOR, so the rows of the powers of two give all others.
    for (int w = 0; w < kWords; ++w)
        FRows[0][w] = FRows[1][w] = 0;
    // The generator stores exponents, so ExpTable turns each into its field element; coefficient j
    // goes to byte j % 8 of word j / 8, and bytes past Degree stay zero.
    for (int j = 0; j < Degree; ++j)
        FRows[1][j / 8] |= static_cast<uint64_t>(ExpTable[g.Exponents[j]]) << (8 * (j % 8));
    // Rows 2, 4, ..., 128 each hold alpha times the row before.
    for (int bit = 1; bit < 8; ++bit)
        for (int w = 0; w < kWords; ++w)
            FRows[1 << bit][w] = TimesAlpha(FRows[1 << (bit - 1)][w]);
    // For a < high, high + a equals high XOR a, so row high + a is row high XOR row a; e.g. row 5
    // is row 4 XOR row 1, and each pass fills rows high + 1 to 2 * high - 1 from rows already
    // done.
    for (int high = 2; high < 256; high <<= 1) {
#if defined(__SSE2__)
        // _mm_load_si128 and _mm_store_si128 need each row to start on a 16-byte boundary.
        const auto* h = reinterpret_cast<const __m128i*>(FRows[high]);
        const __m128i h0 = _mm_load_si128(h), h1 = _mm_load_si128(h + 1);
        for (int a = 1; a < high; ++a) {
            const auto* from = reinterpret_cast<const __m128i*>(FRows[a]);
            auto* to = reinterpret_cast<__m128i*>(FRows[high + a]);
            _mm_store_si128(to, _mm_xor_si128(h0, _mm_load_si128(from)));
            _mm_store_si128(to + 1, _mm_xor_si128(h1, _mm_load_si128(from + 1)));
        }
#else
        for (int a = 1; a < high; ++a)
            for (int w = 0; w < kWords; ++w)
                FRows[high + a][w] = FRows[high][w] ^ FRows[a][w];
#endif
    }
}

static_assert(TRemainderTable::kMaxDegree == 32, "the remainder is four words, or two 16-byte registers");

void TRemainderTable::DivideWords(const uint8_t* Data, int DataLen, uint8_t* Ec) const
{
    uint64_t r0 = 0, r1 = 0, r2 = 0, r3 = 0;
    for (int i = 0; i < DataLen; ++i) {
        // The lowest byte of r0 is the coefficient of x^(Degree - 1), the one that leaves the
        // remainder on this step.
        const uint64_t* row = FRows[(Data[i] ^ r0) & 0xFF];
        // Each word moves down a byte and takes the next word's lowest byte into its top byte.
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
        // _mm_cvtsi128_si32 gives the low 32 bits, and the mask keeps the lowest coefficient.
        const auto* row = reinterpret_cast<const __m128i*>(Rows[(Data ^ _mm_cvtsi128_si32(Low)) & 0xFF]);
        // High's lowest byte moves into Low's top byte, so the pair shifts as one 32-byte value.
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

void TRemainderTable::DivideBlocks(const uint8_t* Data, int DataLen, int Count, uint8_t* Ec) const
{
    // Each step waits for the one before; several blocks side by side keep
    // the processor busy while one of them waits.
    int b = 0;
    // Blocks go four at a time, then in pairs, then one on its own; e.g. Count 7 runs as 4, 2 and
    // 1.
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

void TRemainderTable::DivideBlocks(const uint8_t* Data, int DataLen, int Count, uint8_t* Ec) const
{
    for (int b = 0; b < Count; ++b)
        DivideWords(Data + b * DataLen, DataLen, Ec + b * FDegree);
}

#endif

}  // namespace tarnwick
