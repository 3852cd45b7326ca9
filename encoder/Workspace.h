// The working arrays of one encoding, sized by what it needs: the run and
// segment tables by the text's length, the codewords and the matrix lines by
// the chosen version. Each is one piece, held in place for short texts and
// small symbols and allocated otherwise, and left uninitialised: every stage
// writes what the next one reads.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

#include "encoder/BitLine.h"
#include "encoder/Tables.h"

namespace tarnwick {

// A view of one segment table: Count segments, Len[k] bytes of the text in
// mode Mode[k] (0 numeric, 1 alphanumeric, 2 byte, 3 Kanji, 4 Hanzi).
struct TSegmentTable {
    int32_t* Len = nullptr;
    uint8_t* Mode = nullptr;
    int32_t Count = 0;
};

// The bytes of one workspace: Inline of its own, enough for a short text or
// a small symbol, so that the common call takes nothing from the heap for
// it; one allocation beyond. Left uninitialised either way.
template <size_t Inline>
class TWorkStorage {
public:
    explicit TWorkStorage(size_t Bytes) : FHeap(Bytes > Inline ? new uint8_t[Bytes] : nullptr) {}
    TWorkStorage(const TWorkStorage&) = delete;
    TWorkStorage& operator=(const TWorkStorage&) = delete;
    uint8_t* Get() { return FHeap ? FHeap.get() : FInline; }

private:
    alignas(16) uint8_t FInline[Inline];
    std::unique_ptr<uint8_t[]> FHeap;
};

// Bytes of the run and segment tables of a text of TextLen bytes.
constexpr size_t TextWorkBytes(int32_t TextLen) { return 2 * (sizeof(int32_t) + 1) * static_cast<size_t>(TextLen); }

inline constexpr int kSymbolCodewordSlack = 16;

// Bytes of the symbol workspace below: the lines, then the codewords.
constexpr size_t SymbolWorkBytes(int N, int DataCodewords, int TotalCodewords)
{
    const size_t bytes = static_cast<size_t>(DataCodewords + TotalCodewords + kSymbolCodewordSlack);
    return sizeof(TBitLine) * (5 * static_cast<size_t>(N) + (bytes + sizeof(TBitLine) - 1) / sizeof(TBitLine));
}

// The text's runs of one character class, as the analysis finds them, and
// the segments that a version group's merge passes make of them: at most one
// of each per byte of the text.
class TTextWorkspace {
public:
    explicit TTextWorkspace(int32_t TextLen) : FStorage(TextWorkBytes(TextLen))
    {
        auto* lengths = reinterpret_cast<int32_t*>(FStorage.Get());
        auto* modes = FStorage.Get() + 2 * sizeof(int32_t) * static_cast<size_t>(TextLen);
        Runs = {lengths, modes, 0};
        Segments = {lengths + TextLen, modes + TextLen, 0};
    }
    TSegmentTable Runs;
    TSegmentTable Segments;

private:
    // Texts of up to 128 bytes, such as most addresses, in place.
    TWorkStorage<TextWorkBytes(128)> FStorage;
};

// The symbol of one version: the module matrix as bit lines of N modules
// each, the data codewords and the final codeword sequence.
class TSymbolWorkspace {
public:
    TSymbolWorkspace(int DataCodewords, int TotalCodewords, int N)
        : N(N), FStorage(SymbolWorkBytes(N, DataCodewords, TotalCodewords))
    {
        Function = reinterpret_cast<TBitLine*>(FStorage.Get());
        Base = Function + N;
        BaseRows = Base + N;
        Rows = BaseRows + N;
        Matrix = Rows + N;
        Data = reinterpret_cast<uint8_t*>(Matrix + N);
        Codewords = Data + DataCodewords;
    }
    // Placement reads whole words past the last codeword.
    static constexpr int kCodewordSlack = kSymbolCodewordSlack;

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
    // Versions 1 to 4 at any level in place (level L has the most codewords).
    static constexpr int kInlineVersion = 4;
    TWorkStorage<SymbolWorkBytes(4 * kInlineVersion + 17, VersionTable[kInlineVersion].DataCodewords[0],
                                 VersionTable[kInlineVersion].TotalCodewords)>
        FStorage;
};

}  // namespace tarnwick
