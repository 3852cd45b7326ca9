// A drop-down list of named colours, each with a swatch: the standard
// colours (black first), a few extended ones, and the system colours of the
// current palette.
#pragma once

#include <QComboBox>

#include "app/Colors.h"
#include "app/QtTexts.h"

class TColorBox : public QComboBox {
    Q_OBJECT

public:
    explicit TColorBox(TLanguage Language, QWidget* Parent = nullptr);

    // The chosen colour; system colours are passed on unresolved.
    TColor Selected() const;
    void Select(TColor Color);
};
