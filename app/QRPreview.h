// TQRcode: the live picture of the symbol. Holds the text, the option word,
// the module size, the colour and two display switches; every change of the
// first three re-encodes through DrawQRCode, keeps the rectangles, resizes
// the control to the symbol plus an 8-pixel margin and centres it in its
// parent. Painting uses only the kept rectangles.
//
// The text and the option word are always the last ones given, so that they
// equal what the window's controls show. When they make no symbol, the last
// symbol stays on screen greyed, struck through and marked out of date until
// a build succeeds; an empty text builds nothing and is never out of date.
// Its accessible description says which of these it shows, for those who
// cannot see it.
#pragma once

#include <QString>
#include <QWidget>
#include <vector>

#include "Tarnwick.h"
#include "app/Colors.h"
#include "app/QtTexts.h"

class QLabel;
class TUserInterface;

class TQRcode : public QWidget {
    Q_OBJECT

public:
    explicit TQRcode(TUserInterface& Ui, QWidget* Parent = nullptr);

    // The language of the capacity message, the out-of-date mark and what a
    // screen reader is told.
    void SetLanguage(TLanguage Value);

    uint32_t Options() const { return FOptions; }
    void SetOptions(uint32_t Value);
    const QString& Data() const { return FData; }
    void SetData(const QString& Value);
    TColor DrawColor() const { return FDrawColor; }
    void SetDrawColor(TColor Value);
    int32_t ModuleSize() const { return FModuleSize; }
    void SetModuleSize(int32_t Value);
    bool ShowRects() const { return FShowRects; }
    bool RandomColors() const { return FRandomColors; }
    void SetFlag(int Index, bool Value);  // 0 ShowRects, 1 RandomColors

    int SymbolMask() const { return FSymbolMask; }
    int SymbolVersion() const { return FSymbolVersion; }
    const RECT& SymbolBounds() const { return FSymbolBounds; }
    const std::vector<RECT>& RectList() const { return FRectList; }
    // The rectangles shown belong to an earlier text or option word: the
    // current ones made no symbol.
    bool OutOfDate() const { return FOutOfDate; }
    // The line of text beside an out-of-date symbol (null without a parent).
    const QLabel* OutOfDateMark() const { return FOutOfDateMark; }

    // Encodes the current text and options; false when the library made no
    // symbol, in which case the last symbol stays, marked out of date. The
    // capacity message comes only when the symbol goes out of date, not
    // again while it stays so.
    bool BuildSymbol();

    // Centres the control in its parent whatever position is asked for.
    void SetBounds(int Left, int Top, int Width, int Height);

    // How many times the library was called; lets tests see that unchanged
    // values and display switches cost no encoding.
    int LibraryCalls() const { return FLibraryCalls; }

signals:
    void OnChange(TQRcode* Sender);

protected:
    void paintEvent(QPaintEvent* Event) override;

private:
    void SetOutOfDate(bool Value);
    void PlaceOutOfDateMark();
    void Describe();

    TUserInterface& FUi;
    TLanguage FLanguage = TLanguage::Chinese;
    bool FOutOfDate = false;
    QLabel* FOutOfDateMark = nullptr;
    uint32_t FOptions = 0;
    QString FData;
    TColor FDrawColor = 0;
    int32_t FModuleSize = 0;
    bool FShowRects = false;
    bool FRandomColors = false;
    int FSymbolLevel = 0;
    int FSymbolMask = 0;
    int FSymbolVersion = 0;
    RECT FSymbolBounds = {0, 0, 0, 0};
    std::vector<RECT> FRectList;
    int FLibraryCalls = 0;
};
