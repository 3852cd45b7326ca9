// Reading a symbol back with zxing-cpp and comparing it with the text, so that
// "written" also means "scans".
#pragma once

#include <QByteArray>
#include <QImage>
#include <QString>
#include <optional>

#include "Tarnwick.h"

struct TExpected {
    QString Text;
    bool Hanzi = false;
    std::optional<uint32_t> Level;  // compared only when known
};

struct TVerdict {
    bool Matches = false;
    QString Message;  // what was read, or what differs
};

// The bytes the library puts in the symbol for Text: its code page conversion.
QByteArray ExpectedBytes(const QString& Text, bool Hanzi);

// Decodes the picture as it would be seen on a white page.
TVerdict VerifyPicture(const QImage& Picture, const TExpected& Expected);

// A PNG, BMP or EMF by its content. Nothing, with Error set, when it is none.
std::optional<QImage> LoadPicture(const QByteArray& Bytes, QString* Error);
