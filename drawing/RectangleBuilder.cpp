#include "drawing/RectangleBuilder.h"

#include <bit>
#include <cstddef>
#include <cstring>
#include <type_traits>

#include "encoder/Processor.h"

namespace tarnwick {

namespace {

// A RECT is two pairs of 32-bit fields, (left, top) and (right, bottom),
// each written as one 64-bit word: the first field's bits, ORed with the
// second's.
constexpr bool kLittle = std::endian::native == std::endian::little;
constexpr uint64_t FirstField(int32_t V)
{
    return kLittle ? static_cast<uint32_t>(V) : uint64_t{static_cast<uint32_t>(V)} << 32;
}
constexpr uint64_t SecondField(int32_t V)
{
    return kLittle ? uint64_t{static_cast<uint32_t>(V)} << 32 : static_cast<uint32_t>(V);
}

static_assert(sizeof(RECT) == 16 && offsetof(RECT, top) == 4 && offsetof(RECT, right) == 8);

// A run that reaches a word's end: its end found and its widening done with
// the stop rule's modules looked up wherever they are, over whole lines if
// the run goes on into the next word. Returns the column after the last one covered and the run's end, and
// takes the run out of Rest. Columns[N] must be empty. Kept out of the
// builder's loop, once for each of its compiled paths (below).
[[gnu::always_inline]] inline int WidenAnyRun(TBitLine* Columns, int N, int X, int Y0, int& Y1, TBitLine& Rest)
{
    int y1 = Y0;
    for (int w = Y0 >> 6; w < kLineWords; ++w) {
        uint64_t light = ~Columns[X].W[w];
        if (w == Y0 >> 6)
            light &= ~uint64_t{0} << (Y0 & 63);
        if (light != 0) {
            y1 = 64 * w + __builtin_ctzll(light);
            break;
        }
    }
    Y1 = y1;
    const bool edges = y1 < N - 1 && Y0 > 0;
    const int above = edges ? Y0 - 1 : 0;
    const int word = Y0 >> 6;
    int a = X + 1;
    if ((y1 - 1) >> 6 == word) {
        // The run itself lies in one word, only its edges beyond.
        const int length = y1 - Y0;
        const uint64_t run = (length == 64 ? ~uint64_t{0} : (uint64_t{1} << length) - 1) << (Y0 & 63);
        const uint64_t belowBit = uint64_t{1} << (y1 & 63), aboveBit = uint64_t{1} << (above & 63);
        for (;; ++a) {
            TBitLine& next = Columns[a];
            if (edges && (next.W[y1 >> 6] & belowBit) != 0 && (next.W[above >> 6] & aboveBit) != 0)
                break;
            if ((next.W[word] & run) != run)
                break;
            next.W[word] &= ~run;
        }
        Rest.W[word] &= ~run;
        return a;
    }
    const TBitLine span = BitRange(Y0, y1);
    for (; a < N; ++a) {
        TBitLine& next = Columns[a];
        if (edges && next.Get(y1) && next.Get(above))
            break;
        if (AndNot(span, next).Any())
            break;
        next = AndNot(next, span);
    }
    Rest = AndNot(Rest, span);
    return a;
}

#if defined(TARNWICK_X86_PATHS)
// PEXT and PDEP for the builder's PDEP path. The builder is one template for
// every path, compiled for its instructions only where a path's entry point
// inlines it, so the compiler would refuse the intrinsics in it; these run
// only on that path.
[[gnu::always_inline]] inline uint64_t ExtractBits(uint64_t Source, uint64_t Mask)
{
    uint64_t result;
    asm("pextq %2, %1, %0" : "=r"(result) : "r"(Source), "rm"(Mask));
    return result;
}

[[gnu::always_inline]] inline uint64_t DepositBits(uint64_t Source, uint64_t Mask)
{
    uint64_t result;
    asm("pdepq %2, %1, %0" : "=r"(result) : "r"(Source), "rm"(Mask));
    return result;
}
#endif

using TWiden = int (*)(TBitLine* Columns, int N, int X, int Y0, int& Y1, TBitLine& Rest);

[[gnu::noinline]] int WidenAnyRunPortable(TBitLine* Columns, int N, int X, int Y0, int& Y1, TBitLine& Rest)
{
    return WidenAnyRun(Columns, N, X, Y0, Y1, Rest);
}

// Module edge i (0 <= i <= N) in device units: as the first field of a
// RECT's pair (a left), as the second (a top or a bottom), and as a plain
// value (a right written on its own).
struct TModuleEdges {
    uint64_t Lefts[kMaxSide + 1];
    uint64_t Tops[kLineBits + 1];
    int32_t Rights[kMaxSide + 1];

    [[gnu::always_inline]] TModuleEdges(int N, int32_t DX, int32_t DY, int32_t S)
    {
        const int64_t s = S;
        for (int i = 0; i <= N; ++i) {
            Rights[i] = static_cast<int32_t>(DX + i * s);
            Lefts[i] = FirstField(Rights[i]);
            Tops[i] = SecondField(static_cast<int32_t>(DY + i * s));
        }
    }
};

// The rectangles in order: written to Out, or with Write false only counted.
template <bool Write>
struct TRectSink {
    RECT* Out;
    int32_t Count = 0;

    [[gnu::always_inline]] void Emit(uint64_t Left, uint64_t Top, uint64_t Right, uint64_t Bottom)
    {
        if constexpr (Write) {
            const uint64_t pair[2] = {Left | Top, Right | Bottom};
            std::memcpy(Out + Count, pair, sizeof pair);
        }
        ++Count;
    }
};

// Word W of column A moved down a row: bit k is the module above row
// 64 W + k. A run that starts at the word's first row stays in the word: the
// row above it, for the stop rule, comes from the word before.
[[gnu::always_inline]] inline uint64_t Above(const TBitLine* Columns, int A, int W)
{
    const uint64_t shifted = Columns[A].W[W] << 1;
    return W != 0 ? shifted | Columns[A].W[W - 1] >> 63 : shifted;
}

// Which of a word's runs (Runs, each run's first module in Firsts) the next
// column takes, as the modules after those runs; Next is that column's word,
// NextAbove the same moved down a row (Above), Inner the rows that may lie
// below a run with the stop rule. Adding a run's first module to the run's
// modules that the column also has carries past the run only if none is
// missing; adding it where the column is dark above the run carries that far
// always.
[[gnu::always_inline]] inline uint64_t RunsTaken(uint64_t Runs, uint64_t Firsts, uint64_t Next, uint64_t NextAbove,
                                                 uint64_t Inner)
{
    const uint64_t covered = ((Runs & Next) + Firsts) & ~Runs;
    const uint64_t darkAbove = ((Firsts & NextAbove) + Runs) & ~Runs;
    return covered & ~(darkAbove & Next & Inner);
}

// The runs of one word of a column: those that end inside the word, and the
// one that reaches the word's end, which is left to WidenAnyRun.
struct TWordRuns {
    uint64_t Bits;     // the modules of the runs that end inside the word
    uint64_t Firsts;   // each such run's first module
    uint64_t Ends;     // the module after each such run
    uint64_t Widened;  // of Ends: the runs that the next column takes
    uint64_t Last;     // the run that reaches the word's end, if any
};

[[gnu::always_inline]] inline TWordRuns WordRuns(uint64_t Rest, uint64_t Next, uint64_t NextAbove, uint64_t Inner)
{
    TWordRuns runs;
    runs.Last = 0;
    if ((Rest >> 63) != 0)
        runs.Last = ~Rest == 0 ? Rest : Rest & ~((uint64_t{2} << (63 - __builtin_clzll(~Rest))) - 1);
    runs.Bits = Rest & ~runs.Last;
    runs.Firsts = runs.Bits & ~(runs.Bits << 1);
    runs.Ends = (runs.Bits + runs.Firsts) & ~runs.Bits;
    runs.Widened = RunsTaken(runs.Bits, runs.Firsts, Next, NextAbove, Inner);
    return runs;
}

// The rectangles of word W's runs of column X, from Left to Right (the edges
// of columns X and X + 1) to begin with, in order, as if none widened: the n-th first module and the n-th
// module after a run belong to the n-th run. Then the widened ones, a column
// at a time for all of them: each run that column a takes has it cleared and
// reaches past it, and column a + 1 is asked as X + 1 was. The empty column
// N takes none.
template <bool Write>
[[gnu::always_inline]] inline void WordRects(TBitLine* Columns, int X, int W, const TWordRuns& Runs, uint64_t Inner,
                                             const TModuleEdges& Edges, uint64_t Left, uint64_t Right,
                                             TRectSink<Write>& Rects)
{
    const uint64_t* tops = Edges.Tops + 64 * W;
    int32_t rectOf[64];  // by first row in the word: the run's rectangle
    for (uint64_t starts = Runs.Firsts, ends = Runs.Ends; starts != 0; starts &= starts - 1, ends &= ends - 1) {
        const int y0 = __builtin_ctzll(starts);
        rectOf[y0] = Rects.Count;
        Rects.Emit(Left, tops[y0], Right, tops[__builtin_ctzll(ends)]);
    }
    uint64_t widened = Runs.Widened;
    for (int a = X + 1; widened != 0; ++a) {
        uint64_t runs = 0, runFirsts = 0;
        for (uint64_t ends = widened; ends != 0; ends &= ends - 1) {
            const uint64_t below = ends & (0 - ends);
            const int y0 = 63 - __builtin_clzll(Runs.Firsts & (below - 1));
            const uint64_t low = uint64_t{1} << y0;
            runs |= below - low;
            runFirsts |= low;
            if constexpr (Write)
                Rects.Out[rectOf[y0]].right = Edges.Rights[a + 1];
        }
        Columns[a].W[W] &= ~runs;
        widened = RunsTaken(runs, runFirsts, Columns[a + 1].W[W], Above(Columns, a + 1, W), Inner);
    }
}

#if defined(TARNWICK_X86_PATHS)
// WordRects with the widened runs held as a mask of their places among the
// word's runs (PEXT of their ends), which gives each run's rectangle by its
// place and all their modules by one PDEP and one addition, instead of a run
// at a time. Whether column a + 1 takes a run does not depend on the others,
// so it is asked for all the word's runs at once and only ANDed into the
// ones still widening: one AND from a column to the next, PEXT and PDEP off
// that chain. Adding those runs' first modules to the word's runs carries
// each of them, and only them, out of the word.
template <bool Write>
[[gnu::always_inline]] inline void WordRectsPdep(TBitLine* Columns, int X, int W, const TWordRuns& Runs, uint64_t Inner,
                                                 const TModuleEdges& Edges, uint64_t Left, uint64_t Right,
                                                 TRectSink<Write>& Rects)
{
    const uint64_t* tops = Edges.Tops + 64 * W;
    RECT* const first = Write ? Rects.Out + Rects.Count : nullptr;  // the word's n-th run is rectangle first + n
    for (uint64_t starts = Runs.Firsts, ends = Runs.Ends; starts != 0; starts &= starts - 1, ends &= ends - 1)
        Rects.Emit(Left, tops[__builtin_ctzll(starts)], Right, tops[__builtin_ctzll(ends)]);
    int a = X + 1;
    for (uint64_t widening = Runs.Widened; widening != 0; ++a) {
        const uint64_t stillWidening =
            widening & RunsTaken(Runs.Bits, Runs.Firsts, Columns[a + 1].W[W], Above(Columns, a + 1, W), Inner);
        const uint64_t runFirsts = DepositBits(ExtractBits(widening, Runs.Ends), Runs.Firsts);
        Columns[a].W[W] &= ~(Runs.Bits & ~(Runs.Bits + runFirsts));
        // A run's right edge is written once, at the column that stops it.
        if constexpr (Write) {
            const int32_t edge = Edges.Rights[a + 1];
            for (uint64_t p = ExtractBits(widening & ~stillWidening, Runs.Ends); p != 0; p &= p - 1)
                first[__builtin_ctzll(p)].right = edge;
        }
        widening = stillWidening;
    }
}
#endif

// Words: how many words of each column the symbol uses (the rest are 0).
// Widen: WidenAnyRun compiled for the same instructions. UsePdep: the word's
// runs by WordRectsPdep rather than WordRects.
template <bool Write, int Words, TWiden Widen, bool UsePdep = false>
[[gnu::always_inline]] inline int32_t BuildRects(TBitLine* Columns, int N, int32_t DX, int32_t DY, int32_t S, RECT* Out)
{
    const TModuleEdges edges(N, DX, DY, S);
    const TBitLine inner = FirstBits(N - 1);  // rows that may lie below a run with the stop rule
    TRectSink<Write> rects{Out};
    for (int x = 0; x < N; ++x) {
        TBitLine rest = Columns[x];  // the runs of column x not yet emitted
        const uint64_t left = edges.Lefts[x], narrow = edges.Lefts[x + 1];
        // Unrolled, each word's index is a constant: the row above a word's
        // first row, its tops and its inner rows cost no branch or address.
#pragma GCC unroll 3
        for (int w = 0; w < Words; ++w) {
            if (rest.W[w] == 0)
                continue;
            const TWordRuns runs = WordRuns(rest.W[w], Columns[x + 1].W[w], Above(Columns, x + 1, w), inner.W[w]);
#if defined(TARNWICK_X86_PATHS)
            if constexpr (UsePdep)
                WordRectsPdep(Columns, x, w, runs, inner.W[w], edges, left, narrow, rects);
            else
#endif
                WordRects(Columns, x, w, runs, inner.W[w], edges, left, narrow, rects);
            // The run that reaches the word's end comes last.
            if (runs.Last != 0) {
                const int y0 = 64 * w + __builtin_ctzll(runs.Last);
                int y1;
                const int a = Widen(Columns, N, x, y0, y1, rest);
                rects.Emit(left, edges.Tops[y0], edges.Lefts[a], edges.Tops[y1]);
            }
        }
    }
    return rects.Count;
}

// Each call site below has its own copy of the builder, compiled for its
// instructions.
#define TARNWICK_BUILD_RECTS(Widen, Pdep)                                                                              \
    (N <= 64    ? (Out != nullptr ? BuildRects<true, 1, Widen, Pdep>(Columns, N, DX, DY, S, Out)                       \
                                  : BuildRects<false, 1, Widen, Pdep>(Columns, N, DX, DY, S, nullptr))                 \
     : N <= 128 ? (Out != nullptr ? BuildRects<true, 2, Widen, Pdep>(Columns, N, DX, DY, S, Out)                       \
                                  : BuildRects<false, 2, Widen, Pdep>(Columns, N, DX, DY, S, nullptr))                 \
                : (Out != nullptr ? BuildRects<true, 3, Widen, Pdep>(Columns, N, DX, DY, S, Out)                       \
                                  : BuildRects<false, 3, Widen, Pdep>(Columns, N, DX, DY, S, nullptr)))

}  // namespace

int32_t BuildRectsFromColumnsPortable(TBitLine* Columns, int N, int32_t DX, int32_t DY, int32_t S, RECT* Out)
{
    return TARNWICK_BUILD_RECTS(WidenAnyRunPortable, false);
}

#if defined(TARNWICK_X86_PATHS)

namespace {

// The run widening compiled for BMI1 and BMI2, for the two paths below.
[[gnu::noinline]] __attribute__((target("bmi,bmi2,popcnt"))) int WidenAnyRunBmi2(TBitLine* Columns, int N, int X,
                                                                                 int Y0, int& Y1, TBitLine& Rest)
{
    return WidenAnyRun(Columns, N, X, Y0, Y1, Rest);
}

}  // namespace

__attribute__((target("bmi,bmi2,popcnt"))) int32_t BuildRectsFromColumnsBmi2(TBitLine* Columns, int N, int32_t DX,
                                                                             int32_t DY, int32_t S, RECT* Out)
{
    return TARNWICK_BUILD_RECTS(WidenAnyRunBmi2, false);
}

__attribute__((target("bmi,bmi2,popcnt"))) int32_t BuildRectsFromColumnsPdep(TBitLine* Columns, int N, int32_t DX,
                                                                             int32_t DY, int32_t S, RECT* Out)
{
    return TARNWICK_BUILD_RECTS(WidenAnyRunBmi2, true);
}

#endif

int32_t BuildRectsFromColumns(TBitLine* Columns, int N, int32_t DX, int32_t DY, int32_t S, RECT* Out)
{
#if defined(TARNWICK_X86_PATHS)
    if (HasFastPdep())
        return BuildRectsFromColumnsPdep(Columns, N, DX, DY, S, Out);
    if (HasBmi2())
        return BuildRectsFromColumnsBmi2(Columns, N, DX, DY, S, Out);
#endif
    return BuildRectsFromColumnsPortable(Columns, N, DX, DY, S, Out);
}

#undef TARNWICK_BUILD_RECTS

}  // namespace tarnwick
