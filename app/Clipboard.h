// What a copy puts on the clipboard: the rescaled metafile, for office
// programs, plus SVG and PNG at the same physical size, so that a paste works
// in LibreOffice, Inkscape and image programs alike.
#pragma once

#include <QMimeData>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <memory>
#include <optional>

#include "output/Metafile.h"

inline const QString kMimeEmf = QStringLiteral("image/emf");
inline const QString kMimeXEmf = QStringLiteral("image/x-emf");
inline const QString kMimeSvg = QStringLiteral("image/svg+xml");
inline const QString kMimePng = QStringLiteral("image/png");

// Above this many pixels in either direction the PNG is not offered: a
// version 40 symbol at 1200 dpi would be a picture of most of a gigabyte.
inline constexpr int kClipboardPngLimit = 4096;

// The metafile is made at once, so that a failure is known before the copy;
// SVG and PNG are made only when a pasting program asks for them, once.
class TClipboardData final : public QMimeData {
public:
    TClipboardData(TOutputSymbol Symbol, int Dpi, bool Monochrome, QByteArray Metafile, bool OfferPng);

    QStringList formats() const override;
    bool hasFormat(const QString& MimeType) const override;
    // Which of the later formats have been made so far (for tests).
    bool Rendered(const QString& MimeType) const;

protected:
    QVariant retrieveData(const QString& MimeType, QMetaType Type) const override;

private:
    TOutputSymbol FSymbol;
    int FDpi;
    bool FMonochrome;
    QByteArray FMetafile;
    bool FOfferPng;
    mutable std::optional<QByteArray> FSvg;
    mutable std::optional<QByteArray> FPng;
};

std::unique_ptr<TClipboardData> MakeClipboardData(const TOutputSymbol& Symbol, int Dpi, bool Monochrome,
                                                  const TReferenceDevice& Reference, TOutputError* Error);

// Bytes of an output as Qt holds them.
QByteArray ToByteArray(const TBytes& Bytes);
