#include "Outputs.h"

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
    const auto fail = [&](int Code, std::string Message) {
        *Status = Code;
        *Error = std::move(Message);
        return std::nullopt;
    };
    const std::unique_ptr<FILE, int (*)(FILE*)> file(std::fopen(Path.c_str(), "rb"), std::fclose);
    if (!file)
        return fail(4, "cannot read " + Path + ": " + std::strerror(errno));
    std::string bytes;
    char buffer[65536];
    for (;;) {
        const size_t n = std::fread(buffer, 1, sizeof buffer, file.get());
        bytes.append(buffer, n);
        // Stop at once for what is plainly no picture (/dev/zero, a text), and
        // at the size limit for anything endless.
        if (!MayBePicture(bytes))
            return fail(3, "verify: " + Path + ": not a PNG, BMP or EMF picture");
        if (bytes.size() > kMaxPictureBytes)
            return fail(3, "verify: " + Path + ": the file is larger than " + std::to_string(kMaxPictureBytes >> 20) +
                               " MiB, more than this reads");
        if (n < sizeof buffer)
            break;
    }
    if (std::ferror(file.get()))
        return fail(4, "cannot read " + Path + ": " + std::strerror(errno));
    return bytes;
}
