// What a copy puts on the clipboard: the rescaled metafile, for office
// programs, plus SVG and PNG at the same physical size, so that a paste works
// in LibreOffice, Inkscape and image programs alike.
#pragma once

#include <QMimeData>
#include <QString>
#include <memory>

#include "Metafile.h"

inline const QString kMimeEmf = QStringLiteral("image/emf");
inline const QString kMimeXEmf = QStringLiteral("image/x-emf");
inline const QString kMimeSvg = QStringLiteral("image/svg+xml");
inline const QString kMimePng = QStringLiteral("image/png");

std::unique_ptr<QMimeData> MakeClipboardData(const TOutputSymbol& Symbol, int Dpi, bool Monochrome,
                                             const TReferenceDevice& Reference, QString* Error);

// Bytes of an output as Qt holds them.
QByteArray ToByteArray(const TBytes& Bytes);
