/*
 * Reads the text to encode and the Wi-Fi password, each from standard input or a file. Each read
 * has a byte cap, so an endless stream is refused without being read to its end. Failures come
 * back through a TTextProblem, which holds a number and a message.
 */
#include "cli/Input.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string_view>

namespace {

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

// Far longer than any Wi-Fi password (64 hexadecimal digits at most).
constexpr size_t kMaxPasswordBytes = 1024;

}  // namespace

std::optional<std::string> ReadStandardInput(TTextProblem* Problem)
{
    // A byte order mark and a final line end may come on top of the longest text.
    constexpr size_t kMaxRead = kMaxTextBytes + kByteOrderMark.size() + 2;
    std::string bytes;
    char buffer[65536];
    // Reads in 64 KiB blocks. The loop stops at a short read, which marks the end or an error, or
    // once more than kMaxRead bytes are held; a text one byte too long is enough to refuse it.
    while (bytes.size() <= kMaxRead) {
        const size_t n = std::fread(buffer, 1, sizeof buffer, stdin);
        bytes.append(buffer, n);
        if (n < sizeof buffer)
            break;
    }
    // A read error is reported only when the bytes held are within the limit. Past the limit, the
    // length is reported instead.
    if (bytes.size() <= kMaxRead && std::ferror(stdin)) {
        *Problem = {4, std::string("cannot read standard input: ") + std::strerror(errno)};
        return std::nullopt;
    }
    if (bytes.size() > kMaxRead) {
        *Problem = {1, TooLongMessage()};
        return std::nullopt;
    }
    // Only one line end is removed: "a\n\n" keeps its first "\n", and a lone "\r" at the end
    // stays.
    if (bytes.ends_with('\n')) {
        bytes.pop_back();
        if (bytes.ends_with('\r'))
            bytes.pop_back();
    }
    return bytes;
}

std::optional<std::string> ReadPasswordFile(const std::string& Path, TTextProblem* Problem)
{
    const bool standardInput = Path == "-";
    std::FILE* const file = standardInput ? stdin : std::fopen(Path.c_str(), "rb");
    const std::string shown = standardInput ? std::string("standard input") : Path;
    if (file == nullptr) {
        *Problem = {4, "--password-file: cannot read " + shown + ": " + std::strerror(errno)};
        return std::nullopt;
    }
    std::string line;
    int c = 0;
    // Stops at the first CR or LF, at the end of the file, or once the line holds
    // kMaxPasswordBytes + 1 bytes. That extra byte is how a line that is too long is told from one
    // exactly at the limit.
    while (line.size() <= kMaxPasswordBytes && (c = std::fgetc(file)) != EOF && c != '\n' && c != '\r')
        line += static_cast<char>(c);
    const bool failed = c == EOF && std::ferror(file);
    // errno is saved before fclose, which may change it.
    const int error = errno;
    if (!standardInput)
        std::fclose(file);
    if (failed) {
        *Problem = {4, "--password-file: cannot read " + shown + ": " + std::strerror(error)};
        return std::nullopt;
    }
    if (line.size() > kMaxPasswordBytes) {
        *Problem = {2, "--password-file: the first line of " + shown + " is longer than any password (" +
                           std::to_string(kMaxPasswordBytes) + " bytes)"};
        return std::nullopt;
    }
    // The mark is removed only after the length check, so its three bytes count toward the limit.
    if (line.starts_with(kByteOrderMark))
        line.erase(0, kByteOrderMark.size());
    return line;
}
