#include "output/Contrast.h"

#include <array>

namespace {

// The fifth root by Newton's method, for x in (0, 1]: pow() would load libm
// into the tool for this alone, a cost every run pays at start-up.
constexpr double FifthRoot(double X)
{
    double y = 1.0;
    for (int i = 0; i < 40; ++i)
        y -= (y * y * y * y * y - X) / (5 * y * y * y * y);
    return y;
}

// Each 8-bit sRGB channel as WCAG 2 linearises it: c/12.92 up to 0.03928,
// ((c + 0.055)/1.055)^2.4 above, 2.4 being 2 and 2/5.
constexpr std::array<double, 256> kLinear = [] {
    std::array<double, 256> table{};
    for (int i = 0; i < 256; ++i) {
        const double c = i / 255.0;
        const double base = (c + 0.055) / 1.055;
        const double root = FifthRoot(base);
        table[i] = c <= 0.03928 ? c / 12.92 : base * base * root * root;
    }
    return table;
}();

// WCAG 2's relative luminance of an sRGB colour.
double Luminance(COLORREF Color)
{
    return 0.2126 * kLinear[Color & 0xFF] + 0.7152 * kLinear[(Color >> 8) & 0xFF] +
           0.0722 * kLinear[(Color >> 16) & 0xFF];
}

}  // namespace

double ContrastRatio(COLORREF A, COLORREF B)
{
    const double a = Luminance(A), b = Luminance(B);
    return a > b ? (a + 0.05) / (b + 0.05) : (b + 0.05) / (a + 0.05);
}

TContrast JudgeContrast(COLORREF Dark, COLORREF Background)
{
    if (Luminance(Dark) > Luminance(Background))
        return TContrast::DarkLighter;
    return ContrastRatio(Dark, Background) < 3.0 ? TContrast::Low : TContrast::Good;
}
