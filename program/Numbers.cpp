/*
 * Checks and parses the two numeric fields. FilterTyped applies IsAcceptedKey to each code unit of
 * a whole string. ReadModuleSize and ReadOutputDpi both parse through WholeNumber and differ only
 * in how they treat empty text and zero.
 */
#include "program/Numbers.h"

namespace tasselgrid {

bool IsAcceptedKey(char16_t Key) { return Key < 256 && (Key < 32 || (Key >= u'0' && Key <= u'9')); }

TFilteredText FilterTyped(std::u16string_view Typed)
{
    TFilteredText result;
    for (char16_t c : Typed) {
        if (IsAcceptedKey(c))
            result.Kept += c;
        else
            ++result.Discarded;
    }
    return result;
}

std::optional<int> WholeNumber(std::u16string_view Text)
{
    // At most four digits keeps the value at or below 9999, so the int cannot overflow.
    if (Text.empty() || Text.size() > 4)
        return std::nullopt;
    int value = 0;
    for (char16_t c : Text) {
        if (c < u'0' || c > u'9')
            return std::nullopt;
        value = value * 10 + (c - u'0');
    }
    return value;
}

TModuleSizeField ReadModuleSize(std::u16string_view Text)
{
    // An empty {} means Valid is true with no value, so nothing changes and nothing is refused.
    if (Text.empty())
        return {};
    const std::optional<int> value = WholeNumber(Text);
    if (!value)
        return {false, std::nullopt};
    return {true, *value};
}

std::optional<int> ReadOutputDpi(std::u16string_view Text)
{
    if (Text.empty())
        return kDefaultOutputDpi;
    const std::optional<int> value = WholeNumber(Text);
    // Zero is refused here, although the module size field accepts it.
    if (!value || *value < 1)
        return std::nullopt;
    return value;
}

}  // namespace tasselgrid
