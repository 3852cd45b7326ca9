// The program core on its own: the language from the locale, the numbers of
// the two fields, the text field's data, the text table's formatting and the
// count of characters the code page replaces.
#include <gtest/gtest.h>
#include <iconv.h>

#include <algorithm>
#include <map>
#include <string>

#include "Tarnwick.h"
#include "encoder/CodePage.h"
#include "program/Controls.h"
#include "program/Language.h"
#include "program/Numbers.h"
#include "program/OutputFailures.h"
#include "program/ReplacedCharacters.h"
#include "program/TextData.h"
#include "program/Texts.h"
#include "tests/support/ReplacedCharacterCases.h"

using namespace tasselgrid;

namespace {

// One row of the locale table: the variables that are set, and the language they must choose. A
// name missing from Environment reads as unset, because the lookup lambda returns nullptr for it.
struct TLocaleCase {
    const char* Why;
    std::map<std::string, std::string> Environment;
    TLanguage Expected;
};

// The rows cover how the variables rank against each other. An empty LC_ALL counts as unset.
// LANGUAGE is read only when a locale other than C is set. In the row "fr:de:zh_TW:en", fr and de
// are skipped, so zh_TW gives Chinese. The row "fr:de" finds no language it knows and falls
// through to LANG.
const TLocaleCase kLocaleCases[] = {
    // why                                   environment                                           language
    {"nothing set", {}, TLanguage::English},
    {"LANG Chinese", {{"LANG", "zh_CN.UTF-8"}}, TLanguage::Chinese},
    {"LANG Taiwan", {{"LANG", "zh_TW.UTF-8"}}, TLanguage::Chinese},
    {"LANG bare zh", {{"LANG", "zh"}}, TLanguage::Chinese},
    {"LANG German", {{"LANG", "de_DE.UTF-8"}}, TLanguage::English},
    {"not a zh prefix", {{"LANG", "zha_CN"}}, TLanguage::English},
    {"LC_ALL over LANG", {{"LC_ALL", "en_US.UTF-8"}, {"LANG", "zh_CN.UTF-8"}}, TLanguage::English},
    {"LC_MESSAGES over LANG", {{"LC_MESSAGES", "zh_CN.UTF-8"}, {"LANG", "en_GB.UTF-8"}}, TLanguage::Chinese},
    {"LC_ALL over LC_MESSAGES", {{"LC_ALL", "zh_SG"}, {"LC_MESSAGES", "fr_FR"}}, TLanguage::Chinese},
    {"empty LC_ALL is unset", {{"LC_ALL", ""}, {"LANG", "zh_CN"}}, TLanguage::Chinese},
    {"LANGUAGE first", {{"LANGUAGE", "zh_CN"}, {"LANG", "en_US.UTF-8"}}, TLanguage::Chinese},
    {"LANGUAGE skips what we lack", {{"LANGUAGE", "fr:de:zh_TW:en"}, {"LANG", "en_US"}}, TLanguage::Chinese},
    {"LANGUAGE English before Chinese", {{"LANGUAGE", "en:zh"}, {"LANG", "zh_CN.UTF-8"}}, TLanguage::English},
    {"LANGUAGE with nothing known", {{"LANGUAGE", "fr:de"}, {"LANG", "zh_CN.UTF-8"}}, TLanguage::Chinese},
    {"LANGUAGE ignored under C", {{"LANGUAGE", "zh_CN"}, {"LC_ALL", "C"}}, TLanguage::English},
    {"LANGUAGE ignored without a locale", {{"LANGUAGE", "zh_CN"}}, TLanguage::English},
};

TEST(Language, FromTheLocaleVariables)
{
    for (const TLocaleCase& c : kLocaleCases) {
        // ChooseLanguage reads the environment only through this callback, so each row runs
        // without touching the process's own variables.
        const TLanguage language = ChooseLanguage([&c](const char* name) -> const char* {
            const auto found = c.Environment.find(name);
            return found == c.Environment.end() ? nullptr : found->second.c_str();
        });
        // Streaming Why names the failing row, since every row runs in one test.
        EXPECT_EQ(language, c.Expected) << c.Why;
    }
}

// Both fields accept only ASCII digits, with no sign, space, point or full-width digit. 9999 is
// the largest value accepted and 10000 is refused. Leading zeros are accepted, so "0300" reads as
// 300. "0" is a valid module size but is refused as a resolution.
TEST(Numbers, WholeNumbersOnly)
{
    struct {
        std::u16string Text;
        std::optional<int> ModuleSize;  // nullopt: refused
        std::optional<int> Dpi;
    } const cases[] = {
        {u"6", 6, 6},    {u"0", 0, std::nullopt}, {u"0000", 0, std::nullopt}, {u"9999", 9999, 9999}, {u"10000", {}, {}},
        {u"-5", {}, {}}, {u"+5", {}, {}},         {u"1.5", {}, {}},           {u" 7", {}, {}},       {u"7 ", {}, {}},
        {u"x7", {}, {}}, {u"\uFF15", {}, {}},     {u"0300", 300, 300},
    };
    for (const auto& c : cases) {
        const TModuleSizeField size = ReadModuleSize(c.Text);
        // A refused module size must come back with Valid false and also with no Value.
        EXPECT_EQ(size.Valid, c.ModuleSize.has_value());
        EXPECT_EQ(size.Value, c.ModuleSize);
        EXPECT_EQ(ReadOutputDpi(c.Text), c.Dpi);
    }
    // Empty: the module size stays, the resolution is 300.
    EXPECT_TRUE(ReadModuleSize(u"").Valid);
    // An empty field is valid yet carries no number, so the caller has nothing to replace the
    // current size with.
    EXPECT_FALSE(ReadModuleSize(u"").Value);
    EXPECT_EQ(ReadOutputDpi(u""), 300);
}

TEST(Numbers, TypedTextThroughTheKeyFilter)
{
    // Only ASCII digits and control keys pass. From "1a²2３\b3" the filter keeps "12\b3", with the
    // backspace kept, and drops a, the superscript two and the full-width three, which is three
    // characters.
    const TFilteredText filtered = FilterTyped(u"1a\u00B22\uFF13\b3");
    EXPECT_EQ(filtered.Kept, u"12\b3");
    EXPECT_EQ(filtered.Discarded, 3);
}

TEST(TextData, EveryLineBreakAsCrLf)
{
    // Each of LF, CRLF, CR, U+2028 and U+2029 becomes one CRLF, and a CRLF is not split into two
    // breaks.
    EXPECT_EQ(FieldTextToData(u"a\nb\r\nc\rd\u2028e\u2029f"), u"a\r\nb\r\nc\r\nd\r\ne\r\nf");
    // Read left to right, this is a lone CR, then a CRLF, then a lone LF: three breaks, so three
    // CRLFs.
    EXPECT_EQ(FieldTextToData(u"\r\r\n\n"), u"\r\n\r\n\r\n");
    // No-break space and tab pass through unchanged as well.
    EXPECT_EQ(FieldTextToData(u"a\u00A0b\t\u0085"), u"a\u00A0b\t\u0085");  // NEL is not a break in the field
}

TEST(Texts, FormatInOnePass)
{
    // Arguments are substituted in a single pass: the "%2" inside the first argument is not
    // expanded again.
    EXPECT_EQ(FormatText(u"Cannot write %1: %2", {u"/tmp/%2.bmp", u"no space"}), u"Cannot write /tmp/%2.bmp: no space");
    // A "%" that is not followed by a digit stays as it is. So does "%3", because no third
    // argument was given.
    EXPECT_EQ(FormatText(u"100% of %1, %3", {u"x"}), u"100% of x, %3");
    EXPECT_EQ(MaskStatus(TLanguage::Chinese, 7), u"掩码图形：[7]");
    EXPECT_EQ(VersionItems(TLanguage::Chinese)[1], u"Ver： 01");
    EXPECT_EQ(VersionItems(TLanguage::Chinese).size(), 41u);
    // Index 4 names pattern 3, so the mask list is offset by one entry from the pattern numbers.
    EXPECT_EQ(MaskItems(TLanguage::Chinese)[4], u"3 号图形");
}

TEST(Controls, OptionWordFromTheIndexes)
{
    // Each index sets its own bits in the word. Negative indexes and a false switch add nothing,
    // so the third call gives the same word as the empty controls.
    EXPECT_EQ(GetOptions({}), 0u);
    EXPECT_EQ(GetOptions({3, 4, 5, 2, true}), 0x04543200u);
    EXPECT_EQ(GetOptions({-1, -1, -1, -1, false}), 0u);
}

}  // namespace

// Each kind of writer failure in the window's language, worded from its
// numbers; words from elsewhere (the encoder's reason) are kept as they are.
namespace {

// One writer failure and the full text expected for it in each language.
struct TFailureCase {
    TOutputError Error;
    const char16_t* Chinese;
    const char16_t* English;
};

// As the expected texts show, the two numbers after Kind are width and height in pixels and the
// next is the dpi. The NoSymbol row's reason does not appear in its wording. The PngFailed row's
// reason is appended verbatim in both languages. MetafileTooLarge and MetafileTooLong share one
// wording.
const TFailureCase kFailureCases[] = {
    {{TOutputFailure::NoSymbol, 0, 0, 600, "the text is empty"},
     u"无法以 600 dpi 生成条码：图像过大。",
     u"The symbol cannot be made at 600 dpi: it would be too large."},
    {{TOutputFailure::BitmapTooLarge, 70000, 70016},
     u"70000 × 70016 像素的位图过大，无法生成。请降低输出精度或模块尺寸。",
     u"The bitmap of 70000 × 70016 pixels is too large to make; lower the resolution or the module size."},
    {{TOutputFailure::BitmapNoMemory, 12, 34},
     u"内存不足，无法生成 12 × 34 像素的位图。请降低输出精度或模块尺寸。",
     u"There is not enough memory for a bitmap of 12 × 34 pixels; lower the resolution or the module size."},
    {{TOutputFailure::PngNoMemory}, u"内存不足，无法编码 PNG 图像。", u"There is not enough memory to encode the PNG."},
    {{TOutputFailure::PngFailed, 0, 0, 0, "the picture is too large."},
     u"无法编码 PNG 图像：the picture is too large.",
     u"The PNG could not be encoded: the picture is too large."},
    {{TOutputFailure::MetafileTooLarge, 1041474, 1041490, 9999},
     u"图元文件头无法容纳 9999 dpi 下 1041474 × 1041490 像素的图像（32 "
     u"位字段会溢出），未生成图元文件。请降低输出精度或模块尺寸。",
     u"A metafile cannot hold 1041474 × 1041490 pixels at 9999 dpi (its header's 32-bit fields would overflow); "
     u"none was made. Lower the resolution or the module size."},
    {{TOutputFailure::MetafileTooLong, 37, 41, 300},
     u"图元文件头无法容纳 300 dpi 下 37 × 41 像素的图像（32 位字段会溢出），未生成图元文件。请降低输出精度或模块尺寸。",
     u"A metafile cannot hold 37 × 41 pixels at 300 dpi (its header's 32-bit fields would overflow); none was made. "
     u"Lower the resolution or the module size."},
    {{TOutputFailure::NoReferenceSize},
     u"无法生成图元文件：无法获取屏幕尺寸。",
     u"The metafile could not be made: the screen's size is unknown."},
};

}  // namespace

TEST(OutputFailures, InTheWindowsLanguage)
{
    for (const TFailureCase& c : kFailureCases) {
        // The Kind is printed as a number to tell the failing row apart.
        EXPECT_EQ(OutputFailureText(c.Error, TLanguage::Chinese), c.Chinese) << static_cast<int>(c.Error.Kind);
        EXPECT_EQ(OutputFailureText(c.Error, TLanguage::English), c.English) << static_cast<int>(c.Error.Kind);
    }
}

// The characters a code page does not carry as typed, counted as the library
// will convert them: the shared table (also run under wine), then the
// library's own conversion read back with iconv, then the code-page choice
// held equal to the library's.
namespace {

// Characters of Text that the library's conversion to CodePage changes:
// its bytes decoded by iconv and compared with Text code point by code
// point (every replacement is one character for one).
int ChangedByLibrary(std::u16string_view Text, int CodePage)
{
    // The library's conversion is run first, giving the bytes the symbol would carry in that code
    // page.
    const std::string bytes = tarnwick::ConvertText(Text, CodePage);
    // iconv knows code page 65001 as "UTF-8" and the others by a "CP" prefix, so 936 is opened as
    // "CP936".
    const std::string name = CodePage == 65001 ? "UTF-8" : "CP" + std::to_string(CodePage);
    const iconv_t cd = iconv_open("UTF-32LE", name.c_str());
    EXPECT_NE(cd, reinterpret_cast<iconv_t>(-1)) << name;
    // Every code point takes at least one byte, so bytes.size() slots are always enough. The extra
    // slot keeps the buffer from being empty when the text is.
    std::u32string decoded(bytes.size() + 1, U'\0');
    // iconv takes a non-const char**, although it only reads the input.
    char* in = const_cast<char*>(bytes.data());
    size_t inLeft = bytes.size();
    char* out = reinterpret_cast<char*>(decoded.data());
    // iconv counts the output space in bytes, not in code points.
    size_t outLeft = decoded.size() * sizeof(char32_t);
    EXPECT_NE(iconv(cd, &in, &inLeft, &out, &outLeft), static_cast<size_t>(-1)) << name;
    iconv_close(cd);
    // The slots that iconv did not fill are cut off, leaving only the decoded characters.
    decoded.resize(decoded.size() - outLeft / sizeof(char32_t));

    std::u32string typed;
    // The typed text is turned into code points so that it lines up with the decoded text. For
    // example, D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600.
    for (size_t i = 0; i < Text.size(); ++i) {
        const char16_t c = Text[i];
        if (c >= 0xD800 && c <= 0xDBFF && i + 1 < Text.size() && Text[i + 1] >= 0xDC00 && Text[i + 1] <= 0xDFFF)
            typed += static_cast<char32_t>(0x10000 + ((c - 0xD800) << 10) + (Text[++i] - 0xDC00));
        else
            typed += c;  // an unpaired surrogate never matches what comes back
    }
    // If the lengths differ, the test fails here, and only the common prefix is compared below.
    EXPECT_EQ(decoded.size(), typed.size()) << name;
    int changed = 0;
    for (size_t i = 0; i < std::min(decoded.size(), typed.size()); ++i)
        changed += decoded[i] != typed[i];
    return changed;
}

}  // namespace

TEST(ReplacedCharacters, TheTableOfCodePages)
{
    // Each row is checked twice: against the program's count and against what the library's
    // conversion really does. This ties the shared table to the library.
    for (const replaced_cases::TCase& c : replaced_cases::kCases) {
        const TReplacedCharacters replaced = CountReplacedCharacters(c.Text, c.CodePage);
        EXPECT_EQ(replaced.CodePage, c.CodePage) << c.Why;
        EXPECT_EQ(replaced.Count, c.Count) << c.Why;
        EXPECT_EQ(replaced.KeptByHanzi, c.KeptByHanzi) << c.Why;
        // What the library's own conversion does to the text, read back.
        EXPECT_EQ(ChangedByLibrary(c.Text, c.CodePage), c.Count) << c.Why;
    }
}

// Run once under each of TARNWICK_CODEPAGE=1252, 932, 936 and 65001: the
// option word without the switch takes the process's code page, as the
// library does; with it, GBK.
TEST(ReplacedCharacters, UnderTheProcessCodePage)
{
    const int codePage = tarnwick::AnsiCodePage();
    EXPECT_EQ(SymbolCodePage(0), codePage);
    // The Hanzi bit alone decides the code page. Packing a level into the word does not change the
    // result of 936.
    EXPECT_EQ(SymbolCodePage(QR_OPT_HANZI | QRPackOptions(QR_LEVEL_H, 0, 0, 0, 0)), 936);
    int rows = 0;
    for (const replaced_cases::TCase& c : replaced_cases::kCases) {
        if (c.CodePage != codePage)
            continue;
        // The rows for this code page are counted so that an environment the table does not cover
        // fails, rather than passing with no checks.
        ++rows;
        EXPECT_EQ(SymbolReplacedCharacters(c.Text, 0).Count, c.Count) << c.Why;
        // Once the switch is already on, the code page is 936 and KeptByHanzi is 0: turning it on
        // cannot keep any more characters.
        const TReplacedCharacters underHanzi = SymbolReplacedCharacters(c.Text, QR_OPT_HANZI);
        EXPECT_EQ(underHanzi.CodePage, 936) << c.Why;
        EXPECT_EQ(underHanzi.KeptByHanzi, 0) << c.Why;
    }
    EXPECT_GT(rows, 0) << "no rows for code page " << codePage;
}

TEST(ReplacedCharacters, CodePageChosenAsTheLibraryChooses)
{
    // The rows include malformed TARNWICK_CODEPAGE values (out of range, trailing text, negative,
    // empty) and LC_ALL, LC_CTYPE and LANG set together. There is no fixed expected value: each
    // row only has to agree with the library.
    const std::map<std::string, std::string> environments[] = {
        {},
        {{"TARNWICK_CODEPAGE", "932"}, {"LANG", "zh_CN.GBK"}},
        {{"TARNWICK_CODEPAGE", "1252"}},
        {{"TARNWICK_CODEPAGE", "12345"}, {"LANG", "zh_CN.GB18030"}},
        {{"TARNWICK_CODEPAGE", "936x"}, {"LANG", "ja_JP.SJIS"}},
        {{"TARNWICK_CODEPAGE", "-1252"}},
        {{"TARNWICK_CODEPAGE", ""}, {"LC_CTYPE", "de_DE.iso-8859-15@euro"}},
        {{"LC_ALL", "ru_RU.KOI8-R"}, {"LC_CTYPE", "zh_CN.GBK"}, {"LANG", "ja_JP.eucJP"}},
        {{"LC_ALL", ""}, {"LC_CTYPE", "ko_KR.euc-kr"}},
        {{"LANG", "C"}},
        {{"LANG", "en_US"}},
        {{"LANG", "ja_JP.eucJP"}},
        {{"LANG", "zh_TW.Big5"}},
        {{"LANG", "en_US.utf8"}},
    };
    for (const auto& environment : environments) {
        const auto get = [&environment](const char* name) -> const char* {
            const auto found = environment.find(name);
            return found == environment.end() ? nullptr : found->second.c_str();
        };
        // The program's choice and the library's are made from the same lookup, so they see
        // identical settings.
        const int ours = CodePageFromEnvironment(get);
        const int library =
            tarnwick::CodePageFromSettings(get("TARNWICK_CODEPAGE"), get("LC_ALL"), get("LC_CTYPE"), get("LANG"));
        // An unset variable is printed as empty, since streaming a null char pointer is undefined.
        EXPECT_EQ(ours, library) << (get("LANG") != nullptr ? get("LANG") : "") << " "
                                 << (get("TARNWICK_CODEPAGE") != nullptr ? get("TARNWICK_CODEPAGE") : "");
    }
}

TEST(ReplacedCharacters, TheNoteNamesTheHanziSwitchOnlyWhenItHelps)
{
    // The three values are code page, lacking count and kept count. With nothing lacking, the note
    // is empty.
    EXPECT_EQ(ReplacedCharactersNote({1252, 0, 0}, TLanguage::English), u"");
    // With nothing kept by Hanzi, the note omits the sentence about the switch.
    EXPECT_EQ(ReplacedCharactersNote({932, 1, 0}, TLanguage::English),
              u"Code page 932 lacks 1 of these characters: the symbol holds “?” or a look-alike instead.");
    EXPECT_EQ(ReplacedCharactersNote({1252, 3, 2}, TLanguage::English),
              u"Code page 1252 lacks 3 of these characters: the symbol holds “?” or a look-alike instead. "
              u"Ticking “Hanzi compression” keeps 2 of them.");
    EXPECT_EQ(
        ReplacedCharactersNote({1252, 3, 2}, TLanguage::Chinese),
        u"代码页 1252 无法表示其中 3 个字符，条码中以“?”或近似字符代替。勾选“启用中国汉字压缩模式”可保留其中 2 个。");
}
