// A place as a geo: URI (RFC 5870): geo:<lat>,<lon>[,<alt>], in WGS 84
// degrees and metres. The numbers go in as typed, after the grammar's
// check (-?digits[.digits]) and the ranges'; at a pole every longitude is
// the same point, written 0 as the RFC asks.
#include "program/content/KindBuilders.h"

namespace tasselgrid::content {

namespace {

bool IsDecimal(std::string_view Text)
{
    if (Text.starts_with('-'))
        Text.remove_prefix(1);
    const std::size_t dot = Text.find('.');
    const std::string_view whole = Text.substr(0, dot);
    const auto digits = [](std::string_view Part) {
        return !Part.empty() && Part.find_first_not_of("0123456789") == std::string_view::npos;
    };
    return digits(whole) && (dot == std::string_view::npos || digits(Text.substr(dot + 1)));
}

// -1 when |Number| < Limit, 0 when equal, 1 when beyond, on the decimal
// digits themselves rather than a rounded double.
int CompareMagnitude(std::string_view Number, int Limit)
{
    if (Number.starts_with('-'))
        Number.remove_prefix(1);
    const std::size_t dot = Number.find('.');
    std::string_view whole = Number.substr(0, dot);
    while (whole.size() > 1 && whole.front() == '0')
        whole.remove_prefix(1);
    const std::string limit = std::to_string(Limit);
    if (whole.size() != limit.size())
        return whole.size() < limit.size() ? -1 : 1;
    if (whole != limit)
        return whole < std::string_view(limit) ? -1 : 1;
    const std::string_view fraction = dot == std::string_view::npos ? std::string_view() : Number.substr(dot + 1);
    return fraction.find_first_not_of('0') == std::string_view::npos ? 0 : 1;
}

}  // namespace

TContentResult BuildPlace(const TFieldValues& Values)
{
    const std::string& lat = Value(Values, "lat");
    const std::string& lon = Value(Values, "lon");
    const std::string& alt = Value(Values, "alt");
    for (const auto& [name, value] : {std::pair{"lat", &lat}, std::pair{"lon", &lon}}) {
        if (value->empty())
            return Refuse(name, TContentRule::Required);
        if (!IsDecimal(*value))
            return Refuse(name, TContentRule::PlaceNumber);
    }
    if (!alt.empty() && !IsDecimal(alt))
        return Refuse("alt", TContentRule::PlaceNumber);
    if (CompareMagnitude(lat, 90) > 0)
        return Refuse("lat", TContentRule::PlaceRange, "-90 … 90");
    if (CompareMagnitude(lon, 180) > 0)
        return Refuse("lon", TContentRule::PlaceRange, "-180 … 180");
    std::string text = "geo:" + lat + "," + (CompareMagnitude(lat, 90) == 0 ? std::string("0") : lon);
    if (!alt.empty())
        text += "," + alt;
    return Made(text);
}

std::optional<TFieldValues> ReadPlace(std::string_view Text)
{
    if (!Text.starts_with("geo:"))
        return std::nullopt;
    Text.remove_prefix(4);
    const std::size_t first = Text.find(',');
    if (first == std::string_view::npos)
        return std::nullopt;
    const std::size_t second = Text.find(',', first + 1);
    TFieldValues values{{"lat", std::string(Text.substr(0, first))},
                        {"lon", std::string(Text.substr(first + 1, second - first - 1))}};
    if (second != std::string_view::npos)
        values["alt"] = std::string(Text.substr(second + 1));
    return values;
}

}  // namespace tasselgrid::content
