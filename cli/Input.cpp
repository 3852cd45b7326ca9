#include "cli/Input.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string_view>

namespace {

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

}  // namespace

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
