#include "encoder/QRCode.h"

#include <algorithm>

#include "encoder/CodePage.h"
#include "encoder/Stages.h"

namespace tarnwick {

namespace {

// The text up to its terminating zero, but no further than Limit units: a
// longer text is refused unread, however long it is.
std::u16string_view Measure(const char16_t* Text, size_t Limit)
{
    if (Text == nullptr)
        return {};
    // Four units a step, each read only once the one before it is known not
    // to end the text: the limit is tested once a step, not once a unit.
    size_t n = 0;
    for (; n + 4 <= Limit; n += 4) {
        if (Text[n] == 0)
            return std::u16string_view(Text, n);
        if (Text[n + 1] == 0)
            return std::u16string_view(Text, n + 1);
        if (Text[n + 2] == 0)
            return std::u16string_view(Text, n + 2);
        if (Text[n + 3] == 0)
            return std::u16string_view(Text, n + 3);
    }
    while (n < Limit && Text[n] != 0)
        ++n;
    return std::u16string_view(Text, n);
}

}  // namespace

TQRCode::TQRCode(const char16_t* Text, uint32_t Options)
{
    DecodeOptions(Options);
    // Chinese-character mode exists only for GB 2312 text, so the switch
    // brings its code page with it.
    FCodePage = FHanzi ? CodePageGbk : AnsiCodePage();
    // A text that cannot fit is refused in time bounded by what can: more
    // units than any symbol's bytes can come from are not converted at all,
    // and the conversion stops once it has made more bytes than fit.
    const std::u16string_view text = Measure(Text, kMaxTextUnits + 1);
    if (text.size() <= static_cast<size_t>(kMaxTextUnits))
        FText = ConvertText(text, FCodePage, kMaxTextBytes);
    Encode();
}

TQRCode::TQRCode(std::string_view Bytes, uint32_t Options, int CodePage) : FText(Bytes), FCodePage(CodePage)
{
    DecodeOptions(Options);
    Encode();
}

void TQRCode::DecodeOptions(uint32_t Options)
{
    FRotation = static_cast<int32_t>((Options >> 8) & 0xF);
    FLevel = static_cast<int32_t>((Options >> 12) & 0xF);
    FMask = static_cast<int32_t>((Options >> 16) & 0xF) - 1;
    FVersion = static_cast<int32_t>((Options >> 20) & 0x3F);
    FHanzi = ((Options >> 26) & 1) != 0;
    FOptionsValid = FRotation <= 3 && FLevel <= LevelH && FMask <= 7 && FVersion <= kMaxVersion;
}

// The pipeline: the text's runs, the version and the segmentation of its
// group, the data codewords, error correction and interleaving, the matrix.
void TQRCode::Encode()
{
    FEncoded = false;
    // Longer texts cannot fit any version.
    FTextLen = FText.size() <= static_cast<size_t>(kMaxTextBytes) ? static_cast<int32_t>(FText.size()) : 0;
    const std::string_view text(FText.data(), static_cast<size_t>(FTextLen));
    if (FTextLen > 0)
        FTextWork.emplace(FTextLen);
    if (!FOptionsValid || !FTextWork || !AnalyzeText(text, FCodePage, FHanzi, FTextWork->Runs)) {
        FVersion = 0;
        return;
    }

    const TVersionChoice choice = ChooseVersion(FTextWork->Runs, FTextLen, FLevel, FVersion, FTextWork->Segments);
    FVersion = choice.Version;
    if (FVersion == 0)
        return;

    const VersionRow& row = VersionTable[FVersion];
    const int capacity = row.DataCodewords[FLevel];
    FTotalCodewords = row.TotalCodewords;
    FSize = 4 * FVersion + 17;
    FSymbol.emplace(capacity, FTotalCodewords, FSize);

    FBitCount = EncodeData(text, FTextWork->Segments, choice.Group, FSymbol->Data);
    AddTerminatorAndPad(FBitCount, capacity, FSymbol->Data);
    InterleaveCodewords(FSymbol->Data, FVersion, FLevel, FSymbol->Codewords);
    const int mask = BuildMatrix(FVersion, FLevel, FMask, *FSymbol);
    FEncoded = mask >= 0;
    if (FEncoded)
        FMask = mask;
}

std::vector<TQRCode::Segment> TQRCode::Segments() const
{
    std::vector<Segment> segments;
    if (!FTextWork)
        return segments;
    const TSegmentTable& table = FTextWork->Segments;
    segments.reserve(static_cast<size_t>(table.Count));
    for (int32_t k = 0; k < table.Count; ++k)
        segments.push_back({table.Mode[k], table.Len[k]});
    return segments;
}

}  // namespace tarnwick
