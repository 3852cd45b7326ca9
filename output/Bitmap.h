// The symbol as a picture: a Windows BMP whose resolution fields carry the
// output resolution, or a PNG with the same in its pHYs chunk.
#pragma once

#include <QByteArray>
#include <QImage>
#include <QString>
#include <optional>

#include "OutputSymbol.h"

// Pixels per metre as the BMP header carries it: the integer part of
// Dpi * 1000 / 25.4, plus 1 (11,812 for 300 dpi).
int32_t BitmapPixelsPerMeter(int Dpi);

// The layout's rectangle as a white image with the symbol painted 8 pixels
// in. Monochrome (1 bit, black and white) when Monochrome, else 32-bit.
// Nothing when there is no symbol or the image cannot be held; Error says why.
std::optional<QImage> RenderSymbol(const TOutputSymbol& Symbol, int Dpi, bool Monochrome, QString* Error);

std::optional<QByteArray> WriteBitmap(const TOutputSymbol& Symbol, int Dpi, bool Monochrome, QString* Error);
std::optional<QByteArray> WritePng(const TOutputSymbol& Symbol, int Dpi, bool Monochrome, QString* Error);
