#include "output/Contrast.h"

#include <cmath>

namespace {

// WCAG 2's relative luminance of an sRGB colour.
double Luminance(COLORREF Color)
{
    const auto linear = [](unsigned Channel) {
        const double c = Channel / 255.0;
        return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * linear(Color & 0xFF) + 0.7152 * linear((Color >> 8) & 0xFF) + 0.0722 * linear((Color >> 16) & 0xFF);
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
