// The symbol as a picture: a Windows BMP whose resolution fields carry the
// output resolution, or a PNG with the same in its pHYs chunk.
#pragma once

#include <optional>

#include "output/Bytes.h"
#include "output/OutputError.h"
#include "output/OutputSymbol.h"
#include "output/Raster.h"

// Pixels per metre as the BMP header carries it: the integer part of
// Dpi * 1000 / 25.4, plus 1 (11,812 for 300 dpi).
int32_t BitmapPixelsPerMeter(int Dpi);

// Pixels per metre rounded, as the PNG's pHYs chunk carries it (11,811 for 300 dpi).
int32_t PngPixelsPerMeter(int Dpi);

// The layout's rectangle as a white picture with the symbol painted 8 pixels
// in. Nothing when there is no symbol or the picture would be too large;
// Error, unless null, then says why.
std::optional<TRaster> RenderSymbol(const TOutputSymbol& Symbol, int Dpi, bool Monochrome, TOutputError* Error);

// Monochrome: black on white, a 1-bit BMP; otherwise the symbol's colour, a
// 24-bit BMP. A PNG is 1-bit either way, its palette black or the colour.
std::optional<TBytes> WriteBitmap(const TOutputSymbol& Symbol, int Dpi, bool Monochrome, TOutputError* Error);
std::optional<TBytes> WritePng(const TOutputSymbol& Symbol, int Dpi, bool Monochrome, TOutputError* Error);

// The same from a picture already laid out for Dpi (LayOutPicture), so that
// a caller that needs the layout too encodes only once.
std::optional<TRaster> RenderPicture(const TOutputSymbol& Symbol, const TOutputPicture& Picture, int Dpi,
                                     bool Monochrome, TOutputError* Error);
std::optional<TBytes> WriteBitmap(const TOutputSymbol& Symbol, const TOutputPicture& Picture, int Dpi, bool Monochrome,
                                  TOutputError* Error);
std::optional<TBytes> WritePng(const TOutputSymbol& Symbol, const TOutputPicture& Picture, int Dpi, bool Monochrome,
                               TOutputError* Error);
