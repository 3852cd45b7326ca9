// An e-mail ready to send, as a mailto: URI (RFC 6068):
//   mailto:to1,to2?cc=...&subject=...&body=...
// Text is UTF-8 with every octet outside the unreserved set percent-encoded
// (a space as %20, "+" as %2B so that readers taking "+" for a space still
// read it right); the body's line breaks as %0D%0A.
#include "program/content/KindBuilders.h"

#include <vector>

namespace tasselgrid::content {

namespace {

// RFC 3986's unreserved characters; every other octet, each byte of a multi-byte UTF-8 character
// included, is percent-encoded.
bool Unreserved(char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '.' ||
           c == '_' || c == '~';
}

// AlsoPlain names extra characters kept as they are, as "@" in addresses. Example: "a b+" gives
// "a%20b%2B".
std::string PercentEncoded(std::string_view Text, std::string_view AlsoPlain = {})
{
    static const char kHex[] = "0123456789ABCDEF";
    std::string out;
    for (const char c : Text) {
        if (Unreserved(c) || AlsoPlain.find(c) != std::string_view::npos) {
            out += c;
        } else {
            // Taken as unsigned so that an octet above 0x7F gives its two hex digits, e.g. 0xC3
            // gives "%C3".
            const auto octet = static_cast<unsigned char>(c);
            out += '%';
            out += kHex[octet >> 4];
            out += kHex[octet & 15];
        }
    }
    return out;
}

std::optional<std::string> PercentDecoded(std::string_view Text)
{
    const auto digit = [](char c) -> int {
        if (c >= '0' && c <= '9')
            return c - '0';
        if (c >= 'A' && c <= 'F')
            return c - 'A' + 10;
        if (c >= 'a' && c <= 'f')
            return c - 'a' + 10;
        return -1;
    };
    std::string out;
    for (std::size_t i = 0; i < Text.size(); ++i) {
        if (Text[i] != '%') {
            out += Text[i];
            continue;
        }
        // A "%" needs two hex digits after it; a short or malformed escape fails the whole decode
        // instead of staying as text.
        if (i + 2 >= Text.size() || digit(Text[i + 1]) < 0 || digit(Text[i + 2]) < 0)
            return std::nullopt;
        out += static_cast<char>(digit(Text[i + 1]) * 16 + digit(Text[i + 2]));
        i += 2;
    }
    return out;
}

// Empty parts are kept: "a,,b" gives "a", "" and "b", and an empty text gives one empty part.
std::vector<std::string_view> Split(std::string_view Text, char Separator)
{
    std::vector<std::string_view> parts;
    for (std::size_t start = 0;;) {
        const std::size_t end = Text.find(Separator, start);
        parts.push_back(Text.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start));
        if (end == std::string_view::npos)
            return parts;
        start = end + 1;
    }
}

// Only spaces are trimmed, not tabs.
std::string_view Trimmed(std::string_view Text)
{
    while (!Text.empty() && Text.front() == ' ')
        Text.remove_prefix(1);
    while (!Text.empty() && Text.back() == ' ')
        Text.remove_suffix(1);
    return Text;
}

// The comma-separated addresses of a field, each percent-encoded, joined
// with commas; or the refusal of the first one that is not an address.
std::optional<TContentResult> Addresses(std::string_view Field, std::string_view Typed, std::string& Out)
{
    // An empty part, as in "a@x,,b@y", trims to empty and is refused as not an address.
    for (const std::string_view part : Split(Typed, ',')) {
        const std::string_view address = Trimmed(part);
        if (!IsEmailAddress(address))
            return Refuse(Field, TContentRule::EmailAddress, std::string(address));
        // Out starts empty so that the first address gets no comma in front.
        Out += (Out.empty() ? "" : ",") + PercentEncoded(address, "@");
    }
    return std::nullopt;
}

}  // namespace

bool IsEmailAddress(std::string_view Address)
{
    // Exactly one "@", neither first nor last.
    const std::size_t at = Address.find('@');
    if (at == 0 || at == std::string_view::npos || at + 1 == Address.size() ||
        Address.find('@', at + 1) != std::string_view::npos)
        return false;
    for (const char c : Address)
        if (static_cast<unsigned char>(c) <= 0x20 || c == 0x7F || c == ',' || c == '?' || c == '&' || c == '#')
            return false;
    return true;
}

TContentResult BuildEmail(const TFieldValues& Values)
{
    const std::string& to = Value(Values, "to");
    // A value of spaces alone counts as missing.
    if (Trimmed(to).empty())
        return Refuse("to", TContentRule::Required);
    std::string text;
    if (auto refusal = Addresses("to", to, text))
        return *refusal;
    // The prefix is added only after Addresses, which decides on the first comma by whether its
    // output is still empty.
    text = "mailto:" + text;
    // The first parameter follows "?", each later one "&".
    char separator = '?';
    const auto add = [&](std::string_view Name, const std::string& Encoded) {
        text += separator;
        text.append(Name);
        text += '=';
        text += Encoded;
        separator = '&';
    };
    if (const std::string& cc = Value(Values, "cc"); !Trimmed(cc).empty()) {
        std::string list;
        if (auto refusal = Addresses("cc", cc, list))
            return *refusal;
        add("cc", list);
    }
    // Unlike cc, the subject is not trimmed; only an empty one is left out.
    if (const std::string& subject = Value(Values, "subject"); !subject.empty())
        add("subject", PercentEncoded(subject));
    if (const std::string& body = Value(Values, "body"); !body.empty())
        add("body", PercentEncoded(CrLf(body)));
    return Made(text);
}

std::optional<TFieldValues> ReadEmail(std::string_view Text)
{
    if (!Text.starts_with("mailto:"))
        return std::nullopt;
    // Seven is the length of "mailto:".
    Text.remove_prefix(7);
    const std::size_t question = Text.find('?');
    const auto list = [](std::string_view Encoded) -> std::optional<std::string> {
        std::string joined;
        for (const std::string_view part : Split(Encoded, ',')) {
            const std::optional<std::string> address = PercentDecoded(part);
            if (!address)
                return std::nullopt;
            // Joined with ", " for the reader; building again trims the space after each comma and
            // gives the same URI.
            joined += (joined.empty() ? "" : ", ") + *address;
        }
        return joined;
    };
    TFieldValues values;
    // With no "?" the question position is npos, and substr takes the whole rest as the address
    // list.
    const std::optional<std::string> to = list(Text.substr(0, question));
    if (!to)
        return std::nullopt;
    values["to"] = *to;
    if (question == std::string_view::npos)
        return values;
    for (const std::string_view field : Split(Text.substr(question + 1), '&')) {
        const std::size_t equals = field.find('=');
        if (equals == std::string_view::npos)
            return std::nullopt;
        const std::string_view name = field.substr(0, equals), encoded = field.substr(equals + 1);
        std::optional<std::string> value = name == "cc" ? list(encoded) : PercentDecoded(encoded);
        // The builder wrote the body's breaks as CR LF; they read back as LF.
        if (value && name == "body")
            value = Lf(*value);
        // A parameter the builder never writes rejects the whole text.
        if (!value || (name != "cc" && name != "subject" && name != "body"))
            return std::nullopt;
        values[std::string(name)] = std::move(*value);
    }
    return values;
}

}  // namespace tasselgrid::content
