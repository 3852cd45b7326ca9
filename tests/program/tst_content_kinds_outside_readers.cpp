// The content kinds' texts read by readers we did not write: vCards by
// python3-vobject, events by python3-icalendar, mailto by Python's
// urllib.parse.unquote, Wi-Fi by a parser written from the format's grammar
// (content_kinds_readers.py), each field compared with the value the text
// was built from; and every kind's symbol read back by zxing-cpp as the
// exact text.
#include <ZXing/ReadBarcode.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "Tarnwick.h"
#include "program/content/ContentKinds.h"
#include "tests/support/Json.h"
#include "tests/support/TestSupport.h"

using namespace tasselgrid;
using K = TContentKind;
using tarnwick::test::Repeat;

namespace {

const TFieldValues kStamp = {{"uid", "20260501T090000Z-1@example.com"}, {"dtstamp", "20260501T090000Z"}};

TFieldValues Event(TFieldValues Values)
{
    Values.insert(kStamp.begin(), kStamp.end());
    return Values;
}

struct TCase {
    const char* Why;
    TContentKind Kind;
    TFieldValues Values;
};

// Hostile values: the formats' separators, quotes, backslashes, line
// breaks, non-Latin text and long fields.
// clang-format off
const std::vector<TCase> kCases = {
    {"wifi separators", K::Wifi, {{"ssid", R"(Café;Bar,"x":\)"}, {"password", R"(p;a,s:s\w"o"rd)"}}},
    {"wifi hex-looking", K::Wifi, {{"ssid", "DEADBEEF"}, {"password", "0123456789"}, {"hidden", "true"}}},
    {"wifi quotes around hex", K::Wifi, {{"ssid", "\"AB\""}, {"security", "sae"}, {"password", "\"1\""}}},
    {"wifi raw key", K::Wifi, {{"ssid", "网络名称"}, {"password", Repeat("a1", 32)}}},
    {"wifi WEP hex", K::Wifi, {{"ssid", "n"}, {"security", "wep"}, {"password", "0123456789ABCDEF0123456789"}}},
    {"wifi WEP digits", K::Wifi, {{"ssid", "n"}, {"security", "wep"}, {"password", "12345"}}},
    {"wifi open", K::Wifi, {{"ssid", "x;y"}, {"security", "none"}}},

    {"contact everything", K::Contact,
     {{"family", "O;Brien, \\Jr"}, {"given", "张"}, {"middle", "Q:R"}, {"prefix", "Dr."}, {"suffix", "III"},
      {"name", "Dr. 张 O'Brien"}, {"org", "A, B; C"}, {"title", "Boss\\Chief"}, {"mobile", "+1 (425) 555-1212"},
      {"work-phone", "123"}, {"home-phone", "+44.20.7946.0000"}, {"email", "a@b.c"}, {"work-email", "d.e@f.example"},
      {"url", "https://x.org/a,b;c"}, {"street", "1 Main St; Apt 2"}, {"city", "Town, Place"}, {"region", "Région"},
      {"postcode", "12345"}, {"country", "中国"}, {"note", Repeat("汉", 200) + "\nline2 \\, ; \"q\"\r\nline3"}}},
    {"contact long", K::Contact, {{"given", Repeat("x", 200)}, {"note", Repeat("é", 200)}}},
    {"contact organisation", K::Contact, {{"org", "Acme\\Widgets"}}},

    {"event utc", K::Event, Event({{"summary", "Meet; 1, 2 \\ \"q\""}, {"start", "2026-05-01 09:00"}, {"end", "2026-05-01 10:30:15"},
                                   {"location", "Hall 2, Level 3; East"}, {"description", "a\nb\r\nc, d; e \\n"}})},
    {"event floating", K::Event, Event({{"summary", Repeat("汉", 200)}, {"start", "2026-05-01 09:00"}, {"end", "2026-05-02 09:00"},
                                        {"times", "floating"}, {"description", Repeat("x", 200)}})},
    {"event equal times", K::Event, Event({{"summary", "Call"}, {"start", "2026-05-01 09:00"}, {"end", "2026-05-01 09:00"}})},
    {"event all day", K::Event, Event({{"summary", "Holiday"}, {"start", "2026-12-31"}, {"all-day", "true"}})},
    {"event days", K::Event, Event({{"summary", "Trip"}, {"start", "2024-02-27"}, {"end", "2024-02-29"}, {"all-day", "true"}})},

    {"email plus", K::Email, {{"to", "a@b.c"}, {"subject", "1 + 1 = 2"}}},
    {"email everything", K::Email,
     {{"to", "joe@example.com, bob.o'neil@example.com"}, {"cc", "c+tag@d.e"}, {"subject", "Re: a&b=c?d#e%f/g"},
      {"body", "Line 1\nLine 2 ünïcode 日本語\r\n100% + more"}}},
    {"email long", K::Email, {{"to", "x@y.z"}, {"subject", Repeat("é", 200)}, {"body", Repeat("x ", 100)}}},

    {"place", K::Place, {{"lat", "48.2010"}, {"lon", "16.3695"}, {"alt", "183"}}},
    {"place pole", K::Place, {{"lat", "-90"}, {"lon", "120"}}},

    {"text", K::Text, {{"text", "Hello\r\nworld 汉字"}}},
    {"link", K::Link, {{"url", "https://example.com/路径?q=a,b;c#d"}}},
    {"phone", K::Phone, {{"number", "+1 (201) 555-0123"}}},
    {"sms", K::Sms, {{"number", "+1 555 0100"}, {"message", "a:b;c\n日本"}}},
};
// clang-format on

using tarnwick::test::Json;

std::string Built(const TCase& C)
{
    const TContentResult result = BuildContent(C.Kind, C.Values);
    EXPECT_TRUE(result.Text.has_value()) << C.Why;
    return result.Text.value_or("");
}

TEST(ContentKindsOutsideReaders, PythonParsersReadEveryField)
{
    // mkstemp rewrites the trailing XXXXXX of the name in place and opens the file, so the name
    // must sit in a writable array rather than a string literal; the same array is later passed to
    // the script and removed.
    char path[] = "/tmp/content_kinds_XXXXXX";
    const int fd = mkstemp(path);
    ASSERT_GE(fd, 0);
    // Pointers into kCases in the order their lines are written, so the i-th answer line from the
    // script can be matched back to its case.
    std::vector<const TCase*> checked;
    std::string lines;
    // Text, Link, Phone and Sms cases are skipped here and are checked only by the symbol test
    // below.
    for (const TCase& c : kCases) {
        if (c.Kind != K::Contact && c.Kind != K::Event && c.Kind != K::Email && c.Kind != K::Wifi && c.Kind != K::Place)
            continue;
        std::string values;
        for (const auto& [name, value] : c.Values)
            values += (values.empty() ? "" : ", ") + Json(name) + ": " + Json(value);
        // Each line is one JSON object holding the case's label, the kind's name, the field values
        // it was built from and the built text. The script compares each field it parses against
        // these values.
        lines += "{\"why\": " + Json(c.Why) + ", \"kind\": " + Json(KindInfo(c.Kind).Name) + ", \"values\": {" +
                 values + "}, \"text\": " + Json(Built(c)) + "}\n";
        checked.push_back(&c);
    }
    // The whole buffer goes out in one write; a short write fails the test at once rather than
    // letting the script read a cut-off file.
    ASSERT_EQ(write(fd, lines.data(), lines.size()), static_cast<ssize_t>(lines.size()));
    close(fd);

    // Interpreter, script and temporary file are each wrapped in single quotes, so a path
    // containing spaces reaches the shell as one argument.
    const std::string command = std::string("'") + SYSTEM_PYTHON3 + "' '" + READERS_SCRIPT + "' '" + path + "'";
    FILE* pipe = popen(command.c_str(), "r");
    ASSERT_NE(pipe, nullptr);
    // Starts with one empty answer, and each newline opens another. Output ending in a newline
    // therefore leaves an empty last element: "ok\nok\n" gives {"ok", "ok", ""}, and the pop below
    // brings it to two answers.
    std::vector<std::string> answers(1);
    for (int c; (c = std::fgetc(pipe)) != EOF;) {
        if (c == '\n')
            answers.emplace_back();
        else
            answers.back() += static_cast<char>(c);
    }
    answers.pop_back();
    // pclose yields the command's exit status, so a script that fails or crashes is reported even
    // if it printed lines.
    EXPECT_EQ(pclose(pipe), 0) << command;
    std::remove(path);
    // A count mismatch is fatal, since pairing answers with cases by index would then pair the
    // wrong ones.
    ASSERT_EQ(answers.size(), checked.size());
    for (std::size_t i = 0; i < checked.size(); ++i)
        EXPECT_EQ(answers[i], "ok") << checked[i]->Why << "\n" << Built(*checked[i]);
}

TEST(ContentKindsOutsideReaders, ZXingReadsEverySymbolAsTheText)
{
    // Each module is drawn 4 pixels wide, with a 4-module margin on every side.
    constexpr int kScale = 4, kQuiet = 4;
    for (const TCase& c : kCases) {
        const std::string text = Built(c);
        // DrawQRCode takes UTF-16, but zxing's raw bytes are compared with the UTF-8 text. The
        // symbol must therefore carry the UTF-8 bytes of the text.
        const std::u16string text16 = tarnwick::test::Utf16(text);
        // Room for the largest possible number of rectangles, shrunk below to the count DrawQRCode
        // reports.
        std::vector<RECT> rects(QR_MAX_RECTS_ANY);
        // The symbol's top-left corner is pushed in by the quiet zone in pixels (4 × 4 = 16), so
        // the margin is left blank in the rendered image.
        RECT bounds{kQuiet * kScale, kQuiet * kScale, 0, 0};
        const uint32_t result = DrawQRCode(nullptr, text16.c_str(), &bounds, rects.data(), kScale, 0,
                                           QRPackOptions(QR_LEVEL_L, 0, 0, 0, 0));
        // A zero result means nothing was drawn; continuing would render and decode an empty
        // image.
        ASSERT_NE(result, 0u) << c.Why;
        rects.resize(QRResultCount(result));
        // A version v symbol is 17 + 4v modules wide: version 1 gives 21. The image is then (21 +
        // 8) × 4 = 116 pixels on a side.
        const int side = 17 + 4 * static_cast<int>(QRResultVersion(result));
        const tarnwick::test::GrayImage image = tarnwick::test::RenderRects(rects, (side + 2 * kQuiet) * kScale);
        ZXing::DecodeHints hints;
        // Only QR codes are searched for, with the slower, more thorough search.
        hints.setFormats(ZXing::BarcodeFormat::QRCode).setTryHarder(true);
        const ZXing::Result read = ZXing::ReadBarcode(
            ZXing::ImageView(image.Pixels.data(), image.Width, image.Height, ZXing::ImageFormat::Lum), hints);
        ASSERT_TRUE(read.isValid()) << c.Why;
        // The raw payload bytes are compared rather than zxing's decoded text, so zxing's guess at
        // the character set cannot change the result.
        EXPECT_EQ(std::string(read.bytes().begin(), read.bytes().end()), text) << c.Why;
    }
}

}  // namespace
