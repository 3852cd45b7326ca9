// The window's output settings: the dialog that sets them, and the physical
// size of what the outputs will write, shown at the bottom right of the box.
#include <QLabel>
#include <QLineEdit>

#include "app/ColorBox.h"
#include "app/MainForm.h"
#include "app/OutputSettingsDialog.h"
#include "app/QRPreview.h"
#include "app/Widgets.h"
#include "program/Numbers.h"

TOutputSettingsDialog* TfrmMain::OutputSettingsDialog() const { return FOutputSettingsDialog; }

void TfrmMain::OutputSettingsButtonClick()
{
    if (FOutputSettingsDialog != nullptr) {
        FOutputSettingsDialog->activateWindow();
        return;
    }
    // The dialog tells sizes at the resolution field's value, and takes none
    // while that field holds no resolution.
    const int dpi = tasselgrid::ReadOutputDpi(ToU16String(Edit6->text())).value_or(0);
    FOutputSettingsDialog =
        new TOutputSettingsDialog(FStartup.Language, FUi, FOutputSettings, OutputSymbol(), dpi, this);
    FOutputSettingsDialog->setAttribute(Qt::WA_DeleteOnClose);
    connect(FOutputSettingsDialog, &QDialog::accepted, this, [this] { PutOutputSettings(*FOutputSettingsDialog); });
    connect(FOutputSettingsDialog, &QDialog::finished, this, [this] { activateWindow(); });
    // Window-modal and without a nested event loop, as the content dialog.
    FOutputSettingsDialog->open();
}

// The settings kept for the run; a size given sets the module size field,
// whose change rebuilds the preview as typing would.
void TfrmMain::PutOutputSettings(const TOutputSettingsDialog& Dialog)
{
    if (Dialog.AcceptedSettings())
        FOutputSettings = *Dialog.AcceptedSettings();
    if (const std::optional<int32_t> size = Dialog.AcceptedModuleSize())
        Edit4->setText(QString::number(*size));
    ShowReplacedNote();
    ShowOutputSize();
}

// "35.1 × 35.1 mm at 300 dpi, margin included": what a file written now
// measures. Nothing while the resolution field holds no resolution or the
// text makes no symbol.
void TfrmMain::ShowOutputSize()
{
    if (FPreview == nullptr)
        return;
    const std::optional<int> dpi = tasselgrid::ReadOutputDpi(ToU16String(Edit6->text()));
    const std::u16string text =
        dpi && !FPreview->OutOfDate() ? tasselgrid::OutputSizeText(OutputSymbol(), *dpi, FStartup.Language) : u"";
    OutputSize->setText(ToQString(text));
    OutputSize->adjustSize();
    // Right-aligned on the first line of the about panel, clear of its short captions.
    OutputSize->move(ScrBox->width() - OutputSize->width() - 4, Label18->y());
    OutputSize->setVisible(!text.empty());
}
