// TBatchDialog: the "Batch…" dialog. A file of rows, its first rows as a
// table, the columns that give each row's text and name, the folder and the
// format; Start runs the batch engine on a worker thread while a timer shows
// its progress, Cancel asks it to stop between rows, and the end shows a
// summary with the failed rows. The choices, their checks, the progress and
// the summary texts live in the program core (program/batch/); this is only
// their widgets.
#pragma once

#include <QDialog>
#include <QElapsedTimer>
#include <functional>
#include <memory>
#include <optional>

#include "app/QtTexts.h"
#include "program/batch/BatchForm.h"
#include "program/batch/BatchOutcome.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QProgressBar;
class QPushButton;
class QTableWidget;
class QTimer;
class TUserInterface;

// The window's options as every row takes them, or nothing (the window has
// said why) when one of its fields holds a refused value.
using TSymbolSettingsSource = std::function<std::optional<TSymbolSettings>()>;

class TBatchDialog : public QDialog {
    Q_OBJECT

public:
    TBatchDialog(TLanguage Language, const tasselgrid::TBatchChoices& Choices, TSymbolSettingsSource Settings,
                 TUserInterface& Ui, QWidget* Parent = nullptr);
    // A batch still running is stopped, and its rows begun are finished.
    ~TBatchDialog() override;

    // What the controls hold now.
    tasselgrid::TBatchChoices Choices() const;
    bool Running() const { return FRun != nullptr; }
    // The last batch's end, once there is one.
    const std::optional<tasselgrid::TBatchOutcome>& Outcome() const { return FOutcome; }

    // Start: the choices checked, then the batch on its thread.
    void Start();
    // Cancel while running: the batch stops after the rows begun.
    void Cancel();
    void OpenFolder();
    void SaveReport();
    // Escape and the window's close button cancel a running batch first.
    void reject() override;

    QLabel* FileCaption;
    QLineEdit* FileEdit;
    QPushButton* FileBrowse;
    QLabel* LayoutCaption;
    QComboBox* LayoutList;
    QCheckBox* HeaderBox;
    QLabel* PreviewCaption;
    QTableWidget* PreviewTable;
    QLabel* PreviewMessage;
    QLabel* ContentCaption;
    QComboBox* ContentList;
    QLabel* TextColumnCaption;
    QComboBox* TextColumnList;
    QLabel* NameColumnCaption;
    QComboBox* NameColumnList;
    QLabel* TemplateCaption;
    QLineEdit* TemplateEdit;
    QLabel* TemplateHint;
    QLabel* FolderCaption;
    QLineEdit* FolderEdit;
    QPushButton* FolderBrowse;
    QLabel* FormatCaption;
    QComboBox* FormatList;
    QLabel* OptionsNote;
    QProgressBar* Progress;
    QLabel* ProgressLabel;
    QLabel* Summary;
    QLabel* FailedCaption;
    QListWidget* FailedList;
    QPushButton* StartButton;
    QPushButton* CancelButton;
    QPushButton* OpenFolderButton;
    QPushButton* SaveReportButton;
    QPushButton* CloseButton;

protected:
    void closeEvent(QCloseEvent* Event) override;

private:
    struct TRun;

    QString Caption(TText Name) const;
    QString Tr(TText Name) const { return ::Tr(Name, FLanguage); }
    void BrowseFile();
    void BrowseFolder();
    void ReadPreview();
    void ShowColumns();
    void NameColumnChanged();
    void ShowChoices();
    void Poll();
    void ShowProgress(size_t Rows, size_t Done);
    void Finish();
    void SetRunning(bool Running);

    TLanguage FLanguage;
    TSymbolSettingsSource FSettings;
    TUserInterface& FUi;
    std::optional<tasselgrid::TBatchPreview> FPreview;
    tasselgrid::TBatchChoices FStart;  // what the dialog opened with
    std::unique_ptr<TRun> FRun;
    QTimer* FTimer;
    QElapsedTimer FClock;
    std::optional<tasselgrid::TBatchOutcome> FOutcome;
    tasselgrid::TBatchChoices FRunChoices;  // the last batch's
};
