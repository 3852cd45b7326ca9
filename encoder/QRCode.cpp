#include "QRCode.h"

#include <algorithm>

#include "CodePage.h"

namespace tarnwick {

namespace {

// The text up to its terminating zero, but no further than Limit units: a
// longer text is refused unread, however long it is.
std::u16string_view Measure(const char16_t* Text, size_t Limit)
{
    if (Text == nullptr)
        return {};
    size_t n = 0;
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

TQRCode::TQRCode(std::string_view Bytes, uint32_t Options, int CodePage)
    : FText(Bytes), FCodePage(CodePage)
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

void TQRCode::Encode()
{
    // Longer texts cannot fit any version; refusing them up front keeps the
    // segment table within bounds.
    FTextLen = FText.size() <= static_cast<size_t>(kMaxTextBytes) ? static_cast<int32_t>(FText.size()) : 0;
    if (!FOptionsValid || FTextLen == 0) {
        FVersion = 0;
        FEncoded = false;
        return;
    }
    FVersion = ChooseVersion(FVersion);
    FEncoded = EncodeSymbol();
}

bool TQRCode::EncodeSymbol()
{
    if (FTextLen == 0 || FVersion == 0)
        return false;
    AddTerminatorAndPad();
    const VersionRow& row = VersionTable[FVersion];
    FTotalCodewords = row.TotalCodewords;
    InterleaveData();
    const BlockGroup& g1 = row.Group1[FLevel];
    const BlockGroup& g2 = row.Group2[FLevel];
    int dataPos = 0;
    int block = 0;
    const TRemainderTable table(g1.Total - g1.Data);  // both groups have as many
    EncodeBlocks(table, g1.Count, g1.Data, dataPos, block);
    EncodeBlocks(table, g2.Count, g2.Data, dataPos, block);
    // Placement reads eight bytes at a time; past the end it must read zeros.
    std::fill_n(FCodewords + FTotalCodewords, 8, uint8_t{0});
    FSize = 4 * FVersion + 17;
    return BuildMatrix();
}

std::vector<TQRCode::Segment> TQRCode::Segments() const
{
    std::vector<Segment> segments;
    segments.reserve(static_cast<size_t>(FSegCount));
    for (int32_t k = 0; k < FSegCount; ++k)
        segments.push_back({FSegMode[k], FSegLen[k]});
    return segments;
}

}  // namespace tarnwick
