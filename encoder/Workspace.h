// The working arrays of one encoding, sized by what it needs: the run and
// segment tables by the text's length, the codewords and the matrix lines by
// the chosen version. Each is one allocation, left uninitialised: every
// stage writes what the next one reads.
#pragma once

#include <cstdint>
#include <memory>

#include "BitLine.h"

namespace tarnwick {

// A view of one segment table: Count segments, Len[k] bytes of the text in
// mode Mode[k] (0 numeric, 1 alphanumeric, 2 byte, 3 Kanji, 4 Hanzi).
struct TSegmentTable {
    int32_t* Len = nullptr;
    uint8_t* Mode = nullptr;
    int32_t Count = 0;
};

// The text's runs of one character class, as the analysis finds them, and
// the segments that a version group's merge passes make of them: at most one
// of each per byte of the text.
class TTextWorkspace {
public:
    explicit TTextWorkspace(int32_t TextLen)
        : FStorage(new uint8_t[2 * (sizeof(int32_t) + 1) * static_cast<size_t>(TextLen)])
    {
        auto* lengths = reinterpret_cast<int32_t*>(FStorage.get());
        auto* modes = FStorage.get() + 2 * sizeof(int32_t) * static_cast<size_t>(TextLen);
        Runs = {lengths, modes, 0};
        Segments = {lengths + TextLen, modes + TextLen, 0};
    }
    TSegmentTable Runs;
    TSegmentTable Segments;

private:
    std::unique_ptr<uint8_t[]> FStorage;
};

// The symbol of one version: the module matrix as bit lines of N modules
// each, the data codewords and the final codeword sequence.
class TSymbolWorkspace {
public:
    TSymbolWorkspace(int DataCodewords, int TotalCodewords, int N)
        : N(N), FLines(new TBitLine[5 * static_cast<size_t>(N) + LinesFor(DataCodewords + TotalCodewords + kCodewordSlack)])
    {
        Function = FLines.get();
        Base = Function + N;
        BaseRows = Base + N;
        Rows = BaseRows + N;
        Matrix = Rows + N;
        Data = reinterpret_cast<uint8_t*>(Matrix + N);
        Codewords = Data + DataCodewords;
    }
    // Placement reads whole words past the last codeword.
    static constexpr int kCodewordSlack = 16;

    const int N;
    uint8_t* Data;       // the data codewords: bit stream, terminator, pads
    uint8_t* Codewords;  // data and error-correction codewords, interleaved
    // By columns (bit y of line x is module (x, y)) unless named rows.
    TBitLine* Function;  // which modules are function patterns; the set is
                         // symmetric, so these are its rows as well
    TBitLine* Base;      // the symbol before masking: dark function modules, placed data
    TBitLine* BaseRows;  // the same by rows, while the mask is chosen
    TBitLine* Rows;      // the masked symbol by rows, while the mask is chosen
    TBitLine* Matrix;    // the masked symbol: when finished, the symbol itself

private:
    static size_t LinesFor(int Bytes) { return (static_cast<size_t>(Bytes) + sizeof(TBitLine) - 1) / sizeof(TBitLine); }
    // The lines, then the bytes: one allocation.
    std::unique_ptr<TBitLine[]> FLines;
};

}  // namespace tarnwick
