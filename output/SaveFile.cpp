#include "output/SaveFile.h"

#include <cerrno>
#include <chrono>
#include <cstring>
#include <functional>
#include <optional>
#include <thread>

#if defined(_WIN32)
#include <windows.h>

#include "unicode/Utf.h"
#else
#include <fcntl.h>
#include <limits.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace {

// The folder part of a path, with its final separator; empty for a bare name.
std::string FolderOf(const std::string& Path)
{
#if defined(_WIN32)
    const size_t end = Path.find_last_of("/\\:");
#else
    const size_t end = Path.find_last_of('/');
#endif
    return end == std::string::npos ? std::string() : Path.substr(0, end + 1);
}

// A name unlikely to be in use, beside Target: the process, the thread, a
// clock reading and the attempt; creating it exclusively settles any
// remaining clash. Its length does not depend on the target's, so that a
// target whose name is as long as the file system allows can be saved.
std::string TemporaryName(const std::string& Target, unsigned Attempt)
{
    const size_t thread = std::hash<std::thread::id>{}(std::this_thread::get_id());
    const auto ticks = static_cast<unsigned long long>(std::chrono::steady_clock::now().time_since_epoch().count());
#if defined(_WIN32)
    const unsigned long process = GetCurrentProcessId();
#else
    const unsigned long process = static_cast<unsigned long>(getpid());
#endif
    return FolderOf(Target) + ".tmp-" + std::to_string(process) + "-" + std::to_string(thread % 1000000007ULL) + "-" +
           std::to_string(ticks % 1000000007ULL) + "-" + std::to_string(Attempt);
}

}  // namespace

#if defined(_WIN32)

namespace {

TSaveResult Failed(std::string Reason) { return {false, std::move(Reason)}; }

TSaveResult LastError() { return Failed("Windows error " + std::to_string(GetLastError())); }

bool WriteAll(HANDLE File, std::span<const std::uint8_t> Bytes)
{
    size_t done = 0;
    while (done < Bytes.size()) {
        const DWORD chunk = static_cast<DWORD>(std::min<size_t>(Bytes.size() - done, 1u << 30));
        DWORD written = 0;
        if (!WriteFile(File, Bytes.data() + done, chunk, &written, nullptr) || written == 0)
            return false;
        done += written;
    }
    return true;
}

}  // namespace

TSaveResult SaveFile(const std::string& Path, std::span<const std::uint8_t> Bytes)
{
    const std::wstring target = unicode::Utf8ToWide(Path);
    const DWORD attributes = GetFileAttributesW(target.c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY))
        return Failed("it is a folder");
    const bool absent = attributes == INVALID_FILE_ATTRIBUTES && GetLastError() == ERROR_FILE_NOT_FOUND;
    // A device (NUL, CON, a pipe) is written through, never replaced.
    if (!absent) {
        HANDLE existing = CreateFileW(target.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                      OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
        if (existing != INVALID_HANDLE_VALUE) {
            if (GetFileType(existing) != FILE_TYPE_DISK) {
                const bool written = WriteAll(existing, Bytes);
                const bool closed = CloseHandle(existing) != 0;
                if (written && closed)
                    return {};
                return LastError();
            }
            CloseHandle(existing);
        }
    }
    for (unsigned attempt = 0; attempt < 100; ++attempt) {
        const std::wstring temporary = unicode::Utf8ToWide(TemporaryName(Path, attempt));
        HANDLE file =
            CreateFileW(temporary.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
        if (file == INVALID_HANDLE_VALUE) {
            if (GetLastError() == ERROR_FILE_EXISTS)
                continue;
            return LastError();
        }
        const bool written = WriteAll(file, Bytes);
        const bool closed = CloseHandle(file) != 0;
        if (written && closed && MoveFileExW(temporary.c_str(), target.c_str(), MOVEFILE_REPLACE_EXISTING))
            return {};
        const TSaveResult failed = LastError();
        DeleteFileW(temporary.c_str());
        return failed;
    }
    return Failed("no free temporary name beside it");
}

#else

namespace {

TSaveResult Failed(int Errno) { return {false, std::strerror(Errno)}; }

bool WriteAll(int Descriptor, std::span<const std::uint8_t> Bytes)
{
    size_t done = 0;
    while (done < Bytes.size()) {
        const ssize_t n = write(Descriptor, Bytes.data() + done, Bytes.size() - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            if (n == 0)
                errno = EIO;
            return false;
        }
        done += static_cast<size_t>(n);
    }
    return true;
}

// Not a regular file: write through it as it is (a terminal, a pipe, a
// device), neither truncating nor replacing it.
TSaveResult WriteInPlace(const std::string& Path, std::span<const std::uint8_t> Bytes)
{
    int descriptor;
    do
        descriptor = open(Path.c_str(), O_WRONLY | O_CLOEXEC | O_NOCTTY);
    while (descriptor < 0 && errno == EINTR);
    if (descriptor < 0)
        return Failed(errno);
    const bool written = WriteAll(descriptor, Bytes);
    const int writeErrno = errno;
    if (close(descriptor) != 0 && written && errno != EINTR)
        return Failed(errno);
    if (!written)
        return Failed(writeErrno);
    return {};
}

// Writes and closes a file made for this, with every error checked; removes
// it again on failure.
TSaveResult WriteNewFile(int Descriptor, const std::string& Path, std::span<const std::uint8_t> Bytes,
                         const struct stat* Existing)
{
    bool ok = WriteAll(Descriptor, Bytes);
    int failure = ok ? 0 : errno;
    if (ok && Existing != nullptr) {
        // The owner when allowed (root may); the permission bits always.
        if (fchown(Descriptor, Existing->st_uid, Existing->st_gid) != 0) {}
        if (fchmod(Descriptor, Existing->st_mode & 07777) != 0)
            ok = false, failure = errno;
    }
    if (close(Descriptor) != 0 && ok)
        ok = false, failure = errno;
    if (ok)
        return {};
    unlink(Path.c_str());
    return Failed(failure);
}

// Where a link that points at nothing has its file: its target, followed
// through any further links, each relative to its own link's folder.
// realpath refuses such a path, since its last part does not exist yet.
std::optional<std::string> DanglingTarget(const std::string& Path, int* Failure)
{
    std::string target = Path;
    for (int hops = 0;; ++hops) {
        struct stat info;
        if (lstat(target.c_str(), &info) != 0 || !S_ISLNK(info.st_mode))
            break;
        if (hops == 40) {
            *Failure = ELOOP;
            return std::nullopt;
        }
        std::string content(PATH_MAX, '\0');
        const ssize_t n = readlink(target.c_str(), content.data(), content.size());
        if (n <= 0) {
            *Failure = n == 0 ? ENOENT : errno;
            return std::nullopt;
        }
        content.resize(static_cast<size_t>(n));
        target = content.front() == '/' ? content : FolderOf(target) + content;
    }
    // A link to a folder that does not exist ("new/") names no file.
    if (target.ends_with('/')) {
        *Failure = EISDIR;
        return std::nullopt;
    }
    return target;
}

// 0666 less the umask, as for any new file; an existing file's mode is copied.
int CreateExclusive(const std::string& Path)
{
    return open(Path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOCTTY, 0666);
}

}  // namespace

TSaveResult SaveFile(const std::string& Path, std::span<const std::uint8_t> Bytes)
{
    // The file the path names once links are followed: a link stays, its target is replaced.
    std::string target = Path;
    struct stat info;
    const bool exists = stat(Path.c_str(), &info) == 0;
    if (exists && S_ISDIR(info.st_mode))
        return Failed(EISDIR);
    if (exists && !S_ISREG(info.st_mode))
        return WriteInPlace(Path, Bytes);
    struct stat link;
    if (lstat(Path.c_str(), &link) == 0 && S_ISLNK(link.st_mode)) {
        if (exists) {
            char resolved[PATH_MAX];
            if (realpath(Path.c_str(), resolved) == nullptr)
                return Failed(errno);
            target = resolved;
            // A regular file reached through /proc or /dev (as /dev/stdout is when
            // the output is redirected to a file) is another program's open file:
            // write into it, as into a terminal, rather than replace it.
            if (Path.starts_with("/dev/") || Path.starts_with("/proc/"))
                return WriteInPlace(Path, Bytes);
        } else {
            // A link to nothing yet: the file is made where it points.
            int failure = 0;
            const std::optional<std::string> made = DanglingTarget(Path, &failure);
            if (!made)
                return Failed(failure);
            target = *made;
        }
    }

    for (unsigned attempt = 0; attempt < 100; ++attempt) {
        const std::string temporary = TemporaryName(target, attempt);
        const int descriptor = CreateExclusive(temporary);
        if (descriptor < 0) {
            if (errno == EEXIST || errno == EINTR)
                continue;
            return Failed(errno);
        }
        const TSaveResult written = WriteNewFile(descriptor, temporary, Bytes, exists ? &info : nullptr);
        if (!written)
            return written;
        if (rename(temporary.c_str(), target.c_str()) != 0) {
            const int failure = errno;
            unlink(temporary.c_str());
            return Failed(failure);
        }
        return {};
    }
    return {false, "no free temporary name beside it"};
}

#endif
