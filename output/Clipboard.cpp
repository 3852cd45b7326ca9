#include "Clipboard.h"

#include "Bitmap.h"
#include "Svg.h"

std::unique_ptr<QMimeData> MakeClipboardData(const TOutputSymbol& Symbol, int Dpi, bool Monochrome,
                                             const TReferenceDevice& Reference, QString* Error)
{
    std::optional<QByteArray> emf = CreateMetafile(Symbol, Dpi, Reference, Error);
    if (!emf)
        return nullptr;
    WriteMetafile(*emf, Dpi);
    const std::optional<QByteArray> svg = WriteSvg(Symbol, Dpi, Error);
    const std::optional<QByteArray> png = WritePng(Symbol, Dpi, Monochrome, Error);
    auto data = std::make_unique<QMimeData>();
    data->setData(kMimeEmf, *emf);
    data->setData(kMimeXEmf, *emf);
    // The vector formats are enough for a paste when the bitmap is too large to make.
    if (svg)
        data->setData(kMimeSvg, *svg);
    if (png)
        data->setData(kMimePng, *png);
    return data;
}
