// The text to encode: TEXT from the command line or standard input, as UTF-8.
#pragma once

#include <QByteArray>
#include <QString>
#include <optional>

// Strict UTF-8: nothing, with Error set, for malformed bytes or a NUL (the
// library reads the text up to its first NUL). A leading byte order mark goes.
std::optional<QString> DecodeText(const QByteArray& Bytes, QString* Error);

// Standard input up to its end, less one final "\n" or "\r\n", which echo
// and editors add. Nothing, with Error set, when it cannot be read.
std::optional<QByteArray> ReadStandardInput(QString* Error);
