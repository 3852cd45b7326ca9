// TQRCode: one object encodes one text into one finished QR Code symbol.
// The constructor runs the whole pipeline: text conversion and options,
// version search with segmentation and bit stream, terminator and padding,
// error correction and interleaving, function patterns, placement and masking.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "BitLine.h"
#include "RemainderTable.h"
#include "Tables.h"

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
    int Version() const { return FVersion; }        // 1..40 when encoded
    int Mask() const { return FMask; }              // 0..7 when encoded
    int Size() const { return FSize; }              // modules per side
    int Level() const { return FLevel; }
    int Rotation() const { return FRotation; }
    int CodePage() const { return FCodePage; }
    const std::string& Text() const { return FText; }  // the converted bytes
    // 1 dark, 0 light, for 0 <= x, y < Size().
    uint8_t Module(int x, int y) const { return FMatrix[x].Get(y) ? 1 : 0; }
    // The symbol as columns of bits: bit y of column x is module (x, y).
    const TBitLine* Matrix() const { return FMatrix; }

    struct Segment {
        uint8_t Mode;
        int32_t Length;  // bytes of Text()
        bool operator==(const Segment&) const = default;
    };
    // The segmentation of the chosen version's group (or of the last group tried).
    std::vector<Segment> Segments() const;
    // The data codewords followed by pads, then the final interleaved sequence.
    const uint8_t* DataCodewords() const { return FBitBuffer; }
    const uint8_t* Codewords() const { return FCodewords; }
    int TotalCodewords() const { return FTotalCodewords; }

    // Pure helpers of the segmentation, exposed for tests.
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

    // Segmentation.
    bool AnalyzeText();
    void JoinSegment(int32_t K);
    void MergeAlphanumeric(int Group);
    void MergeByte(int Group);
    void MergeInto(uint8_t Target, int Group, const int32_t* Len, const uint8_t* Mode, int32_t Count);

    // Bit stream and version.
    int32_t DataBits(int Group) const;
    void EncodeData(int Group);
    int FindVersion(int Version);
    int ChooseVersion(int Version);
    bool EncodeSymbol();
    void AddTerminatorAndPad();

    // Error correction.
    void InterleaveData();
    void EncodeBlocks(const TRemainderTable& Table, int Count, int DataLen, int& DataPos, int& Block);

    // Matrix.
    bool BuildMatrix();
    void PutFunctionPatterns();
    void PutFunctionModule(int X, int Y, bool Dark);
    void PutFunctionColumn(int X, int Y, int Count, uint32_t Dark);
    void PutFinderPattern(int X, int Y);
    void PutAlignmentPattern(int X, int Y);
    void PutVersionInfo();
    void PutFormatInfo(int Mask, bool Rows);
    void PlaceCodewords();
    void ApplyMask(int Mask, bool Rows);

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
    int32_t FCodePage = 0;  // code page of FText: decides whether Kanji applies
    int32_t FBitCount = 0;
    int32_t FTotalCodewords = 0;
    int32_t FSegCount = 0;
    int32_t FRunCount = 0;
    // The large buffers are left uninitialised: each step writes what the
    // next one reads, which saves clearing some 100 KB per symbol.
    // The finished symbol, column by column.
    TBitLine FMatrix[kMaxSide];
    // The text's runs of one character class, as AnalyzeText finds them; the
    // merge passes of each version group start again from these.
    int32_t FRunLen[kMaxTextBytes];
    uint8_t FRunMode[kMaxTextBytes];
    // The segments of one version group: at most one per byte.
    int32_t FSegLen[kMaxTextBytes];
    uint8_t FSegMode[kMaxTextBytes];
    uint8_t FBitBuffer[kMaxDataCodewords];
    // Placement reads whole words, so 8 zero bytes follow the last codeword.
    uint8_t FCodewords[kMaxCodewords + 8];
    // Which modules are function patterns, and the symbol before masking
    // (dark function modules and the placed data), by columns; by rows as
    // well while the mask is chosen, and the masked rows.
    TBitLine FFunction[kMaxSide];
    TBitLine FBase[kMaxSide];
    TBitLine FFunctionRows[kMaxSide];
    TBitLine FBaseRows[kMaxSide];
    TBitLine FRows[kMaxSide];
};

}  // namespace tarnwick
