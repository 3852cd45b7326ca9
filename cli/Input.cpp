#include "Input.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

std::optional<QString> DecodeText(const QByteArray& Bytes, QString* Error)
{
    if (!Bytes.isValidUtf8()) {
        *Error = QStringLiteral("the text is not UTF-8");
        return std::nullopt;
    }
    const QString text = QString::fromUtf8(Bytes.startsWith("\xEF\xBB\xBF") ? Bytes.mid(3) : Bytes);
    if (text.contains(QChar(0))) {
        *Error = QStringLiteral("the text contains a NUL character, which cannot be encoded");
        return std::nullopt;
    }
    return text;
}

std::optional<QByteArray> ReadStandardInput(QString* Error)
{
    QByteArray bytes;
    char buffer[65536];
    for (;;) {
        const size_t n = std::fread(buffer, 1, sizeof buffer, stdin);
        bytes.append(buffer, static_cast<qsizetype>(n));
        if (n < sizeof buffer)
            break;
    }
    if (std::ferror(stdin)) {
        *Error = QStringLiteral("cannot read standard input: %1").arg(QString::fromLocal8Bit(std::strerror(errno)));
        return std::nullopt;
    }
    if (bytes.endsWith('\n')) {
        bytes.chop(1);
        if (bytes.endsWith('\r'))
            bytes.chop(1);
    }
    return bytes;
}
