#include "Verify.h"

#include <QPainter>
#include <ZXing/ReadBarcode.h>
#include <algorithm>

#include "CodePage.h"
#include "MetafileImage.h"

namespace {

constexpr int kMaxSide = 4000;  // pixels; larger pictures are decoded scaled down
constexpr qsizetype kExcerpt = 24;  // characters shown either side of a difference

// Control characters and the like as escapes, so that the message stays one line.
QString Printable(const QString& Text)
{
    QString out;
    for (const QChar c : Text) {
        if (c == QLatin1Char('\n'))
            out += QStringLiteral("\\n");
        else if (c == QLatin1Char('\r'))
            out += QStringLiteral("\\r");
        else if (c == QLatin1Char('\t'))
            out += QStringLiteral("\\t");
        else if (c == QLatin1Char('\\'))
            out += QStringLiteral("\\\\");
        else if (c == QLatin1Char('"'))
            out += QStringLiteral("\\\"");
        else if (c.unicode() < 0x20 || c.unicode() == 0x7F)
            out += QStringLiteral("\\x%1").arg(c.unicode(), 2, 16, QLatin1Char('0'));
        else
            out += c;
    }
    return out;
}

QString Excerpt(const QString& Text, qsizetype From)
{
    const qsizetype start = std::max<qsizetype>(0, From - kExcerpt);
    QString out = Printable(Text.mid(start, From - start + kExcerpt));
    if (start > 0)
        out.prepend(QStringLiteral("..."));
    if (From + kExcerpt < Text.size())
        out += QStringLiteral("...");
    return QLatin1Char('"') + out + QLatin1Char('"');
}

std::optional<QString> StrictUtf8(const QByteArray& Bytes)
{
    if (!Bytes.isValidUtf8())
        return std::nullopt;
    return QString::fromUtf8(Bytes);
}

QString Hex(const QByteArray& Bytes, qsizetype From)
{
    const QByteArray part = Bytes.mid(From, 8);
    return part.isEmpty() ? QStringLiteral("(the end)") : QString::fromLatin1(part.toHex(' '));
}

// One line on what the symbol holds that the text does not.
QString DescribeDifference(const QByteArray& Read, const QByteArray& Expected)
{
    const auto mismatch = std::mismatch(Read.begin(), Read.end(), Expected.begin(), Expected.end());
    const qsizetype byte = mismatch.first - Read.begin();
    const std::optional<QString> readText = StrictUtf8(Read);
    const std::optional<QString> expectedText = StrictUtf8(Expected);
    if (readText && expectedText) {
        const auto at = std::mismatch(readText->begin(), readText->end(), expectedText->begin(), expectedText->end());
        const qsizetype character = at.first - readText->begin();
        return QStringLiteral("it reads %1 where the text is %2 (%3 characters read, %4 in the text, the first "
                              "difference at character %5)")
            .arg(Excerpt(*readText, character), Excerpt(*expectedText, character))
            .arg(readText->size())
            .arg(expectedText->size())
            .arg(character + 1);
    }
    return QStringLiteral("it holds %1 bytes where the text makes %2 in the code page; from byte %3 it holds %4 "
                          "where the text makes %5")
        .arg(Read.size())
        .arg(Expected.size())
        .arg(byte + 1)
        .arg(Hex(Read, byte), Hex(Expected, byte));
}

}  // namespace

QByteArray ExpectedBytes(const QString& Text, bool Hanzi)
{
    const int codePage = Hanzi ? tarnwick::CodePageGbk : tarnwick::AnsiCodePage();
    const std::string bytes =
        tarnwick::ConvertText(std::u16string_view(reinterpret_cast<const char16_t*>(Text.utf16()),
                                                  static_cast<size_t>(Text.size())),
                              codePage);
    return QByteArray(bytes.data(), static_cast<qsizetype>(bytes.size()));
}

std::optional<QImage> LoadPicture(const QByteArray& Bytes, QString* Error)
{
    if (LooksLikeMetafile(Bytes))
        return MetafileImage(Bytes, Error);
    QImage image;
    if (!image.loadFromData(Bytes)) {
        *Error = QStringLiteral("not a PNG, BMP or EMF picture");
        return std::nullopt;
    }
    return image;
}

TVerdict VerifyPicture(const QImage& Picture, const TExpected& Expected)
{
    // A white page round the picture, as a scanner would see it printed.
    QImage gray = Picture.convertToFormat(QImage::Format_Grayscale8);
    if (std::max(gray.width(), gray.height()) > kMaxSide)
        gray = gray.scaled(kMaxSide, kMaxSide, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    const int border = std::max(16, std::max(gray.width(), gray.height()) / 8);
    QImage page(gray.width() + 2 * border, gray.height() + 2 * border, QImage::Format_Grayscale8);
    if (gray.isNull() || page.isNull())
        return {false, QStringLiteral("not enough memory to decode the picture")};
    page.fill(255);
    {
        QPainter painter(&page);
        painter.drawImage(border, border, gray);
    }

    ZXing::DecodeHints hints;
    hints.setFormats(ZXing::BarcodeFormat::QRCode).setTryHarder(true).setTryRotate(true).setReturnErrors(true);
    const ZXing::Result result = ZXing::ReadBarcode(
        ZXing::ImageView(page.constBits(), page.width(), page.height(), ZXing::ImageFormat::Lum,
                         static_cast<int>(page.bytesPerLine())),
        hints);
    if (!result.isValid()) {
        if (result.format() == ZXing::BarcodeFormat::None)
            return {false, QStringLiteral("no QR Code symbol could be read from it: none was found, or it is too "
                                          "damaged to decode")};
        return {false, QStringLiteral("a QR Code symbol was found but could not be read: %1")
                           .arg(QString::fromStdString(ZXing::ToString(result.error())))};
    }

    const QByteArray read(reinterpret_cast<const char*>(result.bytes().data()),
                          static_cast<qsizetype>(result.bytes().size()));
    const QByteArray expected = ExpectedBytes(Expected.Text, Expected.Hanzi);
    if (read != expected)
        return {false, DescribeDifference(read, expected)};
    if (Expected.Level) {
        const QString level = QString(QLatin1Char("LMQH"[*Expected.Level & 3]));
        const QString readLevel = QString::fromStdString(result.ecLevel());
        if (readLevel != level)
            return {false, QStringLiteral("it reads as the text, but at level %1 where level %2 was asked for")
                               .arg(readLevel, level)};
    }
    return {true, QStringLiteral("it reads back as the text (%1 bytes, level %2)")
                      .arg(read.size())
                      .arg(QString::fromStdString(result.ecLevel()))};
}
