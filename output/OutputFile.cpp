/*
 * Maps a file name's extension to one of the output formats and hands a laid-out picture to that
 * format's writer. FileFormatOfPath finds the extension and FileFormatByName matches it without
 * regard to case. MakeFile then dispatches, passing the resolution and the error slot through
 * unchanged; only the metafile writer receives the reference device.
 */
#include "output/OutputFile.h"

#include <cctype>
#include <string>

#include "output/Bitmap.h"
#include "output/Eps.h"
#include "output/Pdf.h"
#include "output/Svg.h"

std::optional<TFileFormat> FileFormatByName(std::string_view Name)
{
    // A lower-cased copy, so "PNG" and "Png" both match; tolower takes the char as unsigned char
    // so that bytes above 0x7F are valid arguments.
    std::string suffix(Name);
    for (char& c : suffix)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (suffix == "bmp")
        return TFileFormat::Bitmap;
    if (suffix == "png")
        return TFileFormat::Png;
    if (suffix == "svg")
        return TFileFormat::Svg;
    if (suffix == "emf")
        return TFileFormat::Metafile;
    if (suffix == "pdf")
        return TFileFormat::Pdf;
    if (suffix == "eps")
        return TFileFormat::Eps;
    // Any other suffix, including the empty one from a name that ends with a dot.
    return std::nullopt;
}

std::optional<TFileFormat> FileFormatOfPath(std::string_view Path)
{
    // The extension of the last path component: what follows its last dot.
    const size_t slash = Path.find_last_of('/');
    // Only '/' separates components, so "out.d/code" has no extension, while "a/b.tar.png" gives
    // "png" from its last dot.
    const std::string_view name = slash == std::string_view::npos ? Path : Path.substr(slash + 1);
    const size_t dot = name.rfind('.');
    if (dot == std::string_view::npos)
        return std::nullopt;
    return FileFormatByName(name.substr(dot + 1));
}

std::optional<TBytes> MakeFile(TFileFormat Format, const TOutputSymbol& Symbol, const TOutputPicture& Picture, int Dpi,
                               const TReferenceDevice& Reference, TOutputError* Error)
{
    // Colour 0, black in 0x00BBGGRR, picks the monochrome form; only the bitmap and PNG writers
    // take it.
    const bool monochrome = Symbol.Color == 0;
    switch (Format) {
    case TFileFormat::Bitmap:
        return WriteBitmap(Symbol, Picture, Dpi, monochrome, Error);
    case TFileFormat::Png:
        return WritePng(Symbol, Picture, Dpi, monochrome, Error);
    case TFileFormat::Svg:
        return WriteSvg(Symbol, Picture, Dpi, Error);
    case TFileFormat::Metafile:
        // The rescaled metafile, so the file's header gives the size at Dpi rather than on the
        // reference device.
        return CreateRescaledMetafile(Symbol, Picture, Dpi, Reference, Error);
    case TFileFormat::Pdf:
        return WritePdf(Symbol, Picture, Dpi, Error);
    case TFileFormat::Eps:
        return WriteEps(Symbol, Picture, Dpi, Error);
    }
    // Only for a Format outside the enumerators; Error is left as it was.
    return std::nullopt;
}
