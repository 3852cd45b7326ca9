// zxing-cpp behind the decoder module's C interface.
#include "cli/Decoder.h"

#include <ZXing/ReadBarcode.h>

#include <cstdlib>
#include <cstring>
#include <string>

namespace {

// Returns a malloc'd copy with its terminator, for the caller to free through
// tarnwick_decoded_free; null when allocation fails.
char* Copy(const std::string& Text)
{
    char* out = static_cast<char*>(std::malloc(Text.size() + 1));
    if (out != nullptr)
        std::memcpy(out, Text.c_str(), Text.size() + 1);
    return out;
}

}  // namespace

// Frees the four strings and zeroes the struct, so a second call only frees null pointers.
extern "C" __attribute__((visibility("default"))) void tarnwick_decoded_free(TDecoded* Decoded)
{
    std::free(Decoded->Bytes);
    std::free(Decoded->Text);
    std::free(Decoded->Level);
    std::free(Decoded->Error);
    *Decoded = TDecoded{};
}

extern "C" __attribute__((visibility("default"))) int
tarnwick_decode(const uint8_t* Pixels, int Width, int Height, int Stride, const char* CharacterSet, TDecoded* Out)
{
    *Out = TDecoded{};
    try {
        ZXing::DecodeHints hints;
        hints.setFormats(ZXing::BarcodeFormat::QRCode).setTryHarder(true).setTryRotate(true).setReturnErrors(true);
        if (CharacterSet != nullptr && *CharacterSet != '\0')
            hints.setCharacterSet(CharacterSet);
        const ZXing::Result result =
            ZXing::ReadBarcode(ZXing::ImageView(Pixels, Width, Height, ZXing::ImageFormat::Lum, Stride), hints);
        // Found means a QR symbol was located; Valid means it decoded without error, so Found can
        // hold while Valid does not.
        Out->Found = result.format() != ZXing::BarcodeFormat::None;
        Out->Valid = result.isValid();
        const std::string bytes(result.bytes().begin(), result.bytes().end());
        Out->Bytes = Copy(bytes);
        Out->ByteCount = bytes.size();
        Out->Text = Copy(result.text());
        Out->Level = Copy(result.ecLevel());
        Out->Error = Copy(result.isValid() ? std::string() : ZXing::ToString(result.error()));
        // If any copy failed, everything made so far is freed and 0 is returned, so the caller
        // never gets a half-filled result.
        if (!Out->Bytes || !Out->Text || !Out->Level || !Out->Error) {
            tarnwick_decoded_free(Out);
            return 0;
        }
        return 1;
    } catch (...) {
        tarnwick_decoded_free(Out);
        return 0;
    }
}
