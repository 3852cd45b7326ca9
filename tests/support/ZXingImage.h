// Reads a QR Code in a Qt image with zxing-cpp, as a scanner would: the text
// as UTF-8, empty when no symbol is read. Include where ZX_USE_UTF8 is defined.
#pragma once

#include <ZXing/ReadBarcode.h>

#include <QImage>
#include <string>

namespace tarnwick::test {

inline std::string ReadQRCode(const QImage& Image)
{
    const QImage gray = Image.convertToFormat(QImage::Format_Grayscale8);
    const ZXing::ImageView view(gray.constBits(), gray.width(), gray.height(), ZXing::ImageFormat::Lum,
                                static_cast<int>(gray.bytesPerLine()));
    ZXing::DecodeHints hints;
    hints.setFormats(ZXing::BarcodeFormat::QRCode);
    const ZXing::Result result = ZXing::ReadBarcode(view, hints);
    return result.isValid() ? result.text() : std::string();
}

}  // namespace tarnwick::test
