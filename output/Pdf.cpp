#include "output/Pdf.h"

#include <cstdio>
#include <string>

#include "output/PageNumbers.h"

namespace {

void AppendPointValue(std::string& Out, int64_t Units) { page::AppendDecimal(Out, Units, kPointUnits, 4); }

// A text string: printable ASCII as a literal string with its three escapes;
// anything else as UTF-16BE with the byte-order mark, in hexadecimal.
std::string PdfText(std::u16string_view Text)
{
    bool ascii = true;
    for (char16_t c : Text)
        ascii = ascii && c >= 0x20 && c < 0x7F;
    std::string out;
    if (ascii) {
        out += '(';
        for (char16_t c : Text) {
            if (c == '(' || c == ')' || c == '\\')
                out += '\\';
            out += static_cast<char>(c);
        }
        return out + ')';
    }
    out += "<FEFF";
    char hex[5];
    for (char16_t c : Text) {
        std::snprintf(hex, sizeof hex, "%04X", static_cast<unsigned>(c));
        out += hex;
    }
    return out + '>';
}

// The content stream's part for one symbol: in its own graphics state, pixel
// units from its top-left corner, y downwards; the background, then every
// rectangle as one path filled once.
void AppendSymbol(std::string& Out, const TPagePlacement& Place, int64_t PageHeight)
{
    const TOutputLayout& layout = Place.Picture->Layout;
    Out += "q\n";
    // A pixel is 72/Dpi points; y turned down from the placement's top.
    std::string scale;
    page::AppendDecimal(scale, 72, Place.Dpi, 6);
    Out += scale + " 0 0 -" + scale + ' ';
    AppendPointValue(Out, Place.Left);
    Out += ' ';
    AppendPointValue(Out, PageHeight - Place.Top);
    Out += " cm\n";
    if (!Place.Symbol->Transparent) {
        page::AppendRgb(Out, PaintedBackground(*Place.Symbol));
        Out += " rg\n0 0 ";
        page::AppendInteger(Out, layout.Width());
        Out += ' ';
        page::AppendInteger(Out, layout.Height());
        Out += " re f\n";
    }
    page::AppendRgb(Out, Place.Symbol->Color);
    Out += " rg\n";
    page::AppendRects(Out, Place.Picture->Rects, "re");
    Out += "f\nQ\n";
}

// The file as objects in order, their offsets kept for the cross-reference table.
struct TPdfFile {
    std::string Bytes = "%PDF-1.4\n%\xE2\xE3\xCF\xD3\n";  // a comment of high bytes marks the file binary
    std::vector<size_t> Offsets;

    void Object(const std::string& Body)
    {
        Offsets.push_back(Bytes.size());
        page::AppendInteger(Bytes, static_cast<int64_t>(Offsets.size()));
        Bytes += " 0 obj\n" + Body + "\nendobj\n";
    }

    // The cross-reference table (each entry exactly 20 bytes) and the trailer.
    void Finish(size_t Root, size_t Info)
    {
        const size_t table = Bytes.size();
        Bytes += "xref\n0 " + std::to_string(Offsets.size() + 1) + "\n0000000000 65535 f \n";
        char entry[24];
        for (size_t offset : Offsets) {
            std::snprintf(entry, sizeof entry, "%010zu 00000 n \n", offset);
            Bytes += entry;
        }
        Bytes += "trailer\n<< /Size " + std::to_string(Offsets.size() + 1) + " /Root " + std::to_string(Root) +
                 " 0 R /Info " + std::to_string(Info) + " 0 R >>\nstartxref\n" + std::to_string(table) + "\n%%EOF\n";
    }
};

}  // namespace

int64_t PixelsToPointUnits(int64_t Pixels, int Dpi) { return (2 * Pixels * 72 * kPointUnits + Dpi) / (2 * Dpi); }

std::optional<TBytes> WritePdf(const TOutputSymbol& Symbol, int Dpi, TOutputError* Error)
{
    return WritePdf(Symbol, LayOutPicture(Symbol, Dpi), Dpi, Error);
}

std::optional<TBytes> WritePdf(const TOutputSymbol& Symbol, const TOutputPicture& Picture, int Dpi, TOutputError* Error)
{
    if (Picture.Layout.Result == 0 || Dpi <= 0)
        return ReportFailure(Error, NoSymbolError(Dpi));
    const TPdfPage page{PixelsToPointUnits(Picture.Layout.Width(), Dpi),
                        PixelsToPointUnits(Picture.Layout.Height(), Dpi),
                        {TPagePlacement{&Symbol, &Picture, Dpi, 0, 0}}};
    return WritePdfPages({&page, 1}, Symbol.Text, Error);
}

std::optional<TBytes> WritePdfPages(std::span<const TPdfPage> Pages, std::u16string_view Title, TOutputError* Error)
{
    for (const TPdfPage& p : Pages)
        for (const TPagePlacement& place : p.Symbols)
            if (place.Picture->Layout.Result == 0 || place.Dpi <= 0)
                return ReportFailure(Error, NoSymbolError(place.Dpi));
    // Objects: 1 catalog, 2 page tree, 3 info, then a page and its contents for each page.
    TPdfFile file;
    file.Object("<< /Type /Catalog /Pages 2 0 R >>");
    std::string kids;
    for (size_t i = 0; i < Pages.size(); ++i) {
        if (i > 0)
            kids += ' ';
        page::AppendInteger(kids, static_cast<int64_t>(4 + 2 * i));
        kids += " 0 R";
    }
    file.Object("<< /Type /Pages /Kids [" + kids + "] /Count " + std::to_string(Pages.size()) + " >>");
    file.Object("<< /Title " + PdfText(Title) + " /Producer (Tasselgrid) >>");
    for (size_t i = 0; i < Pages.size(); ++i) {
        const TPdfPage& p = Pages[i];
        std::string box = "[0 0 ";
        AppendPointValue(box, p.Width);
        box += ' ';
        AppendPointValue(box, p.Height);
        box += ']';
        file.Object("<< /Type /Page /Parent 2 0 R /MediaBox " + box + " /Resources << >> /Contents " +
                    std::to_string(5 + 2 * i) + " 0 R >>");
        std::string content;
        for (const TPagePlacement& place : p.Symbols)
            AppendSymbol(content, place, p.Height);
        file.Object("<< /Length " + std::to_string(content.size()) + " >>\nstream\n" + content + "\nendstream");
    }
    file.Finish(1, 3);
    return TBytes(file.Bytes.begin(), file.Bytes.end());
}
