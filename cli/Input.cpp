#include "Input.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "unicode/Utf.h"

namespace {

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

}  // namespace

std::string TooLongMessage()
{
    return "the text is longer than " + std::to_string(kMaxTextBytes) +
           " bytes of UTF-8: no QR Code symbol holds that much";
}

std::optional<std::u16string> DecodeText(std::string_view Bytes, TTextProblem* Problem)
{
    if (Bytes.starts_with(kByteOrderMark))
        Bytes.remove_prefix(kByteOrderMark.size());
    if (Bytes.size() > kMaxTextBytes) {
        *Problem = {1, TooLongMessage()};
        return std::nullopt;
    }
    std::optional<std::u16string> text = unicode::Utf8ToUtf16(Bytes);
    if (!text) {
        *Problem = {2, "the text is not UTF-8"};
        return std::nullopt;
    }
    if (text->find(u'\0') != std::u16string::npos) {
        *Problem = {2, "the text contains a NUL character, which cannot be encoded"};
        return std::nullopt;
    }
    return text;
}

std::optional<std::string> ReadStandardInput(TTextProblem* Problem)
{
    // A byte order mark and a final line end may come on top of the longest text.
    constexpr size_t kMaxRead = kMaxTextBytes + kByteOrderMark.size() + 2;
    std::string bytes;
    char buffer[65536];
    while (bytes.size() <= kMaxRead) {
        const size_t n = std::fread(buffer, 1, sizeof buffer, stdin);
        bytes.append(buffer, n);
        if (n < sizeof buffer)
            break;
    }
    if (bytes.size() <= kMaxRead && std::ferror(stdin)) {
        *Problem = {4, std::string("cannot read standard input: ") + std::strerror(errno)};
        return std::nullopt;
    }
    if (bytes.size() > kMaxRead) {
        *Problem = {1, TooLongMessage()};
        return std::nullopt;
    }
    if (bytes.ends_with('\n')) {
        bytes.pop_back();
        if (bytes.ends_with('\r'))
            bytes.pop_back();
    }
    return bytes;
}
