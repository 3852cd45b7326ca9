// The two numeric fields: what typing may put in, and what their text means
// where it is used. Pasted text is not filtered, so the text can be anything.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace tasselgrid {

// The key filter: a typed code unit is kept when it is below 256 and a
// control character or a digit. Everything else is discarded with a beep.
bool IsAcceptedKey(char16_t Key);

// Typed text (an input-method commit, a drop) through the key filter, one
// code unit at a time: what is kept, and how many were discarded.
struct TFilteredText {
    std::u16string Kept;
    int Discarded = 0;
};
TFilteredText FilterTyped(std::u16string_view Typed);

// A whole number of at most four decimal digits, nothing else (no sign,
// blank or separator); nullopt otherwise.
std::optional<int> WholeNumber(std::u16string_view Text);

// The module size field: empty changes nothing (nullopt, not an error);
// otherwise a whole number from 0 to 9999, where 0 means the library's default.
struct TModuleSizeField {
    bool Valid = true;             // false: refuse with the module size message
    std::optional<int32_t> Value;  // the size to use; none for an empty field
};
TModuleSizeField ReadModuleSize(std::u16string_view Text);

// The output resolution field: 300 when empty, else a whole number from 1 to
// 9999; nullopt refuses the output.
constexpr int kDefaultOutputDpi = 300;
std::optional<int> ReadOutputDpi(std::u16string_view Text);

}  // namespace tasselgrid
