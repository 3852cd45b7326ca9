// Finder, separator, timing and alignment patterns, the dark module, and the
// format and version information. Function marks the function modules,
// which keeps placement and masking off them; their colour goes to Base.
// The format information depends on the mask and goes into the masked
// symbol itself.
#include "encoder/FunctionPatterns.h"

#include <array>

#include "encoder/Stages.h"
#include "encoder/Tables.h"

namespace tarnwick {

namespace {

// A pattern's columns as bits, bit r for row r, from its row bitmaps.
template <int Size>
constexpr std::array<uint32_t, Size> PatternColumns(const uint8_t (&Rows)[Size])
{
    std::array<uint32_t, Size> columns{};
    for (int c = 0; c < Size; ++c)
        for (int r = 0; r < Size; ++r)
            columns[c] |= static_cast<uint32_t>((Rows[r] >> (Size - 1 - c)) & 1) << r;
    return columns;
}

constexpr std::array<uint32_t, 7> kFinderColumns = PatternColumns(FinderRows);
constexpr std::array<uint32_t, 5> kAlignmentColumns = PatternColumns(AlignmentRows);

constexpr int kVersionPolynomial = 0x1F25;  // 1 1111 0010 0101
constexpr int kFormatPolynomial = 0x537;    // 101 0011 0111
constexpr int kFormatXorMask = 0x5412;      // 101 0100 0001 0010

}  // namespace

// BCH(18, 6): the version number followed by twelve check bits.
int VersionWord(int Version)
{
    int word = Version << 12;
    for (int bit = 17; bit >= 12; --bit) {
        if (word & (1 << bit))
            word ^= kVersionPolynomial << (bit - 12);
    }
    return (Version << 12) | word;
}

// BCH(15, 5) over the level indicator and mask, then XORed so that no format
// word is all zero.
int FormatWord(int Level, int Mask)
{
    static constexpr int kIndicator[4] = {0b01, 0b00, 0b11, 0b10};  // L, M, Q, H
    const int indicator = Level >= 0 && Level <= 2 ? kIndicator[Level] : kIndicator[LevelH];
    const int data = indicator << 3 | Mask;
    int word = data << 10;
    for (int bit = 14; bit >= 10; --bit) {
        if (word & (1 << bit))
            word ^= kFormatPolynomial << (bit - 10);
    }
    return ((data << 10) | word) ^ kFormatXorMask;
}

namespace {

// Writes function modules into a symbol's Function and Base lines.
class TFunctionWriter {
public:
    explicit TFunctionWriter(TSymbolWorkspace& Symbol) : FFunction(Symbol.Function), FBase(Symbol.Base) {}

    void Module(int X, int Y, bool Dark)
    {
        FFunction[X].Set(Y);
        FBase[X].Put(Y, Dark);
    }

    // Rows Y .. Y + Count - 1 of column X, bit r of Dark for row Y + r.
    void Column(int X, int Y, int Count, uint32_t Dark)
    {
        const int word = Y >> 6, shift = Y & 63;
        if (shift + Count <= 64) {
            const uint64_t bits = ((uint64_t{1} << Count) - 1) << shift;
            FFunction[X].W[word] |= bits;
            FBase[X].W[word] = (FBase[X].W[word] & ~bits) | (static_cast<uint64_t>(Dark) << shift);
            return;
        }
        for (int r = 0; r < Count; ++r)
            Module(X, Y + r, ((Dark >> r) & 1) != 0);
    }

    void FinderPattern(int X, int Y)
    {
        for (int c = 0; c < 7; ++c)
            Column(X + c, Y, 7, kFinderColumns[c]);
    }

    void AlignmentPattern(int X, int Y)
    {
        // Centres inside a finder pattern are the two the standard leaves out.
        if (FFunction[X].Get(Y))
            return;
        for (int c = 0; c < 5; ++c)
            Column(X - 2 + c, Y - 2, 5, kAlignmentColumns[c]);
    }

    void VersionInfo(int Version, int N)
    {
        if (Version < 7)
            return;
        const int word = VersionWord(Version);
        for (int k = 0; k < 18; ++k) {
            const bool dark = ((word >> k) & 1) != 0;
            Module(N - 11 + k % 3, k / 3, dark);
            Module(k / 3, N - 11 + k % 3, dark);
        }
    }

private:
    TBitLine* FFunction;
    TBitLine* FBase;
};

}  // namespace

void PutFunctionPatterns(int Version, TSymbolWorkspace& Symbol)
{
    const int n = Symbol.N;
    for (int x = 0; x < n; ++x)
        Symbol.Function[x] = Symbol.Base[x] = kEmptyLine;
    TFunctionWriter put(Symbol);
    put.FinderPattern(0, 0);
    put.FinderPattern(n - 7, 0);
    put.FinderPattern(0, n - 7);

    // Separators and the reserved format areas, including the dark module.
    for (int i = 0; i < 8; ++i) {
        put.Module(i, 7, false);
        put.Module(7, i, false);
        put.Module(i, 8, false);
        put.Module(8, i, false);
        put.Module(n - 8, i, false);
        put.Module(n - 8 + i, 7, false);
        put.Module(i, n - 8, false);
        put.Module(7, n - 8 + i, false);
        put.Module(n - 8 + i, 8, false);
        put.Module(8, n - 8 + i, false);
    }
    put.Module(8, 8, false);

    put.VersionInfo(Version, n);

    const VersionRow& row = VersionTable[Version];
    for (int i = 0; i < row.AlignmentCount; ++i) {
        const int ci = row.Alignment[i];
        put.AlignmentPattern(ci, 6);
        put.AlignmentPattern(6, ci);
        for (int j = 0; j < row.AlignmentCount; ++j)
            put.AlignmentPattern(ci, row.Alignment[j]);
    }

    // The timing patterns, dark on even modules, written last over whatever
    // the alignment patterns put there: down column 6 in one go, and along
    // row 6 a column at a time.
    const TBitLine timing = BitRange(8, n - 8);
    constexpr uint64_t kEven = 0x5555555555555555ull;
    Symbol.Function[6] = Symbol.Function[6] | timing;
    Symbol.Base[6] = AndNot(Symbol.Base[6], timing) | (timing & TBitLine{{kEven, kEven, kEven}});
    for (int i = 8; i <= n - 9; ++i) {
        Symbol.Function[i].W[0] |= uint64_t{1} << 6;
        Symbol.Base[i].W[0] = (Symbol.Base[i].W[0] & ~(uint64_t{1} << 6)) | static_cast<uint64_t>(1 - (i & 1)) << 6;
    }
}

// Into the masked symbol: its columns, and with Rows its rows as well. Run
// for each of the eight masks while one is chosen, so no module is written
// through a branch, and the runs of format modules along row 8 and column 8
// go in a few bits at a time.
void PutFormatInfo(int Level, int Mask, TSymbolWorkspace& Symbol, bool Rows)
{
    const int n = Symbol.N;
    const auto word = static_cast<uint64_t>(FormatWord(Level, Mask));
    const auto bit = [word](int i) { return (word >> i) & 1; };
    // Module 8 of line k of Lines (if any) set to Bit, 0 or 1.
    const auto putCrossing = [](TBitLine* Lines, int k, uint64_t Bit) {
        if (Lines != nullptr)
            Lines[k].W[0] = (Lines[k].W[0] & ~uint64_t{0x100}) | Bit << 8;
    };
    TBitLine* matrix = Symbol.Matrix;
    TBitLine* rows = Rows ? Symbol.Rows : nullptr;
    // Line 8 holds the first copy's bits 0-5, 6 and 7 at 0-5, 7 and 8 (in the
    // columns), or its bits 14 down to 9 and 8, 7 at 0-5, 7, 8 (in the rows);
    // the second copy's bits 8-14 run down the column's last seven modules,
    // bits 7 down to 0 along the row's last eight, and the dark module sits
    // at n - 8 of the column.
    uint64_t reversed = 0;  // bit i of the word at bit 14 - i
    for (int i = 0; i < 15; ++i)
        reversed |= bit(i) << (14 - i);
    const uint64_t nearColumn = (word & 0x3F) | ((word >> 6) & 3) << 7;
    const uint64_t nearRow = (reversed & 0x3F) | ((reversed >> 6) & 3) << 7;
    // Eight modules from From on set to the bits of Byte, lowest first.
    const auto putByte = [](TBitLine& Line, int From, uint64_t Byte) {
        const int w = From >> 6, shift = From & 63;
        Line.W[w] = (Line.W[w] & ~(uint64_t{0xFF} << shift)) | Byte << shift;
        if (shift > 56)
            Line.W[w + 1] = (Line.W[w + 1] & ~(uint64_t{0xFF} >> (64 - shift))) | Byte >> (64 - shift);
    };
    matrix[8].W[0] = (matrix[8].W[0] & ~uint64_t{0x1BF}) | nearColumn;
    putByte(matrix[8], n - 8, ((word >> 8) & 0x7F) << 1 | 1);  // the dark module, then bits 8-14
    if (rows != nullptr) {
        rows[8].W[0] = (rows[8].W[0] & ~uint64_t{0x1BF}) | nearRow;
        putByte(rows[8], n - 8, (reversed >> 7) & 0xFF);  // bits 7 down to 0
    }
    // The crossing lines: one module each, in row 8 of a column or column 8
    // of a row.
    for (int i = 0; i <= 5; ++i) {
        putCrossing(rows, i, bit(i));            // (8, i)
        putCrossing(matrix, 5 - i, bit(9 + i));  // (5 - i, 8)
    }
    putCrossing(matrix, n - 8, bit(7));
    for (int i = 0; i <= 6; ++i) {
        putCrossing(matrix, n - 1 - i, bit(i));    // (n - 1 - i, 8)
        putCrossing(rows, n - 7 + i, bit(8 + i));  // (8, n - 7 + i)
    }
    putCrossing(rows, 7, bit(6));    // (8, 7)
    putCrossing(matrix, 7, bit(8));  // (7, 8)
    if (rows != nullptr)
        rows[n - 8].W[0] |= 0x100;  // the dark module (8, n - 8)
}

}  // namespace tarnwick
