// The text to encode, from the UTF-8 bytes of an argument, standard input or
// a batch row, as the library takes it.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "batch/Failure.h"

// The most UTF-8 a text may have: a symbol holds at most 7089 characters
// (digits), each at most four bytes. Anything longer fits no symbol, so it is
// refused before it is converted, and input is read no further.
inline constexpr size_t kMaxTextBytes = 4 * 7089;

// What went wrong with a text, and the exit status for it.
struct TTextProblem {
    int Status = 0;  // 1: empty or too long to be a symbol; 2: not text; 4: cannot be read
    std::string Message;
    TFailureKind Kind = TFailureKind::Other;
};

// Strict UTF-8 to UTF-16, less a leading byte order mark. Nothing, with
// Problem set, for malformed bytes, a NUL (the library reads the text up to
// its first NUL), more than kMaxTextBytes, or no text at all.
std::optional<std::u16string> DecodeText(std::string_view Bytes, TTextProblem* Problem);

// The message for a text over the limit.
std::string TooLongMessage();
