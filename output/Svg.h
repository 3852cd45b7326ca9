// The symbol as SVG: one path of the library's rectangles on a white page,
// sized in millimetres for the output resolution.
#pragma once

#include <optional>

#include "output/Bytes.h"
#include "output/OutputError.h"
#include "output/OutputSymbol.h"

std::optional<TBytes> WriteSvg(const TOutputSymbol& Symbol, int Dpi, TOutputError* Error);
// The same from a picture already laid out for Dpi.
std::optional<TBytes> WriteSvg(const TOutputSymbol& Symbol, const TOutputPicture& Picture, int Dpi,
                               TOutputError* Error);
