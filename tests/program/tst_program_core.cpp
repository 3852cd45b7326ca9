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

// The writers' English reasons in the window's language; an unknown one kept
// inside the general message.
TEST(OutputFailures, InTheWindowsLanguage)
{
    using tasselgrid::FormatText;
    using tasselgrid::OutputFailureText;
    using tasselgrid::TLanguage;
    using tasselgrid::TText;
    for (TLanguage language : {TLanguage::Chinese, TLanguage::English}) {
        EXPECT_EQ(OutputFailureText("The bitmap of 70000 x 70016 pixels is too large to make; lower the resolution "
                                    "or the module size.",
                                    language),
                  FormatText(TText::BitmapTooLarge, language, {u"70000", u"70016"}));
        EXPECT_EQ(OutputFailureText("There is not enough memory for a bitmap of 12 x 34 pixels; lower the "
                                    "resolution or the module size.",
                                    language),
                  FormatText(TText::BitmapNoMemory, language, {u"12", u"34"}));
        EXPECT_EQ(OutputFailureText("There is not enough memory to encode the PNG.", language),
                  std::u16string(tasselgrid::Text(TText::PngNoMemory, language)));
        EXPECT_EQ(OutputFailureText("The PNG could not be encoded: the picture is too large.", language),
                  FormatText(TText::PngFailed, language, {u"the picture is too large."}));
        EXPECT_EQ(OutputFailureText("There is no symbol at 600 dpi: the text is empty.", language),
                  FormatText(TText::SymbolTooLarge, language, {u"600"}));
        EXPECT_EQ(OutputFailureText("The bitmap of 1 x pixels is too large", language),
                  FormatText(TText::OutputFailed, language, {u"The bitmap of 1 x pixels is too large"}));
    }
}
