#include "Clipboard.h"

#include "Bitmap.h"
#include "Svg.h"

QByteArray ToByteArray(const TBytes& Bytes)
{
    return QByteArray(reinterpret_cast<const char*>(Bytes.data()), static_cast<qsizetype>(Bytes.size()));
}

std::unique_ptr<QMimeData> MakeClipboardData(const TOutputSymbol& Symbol, int Dpi, bool Monochrome,
                                             const TReferenceDevice& Reference, QString* Error)
{
    std::string error;
    std::optional<TBytes> emf = CreateMetafile(Symbol, Dpi, Reference, &error);
    if (!emf || !WriteMetafile(*emf, Dpi)) {
        if (Error != nullptr)
            *Error = QString::fromStdString(emf ? std::string("the header cannot be rescaled") : error);
        return nullptr;
    }
    const std::optional<TBytes> svg = WriteSvg(Symbol, Dpi, nullptr);
    const std::optional<TBytes> png = WritePng(Symbol, Dpi, Monochrome, nullptr);
    auto data = std::make_unique<QMimeData>();
    data->setData(kMimeEmf, ToByteArray(*emf));
    data->setData(kMimeXEmf, ToByteArray(*emf));
    // The vector formats are enough for a paste when the bitmap is too large to make.
    if (svg)
        data->setData(kMimeSvg, ToByteArray(*svg));
    if (png)
        data->setData(kMimePng, ToByteArray(*png));
    return data;
}
