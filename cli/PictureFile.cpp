#include "cli/PictureFile.h"

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <memory>
#include <mutex>
#include <thread>

#include "cli/Picture.h"

bool TFileBytes::Append(const char* Bytes, size_t Size, size_t Limit)
{
    if (Size == 0)
        return true;
    if (Size_ + Size > Capacity_) {
        const size_t capacity = std::min(Limit, std::max({Size_ + Size, 2 * Capacity_, size_t{65536}}));
        char* grown = static_cast<char*>(std::realloc(Data_.get(), capacity));
        if (grown == nullptr)
            return false;
        Data_.release();
        Data_.reset(grown);
        Capacity_ = capacity;
    }
    std::memcpy(Data_.get() + Size_, Bytes, Size);
    Size_ += Size;
    return true;
}

std::optional<TFileBytes> ReadPictureFile(const std::string& Path, int* Status, std::string* Error)
{
    const bool standardInput = Path == "-";
    const std::string shown = standardInput ? std::string("standard input") : Path;
    const auto fail = [&](int Code, std::string Message) {
        *Status = Code;
        *Error = std::move(Message);
        return std::nullopt;
    };
    // Opening a FIFO waits for a program to open its other end, maybe for
    // ever: say so when that program does not come at once.
    struct stat info;
    const bool fifo = !standardInput && stat(Path.c_str(), &info) == 0 && S_ISFIFO(info.st_mode);
    std::mutex lock;
    std::condition_variable changed;
    bool open = false;
    std::thread notice;
    if (fifo)
        notice = std::thread([&] {
            std::unique_lock<std::mutex> held(lock);
            if (!changed.wait_for(held, std::chrono::milliseconds(500), [&] { return open; }))
                std::fprintf(stderr, "tarnwick: %s is a FIFO: waiting for a program to write to it\n", Path.c_str());
        });
    const std::unique_ptr<FILE, int (*)(FILE*)> opened(standardInput ? nullptr : std::fopen(Path.c_str(), "rb"),
                                                       std::fclose);
    const int openErrno = errno;
    if (fifo) {
        {
            const std::lock_guard<std::mutex> held(lock);
            open = true;
        }
        changed.notify_one();
        notice.join();
    }
    errno = openErrno;
    FILE* const file = standardInput ? stdin : opened.get();
    if (file == nullptr)
        return fail(4, "cannot read " + shown + ": " + std::strerror(errno));
    // Read one byte past the limit at most, so that an endless stream costs
    // the limit and no more.
    constexpr size_t kMaxRead = kMaxPictureBytes + 1;
    TFileBytes bytes;
    char buffer[65536];
    for (;;) {
        const size_t n = std::fread(buffer, 1, std::min(sizeof buffer, kMaxRead - bytes.Size()), file);
        if (!bytes.Append(buffer, n, kMaxRead))
            return fail(4, "cannot read " + shown + ": not enough memory");
        // Stop at once for what is plainly no picture (/dev/zero, a text), and
        // at the size limit for anything endless.
        if (!MayBePicture(bytes))
            return fail(3, "verify: " + shown + ": not a PNG, BMP or EMF picture");
        if (bytes.Size() > kMaxPictureBytes)
            return fail(3, "verify: " + shown + ": the file is larger than " + std::to_string(kMaxPictureBytes >> 20) +
                               " MiB, more than this reads");
        if (n == 0 || std::feof(file) || std::ferror(file))
            break;
    }
    if (std::ferror(file))
        return fail(4, "cannot read " + shown + ": " + std::strerror(errno));
    return bytes;
}
