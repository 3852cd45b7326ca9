// An Enhanced Metafile of the kind output/ records, painted back into a
// picture so that --verify and --check can decode it without a second program:
// solid brushes and PATCOPY block transfers, which is all such a symbol uses.
#pragma once

#include <QByteArray>
#include <QImage>
#include <QString>
#include <optional>

bool LooksLikeMetafile(const QByteArray& Bytes);

// The drawing on white, scaled down where it is too large to decode quickly.
// Nothing, with Error set, when the records are malformed or draw nothing.
std::optional<QImage> MetafileImage(const QByteArray& Bytes, QString* Error);
