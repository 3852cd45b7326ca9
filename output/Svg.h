// The symbol as SVG: one path of the library's rectangles on a white page,
// sized in millimetres for the output resolution.
#pragma once

#include <optional>
#include <string>

#include "Bytes.h"
#include "OutputSymbol.h"

std::optional<TBytes> WriteSvg(const TOutputSymbol& Symbol, int Dpi, std::string* Error);
// The same from a picture already laid out for Dpi.
std::optional<TBytes> WriteSvg(const TOutputSymbol& Symbol, const TOutputPicture& Picture, int Dpi,
                               std::string* Error);
