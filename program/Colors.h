// The colours both programs share: the layout's own, and the plain colours
// of the colour box.
#pragma once

#include <array>
#include <cstdint>

#include "program/Texts.h"

namespace tasselgrid {

// A colour as 0x00BBGGRR, the layout of COLORREF on Windows and in the
// library's header, and of both programs' colour values.
struct TRgb {
    uint8_t Red, Green, Blue;
    constexpr uint32_t ColorRef() const { return uint32_t{Red} | uint32_t{Green} << 8 | uint32_t{Blue} << 16; }
};

// The layout's colours.
struct TLayoutColors {
    TRgb Heading;  // the headings and the help link
    TRgb Input;    // the fields one types into, the notes under them, the link under the mouse
    TRgb Frame;    // the frame round the preview
};

inline constexpr TLayoutColors kLayoutColors = {
    {0x00, 0x00, 0xDF},
    {0xDF, 0x00, 0x00},
    {0x10, 0x00, 0xDF},
};

// The plain colours of the colour box, each beside its name, in the box's
// order: the sixteen standard colours (black first), then four extended
// ones. The system colours that follow them in the box belong to each
// toolkit's palette, so each program adds its own.
struct TPlainColor {
    TText Name;
    uint8_t Red, Green, Blue;
};

inline constexpr std::array<TPlainColor, 20> kPlainColors = {{
    {TText::ColourBlack, 0x00, 0x00, 0x00},      {TText::ColourMaroon, 0x80, 0x00, 0x00},
    {TText::ColourGreen, 0x00, 0x80, 0x00},      {TText::ColourOlive, 0x80, 0x80, 0x00},
    {TText::ColourNavy, 0x00, 0x00, 0x80},       {TText::ColourPurple, 0x80, 0x00, 0x80},
    {TText::ColourTeal, 0x00, 0x80, 0x80},       {TText::ColourGray, 0x80, 0x80, 0x80},
    {TText::ColourSilver, 0xC0, 0xC0, 0xC0},     {TText::ColourRed, 0xFF, 0x00, 0x00},
    {TText::ColourLime, 0x00, 0xFF, 0x00},       {TText::ColourYellow, 0xFF, 0xFF, 0x00},
    {TText::ColourBlue, 0x00, 0x00, 0xFF},       {TText::ColourFuchsia, 0xFF, 0x00, 0xFF},
    {TText::ColourAqua, 0x00, 0xFF, 0xFF},       {TText::ColourWhite, 0xFF, 0xFF, 0xFF},
    {TText::ColourMoneyGreen, 0xC0, 0xDC, 0xC0}, {TText::ColourSkyBlue, 0xA6, 0xCA, 0xF0},
    {TText::ColourCream, 0xFF, 0xFB, 0xF0},      {TText::ColourMediumGray, 0xA4, 0xA0, 0xA0},
}};

}  // namespace tasselgrid
