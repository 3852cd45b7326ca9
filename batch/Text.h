// UTF-8 on the command line and in files, UTF-16 for the library.
#pragma once

#include <optional>
#include <string>
#include <string_view>

// Strict UTF-8 (no overlong forms, no surrogates) to UTF-16; nothing when malformed.
std::optional<std::u16string> Utf8ToUtf16(std::string_view Text);

// UTF-16 to UTF-8; an unpaired surrogate becomes U+FFFD.
std::string Utf16ToUtf8(std::u16string_view Text);

bool IsValidUtf8(std::string_view Text);

// Whether Text (UTF-8) holds a character that hides or reorders what is
// shown: a C0 or C1 control, DEL, a line or paragraph separator (U+2028,
// U+2029), or a bidirectional embedding, override or isolate (U+202A to
// U+202E, U+2066 to U+2069).
bool HasControlCharacter(std::string_view Text);

// Text as it can be shown in a message: those characters as \xHH or \uHHHH,
// and bytes that are not UTF-8 as \xHH.
std::string Escaped(std::string_view Text);
