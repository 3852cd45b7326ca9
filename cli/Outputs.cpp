#include "Outputs.h"

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>

#include "Bitmap.h"
#include "Picture.h"
#include "Svg.h"

std::optional<TBytes> MakeFile(TFormat Format, const TOutputSymbol& Symbol, int Dpi, std::string* Error)
{
    return MakeFile(Format, Symbol, LayOutPicture(Symbol, Dpi), Dpi, Error);
}

std::optional<TBytes> MakeFile(TFormat Format, const TOutputSymbol& Symbol, const TOutputPicture& Picture, int Dpi,
                               std::string* Error)
{
    // As the program decides it: only exact black makes a 1-bit picture.
    const bool monochrome = Symbol.Color == 0;
    TOutputError failure;
    // The writer's failure in English, as the tool says it.
    const auto described = [&](std::optional<TBytes> Bytes) {
        if (!Bytes)
            *Error = Describe(failure);
        return Bytes;
    };
    switch (Format) {
    case TFormat::Bitmap:
        return described(WriteBitmap(Symbol, Picture, Dpi, monochrome, &failure));
    case TFormat::Png:
        return described(WritePng(Symbol, Picture, Dpi, monochrome, &failure));
    case TFormat::Svg:
        return described(WriteSvg(Symbol, Picture, Dpi, &failure));
    case TFormat::Metafile:
        return described(CreateRescaledMetafile(Symbol, Picture, Dpi, kToolReference, &failure));
    case TFormat::Terminal:
        break;
    }
    *Error = "the terminal is no file";
    return std::nullopt;
}

std::optional<std::string> ReadPictureFile(const std::string& Path, int* Status, std::string* Error)
{
    const bool standardInput = Path == "-";
    const std::string shown = standardInput ? std::string("standard input") : Path;
    const auto fail = [&](int Code, std::string Message) {
        *Status = Code;
        *Error = std::move(Message);
        return std::nullopt;
    };
    // Opening a FIFO waits for a program to open its other end, maybe for
    // ever: say so rather than wait without a word.
    struct stat info;
    if (!standardInput && stat(Path.c_str(), &info) == 0 && S_ISFIFO(info.st_mode))
        std::fprintf(stderr, "tarnwick: %s is a FIFO: waiting for a program to write to it\n", Path.c_str());
    const std::unique_ptr<FILE, int (*)(FILE*)> opened(standardInput ? nullptr : std::fopen(Path.c_str(), "rb"),
                                                       std::fclose);
    FILE* const file = standardInput ? stdin : opened.get();
    if (file == nullptr)
        return fail(4, "cannot read " + shown + ": " + std::strerror(errno));
    // Read one byte past the limit at most, into a buffer that never grows
    // beyond that, so that an endless stream costs the limit and no more.
    constexpr size_t kMaxRead = kMaxPictureBytes + 1;
    std::string bytes;
    char buffer[65536];
    for (;;) {
        const size_t n = std::fread(buffer, 1, std::min(sizeof buffer, kMaxRead - bytes.size()), file);
        if (bytes.size() + n > bytes.capacity())
            bytes.reserve(std::min(kMaxRead, std::max(2 * bytes.capacity(), bytes.size() + n)));
        bytes.append(buffer, n);
        // Stop at once for what is plainly no picture (/dev/zero, a text), and
        // at the size limit for anything endless.
        if (!MayBePicture(bytes))
            return fail(3, "verify: " + shown + ": not a PNG, BMP or EMF picture");
        if (bytes.size() > kMaxPictureBytes)
            return fail(3, "verify: " + shown + ": the file is larger than " + std::to_string(kMaxPictureBytes >> 20) +
                               " MiB, more than this reads");
        if (n == 0 || std::feof(file) || std::ferror(file))
            break;
    }
    if (std::ferror(file))
        return fail(4, "cannot read " + shown + ": " + std::strerror(errno));
    return bytes;
}
