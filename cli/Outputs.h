// The files the tool writes: made by output/ exactly as the program's buttons
// make them, and saved all or nothing.
#pragma once

#include <QByteArray>
#include <QString>
#include <optional>

#include "Metafile.h"
#include "Options.h"
#include "OutputSymbol.h"

// The program records metafiles against its screen; the tool has none, so it
// declares a 96-dpi device of its own (1920 pixels on 508 mm).
inline constexpr TReferenceDevice kToolReference{1920, 1080, 508, 286};

// The file's bytes; nothing, with Error set, when the picture cannot be made.
std::optional<QByteArray> MakeFile(TFormat Format, const TOutputSymbol& Symbol, int Dpi, QString* Error);

// Replaces Path with Bytes through a temporary file, so that a failure leaves
// whatever was there whole. False, with Error set, on failure.
bool SaveAtomically(const QString& Path, const QByteArray& Bytes, QString* Error);
