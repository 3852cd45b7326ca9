#include "Svg.h"

#include <vector>

namespace {

void Collect(void* User, const RECT* Rect, COLORREF) { static_cast<std::vector<RECT>*>(User)->push_back(*Rect); }

// Truncated to 0.1 micrometre, so that a renderer at Dpi never rounds up to a
// pixel more than the picture has.
QString Millimeters(int Pixels, int Dpi)
{
    const long long tenthMicrometres = static_cast<long long>(Pixels) * 254000 / Dpi;
    return QString::number(tenthMicrometres / 10000.0, 'f', 4) + QStringLiteral("mm");
}

}  // namespace

std::optional<QByteArray> WriteSvg(const TOutputSymbol& Symbol, int Dpi, QString* Error)
{
    const TOutputLayout layout = LayOutSymbol(Symbol, Dpi);
    std::vector<RECT> rects;
    TarnwickDC dc{};
    dc.user = &rects;
    dc.fill_rect = Collect;
    if (layout.Result == 0 || PaintSymbol(Symbol, layout, &dc, 8, 8) == 0) {
        if (Error != nullptr)
            *Error = QStringLiteral("There is no symbol at %1 dpi: the text is empty or does not fit, or the "
                                    "symbol would be too large at this resolution.")
                         .arg(Dpi);
        return std::nullopt;
    }
    QString path;
    path.reserve(static_cast<qsizetype>(rects.size()) * 24);
    for (const RECT& r : rects)
        path += QStringLiteral("M%1 %2h%3v%4h%5z").arg(r.left).arg(r.top).arg(r.right - r.left).arg(r.bottom - r.top).arg(r.left - r.right);
    const COLORREF c = Symbol.Color;
    const QString color = QStringLiteral("#%1%2%3")
                              .arg(c & 0xFF, 2, 16, QLatin1Char('0'))
                              .arg((c >> 8) & 0xFF, 2, 16, QLatin1Char('0'))
                              .arg((c >> 16) & 0xFF, 2, 16, QLatin1Char('0'));
    const int w = layout.Width(), h = layout.Height();
    const QString svg = QStringLiteral(
                            "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                            "<svg xmlns=\"http://www.w3.org/2000/svg\" version=\"1.1\" width=\"%1\" height=\"%2\" "
                            "viewBox=\"0 0 %3 %4\" shape-rendering=\"crispEdges\">\n"
                            "<rect width=\"%3\" height=\"%4\" fill=\"#ffffff\"/>\n"
                            "<path fill=\"%5\" d=\"%6\"/>\n"
                            "</svg>\n")
                            .arg(Millimeters(w, Dpi), Millimeters(h, Dpi))
                            .arg(w)
                            .arg(h)
                            .arg(color, path);
    return svg.toUtf8();
}
