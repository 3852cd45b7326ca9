// Colours as the program passes them around: 0x00BBGGRR like COLORREF, or a
// system colour (the top byte 0xFF and a palette role in the low byte), which
// is resolved against the application palette only where it is used.
#pragma once

#include <QColor>
#include <QPalette>

#include "Tarnwick.h"
#include "program/Colors.h"

using TColor = quint32;

constexpr TColor kSystemColorFlag = 0xFF000000u;

constexpr TColor RGBToColor(int Red, int Green, int Blue) { return static_cast<TColor>(Red | Green << 8 | Blue << 16); }

constexpr TColor SystemColor(QPalette::ColorRole Role) { return kSystemColorFlag | static_cast<TColor>(Role); }

constexpr bool IsSystemColor(TColor Color) { return (Color & kSystemColorFlag) == kSystemColorFlag; }

// A plain RGB value for the library and the outputs.
COLORREF ColorToRGB(TColor Color);

QColor ToQColor(TColor Color);

// The layout's colours.
constexpr TColor kHeadingBlue = tasselgrid::kLayoutColors.Heading.ColorRef();
constexpr TColor kInputRed = tasselgrid::kLayoutColors.Input.ColorRef();
constexpr TColor kFrameColor = tasselgrid::kLayoutColors.Frame.ColorRef();
