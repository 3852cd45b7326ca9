// Round trip through real decoders: DrawQRCode's rectangles are painted into
// a grey image and read back by zxing-cpp and by zbar, in-process. A symbol
// only counts as right when readers we did not write agree with us.
//
// The process code page is fixed when the library loads, so CTest runs this
// executable once per code page (decoders.cmake); each row names the code
// page it needs and is skipped under the others.

// zbar first: its C++ headers declare a class that one of zxing's macros renames.
#include <zbar.h>

#include <ZXing/ReadBarcode.h>
#include <gtest/gtest.h>
#include <iconv.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <iterator>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "encoder/CodePage.h"
#include "encoder/QRCode.h"
#include "tests/support/TestSupport.h"

namespace {

using tarnwick::test::GrayImage;

constexpr int kScale = 4;  // pixels per module
constexpr int kQuiet = 4;  // quiet zone, modules

enum Reader : unsigned { ZX = 1, ZB = 2, Both = ZX | ZB, None = 0 };

uint32_t Opt(uint32_t Level, uint32_t MaskItem, uint32_t VersionItem, uint32_t Rotation, bool Hanzi = false)
{
    return QRPackOptions(Level, MaskItem, VersionItem, Rotation, Hanzi ? 1 : 0);
}

struct Case {
    const char* Name;
    int CodePage;      // process code page the row needs
    const char* Text;  // UTF-8
    int Count;         // > 0: Text repeated up to this many characters
    uint32_t Options;
    const char* Modes;  // modes the symbol must use, in the order N A B K H
    int Version;        // the version this text and these options must give
    unsigned Read;      // decoders that must read the symbol (bytes compared)
    unsigned SameText;  // decoders whose text must equal ours
    const char* Why;
};

// zbar has no Chinese-character mode: it rejects those symbols, so rows that
// use mode H are read by zxing only.
// Byte segments carry no charset (no ECI), so the decoders guess one for the
// text; the bytes are compared on every row, the text only where the guess
// is right:
//  - zbar tries Big5 and Shift JIS before UTF-8 (mchehab/zbar#212), so it
//    garbles accented UTF-8 (as Shift JIS) and GBK (as Big5);
//  - zxing-cpp takes GBK for Shift JIS, and a byte segment after a
//    Chinese-character segment for ISO 8859-1.
// clang-format off
const Case kCases[] = {
    // Name                    CP     Text                                          Count  Options                                Modes Ver Read  SameText Why
    {"numeric_v1_L_full",      65001, "01234567890123456789012345678901234567890",  0,    Opt(QR_LEVEL_L, 0, 0, 0),              "N",  1,  Both, Both, "numeric mode; 41 digits fill 1-L exactly"},
    {"numeric_42_L_v2",        65001, "012345678901234567890123456789012345678901", 0,    Opt(QR_LEVEL_L, 0, 0, 0),              "N",  2,  Both, Both, "one digit more must move up to version 2"},
    {"numeric_v40_L_full",     65001, "0123456789",                                  7089, Opt(QR_LEVEL_L, 0, 0, 0),              "N",  40, Both, Both, "7089 digits fill 40-L exactly"},
    {"alnum_v1_H_full",        65001, "AC-42 $%*+",                                  0,    Opt(QR_LEVEL_H, 0, 0, 0),              "A",  1,  Both, Both, "alphanumeric mode; 10 characters fill 1-H"},
    {"alnum_v3_M",             65001, "THE QUICK BROWN FOX JUMPS OVER THE LAZY DOG $%*+-./:", 0, Opt(QR_LEVEL_M, 0, 0, 0),         "A",  3,  Both, Both, "every letter and symbol of the alphanumeric set"},
    {"byte_ascii_v1_Q_full",   65001, "hello world",                                 0,    Opt(QR_LEVEL_Q, 0, 0, 0),              "B",  1,  Both, Both, "byte mode; 11 bytes fill 1-Q"},
    {"byte_utf8_latin",        65001, "Grüße, naïve café €5",                        0,    Opt(QR_LEVEL_M, 0, 0, 0),              "B",  2,  Both, ZX,   "two- and three-byte UTF-8; 26 bytes fill 2-M"},
    {"byte_utf8_cjk_emoji",    65001, "日本語 😀 ok",                                0,    Opt(QR_LEVEL_L, 0, 0, 0),              "B",  1,  Both, Both, "no Kanji mode outside 932; a surrogate pair becomes 4 bytes; 17 bytes fill 1-L"},
    {"mixed_alnum_numeric",    65001, "ABCDEFGHIJ12345678901234567890KLMNOP",        0,    Opt(QR_LEVEL_Q, 0, 0, 0),              "NA", 3,  Both, Both, "a long digit run inside alphanumeric text splits off"},
    {"mixed_url",              65001, "https://example.com/ORDER/12345678901234567890/ABCDEFGHIJKLMNOPQRSTU", 0, Opt(QR_LEVEL_M, 0, 0, 0), "NAB", 4, Both, Both, "three modes in one text"},
    {"bytes_2953_L_v40",       65001, "abcdefghijklmnopqrstuvwxyz",                  2953, Opt(QR_LEVEL_L, 0, 0, 0),              "B",  40, Both, Both, "2953 bytes fill 40-L exactly"},
    {"version_item_2",         65001, "v2",                                          0,    Opt(QR_LEVEL_L, 0, 2, 0),              "B",  2,  Both, Both, "version item is a minimum: short text, version 2"},
    {"version_item_7_left",    65001, "version 7",                                   0,    Opt(QR_LEVEL_M, 0, 7, QR_ROTATE_LEFT), "B",  7,  Both, Both, "first version with version information, turned left"},
    {"version_item_10_right",  65001, "VERSION 10",                                  0,    Opt(QR_LEVEL_Q, 0, 10, QR_ROTATE_RIGHT), "A", 10, Both, Both, "count fields grow at version 10; turned right"},
    {"version_item_27_half",   65001, "0123456789",                                  0,    Opt(QR_LEVEL_H, 0, 27, QR_ROTATE_HALF), "N", 27, Both, Both, "count fields grow again at version 27; upside down"},
    {"version_item_40_H_left", 65001, "short text, largest symbol",                  0,    Opt(QR_LEVEL_H, 0, 40, QR_ROTATE_LEFT), "B", 40, Both, Both, "mostly padding in the largest symbol"},
    {"mask_1_v1_L",            65001, "MASK 1",                                      0,    Opt(QR_LEVEL_L, 1, 0, 0),              "A",  1,  Both, Both, "fixed mask pattern 0"},
    {"mask_2_v2_M_left",       65001, "mask 2, version 2",                           0,    Opt(QR_LEVEL_M, 2, 2, QR_ROTATE_LEFT), "B",  2,  Both, Both, "fixed mask pattern 1"},
    {"mask_3_v7_Q_right",      65001, "31415926535897932384626433832795",            0,    Opt(QR_LEVEL_Q, 3, 7, QR_ROTATE_RIGHT), "N", 7,  Both, Both, "fixed mask pattern 2"},
    {"mask_4_v10_H_half",      65001, "MASK 4 AT VERSION 10",                        0,    Opt(QR_LEVEL_H, 4, 10, QR_ROTATE_HALF), "A", 10, Both, Both, "fixed mask pattern 3"},
    {"mask_5_v1_H_left",       65001, "mask5",                                       0,    Opt(QR_LEVEL_H, 5, 0, QR_ROTATE_LEFT), "B",  1,  Both, Both, "fixed mask pattern 4"},
    {"mask_6_v7_L_half",       65001, "mask 6 / version 7",                          0,    Opt(QR_LEVEL_L, 6, 7, QR_ROTATE_HALF), "B",  7,  Both, Both, "fixed mask pattern 5"},
    {"mask_7_v27_M_right",     65001, "Mask 7 at version 27",                        0,    Opt(QR_LEVEL_M, 7, 27, QR_ROTATE_RIGHT), "B", 27, Both, Both, "fixed mask pattern 6"},
    {"mask_8_v40_Q",           65001, "abcdefghijklmnopqrstuvwxyz",                  1000, Opt(QR_LEVEL_Q, 8, 40, 0),             "B",  40, Both, Both, "fixed mask pattern 7"},
    {"hanzi_switch_under_utf8",65001, "中文汉字",                                    0,    Opt(QR_LEVEL_M, 0, 0, 0, true),        "H",  1,  ZX,   ZX,   "the switch converts with 936 whatever the process code page"},

    {"kanji",                  932,   "漢字テスト",                                  0,    Opt(QR_LEVEL_M, 0, 0, 0),              "K",  1,  Both, Both, "Kanji mode under 932"},
    {"kanji_mixed",            932,   "価格は1234567890円です。ABCDEFGHIJKL",        0,    Opt(QR_LEVEL_Q, 0, 0, QR_ROTATE_RIGHT), "NAK", 3, Both, Both, "Kanji, numeric and alphanumeric in one text"},
    {"kanji_v40_L_full",       932,   "漢字",                                        1817, Opt(QR_LEVEL_L, 5, 0, QR_ROTATE_HALF), "K",  40, Both, Both, "1817 Kanji fill 40-L; fixed mask pattern 4, upside down"},
    {"halfwidth_katakana",     932,   "ｶﾀｶﾅ ﾃｽﾄ",                                    0,    Opt(QR_LEVEL_H, 0, 0, 0),              "B",  2,  Both, Both, "single-byte Shift JIS stays in byte mode"},
    {"hanzi_switch_under_932", 932,   "中文ABC123汉字",                              0,    Opt(QR_LEVEL_Q, 3, 0, QR_ROTATE_LEFT, true), "AH", 2, ZX, ZX, "the switch wins over Kanji mode under 932"},

    {"hanzi",                  936,   "中文汉字",                                    0,    Opt(QR_LEVEL_H, 0, 0, 0, true),        "H",  1,  ZX,   ZX,   "Chinese-character mode with the switch; 4 characters fill 1-H"},
    {"hanzi_v40_L_full",       936,   "中华人民共和国",                              1817, Opt(QR_LEVEL_L, 0, 0, QR_ROTATE_RIGHT, true), "H", 40, ZX, ZX, "1817 GB 2312 characters fill 40-L"},
    {"hanzi_and_gbk_bytes",    936,   "中华人民共和国國旗",                          0,    Opt(QR_LEVEL_M, 0, 0, 0, true),        "BH", 2,  ZX,   None, "國 is GBK but not GB 2312, so it goes in a byte segment"},
    {"gbk_bytes_no_switch",    936,   "中文汉字",                                    0,    Opt(QR_LEVEL_M, 0, 0, 0),              "B",  1,  Both, None, "without the switch Chinese text is GBK in byte mode"},
};
// clang-format on

// Text repeated up to Count UTF-8 characters.
std::string Expand(const Case& C)
{
    std::string text = C.Text;
    if (C.Count <= 0)
        return text;
    std::string out;
    for (int chars = 0; chars < C.Count;)
        for (size_t i = 0; i < text.size() && chars < C.Count; ++chars) {
            size_t len = 1;
            while (i + len < text.size() && (static_cast<uint8_t>(text[i + len]) & 0xC0) == 0x80)
                ++len;
            out.append(text, i, len);
            i += len;
        }
    return out;
}

// The bytes the symbol must carry: the text in the code page, converted by
// the C library rather than by us.
std::string InCodePage(const std::string& Utf8, int CodePage)
{
    const char* name = CodePage == 932 ? "CP932" : CodePage == 936 ? "CP936" : "UTF-8";
    iconv_t cd = iconv_open(name, "UTF-8");
    if (cd == reinterpret_cast<iconv_t>(-1))
        return {};
    std::string out(Utf8.size() * 4, '\0');
    char* in = const_cast<char*>(Utf8.data());
    size_t inLeft = Utf8.size();
    char* outPtr = out.data();
    size_t outLeft = out.size();
    const size_t done = iconv(cd, &in, &inLeft, &outPtr, &outLeft);
    iconv_close(cd);
    if (done == static_cast<size_t>(-1))
        return {};
    out.resize(out.size() - outLeft);
    return out;
}

std::string Hex(const std::string& Bytes)
{
    static const char digits[] = "0123456789ABCDEF";
    std::string out;
    for (unsigned char c : Bytes) {
        out += digits[c >> 4];
        out += digits[c & 15];
    }
    return out;
}

struct Reading {
    bool Found = false;
    std::string Text;   // the decoder's own conversion to UTF-8
    std::string Bytes;  // the content without charset conversion
    int Side = 0;       // modules per side, from the corners the decoder found
    int Orientation = 0;
};

double Distance(double X0, double Y0, double X1, double Y1) { return std::hypot(X1 - X0, Y1 - Y0); }

// Mean edge of the quadrilateral the decoder located, in modules.
template <typename CornerX, typename CornerY>
int SideInModules(CornerX X, CornerY Y)
{
    double perimeter = 0;
    for (int i = 0; i < 4; ++i)
        perimeter += Distance(X(i), Y(i), X((i + 1) % 4), Y((i + 1) % 4));
    return static_cast<int>(std::lround(perimeter / 4 / kScale));
}

// Charset: what zxing-cpp is to take byte segments as, instead of guessing.
Reading ReadZXing(const GrayImage& Image, std::string& EcLevel, std::string& Symbology, const char* Charset = nullptr)
{
    ZXing::DecodeHints hints;
    hints.setFormats(ZXing::BarcodeFormat::QRCode).setTryHarder(true);
    if (Charset != nullptr)
        hints.setCharacterSet(Charset);
    const ZXing::Result r = ZXing::ReadBarcode(
        ZXing::ImageView(Image.Pixels.data(), Image.Width, Image.Height, ZXing::ImageFormat::Lum), hints);
    Reading out;
    if (!r.isValid())
        return out;
    out.Found = true;
    out.Text = r.text();
    out.Bytes.assign(r.bytes().begin(), r.bytes().end());
    const auto& p = r.position();
    out.Side = SideInModules([&](int i) { return p[i].x; }, [&](int i) { return p[i].y; });
    out.Orientation = r.orientation();
    EcLevel = r.ecLevel();
    Symbology = r.symbologyIdentifier();
    return out;
}

// Binary: zbar hands out the content bytes instead of its charset guess.
Reading ReadZbar(const GrayImage& Image, bool Binary)
{
    using Scanner = std::unique_ptr<zbar::zbar_image_scanner_t, decltype(&zbar::zbar_image_scanner_destroy)>;
    using ZImage = std::unique_ptr<zbar::zbar_image_t, decltype(&zbar::zbar_image_destroy)>;
    Scanner scanner(zbar::zbar_image_scanner_create(), zbar::zbar_image_scanner_destroy);
    zbar::zbar_image_scanner_set_config(scanner.get(), zbar::ZBAR_NONE, zbar::ZBAR_CFG_ENABLE, 0);
    zbar::zbar_image_scanner_set_config(scanner.get(), zbar::ZBAR_QRCODE, zbar::ZBAR_CFG_ENABLE, 1);
    zbar::zbar_image_scanner_set_config(scanner.get(), zbar::ZBAR_QRCODE, zbar::ZBAR_CFG_BINARY, Binary ? 1 : 0);
    ZImage image(zbar::zbar_image_create(), zbar::zbar_image_destroy);
    zbar::zbar_image_set_format(image.get(), zbar_fourcc('Y', '8', '0', '0'));
    zbar::zbar_image_set_size(image.get(), static_cast<unsigned>(Image.Width), static_cast<unsigned>(Image.Height));
    zbar::zbar_image_set_data(image.get(), Image.Pixels.data(), Image.Pixels.size(), nullptr);
    Reading out;
    if (zbar::zbar_scan_image(scanner.get(), image.get()) != 1)
        return out;
    const zbar::zbar_symbol_t* symbol = zbar::zbar_image_first_symbol(image.get());
    if (symbol == nullptr || zbar::zbar_symbol_get_loc_size(symbol) != 4)
        return out;
    out.Found = true;
    out.Text.assign(zbar::zbar_symbol_get_data(symbol), zbar::zbar_symbol_get_data_length(symbol));
    out.Bytes = out.Text;
    out.Side = SideInModules([&](int i) { return zbar::zbar_symbol_get_loc_x(symbol, static_cast<unsigned>(i)); },
                             [&](int i) { return zbar::zbar_symbol_get_loc_y(symbol, static_cast<unsigned>(i)); });
    out.Orientation = zbar::zbar_symbol_get_orientation(symbol);
    return out;
}

// The rows of one process code page: the code page is fixed when the
// library loads, so each is registered with its own.
template <typename Row, size_t N>
std::vector<Row> RowsFor(const Row (&Rows)[N], int CodePage)
{
    std::vector<Row> rows;
    std::copy_if(Rows, Rows + N, std::back_inserter(rows), [&](const Row& R) { return R.CodePage == CodePage; });
    return rows;
}

// Failure messages name the row.
void PrintTo(const Case& C, std::ostream* Out) { *Out << C.Name; }

class DecoderRoundTrip : public testing::TestWithParam<Case> {};

TEST_P(DecoderRoundTrip, ReadsBack)
{
    const Case& c = GetParam();
    // Each code page's rows are instantiated under its own prefix, which the
    // build registers with that code page alone.
    ASSERT_EQ(tarnwick::AnsiCodePage(), c.CodePage) << "row registered under the wrong code page";
    SCOPED_TRACE(c.Why);
    const std::string text = Expand(c);
    const std::u16string text16 = tarnwick::test::Utf16(text);
    const bool hanzi = (c.Options & QR_OPT_HANZI) != 0;
    const std::string bytes = InCodePage(text, hanzi ? 936 : c.CodePage);
    ASSERT_FALSE(bytes.empty()) << "the row's text does not fit its code page";
    const uint32_t level = (c.Options >> 12) & 15, maskItem = (c.Options >> 16) & 15, rotation = (c.Options >> 8) & 15;

    // The row must exercise the modes it claims to.
    {
        const tarnwick::TQRCode code(text16.c_str(), c.Options);
        ASSERT_TRUE(code.Encoded());
        std::string modes;
        for (const char* m = "NABKH"; *m != '\0'; ++m)
            for (const auto& segment : code.Segments())
                if ("NABKH"[segment.Mode] == *m) {
                    modes += *m;
                    break;
                }
        EXPECT_EQ(modes, c.Modes);
    }

    std::vector<RECT> rects(QR_MAX_RECTS_ANY);
    RECT bounds{kQuiet * kScale, kQuiet * kScale, 0, 0};
    const uint32_t result = DrawQRCode(nullptr, text16.c_str(), &bounds, rects.data(), kScale, 0, c.Options);
    ASSERT_NE(result, 0u);
    EXPECT_EQ(QRResultVersion(result), static_cast<uint32_t>(c.Version));
    if (maskItem != 0) {
        EXPECT_EQ(QRResultMask(result), maskItem - 1);
    }
    const int side = 17 + 4 * c.Version;
    ASSERT_EQ(bounds.right - bounds.left, side * kScale);
    ASSERT_EQ(bounds.bottom - bounds.top, side * kScale);
    rects.resize(QRResultCount(result));
    const GrayImage image = tarnwick::test::RenderRects(rects, (side + 2 * kQuiet) * kScale);

    // Both decoders report the top edge's direction: zxing as an angle, zbar
    // as the way the first row reads.
    static constexpr int kZXingAngle[] = {0, -90, 90, 180};
    static constexpr int kZbarOrientation[] = {zbar::ZBAR_ORIENT_UP, zbar::ZBAR_ORIENT_LEFT, zbar::ZBAR_ORIENT_RIGHT,
                                               zbar::ZBAR_ORIENT_DOWN};

    if (c.Read & ZX) {
        std::string ecLevel, symbology;
        const Reading zx = ReadZXing(image, ecLevel, symbology);
        ASSERT_TRUE(zx.Found) << "zxing-cpp did not read the symbol";
        EXPECT_EQ(Hex(zx.Bytes), Hex(bytes)) << "zxing-cpp bytes";
        if (c.SameText & ZX) {
            EXPECT_EQ(zx.Text, text) << "zxing-cpp text";
        }
        EXPECT_EQ(zx.Side, side) << "zxing-cpp symbol size";
        EXPECT_EQ(zx.Orientation, kZXingAngle[rotation]);
        EXPECT_EQ(ecLevel, std::string(1, "LMQH"[level]));
        EXPECT_EQ(symbology, "]Q1") << "model 2, no ECI, no FNC1";
    }
    if (c.Read & ZB) {
        const Reading raw = ReadZbar(image, true);
        ASSERT_TRUE(raw.Found) << "zbar did not read the symbol";
        EXPECT_EQ(Hex(raw.Bytes), Hex(bytes)) << "zbar bytes";
        EXPECT_EQ(raw.Side, side) << "zbar symbol size";
        EXPECT_EQ(raw.Orientation, kZbarOrientation[rotation]);
        if (c.SameText & ZB) {
            const Reading converted = ReadZbar(image, false);
            ASSERT_TRUE(converted.Found) << "zbar did not read the symbol as text";
            EXPECT_EQ(converted.Text, text) << "zbar text";
        }
    }
}

auto CaseName(const testing::TestParamInfo<Case>& Info) { return std::string(Info.param.Name); }

INSTANTIATE_TEST_SUITE_P(CP65001, DecoderRoundTrip, testing::ValuesIn(RowsFor(kCases, 65001)), CaseName);
INSTANTIATE_TEST_SUITE_P(CP932, DecoderRoundTrip, testing::ValuesIn(RowsFor(kCases, 932)), CaseName);
INSTANTIATE_TEST_SUITE_P(CP936, DecoderRoundTrip, testing::ValuesIn(RowsFor(kCases, 936)), CaseName);

// Double-byte text read back as text. Decoders convert each segment by its
// mode, so a trail byte cut off from its lead byte reads as some other
// character although the symbol's bytes are right. zxing-cpp is told the
// code page's charset, so that byte segments are not read by a guess.
struct DoubleByteCase {
    const char* Name;
    int CodePage;      // process code page the row needs
    const char* Text;  // UTF-8
    bool Hanzi;
    const char* Why;
};

// clang-format off
const DoubleByteCase kDoubleByteCases[] = {
    {"ibm_extension_before_kanji",  932, "冝A日本語日本語日本語日本語",           false, "冝 is FA 81: its trail byte must not lead a Kanji pair with 'A'"},
    {"ibm_extension_trail_capital", 932, "ⅱⅲⅳ ABCDEFGHIJKLMNOP",                 false, "ⅱ is FA 41: its trail byte 'A' is no alphanumeric character"},
    {"extensions_between_kanji",    932, "漢字禔A日本語日本語日本語日本語增AB日本語日本語日本語日本語", false, "FB 81 and FA 9D between Kanji: their trail bytes must not lead Kanji pairs"},
    {"kana_and_extension",          932, "ｶﾀｶﾅⅱBCDEFGHIJKLMNOP纊髙",           false, "single-byte kana, then pairs that are no Kanji"},
    {"kanji_unchanged",             932, "価格は1234567890円です。",              false, "no lead byte fails its pair: Kanji as before"},
    {"hanzi_switch_under_932",      932, "丄ABCDEFGH中文汉字",                   true,  "the switch converts with 936 under any process code page"},
    {"gbk_trail_capital",           936, "丄ABCDEFGHIJKLMNOP",                   false, "丄 is 81 41: its trail byte 'A' is no alphanumeric character"},
    {"gbk_only_characters",         936, "中文丂丅BCDEFGHIJKL 12345678901234567890", false, "GBK-only characters with trail bytes '@' and 'B'"},
    {"gbk_before_hanzi",            936, "仭中文中文中文中文中文中文中文中文中文中文中文中文中文中文中文中文中文中文中文中文中文中文中文中文中文中文中文中文中文中文", true, "仭 is 81 A1: its trail byte must not lead a Hanzi pair"},
    {"gbk_capital_then_hanzi",      936, "丄ABCDEFGHIJKLMN中文汉字编码测试",      true,  "a GBK-only character with trail 'A' before capitals and Hanzi"},
    {"traditional_before_hanzi",    936, "國中华人民共和国中华人民共和国",        true,  "國 is 87 F8: its trail byte must not lead a Hanzi pair"},
    {"hanzi_unchanged",             936, "中文汉字ABC123",                         true,  "every pair passes: Hanzi as before"},
    {"hanzi_switch_under_utf8",     65001, "仭中文中文中文中文中文中文中文中文中文中文ABCDEFGH", true, "the switch brings 936 and its lead bytes under UTF-8"},
};
// clang-format on

void PrintTo(const DoubleByteCase& C, std::ostream* Out) { *Out << C.Name; }

// zxing-cpp's Shift JIS is JIS X 0208 alone: the extension rows of code page
// 932 (NEC and IBM) read as one U+FFFD each. The text expected from it is
// the row's text with every character that plain Shift JIS lacks, as the C
// library's converter says, replaced so; a trail byte cut off from such a
// character would still change the characters after it.
std::string AsPlainShiftJisReads(const std::string& Utf8)
{
    std::string out;
    for (size_t i = 0; i < Utf8.size();) {
        size_t len = 1;
        while (i + len < Utf8.size() && (static_cast<uint8_t>(Utf8[i + len]) & 0xC0) == 0x80)
            ++len;
        const std::string character = Utf8.substr(i, len);
        iconv_t cd = iconv_open("SHIFT_JIS", "UTF-8");
        char buffer[8];
        char* in = const_cast<char*>(character.data());
        size_t inLeft = character.size();
        char* outPtr = buffer;
        size_t outLeft = sizeof buffer;
        const bool known = cd != reinterpret_cast<iconv_t>(-1) &&
                           iconv(cd, &in, &inLeft, &outPtr, &outLeft) != static_cast<size_t>(-1);
        if (cd != reinterpret_cast<iconv_t>(-1))
            iconv_close(cd);
        out += known ? character : "\xEF\xBF\xBD";
        i += len;
    }
    return out;
}

class DoubleByteRoundTrip : public testing::TestWithParam<DoubleByteCase> {};

TEST_P(DoubleByteRoundTrip, ReadsBackTheSameText)
{
    const DoubleByteCase& c = GetParam();
    // Each code page's rows are instantiated under its own prefix, which the
    // build registers with that code page alone.
    ASSERT_EQ(tarnwick::AnsiCodePage(), c.CodePage) << "row registered under the wrong code page";
    SCOPED_TRACE(c.Why);
    const std::u16string text16 = tarnwick::test::Utf16(c.Text);
    const int textCodePage = c.Hanzi ? 936 : c.CodePage;
    const std::string bytes = InCodePage(c.Text, textCodePage);
    ASSERT_FALSE(bytes.empty()) << "the row's text does not fit its code page";
    const uint32_t options = QRPackOptions(QR_LEVEL_M, 0, 0, 0, c.Hanzi ? 1 : 0);
    std::vector<RECT> rects(QR_MAX_RECTS_ANY);
    RECT bounds{kQuiet * kScale, kQuiet * kScale, 0, 0};
    const uint32_t result = DrawQRCode(nullptr, text16.c_str(), &bounds, rects.data(), kScale, 0, options);
    ASSERT_NE(result, 0u);
    rects.resize(QRResultCount(result));
    const int side = bounds.right / kScale - kQuiet;
    const GrayImage image = tarnwick::test::RenderRects(rects, (side + kQuiet) * kScale);
    std::string ecLevel, symbology;
    const Reading zx = ReadZXing(image, ecLevel, symbology, textCodePage == 932 ? "Shift_JIS" : "GB18030");
    ASSERT_TRUE(zx.Found) << "zxing-cpp did not read the symbol";
    EXPECT_EQ(Hex(zx.Bytes), Hex(bytes)) << "zxing-cpp bytes";
    EXPECT_EQ(zx.Text, textCodePage == 932 ? AsPlainShiftJisReads(c.Text) : std::string(c.Text)) << "zxing-cpp text";
}

auto DoubleByteName(const testing::TestParamInfo<DoubleByteCase>& Info) { return std::string(Info.param.Name); }

INSTANTIATE_TEST_SUITE_P(CP65001, DoubleByteRoundTrip, testing::ValuesIn(RowsFor(kDoubleByteCases, 65001)),
                         DoubleByteName);
INSTANTIATE_TEST_SUITE_P(CP932, DoubleByteRoundTrip, testing::ValuesIn(RowsFor(kDoubleByteCases, 932)), DoubleByteName);
INSTANTIATE_TEST_SUITE_P(CP936, DoubleByteRoundTrip, testing::ValuesIn(RowsFor(kDoubleByteCases, 936)), DoubleByteName);

}  // namespace
