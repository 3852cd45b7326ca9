// A contact card, as a vCard 3.0 (RFC 2426) or, for small symbols, the
// compact MECARD that phones' readers also take.
//
// vCard: TEXT values escaped and lines folded as ContentLines does; the
// name's five parts in N, the display name in FN (from the parts when not
// given), phones as TEL with their types, the address as one ADR.
// MECARD: MECARD:N:family,given;TEL:...;EMAIL:...;;, with "\", ";", ","
// and ":" escaped by "\"; it has no place for the middle name, prefix,
// suffix, display name or job title, nor for line breaks.
#include "program/content/ContentLines.h"
#include "program/content/KindBuilders.h"

#include <vector>

#include "unicode/Utf.h"

namespace tasselgrid::content {

namespace {

struct TPhone {
    std::string_view Field;
    std::string_view VcardType;
};
// The order sets the order of TEL lines in both forms and the slots ReadMecard fills: the first
// TEL read goes to mobile, the second to work-phone, the third to home-phone, so a MECARD holding
// only a work phone reads back with that number as mobile.
constexpr TPhone kPhones[] = {{"mobile", "CELL"}, {"work-phone", "WORK,VOICE"}, {"home-phone", "HOME,VOICE"}};
constexpr TPhone kEmails[] = {{"email", "INTERNET"}, {"work-email", "INTERNET,WORK"}};
constexpr std::string_view kNameParts[] = {"family", "given", "middle", "prefix", "suffix"};
constexpr std::string_view kAddressParts[] = {"street", "city", "region", "postcode", "country"};

// Puts a backslash before each of the four characters MECARD treats as syntax, so "a;b,c" becomes
// "a\;b\,c".
std::string MecardEscaped(std::string_view Value)
{
    std::string out;
    for (const char c : Value) {
        if (c == '\\' || c == ';' || c == ',' || c == ':')
            out += '\\';
        out += c;
    }
    return out;
}

// The values split at separators not escaped by "\", escapes kept.
std::vector<std::string> SplitEscaped(std::string_view Text, char Separator)
{
    // Starting with one empty part, an empty text gives one empty part and "a;;b" gives three; a
    // backslash and the character after it are copied together, so "a\;b" stays one part, while a
    // backslash at the very end is copied as it stands.
    std::vector<std::string> parts(1);
    for (std::size_t i = 0; i < Text.size(); ++i) {
        if (Text[i] == '\\' && i + 1 < Text.size()) {
            parts.back() += Text[i];
            parts.back() += Text[++i];
        } else if (Text[i] == Separator) {
            parts.emplace_back();
        } else {
            parts.back() += Text[i];
        }
    }
    return parts;
}

// Whether a name is written in Chinese, Japanese or Korean characters, whose
// names run family name first with no space between.
bool IsEastAsian(std::string_view Name)
{
    for (size_t at = 0; at < Name.size();) {
        const char32_t c = unicode::DecodeUtf8(Name, at);
        // Blocks from the CJK radicals through the unified ideographs (kana included), Hangul
        // syllables, compatibility ideographs and the supplementary ideographic planes; one such
        // character anywhere is enough.
        if ((c >= 0x2E80 && c <= 0x9FFF) || (c >= 0xAC00 && c <= 0xD7AF) || (c >= 0xF900 && c <= 0xFAFF) ||
            (c >= 0x20000 && c <= 0x3FFFF))
            return true;
    }
    return false;
}

// A set display name wins; otherwise a family or given name in East Asian script joins family,
// middle and given with no spaces, other names join prefix, given, middle, family and suffix with
// single spaces, skipping empty parts ("Dr", "Ann", "Lee" give "Dr Ann Lee"), and the organisation
// is the last resort.
std::string DisplayName(const TFieldValues& Values)
{
    if (const std::string& name = Value(Values, "name"); !name.empty())
        return name;
    const std::string& family = Value(Values, "family");
    const std::string& given = Value(Values, "given");
    if (IsEastAsian(family) || IsEastAsian(given))
        return family + Value(Values, "middle") + given;
    std::string joined;
    for (const std::string_view part : {"prefix", "given", "middle", "family", "suffix"})
        if (const std::string& value = Value(Values, part); !value.empty())
            joined += (joined.empty() ? "" : " ") + value;
    return joined.empty() ? Value(Values, "org") : joined;
}

// Writes properties in a fixed order so that ReadContentAs, which rebuilds read values and
// compares the texts, accepts this output again; N and FN are always written, N even as "N:;;;;",
// the others only when their values are set.
TContentResult Vcard(const TFieldValues& Values)
{
    std::string text = FoldLine("BEGIN:VCARD") + FoldLine("VERSION:3.0");
    std::string n = "N:";
    for (std::size_t i = 0; i < std::size(kNameParts); ++i)
        n += (i ? ";" : "") + EscapeText(Value(Values, kNameParts[i]));
    text += FoldLine(n) + FoldLine("FN:" + EscapeText(DisplayName(Values)));
    if (const std::string& org = Value(Values, "org"); !org.empty())
        text += FoldLine("ORG:" + EscapeText(org));
    if (const std::string& title = Value(Values, "title"); !title.empty())
        text += FoldLine("TITLE:" + EscapeText(title));
    for (const TPhone& phone : kPhones)
        if (const std::string& number = Value(Values, phone.Field); !number.empty())
            text += FoldLine("TEL;TYPE=" + std::string(phone.VcardType) + ":" + *PhoneNumber(number));
    for (const TPhone& email : kEmails)
        if (const std::string& address = Value(Values, email.Field); !address.empty())
            text += FoldLine("EMAIL;TYPE=" + std::string(email.VcardType) + ":" + EscapeText(address));
    // URL is of the uri type, but readers split its value at commas as they
    // split any other: escaped as TEXT, it reads back whole.
    if (const std::string& url = Value(Values, "url"); !url.empty())
        text += FoldLine("URL:" + EscapeText(url));
    // Street "1 Main St" and city "Oslo" give "ADR:;;1 Main St;Oslo;;;", seven components of which
    // ReadVcard skips the first two; ADR is left out when all five parts are empty.
    std::string adr = "ADR:;";  // post office box, extended address
    bool address = false;
    for (const std::string_view part : kAddressParts) {
        adr += ";" + EscapeText(Value(Values, part));
        address = address || !Value(Values, part).empty();
    }
    if (address)
        text += FoldLine(adr);
    if (const std::string& note = Value(Values, "note"); !note.empty())
        text += FoldLine("NOTE:" + EscapeText(note));
    return Made(text + FoldLine("END:VCARD"));
}

// Refuses, rather than drops, any value MECARD has no place for, naming the first set one in the
// order middle, prefix, suffix, display name, title; the note, the one contact field allowed line
// breaks, must be a single line here.
TContentResult Mecard(const TFieldValues& Values)
{
    for (const std::string_view field : {"middle", "prefix", "suffix", "name", "title"})
        if (!Value(Values, field).empty())
            return Refuse(field, TContentRule::ContactNotCompact);
    if (HasLineBreak(Value(Values, "note")))
        return Refuse("note", TContentRule::OneLine);
    const std::string& family = Value(Values, "family");
    const std::string& given = Value(Values, "given");
    // Readers take N as the one field a MECARD must have.
    if (family.empty() && given.empty())
        return Refuse("family", TContentRule::ContactNoName);
    // Family "Lee" and given "Ann" give "MECARD:N:Lee,Ann;"; a given name alone gives "N:,Ann;"
    // and a family name alone "N:Lee;".
    std::string text = "MECARD:N:" + MecardEscaped(family) + (given.empty() ? "" : "," + MecardEscaped(given)) + ";";
    const auto add = [&text](std::string_view Name, const std::string& Value) {
        if (!Value.empty())
            text += std::string(Name) + ":" + Value + ";";
    };
    add("ORG", MecardEscaped(Value(Values, "org")));
    for (const TPhone& phone : kPhones)
        if (const std::string& number = Value(Values, phone.Field); !number.empty())
            add("TEL", *PhoneNumber(number));
    for (const TPhone& email : kEmails)
        add("EMAIL", MecardEscaped(Value(Values, email.Field)));
    add("URL", MecardEscaped(Value(Values, "url")));
    // DoCoMo's ADR: post office box, extended address, street, locality,
    // region, postal code, country, separated by commas.
    std::string adr = ",";
    // The leading comma plus one comma per part give seven parts with the first two empty: a city
    // of "Oslo" alone gives ",,,Oslo,,,".
    bool address = false;
    for (const std::string_view part : kAddressParts) {
        adr += "," + MecardEscaped(Value(Values, part));
        address = address || !Value(Values, part).empty();
    }
    if (address)
        add("ADR", adr);
    add("NOTE", MecardEscaped(Value(Values, "note")));
    return Made(text + ";");
}

// Reads back only what Vcard writes: exact BEGIN, VERSION and END lines around at least one
// property, and only the properties and TYPE parameters Vcard uses; any other line, such as one
// without a colon or a TEL of another type, fails the whole read.
std::optional<TFieldValues> ReadVcard(std::string_view Text)
{
    const std::vector<std::string> lines = UnfoldLines(Text);
    if (lines.size() < 4 || lines.front() != "BEGIN:VCARD" || lines[1] != "VERSION:3.0" || lines.back() != "END:VCARD")
        return std::nullopt;
    TFieldValues values{{"form", "vcard"}};
    for (std::size_t i = 2; i + 1 < lines.size(); ++i) {
        const std::string& line = lines[i];
        const std::size_t colon = line.find(':');
        if (colon == std::string::npos)
            return std::nullopt;
        const std::string_view name = std::string_view(line).substr(0, colon);
        const std::string_view value = std::string_view(line).substr(colon + 1);
        // Splits at unescaped ';', skips the first Skip components, fills Fields in order and
        // ignores components beyond them; each part is unescaped only after splitting, so escaped
        // separators stay inside their part.
        const auto structured = [&](std::span<const std::string_view> Fields, std::size_t Skip) {
            const std::vector<std::string> parts = SplitEscaped(value, ';');
            for (std::size_t p = Skip; p < parts.size() && p - Skip < Fields.size(); ++p)
                values[std::string(Fields[p - Skip])] = UnescapeText(parts[p]);
        };
        if (name == "N") {
            structured(kNameParts, 0);
        } else if (name == "ADR") {
            structured(kAddressParts, 2);
        } else if (name == "URL") {
            values["url"] = UnescapeText(value);
        } else {
            bool known = false;
            for (const auto& [property, field] : {std::pair{"FN", "name"}, std::pair{"ORG", "org"},
                                                  std::pair{"TITLE", "title"}, std::pair{"NOTE", "note"}})
                if (name == property) {
                    values[field] = UnescapeText(value);
                    known = true;
                }
            for (const TPhone& phone : kPhones)
                if (name == "TEL;TYPE=" + std::string(phone.VcardType)) {
                    values[std::string(phone.Field)] = value;
                    known = true;
                }
            for (const TPhone& email : kEmails)
                if (name == "EMAIL;TYPE=" + std::string(email.VcardType)) {
                    values[std::string(email.Field)] = UnescapeText(value);
                    known = true;
                }
            if (!known)
                return std::nullopt;
        }
    }
    return values;
}

std::optional<TFieldValues> ReadMecard(std::string_view Text)
{
    if (!Text.starts_with("MECARD:") || !Text.ends_with(";;"))
        return std::nullopt;
    TFieldValues values{{"form", "mecard"}};
    // Successive TEL fields fill kPhones in order and EMAIL fields kEmails; one more than there
    // are slots falls to the last branch and fails the read.
    std::size_t phone = 0, email = 0;
    // The text starts with "MECARD:" and ends with ";;", which cannot overlap, so it is at least
    // nine characters and substr(7, size - 9) is in range; "MECARD:N:Lee;TEL:123;;" gives the
    // fields "N:Lee" and "TEL:123".
    for (const std::string& field : SplitEscaped(Text.substr(7, Text.size() - 9), ';')) {
        const std::size_t colon = field.find(':');
        if (colon == std::string::npos)
            return std::nullopt;
        const std::string name = field.substr(0, colon);
        const std::string value = field.substr(colon + 1);
        const auto unescaped = [](std::string_view Part) { return UnescapeText(Part); };
        if (name == "N") {
            const std::vector<std::string> parts = SplitEscaped(value, ',');
            values["family"] = unescaped(parts[0]);
            if (parts.size() > 1)
                values["given"] = unescaped(parts[1]);
        } else if (name == "ADR") {
            const std::vector<std::string> parts = SplitEscaped(value, ',');
            for (std::size_t p = 2; p < parts.size() && p - 2 < std::size(kAddressParts); ++p)
                values[std::string(kAddressParts[p - 2])] = unescaped(parts[p]);
        } else if (name == "TEL" && phone < std::size(kPhones)) {
            values[std::string(kPhones[phone++].Field)] = value;
        } else if (name == "EMAIL" && email < std::size(kEmails)) {
            values[std::string(kEmails[email++].Field)] = unescaped(value);
        } else if (name == "ORG" || name == "URL" || name == "NOTE") {
            values[name == "ORG" ? "org" : name == "URL" ? "url" : "note"] = unescaped(value);
        } else {
            return std::nullopt;
        }
    }
    return values;
}

}  // namespace

// Checks run in order and the first failure is returned: some name part, display name or
// organisation must be set, set phone numbers must parse, set e-mail addresses must be valid, and
// the web address must pass IsPlainUrl; then "mecard" picks the compact form and any other form
// value, empty included, vCard.
TContentResult BuildContact(const TFieldValues& Values)
{
    bool named = false;
    for (const std::string_view field : {"family", "given", "middle", "prefix", "suffix", "name", "org"})
        named = named || !Value(Values, field).empty();
    if (!named)
        return Refuse("name", TContentRule::ContactNoName);
    for (const TPhone& phone : kPhones)
        if (const std::string& number = Value(Values, phone.Field); !number.empty() && !PhoneNumber(number))
            return Refuse(phone.Field, TContentRule::PhoneNumber);
    for (const TPhone& email : kEmails)
        if (const std::string& address = Value(Values, email.Field); !address.empty() && !IsEmailAddress(address))
            return Refuse(email.Field, TContentRule::EmailAddress, address);
    if (const std::string& url = Value(Values, "url"); !IsPlainUrl(url))
        return Refuse("url", TContentRule::LinkSpaces);
    return Value(Values, "form") == "mecard" ? Mecard(Values) : Vcard(Values);
}

std::optional<TFieldValues> ReadContact(std::string_view Text)
{
    return Text.starts_with("MECARD:") ? ReadMecard(Text) : ReadVcard(Text);
}

}  // namespace tasselgrid::content
