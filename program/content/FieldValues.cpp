// What the builders share about field values: reading one, switches,
// line breaks, and the result's two forms.
#include "program/content/KindBuilders.h"

namespace tasselgrid {

const std::string& FieldValue(const TFieldValues& Values, std::string_view Name)
{
    // A static empty string, so the reference returned for a missing name stays valid after the
    // call.
    static const std::string kEmpty;
    // The map's std::less<> lets a string_view be looked up without making a std::string.
    const auto found = Values.find(Name);
    return found == Values.end() ? kEmpty : found->second;
}

// Exact, case-sensitive matches; "True" or "on" is off here.
bool SwitchOn(std::string_view Value) { return Value == "true" || Value == "yes" || Value == "1"; }

}  // namespace tasselgrid

namespace tasselgrid::content {

TContentResult Refuse(std::string_view Field, TContentRule Rule, std::string Detail)
{
    return {std::nullopt, TContentRefusal{std::string(Field), Rule, std::move(Detail)}};
}

TContentResult Made(std::string Text) { return {std::move(Text), std::nullopt}; }

std::string CrLf(std::string_view Text)
{
    std::string out;
    for (std::size_t i = 0; i < Text.size(); ++i) {
        if (Text[i] == '\r' || Text[i] == '\n') {
            // CR LF counts as one break: "a\rb\nc" gives "a\r\nb\r\nc".
            if (Text[i] == '\r' && i + 1 < Text.size() && Text[i + 1] == '\n')
                ++i;
            out += "\r\n";
        } else {
            out += Text[i];
        }
    }
    return out;
}

std::string Lf(std::string_view Text)
{
    std::string out;
    for (std::size_t i = 0; i < Text.size(); ++i)
        if (!(Text[i] == '\r' && i + 1 < Text.size() && Text[i + 1] == '\n'))
            out += Text[i];
    return out;
}

bool HasLineBreak(std::string_view Text) { return Text.find_first_of("\r\n") != std::string_view::npos; }

}  // namespace tasselgrid::content
