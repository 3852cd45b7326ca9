// The program core on its own: the language from the locale, the numbers of
// the two fields, the text field's data and the text table's formatting.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "Controls.h"
#include "Language.h"
#include "Numbers.h"
#include "OutputFailures.h"
#include "TextData.h"
#include "Texts.h"
#include "Tarnwick.h"

using namespace tasselgrid;

namespace {

struct TLocaleCase {
    const char* Why;
    std::map<std::string, std::string> Environment;
    TLanguage Expected;
};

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
        const TLanguage language = ChooseLanguage([&c](const char* name) -> const char* {
            const auto found = c.Environment.find(name);
            return found == c.Environment.end() ? nullptr : found->second.c_str();
        });
        EXPECT_EQ(language, c.Expected) << c.Why;
    }
}

TEST(Numbers, WholeNumbersOnly)
{
    struct {
        std::u16string Text;
        std::optional<int> ModuleSize;  // nullopt: refused
        std::optional<int> Dpi;
    } const cases[] = {
        {u"6", 6, 6},         {u"0", 0, std::nullopt}, {u"0000", 0, std::nullopt}, {u"9999", 9999, 9999},
        {u"10000", {}, {}},   {u"-5", {}, {}},             {u"+5", {}, {}},            {u"1.5", {}, {}},
        {u" 7", {}, {}},      {u"7 ", {}, {}},             {u"x7", {}, {}},            {u"\uFF15", {}, {}},
        {u"0300", 300, 300},
    };
    for (const auto& c : cases) {
        const TModuleSizeField size = ReadModuleSize(c.Text);
        EXPECT_EQ(size.Valid, c.ModuleSize.has_value());
        EXPECT_EQ(size.Value, c.ModuleSize);
        EXPECT_EQ(ReadOutputDpi(c.Text), c.Dpi);
    }
    // Empty: the module size stays, the resolution is 300.
    EXPECT_TRUE(ReadModuleSize(u"").Valid);
    EXPECT_FALSE(ReadModuleSize(u"").Value);
    EXPECT_EQ(ReadOutputDpi(u""), 300);
}

TEST(Numbers, TypedTextThroughTheKeyFilter)
{
    const TFilteredText filtered = FilterTyped(u"1a\u00B22\uFF13\b3");
    EXPECT_EQ(filtered.Kept, u"12\b3");
    EXPECT_EQ(filtered.Discarded, 3);
}

TEST(TextData, EveryLineBreakAsCrLf)
{
    EXPECT_EQ(FieldTextToData(u"a\nb\r\nc\rd\u2028e\u2029f"), u"a\r\nb\r\nc\r\nd\r\ne\r\nf");
    EXPECT_EQ(FieldTextToData(u"\r\r\n\n"), u"\r\n\r\n\r\n");
    EXPECT_EQ(FieldTextToData(u"a\u00A0b\t\u0085"), u"a\u00A0b\t\u0085");  // NEL is not a break in the field
}

TEST(Texts, FormatInOnePass)
{
    EXPECT_EQ(FormatText(u"Cannot write %1: %2", {u"/tmp/%2.bmp", u"no space"}), u"Cannot write /tmp/%2.bmp: no space");
    EXPECT_EQ(FormatText(u"100% of %1, %3", {u"x"}), u"100% of x, %3");
    EXPECT_EQ(MaskStatus(TLanguage::Chinese, 7), u"掩码图形：[7]");
    EXPECT_EQ(VersionItems(TLanguage::Chinese)[1], u"Ver： 01");
    EXPECT_EQ(VersionItems(TLanguage::Chinese).size(), 41u);
    EXPECT_EQ(MaskItems(TLanguage::Chinese)[4], u"3 号图形");
}

TEST(Controls, OptionWordFromTheIndexes)
{
    EXPECT_EQ(GetOptions({}), 0u);
    EXPECT_EQ(GetOptions({3, 4, 5, 2, true}), 0x04543200u);
    EXPECT_EQ(GetOptions({-1, -1, -1, -1, false}), 0u);
}

}  // namespace

// Each kind of writer failure in the window's language, worded from its
// numbers; words from elsewhere (the encoder's reason) are kept as they are.
namespace {

struct TFailureCase {
    TOutputError Error;
    const char16_t* Chinese;
    const char16_t* English;
};

const TFailureCase kFailureCases[] = {
    {{TOutputFailure::NoSymbol, 0, 0, 600, "the text is empty"},
     u"无法以 600 dpi 生成条码：图像过大。", u"The symbol cannot be made at 600 dpi: it would be too large."},
    {{TOutputFailure::BitmapTooLarge, 70000, 70016},
     u"70000 × 70016 像素的位图过大，无法生成。请降低输出精度或模块尺寸。",
     u"The bitmap of 70000 × 70016 pixels is too large to make; lower the resolution or the module size."},
    {{TOutputFailure::BitmapNoMemory, 12, 34},
     u"内存不足，无法生成 12 × 34 像素的位图。请降低输出精度或模块尺寸。",
     u"There is not enough memory for a bitmap of 12 × 34 pixels; lower the resolution or the module size."},
    {{TOutputFailure::PngNoMemory}, u"内存不足，无法编码 PNG 图像。", u"There is not enough memory to encode the PNG."},
    {{TOutputFailure::PngFailed, 0, 0, 0, "the picture is too large."},
     u"无法编码 PNG 图像：the picture is too large.", u"The PNG could not be encoded: the picture is too large."},
    {{TOutputFailure::MetafileTooLarge, 1041474, 1041490, 9999},
     u"图元文件头无法容纳 9999 dpi 下 1041474 × 1041490 像素的图像（32 位字段会溢出），未生成图元文件。请降低输出精度或模块尺寸。",
     u"A metafile cannot hold 1041474 × 1041490 pixels at 9999 dpi (its header's 32-bit fields would overflow); "
     u"none was made. Lower the resolution or the module size."},
    {{TOutputFailure::MetafileTooLong, 37, 41, 300},
     u"图元文件头无法容纳 300 dpi 下 37 × 41 像素的图像（32 位字段会溢出），未生成图元文件。请降低输出精度或模块尺寸。",
     u"A metafile cannot hold 37 × 41 pixels at 300 dpi (its header's 32-bit fields would overflow); none was made. "
     u"Lower the resolution or the module size."},
    {{TOutputFailure::NoReferenceSize}, u"无法生成图元文件：无法获取屏幕尺寸。",
     u"The metafile could not be made: the screen's size is unknown."},
};

}  // namespace

TEST(OutputFailures, InTheWindowsLanguage)
{
    for (const TFailureCase& c : kFailureCases) {
        EXPECT_EQ(OutputFailureText(c.Error, TLanguage::Chinese), c.Chinese) << static_cast<int>(c.Error.Kind);
        EXPECT_EQ(OutputFailureText(c.Error, TLanguage::English), c.English) << static_cast<int>(c.Error.Kind);
    }
}
