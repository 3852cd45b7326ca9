#include "ColorBox.h"

#include <QPainter>
#include <QPixmap>

namespace {

struct NamedColor {
    const char* Name;
    TColor Color;
};

const NamedColor kColors[] = {
    // The sixteen standard colours.
    {"Black", RGBToColor(0x00, 0x00, 0x00)},
    {"Maroon", RGBToColor(0x80, 0x00, 0x00)},
    {"Green", RGBToColor(0x00, 0x80, 0x00)},
    {"Olive", RGBToColor(0x80, 0x80, 0x00)},
    {"Navy", RGBToColor(0x00, 0x00, 0x80)},
    {"Purple", RGBToColor(0x80, 0x00, 0x80)},
    {"Teal", RGBToColor(0x00, 0x80, 0x80)},
    {"Gray", RGBToColor(0x80, 0x80, 0x80)},
    {"Silver", RGBToColor(0xC0, 0xC0, 0xC0)},
    {"Red", RGBToColor(0xFF, 0x00, 0x00)},
    {"Lime", RGBToColor(0x00, 0xFF, 0x00)},
    {"Yellow", RGBToColor(0xFF, 0xFF, 0x00)},
    {"Blue", RGBToColor(0x00, 0x00, 0xFF)},
    {"Fuchsia", RGBToColor(0xFF, 0x00, 0xFF)},
    {"Aqua", RGBToColor(0x00, 0xFF, 0xFF)},
    {"White", RGBToColor(0xFF, 0xFF, 0xFF)},
    // Extended colours.
    {"Money Green", RGBToColor(0xC0, 0xDC, 0xC0)},
    {"Sky Blue", RGBToColor(0xA6, 0xCA, 0xF0)},
    {"Cream", RGBToColor(0xFF, 0xFB, 0xF0)},
    {"Medium Gray", RGBToColor(0xA4, 0xA0, 0xA0)},
    // System colours, resolved from the palette when used.
    {"Window", SystemColor(QPalette::Window)},
    {"Window Text", SystemColor(QPalette::WindowText)},
    {"Base", SystemColor(QPalette::Base)},
    {"Text", SystemColor(QPalette::Text)},
    {"Button Face", SystemColor(QPalette::Button)},
    {"Button Text", SystemColor(QPalette::ButtonText)},
    {"Highlight", SystemColor(QPalette::Highlight)},
    {"Highlight Text", SystemColor(QPalette::HighlightedText)},
    {"Tool Tip", SystemColor(QPalette::ToolTipBase)},
    {"Tool Tip Text", SystemColor(QPalette::ToolTipText)},
    {"Link", SystemColor(QPalette::Link)},
    {"Shadow", SystemColor(QPalette::Shadow)},
};

QPixmap Swatch(TColor Color, int Size)
{
    QPixmap pixmap(Size, Size);
    pixmap.fill(ToQColor(Color));
    QPainter painter(&pixmap);
    painter.setPen(Qt::black);
    painter.drawRect(0, 0, Size - 1, Size - 1);
    return pixmap;
}

}  // namespace

TColorBox::TColorBox(QWidget* Parent) : QComboBox(Parent)
{
    const int size = fontMetrics().height() - 4;
    setIconSize(QSize(size, size));
    for (const NamedColor& c : kColors)
        addItem(QIcon(Swatch(c.Color, size)), QString::fromLatin1(c.Name), QVariant::fromValue(c.Color));
    setCurrentIndex(0);
}

TColor TColorBox::Selected() const { return currentData().value<TColor>(); }

void TColorBox::Select(TColor Color)
{
    const int index = findData(QVariant::fromValue(Color));
    if (index >= 0)
        setCurrentIndex(index);
}
