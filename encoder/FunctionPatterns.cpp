// Finder, separator, timing and alignment patterns, the dark module, and the
// format and version information. Function modules are whole bytes: 0x30
// dark, 0x20 light; the 0x20 flag keeps placement and masking off them.
#include "FunctionPatterns.h"
#include "QRCode.h"

namespace tarnwick {

namespace {

constexpr uint8_t kDarkFunction = 0x30;
constexpr uint8_t kLightFunction = 0x20;
constexpr uint8_t kFunctionFlag = 0x20;

constexpr uint8_t FunctionModule(bool dark) { return dark ? kDarkFunction : kLightFunction; }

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

void TQRCode::PutFinderPattern(int X, int Y)
{
    for (int r = 0; r < 7; ++r)
        for (int c = 0; c < 7; ++c)
            Cell(X + c, Y + r) = FunctionModule((FinderRows[r] >> (6 - c)) & 1);
}

void TQRCode::PutAlignmentPattern(int X, int Y)
{
    // Centres inside a finder pattern are the two the standard leaves out.
    if (Cell(X, Y) & kFunctionFlag)
        return;
    for (int r = 0; r < 5; ++r)
        for (int c = 0; c < 5; ++c)
            Cell(X - 2 + c, Y - 2 + r) = FunctionModule((AlignmentRows[r] >> (4 - c)) & 1);
}

void TQRCode::PutFunctionPatterns()
{
    const int n = FSize;
    PutFinderPattern(0, 0);
    PutFinderPattern(n - 7, 0);
    PutFinderPattern(0, n - 7);

    // Separators and the reserved format areas, including the dark module.
    for (int i = 0; i < 8; ++i) {
        Cell(i, 7) = Cell(7, i) = kLightFunction;
        Cell(i, 8) = Cell(8, i) = kLightFunction;
        Cell(n - 8, i) = Cell(n - 8 + i, 7) = kLightFunction;
        Cell(i, n - 8) = Cell(7, n - 8 + i) = kLightFunction;
        Cell(n - 8 + i, 8) = kLightFunction;
        Cell(8, n - 8 + i) = kLightFunction;
    }
    Cell(8, 8) = kLightFunction;

    PutVersionInfo();

    const VersionRow& row = VersionTable[FVersion];
    for (int i = 0; i < row.AlignmentCount; ++i) {
        const int ci = row.Alignment[i];
        PutAlignmentPattern(ci, 6);
        PutAlignmentPattern(6, ci);
        for (int j = 0; j < row.AlignmentCount; ++j)
            PutAlignmentPattern(ci, row.Alignment[j]);
    }

    for (int i = 8; i <= n - 9; ++i)
        Cell(i, 6) = Cell(6, i) = FunctionModule(i % 2 == 0);
}

void TQRCode::PutVersionInfo()
{
    if (FVersion < 7)
        return;
    const int n = FSize;
    const int word = VersionWord(FVersion);
    for (int k = 0; k < 18; ++k) {
        const uint8_t module = FunctionModule((word >> k) & 1);
        Cell(n - 11 + k % 3, k / 3) = module;
        Cell(k / 3, n - 11 + k % 3) = module;
    }
}

void TQRCode::PutFormatInfo(int Mask)
{
    const int n = FSize;
    const int word = FormatWord(FLevel, Mask);
    const auto bit = [word](int i) { return FunctionModule((word >> i) & 1); };
    for (int i = 0; i <= 5; ++i) {
        Cell(8, i) = bit(i);
        Cell(5 - i, 8) = bit(9 + i);
    }
    Cell(n - 8, 8) = bit(7);
    for (int i = 0; i <= 6; ++i) {
        Cell(n - 1 - i, 8) = bit(i);
        Cell(8, n - 7 + i) = bit(8 + i);
    }
    Cell(8, 7) = bit(6);
    Cell(8, 8) = bit(7);
    Cell(7, 8) = bit(8);
    Cell(8, n - 8) = kDarkFunction;  // the dark module
}

}  // namespace tarnwick
