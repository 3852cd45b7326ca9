// UTF-8 source text as UTF-16, for tests that build or expect DrawQRCode's input.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace tarnwick::test {

// The tests' texts are valid UTF-8; no checks.
inline std::u16string Utf16(std::string_view Utf8)
{
    std::u16string out;
    for (size_t i = 0; i < Utf8.size();) {
        const auto b = static_cast<uint8_t>(Utf8[i]);
        uint32_t c = b;
        int extra = 0;
        if (b >= 0xF0) {
            c = b & 0x07;
            extra = 3;
        } else if (b >= 0xE0) {
            c = b & 0x0F;
            extra = 2;
        } else if (b >= 0xC0) {
            c = b & 0x1F;
            extra = 1;
        }
        ++i;
        for (int k = 0; k < extra && i < Utf8.size(); ++k, ++i)
            c = c << 6 | (static_cast<uint8_t>(Utf8[i]) & 0x3F);
        if (c >= 0x10000) {
            c -= 0x10000;
            out += static_cast<char16_t>(0xD800 + (c >> 10));
            out += static_cast<char16_t>(0xDC00 + (c & 0x3FF));
        } else {
            out += static_cast<char16_t>(c);
        }
    }
    return out;
}

}  // namespace tarnwick::test
