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
