/*
 * Builds the fixed benchmark texts once, from a seeded linear congruential generator, so every
 * run, machine and compiler sees the same bytes. Letters, Digits and Mixed each draw from their
 * own Sequence, seeded here with the text's length. Workloads fills each entry's UTF-16 copy after
 * the list is built.
 */
#include "bench/Workloads.h"

namespace tarnwick::bench {

namespace {

// A fixed linear congruential sequence: the texts never change between runs,
// machines or compilers.
class Sequence {
public:
    explicit Sequence(uint32_t Seed) : FState(Seed) {}
    uint32_t Below(uint32_t N)
    {
        // Arithmetic wraps modulo 2^32. The low 8 bits have short periods in such a generator, so
        // they are dropped before reducing to [0, N); N must be nonzero.
        FState = FState * 1664525u + 1013904223u;
        return (FState >> 8) % N;
    }

private:
    uint32_t FState;
};

std::string Letters(int Count, uint32_t Seed)
{
    Sequence s(Seed);
    std::string text;
    for (int i = 0; i < Count; ++i)
        text += static_cast<char>('a' + s.Below(26));
    return text;
}

std::string Digits(int Count, uint32_t Seed)
{
    Sequence s(Seed);
    std::string text;
    for (int i = 0; i < Count; ++i)
        text += static_cast<char>('0' + s.Below(10));
    return text;
}

// Lower-case words, digit runs and capital runs, separated by spaces.
std::string Mixed(int Count, uint32_t Seed)
{
    Sequence s(Seed);
    std::string text;
    while (static_cast<int>(text.size()) < Count) {
        if (!text.empty())
            text += ' ';
        const uint32_t kind = s.Below(3);
        // Words run 3 to 8 letters, and digit and capital runs run 3 to 12.
        const uint32_t length = 3 + s.Below(kind == 0 ? 6 : 10);
        for (uint32_t i = 0; i < length; ++i) {
            if (kind == 0)
                text += static_cast<char>('a' + s.Below(26));
            else if (kind == 1)
                text += static_cast<char>('0' + s.Below(10));
            else
                text += static_cast<char>('A' + s.Below(26));
        }
    }
    // The last run is cut so the text is exactly Count characters.
    text.resize(static_cast<size_t>(Count));
    return text;
}

}  // namespace

const std::vector<Workload>& Workloads()
{
    static const std::vector<Workload> workloads = [] {
        std::vector<Workload> list = {
            {"W1", "URL, level M, automatic version and mask", "https://www.example.com/products/item?id=1234567890", 1,
             -1},
            {"W2", "2953 lower-case letters, level L, automatic mask", Letters(2953, 2953), 0, -1},
            {"W3", "7089 digits, level L, automatic mask", Digits(7089, 7089), 0, -1},
            {"W4", "300 mixed characters, level Q, automatic mask", Mixed(300, 300), 2, -1},
            {"W5", "W2 with mask pattern 3 fixed", Letters(2953, 2953), 0, 3},
        };
        for (Workload& w : list)
            w.Text16.assign(w.Text.begin(), w.Text.end());
        return list;
    }();
    return workloads;
}

}  // namespace tarnwick::bench
