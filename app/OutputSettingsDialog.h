// TOutputSettingsDialog: the "Output settings…" dialog. The quiet zone in
// modules, the background (as designed, a colour, or transparent) and the
// symbol's size in millimetres, from which OK sets the window's module size
// field. What the fields mean and their refusals live in the program core
// (program/OutputSettings.h); this is only their widgets.
#pragma once

#include <QDialog>
#include <optional>

#include "app/QtTexts.h"
#include "output/OutputSymbol.h"
#include "program/OutputSettings.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class TColorBox;
class TUserInterface;

class TOutputSettingsDialog : public QDialog {
    Q_OBJECT

public:
    // Opened on the window's settings, for Symbol (the window's, its module
    // colour and size) at Dpi, the resolution field's; 0 when that field
    // holds no resolution.
    TOutputSettingsDialog(TLanguage Language, TUserInterface& Ui, const tasselgrid::TOutputSettings& Settings,
                          const TOutputSymbol& Symbol, int Dpi, QWidget* Parent = nullptr);

    // The settings the fields hold now (the quiet zone as designed while
    // its field is refused).
    tasselgrid::TOutputSettings Settings() const;
    // Set once OK took the fields: the settings, and the module size field's
    // new value when a size was given.
    const std::optional<tasselgrid::TOutputSettings>& AcceptedSettings() const { return FAccepted; }
    std::optional<int32_t> AcceptedModuleSize() const { return FModuleSize; }

    // OK: takes valid fields; shows a refused field's reason, moves the
    // focus to it and stays open.
    void accept() override;

    // Background choices, in the list's order.
    enum { BackgroundDesigned, BackgroundColour, BackgroundTransparent };

    QLabel* QuietZoneCaption;
    QLineEdit* QuietZoneEdit;
    QLabel* QuietZoneNote;
    QLabel* BackgroundCaption;
    QComboBox* BackgroundList;
    QLabel* BackgroundColourCaption;
    TColorBox* BackgroundColourBox;
    QLabel* BackgroundNote;  // what transparency does, and the contrast warning
    QLabel* SizeCaption;
    QLineEdit* SizeEdit;
    QLabel* SizeNote;
    QLabel* Message;  // the refusal
    QPushButton* OkButton;
    QPushButton* CancelButton;

private:
    void Refresh();
    void Fit();
    void Refuse(QLineEdit* Field, const std::u16string& Reason);

    TLanguage FLanguage;
    TOutputSymbol FSymbol;
    int FDpi;
    std::optional<tasselgrid::TOutputSettings> FAccepted;
    std::optional<int32_t> FModuleSize;
};
