// A drop-down list of named colours, each with a swatch: the standard
// colours (black first), a few extended ones, the system colours of the
// current palette, a colour chosen in the colour dialog when there is one,
// and last "More colours…", which opens that dialog.
#pragma once

#include <QComboBox>
#include <functional>

#include "app/Colors.h"
#include "app/QtTexts.h"

class TColorBox : public QComboBox {
    Q_OBJECT

public:
    explicit TColorBox(TLanguage Language, QWidget* Parent = nullptr);

    // The chosen colour; system colours are passed on unresolved.
    TColor Selected() const;
    // Selects Color; a plain colour that is not in the list becomes its
    // custom entry.
    void Select(TColor Color);
    // Who is asked for a colour when "More colours…" is chosen: the colour
    // opened on in, an invalid colour out when cancelled. Unset, nobody: the
    // choice is taken back.
    void SetAskColor(std::function<QColor(const QColor&)> Ask) { FAskColor = std::move(Ask); }
    int MoreColoursIndex() const { return count() - 1; }

private:
    void Chosen(int Index);
    void SetCustom(TColor Color);

    TLanguage FLanguage;
    int FPrevious = 0;  // the last colour chosen, to go back to when the dialog is cancelled
    int FCustom = -1;   // the custom entry's index, or -1
    bool FAsking = false;
    std::function<QColor(const QColor&)> FAskColor;
};
