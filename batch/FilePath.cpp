/*
 * Converts a batch request's path text for the platform's file calls and back again. On Windows,
 * UTF-8 is widened for the wide C runtime and std::filesystem, and narrowed back for messages;
 * elsewhere the bytes pass unchanged.
 */
#include "batch/FilePath.h"

#include <cstring>

#if defined(_WIN32)
#include <fcntl.h>
#include <io.h>
#include <sys/stat.h>
#endif

#include "unicode/Utf.h"

std::filesystem::path FileSystemPath(const std::string& Path)
{
#if defined(_WIN32)
    return std::filesystem::path(unicode::Utf8ToWide(Path));
#else
    return std::filesystem::path(Path);
#endif
}

std::string PathText(const std::filesystem::path& Path)
{
#if defined(_WIN32)
    return unicode::WideToUtf8(Path.native());
#else
    return Path.native();
#endif
}

std::FILE* OpenFile(const std::string& Path, const char* Mode)
{
#if defined(_WIN32)
    const std::wstring path = unicode::Utf8ToWide(Path);
    // Every mode but "wbx" opens as wide "rb" when it is exactly "rb" and as "wb" otherwise.
    if (std::strcmp(Mode, "wbx") != 0)
        return _wfopen(path.c_str(), std::strcmp(Mode, "rb") == 0 ? L"rb" : L"wb");
    // The C runtime's fopen knows no "x": an exclusive open, then a stream on it.
    const int descriptor = _wopen(path.c_str(), _O_WRONLY | _O_CREAT | _O_EXCL | _O_BINARY, _S_IREAD | _S_IWRITE);
    if (descriptor < 0)
        return nullptr;
    std::FILE* file = _fdopen(descriptor, "wb");
    // A failed _fdopen leaves the descriptor open, so it is closed here rather than leaked.
    if (file == nullptr)
        _close(descriptor);
    return file;
#else
    return std::fopen(Path.c_str(), Mode);
#endif
}

bool RemoveFile(const std::string& Path)
{
#if defined(_WIN32)
    return _wremove(unicode::Utf8ToWide(Path).c_str()) == 0;
#else
    return std::remove(Path.c_str()) == 0;
#endif
}
