#include "PackedPenalty.h"

#include <cstdlib>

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
        const Line core = lightDarkAt[t - 1] & lightDarkAt[t + 1] & Line::Of(Across[t + 3]) & darkLight[t + 4] &
                          darkLight[t + 6];
        if (!core.Any())
            continue;
        const Line before = lightAt[t - 2] & lightAt[t - 3] & lightAt[t - 4];
        const Line after = lightAt[t + 8] & lightAt[t + 9] & lightAt[t + 10];
        found += Bits<Count>(core & (before | after));
    }
    return 40 * found;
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
        return TotalBelow<Count, 1>(Columns, Rows, N, Bound, FinderFloor);
    if (N <= 128)
        return TotalBelow<Count, 2>(Columns, Rows, N, Bound, FinderFloor);
    return TotalBelow<Count, 3>(Columns, Rows, N, Bound, FinderFloor);
}

template <class Count>
TARNWICK_INLINE TPenaltyParts EvaluateAnySize(const TBitLine* Columns, const TBitLine* Rows, int N)
{
    if (N <= 64)
        return Evaluate<Count, 1>(Columns, Rows, N);
    if (N <= 128)
        return Evaluate<Count, 2>(Columns, Rows, N);
    return Evaluate<Count, 3>(Columns, Rows, N);
}

#if defined(__x86_64__) || defined(__i386__)
#define TARNWICK_POPCNT_TARGET 1
// The same, compiled for processors with the popcount instruction: nearly
// every x86 processor in use, though not the baseline the build targets.
[[gnu::target("popcnt")]] TPenaltyParts EvaluateWithPopcnt(const TBitLine* Columns, const TBitLine* Rows, int N)
{
    return EvaluateAnySize<THardwareCount>(Columns, Rows, N);
}

[[gnu::target("popcnt")]] int32_t TotalBelowWithPopcnt(const TBitLine* Columns, const TBitLine* Rows, int N,
                                                        int32_t Bound, int32_t FinderFloor)
{
    return TotalBelowAnySize<THardwareCount>(Columns, Rows, N, Bound, FinderFloor);
}
#endif

}  // namespace

TPenaltyParts PackedPenaltyPartsPortable(const TBitLine* Columns, const TBitLine* Rows, int N)
{
    return EvaluateAnySize<TSoftwareCount>(Columns, Rows, N);
}

TPenaltyParts PackedPenaltyParts(const TBitLine* Columns, const TBitLine* Rows, int N)
{
#if defined(TARNWICK_POPCNT_TARGET)
    if (__builtin_cpu_supports("popcnt"))
        return EvaluateWithPopcnt(Columns, Rows, N);
#endif
    return PackedPenaltyPartsPortable(Columns, Rows, N);
}

int32_t PackedMaskPenalty(const TBitLine* Columns, const TBitLine* Rows, int N)
{
    return PackedPenaltyParts(Columns, Rows, N).Total();
}

int32_t PackedMaskPenaltyBelowPortable(const TBitLine* Columns, const TBitLine* Rows, int N, int32_t Bound,
                                       int32_t FinderFloor)
{
    return TotalBelowAnySize<TSoftwareCount>(Columns, Rows, N, Bound, FinderFloor);
}

int32_t PackedMaskPenaltyBelow(const TBitLine* Columns, const TBitLine* Rows, int N, int32_t Bound,
                               int32_t FinderFloor)
{
#if defined(TARNWICK_POPCNT_TARGET)
    if (__builtin_cpu_supports("popcnt"))
        return TotalBelowWithPopcnt(Columns, Rows, N, Bound, FinderFloor);
#endif
    return PackedMaskPenaltyBelowPortable(Columns, Rows, N, Bound, FinderFloor);
}

}  // namespace tarnwick
