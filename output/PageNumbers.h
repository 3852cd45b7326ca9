// Numbers as vector pages (PDF, PostScript, SVG) write them: fixed-point
// decimals made from whole numbers, so that the C locale's decimal point is
// used whatever the program's locale, and lengths in points from pixels at a
// resolution.
#pragma once

#include <charconv>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "Tarnwick.h"

namespace page {

inline void AppendInteger(std::string& Out, int64_t Value)
{
    char digits[24];
    const auto end = std::to_chars(digits, digits + sizeof digits, Value).ptr;
    Out.append(digits, end);
}

// Numerator / Denominator rounded to Places decimals (halves away from
// zero), trailing zeros dropped: "0.24", "1", "-2.5". Denominator > 0;
// |Numerator| * 10^Places below 2^62 (points of 32-bit pixels to 6 places are).
inline void AppendDecimal(std::string& Out, int64_t Numerator, int64_t Denominator, int Places)
{
    int64_t scale = 1;
    for (int i = 0; i < Places; ++i)
        scale *= 10;
    const bool negative = Numerator < 0;
    const int64_t scaled = (negative ? -Numerator : Numerator) * scale;
    const int64_t units = scaled / Denominator + (2 * (scaled % Denominator) >= Denominator ? 1 : 0);
    if (negative && units != 0)
        Out += '-';
    AppendInteger(Out, units / scale);
    int64_t fraction = units % scale;
    if (fraction == 0)
        return;
    Out += '.';
    for (int64_t unit = scale / 10; unit > 0 && fraction != 0; unit /= 10) {
        Out += static_cast<char>('0' + fraction / unit);
        fraction %= unit;
    }
}

// Pixels at Dpi as points (1/72 inch), to 4 decimals.
inline void AppendPoints(std::string& Out, int64_t Pixels, int Dpi) { AppendDecimal(Out, Pixels * 72, Dpi, 4); }

// The smallest whole number of points that holds Pixels at Dpi.
inline int64_t CeilingPoints(int64_t Pixels, int Dpi) { return (Pixels * 72 + Dpi - 1) / Dpi; }

// A colour channel (0..255) as a fraction of 1, to 4 decimals.
inline void AppendChannel(std::string& Out, unsigned Channel) { AppendDecimal(Out, Channel, 255, 4); }

// "r g b" fractions of a COLORREF, as rg/setrgbcolor take them.
inline void AppendRgb(std::string& Out, COLORREF Color)
{
    AppendChannel(Out, Color & 0xFF);
    Out += ' ';
    AppendChannel(Out, (Color >> 8) & 0xFF);
    Out += ' ';
    AppendChannel(Out, (Color >> 16) & 0xFF);
}

// "x y w h " and Operator, a line for each rectangle: the operands that PDF's
// re and PostScript's rectfill both take.
inline void AppendRects(std::string& Out, const std::vector<RECT>& Rects, std::string_view Operator)
{
    for (const RECT& r : Rects) {
        AppendInteger(Out, r.left);
        Out += ' ';
        AppendInteger(Out, r.top);
        Out += ' ';
        AppendInteger(Out, int64_t{r.right} - r.left);
        Out += ' ';
        AppendInteger(Out, int64_t{r.bottom} - r.top);
        Out += ' ';
        Out += Operator;
        Out += '\n';
    }
}

}  // namespace page
