// Enhanced Metafiles: the symbol recorded as vector drawing commands, with a
// header that gives its physical size at the output resolution.
#pragma once

#include <QByteArray>
#include <QString>
#include <optional>

#include "OutputSymbol.h"

// The device a metafile is recorded against: the screen in the program, a
// 96-dpi device of its own in the command-line tool.
struct TReferenceDevice {
    int WidthPixels = 1920;
    int HeightPixels = 1080;
    int WidthMillimeters = 508;
    int HeightMillimeters = 286;
};

// Records the symbol at resolution Dpi: the picture is the layout's rectangle
// (in reference-device pixels), the symbol painted 8 units in from its corner,
// one brush, one PATCOPY block transfer per rectangle. Returns the metafile's
// bytes as recorded (reference device and frame from Reference), or nothing
// when no symbol could be made; Error then says why.
std::optional<QByteArray> CreateMetafile(const TOutputSymbol& Symbol, int Dpi, const TReferenceDevice& Reference,
                                         QString* Error = nullptr);

// Rescales a recorded metafile's header to Dpi: the reference device's size
// in pixels is multiplied, and the frame's right and bottom divided, by the
// ratio of Dpi to the reference device's resolution, each truncated.
void WriteMetafile(QByteArray& Metafile, int Dpi);
