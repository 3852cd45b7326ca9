// One lasting picture of a symbol, as a file's bytes in a format chosen by
// name: what the tool and the batches write, made exactly as the programs'
// buttons make each format.
#pragma once

#include <optional>
#include <string_view>

#include "output/Bytes.h"
#include "output/Metafile.h"
#include "output/OutputError.h"
#include "output/OutputSymbol.h"

enum class TFileFormat { Bitmap, Png, Svg, Metafile, Pdf, Eps };

// The format a name gives: bmp, png, svg, emf, pdf or eps (any letter case).
std::optional<TFileFormat> FileFormatByName(std::string_view Name);

// The format a file name asks for, by the extension of its last path
// component (any letter case); nothing without one.
std::optional<TFileFormat> FileFormatOfPath(std::string_view Path);

// The file's bytes from a picture laid out for Dpi: a BMP or PNG of 1 bit a
// pixel only for exact black, as the programs decide it; a metafile recorded
// against Reference. Nothing, with Error set, when the writer fails.
std::optional<TBytes> MakeFile(TFileFormat Format, const TOutputSymbol& Symbol, const TOutputPicture& Picture, int Dpi,
                               const TReferenceDevice& Reference, TOutputError* Error);
