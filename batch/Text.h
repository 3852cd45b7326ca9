// Texts of the command line and of files as the tool shows them in messages.
#pragma once

#include <string>
#include <string_view>

#include "unicode/Utf.h"

// Whether Text (UTF-8) holds a character that hides or reorders what is
// shown: a C0 or C1 control, DEL, a line or paragraph separator (U+2028,
// U+2029), or a bidirectional embedding, override or isolate (U+202A to
// U+202E, U+2066 to U+2069).
bool HasControlCharacter(std::string_view Text);

// Text as it can be shown in a message: those characters as \xHH or \uHHHH,
// and bytes that are not UTF-8 as \xHH.
std::string Escaped(std::string_view Text);
