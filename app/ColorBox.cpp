#include "app/ColorBox.h"

#include <QPainter>
#include <QPixmap>

#include "app/QtTexts.h"
#include "program/Colors.h"

namespace {

struct NamedColor {
    TText Name;
    TColor Color;
};

// The system colours, after the program core's plain ones; resolved from the
// palette when used.
const NamedColor kSystemColors[] = {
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
    const auto add = [&](TText Name, TColor Color) {
        addItem(QIcon(Swatch(Color, size)), Tr(Name, Language), QVariant::fromValue(Color));
    };
    for (const tasselgrid::TPlainColor& c : tasselgrid::kPlainColors)
        add(c.Name, RGBToColor(c.Red, c.Green, c.Blue));
    for (const NamedColor& c : kSystemColors)
        add(c.Name, c.Color);
    setCurrentIndex(0);
}

TColor TColorBox::Selected() const { return currentData().value<TColor>(); }

void TColorBox::Select(TColor Color)
{
    const int index = findData(QVariant::fromValue(Color));
    if (index >= 0)
        setCurrentIndex(index);
}
