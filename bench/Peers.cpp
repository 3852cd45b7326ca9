/*
 * Wraps DrawQRCode and four other QR encoders behind one Encode signature. Each takes a Workload's
 * text, error-correction level and mask, and when Out is given it copies the finished matrix into
 * a Symbol row by row, with 1 for dark. Encoders lists them with Tarnwick first, which the
 * benchmark relies on to tell ours from the peers. MaskOf reads a copied symbol's mask back from
 * its format bits so that the symbols can be compared.
 */
#include "bench/Peers.h"

#include <ZXing/BarcodeFormat.h>
#include <ZXing/BitMatrix.h>
#include <ZXing/MultiFormatWriter.h>
#include <qrcodegen/qrcodegen.hpp>
#include <qrencode.h>
#include <zint.h>

#include "Tarnwick.h"

// Exported by libqrencode but left out of its public header: the encoder
// with a fixed mask, the only way to fix one there.
extern "C" QRcode* QRcode_encodeMask(QRinput* input, int mask);

namespace tarnwick::bench {

namespace {

std::string NoCaveat(const Workload&) { return {}; }

// --- Tarnwick: DrawQRCode with no device and a rectangle array ---

bool EncodeTarnwick(const Workload& W, Symbol* Out)
{
    // thread_local and sized to QR_MAX_RECTS_ANY once per thread, so the timed calls do not pay
    // for the array.
    thread_local std::vector<RECT> rects(QR_MAX_RECTS_ANY);
    RECT bounds{0, 0, 0, 0};
    const uint32_t result = DrawQRCode(nullptr, W.Text16.c_str(), &bounds, rects.data(), 1, 0, TarnwickOptions(W));
    if (result == 0)
        return false;
    if (Out != nullptr) {
        // Bounds start at zero and the right edge is taken as the width in modules, so each
        // rectangle is filled into Dark module by module.
        Out->Size = bounds.right;
        Out->Dark.assign(static_cast<size_t>(Out->Size) * Out->Size, 0);
        for (uint32_t i = 0; i < QRResultCount(result); ++i) {
            const RECT& r = rects[i];
            for (int y = r.top; y < r.bottom; ++y)
                for (int x = r.left; x < r.right; ++x)
                    Out->Dark[static_cast<size_t>(y) * Out->Size + x] = 1;
        }
    }
    return true;
}

// --- libqrencode ---

bool EncodeQrencode(const Workload& W, Symbol* Out)
{
    const auto level = static_cast<QRecLevel>(W.Level);
    QRcode* code = nullptr;
    // A fixed mask needs the lower-level input API, since QRcode_encodeMask is the call here that
    // takes a mask.
    if (W.Mask >= 0) {
        // The whole text as one 8-bit segment, as QRcode_encodeString makes
        // of lower-case letters.
        QRinput* input = QRinput_new2(0, level);
        if (input == nullptr)
            return false;
        if (QRinput_append(input, QR_MODE_8, static_cast<int>(W.Text.size()),
                           reinterpret_cast<const unsigned char*>(W.Text.data())) == 0)
            code = QRcode_encodeMask(input, W.Mask);
        QRinput_free(input);
    } else if (W.Text.find_first_not_of("abcdefghijklmnopqrstuvwxyz") == std::string::npos) {
        // Text that is all lower case goes as one 8-bit segment, the same choice the masked path
        // makes.
        code = QRcode_encodeString8bit(W.Text.c_str(), 0, level);
    } else {
        // Splits into numeric, alphanumeric and 8-bit segments itself.
        code = QRcode_encodeString(W.Text.c_str(), 0, level, QR_MODE_8, 1);
    }
    if (code == nullptr)
        return false;
    if (Out != nullptr) {
        Out->Size = code->width;
        Out->Dark.resize(static_cast<size_t>(code->width) * code->width);
        // Only bit 0 of each libqrencode byte is the module's colour; the other bits mark which
        // part of the symbol the module belongs to.
        for (size_t i = 0; i < Out->Dark.size(); ++i)
            Out->Dark[i] = code->data[i] & 1;
    }
    QRcode_free(code);
    return true;
}

// --- zint ---

bool EncodeZint(const Workload& W, Symbol* Out)
{
    zint_symbol* symbol = ZBarcode_Create();
    if (symbol == nullptr)
        return false;
    symbol->symbology = BARCODE_QRCODE;
    symbol->input_mode = DATA_MODE;
    symbol->option_1 = W.Level + 1;                          // 1 L .. 4 H
    // Mask 3 gives (3 + 1) << 8 = 0x400, and a negative mask leaves 0.
    symbol->option_3 = W.Mask >= 0 ? (W.Mask + 1) << 8 : 0;  // mask + 1 in bits 8..10
    const int error =
        ZBarcode_Encode(symbol, reinterpret_cast<const unsigned char*>(W.Text.data()), static_cast<int>(W.Text.size()));
    // Warnings are below ZINT_ERROR, so an encode that only warns still counts as done.
    const bool ok = error < ZINT_ERROR;
    if (ok && Out != nullptr) {
        Out->Size = symbol->width;
        Out->Dark.resize(static_cast<size_t>(symbol->width) * symbol->rows);
        // Each row is packed eight modules to a byte, lowest bit first, so x = 10 is bit 2 of byte
        // 1.
        for (int y = 0; y < symbol->rows; ++y)
            for (int x = 0; x < symbol->width; ++x)
                Out->Dark[static_cast<size_t>(y) * symbol->width + x] =
                    (symbol->encoded_data[y][x >> 3] >> (x & 7)) & 1;
    }
    ZBarcode_Delete(symbol);
    return ok;
}

// --- zxing-cpp ---

bool EncodeZxing(const Workload& W, Symbol* Out)
{
    try {
        // Levels 0..8 of the writer: 1 L, 3 M, 5 Q, 7 H.
        const ZXing::BitMatrix matrix = ZXing::MultiFormatWriter(ZXing::BarcodeFormat::QRCode)
                                            .setMargin(0)
                                            .setEccLevel(W.Level * 2 + 1)
                                            .encode(W.Text, 0, 0);
        if (Out != nullptr) {
            Out->Size = matrix.width();
            Out->Dark.resize(static_cast<size_t>(matrix.width()) * matrix.height());
            for (int y = 0; y < matrix.height(); ++y)
                for (int x = 0; x < matrix.width(); ++x)
                    Out->Dark[static_cast<size_t>(y) * matrix.width() + x] = matrix.get(x, y) ? 1 : 0;
        }
        // Failures are thrown and caught below; an empty matrix also counts as a failure.
        return matrix.width() > 0;
    } catch (const std::exception&) {
        return false;
    }
}

std::string ZxingCaveat(const Workload& W)
{
    return W.Mask >= 0 ? "its writer cannot fix the mask: automatic mask" : std::string();
}

// --- nayuki qrcodegen ---

bool EncodeQrcodegen(const Workload& W, Symbol* Out)
{
    using qrcodegen::QrCode;
    using qrcodegen::QrSegment;
    try {
        // Allows versions 1 to 40 and passes W.Mask as given, where -1 lets qrcodegen choose.
        // Boosting the level is off, so the workload's level is kept.
        const QrCode code = QrCode::encodeSegments(QrSegment::makeSegments(W.Text.c_str()),
                                                   static_cast<QrCode::Ecc>(W.Level), 1, 40, W.Mask, false);
        if (Out != nullptr) {
            Out->Size = code.getSize();
            Out->Dark.resize(static_cast<size_t>(code.getSize()) * code.getSize());
            for (int y = 0; y < code.getSize(); ++y)
                for (int x = 0; x < code.getSize(); ++x)
                    Out->Dark[static_cast<size_t>(y) * code.getSize() + x] = code.getModule(x, y) ? 1 : 0;
        }
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

}  // namespace

uint32_t TarnwickOptions(const Workload& W)
{
    // Mask + 1 packs -1 (no fixed mask) as 0, and masks 0 to 7 as 1 to 8.
    return QRPackOptions(static_cast<uint32_t>(W.Level), static_cast<uint32_t>(W.Mask + 1), QR_VERSION_AUTO,
                         QR_ROTATE_NONE, 0);
}

const std::vector<Encoder>& Encoders()
{
    // Tarnwick must stay first, because Main.cpp finds our results through Encoders().front().
    static const std::vector<Encoder> encoders = {
        {"Tarnwick", EncodeTarnwick, NoCaveat},   {"qrencode", EncodeQrencode, NoCaveat},
        {"zint", EncodeZint, NoCaveat},           {"zxing", EncodeZxing, ZxingCaveat},
        {"qrcodegen", EncodeQrcodegen, NoCaveat},
    };
    return encoders;
}

int MaskOf(const Symbol& S)
{
    if (S.Size < 21)
        return -1;
    // Bits 14..9 along row 8, 8..6 round the corner, 5..0 up column 8.
    static constexpr int kCells[15][2] = {{0, 8}, {1, 8}, {2, 8}, {3, 8}, {4, 8}, {5, 8}, {7, 8}, {8, 8},
                                          {8, 7}, {8, 5}, {8, 4}, {8, 3}, {8, 2}, {8, 1}, {8, 0}};
    int word = 0;
    for (const auto& cell : kCells)
        word = word << 1 | (S.At(cell[0], cell[1]) ? 1 : 0);
    word ^= 0x5412;
    // The five data bits and their ten check bits must agree.
    int check = (word >> 10) << 10;
    // Long division by 0x537 over the five data bits leaves a ten-bit remainder in bits 9..0,
    // which a valid word carries as its low ten bits.
    for (int bit = 14; bit >= 10; --bit)
        if (check & (1 << bit))
            check ^= 0x537 << (bit - 10);
    // The mask is the low three of the five data bits, so data 0b01101 gives mask 5.
    return (word & 0x3FF) == check ? (word >> 10) & 7 : -1;
}

}  // namespace tarnwick::bench
