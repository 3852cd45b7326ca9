/*
 * Parses the lengths and page sizes that options take into whole micrometres, using decimal digits
 * only and no floating point. It also converts micrometres to the PDF writer's point units,
 * rounding half up.
 */
#include "cli/Lengths.h"

#include <cctype>

#include "output/Pdf.h"

std::optional<int64_t> LengthMicrometres(const std::string& Text, bool AllowZero)
{
    const bool inches = Text.ends_with("in");
    if (!inches && !Text.ends_with("mm"))
        return std::nullopt;
    const std::string number = Text.substr(0, Text.size() - 2);
    const size_t point = number.find('.');
    const std::string whole = number.substr(0, point);
    const std::string fraction = point == std::string::npos ? std::string() : number.substr(point + 1);
    // Up to five whole digits and four decimals are allowed. ".5mm" (no whole part) and "3.mm" (a
    // point with no decimals) are refused.
    if (whole.empty() || whole.size() > 5 || fraction.size() > 4 || (point != std::string::npos && fraction.empty()))
        return std::nullopt;
    int64_t tenThousandths = 0;
    // The fraction is padded to four digits, so the digits read as ten-thousandths: "1.2" gives
    // 12000, and "30" gives 300000.
    for (const char c : whole + fraction + std::string(4 - fraction.size(), '0')) {
        if (c < '0' || c > '9')
            return std::nullopt;
        tenThousandths = tenThousandths * 10 + (c - '0');
    }
    // Ten-thousandths of a millimetre or an inch, to micrometres, rounded.
    const int64_t micrometres = inches ? (tenThousandths * 254 + 50) / 100 : (tenThousandths + 5) / 10;
    // AllowZero admits only a written zero. A nonzero length that rounds to 0 µm, such as
    // 0.0004mm, is refused either way.
    if ((micrometres == 0 && !(AllowZero && tenThousandths == 0)) || micrometres > 10'000'000)
        return std::nullopt;
    return micrometres;
}

std::optional<std::pair<int64_t, int64_t>> PageSize(const std::string& Text)
{
    std::string lower;
    for (const char c : Text)
        lower += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (lower == "a4")
        return std::pair<int64_t, int64_t>{210'000, 297'000};
    if (lower == "letter")
        return std::pair<int64_t, int64_t>{215'900, 279'400};
    const size_t x = lower.find('x');
    if (x == std::string::npos || lower.size() < 2)
        return std::nullopt;
    // The unit at the end is lent to the width: "100x150mm" is read as "100mm" and "150mm".
    // Because the text is lowercased first, "4X6IN" also passes.
    const std::string unit = lower.substr(lower.size() - 2);
    const std::optional<int64_t> width = LengthMicrometres(lower.substr(0, x) + unit);
    const std::optional<int64_t> height = LengthMicrometres(lower.substr(x + 1));
    if (!width || !height)
        return std::nullopt;
    return std::pair{*width, *height};
}

int64_t MicrometresToPointUnits(int64_t Micrometres)
{
    // 25,400 micrometres are 72 points.
    return (2 * Micrometres * 72 * kPointUnits + 25'400) / (2 * 25'400);
}
