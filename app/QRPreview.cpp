#include "QRPreview.h"

#include <QPainter>
#include <chrono>
#include <random>

#include "Captions.h"
#include "UserInterface.h"

namespace {

constexpr int kMargin = 8;
constexpr uint32_t kRandomColorLimit = 0xDFDFDF;  // keeps random colours off white

}  // namespace

TQRcode::TQRcode(TUserInterface& Ui, QWidget* Parent) : QWidget(Parent), FUi(Ui)
{
    resize(0, 0);
}

void TQRcode::SetOptions(uint32_t Value)
{
    if (Value == FOptions)
        return;
    const uint32_t previous = FOptions;
    FOptions = Value;
    if (!BuildSymbol())
        FOptions = previous;
}

void TQRcode::SetData(const QString& Value)
{
    if (Value == FData)
        return;
    const QString previous = FData;
    FData = Value;
    if (FData.isEmpty()) {
        // Nothing to show, and nothing to complain about.
        FRectList.clear();
        update();
        return;
    }
    if (!BuildSymbol())
        FData = previous;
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
        FUi.ShowMessage(QMessageBox::Critical, kErrorCaption, kCapacityMessage);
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
    update();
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
    const QColor plain = ToQColor(FDrawColor);
    painter.setBrush(Qt::NoBrush);
    painter.setPen(plain);
    for (const RECT& r : FRectList) {
        if (r.right <= r.left || r.bottom <= r.top)
            continue;
        const QColor color = FRandomColors ? ToQColor(colors(random)) : plain;
        if (FShowRects) {
            // The outline covers the rectangle's own pixels, right and bottom
            // edges excluded, as a one-pixel pen does on Windows.
            painter.setPen(color);
            painter.drawRect(r.left, r.top, r.right - r.left - 1, r.bottom - r.top - 1);
        } else {
            painter.fillRect(r.left, r.top, r.right - r.left, r.bottom - r.top, color);
        }
    }
    painter.setPen(ToQColor(kFrameColor));
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(FSymbolBounds.left, FSymbolBounds.top, FSymbolBounds.right - FSymbolBounds.left - 1,
                     FSymbolBounds.bottom - FSymbolBounds.top - 1);
}
