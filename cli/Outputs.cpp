#include "Outputs.h"

#include <QDir>
#include <QSaveFile>

#include "Bitmap.h"
#include "Svg.h"

std::optional<QByteArray> MakeFile(TFormat Format, const TOutputSymbol& Symbol, int Dpi, QString* Error)
{
    // As the program decides it: only exact black makes a 1-bit picture.
    const bool monochrome = Symbol.Color == 0;
    switch (Format) {
    case TFormat::Bitmap:
        return WriteBitmap(Symbol, Dpi, monochrome, Error);
    case TFormat::Png:
        return WritePng(Symbol, Dpi, monochrome, Error);
    case TFormat::Svg:
        return WriteSvg(Symbol, Dpi, Error);
    case TFormat::Metafile: {
        std::optional<QByteArray> metafile = CreateMetafile(Symbol, Dpi, kToolReference, Error);
        if (metafile)
            WriteMetafile(*metafile, Dpi);
        return metafile;
    }
    case TFormat::Terminal:
        break;
    }
    *Error = QStringLiteral("the terminal is no file");
    return std::nullopt;
}

bool SaveAtomically(const QString& Path, const QByteArray& Bytes, QString* Error)
{
    QSaveFile file(Path);
    if (file.open(QIODevice::WriteOnly) && file.write(Bytes) == Bytes.size() && file.commit())
        return true;
    *Error = QStringLiteral("cannot write %1: %2").arg(QDir::toNativeSeparators(Path), file.errorString());
    file.cancelWriting();
    return false;
}
