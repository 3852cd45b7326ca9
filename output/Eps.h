// The symbol as Encapsulated PostScript (level 2), written by us: the
// picture at its physical size at the output resolution, its bounding box
// in whole points rounded outward and exactly in the high-resolution one.
#pragma once

#include <optional>

#include "output/Bytes.h"
#include "output/OutputError.h"
#include "output/OutputSymbol.h"

std::optional<TBytes> WriteEps(const TOutputSymbol& Symbol, int Dpi, TOutputError* Error);
std::optional<TBytes> WriteEps(const TOutputSymbol& Symbol, const TOutputPicture& Picture, int Dpi,
                               TOutputError* Error);
