// The text to encode: TEXT from the command line or standard input, as UTF-8.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

// The most UTF-8 a text may have: a symbol holds at most 7089 characters
// (digits), each at most four bytes. Anything longer fits no symbol, so it is
// refused before it is converted, and standard input is read no further.
inline constexpr size_t kMaxTextBytes = 4 * 7089;

// What went wrong with a text, and the tool's exit status for it.
struct TTextProblem {
    int Status = 0;  // 1: too long to be a symbol; 2: not text; 4: cannot be read
    std::string Message;
};

// Strict UTF-8 to UTF-16, less a leading byte order mark. Nothing, with
// Problem set, for malformed bytes, a NUL (the library reads the text up to
// its first NUL) or more than kMaxTextBytes.
std::optional<std::u16string> DecodeText(std::string_view Bytes, TTextProblem* Problem);

// Standard input up to its end, less one final "\n" or "\r\n", which echo and
// editors add; read only as far as a text can reach. Nothing, with Problem
// set, when it cannot be read or is too long.
std::optional<std::string> ReadStandardInput(TTextProblem* Problem);

// The message for a text over the limit.
std::string TooLongMessage();
