/*
 * Writes the laid-out symbol as EPS text. A header of structuring comments gives the bounding box
 * in points. A PostScript body then flips to pixel units with y running downward, fills the
 * background unless the symbol is transparent, and fills every rectangle of the picture in the
 * symbol's colour. The first overload lays the picture out for Dpi itself; the second takes one
 * already laid out.
 */
#include "output/Eps.h"

#include <string>

#include "output/PageNumbers.h"

namespace {

// A comment's text: printable ASCII only (others as '?'), short enough for
// a structuring comment's 255-character line.
std::string CommentText(std::u16string_view Text)
{
    std::string out;
    // At most 200 UTF-16 units, so with "%%Title: " the line stays under 255 characters; each half
    // of a surrogate pair becomes its own '?'.
    for (char16_t c : Text.substr(0, 200))
        out += c >= 0x20 && c < 0x7F ? static_cast<char>(c) : '?';
    return out;
}

}  // namespace

std::optional<TBytes> WriteEps(const TOutputSymbol& Symbol, int Dpi, TOutputError* Error)
{
    return WriteEps(Symbol, LayOutPicture(Symbol, Dpi), Dpi, Error);
}

std::optional<TBytes> WriteEps(const TOutputSymbol& Symbol, const TOutputPicture& Picture, int Dpi, TOutputError* Error)
{
    const TOutputLayout& layout = Picture.Layout;
    // Result 0 means the layout made no symbol; Dpi must be positive before it turns pixels into
    // points.
    if (layout.Result == 0 || Dpi <= 0)
        return ReportFailure(Error, NoSymbolError(Dpi));
    std::string eps = "%!PS-Adobe-3.0 EPSF-3.0\n%%BoundingBox: 0 0 ";
    page::AppendInteger(eps, page::CeilingPoints(layout.Width(), Dpi));
    eps += ' ';
    page::AppendInteger(eps, page::CeilingPoints(layout.Height(), Dpi));
    eps += "\n%%HiResBoundingBox: 0 0 ";
    page::AppendPoints(eps, layout.Width(), Dpi);
    eps += ' ';
    page::AppendPoints(eps, layout.Height(), Dpi);
    eps += "\n%%Title: " + CommentText(Symbol.Text);
    eps += "\n%%Creator: Tasselgrid\n%%LanguageLevel: 2\n%%EndComments\n";
    // Pixel units, y downwards from the top-left corner as the rectangles are.
    eps += "save\n/F { rectfill } bind def\n0 ";
    page::AppendPoints(eps, layout.Height(), Dpi);
    eps += " translate\n";
    // The scale is 72/Dpi to six places, y negated after the translate to the top edge, so pixel
    // (0,0) lands at the top-left; at 300 dpi one pixel is 0.24 points.
    std::string scale;
    page::AppendDecimal(scale, 72, Dpi, 6);
    eps += scale + " -" + scale + " scale\n";
    if (!Symbol.Transparent) {
        page::AppendRgb(eps, PaintedBackground(Symbol));
        eps += " setrgbcolor\n0 0 ";
        page::AppendInteger(eps, layout.Width());
        eps += ' ';
        page::AppendInteger(eps, layout.Height());
        eps += " F\n";
    }
    page::AppendRgb(eps, Symbol.Color);
    eps += " setrgbcolor\n";
    // F, bound to rectfill above, is the operator each rectangle is written with.
    page::AppendRects(eps, Picture.Rects, "F");
    // The restore pairs with the save above, so an embedding document gets its graphics state
    // back.
    eps += "restore\nshowpage\n%%EOF\n";
    return TBytes(eps.begin(), eps.end());
}
