// TQRCode: one object encodes one text into one finished QR Code symbol.
// The constructor runs the whole pipeline: text conversion and options,
// version search with segmentation and bit stream, terminator and padding,
// error correction and interleaving, function patterns, placement and masking.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "encoder/BitLine.h"
#include "encoder/Tables.h"
#include "encoder/Workspace.h"

namespace tarnwick {

class TQRCode {
public:
    // Text: zero-terminated UTF-16, null counts as empty. Converted with the
    // process's code page, or with 936 when the option word's Hanzi switch is on.
    TQRCode(const char16_t* Text, uint32_t Options);

    // Encodes bytes that are already in CodePage; the Kanji test applies only
    // under 932 and the Hanzi test only with the switch on. For tests and tools
    // that work below the text conversion.
    TQRCode(std::string_view Bytes, uint32_t Options, int CodePage);

    TQRCode(const TQRCode&) = delete;
    TQRCode& operator=(const TQRCode&) = delete;

    // --- Results, valid after construction ---
    bool Encoded() const { return FEncoded; }
    int Version() const { return FVersion; }  // 1..40 when encoded
    int Mask() const { return FMask; }        // 0..7 when encoded
    int Size() const { return FSize; }        // modules per side
    int Level() const { return FLevel; }
    int Rotation() const { return FRotation; }
    int CodePage() const { return FCodePage; }
    const std::string& Text() const { return FText; }  // the converted bytes
    // The symbol as Size() columns of bits: bit y of column x is module (x, y),
    // 1 dark, when encoded.
    const TBitLine* Matrix() const { return FSymbol->Matrix; }

    struct Segment {
        uint8_t Mode;
        int32_t Length;  // bytes of Text()
        bool operator==(const Segment&) const = default;
    };
    // The segmentation of the chosen version's group (or of the last group tried).
    std::vector<Segment> Segments() const;
    // The data codewords followed by pads, then the final interleaved
    // sequence; null when no version holds the text.
    const uint8_t* DataCodewords() const { return FSymbol ? FSymbol->Data : nullptr; }
    const uint8_t* Codewords() const { return FSymbol ? FSymbol->Codewords : nullptr; }
    int TotalCodewords() const { return FTotalCodewords; }

    // The character classes, values and costs of the segmentation.
    static bool IsNumeric(uint8_t C);
    static bool IsAlphanumeric(uint8_t C);
    static bool IsKanji(uint8_t Lead, uint8_t Trail);
    static bool IsHanzi(uint8_t Lead, uint8_t Trail);
    static int AlphanumericValue(uint8_t C);
    static int KanjiValue(uint16_t W);
    static int HanziValue(uint16_t W);
    static int32_t SegmentBits(uint8_t Mode, int32_t Len, int Group);

private:
    void DecodeOptions(uint32_t Options);
    void Encode();

    std::string FText;
    int32_t FTextLen = 0;
    int32_t FRotation = 0;
    int32_t FLevel = 0;
    int32_t FMask = 0;
    int32_t FVersion = 0;
    int32_t FSize = 0;
    bool FEncoded = false;
    bool FHanzi = false;
    bool FOptionsValid = true;
    int32_t FCodePage = 0;  // code page of FText: decides which bytes pair up
    int32_t FBitCount = 0;
    int32_t FTotalCodewords = 0;
    // The working arrays, sized by the text and by the chosen version; kept
    // for the accessors above. Held in place, with room of their own for
    // short texts and small symbols (Workspace.h).
    std::optional<TTextWorkspace> FTextWork;
    std::optional<TSymbolWorkspace> FSymbol;
};

}  // namespace tarnwick
