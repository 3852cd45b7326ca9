// The instruction-set extensions chosen at run time: every question the
// library asks the processor is asked here. Paths built for them exist only
// on x86-64 with GCC or Clang (TARNWICK_X86_PATHS), the popcount paths on
// 32-bit x86 as well (TARNWICK_POPCNT_PATHS); elsewhere, and on a processor
// without them, the plain paths run.
//
// The idiom: the plain name (PlaceCodewords) asks and calls one of its
// implementations, each named by its suffix (PlaceCodewordsBmi2,
// PlaceCodewordsPortable); an implementation never asks again.
#pragma once

#if defined(__x86_64__) && defined(__GNUC__)
#define TARNWICK_X86_PATHS 1
#endif
#if (defined(__x86_64__) || defined(__i386__)) && defined(__GNUC__)
#define TARNWICK_POPCNT_PATHS 1
#endif

namespace tarnwick {

// BMI1, BMI2 and POPCNT, which come together in every processor that has BMI2.
inline bool HasBmi2()
{
#if defined(TARNWICK_X86_PATHS)
    return __builtin_cpu_supports("bmi") && __builtin_cpu_supports("bmi2") && __builtin_cpu_supports("popcnt");
#else
    return false;
#endif
}

// BMI2 with PDEP and PEXT in hardware: AMD's families 15h and 17h (up to
// Zen 2) run them in microcode, far slower than the plain code they replace.
inline bool HasFastPdep()
{
#if defined(TARNWICK_X86_PATHS)
    return HasBmi2() && !__builtin_cpu_is("amdfam15h") && !__builtin_cpu_is("amdfam17h");
#else
    return false;
#endif
}

// POPCNT on its own, for the mask penalty: nearly every x86 processor in
// use, though not the baseline the build targets.
inline bool HasPopcnt()
{
#if defined(TARNWICK_POPCNT_PATHS)
    return __builtin_cpu_supports("popcnt");
#else
    return false;
#endif
}

// AVX2, for the Reed-Solomon remainder in one 32-byte register.
inline bool HasAvx2()
{
#if defined(TARNWICK_X86_PATHS)
    return __builtin_cpu_supports("avx2");
#else
    return false;
#endif
}

}  // namespace tarnwick
