#include "encoder/PenaltyRules.h"

#include <cstdlib>
#include <type_traits>

#include "encoder/Processor.h"

namespace tarnwick {

namespace {

// The rules below are written once for lines of 1, 2 or 3 words (symbols up
// to 64, 128 or 177 modules a side) and two ways of counting bits. They are
// forced inline into the few entry points, so that the entry point compiled
// for the popcount instruction gets it everywhere.
#define TARNWICK_INLINE [[gnu::always_inline]] inline

template <int Words>
struct TWords {
    uint64_t W[Words];

    TARNWICK_INLINE static TWords Of(const TBitLine& Line)
    {
        TWords r;
        for (int w = 0; w < Words; ++w)
            r.W[w] = Line.W[w];
        return r;
    }
    TARNWICK_INLINE static TWords Zero()
    {
        TWords r;
        for (int w = 0; w < Words; ++w)
            r.W[w] = 0;
        return r;
    }
    TARNWICK_INLINE friend TWords operator&(const TWords& A, const TWords& B)
    {
        TWords r;
        for (int w = 0; w < Words; ++w)
            r.W[w] = A.W[w] & B.W[w];
        return r;
    }
    TARNWICK_INLINE friend TWords operator|(const TWords& A, const TWords& B)
    {
        TWords r;
        for (int w = 0; w < Words; ++w)
            r.W[w] = A.W[w] | B.W[w];
        return r;
    }
    TARNWICK_INLINE friend TWords operator^(const TWords& A, const TWords& B)
    {
        TWords r;
        for (int w = 0; w < Words; ++w)
            r.W[w] = A.W[w] ^ B.W[w];
        return r;
    }
    // A & ~B.
    TARNWICK_INLINE friend TWords AndNot(const TWords& A, const TWords& B)
    {
        TWords r;
        for (int w = 0; w < Words; ++w)
            r.W[w] = A.W[w] & ~B.W[w];
        return r;
    }
    // Bit k + 1 to bit k.
    TARNWICK_INLINE friend TWords ShiftDown(const TWords& A)
    {
        TWords r;
        for (int w = 0; w < Words; ++w)
            r.W[w] = (A.W[w] >> 1) | (w + 1 < Words ? A.W[w + 1] << 63 : 0);
        return r;
    }
    TARNWICK_INLINE bool Any() const
    {
        uint64_t any = 0;
        for (int w = 0; w < Words; ++w)
            any |= W[w];
        return any != 0;
    }
};

struct TSoftwareCount {
    TARNWICK_INLINE static int Of(uint64_t X) { return PopCount64(X); }
};

struct THardwareCount {
    TARNWICK_INLINE static int Of(uint64_t X) { return __builtin_popcountll(X); }
};

template <class Count, int Words>
TARNWICK_INLINE int32_t Bits(const TWords<Words>& A)
{
    int32_t n = 0;
    for (int w = 0; w < Words; ++w)
        n += Count::Of(A.W[w]);
    return n;
}

// In the functions below Across[t] holds position t of every line, one bit
// per line: the columns for the rows' rules, the rows for the columns'.
// Valid has a bit for each of the N lines.

// Runs of five or more: a run of length L holds L - 4 windows of five equal
// modules and one first window, so it scores the windows plus twice the
// first windows, 3 + (L - 5). With Blocks, also the 2 x 2 blocks between
// neighbouring lines, counted once each.
template <class Count, int Words>
TARNWICK_INLINE int32_t RunsAcross(const TBitLine* Across, int N, const TWords<Words>& Valid, int32_t* Blocks)
{
    using Line = TWords<Words>;
    int32_t windows = 0, firsts = 0, blocks = 0;
    Line e1 = Line::Zero(), e2 = Line::Zero(), e3 = Line::Zero(), previous = Line::Zero();
    Line before = Line::Of(Across[0]);
    for (int t = 1; t < N; ++t) {
        const Line here = Line::Of(Across[t]);
        // Lines whose modules t - 1 and t have one colour.
        const Line e = AndNot(Valid, here ^ before);
        const Line window = e & e1 & e2 & e3;
        windows += Bits<Count>(window);
        firsts += Bits<Count>(AndNot(window, previous));
        if (Blocks != nullptr) {
            // Lines k and k + 1 both equal across t - 1, t, and equal to each other at t.
            blocks += Bits<Count>(AndNot(e & ShiftDown(e), here ^ ShiftDown(here)));
        }
        previous = window;
        e3 = e2;
        e2 = e1;
        e1 = e;
        before = here;
    }
    if (Blocks != nullptr)
        *Blocks = 3 * blocks;
    return windows + 2 * firsts;
}

// Dark, light, three dark, light, dark; light on both sides; and four light
// modules on at least one side. Beyond the symbol everything is light.
template <class Count, int Words>
TARNWICK_INLINE int32_t FindersAcross(const TBitLine* Across, int N, const TWords<Words>& Valid)
{
    using Line = TWords<Words>;
    constexpr int kMargin = 4;  // light positions read before 0
    Line light[kMaxSide + 11 + kMargin];
    for (int t = 0; t < kMargin; ++t)
        light[t] = Valid;
    for (int t = 0; t < N; ++t)
        light[t + kMargin] = AndNot(Valid, Line::Of(Across[t]));
    for (int t = N; t < N + 11; ++t)
        light[t + kMargin] = Valid;
    const Line* lightAt = light + kMargin;

    // The core read as light-dark, light-dark, dark, dark-light, dark-light:
    // pairs that neighbouring positions share, each formed once.
    Line lightDark[kMaxSide + 1];  // [t + 1]: light at t, dark at t + 1
    Line darkLight[kMaxSide];      // [t]: dark at t, light at t + 1
    for (int t = 0; t < N; ++t) {
        const Line dark = Line::Of(Across[t]);
        lightDark[t] = lightAt[t - 1] & dark;
        darkLight[t] = dark & lightAt[t + 1];
    }
    const Line* lightDarkAt = lightDark + 1;

    int32_t found = 0;
    for (int t = 0; t + 7 <= N; ++t) {
        const Line core =
            lightDarkAt[t - 1] & lightDarkAt[t + 1] & Line::Of(Across[t + 3]) & darkLight[t + 4] & darkLight[t + 6];
        if (!core.Any())
            continue;
        const Line before = lightAt[t - 2] & lightAt[t - 3] & lightAt[t - 4];
        const Line after = lightAt[t + 8] & lightAt[t + 9] & lightAt[t + 10];
        found += Bits<Count>(core & (before | after));
    }
    return 40 * found;
}

// Symbols of up to 64 modules a side (versions 1 to 11) hold a line in one
// word. There the lines are copied once between light margins, so that the
// finder rule reads any position without a test at the edges. Bits N and
// above of every line are 0.
struct TOneWordLines {
    static constexpr int kBefore = 4;  // light positions read before 0
    static constexpr int kAfter = 4;   // and from N on: the margin of a pattern ending at N - 1
    static constexpr int kColumn = 0, kRow = 1;
    // Column t at [2 (t + kBefore)], row t after it: the two directions'
    // lines at one position side by side, to be read as one pair.
    alignas(16) uint64_t Both[2 * (kBefore + 64 + kAfter)];
    uint64_t& At(int T, int Direction) { return Both[2 * (T + kBefore) + Direction]; }
};

struct TOneWordFirstPass {
    int32_t Runs;
    int32_t Blocks;
    int32_t Dark;
};

// The run rule along a line of one word, Equal telling which neighbouring
// modules are equal: windows of five equal modules, and the first window of
// each run, which scores 2 more.
template <class Count>
TARNWICK_INLINE int32_t RunsAlong(uint64_t Equal)
{
    const uint64_t p = Equal & (Equal >> 1);  // k .. k + 2 equal
    const uint64_t window = p & (p >> 2);     // k .. k + 4 equal
    return Count::Of(window) + 2 * Count::Of(window & ~(window << 1));
}

// One pass over the columns: the run rule of the columns along them and of
// the rows across them, the 2 x 2 blocks and the dark modules; copies the
// columns and the rows into Lines for the finder rule.
template <class Count>
TARNWICK_INLINE TOneWordFirstPass FirstPassOneWord(const TBitLine* Columns, const TBitLine* Rows, int N,
                                                   TOneWordLines& Lines)
{
    for (int t = -TOneWordLines::kBefore; t < 0; ++t)
        Lines.At(t, TOneWordLines::kColumn) = Lines.At(t, TOneWordLines::kRow) = 0;
    for (int t = N; t < N + TOneWordLines::kAfter; ++t)
        Lines.At(t, TOneWordLines::kColumn) = Lines.At(t, TOneWordLines::kRow) = 0;
    const uint64_t valid = LowBits(N);
    const uint64_t pairs = LowBits(N - 1);  // bit k: modules k and k + 1 exist
    const auto along = [pairs](uint64_t Line) { return ~(Line ^ (Line >> 1)) & pairs; };
    uint64_t before = Columns[0].W[0];
    Lines.At(0, TOneWordLines::kColumn) = before;
    Lines.At(0, TOneWordLines::kRow) = Rows[0].W[0];
    int32_t dark = Count::Of(before);
    int32_t runs = RunsAlong<Count>(along(before));
    int32_t blocks = 0;
    // Across, per row: e1 equal at x - 2 and x - 1; p1, p2 equal over
    // x - 3 .. x - 1 and x - 4 .. x - 2; previous a window of five equal
    // ending at x - 1.
    uint64_t e1 = 0, p1 = 0, p2 = 0, previous = 0;
    // Unrolled, the values handed on from column to column need no copies.
#pragma GCC unroll 4
    for (int x = 1; x < N; ++x) {
        const uint64_t here = Columns[x].W[0];
        Lines.At(x, TOneWordLines::kColumn) = here;
        Lines.At(x, TOneWordLines::kRow) = Rows[x].W[0];
        dark += Count::Of(here);
        const uint64_t equal = along(here);
        runs += RunsAlong<Count>(equal);
        // Across: the rows whose modules x - 1 and x are equal.
        const uint64_t e = here ^ before ^ valid;
        const uint64_t p = e & e1;
        const uint64_t window = p & p2;
        // A window scores 1, the first window of a run 2 more.
        runs += Count::Of(window) + 2 * Count::Of(window & ~previous);
        // Rows k and k + 1 both equal across x - 1, x, and equal to each other at x.
        blocks += Count::Of(e & (e >> 1) & equal);
        p2 = p1;
        p1 = p;
        e1 = e;
        previous = window;
        before = here;
    }
    return {runs, 3 * blocks, dark};
}

// The finder rule along one direction's lines, read across from the copy
// FirstPassOneWord made: dark, light, three dark, light, dark, light on both
// sides, and four light on at least one.
template <class Count>
TARNWICK_INLINE int32_t FindersOneWord(const TOneWordLines& Lines, int Direction, int N)
{
    const uint64_t* d = Lines.Both + 2 * TOneWordLines::kBefore + Direction;
    const auto at = [d](int T) { return d[2 * T]; };
    int32_t found = 0;
#pragma GCC unroll 4
    for (int t = 0; t + 7 <= N; ++t) {
        const uint64_t core =
            at(t) & at(t + 2) & at(t + 3) & at(t + 4) & at(t + 6) & ~(at(t - 1) | at(t + 1) | at(t + 5) | at(t + 7));
        if (core == 0)
            continue;
        const uint64_t lightBefore = ~(at(t - 2) | at(t - 3) | at(t - 4));
        const uint64_t lightAfter = ~(at(t + 8) | at(t + 9) | at(t + 10));
        found += Count::Of(core & (lightBefore | lightAfter));
    }
    return 40 * found;
}

// The same for both directions at once, a column and a row as one pair of
// words: where the processor has SSE2 (always on x86-64) one vector
// operation serves both. Used with the popcount instruction only, so that
// the portable entry points keep the plain loop above and the tests compare
// the two.
template <class Count>
TARNWICK_INLINE int32_t FindersBothOneWord(const TOneWordLines& Lines, int N)
{
#if defined(__SSE2__)
    if constexpr (std::is_same_v<Count, THardwareCount>) {
        typedef uint64_t TPair __attribute__((vector_size(16), may_alias));
        const auto* d = reinterpret_cast<const TPair*>(Lines.Both) + TOneWordLines::kBefore;
        int32_t found = 0;
#pragma GCC unroll 4
        for (int t = 0; t + 7 <= N; ++t) {
            const TPair core =
                d[t] & d[t + 2] & d[t + 3] & d[t + 4] & d[t + 6] & ~(d[t - 1] | d[t + 1] | d[t + 5] | d[t + 7]);
            if ((core[0] | core[1]) == 0)
                continue;
            const TPair hit = core & (~(d[t - 2] | d[t - 3] | d[t - 4]) | ~(d[t + 8] | d[t + 9] | d[t + 10]));
            found += Count::Of(hit[0]) + Count::Of(hit[1]);
        }
        return 40 * found;
    }
#endif
    return FindersOneWord<Count>(Lines, TOneWordLines::kColumn, N) +
           FindersOneWord<Count>(Lines, TOneWordLines::kRow, N);
}

inline int32_t BalanceOf(int32_t Dark, int N)
{
    const int32_t light = N * N - Dark;
    const int32_t percent = 100 * light / (N * N);
    return 10 * (std::abs(50 - percent) / 5);
}

template <class Count>
TARNWICK_INLINE TPenaltyParts EvaluateOneWord(const TBitLine* Columns, const TBitLine* Rows, int N)
{
    TOneWordLines lines;
    const TOneWordFirstPass first = FirstPassOneWord<Count>(Columns, Rows, N, lines);
    return {first.Runs, first.Blocks, FindersBothOneWord<Count>(lines, N), BalanceOf(first.Dark, N)};
}

template <class Count>
TARNWICK_INLINE int32_t TotalBelowOneWord(const TBitLine* Columns, const TBitLine* Rows, int N, int32_t Bound,
                                          int32_t FinderFloor)
{
    TOneWordLines lines;
    const TOneWordFirstPass first = FirstPassOneWord<Count>(Columns, Rows, N, lines);
    const int32_t total = first.Runs + first.Blocks + BalanceOf(first.Dark, N);
    if (total + 2 * FinderFloor >= Bound)
        return total + 2 * FinderFloor;
    return total + FindersBothOneWord<Count>(lines, N);
}

template <class Count, int Words>
TARNWICK_INLINE int32_t Balance(const TBitLine* Columns, int N)
{
    int32_t dark = 0;
    for (int x = 0; x < N; ++x)
        dark += Bits<Count>(TWords<Words>::Of(Columns[x]));
    const int32_t light = N * N - dark;
    const int32_t percent = 100 * light / (N * N);
    return 10 * (std::abs(50 - percent) / 5);
}

template <class Count, int Words>
TARNWICK_INLINE TPenaltyParts Evaluate(const TBitLine* Columns, const TBitLine* Rows, int N)
{
    const auto valid = TWords<Words>::Of(FirstBits(N));
    TPenaltyParts parts{};
    parts.Runs = RunsAcross<Count>(Columns, N, valid, &parts.Blocks) +
                 RunsAcross<Count>(Rows, N, valid, static_cast<int32_t*>(nullptr));
    parts.Finders = FindersAcross<Count>(Columns, N, valid) + FindersAcross<Count>(Rows, N, valid);
    parts.Balance = Balance<Count, Words>(Columns, N);
    return parts;
}

// The total, rule by rule; once the sum, with what the finder rule is sure
// to add, reaches Bound, the rest cannot bring it back below, so it is
// returned as it stands. Every part is at least zero.
template <class Count, int Words>
TARNWICK_INLINE int32_t TotalBelow(const TBitLine* Columns, const TBitLine* Rows, int N, int32_t Bound,
                                   int32_t FinderFloor)
{
    const auto valid = TWords<Words>::Of(FirstBits(N));
    int32_t blocks = 0;
    int32_t total = Balance<Count, Words>(Columns, N);
    total += RunsAcross<Count>(Columns, N, valid, &blocks);
    total += blocks;
    if (total + 2 * FinderFloor >= Bound)
        return total + 2 * FinderFloor;
    total += RunsAcross<Count>(Rows, N, valid, static_cast<int32_t*>(nullptr));
    if (total + 2 * FinderFloor >= Bound)
        return total + 2 * FinderFloor;
    total += FindersAcross<Count>(Columns, N, valid);
    if (total + FinderFloor >= Bound)
        return total + FinderFloor;
    return total + FindersAcross<Count>(Rows, N, valid);
}

template <class Count>
TARNWICK_INLINE int32_t TotalBelowAnySize(const TBitLine* Columns, const TBitLine* Rows, int N, int32_t Bound,
                                          int32_t FinderFloor)
{
    if (N <= 64)
        return TotalBelowOneWord<Count>(Columns, Rows, N, Bound, FinderFloor);
    if (N <= 128)
        return TotalBelow<Count, 2>(Columns, Rows, N, Bound, FinderFloor);
    return TotalBelow<Count, 3>(Columns, Rows, N, Bound, FinderFloor);
}

template <class Count>
TARNWICK_INLINE TPenaltyParts EvaluateAnySize(const TBitLine* Columns, const TBitLine* Rows, int N)
{
    if (N <= 64)
        return EvaluateOneWord<Count>(Columns, Rows, N);
    if (N <= 128)
        return Evaluate<Count, 2>(Columns, Rows, N);
    return Evaluate<Count, 3>(Columns, Rows, N);
}

#if defined(TARNWICK_POPCNT_PATHS)
// The same, compiled for processors with the popcount instruction.
[[gnu::target("popcnt")]] TPenaltyParts PenaltyPartsPopcnt(const TBitLine* Columns, const TBitLine* Rows, int N)
{
    return EvaluateAnySize<THardwareCount>(Columns, Rows, N);
}

[[gnu::target("popcnt")]] int32_t PenaltyBelowPopcnt(const TBitLine* Columns, const TBitLine* Rows, int N,
                                                     int32_t Bound, int32_t FinderFloor)
{
    return TotalBelowAnySize<THardwareCount>(Columns, Rows, N, Bound, FinderFloor);
}
#endif

}  // namespace

TPenaltyParts PenaltyPartsPortable(const TBitLine* Columns, const TBitLine* Rows, int N)
{
    return EvaluateAnySize<TSoftwareCount>(Columns, Rows, N);
}

TPenaltyParts PenaltyParts(const TBitLine* Columns, const TBitLine* Rows, int N)
{
#if defined(TARNWICK_POPCNT_PATHS)
    if (HasPopcnt())
        return PenaltyPartsPopcnt(Columns, Rows, N);
#endif
    return PenaltyPartsPortable(Columns, Rows, N);
}

int32_t PenaltyTotal(const TBitLine* Columns, const TBitLine* Rows, int N)
{
    return PenaltyParts(Columns, Rows, N).Total();
}

int32_t PenaltyBelowPortable(const TBitLine* Columns, const TBitLine* Rows, int N, int32_t Bound, int32_t FinderFloor)
{
    return TotalBelowAnySize<TSoftwareCount>(Columns, Rows, N, Bound, FinderFloor);
}

int32_t PenaltyBelow(const TBitLine* Columns, const TBitLine* Rows, int N, int32_t Bound, int32_t FinderFloor)
{
#if defined(TARNWICK_POPCNT_PATHS)
    if (HasPopcnt())
        return PenaltyBelowPopcnt(Columns, Rows, N, Bound, FinderFloor);
#endif
    return PenaltyBelowPortable(Columns, Rows, N, Bound, FinderFloor);
}

}  // namespace tarnwick
