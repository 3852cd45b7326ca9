// splitmix64: a small generator whose sequence is fixed forever and the same
// on every platform, so that generated test cases never change under us.
#pragma once

#include <cstdint>

namespace tarnwick::test {

class SplitMix64 {
public:
    explicit SplitMix64(uint64_t Seed) : FState(Seed) {}
    uint64_t Next()
    {
        uint64_t z = (FState += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }
    // Uniform in [0, N).
    int Below(int N) { return static_cast<int>(Next() % static_cast<uint64_t>(N)); }
    // Uniform in [Lo, Hi].
    int Between(int Lo, int Hi) { return Lo + static_cast<int>(Next() % static_cast<uint64_t>(Hi - Lo + 1)); }
    bool Percent(int P) { return Between(0, 99) < P; }

private:
    uint64_t FState;
};

}  // namespace tarnwick::test
