// Placing the codewords into the free modules, on the symbol's columns as
// bit lines (BitLine.h).
#include <bit>
#include <cstdint>
#include <cstring>

#include "encoder/Processor.h"
#include "encoder/Stages.h"

#if defined(TARNWICK_X86_PATHS)
#include <immintrin.h>
#endif

namespace tarnwick {

namespace {

// The next 57 or more bits of a byte stream from bit Bit on, the first in
// bit 63. Reads 8 bytes.
uint64_t PeekBits(const uint8_t* Stream, int32_t Bit)
{
    uint64_t word;
    std::memcpy(&word, Stream + (Bit >> 3), sizeof word);
    if constexpr (std::endian::native == std::endian::little)
        word = __builtin_bswap64(word);
    return word << (Bit & 7);
}

// The bits of X sorted by position: bits 0, 2, 4, ... to the low half and
// bits 1, 3, 5, ... to the high half, in order (five exchanges of bit
// groups across halves of ever larger blocks).
uint64_t Unshuffle(uint64_t X)
{
    uint64_t t = (X ^ (X >> 1)) & 0x2222222222222222ull;
    X ^= t ^ (t << 1);
    t = (X ^ (X >> 2)) & 0x0C0C0C0C0C0C0C0Cull;
    X ^= t ^ (t << 2);
    t = (X ^ (X >> 4)) & 0x00F000F000F000F0ull;
    X ^= t ^ (t << 4);
    t = (X ^ (X >> 8)) & 0x0000FF000000FF00ull;
    X ^= t ^ (t << 8);
    t = (X ^ (X >> 16)) & 0x00000000FFFF0000ull;
    return X ^ t ^ (t << 16);
}

// A line being filled, with a spare word so that bits may spill past the
// last one.
struct TFilling {
    uint64_t W[kLineWords + 1];

    // ORs Bits (at most 56 of them) in at bits From, From + 1, ...
    void Put(uint64_t Bits, int From)
    {
        const int word = From >> 6, shift = From & 63;
        W[word] |= Bits << shift;
        W[word + 1] |= (Bits >> 1) >> (63 - shift);
    }
    TBitLine Line() const { return {{W[0], W[1], W[2]}}; }
};

}  // namespace

// Two-column strips from the right edge, alternately upwards and downwards,
// right module before left, skipping the vertical timing column. Modules left
// over after the last codeword stay 0: the remainder bits.
//
// Along a strip the function modules split the rows into stretches where the
// same of the two columns are free; a stretch takes its bits from the stream
// in one piece, every other bit to each column when both are free.
void PlaceCodewordsPortable(TSymbolWorkspace& Symbol)
{
    const int n = Symbol.N;
    // Beyond the last codeword the stream reads as zeros (InterleaveCodewords).
    const uint8_t* stream = Symbol.Codewords;
    int32_t bit = 0;
    bool upward = true;
    struct Stretch {
        int From, To;      // rows From .. To
        bool Right, Left;  // which columns are free
    };
    Stretch stretches[kMaxSide];
    const TBitLine allButLast = FirstBits(n - 1);
    for (int rightColumn = n - 1; rightColumn >= 1; rightColumn -= 2) {
        if (rightColumn == 6)
            rightColumn = 5;
        const int left = rightColumn - 1;
        const TBitLine& fr = Symbol.Function[rightColumn];
        const TBitLine& fl = Symbol.Function[left];
        // Rows y < n - 1 where the free columns change from y to y + 1.
        const TBitLine change = ((fr ^ ShiftDown(fr)) | (fl ^ ShiftDown(fl))) & allButLast;
        int count = 0;
        int from = 0;
        for (int w = 0; w < kLineWords; ++w) {
            for (uint64_t bits = change.W[w]; bits != 0; bits &= bits - 1) {
                const int y = 64 * w + __builtin_ctzll(bits);
                stretches[count++] = {from, y, !fr.Get(y), !fl.Get(y)};
                from = y + 1;
            }
        }
        stretches[count++] = {from, n - 1, !fr.Get(n - 1), !fl.Get(n - 1)};

        // Upwards the first bit of a piece goes to its top row. Downwards the
        // strip is filled upside down (row y at n - 1 - y) and turned after.
        TFilling placed[2] = {};  // right, left
        for (int k = 0; k < count; ++k) {
            const Stretch& s = stretches[upward ? count - 1 - k : k];
            if (!s.Right && !s.Left)
                continue;
            const bool both = s.Right && s.Left;
            // Up to 28 rows of both columns, or 56 of one, per piece.
            const int most = both ? 28 : 56;
            int top = upward ? s.To : n - 1 - s.From;  // the next piece's top row, as filled
            for (int rows = s.To - s.From + 1; rows > 0;) {
                const int take = rows < most ? rows : most;
                const int low = top - take + 1;
                if (both) {
                    // Pairs of bits, right column first: the odd bits of the
                    // piece go right, the even ones left.
                    const uint64_t sorted = Unshuffle(PeekBits(stream, bit) >> (64 - 2 * take));
                    placed[0].Put(sorted >> 32, low);
                    placed[1].Put(sorted & 0xFFFFFFFFull, low);
                    bit += 2 * take;
                } else {
                    placed[s.Right ? 0 : 1].Put(PeekBits(stream, bit) >> (64 - take), low);
                    bit += take;
                }
                top -= take;
                rows -= take;
            }
        }
        TBitLine right = placed[0].Line(), leftLine = placed[1].Line();
        if (!upward) {
            right = Reverse(right, n);
            leftLine = Reverse(leftLine, n);
        }
        Symbol.Base[rightColumn] = Symbol.Base[rightColumn] | right;
        Symbol.Base[left] = Symbol.Base[left] | leftLine;
        upward = !upward;
    }
}

#if defined(TARNWICK_X86_PATHS)

namespace {

// The next 64 bits of a byte stream from bit Bit on, the first in bit 63.
// Reads 9 bytes.
uint64_t PeekWord(const uint8_t* Stream, int32_t Bit)
{
    const int shift = Bit & 7;
    return PeekBits(Stream, Bit & ~7) << shift | (uint64_t{Stream[(Bit >> 3) + 8]} << shift >> 8);
}

constexpr uint64_t kOddBits = 0xAAAAAAAAAAAAAAAAull;
constexpr uint64_t kEvenBits = 0x5555555555555555ull;

}  // namespace

// The strips 32 rows at a time: the free modules of both columns interleaved
// in filling order into one word, the stream's next bits deposited into it,
// and the word parted into its two columns again.
__attribute__((target("bmi,bmi2,popcnt"))) void PlaceCodewordsBmi2(TSymbolWorkspace& Symbol)
{
    const int n = Symbol.N;
    const uint8_t* stream = Symbol.Codewords;
    int32_t bit = 0;
    bool upward = true;
    const TBitLine inside = FirstBits(n);
    const int chunks = (n + 31) / 32;
    for (int rightColumn = n - 1; rightColumn >= 1; rightColumn -= 2) {
        if (rightColumn == 6)
            rightColumn = 5;
        const int left = rightColumn - 1;
        const TBitLine freeRight = AndNot(inside, Symbol.Function[rightColumn]);
        const TBitLine freeLeft = AndNot(inside, Symbol.Function[left]);
        uint64_t right[kLineWords] = {}, leftLine[kLineWords] = {};
        for (int k = 0; k < chunks; ++k) {
            // Rows 32 c .. 32 c + 31 (PDEP reads only as many low bits of r
            // and l as its mask has).
            const int c = upward ? chunks - 1 - k : k;
            const int word = c >> 1, shift = 32 * (c & 1);
            const uint64_t r = freeRight.W[word] >> shift, l = freeLeft.W[word] >> shift;
            if (upward) {
                // Row y's right module above its left one: the stream's bits
                // go from the top of the word down.
                const uint64_t slots = _pdep_u64(r, kOddBits) | _pdep_u64(l, kEvenBits);
                const int count = static_cast<int>(_mm_popcnt_u64(slots));
                const uint64_t placed = _pdep_u64(PeekWord(stream, bit) >> ((64 - count) & 63), slots);
                right[word] |= _pext_u64(placed, kOddBits) << shift;
                leftLine[word] |= _pext_u64(placed, kEvenBits) << shift;
                bit += count;
            } else {
                // Downwards from the bottom of the word up, the right module
                // first: the stream's bits turned round.
                const uint64_t slots = _pdep_u64(r, kEvenBits) | _pdep_u64(l, kOddBits);
                const int count = static_cast<int>(_mm_popcnt_u64(slots));
                const uint64_t placed = _pdep_u64(Reverse64(PeekWord(stream, bit)), slots);
                right[word] |= _pext_u64(placed, kEvenBits) << shift;
                leftLine[word] |= _pext_u64(placed, kOddBits) << shift;
                bit += count;
            }
        }
        for (int w = 0; w < kLineWords; ++w) {
            Symbol.Base[rightColumn].W[w] |= right[w];
            Symbol.Base[left].W[w] |= leftLine[w];
        }
        upward = !upward;
    }
}

#endif

void PlaceCodewords(TSymbolWorkspace& Symbol)
{
#if defined(TARNWICK_X86_PATHS)
    if (HasFastPdep()) {
        PlaceCodewordsBmi2(Symbol);
        return;
    }
#endif
    PlaceCodewordsPortable(Symbol);
}

}  // namespace tarnwick
