#include "app/ColorBox.h"

#include <QPainter>
#include <QPixmap>

#include "app/QtTexts.h"
#include "program/Colors.h"
#include "program/OutputSettings.h"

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

TColorBox::TColorBox(TLanguage Language, QWidget* Parent) : QComboBox(Parent), FLanguage(Language)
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
    // No colour of its own: choosing it asks for one.
    addItem(Tr(TText::MoreColours, Language));
    setCurrentIndex(0);
    // Connected first, so that whoever listens after finds a colour chosen.
    connect(this, &QComboBox::currentIndexChanged, this, &TColorBox::Chosen);
}

TColor TColorBox::Selected() const
{
    const QVariant data = currentData();
    return data.isValid() ? data.value<TColor>() : itemData(FPrevious).value<TColor>();
}

void TColorBox::Select(TColor Color)
{
    const int index = findData(QVariant::fromValue(Color));
    if (index >= 0)
        setCurrentIndex(index);
    else if (!IsSystemColor(Color))
        SetCustom(Color);
}

void TColorBox::Chosen(int Index)
{
    if (Index != MoreColoursIndex() || Index < 0) {
        FPrevious = Index;
        return;
    }
    // Once: the changes made here come back through this handler.
    if (FAsking)
        return;
    FAsking = true;
    const QColor chosen = FAskColor ? FAskColor(ToQColor(itemData(FPrevious).value<TColor>())) : QColor();
    if (chosen.isValid())
        SetCustom(RGBToColor(chosen.red(), chosen.green(), chosen.blue()));
    else
        setCurrentIndex(FPrevious);
    FAsking = false;
}

// One custom entry, before "More colours…", replaced by the next colour chosen.
void TColorBox::SetCustom(TColor Color)
{
    if (const int index = findData(QVariant::fromValue(Color)); index >= 0) {
        setCurrentIndex(index);
        return;
    }
    const QIcon icon(Swatch(Color, iconSize().height()));
    const QString name = ToQString(tasselgrid::CustomColourName(ColorToRGB(Color), FLanguage));
    if (FCustom < 0) {
        FCustom = MoreColoursIndex();
        insertItem(FCustom, icon, name, QVariant::fromValue(Color));
    } else {
        setItemIcon(FCustom, icon);
        setItemText(FCustom, name);
        setItemData(FCustom, QVariant::fromValue(Color));
    }
    // Choosing it anew when it was chosen already still tells the change.
    if (currentIndex() == FCustom) {
        FPrevious = FCustom;
        emit currentIndexChanged(FCustom);
    } else {
        setCurrentIndex(FCustom);
    }
}
