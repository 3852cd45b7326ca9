#include "app/QRPreview.h"

#include <QLabel>
#include <QPainter>
#include <chrono>
#include <random>

#include "app/UserInterface.h"

namespace {

constexpr int kMargin = 8;
constexpr uint32_t kRandomColorLimit = 0xDFDFDF;  // keeps random colours off white
const QColor kOutOfDateGrey(0xC8, 0xC8, 0xC8);
const QColor kStrikeRed(0xDF, 0x00, 0x00);

// A one-pixel outline inside Rect, drawn as four fills: a pen's line sits on
// pixel boundaries and loses half its width at the widget's edge once the
// display is scaled.
void Outline(QPainter& Painter, const QRect& Rect, const QColor& Color)
{
    if (Rect.width() <= 0 || Rect.height() <= 0)
        return;
    Painter.fillRect(Rect.x(), Rect.y(), Rect.width(), 1, Color);
    Painter.fillRect(Rect.x(), Rect.y() + Rect.height() - 1, Rect.width(), 1, Color);
    Painter.fillRect(Rect.x(), Rect.y(), 1, Rect.height(), Color);
    Painter.fillRect(Rect.x() + Rect.width() - 1, Rect.y(), 1, Rect.height(), Color);
}

}  // namespace

TQRcode::TQRcode(TUserInterface& Ui, QWidget* Parent) : QWidget(Parent), FUi(Ui)
{
    resize(0, 0);
    Describe();
}

void TQRcode::SetLanguage(TLanguage Value)
{
    FLanguage = Value;
    Describe();
}

// The symbol shown, or why there is none, as a screen reader tells it.
void TQRcode::Describe()
{
    setAccessibleName(Tr(TText::PreviewName, FLanguage));
    if (FOutOfDate)
        setAccessibleDescription(Tr(TText::OutOfDateMark, FLanguage));
    else if (FRectList.empty())
        setAccessibleDescription(Tr(TText::PreviewEmpty, FLanguage));
    else
        setAccessibleDescription(
            Tr(TText::PreviewSymbol, FLanguage,
               {QString::number(FSymbolVersion), QString(QChar(u"LMQH"[FSymbolLevel])), QString::number(FSymbolMask)}));
}

void TQRcode::SetOptions(uint32_t Value)
{
    if (Value == FOptions)
        return;
    FOptions = Value;
    // Without a text there is nothing to build and nothing to complain about.
    if (!FData.isEmpty())
        BuildSymbol();
}

void TQRcode::SetData(const QString& Value)
{
    if (Value == FData)
        return;
    FData = Value;
    if (FData.isEmpty()) {
        // Nothing to show, and nothing to complain about.
        FRectList.clear();
        SetOutOfDate(false);
        Describe();
        update();
        return;
    }
    BuildSymbol();
}

void TQRcode::SetDrawColor(TColor Value)
{
    if (Value == FDrawColor)
        return;
    FDrawColor = Value;
    update();
}

void TQRcode::SetModuleSize(int32_t Value)
{
    if (Value == FModuleSize)
        return;
    FModuleSize = Value;
    if (!FData.isEmpty())
        BuildSymbol();
}

void TQRcode::SetFlag(int Index, bool Value)
{
    bool& flag = Index == 0 ? FShowRects : FRandomColors;
    if ((Index != 0 && Index != 1) || flag == Value)
        return;
    flag = Value;
    update();
}

bool TQRcode::BuildSymbol()
{
    RECT bounds = {0, 0, width(), height()};
    const size_t previousCount = FRectList.size();
    FRectList.resize(std::max<size_t>(FRectList.size(), QR_MAX_RECTS_ANY));
    ++FLibraryCalls;
    const uint32_t result = DrawQRCode(nullptr, reinterpret_cast<const QRChar*>(FData.utf16()), &bounds,
                                       FRectList.data(), FModuleSize, 0, FOptions);
    if (result == 0) {
        FRectList.resize(previousCount);  // the library wrote nothing: keep showing the last symbol
        // Once, when the symbol goes out of date: a box at every keystroke
        // would take the keys typed behind it, and the struck-through
        // symbol says the rest until a build succeeds.
        const bool wasOutOfDate = FOutOfDate;
        SetOutOfDate(true);
        Describe();
        if (!wasOutOfDate)
            FUi.ShowMessage(QMessageBox::Critical, Tr(TText::ErrorCaption, FLanguage),
                            Tr(TText::CapacityMessage, FLanguage));
        return false;
    }
    FRectList.resize(QRResultCount(result));
    for (RECT& r : FRectList) {
        r.left += kMargin;
        r.top += kMargin;
        r.right += kMargin;
        r.bottom += kMargin;
    }
    bounds.right += 2 * kMargin;
    bounds.bottom += 2 * kMargin;
    FSymbolBounds = bounds;
    const int w = bounds.right - bounds.left;
    const int h = bounds.bottom - bounds.top;
    if (w == width() && h == height())
        update();
    else
        SetBounds(0, 0, w, h);
    FSymbolMask = static_cast<int>(QRResultMask(result));
    FSymbolVersion = static_cast<int>(QRResultVersion(result));
    FSymbolLevel = static_cast<int>((FOptions >> 12) & 3u);  // as QRPackOptions packs it
    SetOutOfDate(false);
    Describe();
    emit OnChange(this);
    return true;
}

void TQRcode::SetBounds(int Left, int Top, int Width, int Height)
{
    if (const QWidget* parent = parentWidget()) {
        // Truncating division: a symbol larger than the box is clipped on both sides.
        Left = (parent->width() - Width) / 2;
        Top = (parent->height() - Height) / 2;
    }
    setGeometry(Left, Top, Width, Height);
    PlaceOutOfDateMark();
    update();
}

void TQRcode::SetOutOfDate(bool Value)
{
    if (Value == FOutOfDate)
        return;
    FOutOfDate = Value;
    update();
    QWidget* parent = parentWidget();
    if (parent == nullptr)
        return;
    if (FOutOfDateMark == nullptr) {
        // A sibling, not a child: the line stays whole over a symbol narrower than itself.
        FOutOfDateMark = new QLabel(parent);
        FOutOfDateMark->setObjectName("OutOfDateMark");
        FOutOfDateMark->setAutoFillBackground(true);
        FOutOfDateMark->setFrameShape(QFrame::Box);
        FOutOfDateMark->setMargin(3);
        QPalette palette = FOutOfDateMark->palette();
        palette.setColor(QPalette::Window, Qt::white);
        palette.setColor(QPalette::WindowText, kStrikeRed);
        FOutOfDateMark->setPalette(palette);
    }
    FOutOfDateMark->setText(Tr(TText::OutOfDateMark, FLanguage));
    FOutOfDateMark->adjustSize();
    PlaceOutOfDateMark();
    FOutOfDateMark->setVisible(FOutOfDate);
    FOutOfDateMark->raise();
}

void TQRcode::PlaceOutOfDateMark()
{
    const QWidget* parent = parentWidget();
    if (FOutOfDateMark == nullptr || parent == nullptr)
        return;
    // Across the middle of the symbol, which sits in the middle of the box.
    const QSize size = FOutOfDateMark->size();
    const QPoint centre = FRectList.empty() ? parent->rect().center() : geometry().center();
    FOutOfDateMark->move(std::max(0, centre.x() - size.width() / 2), std::max(0, centre.y() - size.height() / 2));
}

void TQRcode::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    // An opaque background, so that nothing behind the control shows through
    // the light modules.
    if (const QWidget* parent = parentWidget())
        painter.fillRect(rect(), parent->palette().color(parent->backgroundRole()));
    std::mt19937 random;
    if (FRandomColors)
        random.seed(static_cast<unsigned>(std::chrono::steady_clock::now().time_since_epoch().count()));
    std::uniform_int_distribution<uint32_t> colors(0, kRandomColorLimit - 1);
    // An out-of-date symbol is greyed so that no one takes it for the current text.
    const QColor plain = FOutOfDate ? kOutOfDateGrey : ToQColor(FDrawColor);
    for (const RECT& r : FRectList) {
        if (r.right <= r.left || r.bottom <= r.top)
            continue;
        const QColor color = FRandomColors && !FOutOfDate ? ToQColor(colors(random)) : plain;
        const QRect rect(r.left, r.top, r.right - r.left, r.bottom - r.top);
        // The outline covers the rectangle's own pixels, right and bottom
        // edges excluded, as a one-pixel pen does on Windows.
        if (FShowRects)
            Outline(painter, rect, color);
        else
            painter.fillRect(rect, color);
    }
    const QRect frame(FSymbolBounds.left, FSymbolBounds.top, FSymbolBounds.right - FSymbolBounds.left,
                      FSymbolBounds.bottom - FSymbolBounds.top);
    if (FOutOfDate && !FRectList.empty()) {
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(QPen(kStrikeRed, 2));
        painter.drawLine(frame.topLeft(), frame.bottomRight());
        painter.drawLine(frame.topRight(), frame.bottomLeft());
        painter.setRenderHint(QPainter::Antialiasing, false);
    }
    Outline(painter, frame, ToQColor(kFrameColor));
}
