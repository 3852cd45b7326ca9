// Text conversion into the process's 8-bit code page, and how that code page
// is chosen.
#include <gtest/gtest.h>

#include "encoder/CodePage.h"
#include "tests/support/TestSupport.h"

namespace tarnwick {
namespace {

using test::Utf16;

// One row of the conversion table: the text printed on failure, the UTF-16 input, the code page
// number passed to ConvertText, and the exact bytes it must return.
struct ConversionCase {
    const char* Why;
    std::u16string Text;
    int CodePage;
    std::string Expected;
};

TEST(CodePage, Conversion)
{
    // The rows cover multi-byte and one-byte output and '?' for characters a page lacks. Each lone
    // surrogate unit gives one '?', so "a", a high surrogate and "b" give three bytes. They also
    // cover an unknown page number converting as 65001 does, and empty input giving empty output.
    const ConversionCase cases[] = {
        {"ASCII is the same everywhere", u"Az09 $%", 1252, "Az09 $%"},
        {"UTF-8, three bytes", Utf16("中"), 65001, "\xE4\xB8\xAD"},
        {"UTF-8, a surrogate pair", Utf16("\xF0\x9F\x98\x80"), 65001, "\xF0\x9F\x98\x80"},
        {"1252 has the euro sign", Utf16("€é"), 1252, "\x80\xE9"},
        {"GBK, two GB 2312 characters", Utf16("中文"), 936, "\xD6\xD0\xCE\xC4"},
        {"Shift JIS Kanji and kana", Utf16("漢字カ"), 932, "\x8A\xBF\x8E\x9A\x83\x4A"},
        {"Shift JIS half-width kana is one byte", Utf16("ｱ"), 932, "\xB1"},
        {"a character 1252 lacks becomes '?'", Utf16("中"), 1252, "?"},
        {"an emoji in GBK becomes '?'",
         Utf16("a\xF0\x9F\x98\x80"
               "b"),
         936, "a?b"},
        {"an unpaired high surrogate becomes '?'", std::u16string{u'a', char16_t(0xD800), u'b'}, 65001, "a?b"},
        {"an unpaired low surrogate becomes '?'", std::u16string{char16_t(0xDC00), u'b'}, 932, "?b"},
        {"a high surrogate at the end becomes '?'", std::u16string{u'a', char16_t(0xDBFF)}, 1252, "a?"},
        {"an unknown code page converts as UTF-8", Utf16("é"), 12345, "\xC3\xA9"},
        {"nothing in, nothing out", u"", 936, ""},
    };
    // EXPECT_EQ does not stop the test, so every row runs and each failure names its Why.
    for (const ConversionCase& c : cases)
        EXPECT_EQ(ConvertText(c.Text, c.CodePage), c.Expected) << c.Why;
}

TEST(CodePage, BestFitIsOneByteOrQuestionMark)
{
    // Whatever transliteration offers, one character stays one byte.
    const std::string converted = ConvertText(Utf16("ĀxŁy"), 1252);
    // ASSERT rather than EXPECT, so the indexing below never reads past a shorter result; four
    // characters in must be four bytes out.
    ASSERT_EQ(converted.size(), 4u);
    EXPECT_EQ(converted[1], 'x');
    EXPECT_EQ(converted[3], 'y');
    // The two characters 1252 lacks may come out as '?' or as a best-fit uppercase ASCII letter;
    // int(c) shows the byte on failure.
    for (const char c : {converted[0], converted[2]})
        EXPECT_TRUE(c == '?' || (c >= 'A' && c <= 'Z')) << int(c);
}

// With a limit, a conversion may stop once it has passed it: what it gives
// is then longer than the limit and begins as the whole conversion does.
// Texts within the limit convert whole.
TEST(CodePage, StopsPastTheLimit)
{
    // 3000 copies of four characters, one of them a surrogate pair, give well over 7089 bytes on
    // every page; even 1252, with one byte per character, gives 12000.
    std::u16string mixed;
    for (int i = 0; i < 3000; ++i)
        mixed += u"a\u00e9\u4e2d\U0001F600";
    for (const int codePage : {65001, 932, 936, 1252}) {
        const std::string whole = ConvertText(mixed, codePage);
        // Every limit is below the whole output's size, so each partial result must pass it while
        // it may still be shorter than the whole.
        for (const size_t limit : {size_t{0}, size_t{1}, size_t{100}, size_t{7089}}) {
            const std::string part = ConvertText(mixed, codePage, limit);
            EXPECT_GT(part.size(), limit) << codePage;
            // Stopping early never changes bytes already produced: the part is a prefix of the
            // whole conversion.
            EXPECT_EQ(part, whole.substr(0, part.size())) << codePage << ", limit " << limit;
        }
        // A limit equal to the whole size is never passed, so the result must be the full
        // conversion.
        EXPECT_EQ(ConvertText(mixed, codePage, whole.size()), whole) << codePage;
    }
}

// One row of the selection table: an explicit setting, then LC_ALL, LC_CTYPE and LANG, with
// nullptr meaning unset, and the code page CodePageFromSettings must return.
struct SettingsCase {
    const char* Why;
    const char* Setting;
    const char* LcAll;
    const char* LcCtype;
    const char* Lang;
    int Expected;
};

TEST(CodePage, ChosenFromSettings)
{
    // A valid numeric setting wins; otherwise the first non-empty locale variable is used, so an
    // empty LC_ALL falls through to LC_CTYPE. A locale that is chosen but has no charset or an
    // unknown one gives 65001 and does not fall through, as "C" in LC_ALL beats a GBK LANG.
    const SettingsCase cases[] = {
        {"nothing set gives UTF-8", nullptr, nullptr, nullptr, nullptr, 65001},
        {"the setting wins", "932", "zh_CN.GBK", nullptr, "en_US.UTF-8", 932},
        {"an unknown number is as if unset", "12345", nullptr, nullptr, "zh_CN.GBK", 936},
        {"a non-number is as if unset", "936x", nullptr, nullptr, "ja_JP.SJIS", 932},
        {"an empty setting is as if unset", "", nullptr, nullptr, "ja_JP.Shift_JIS", 932},
        {"LC_ALL before LC_CTYPE and LANG", nullptr, "zh_CN.GB18030", "ja_JP.SJIS", "en_US.UTF-8", 936},
        {"LC_CTYPE before LANG", nullptr, "", "zh_CN.gb2312", "en_US.UTF-8", 936},
        {"charset names ignore case and punctuation", nullptr, nullptr, nullptr, "en_GB.utf8", 65001},
        {"a modifier is not part of the charset", nullptr, nullptr, nullptr, "de_DE.ISO-8859-15@euro", 1252},
        {"Korean", nullptr, nullptr, nullptr, "ko_KR.EUC-KR", 949},
        {"Big5", nullptr, nullptr, nullptr, "zh_TW.BIG5", 950},
        {"a locale without a charset gives UTF-8", nullptr, "C", nullptr, "zh_CN.GBK", 65001},
        {"an unknown charset gives UTF-8", nullptr, nullptr, nullptr, "xx_XX.FOO", 65001},
    };
    for (const SettingsCase& c : cases)
        EXPECT_EQ(CodePageFromSettings(c.Setting, c.LcAll, c.LcCtype, c.Lang), c.Expected) << c.Why;
}

// Every code page the settings can name converts through a real converter:
// a character outside ASCII that it has must not come out as '?'.
TEST(CodePage, EveryNamedCodePageConverts)
{
    // Each pair is a code page and one UTF-8 character that page contains; Utf16 turns it into the
    // input.
    const std::pair<int, const char*> samples[] = {{437, "é"},  {850, "é"},  {852, "ő"},  {866, "Ж"},  {874, "ก"},
                                                   {932, "日"}, {936, "中"}, {949, "한"}, {950, "中"}, {1250, "ő"},
                                                   {1251, "Ж"}, {1252, "é"}, {1253, "Ω"}, {1254, "ş"}, {1255, "א"},
                                                   {1256, "ع"}, {1257, "ų"}, {1258, "ă"}};
    for (const auto& [codePage, text] : samples) {
        const std::string out = ConvertText(Utf16(text), codePage);
        EXPECT_FALSE(out.empty()) << codePage;
        // No '?' in a non-empty result shows the character was really converted, not replaced.
        EXPECT_EQ(out.find('?'), std::string::npos) << codePage;
        // The same number given as the setting must be recognised; 65001 would mean it was treated
        // as unknown.
        EXPECT_NE(CodePageFromSettings(std::to_string(codePage).c_str(), nullptr, nullptr, nullptr), 65001) << codePage;
    }
}

}  // namespace
}  // namespace tarnwick
