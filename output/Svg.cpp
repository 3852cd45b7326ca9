/*
 * Turns a symbol's laid-out rectangles into an SVG document. The first overload lays the picture
 * out for Dpi and passes it to the second. The second builds one path of closed rectangles in
 * pixel units, a viewBox of the layout's pixel size, and a width and height in millimetres, so
 * that a renderer at Dpi maps one unit to one pixel. A background rect is drawn only when the
 * symbol is not transparent.
 */
#include "output/Svg.h"

#include <cstdio>
#include <string>
#include <vector>

#include "output/PageNumbers.h"

namespace {

using page::AppendInteger;

// Truncated to 0.1 micrometre, so that a renderer at Dpi never rounds up to a
// pixel more than the picture has.
std::string Millimeters(int32_t Pixels, int Dpi)
{
    // 254000 tenths of a micrometre make an inch; integer division truncates, so 100 pixels at 300
    // dpi give 84666, written as 8.4666mm.
    const long long tenthMicrometres = static_cast<long long>(Pixels) * 254000 / Dpi;
    // Digits of our own: the C locale's decimal point whatever the program's
    // locale, and no libm, which floating-point to_chars would need.
    std::string out;
    AppendInteger(out, tenthMicrometres / 10000);
    const long long fraction = tenthMicrometres % 10000;
    out += '.';
    // Always four fraction digits, leading zeros kept: a fraction of 50 is written as 0050.
    for (long long unit = 1000; unit > 0; unit /= 10)
        out += static_cast<char>('0' + fraction / unit % 10);
    return out + "mm";
}

// "#rrggbb", as SVG and CSS write a colour.
std::string HexColor(COLORREF Color)
{
    char text[8];
    // COLORREF holds red in its low byte, so the bytes are read from low to high to give rrggbb;
    // 0x0000FF becomes #ff0000.
    std::snprintf(text, sizeof text, "#%02x%02x%02x", static_cast<unsigned>(Color & 0xFF),
                  static_cast<unsigned>((Color >> 8) & 0xFF), static_cast<unsigned>((Color >> 16) & 0xFF));
    return text;
}

}  // namespace

std::optional<TBytes> WriteSvg(const TOutputSymbol& Symbol, int Dpi, TOutputError* Error)
{
    return WriteSvg(Symbol, LayOutPicture(Symbol, Dpi), Dpi, Error);
}

std::optional<TBytes> WriteSvg(const TOutputSymbol& Symbol, const TOutputPicture& Picture, int Dpi, TOutputError* Error)
{
    const TOutputLayout& layout = Picture.Layout;
    const std::vector<RECT>& rects = Picture.Rects;
    // A layout with Result 0 produces no document; the failure is reported through Error.
    if (layout.Result == 0)
        return ReportFailure(Error, NoSymbolError(Dpi));
    std::string path;
    path.reserve(rects.size() * 24);
    // Each rectangle becomes a move, a horizontal line, a vertical line, a line back and a close:
    // {left 2, top 3, right 7, bottom 5} gives M2 3h5v2h-5z. The differences are taken in 64 bits
    // so that they cannot overflow.
    for (const RECT& r : rects) {
        path += 'M';
        AppendInteger(path, r.left);
        path += ' ';
        AppendInteger(path, r.top);
        path += 'h';
        AppendInteger(path, int64_t{r.right} - r.left);
        path += 'v';
        AppendInteger(path, int64_t{r.bottom} - r.top);
        path += 'h';
        AppendInteger(path, int64_t{r.left} - r.right);
        path += 'z';
    }
    const std::string w = std::to_string(layout.Width()), h = std::to_string(layout.Height());
    std::string svg;
    svg.reserve(path.size() + 400);
    svg += "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
           "<svg xmlns=\"http://www.w3.org/2000/svg\" version=\"1.1\" width=\"";
    svg += Millimeters(layout.Width(), Dpi) + "\" height=\"" + Millimeters(layout.Height(), Dpi);
    svg += "\" viewBox=\"0 0 " + w + " " + h + "\" shape-rendering=\"crispEdges\">\n";
    if (!Symbol.Transparent)
        svg +=
            "<rect width=\"" + w + "\" height=\"" + h + "\" fill=\"" + HexColor(PaintedBackground(Symbol)) + "\"/>\n";
    svg += "<path fill=\"" + HexColor(Symbol.Color) + "\" d=\"" + path + "\"/>\n</svg>\n";
    return TBytes(svg.begin(), svg.end());
}
