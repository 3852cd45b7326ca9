/*
 * Checks that a written symbol scans. VerifyPicture shrinks a very large picture, surrounds it
 * with a white margin, and has the decoder module read it with a character-set hint taken from the
 * same code page that ExpectedBytes uses. It then compares, in order, the decoded bytes with the
 * code page conversion of the text, the decoded characters with the text's code points when the
 * code page has a known character set, and the error correction level when one was asked for. The
 * first failing check gives the verdict's message, which DescribeDifference and DescribeTexts
 * build around the first difference, and which shows none of the text when it holds a password.
 */
#include "cli/Verify.h"

#include <algorithm>
#include <memory>

#include "cli/DecoderModule.h"
#include "encoder/CodePage.h"
#include "unicode/Utf.h"

namespace {

constexpr int kMaxSide = 4000;   // pixels; larger pictures are decoded scaled down
constexpr size_t kExcerpt = 24;  // characters shown either side of a difference

// Control characters and the like as escapes, so that the message stays one line.
std::string Printable(const std::u32string& Text)
{
    std::string out;
    for (const char32_t c : Text) {
        if (c == U'\n')
            out += "\\n";
        else if (c == U'\r')
            out += "\\r";
        else if (c == U'\t')
            out += "\\t";
        else if (c == U'\\')
            out += "\\\\";
        else if (c == U'"')
            out += "\\\"";
        else if (c < 0x20 || c == 0x7F) {
            // Other C0 controls and DEL become two hex digits; since c is below 0x80 here, c >> 4
            // stays within the table, and 0x1B gives "\x1b".
            const char hex[] = "0123456789abcdef";
            out += "\\x";
            out += hex[c >> 4];
            out += hex[c & 15];
        } else {
            unicode::AppendUtf8(out, c);
        }
    }
    return out;
}

std::u32string CodePoints(const std::u16string& Text)
{
    std::u32string out;
    // The loop relies on DecodeUtf16 moving at past the character it returns.
    for (size_t at = 0; at < Text.size();)
        out += unicode::DecodeUtf16(Text, at);
    return out;
}

std::string Excerpt(const std::u32string& Text, size_t From)
{
    // Up to kExcerpt characters either side of From, with "..." where the text is cut off: with
    // From 30 in a 100-character text the excerpt runs from character 6 to 53, marked at both
    // ends.
    const size_t start = From > kExcerpt ? From - kExcerpt : 0;
    std::string out = Printable(Text.substr(start, From - start + kExcerpt));
    if (start > 0)
        out = "..." + out;
    if (From + kExcerpt < Text.size())
        out += "...";
    return '"' + out + '"';
}

std::string Hex(const std::string& Bytes, size_t From)
{
    // Where one byte string is a prefix of the other, the difference lies at the end of the
    // shorter one.
    if (From >= Bytes.size())
        return "(the end)";
    std::string out;
    const char digits[] = "0123456789abcdef";
    for (size_t i = From; i < std::min(Bytes.size(), From + 8); ++i) {
        if (!out.empty())
            out += ' ';
        out += digits[static_cast<unsigned char>(Bytes[i]) >> 4];
        out += digits[static_cast<unsigned char>(Bytes[i]) & 15];
    }
    return out;
}

// One line on where two texts first differ.
std::string DescribeTexts(const std::u32string& Read, const std::u32string& Expected, const char* Lead)
{
    // The four-iterator mismatch stops at the end of the shorter text, so character is never past
    // either end; it is reported counting from 1, so "abc" against "abd" names character 3.
    const auto at = std::mismatch(Read.begin(), Read.end(), Expected.begin(), Expected.end());
    const size_t character = static_cast<size_t>(at.first - Read.begin());
    return std::string(Lead) + Excerpt(Read, character) + " where the text is " + Excerpt(Expected, character) + " (" +
           std::to_string(Read.size()) + " characters read, " + std::to_string(Expected.size()) +
           " in the text, the first difference at character " + std::to_string(character + 1) + ")";
}

// One line on what the symbol holds that the text does not.
std::string DescribeDifference(const std::string& Read, const std::string& Expected)
{
    const auto mismatch = std::mismatch(Read.begin(), Read.end(), Expected.begin(), Expected.end());
    const size_t byte = static_cast<size_t>(mismatch.first - Read.begin());
    // When both byte strings decode as UTF-8 the difference is shown as characters; otherwise it
    // is shown as hex bytes from the first differing byte.
    const std::optional<std::u16string> readText = unicode::Utf8ToUtf16(Read);
    const std::optional<std::u16string> expectedText = unicode::Utf8ToUtf16(Expected);
    if (readText && expectedText)
        return DescribeTexts(CodePoints(*readText), CodePoints(*expectedText), "it reads ");
    return "it holds " + std::to_string(Read.size()) + " bytes where the text makes " +
           std::to_string(Expected.size()) + " in the code page; from byte " + std::to_string(byte + 1) + " it holds " +
           Hex(Read, byte) + " where the text makes " + Hex(Expected, byte);
}

// The decoder's name for the character set of a code page; empty where it has none.
std::string CharacterSetOf(int CodePage)
{
    // An empty name makes VerifyPicture skip its character comparison, leaving only the byte
    // comparison for such code pages.
    switch (CodePage) {
    case 65001:
        return "UTF-8";
    case 932:
        return "Shift_JIS";
    case 936:
        return "GB18030";
    case 949:
        return "EUC-KR";
    case 950:
        return "Big5";
    case 437:
        return "Cp437";
    case 1250:
        return "windows-1250";
    case 1251:
        return "windows-1251";
    case 1252:
        return "windows-1252";
    case 1256:
        return "windows-1256";
    default:
        return {};
    }
}

// Averages Factor x Factor blocks: a large picture made small enough to decode quickly.
TGrayImage Shrink(const TGrayImage& Picture, int Factor)
{
    // The size is rounded down but kept at least 1 x 1, and blocks cut by the right or bottom edge
    // average only the pixels inside the picture: a 9000 x 3000 picture with Factor 3 becomes 3000
    // x 1000.
    TGrayImage out{Picture.Width / Factor, Picture.Height / Factor, {}};
    out.Width = std::max(1, out.Width);
    out.Height = std::max(1, out.Height);
    out.Pixels.assign(static_cast<size_t>(out.Width) * out.Height, 255);
    for (int y = 0; y < out.Height; ++y)
        for (int x = 0; x < out.Width; ++x) {
            unsigned sum = 0, count = 0;
            for (int dy = 0; dy < Factor && y * Factor + dy < Picture.Height; ++dy)
                for (int dx = 0; dx < Factor && x * Factor + dx < Picture.Width; ++dx, ++count)
                    sum += Picture.Pixels[static_cast<size_t>(y * Factor + dy) * Picture.Width + x * Factor + dx];
            out.Pixels[static_cast<size_t>(y) * out.Width + x] = static_cast<uint8_t>(count ? sum / count : 255);
        }
    return out;
}

}  // namespace

std::string ExpectedBytes(const std::u16string& Text, bool Hanzi)
{
    // Hanzi text is converted in the GBK code page, any other text in the process's ANSI code
    // page.
    const int codePage = Hanzi ? tarnwick::CodePageGbk : tarnwick::AnsiCodePage();
    return tarnwick::ConvertText(Text, codePage);
}

TVerdict VerifyPicture(const TGrayImage& Picture, const TExpected& Expected)
{
    const int longest = std::max(Picture.Width, Picture.Height);
    const TGrayImage* picture = &Picture;
    TGrayImage small;
    if (longest > kMaxSide) {
        // The factor is the longest side divided by kMaxSide, rounded up: 9000 pixels give 3,
        // leaving 3000 pixels.
        small = Shrink(Picture, (longest + kMaxSide - 1) / kMaxSide);
        picture = &small;
    }
    // A white page round the picture, as a scanner would see it printed.
    const int border = std::max(16, std::max(picture->Width, picture->Height) / 8);
    const int width = picture->Width + 2 * border, height = picture->Height + 2 * border;
    std::vector<uint8_t> page(static_cast<size_t>(width) * height, 255);
    for (int y = 0; y < picture->Height; ++y)
        std::copy_n(picture->Pixels.begin() + static_cast<ptrdiff_t>(y) * picture->Width, picture->Width,
                    page.begin() + static_cast<ptrdiff_t>(y + border) * width + border);

    // The hint follows the same code page choice as ExpectedBytes, so the decoder reads the bytes
    // as the characters they were made from.
    const int codePage = Expected.Hanzi ? tarnwick::CodePageGbk : tarnwick::AnsiCodePage();
    const std::string characterSet = CharacterSetOf(codePage);
    const TDecoderModule& decoder = DecoderModule();
    if (!decoder.Loaded())
        return {false, "the decoder cannot be loaded: " + decoder.Problem};
    TDecoded decoded{};
    // The row stride passed is the page's width, since page has no padding between rows.
    if (decoder.Decode(page.data(), width, height, width, characterSet.c_str(), &decoded) == 0)
        return {false, "not enough memory to decode the picture"};
    // From here on, decoder.Free is given the decoded result on every return, the failures below
    // included.
    const std::unique_ptr<TDecoded, TDecodedFreeFunction> owner(&decoded, decoder.Free);
    if (!decoded.Valid) {
        if (!decoded.Found)
            return {false, "no QR Code symbol could be read from it: none was found, or it is too damaged to decode"};
        return {false, std::string("a QR Code symbol was found but could not be read: ") + decoded.Error};
    }
    const std::string ecLevel = decoded.Level;

    const std::string read(decoded.Bytes, decoded.ByteCount);
    const std::string expected = ExpectedBytes(Expected.Text, Expected.Hanzi);
    if (read != expected) {
        if (Expected.Secret)
            return {false, "it does not read back as the text (" + std::to_string(read.size()) + " bytes read, " +
                               std::to_string(expected.size()) +
                               " in the text; not shown, since the text holds a password)"};
        return {false, DescribeDifference(read, expected)};
    }
    // The bytes alone can agree while the characters do not: a character
    // whose bytes are split over two segments decodes as two broken ones.
    if (!characterSet.empty()) {
        const std::optional<std::u16string> text = unicode::Utf8ToUtf16(decoded.Text);
        const std::u32string wanted = CodePoints(Expected.Text);
        // Text that the decoder returns as malformed UTF-8 counts as a difference, with no
        // characters shown as read.
        const std::u32string characters = text ? CodePoints(*text) : std::u32string();
        if (!text || characters != wanted) {
            if (Expected.Secret)
                return {false, "it holds the text's bytes, but they read as other characters (not shown, since the "
                               "text holds a password)"};
            return {false, DescribeTexts(characters, wanted, "it holds the text's bytes, but they read as ")};
        }
    }
    if (Expected.Level) {
        // The level's two low bits pick the letter from "LMQH" (0 gives L, 1 M, 2 Q, 3 H), which
        // is compared with the letter the decoder reported.
        const std::string level(1, "LMQH"[*Expected.Level & 3]);
        if (ecLevel != level)
            return {false,
                    "it reads as the text, but at level " + ecLevel + " where level " + level + " was asked for"};
    }
    return {true, "it reads back as the text (" + std::to_string(read.size()) + " bytes, level " + ecLevel + ")"};
}
