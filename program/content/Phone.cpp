// A phone number as a tel: URI (RFC 3966): a leading "+", digits and the
// visual separators - . ( ). A number without "+" is kept as a local number
// for the phone to dial as typed.
#include "program/content/KindBuilders.h"

namespace tasselgrid::content {

std::optional<std::string> PhoneNumber(std::string_view Typed)
{
    std::string number;
    bool digit = false;
    for (const char c : Typed) {
        if (c == ' ')
            continue;
        if (c == '+' && number.empty()) {
            number += c;
        } else if (c >= '0' && c <= '9') {
            number += c;
            digit = true;
        } else if (c == '-' || c == '.' || c == '(' || c == ')') {
            number += c;
        } else {
            return std::nullopt;
        }
    }
    if (!digit)
        return std::nullopt;
    return number;
}

TContentResult NumberField(const TFieldValues& Values)
{
    const std::string& typed = Value(Values, "number");
    if (typed.empty())
        return Refuse("number", TContentRule::Required);
    const std::optional<std::string> number = PhoneNumber(typed);
    if (!number)
        return Refuse("number", TContentRule::PhoneNumber);
    return Made(*number);
}

TContentResult BuildPhone(const TFieldValues& Values)
{
    const TContentResult number = NumberField(Values);
    return number.Text ? Made("tel:" + *number.Text) : number;
}

std::optional<TFieldValues> ReadPhone(std::string_view Text)
{
    if (!Text.starts_with("tel:"))
        return std::nullopt;
    return TFieldValues{{"number", std::string(Text.substr(4))}};
}

}  // namespace tasselgrid::content
