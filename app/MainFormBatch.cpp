// The "Batch…" button: the batch dialog over the window, every row made with
// the window's options.
#include "app/BatchDialog.h"
#include "app/ColorBox.h"
#include "app/MainForm.h"
#include "app/QRPreview.h"

TBatchDialog* TfrmMain::BatchDialog() const { return FBatchDialog; }

std::optional<TSymbolSettings> TfrmMain::SymbolSettings()
{
    if (!ModuleSizeAccepted())
        return std::nullopt;
    const int dpi = GetOutputDpi();
    if (dpi == 0)
        return std::nullopt;
    TSymbolSettings settings;
    settings.Options = GetOptions();
    settings.Level = (settings.Options >> 12) & 0xFu;
    settings.ModuleSize = FPreview->ModuleSize();
    settings.Dpi = dpi;
    settings.Color = ColorToRGB(clBox1->Selected());
    // The quiet zone and background the output buttons' files get.
    settings.QuietZone = FOutputSettings.QuietZone;
    settings.Background = FOutputSettings.Background;
    settings.Transparent = FOutputSettings.Transparent;
    // The files keep the size the symbol has on screen, as the output buttons' do.
    settings.Reference = ScreenReference();
    return settings;
}

void TfrmMain::BatchButtonClick()
{
    if (FBatchDialog != nullptr) {
        FBatchDialog->activateWindow();
        return;
    }
    FBatchDialog = new TBatchDialog(
        FStartup.Language, FBatchChoices, [this] { return SymbolSettings(); }, FUi, this);
    FBatchDialog->setAttribute(Qt::WA_DeleteOnClose);
    // The choices are kept however the dialog ends, for its next opening.
    connect(FBatchDialog, &QDialog::finished, this, [this] {
        FBatchChoices = FBatchDialog->Choices();
        activateWindow();
    });
    // Window-modal without a nested event loop: the window keeps painting
    // while the batch runs, and its options stay as the batch took them.
    FBatchDialog->open();
}
