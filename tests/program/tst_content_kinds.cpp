// The content kinds: fields in, the exact text out, each expectation written
// from the format's own documentation (ZXing's Wi-Fi and MECARD notes, RFC
// 2426, RFC 5545, RFC 6068, RFC 3966, RFC 5870) rather than from our output;
// every refusal with its field and rule; and every text read back into the
// fields that make it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "program/content/ContentKinds.h"
#include "tests/support/TestSupport.h"

using namespace tasselgrid;
using K = TContentKind;
using tarnwick::test::Repeat;
using R = TContentRule;

namespace {

// Two hundred ASCII octets: long enough to need three folded lines as a note or description, and
// past both the 32-octet network-name limit and the 63-character WPA passphrase limit in the
// refusal table.
const std::string kX200 = Repeat("x", 200);
// Six hundred octets in all, so folding has to cut between whole characters; the round trips also
// carry it in a contact note and an event location.
const std::string kHan200 = Repeat("汉", 200);  // three octets each in UTF-8

// One expected build: the kind and the values go in, and the text is compared octet for octet. The
// read-back and damaged-text tests reuse the same table, so every text here must also read back to
// its kind. Why is printed with each failure.
struct TMadeCase {
    const char* Why;
    TContentKind Kind;
    TFieldValues Values;
    std::string Text;
};

struct TRefusedCase {
    const char* Why;
    TContentKind Kind;
    TFieldValues Values;
    std::string Field;
    TContentRule Rule;
    std::string Detail;
};

// Every vCard expectation is written between this head and kVcardEnd with CR LF line ends. A card
// with bare LF ends is not read as a contact.
const std::string kVcardBegin = "BEGIN:VCARD\r\nVERSION:3.0\r\n";
const std::string kVcardEnd = "END:VCARD\r\n";
// The calendar head already holds the UID and DTSTAMP of kStamp, so a built event matches it only
// when its values came through Event(). The event's own properties follow it, and kCalendarEnd
// closes both components.
const std::string kCalendarBegin = "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//Tasselgrid//Tasselgrid//EN\r\n"
                                   "BEGIN:VEVENT\r\nUID:19970610T172345Z-AF23B2@example.com\r\n"
                                   "DTSTAMP:19970610T172345Z\r\n";
// Closes the event first and then the calendar, in the reverse order of the head.
const std::string kCalendarEnd = "END:VEVENT\r\nEND:VCALENDAR\r\n";
// The UID and stamp of RFC 5545's first example, so that the text is the same every time.
const TFieldValues kStamp = {{"uid", "19970610T172345Z-AF23B2@example.com"}, {"dtstamp", "19970610T172345Z"}};

// Takes the values by copy and returns them with the fixed uid and dtstamp added, so an expected
// calendar text does not depend on a freshly made identifier. The "stamp in words" refusal skips
// this helper, so its own dtstamp of "yesterday" is what the builder sees.
TFieldValues Event(TFieldValues Values)
{
    // Adds the two keys from kStamp to the copy.
    Values.insert(kStamp.begin(), kStamp.end());
    // The caller's values are untouched; only the returned copy carries the stamp.
    return Values;
}

// Continuation lines of 74 octets after the first of 75, as RFC 5545 3.1 and
// RFC 2425 5.8.1 fold them.
std::string FoldedX200(std::string_view Name)
{
    // The first line holds the name plus enough x's to reach 75 octets. The next holds a space and
    // 74 x's, and the last holds the rest. For "NOTE:" that is 70, 74 and 56 x's; for
    // "DESCRIPTION:" it is 63, 74 and 63. The split only fits three lines while the first count
    // plus 74 stays below 200.
    const std::size_t first = 75 - Name.size();
    // Each fold is CR LF followed by one space, and the last line also ends in CR LF, as the
    // builders end every property.
    return std::string(Name) + std::string(first, 'x') + "\r\n " + std::string(74, 'x') + "\r\n " +
           std::string(200 - first - 74, 'x') + "\r\n";
}

// Three-octet characters: "SUMMARY:" and 22 of them make 74 octets, where
// the 23rd would pass 75 ("NOTE:" takes 23). Each continuation line then
// holds 24 (1 + 72 octets).
std::string FoldedHan200(std::string_view Name)
{
    // Integer division keeps only whole three-octet characters on the first line. "SUMMARY:" gives
    // 67 / 3 = 22 characters (74 octets), and "NOTE:" gives 70 / 3 = 23 characters (74 octets).
    const int first = static_cast<int>(75 - Name.size()) / 3;
    // The name and the first run of characters, ended like any other line.
    std::string out = std::string(Name) + Repeat("汉", first) + "\r\n";
    // Full continuation lines take 24 characters each, and the last takes whatever is left. For
    // SUMMARY the 178 left become seven lines of 24 and one of 10; for NOTE the 177 left become
    // seven of 24 and one of 9.
    for (int left = 200 - first; left > 0; left -= 24)
        out += " " + Repeat("汉", left < 24 ? left : 24) + "\r\n";
    // The folded property, ready to sit between the calendar or vCard head and end.
    return out;
}

// clang-format off
const std::vector<TMadeCase> kMade = {
    // Text: as typed.
    {"text as typed", K::Text, {{"text", "Hello, world; WIFI:S:x;;"}}, "Hello, world; WIFI:S:x;;"},

    // Link: as typed, any scheme.
    {"https link", K::Link, {{"url", "https://example.com/a?b=c&d=e#f"}}, "https://example.com/a?b=c&d=e#f"},
    {"other scheme", K::Link, {{"url", "ftp://ftp.example.org/pub"}}, "ftp://ftp.example.org/pub"},
    {"non-Latin path", K::Link, {{"url", "https://例子.测试/路径"}}, "https://例子.测试/路径"},

    // Wi-Fi: WIFI:T:WPA;S:mynetwork;P:mypass;; (ZXing's wiki, "Barcode Contents").
    {"wpa", K::Wifi, {{"ssid", "mynetwork"}, {"security", "wpa"}, {"password", "mypass12"}}, "WIFI:T:WPA;S:mynetwork;P:mypass12;;"},
    {"wpa is the default", K::Wifi, {{"ssid", "mynetwork"}, {"password", "mypass12"}}, "WIFI:T:WPA;S:mynetwork;P:mypass12;;"},
    {"every special escaped", K::Wifi, {{"ssid", "Café;Bar"}, {"password", R"(a:b\c,d;"e")"}}, R"(WIFI:T:WPA;S:Café\;Bar;P:a\:b\\c\,d\;\"e\";;)"},
    {"hex-looking name quoted", K::Wifi, {{"ssid", "ABCD1234"}, {"password", "12345678"}}, R"(WIFI:T:WPA;S:"ABCD1234";P:"12345678";;)"},
    {"quotes inside stay escaped", K::Wifi, {{"ssid", R"("AB")"}, {"password", "passpass"}}, R"(WIFI:T:WPA;S:\"AB\";P:passpass;;)"},
    {"64 hex digits are the key", K::Wifi, {{"ssid", "n"}, {"password", Repeat("0123456789abcdef", 4)}}, "WIFI:T:WPA;S:n;P:" + Repeat("0123456789abcdef", 4) + ";;"},
    {"63 characters", K::Wifi, {{"ssid", "n"}, {"password", std::string(63, 'p')}}, "WIFI:T:WPA;S:n;P:" + std::string(63, 'p') + ";;"},
    {"WPA3 only", K::Wifi, {{"ssid", "net"}, {"security", "sae"}, {"password", "pw"}}, "WIFI:T:SAE;S:net;P:pw;;"},
    {"WEP 5 characters", K::Wifi, {{"ssid", "net"}, {"security", "wep"}, {"password", "passw"}}, "WIFI:T:WEP;S:net;P:passw;;"},
    {"WEP 5 digits quoted", K::Wifi, {{"ssid", "net"}, {"security", "wep"}, {"password", "12345"}}, R"(WIFI:T:WEP;S:net;P:"12345";;)"},
    {"WEP 10 hex digits", K::Wifi, {{"ssid", "net"}, {"security", "wep"}, {"password", "0123456789"}}, "WIFI:T:WEP;S:net;P:0123456789;;"},
    {"WEP 26 hex digits", K::Wifi, {{"ssid", "net"}, {"security", "wep"}, {"password", "0123456789ABCDEF0123456789"}}, "WIFI:T:WEP;S:net;P:0123456789ABCDEF0123456789;;"},
    {"open and hidden", K::Wifi, {{"ssid", "home"}, {"security", "none"}, {"hidden", "true"}}, "WIFI:T:nopass;S:home;H:true;;"},
    {"hidden off", K::Wifi, {{"ssid", "home"}, {"security", "none"}, {"hidden", "false"}}, "WIFI:T:nopass;S:home;;"},
    {"32-byte non-Latin name", K::Wifi, {{"ssid", Repeat("汉", 10) + "ab"}, {"security", "none"}}, "WIFI:T:nopass;S:" + Repeat("汉", 10) + "ab;;"},

    // vCard 3.0: RFC 2426's examples, escaped as its section 4 says.
    {"name parts", K::Contact, {{"family", "Public"}, {"given", "John"}, {"middle", "Quinlan"}, {"prefix", "Mr."}, {"suffix", "Esq."}},
     kVcardBegin + "N:Public;John;Quinlan;Mr.;Esq.\r\nFN:Mr. John Quinlan Public Esq.\r\n" + kVcardEnd},
    {"everything", K::Contact,
     {{"family", "Stenerson"}, {"given", "Derik"}, {"name", "Derik Stenerson"}, {"org", "ABC, Inc.;North American Division"},
      {"title", "Manager"}, {"mobile", "+1 (425) 555-1212"}, {"work-phone", "+1-425-936-5522"}, {"home-phone", "+1.425.555.0000"},
      {"email", "deriks@Microsoft.com"}, {"work-email", "d@example.com"}, {"url", "http://www.swbyps.restaurant.french/~chezchic.html"},
      {"street", "123 Main Street"}, {"city", "Any Town"}, {"region", "CA"}, {"postcode", "91921-1234"}, {"country", "U.S.A."},
      {"note", "This fax number is operational 0800 to 1715\nEST, Mon-Fri."}},
     kVcardBegin + "N:Stenerson;Derik;;;\r\nFN:Derik Stenerson\r\nORG:ABC\\, Inc.\\;North American Division\r\n"
     "TITLE:Manager\r\nTEL;TYPE=CELL:+1(425)555-1212\r\nTEL;TYPE=WORK,VOICE:+1-425-936-5522\r\n"
     "TEL;TYPE=HOME,VOICE:+1.425.555.0000\r\nEMAIL;TYPE=INTERNET:deriks@Microsoft.com\r\n"
     "EMAIL;TYPE=INTERNET,WORK:d@example.com\r\nURL:http://www.swbyps.restaurant.french/~chezchic.html\r\n"
     "ADR:;;123 Main Street;Any Town;CA;91921-1234;U.S.A.\r\n"
     "NOTE:This fax number is operational 0800 to 1715\\nEST\\, Mon-Fri.\r\n" + kVcardEnd},
    {"separators and backslash", K::Contact, {{"family", "O;Brien, \\Jr"}, {"note", "a\r\nb\rc\\n"}},
     kVcardBegin + "N:O\\;Brien\\, \\\\Jr;;;;\r\nFN:O\\;Brien\\, \\\\Jr\r\nNOTE:a\\nb\\nc\\\\n\r\n" + kVcardEnd},
    {"web address escaped as TEXT", K::Contact, {{"org", "A"}, {"url", "https://x.org/a,b;c"}},
     kVcardBegin + "N:;;;;\r\nFN:A\r\nORG:A\r\nURL:https://x.org/a\\,b\\;c\r\n" + kVcardEnd},
    {"organisation alone", K::Contact, {{"org", "Acme"}}, kVcardBegin + "N:;;;;\r\nFN:Acme\r\nORG:Acme\r\n" + kVcardEnd},
    {"non-Latin name", K::Contact, {{"family", "张"}, {"given", "伟"}, {"name", "张伟"}}, kVcardBegin + "N:张;伟;;;\r\nFN:张伟\r\n" + kVcardEnd},
    {"Chinese name, family name first without a space", K::Contact, {{"family", "张"}, {"given", "伟"}}, kVcardBegin + "N:张;伟;;;\r\nFN:张伟\r\n" + kVcardEnd},
    {"Korean name", K::Contact, {{"family", "김"}, {"given", "민준"}, {"prefix", "Dr."}}, kVcardBegin + "N:김;민준;;Dr.;\r\nFN:김민준\r\n" + kVcardEnd},
    {"200-character note folded", K::Contact, {{"org", "A"}, {"note", kX200}}, kVcardBegin + "N:;;;;\r\nFN:A\r\nORG:A\r\n" + FoldedX200("NOTE:") + kVcardEnd},
    {"non-Latin note folded whole", K::Contact, {{"org", "A"}, {"note", kHan200}}, kVcardBegin + "N:;;;;\r\nFN:A\r\nORG:A\r\n" + FoldedHan200("NOTE:") + kVcardEnd},

    // MECARD: NTT DoCoMo's form, as ZXing's wiki shows it.
    {"mecard", K::Contact, {{"form", "mecard"}, {"family", "Owen"}, {"given", "Sean"}, {"street", "76 9th Avenue, 4th Floor"},
      {"city", "New York"}, {"region", "NY"}, {"postcode", "10011"}, {"work-phone", "+1 212 555 1212"}, {"email", "srowen@example.com"}},
     R"(MECARD:N:Owen,Sean;TEL:+12125551212;EMAIL:srowen@example.com;ADR:,,76 9th Avenue\, 4th Floor,New York,NY,10011,;;)"},
    {"mecard escapes", K::Contact, {{"form", "mecard"}, {"family", "A;B"}, {"org", "X, Y"}, {"url", "https://x.org"}, {"note", R"(a:b;c,d\e)"}},
     R"(MECARD:N:A\;B;ORG:X\, Y;URL:https\://x.org;NOTE:a\:b\;c\,d\\e;;)"},
    {"mecard given name alone", K::Contact, {{"form", "mecard"}, {"given", "Taro"}}, "MECARD:N:,Taro;;"},

    // mailto: RFC 6068's examples (section 6).
    {"address", K::Email, {{"to", "chris@example.com"}}, "mailto:chris@example.com"},
    {"subject", K::Email, {{"to", "infobot@example.com"}, {"subject", "current-issue"}}, "mailto:infobot@example.com?subject=current-issue"},
    {"body with line break", K::Email, {{"to", "infobot@example.com"}, {"body", "send current-issue\nsend index"}},
     "mailto:infobot@example.com?body=send%20current-issue%0D%0Asend%20index"},
    {"cc", K::Email, {{"to", "joe@example.com"}, {"cc", "bob@example.com"}, {"body", "hello"}}, "mailto:joe@example.com?cc=bob@example.com&body=hello"},
    {"two addresses", K::Email, {{"to", "joe@example.com, bob@example.com"}}, "mailto:joe@example.com,bob@example.com"},
    {"plus and separators", K::Email, {{"to", "a@b.c"}, {"subject", "1 + 1 = 2 & more?#%"}}, "mailto:a@b.c?subject=1%20%2B%201%20%3D%202%20%26%20more%3F%23%25"},
    {"non-Latin subject", K::Email, {{"to", "user@example.org"}, {"subject", "はじめまして"}},
     "mailto:user@example.org?subject=%E3%81%AF%E3%81%98%E3%82%81%E3%81%BE%E3%81%97%E3%81%A6"},
    {"CR LF body kept", K::Email, {{"to", "a@b.c"}, {"body", "x\r\ny\rz"}}, "mailto:a@b.c?body=x%0D%0Ay%0D%0Az"},

    // tel: RFC 3966's global number with its visual separators.
    {"global number", K::Phone, {{"number", "+1-201-555-0123"}}, "tel:+1-201-555-0123"},
    {"spaces dropped", K::Phone, {{"number", " +1 (201) 555.0123 "}}, "tel:+1(201)555.0123"},
    {"local number", K::Phone, {{"number", "7042"}}, "tel:7042"},

    // SMSTO:number:message.
    {"sms", K::Sms, {{"number", "+1 555 0100"}, {"message", "Hello: see you; ok?"}}, "SMSTO:+15550100:Hello: see you; ok?"},
    {"sms line breaks", K::Sms, {{"number", "123"}, {"message", "a\nb"}}, "SMSTO:123:a\r\nb"},
    {"sms without message", K::Sms, {{"number", "123"}}, "SMSTO:123:"},

    // geo: RFC 5870's examples.
    {"place", K::Place, {{"lat", "13.4125"}, {"lon", "103.8667"}}, "geo:13.4125,103.8667"},
    {"with altitude", K::Place, {{"lat", "48.2010"}, {"lon", "16.3695"}, {"alt", "183"}}, "geo:48.2010,16.3695,183"},
    {"southern, below sea", K::Place, {{"lat", "-33.8688"}, {"lon", "151.2093"}, {"alt", "-12.5"}}, "geo:-33.8688,151.2093,-12.5"},
    {"north pole", K::Place, {{"lat", "90"}, {"lon", "45"}}, "geo:90,0"},
    {"south pole", K::Place, {{"lat", "-90.000"}, {"lon", "-120"}}, "geo:-90.000,0"},
    {"edges", K::Place, {{"lat", "-89.9999"}, {"lon", "-180.0"}}, "geo:-89.9999,-180.0"},

    // iCalendar: RFC 5545's first example (section 3.4).
    {"rfc 5545 example", K::Event, Event({{"summary", "Bastille Day Party"}, {"start", "1997-07-14 17:00"}, {"end", "1997-07-15 04:00"}}),
     kCalendarBegin + "DTSTART:19970714T170000Z\r\nDTEND:19970715T040000Z\r\nSUMMARY:Bastille Day Party\r\n" + kCalendarEnd},
    {"floating, with seconds", K::Event, Event({{"start", "1997-07-14T17:00:30"}, {"end", "1997-07-14 18:00"}, {"times", "floating"}}),
     kCalendarBegin + "DTSTART:19970714T170030\r\nDTEND:19970714T180000\r\n" + kCalendarEnd},
    {"equal times: no DTEND", K::Event, Event({{"start", "2026-05-01 09:00"}, {"end", "2026-05-01 09:00"}}),
     kCalendarBegin + "DTSTART:20260501T090000Z\r\n" + kCalendarEnd},
    {"all day", K::Event, Event({{"start", "2026-12-31"}, {"all-day", "true"}}),
     kCalendarBegin + "DTSTART;VALUE=DATE:20261231\r\nDTEND;VALUE=DATE:20270101\r\n" + kCalendarEnd},
    {"all day over a leap day", K::Event, Event({{"start", "2024-02-27"}, {"end", "2024-02-29"}, {"all-day", "yes"}}),
     kCalendarBegin + "DTSTART;VALUE=DATE:20240227\r\nDTEND;VALUE=DATE:20240301\r\n" + kCalendarEnd},
    {"escapes", K::Event, Event({{"start", "2026-05-01 09:00"}, {"summary", "Meet; room 1, \"A\"\\B:C"}, {"location", "Hall 2, Level 3"},
                                 {"description", "Line1\nLine2, end; \\"}}),
     kCalendarBegin + "DTSTART:20260501T090000Z\r\nSUMMARY:Meet\\; room 1\\, \"A\"\\\\B:C\r\nLOCATION:Hall 2\\, Level 3\r\n"
     "DESCRIPTION:Line1\\nLine2\\, end\\; \\\\\r\n" + kCalendarEnd},
    {"200 non-Latin characters folded", K::Event, Event({{"start", "2026-05-01 09:00"}, {"summary", kHan200}}),
     kCalendarBegin + "DTSTART:20260501T090000Z\r\n" + FoldedHan200("SUMMARY:") + kCalendarEnd},
    {"200 characters folded", K::Event, Event({{"start", "2026-05-01 09:00"}, {"description", kX200}}),
     kCalendarBegin + "DTSTART:20260501T090000Z\r\n" + FoldedX200("DESCRIPTION:") + kCalendarEnd},
};

// Each case must give no text and a refusal naming exactly this field, rule and detail. The
// wording test reuses the whole table, so every rule listed here also needs a message in both
// languages.
const std::vector<TRefusedCase> kRefused = {
    {"broken UTF-8", K::Text, {{"text", "a\xC3"}}, "text", R::NotUtf8, ""},

    {"no link", K::Link, {{"url", ""}}, "url", R::Required, ""},
    {"no scheme", K::Link, {{"url", "example.com/x"}}, "url", R::LinkNoScheme, "https://example.com/x"},
    {"space in link", K::Link, {{"url", "https://exa mple.com"}}, "url", R::LinkSpaces, ""},
    {"ideographic space in link", K::Link, {{"url", "https://例子.测试/a　b"}}, "url", R::LinkSpaces, ""},
    {"no-break space in link", K::Link, {{"url", "https://x.org/a\u00A0b"}}, "url", R::LinkSpaces, ""},
    {"tab in link", K::Link, {{"url", "https://x\ty"}}, "url", R::LinkSpaces, ""},
    {"line break in link", K::Link, {{"url", "https://x\ny"}}, "url", R::OneLine, ""},

    {"no network name", K::Wifi, {{"password", "password"}}, "ssid", R::Required, ""},
    {"33-byte name", K::Wifi, {{"ssid", Repeat("汉", 11)}, {"security", "none"}}, "ssid", R::WifiNameTooLong, ""},
    {"200-character name", K::Wifi, {{"ssid", kX200}, {"security", "none"}}, "ssid", R::WifiNameTooLong, ""},
    {"name over two lines", K::Wifi, {{"ssid", "a\r\nb"}, {"security", "none"}}, "ssid", R::OneLine, ""},
    {"7-character passphrase", K::Wifi, {{"ssid", "n"}, {"password", "1234567"}}, "password", R::WifiWpaPassword, ""},
    {"no passphrase", K::Wifi, {{"ssid", "n"}}, "password", R::WifiWpaPassword, ""},
    {"64 characters, not hex", K::Wifi, {{"ssid", "n"}, {"password", std::string(64, 'g')}}, "password", R::WifiWpaPassword, ""},
    {"200-character passphrase", K::Wifi, {{"ssid", "n"}, {"password", kX200}}, "password", R::WifiWpaPassword, ""},
    {"non-ASCII passphrase", K::Wifi, {{"ssid", "n"}, {"password", "pässwörd"}}, "password", R::WifiWpaPassword, ""},
    {"WEP of 6", K::Wifi, {{"ssid", "n"}, {"security", "wep"}, {"password", "abcdef"}}, "password", R::WifiWepKey, ""},
    {"WEP of 10, not hex", K::Wifi, {{"ssid", "n"}, {"security", "wep"}, {"password", "abcdefghij"}}, "password", R::WifiWepKey, ""},
    {"SAE without password", K::Wifi, {{"ssid", "n"}, {"security", "sae"}}, "password", R::Required, ""},
    {"open with password", K::Wifi, {{"ssid", "n"}, {"security", "none"}, {"password", "x"}}, "password", R::WifiNoPassword, ""},
    {"unknown security", K::Wifi, {{"ssid", "n"}, {"security", "wpa3"}}, "security", R::UnknownChoice, "wpa, sae, wep, none"},
    {"hidden maybe", K::Wifi, {{"ssid", "n"}, {"security", "none"}, {"hidden", "maybe"}}, "hidden", R::NotSwitch, ""},

    {"nobody", K::Contact, {{"note", "x"}}, "name", R::ContactNoName, ""},
    {"letters in a phone", K::Contact, {{"given", "A"}, {"mobile", "555-CALL"}}, "mobile", R::PhoneNumber, ""},
    {"not an address", K::Contact, {{"given", "A"}, {"work-email", "not-an-address"}}, "work-email", R::EmailAddress, "not-an-address"},
    {"space in web address", K::Contact, {{"given", "A"}, {"url", "http://a b"}}, "url", R::LinkSpaces, ""},
    {"unknown form", K::Contact, {{"given", "A"}, {"form", "xml"}}, "form", R::UnknownChoice, "vcard, mecard"},
    {"name over two lines", K::Contact, {{"family", "A\nB"}}, "family", R::OneLine, ""},
    {"title in MECARD", K::Contact, {{"form", "mecard"}, {"family", "A"}, {"title", "Boss"}}, "title", R::ContactNotCompact, ""},
    {"display name in MECARD", K::Contact, {{"form", "mecard"}, {"family", "A"}, {"name", "A"}}, "name", R::ContactNotCompact, ""},
    {"note lines in MECARD", K::Contact, {{"form", "mecard"}, {"family", "A"}, {"note", "a\nb"}}, "note", R::OneLine, ""},
    {"MECARD without N", K::Contact, {{"form", "mecard"}, {"org", "Acme"}}, "family", R::ContactNoName, ""},

    {"nobody to write to", K::Email, {{"subject", "x"}}, "to", R::Required, ""},
    {"no @", K::Email, {{"to", "joe"}}, "to", R::EmailAddress, "joe"},
    {"two @", K::Email, {{"to", "a@b@c"}}, "to", R::EmailAddress, "a@b@c"},
    {"empty between commas", K::Email, {{"to", "a@b.c,,d@e.f"}}, "to", R::EmailAddress, ""},
    {"bad cc", K::Email, {{"to", "a@b.c"}, {"cc", "d@e.f, bad"}}, "cc", R::EmailAddress, "bad"},
    {"question mark in address", K::Email, {{"to", "a?x@b.c"}}, "to", R::EmailAddress, "a?x@b.c"},
    {"subject over two lines", K::Email, {{"to", "a@b.c"}, {"subject", "a\nb"}}, "subject", R::OneLine, ""},

    {"no number", K::Phone, {}, "number", R::Required, ""},
    {"extension words", K::Phone, {{"number", "+1 201 555 0123 ext 5"}}, "number", R::PhoneNumber, ""},
    {"plus inside", K::Phone, {{"number", "1+2"}}, "number", R::PhoneNumber, ""},
    {"no digits", K::Phone, {{"number", "+ (-)"}}, "number", R::PhoneNumber, ""},
    {"sms without number", K::Sms, {{"message", "hi"}}, "number", R::Required, ""},
    {"sms letters", K::Sms, {{"number", "abc"}}, "number", R::PhoneNumber, ""},

    {"no latitude", K::Place, {{"lon", "1"}}, "lat", R::Required, ""},
    {"no longitude", K::Place, {{"lat", "1"}}, "lon", R::Required, ""},
    {"words", K::Place, {{"lat", "1"}, {"lon", "east"}}, "lon", R::PlaceNumber, ""},
    {"exponent", K::Place, {{"lat", "1e1"}, {"lon", "1"}}, "lat", R::PlaceNumber, ""},
    {"plus sign", K::Place, {{"lat", "+1"}, {"lon", "1"}}, "lat", R::PlaceNumber, ""},
    {"decimal comma", K::Place, {{"lat", "1,5"}, {"lon", "1"}}, "lat", R::PlaceNumber, ""},
    {"bare fraction", K::Place, {{"lat", ".5"}, {"lon", "1"}}, "lat", R::PlaceNumber, ""},
    {"trailing dot", K::Place, {{"lat", "5."}, {"lon", "1"}}, "lat", R::PlaceNumber, ""},
    {"altitude in words", K::Place, {{"lat", "1"}, {"lon", "1"}, {"alt", "high"}}, "alt", R::PlaceNumber, ""},
    {"just past the pole", K::Place, {{"lat", "90.0001"}, {"lon", "0"}}, "lat", R::PlaceRange, "-90 … 90"},
    {"leading zeros past the pole", K::Place, {{"lat", "-0090.5"}, {"lon", "0"}}, "lat", R::PlaceRange, "-90 … 90"},
    {"past the date line", K::Place, {{"lat", "0"}, {"lon", "180.5"}}, "lon", R::PlaceRange, "-180 … 180"},
    {"far past", K::Place, {{"lat", "0"}, {"lon", "-1000"}}, "lon", R::PlaceRange, "-180 … 180"},

    {"no start", K::Event, Event({{"summary", "x"}}), "start", R::Required, ""},
    {"other date form", K::Event, Event({{"start", "14/07/1997 17:00"}}), "start", R::EventTime, ""},
    {"date for a timed event", K::Event, Event({{"start", "1997-07-14"}}), "start", R::EventTime, ""},
    {"time for an all-day event", K::Event, Event({{"start", "1997-07-14 10:00"}, {"all-day", "true"}}), "start", R::EventDate, ""},
    {"no such day", K::Event, Event({{"start", "1997-07-14 10:00"}, {"end", "1997-02-29 10:00"}}), "end", R::EventTime, ""},
    {"hour 24", K::Event, Event({{"start", "1997-07-14 24:00"}}), "start", R::EventTime, ""},
    {"end before start", K::Event, Event({{"start", "1997-07-14 10:00"}, {"end", "1997-07-14 09:59"}}), "end", R::EventEndBeforeStart, ""},
    {"last day before first", K::Event, Event({{"start", "1997-07-14"}, {"end", "1997-07-13"}, {"all-day", "1"}}), "end", R::EventEndBeforeStart, ""},
    {"stamp in words", K::Event, {{"start", "1997-07-14 10:00"}, {"dtstamp", "yesterday"}}, "dtstamp", R::EventStamp, ""},
    {"unknown times", K::Event, Event({{"start", "1997-07-14 10:00"}, {"times", "local"}}), "times", R::UnknownChoice, "utc, floating"},
    {"location over two lines", K::Event, Event({{"start", "1997-07-14 10:00"}, {"location", "a\nb"}}), "location", R::OneLine, ""},
};
// clang-format on

TEST(ContentKinds, MakeTheExactText)
{
    // Builds every case in the table and stops at the first one that fails to build.
    for (const TMadeCase& c : kMade) {
        const TContentResult result = BuildContent(c.Kind, c.Values);
        // On failure the message names the field the builder refused, which is usually the
        // quickest pointer to the broken rule.
        ASSERT_TRUE(result.Text.has_value()) << c.Why << ": refused " << result.Refusal->Field;
        // A text and a refusal never come back together.
        EXPECT_FALSE(result.Refusal.has_value()) << c.Why;
        // The comparison is exact, so CR LF line ends, folding, escapes and quoting must all
        // match.
        EXPECT_EQ(*result.Text, c.Text) << c.Why;
    }
}

// Every case in kRefused is checked for the field, the rule and the detail the refusal carries.
TEST(ContentKinds, RefuseNamingTheFieldAndTheRule)
{
    // Builds every refused case in turn.
    for (const TRefusedCase& c : kRefused) {
        const TContentResult result = BuildContent(c.Kind, c.Values);
        // If the builder made a text instead, the failure prints that text.
        ASSERT_TRUE(result.Refusal.has_value()) << c.Why << ": made " << result.Text.value_or("");
        EXPECT_FALSE(result.Text.has_value()) << c.Why;
        // The field, rule and detail are each compared on their own, so a failure shows which of
        // the three differs.
        EXPECT_EQ(result.Refusal->Field, c.Field) << c.Why;
        EXPECT_EQ(result.Refusal->Rule, c.Rule) << c.Why;
        EXPECT_EQ(result.Refusal->Detail, c.Detail) << c.Why;
        // Every refused field is one of the kind's own, so a dialog and the
        // tool can point at it.
        EXPECT_NE(FindField(c.Kind, c.Field), nullptr) << c.Why;
    }
}

// The wording is fixed exactly for three refusals, and then checked loosely for every refusal in
// the table.
TEST(ContentKinds, RefusalsAreWordedInBothLanguages)
{
    // The refusal is written by hand rather than taken from BuildContent, so this check exercises
    // only the wording.
    const TContentRefusal password{"password", R::WifiWpaPassword, ""};
    // The English form puts the field's caption in curly quotes and spells out the rule's limits.
    EXPECT_EQ(RefusalText(K::Wifi, password, TLanguage::English),
              u"“Password”: a WPA password is 8 to 63 printable ASCII characters or 64 hexadecimal digits.");
    // The Chinese form uses full-width punctuation and its own caption for the same field.
    EXPECT_EQ(RefusalText(K::Wifi, password, TLanguage::Chinese),
              u"“密码”：WPA 密码须为 8 至 63 个可打印 ASCII 字符，或 64 个十六进制数字。");
    // For LinkNoScheme the Detail is the suggested link, spliced into the question at the end of
    // the message.
    const TContentRefusal link{"url", R::LinkNoScheme, "https://example.com"};
    EXPECT_EQ(RefusalText(K::Link, link, TLanguage::English),
              u"“Address (URL)” has no scheme such as https://. Did you mean https://example.com?");
    // For PlaceRange the Detail is the allowed range, and here the latitude caption itself also
    // names that range.
    const TContentRefusal range{"lat", R::PlaceRange, "-90 … 90"};
    EXPECT_EQ(RefusalText(K::Place, range, TLanguage::Chinese), u"“纬度（-90 至 90）”必须在 -90 … 90 之间。");
    // Every refusal of the table has its own message, naming the field's
    // caption, in both languages.
    for (const TRefusedCase& c : kRefused) {
        // The refusal is made again by the builder, so the message is checked for what the builder
        // actually returns rather than for the table's copy.
        const TContentResult result = BuildContent(c.Kind, c.Values);
        ASSERT_TRUE(result.Refusal.has_value()) << c.Why;
        // Both languages are checked for every refusal.
        for (const TLanguage language : {TLanguage::English, TLanguage::Chinese}) {
            const std::u16string text = RefusalText(c.Kind, *result.Refusal, language);
            // The caption is looked up in the same language as the message.
            const std::u16string_view caption = Text(FindField(c.Kind, c.Field)->Caption, language);
            // The message must quote the field's caption, so a user can tell which box is meant.
            EXPECT_NE(text.find(caption), std::u16string::npos) << c.Why;
            // The message must contain no "%" sign at all, so no marker is left in it after the
            // detail and caption are filled in.
            EXPECT_EQ(text.find(u"%"), std::u16string::npos) << c.Why;
        }
    }
}

// Each built text must be readable both as its known kind and with the kind guessed.
TEST(ContentKinds, EveryTextReadsBackToValuesThatMakeIt)
{
    for (const TMadeCase& c : kMade) {
        // Reading with the kind given must yield values.
        const std::optional<TFieldValues> values = ReadContentAs(c.Kind, c.Text);
        ASSERT_TRUE(values.has_value()) << c.Why;
        // Only the rebuilt text is compared, not the values. For example, " +1 (201) 555.0123 "
        // builds "tel:+1(201)555.0123", and reading that back cannot restore the dropped spaces.
        EXPECT_EQ(BuildContent(c.Kind, *values).Text, c.Text) << c.Why;
        // Reading without a kind must guess the same one. For example, "Hello, world; WIFI:S:x;;"
        // comes back as Text, and the ftp address comes back as a Link.
        const std::optional<TContent> content = ReadContent(c.Text);
        ASSERT_TRUE(content.has_value()) << c.Why;
        // Only the guessed kind is compared here; the values were already checked through the
        // rebuild above.
        EXPECT_EQ(content->Kind, c.Kind) << c.Why;
    }
}

// Values in the form a reader gives them back (numbers without spaces, line
// breaks as LF, every field a builder would otherwise fill in): the same
// values come back.
const std::vector<std::pair<TContentKind, TFieldValues>> kRoundTrips = {
    {K::Text, {{"text", "Hello\r\nworld"}}},
    {K::Link, {{"url", "https://example.com/?q=1"}}},
    {K::Wifi, {{"ssid", "Café;Bar"}, {"security", "wpa"}, {"password", R"(a:b\c,d;"e")"}, {"hidden", "true"}}},
    {K::Wifi, {{"ssid", "ABCD"}, {"security", "wep"}, {"password", "12345"}}},
    {K::Wifi, {{"ssid", "open"}, {"security", "none"}}},
    {K::Contact,
     {{"form", "vcard"},
      {"family", "O;Brien, \\Jr"},
      {"given", "张"},
      {"middle", "Q"},
      {"prefix", "Dr."},
      {"suffix", "III"},
      {"name", "Dr. Z"},
      {"org", "A, B; C"},
      {"title", "Boss"},
      {"mobile", "+1(425)555-1212"},
      {"work-phone", "123"},
      {"home-phone", "456"},
      {"email", "a@b.c"},
      {"work-email", "d@e.f"},
      {"url", "https://x.org/a,b;c"},
      {"street", "1 Main St; Apt 2"},
      {"city", "Town, Place"},
      {"region", "R"},
      {"postcode", "12345"},
      {"country", "Land"},
      {"note", kHan200 + "\nline2 \\, ;"}}},
    {K::Contact,
     {{"form", "mecard"},
      {"family", "Owen;"},
      {"given", "Sean,"},
      {"org", "X:Y"},
      {"mobile", "+1"},
      {"work-phone", "2"},
      {"email", "a@b.c"},
      {"url", "https://x.org"},
      {"street", "76 9th Avenue, 4th Floor"},
      {"country", "US"},
      {"note", R"(a\b)"}}},
    {K::Email,
     {{"to", "joe@example.com, bob+x@example.com"}, {"cc", "c@d.e"}, {"subject", "1 + 1 & ü"}, {"body", "a\nb"}}},
    {K::Phone, {{"number", "+1-201-555-0123"}}},
    {K::Sms, {{"number", "+15550100"}, {"message", "a:b\nc"}}},
    {K::Place, {{"lat", "-90"}, {"lon", "0"}, {"alt", "12.5"}}},
    {K::Event, Event({{"summary", "Meet; 1, 2 \\"},
                      {"start", "2026-05-01 09:00:30"},
                      {"end", "2026-05-02 10:00"},
                      {"times", "floating"},
                      {"location", kHan200},
                      {"description", "a\nb"}})},
    {K::Event, Event({{"start", "2026-05-01"}, {"end", "2026-05-03"}, {"all-day", "true"}, {"summary", "Trip"}})},
};

// Returns a copy that keeps only the non-empty values, so a field that is absent and a field read
// back as "" compare equal.
TFieldValues NonEmpty(const TFieldValues& Values)
{
    // A new map is built, and the argument is left as it was.
    TFieldValues kept;
    for (const auto& [name, value] : Values)
        if (!value.empty())
            kept[name] = value;
    // The copy holds only the names whose values are not empty.
    return kept;
}

// Values already written in the reader's own form must survive a build followed by a kind-guessing
// read. Here the values themselves are compared, not just the rebuilt text.
TEST(ContentKinds, RoundTripGivesTheSameValues)
{
    for (const auto& [kind, values] : kRoundTrips) {
        // Every entry in kRoundTrips is expected to build.
        const TContentResult built = BuildContent(kind, values);
        // A build failure is reported by the kind's name.
        ASSERT_TRUE(built.Text.has_value()) << KindInfo(kind).Name;
        const std::optional<TContent> read = ReadContent(*built.Text);
        // A failed read prints the built text, which is where escaping or folding problems show.
        ASSERT_TRUE(read.has_value()) << *built.Text;
        EXPECT_EQ(read->Kind, kind) << *built.Text;
        // Empty values are dropped on both sides before comparing, so a field the reader fills
        // with "" does not count as a difference.
        EXPECT_EQ(NonEmpty(read->Values), NonEmpty(values)) << *built.Text;
    }
}

// Texts that look like a kind's but that its builder does not make: the
// dialog does not open them as that kind (a text with a scheme and no space
// is still a link, any other one plain text).
TEST(ContentKinds, LookAlikesAreNotReadAsTheKind)
{
    // LooksLike is the kind whose form the text imitates, and ReadAs is the kind the reader
    // settles on instead. For example, "tel:+1 201" holds a space and so falls back to Text, while
    // "geo:91,2" has a scheme and no space and so reads as a Link.
    const struct {
        const char* Text;
        TContentKind LooksLike;
        TContentKind ReadAs;
    } kCases[] = {
        {"WIFI:T:WPA;S:x;P:short;;", K::Wifi, K::Link},     // a password no builder takes
        {"WIFI:S:x;T:WPA;P:password;;", K::Wifi, K::Link},  // fields in another order
        {"BEGIN:VCARD\r\nVERSION:3.0\r\nN:;;;;\r\nFN:A\r\nBDAY:2000-01-01\r\nEND:VCARD\r\n", K::Contact,
         K::Text},                                                                     // a property we do not make
        {"BEGIN:VCARD\nVERSION:3.0\nN:;;;;\nFN:A\nEND:VCARD\n", K::Contact, K::Text},  // LF line ends
        {"mailto:a@b.c?subject=a+b", K::Email, K::Link},                               // "+" we write as %2B
        {"geo:1,2;u=40", K::Place, K::Link},                                           // a parameter
        {"geo:91,2", K::Place, K::Link},                                               // out of range
        {"tel:+1 201", K::Phone, K::Text},                                             // a space
        {"SMSTO:abc:x", K::Sms, K::Link},                                              // not a number
        {"MECARD:N:A;TITLE:B;;", K::Contact, K::Link},                                 // a field the compact form lacks
    };
    // Each text must be refused by its look-alike kind, yet still read as some kind.
    for (const auto& c : kCases) {
        EXPECT_FALSE(ReadContentAs(c.LooksLike, c.Text).has_value()) << c.Text;
        // The kind-guessing read must still produce something for every look-alike text.
        const std::optional<TContent> read = ReadContent(c.Text);
        ASSERT_TRUE(read.has_value()) << c.Text;
        EXPECT_EQ(read->Kind, c.ReadAs) << c.Text;
    }
    // Broken UTF-8 is read as no kind at all, not even plain Text, just as the Text builder
    // refuses it.
    EXPECT_FALSE(ReadContent("broken \xC3").has_value());
}

// Every cut of every text, and each with a byte changed: reading never
// fails in a way a sanitizer sees, and what it reads makes that very text.
TEST(ContentKinds, ReadingDamagedTextsIsSafe)
{
    // Every prefix of every built text is tried, from empty to whole. The '\0' entry stands for a
    // plain cut, and each other character replaces the last octet kept. For example, "tel:7042"
    // cut to four octets with ';' becomes "tel;".
    for (const TMadeCase& c : kMade) {
        for (std::size_t length = 0; length <= c.Text.size(); ++length) {
            // A NUL octet is never written into the text; it only marks the variant that keeps the
            // cut unchanged.
            for (const char replacement : {'\0', ';', '\\', ':', '"', '\n'}) {
                std::string text = c.Text.substr(0, length);
                // At length zero nothing is replaced, so the empty text is read six times.
                if (replacement != '\0' && length > 0)
                    text[length - 1] = replacement;
                // Most damaged texts read as some kind, or as none; either outcome is allowed.
                const std::optional<TContent> read = ReadContent(text);
                // Whenever a reading succeeds, rebuilding from what was read must give exactly the
                // damaged text. So the reader accepts only texts that its builders make.
                if (read) {
                    EXPECT_EQ(BuildContent(read->Kind, read->Values).Text, text) << c.Why;
                }
            }
        }
    }
}

// Here the event is built without a uid or dtstamp, so the builder has to fill both itself.
TEST(ContentKinds, EventFillsItsIdentifierAndStamp)
{
    // Two builds from identical values.
    const TContentResult first = BuildContent(K::Event, {{"start", "2026-05-01 09:00"}});
    const TContentResult second = BuildContent(K::Event, {{"start", "2026-05-01 09:00"}});
    ASSERT_TRUE(first.Text && second.Text);
    // The two texts must differ, because each build makes a new UID.
    EXPECT_NE(*first.Text, *second.Text) << "each event its own UID";
    // The filled-in identifier and stamp are read back out of the built text.
    const std::optional<TFieldValues> values = ReadContentAs(K::Event, *first.Text);
    ASSERT_TRUE(values.has_value()) << *first.Text;
    // Only the length is compared with that of the pattern: 36 characters in UUID form plus
    // "@tasselgrid", 47 in all. The characters themselves are not checked.
    EXPECT_EQ(values->at("uid").size(), std::string("xxxxxxxx-xxxx-4xxx-xxxx-xxxxxxxxxxxx@tasselgrid").size());
    // A UTC stamp such as "19970610T172345Z" has eight date digits, a T, six time digits and a Z,
    // which makes 16 characters.
    EXPECT_EQ(values->at("dtstamp").size(), 16u);
    // The trailing Z marks the stamp as UTC.
    EXPECT_EQ(values->at("dtstamp").back(), 'Z');
    // The stamp's year must begin with "20".
    EXPECT_EQ(values->at("dtstamp").substr(0, 2), "20");
}

// HoldsNonAscii looks at the kind's own fields and reports whether any holds a non-ASCII
// character.
TEST(ContentKinds, NonAsciiFieldsAreNoticed)
{
    // An accented letter in the network name counts.
    EXPECT_TRUE(HoldsNonAscii(K::Wifi, {{"ssid", "Café"}}));
    // When every field holds only ASCII, the answer is false.
    EXPECT_FALSE(HoldsNonAscii(K::Wifi, {{"ssid", "Cafe"}, {"password", "password"}}));
    // A Chinese event description also counts.
    EXPECT_TRUE(HoldsNonAscii(K::Event, {{"description", "日程"}}));
    // Only the kind's own fields count.
    EXPECT_FALSE(HoldsNonAscii(K::Phone, {{"number", "1"}, {"message", "ü"}}));
}

// Checks that the kind table and its field lists agree with the lookups built on them.
TEST(ContentKinds, EveryKindAndFieldHasANameAndCaption)
{
    // The counter tracks each entry's position, to compare with the entry's enum value.
    std::size_t index = 0;
    for (const TContentKindInfo& kind : ContentKinds()) {
        // The entries are stored in the order of the enum, so entry i has the kind whose value is
        // i.
        EXPECT_EQ(static_cast<std::size_t>(kind.Kind), index++);
        // Looking a kind up by its own name gives that kind back.
        EXPECT_EQ(FindKind(kind.Name), kind.Kind);
        for (const TContentField& field : kind.Fields) {
            // FindField must return the address of this very field entry, not of an equal one.
            EXPECT_EQ(FindField(kind.Kind, field.Name), &field);
            // Only Choice fields have a choice list, and every Choice field has one.
            EXPECT_EQ(field.Choices.empty(), field.Type != TFieldType::Choice) << field.Name;
            // Field names hold only lowercase letters and hyphens.
            EXPECT_EQ(field.Name.find_first_not_of("abcdefghijklmnopqrstuvwxyz-"), std::string_view::npos)
                << field.Name;
        }
    }
    // The nine kinds used across these tests: Text, Link, Wifi, Contact, Email, Phone, Sms, Place
    // and Event.
    EXPECT_EQ(ContentKinds().size(), 9u);
    // "vcard" is one of the contact form's choices, not the name of a kind.
    EXPECT_FALSE(FindKind("vcard").has_value());
    // Only a WPA3-only network, security "sae", draws the note; plain WPA draws none.
    EXPECT_EQ(ContentNote(K::Wifi, {{"security", "sae"}}), TText::NoteWpa3Only);
    EXPECT_FALSE(ContentNote(K::Wifi, {{"security", "wpa"}}).has_value());
}

}  // namespace
