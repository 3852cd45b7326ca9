/*
 * Puts an output symbol on the clipboard in several formats, with the metafile made up front and
 * the SVG and PNG rendered only when a reader asks for them. MakeClipboardData builds the metafile
 * and offers PNG only when the laid-out symbol fits within kClipboardPngLimit. retrieveData keeps
 * each lazy rendering in FSvg or FPng, so later requests reuse it, and Rendered reports whether
 * that has happened yet.
 */
#include "app/Clipboard.h"

#include "output/Bitmap.h"
#include "output/Svg.h"

QByteArray ToByteArray(const TBytes& Bytes)
{
    return QByteArray(reinterpret_cast<const char*>(Bytes.data()), static_cast<qsizetype>(Bytes.size()));
}

TClipboardData::TClipboardData(TOutputSymbol Symbol, int Dpi, bool Monochrome, QByteArray Metafile, bool OfferPng)
    : FSymbol(std::move(Symbol)), FDpi(Dpi), FMonochrome(Monochrome), FMetafile(std::move(Metafile)),
      FOfferPng(OfferPng)
{
}

QStringList TClipboardData::formats() const
{
    QStringList list{kMimeEmf, kMimeXEmf, kMimeSvg};
    if (FOfferPng)
        list << kMimePng;
    return list;
}

bool TClipboardData::hasFormat(const QString& MimeType) const { return formats().contains(MimeType); }

// The metafile formats, and any other type, count as already rendered.
bool TClipboardData::Rendered(const QString& MimeType) const
{
    return MimeType == kMimeSvg ? FSvg.has_value() : MimeType == kMimePng ? FPng.has_value() : true;
}

QVariant TClipboardData::retrieveData(const QString& MimeType, QMetaType) const
{
    if (MimeType == kMimeEmf || MimeType == kMimeXEmf)
        return FMetafile;
    // An output that cannot be made is an empty answer; the metafile stays.
    const auto made = [](const std::optional<TBytes>& Bytes) { return Bytes ? ToByteArray(*Bytes) : QByteArray(); };
    if (MimeType == kMimeSvg) {
        // A rendering that fails is cached as an empty array, so it is not tried again.
        if (!FSvg)
            FSvg = made(WriteSvg(FSymbol, FDpi, nullptr));
        return *FSvg;
    }
    // PNG is answered only when it was offered.
    if (MimeType == kMimePng && FOfferPng) {
        if (!FPng)
            FPng = made(WritePng(FSymbol, FDpi, FMonochrome, nullptr));
        return *FPng;
    }
    return QVariant();
}

std::unique_ptr<TClipboardData> MakeClipboardData(const TOutputSymbol& Symbol, int Dpi, bool Monochrome,
                                                  const TReferenceDevice& Reference, TOutputError* Error)
{
    // Without a metafile no clipboard data is made, and Error holds the reason.
    const std::optional<TBytes> emf = CreateRescaledMetafile(Symbol, Dpi, Reference, Error);
    if (!emf)
        return nullptr;
    const TOutputLayout layout = LayOutSymbol(Symbol, Dpi);
    // The PNG is offered only when both its width and its height are within the limit.
    const bool offerPng = layout.Width() <= kClipboardPngLimit && layout.Height() <= kClipboardPngLimit;
    return std::make_unique<TClipboardData>(Symbol, Dpi, Monochrome, ToByteArray(*emf), offerPng);
}
