// GF(2^8) over x^8 + x^4 + x^3 + x^2 + 1 with generator alpha = 2, and the
// Reed-Solomon generator polynomials of QR Code, all built at compile time.
#pragma once

#include <array>
#include <cstdint>

namespace tarnwick {

inline constexpr int kFieldPolynomial = 0x11D;  // 1 0001 1101
inline constexpr int kMaxGeneratorDegree = 68;

namespace detail {

constexpr std::array<uint8_t, 256> MakeExpTable()
{
    std::array<uint8_t, 256> table{};
    int value = 1;
    for (int i = 0; i < 255; ++i) {
        table[i] = static_cast<uint8_t>(value);
        value <<= 1;
        if (value & 0x100)
            value ^= kFieldPolynomial;
    }
    table[255] = 1;
    return table;
}

}  // namespace detail

// ExpTable[i] = alpha^i; entry 255 wraps to 1.
inline constexpr std::array<uint8_t, 256> ExpTable = detail::MakeExpTable();

namespace detail {

constexpr std::array<uint8_t, 256> MakeLogTable()
{
    std::array<uint8_t, 256> table{};
    for (int i = 0; i < 255; ++i)
        table[ExpTable[i]] = static_cast<uint8_t>(i);
    return table;
}

}  // namespace detail

// LogTable[v] = i with alpha^i = v, for v = 1 to 255; entry 0 is unused.
inline constexpr std::array<uint8_t, 256> LogTable = detail::MakeLogTable();

constexpr uint8_t GfMultiply(uint8_t a, uint8_t b)
{
    if (a == 0 || b == 0)
        return 0;
    return ExpTable[(LogTable[a] + LogTable[b]) % 255];
}

// The degrees that have a generator: those of the version table and every
// even degree up to 68.
constexpr bool HasGenerator(int degree)
{
    switch (degree) {
    case 7:
    case 10:
    case 13:
    case 15:
    case 16:
    case 17:
    case 18:
    case 20:
    case 22:
    case 24:
    case 26:
    case 28:
    case 30:
        return true;
    default:
        return degree >= 32 && degree <= kMaxGeneratorDegree && degree % 2 == 0;
    }
}

struct Generator {
    bool Present;
    // Exponent of the coefficient of x^(e-1-j), for j = 0 to e - 1; the
    // leading coefficient 1 of x^e is implied.
    uint8_t Exponents[kMaxGeneratorDegree];
};

namespace detail {

constexpr Generator MakeGenerator(int degree)
{
    Generator g{};
    if (!HasGenerator(degree))
        return g;
    // coef[j] is the coefficient of x^(degree - j); coef[0] = 1.
    uint8_t coef[kMaxGeneratorDegree + 1]{};
    coef[0] = 1;
    for (int i = 0; i < degree; ++i) {
        // Multiply by (x - alpha^i): shift, then add alpha^i times the old polynomial.
        for (int j = i + 1; j >= 1; --j)
            coef[j] = static_cast<uint8_t>(coef[j] ^ GfMultiply(coef[j - 1], ExpTable[i]));
    }
    g.Present = true;
    for (int j = 0; j < degree; ++j)
        g.Exponents[j] = LogTable[coef[j + 1]];  // no coefficient is zero for these degrees
    return g;
}

constexpr std::array<Generator, kMaxGeneratorDegree + 1> MakeGeneratorTable()
{
    std::array<Generator, kMaxGeneratorDegree + 1> table{};
    for (int e = 0; e <= kMaxGeneratorDegree; ++e)
        table[e] = MakeGenerator(e);
    return table;
}

}  // namespace detail

inline constexpr std::array<Generator, kMaxGeneratorDegree + 1> GeneratorTable = detail::MakeGeneratorTable();

}  // namespace tarnwick
