/*
 * Turns a colour into plain 0x00BBGGRR: a plain one loses its top byte, a system one is read from
 * the application palette.
 */
#include "app/Colors.h"

#include <QGuiApplication>

COLORREF ColorToRGB(TColor Color)
{
    if (!IsSystemColor(Color))
        return Color & 0x00FFFFFFu;
    const QColor c = QGuiApplication::palette().color(static_cast<QPalette::ColorRole>(Color & 0xFF));
    return RGBToColor(c.red(), c.green(), c.blue());
}

QColor ToQColor(TColor Color)
{
    const COLORREF rgb = ColorToRGB(Color);
    return QColor(rgb & 0xFF, (rgb >> 8) & 0xFF, (rgb >> 16) & 0xFF);
}
