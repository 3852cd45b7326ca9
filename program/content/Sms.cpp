// An SMS ready to send: SMSTO:number:message, the form phones' readers take.
// The message goes in as it is, its line breaks as CR LF like the text
// field's; a colon in it needs no escape, as only the first two separate.
#include "program/content/KindBuilders.h"

namespace tasselgrid::content {

TContentResult BuildSms(const TFieldValues& Values)
{
    const TContentResult number = NumberField(Values);
    return number.Text ? Made("SMSTO:" + *number.Text + ":" + CrLf(Value(Values, "message"))) : number;
}

std::optional<TFieldValues> ReadSms(std::string_view Text)
{
    if (!Text.starts_with("SMSTO:"))
        return std::nullopt;
    Text.remove_prefix(6);
    const std::size_t colon = Text.find(':');
    if (colon == std::string_view::npos)
        return std::nullopt;
    return TFieldValues{{"number", std::string(Text.substr(0, colon))}, {"message", Lf(Text.substr(colon + 1))}};
}

}  // namespace tasselgrid::content
