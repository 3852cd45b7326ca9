// A link: the address as typed, with its scheme. Nothing is added silently:
// an address without a scheme is refused with https:// offered.
#include "program/content/KindBuilders.h"
#include "unicode/Utf.h"

namespace tasselgrid::content {

namespace {

// RFC 3986: scheme = ALPHA *( ALPHA / DIGIT / "+" / "-" / "." ), then ":".
bool HasScheme(std::string_view Url)
{
    const auto alpha = [](char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); };
    if (Url.empty() || !alpha(Url[0]))
        return false;
    for (std::size_t i = 1; i < Url.size(); ++i) {
        const char c = Url[i];
        if (c == ':')
            return true;
        if (!alpha(c) && !(c >= '0' && c <= '9') && c != '+' && c != '-' && c != '.')
            return false;
    }
    return false;
}

}  // namespace

bool IsPlainUrl(std::string_view Url)
{
    // The spaces an input method types too (no-break, ideographic) and the
    // C1 controls, as well as ASCII's.
    for (std::size_t at = 0; at < Url.size();) {
        const char32_t c = unicode::DecodeUtf8(Url, at);
        if (c <= 0x20 || (c >= 0x7F && c <= 0xA0) || c == 0x1680 || (c >= 0x2000 && c <= 0x200B) || c == 0x2028 ||
            c == 0x2029 || c == 0x202F || c == 0x205F || c == 0x3000 || c == 0xFEFF)
            return false;
    }
    return true;
}

TContentResult BuildLink(const TFieldValues& Values)
{
    const std::string& url = Value(Values, "url");
    if (url.empty())
        return Refuse("url", TContentRule::Required);
    if (!IsPlainUrl(url))
        return Refuse("url", TContentRule::LinkSpaces);
    if (!HasScheme(url))
        return Refuse("url", TContentRule::LinkNoScheme, "https://" + url);
    return Made(url);
}

std::optional<TFieldValues> ReadLink(std::string_view Text) { return TFieldValues{{"url", std::string(Text)}}; }

}  // namespace tasselgrid::content
