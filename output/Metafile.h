// Enhanced Metafiles: the symbol recorded as vector drawing commands, with a
// header that gives its physical size at the output resolution.
#pragma once

#include <optional>

#include "output/Bytes.h"
#include "output/OutputError.h"
#include "output/OutputSymbol.h"

// The device a metafile is recorded against: the screen in the program, a
// 96-dpi device of its own in the command-line tool.
struct TReferenceDevice {
    int32_t WidthPixels = 1920;
    int32_t HeightPixels = 1080;
    int32_t WidthMillimeters = 508;
    int32_t HeightMillimeters = 286;
};

// The frame (right and bottom, in 0.01 mm) a picture of Width x Height
// reference-device pixels has on Reference; nothing when the header of a
// metafile recorded against Reference and rescaled to Dpi could not hold it
// in its 32-bit fields (MetafileTooLarge), or when Reference or Dpi has no
// size (NoReferenceSize); Error, unless null, then says which. Every
// metafile, written here or recorded by the system, is checked with this first.
struct TMetafileFrame {
    int32_t Right = 0;
    int32_t Bottom = 0;
};
std::optional<TMetafileFrame> MetafileFrame(int64_t Width, int64_t Height, const TReferenceDevice& Reference, int Dpi,
                                            TOutputError* Error);

// Records the symbol at resolution Dpi: the picture is the layout's rectangle
// (in reference-device pixels), the symbol painted 8 units in from its corner,
// one brush, one PATCOPY block transfer per rectangle. Returns the metafile's
// bytes as recorded (reference device and frame from Reference), or nothing
// when no symbol could be made or its header, as recorded or as rescaled to
// Dpi, would not fit its 32-bit fields; Error, unless null, then says why.
std::optional<TBytes> CreateMetafile(const TOutputSymbol& Symbol, int Dpi, const TReferenceDevice& Reference,
                                     TOutputError* Error = nullptr);
// The same from a picture already laid out for Dpi.
std::optional<TBytes> CreateMetafile(const TOutputSymbol& Symbol, const TOutputPicture& Picture, int Dpi,
                                     const TReferenceDevice& Reference, TOutputError* Error = nullptr);

// Rescales a recorded metafile's header to Dpi: the reference device's size
// in pixels is multiplied, and the frame's right and bottom divided, by the
// ratio of Dpi to the reference device's resolution, each truncated. False,
// and nothing changed, when the header is not one or a result would not fit.
bool WriteMetafile(TBytes& Metafile, int Dpi);

// The metafile as a file or the clipboard holds it: recorded as
// CreateMetafile records it, its header then rescaled to Dpi. Nothing, with
// Error set unless null, when either step refuses.
std::optional<TBytes> CreateRescaledMetafile(const TOutputSymbol& Symbol, int Dpi, const TReferenceDevice& Reference,
                                             TOutputError* Error);
std::optional<TBytes> CreateRescaledMetafile(const TOutputSymbol& Symbol, const TOutputPicture& Picture, int Dpi,
                                             const TReferenceDevice& Reference, TOutputError* Error);
