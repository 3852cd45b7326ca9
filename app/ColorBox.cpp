#include "ColorBox.h"

#include <QPainter>
#include <QPixmap>

#include "QtTexts.h"

namespace {

struct NamedColor {
    TText Name;
    TColor Color;
};

const NamedColor kColors[] = {
    // The sixteen standard colours.
    {TText::ColourBlack, RGBToColor(0x00, 0x00, 0x00)},
    {TText::ColourMaroon, RGBToColor(0x80, 0x00, 0x00)},
    {TText::ColourGreen, RGBToColor(0x00, 0x80, 0x00)},
    {TText::ColourOlive, RGBToColor(0x80, 0x80, 0x00)},
    {TText::ColourNavy, RGBToColor(0x00, 0x00, 0x80)},
    {TText::ColourPurple, RGBToColor(0x80, 0x00, 0x80)},
    {TText::ColourTeal, RGBToColor(0x00, 0x80, 0x80)},
    {TText::ColourGray, RGBToColor(0x80, 0x80, 0x80)},
    {TText::ColourSilver, RGBToColor(0xC0, 0xC0, 0xC0)},
    {TText::ColourRed, RGBToColor(0xFF, 0x00, 0x00)},
    {TText::ColourLime, RGBToColor(0x00, 0xFF, 0x00)},
    {TText::ColourYellow, RGBToColor(0xFF, 0xFF, 0x00)},
    {TText::ColourBlue, RGBToColor(0x00, 0x00, 0xFF)},
    {TText::ColourFuchsia, RGBToColor(0xFF, 0x00, 0xFF)},
    {TText::ColourAqua, RGBToColor(0x00, 0xFF, 0xFF)},
    {TText::ColourWhite, RGBToColor(0xFF, 0xFF, 0xFF)},
    // Extended colours.
    {TText::ColourMoneyGreen, RGBToColor(0xC0, 0xDC, 0xC0)},
    {TText::ColourSkyBlue, RGBToColor(0xA6, 0xCA, 0xF0)},
    {TText::ColourCream, RGBToColor(0xFF, 0xFB, 0xF0)},
    {TText::ColourMediumGray, RGBToColor(0xA4, 0xA0, 0xA0)},
    // System colours, resolved from the palette when used.
    {TText::ColourWindow, SystemColor(QPalette::Window)},
    {TText::ColourWindowText, SystemColor(QPalette::WindowText)},
    {TText::ColourBase, SystemColor(QPalette::Base)},
    {TText::ColourText, SystemColor(QPalette::Text)},
    {TText::ColourButtonFace, SystemColor(QPalette::Button)},
    {TText::ColourButtonText, SystemColor(QPalette::ButtonText)},
    {TText::ColourHighlight, SystemColor(QPalette::Highlight)},
    {TText::ColourHighlightText, SystemColor(QPalette::HighlightedText)},
    {TText::ColourToolTip, SystemColor(QPalette::ToolTipBase)},
    {TText::ColourToolTipText, SystemColor(QPalette::ToolTipText)},
    {TText::ColourLink, SystemColor(QPalette::Link)},
    {TText::ColourShadow, SystemColor(QPalette::Shadow)},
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

TColorBox::TColorBox(TLanguage Language, QWidget* Parent) : QComboBox(Parent)
{
    const int size = fontMetrics().height() - 4;
    setIconSize(QSize(size, size));
    for (const NamedColor& c : kColors)
        addItem(QIcon(Swatch(c.Color, size)), Tr(c.Name, Language), QVariant::fromValue(c.Color));
    setCurrentIndex(0);
}

TColor TColorBox::Selected() const { return currentData().value<TColor>(); }

void TColorBox::Select(TColor Color)
{
    const int index = findData(QVariant::fromValue(Color));
    if (index >= 0)
        setCurrentIndex(index);
}
