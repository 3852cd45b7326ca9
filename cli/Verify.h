// Reading a symbol back with zxing-cpp and comparing it with the text, so that
// "written" also means "scans".
#pragma once

#include <optional>
#include <string>

#include "Tarnwick.h"
#include "cli/Picture.h"

struct TExpected {
    std::u16string Text;
    bool Hanzi = false;
    std::optional<uint32_t> Level;  // compared only when known
    bool Secret = false;            // the text holds a password: a difference is told without any of it
};

struct TVerdict {
    bool Matches = false;
    std::string Message;  // what was read, or what differs
};

// The bytes the library puts in the symbol for Text: its code page conversion.
std::string ExpectedBytes(const std::u16string& Text, bool Hanzi);

// Decodes the picture as it would be seen on a white page, with the code
// page's character set as the decoder's hint, and compares both the bytes
// and the decoded text with what was asked for.
TVerdict VerifyPicture(const TGrayImage& Picture, const TExpected& Expected);
