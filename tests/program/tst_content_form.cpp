// The content dialog's logic both programs share: what it starts with when
// opened again on the text field, the text it shows for the values typed, the
// refusal and the offered link, the remarks; and where added buttons go.
#include <gtest/gtest.h>

#include <string>

#include "program/content/ContentForm.h"
#include "tests/support/TestSupport.h"

using namespace tasselgrid;
using K = TContentKind;
using tarnwick::test::Repeat;

namespace {

const TFieldValues kWifi{{"ssid", "Café;Bar"}, {"security", "wpa"}, {"password", "pa:ss\\word"}};
const std::string kWifiText = "WIFI:T:WPA;S:Café\\;Bar;P:pa\\:ss\\\\word;;";

TEST(ContentForm, StartsFromTheTextField)
{
    const TContent madeWifi{K::Wifi, kWifi};
    struct TCase {
        const char* Why;
        std::string FieldText;
        std::optional<TContent> Made;
        TContentKind Kind;
        TFieldValues Values;
        bool Edited;
    };
    const TCase cases[] = {
        {"first use, plain text", "hello", std::nullopt, K::Text, {{"text", "hello"}}, false},
        {"first use, a builder's text", kWifiText, std::nullopt, K::Wifi, kWifi, false},
        {"reopened on its own text", kWifiText, madeWifi, K::Wifi, kWifi, false},
        {"text edited after OK", kWifiText + "x", madeWifi, K::Wifi, {}, true},
        {"another kind's text typed since", "tel:+4930123", madeWifi, K::Phone, {{"number", "+4930123"}}, false},
        {"plain text typed since", "hello", madeWifi, K::Wifi, {}, true},
        {"plain text after Text was made", "hi", TContent{K::Text, {{"text", "x"}}}, K::Text, {{"text", "hi"}}, false},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Why);
        const TContentFormStart start = StartContentForm(c.FieldText, c.Made);
        EXPECT_EQ(start.Kind, c.Kind);
        EXPECT_EQ(start.Values, c.Values);
        EXPECT_EQ(start.TextEdited, c.Edited);
    }
}

TEST(ContentForm, ShowsTheTextOrTheRefusal)
{
    const TContentFormView made = ViewContentForm(K::Wifi, kWifi, TLanguage::English, 65001);
    EXPECT_EQ(made.Text, kWifiText);
    EXPECT_TRUE(made.Refusal.empty());
    EXPECT_TRUE(made.Notes.empty());

    const TContentFormView refused =
        ViewContentForm(K::Wifi, {{"ssid", "x"}, {"password", "short"}}, TLanguage::English, 65001);
    EXPECT_FALSE(refused.Text);
    EXPECT_EQ(refused.RefusedField, "password");
    EXPECT_NE(refused.Refusal.find(u"Password"), std::u16string::npos);
    EXPECT_NE(refused.Refusal.find(u"8 to 63"), std::u16string::npos);
    EXPECT_FALSE(refused.Suggestion);

    // A link without a scheme is offered with https://, never given it silently.
    const TContentFormView link = ViewContentForm(K::Link, {{"url", "example.com/a"}}, TLanguage::Chinese, 65001);
    EXPECT_FALSE(link.Text);
    EXPECT_EQ(link.Suggestion, "https://example.com/a");
    EXPECT_NE(link.Refusal.find(u"https://example.com/a"), std::u16string::npos);
}

TEST(ContentForm, RemarksWhatPhonesReadWrongly)
{
    struct TCase {
        const char* Why;
        TContentKind Kind;
        TFieldValues Values;
        int CodePage;
        size_t Notes;
    };
    const TCase cases[] = {
        {"non-ASCII under UTF-8", K::Wifi, {{"ssid", "Café"}, {"security", "none"}}, 65001, 0},
        {"non-ASCII under 1252", K::Wifi, {{"ssid", "Café"}, {"security", "none"}}, 1252, 1},
        {"ASCII under 936", K::Contact, {{"family", "Li"}}, 936, 0},
        {"non-ASCII contact under 936", K::Contact, {{"family", "李"}}, 936, 1},
        {"plain text keeps the window's own note", K::Text, {{"text", "李"}}, 936, 0},
        {"WPA3-only", K::Wifi, {{"ssid", "n"}, {"security", "sae"}, {"password", "12345678"}}, 65001, 1},
        {"WPA3-only with non-ASCII under 1252",
         K::Wifi,
         {{"ssid", "né"}, {"security", "sae"}, {"password", "12345678"}},
         1252,
         2},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Why);
        const TContentFormView view = ViewContentForm(c.Kind, c.Values, TLanguage::English, c.CodePage);
        ASSERT_TRUE(view.Text);
        EXPECT_EQ(view.Notes.size(), c.Notes);
        if (c.CodePage != 65001 && c.Notes > 0) {
            EXPECT_NE(view.Notes.back().find(DecimalText(c.CodePage)), std::u16string::npos);
        }
    }
}

// The event's UID and stamp are made once, so the text shown stays the same
// from key to key and OK puts in what was shown.
TEST(ContentForm, AutomaticFieldsAreMadeOnce)
{
    TFieldValues values{{"summary", "Talk"}, {"start", "2027-01-02 10:00"}};
    FillAutomaticFields(K::Event, values);
    ASSERT_FALSE(values["uid"].empty());
    ASSERT_EQ(values["dtstamp"].size(), 16u);
    const TFieldValues filled = values;
    FillAutomaticFields(K::Event, values);
    EXPECT_EQ(values, filled);
    EXPECT_EQ(ViewContentForm(K::Event, values, TLanguage::English, 65001).Text,
              ViewContentForm(K::Event, values, TLanguage::English, 65001).Text);

    TFieldValues wifi = kWifi;
    FillAutomaticFields(K::Wifi, wifi);
    EXPECT_EQ(wifi, kWifi);
}

// A masked password stays masked in the text shown: a bullet for each
// character the symbol holds for it, escapes and quotes included.
TEST(ContentForm, MasksThePasswordInTheTextShown)
{
    struct TCase {
        const char* Why;
        TFieldValues Values;
        std::string Shown;
    };
    const std::string b = "•";
    const TCase cases[] = {
        {"escapes", kWifi, "WIFI:T:WPA;S:Café\\;Bar;P:" + Repeat(b, 12) + ";;"},
        {"quoted as it reads as hexadecimal: the quotes are not the password",
         {{"ssid", "n"}, {"password", "deadbeef"}},
         "WIFI:T:WPA;S:n;P:\"" + Repeat(b, 8) + "\";;"},
        {"a 64-digit key", {{"ssid", "n"}, {"password", Repeat("0a", 32)}}, "WIFI:T:WPA;S:n;P:" + Repeat(b, 64) + ";;"},
        {"an open network has none", {{"ssid", "n"}, {"security", "none"}}, "WIFI:T:nopass;S:n;;"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Why);
        const TContentResult made = BuildContent(K::Wifi, c.Values);
        ASSERT_TRUE(made.Text) << (made.Refusal ? made.Refusal->Field : "");
        EXPECT_EQ(MaskedText(K::Wifi, c.Values, *made.Text), c.Shown);
    }
    // Kinds without a secret show their text as it is.
    EXPECT_EQ(MaskedText(K::Phone, {{"number", "+1 555"}}, "tel:+1555"), "tel:+1555");
}

}  // namespace
