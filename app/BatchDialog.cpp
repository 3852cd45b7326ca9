/*
 * Builds the batch dialog, which binds the core's batch choices to widgets, previews the input's
 * first rows and runs the batch on a worker thread. ShowChoices fills the controls from the
 * starting choices, and Choices reads them back. ReadPreview reads the file again whenever the
 * path, layout or header changes, then refills the column lists. Start checks the choices, reads
 * the preview again and launches RunBatch on a TRun owned by FRun. A timer then calls Poll every
 * 50 ms until the worker sets Finished, and Finish joins the thread and shows the outcome.
 * Running() only tests FRun, so it gates the controls, Cancel, reject and closeEvent.
 */
#include "app/BatchDialog.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QTableWidget>
#include <QTimer>
#include <QUrl>
#include <QVBoxLayout>
#include <atomic>
#include <climits>
#include <span>
#include <thread>

#include "app/UserInterface.h"
#include "output/SaveFile.h"
#include "program/AccessKeys.h"

using tasselgrid::TBatchChoices;
using tasselgrid::TRowLayout;

namespace {

// The first rows shown; the failed rows listed in the window (the report
// holds them all).
constexpr size_t kPreviewRows = 20;
constexpr size_t kListedFailures = 1000;
// How often the progress is read: smooth to the eye, nothing to the batch.
constexpr int kPollMilliseconds = 50;

// The formats in the order of the list: the bitmap dialog's, then the vector dialog's.
constexpr TFileFormat kFormats[] = {TFileFormat::Bitmap, TFileFormat::Png, TFileFormat::Metafile,
                                    TFileFormat::Svg,    TFileFormat::Pdf, TFileFormat::Eps};
// Must stay parallel to kFormats index by index: the list's index is turned into a format through
// kFormats in Choices and ShowChoices.
constexpr TText kFormatItems[] = {TText::BitmapFilter, TText::PngFilter, TText::MetafileFilter,
                                  TText::SvgFilter,    TText::PdfFilter, TText::EpsFilter};

// Converts between QString paths and the local 8-bit file name encoding used by the core; the two
// overloads differ only in direction.
std::string FileName(const QString& Path) { return QFile::encodeName(Path).toStdString(); }
QString FileName(const std::string& Path) { return QFile::decodeName(QByteArray::fromStdString(Path)); }

QString FromUtf8(const std::string& Text)
{
    // Passing the size reads exactly the string's bytes, so a zero byte inside the text does not
    // cut it short.
    return QString::fromUtf8(Text.data(), static_cast<qsizetype>(Text.size()));
}

}  // namespace

// One batch on its thread: what it reports, and whether it has returned.
struct TBatchDialog::TRun {
    // Written by the worker and read by the GUI thread through its atomic members; Stop is the
    // only field the GUI thread writes.
    TBatchProgress Progress;
    tasselgrid::TBatchLog Log;
    // Written by the worker before Finished is set, and read only after Finished is true and the
    // thread has been joined.
    TBatchResult Result;
    std::atomic<bool> Finished{false};
    std::thread Thread;

    // The thread captures a raw pointer to this TRun, so the destructor asks the batch to stop and
    // then waits for it before the memory goes.
    ~TRun()
    {
        Progress.Stop = true;
        if (Thread.joinable())
            Thread.join();
    }
};

TBatchDialog::TBatchDialog(TLanguage Language, const TBatchChoices& Choices, TSymbolSettingsSource Settings,
                           TUserInterface& Ui, QWidget* Parent)
    : QDialog(Parent), FLanguage(Language), FSettings(std::move(Settings)), FUi(Ui), FStart(Choices)
{
    setObjectName("BatchDialog");
    setWindowTitle(Tr(TText::BatchDialogCaption));

    // Setting the buddy wires the caption's access key to the control, and gives the combo boxes
    // the caption they are named by.
    const auto label = [this](const char* Name, TText Text, QWidget* Buddy) {
        auto* l = new QLabel(Caption(Text), this);
        l->setObjectName(Name);
        l->setBuddy(Buddy);
        return l;
    };
    const auto button = [this](const char* Name, const QString& Text) {
        auto* b = new QPushButton(Text, this);
        b->setObjectName(Name);
        // With auto-default off, Enter in a field does not press a Browse or result button; only
        // Start is the default button.
        b->setAutoDefault(false);
        return b;
    };
    const auto combo = [this](const char* Name) {
        auto* c = new QComboBox(this);
        c->setObjectName(Name);
        return c;
    };

    FileEdit = new QLineEdit(this);
    FileEdit->setObjectName("FileEdit");
    FileCaption = label("FileCaption", TText::BatchFileCaption, FileEdit);
    FileBrowse = button("FileBrowse", Caption(TText::BatchBrowse));
    // Both the full-width and the ASCII colon are removed, so a caption "Input file:" and "Browse"
    // give the name "Input file Browse".
    FileBrowse->setAccessibleName(Tr(TText::BatchFileCaption).remove(u'：').remove(u':') + u' ' +
                                  Tr(TText::BatchBrowse));

    LayoutList = combo("LayoutList");
    // The item order must match TRowLayout's values, because the index is cast to TRowLayout in
    // both directions and compared with Lines.
    LayoutList->addItems({Tr(TText::BatchLayoutLines), Tr(TText::BatchLayoutCsv), Tr(TText::BatchLayoutTsv)});
    LayoutCaption = label("LayoutCaption", TText::BatchLayoutCaption, LayoutList);
    HeaderBox = new QCheckBox(Caption(TText::BatchHeaderRow), this);
    HeaderBox->setObjectName("HeaderBox");

    PreviewTable = new QTableWidget(this);
    PreviewTable->setObjectName("PreviewTable");
    PreviewTable->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Tab leaves the table instead of stepping through its cells.
    PreviewTable->setTabKeyNavigation(false);
    PreviewTable->setAccessibleName(Tr(TText::BatchPreviewName));
    PreviewTable->verticalHeader()->setDefaultSectionSize(PreviewTable->fontMetrics().height() + 6);
    PreviewCaption = label("PreviewCaption", TText::BatchPreviewName, PreviewTable);
    PreviewMessage = new QLabel(this);
    PreviewMessage->setObjectName("PreviewMessage");
    PreviewMessage->setWordWrap(true);
    // Plain text, so a message quoting the file's contents is never read as rich text.
    PreviewMessage->setTextFormat(Qt::PlainText);

    ContentList = combo("ContentList");
    // The order of ContentKinds must match TContentKind's values, since Choices casts the list
    // index to that type.
    for (const tasselgrid::TContentKindInfo& kind : tasselgrid::ContentKinds())
        ContentList->addItem(Tr(kind.Caption));
    ContentCaption = label("ContentCaption", TText::BatchContentCaption, ContentList);
    TextColumnList = combo("TextColumnList");
    TextColumnCaption = label("TextColumnCaption", TText::BatchTextColumnCaption, TextColumnList);
    NameColumnList = combo("NameColumnList");
    NameColumnCaption = label("NameColumnCaption", TText::BatchNameColumnCaption, NameColumnList);
    TemplateEdit = new QLineEdit(this);
    TemplateEdit->setObjectName("TemplateEdit");
    TemplateCaption = label("TemplateCaption", TText::BatchTemplateCaption, TemplateEdit);
    TemplateHint = new QLabel(Tr(TText::BatchTemplateHint), this);
    TemplateHint->setObjectName("TemplateHint");
    TemplateHint->setWordWrap(true);
    // The hint is given to screen readers as the template field's description.
    TemplateEdit->setAccessibleDescription(TemplateHint->text());

    FolderEdit = new QLineEdit(this);
    FolderEdit->setObjectName("FolderEdit");
    FolderCaption = label("FolderCaption", TText::BatchFolderCaption, FolderEdit);
    FolderBrowse = button("FolderBrowse", Caption(TText::BatchBrowse));
    FolderBrowse->setAccessibleName(Tr(TText::BatchFolderCaption).remove(u'：').remove(u':') + u' ' +
                                    Tr(TText::BatchBrowse));
    FormatList = combo("FormatList");
    for (const TText item : kFormatItems)
        FormatList->addItem(Tr(item));
    FormatCaption = label("FormatCaption", TText::BatchFormatCaption, FormatList);
    OptionsNote = new QLabel(Tr(TText::BatchOptionsNote), this);
    OptionsNote->setObjectName("OptionsNote");
    OptionsNote->setWordWrap(true);

    Progress = new QProgressBar(this);
    Progress->setObjectName("Progress");
    Progress->setAccessibleName(Tr(TText::BatchProgressName));
    Progress->setTextVisible(false);
    ProgressLabel = new QLabel(this);
    ProgressLabel->setObjectName("ProgressLabel");
    ProgressLabel->setTextFormat(Qt::PlainText);
    Summary = new QLabel(this);
    Summary->setObjectName("Summary");
    Summary->setWordWrap(true);
    Summary->setTextFormat(Qt::PlainText);
    Summary->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    FailedList = new QListWidget(this);
    FailedList->setObjectName("FailedList");
    FailedCaption = label("FailedCaption", TText::BatchFailedRowsCaption, FailedList);

    StartButton = button("StartButton", Caption(TText::BatchStart));
    StartButton->setDefault(true);
    StartButton->setAutoDefault(true);
    CancelButton = button("CancelButton", Caption(TText::DialogCancel));
    OpenFolderButton = button("OpenFolderButton", Caption(TText::BatchOpenFolder));
    SaveReportButton = button("SaveReportButton", Caption(TText::BatchSaveReport));
    CloseButton = button("CloseButton", Caption(TText::BatchClose));

    auto* grid = new QGridLayout;
    int row = 0;
    // Puts the caption in column 0 and the control in column 1, spanning column 2 as well unless a
    // Beside widget takes that column.
    const auto put = [&](QLabel* Caption, QWidget* Control, QWidget* Beside = nullptr) {
        grid->addWidget(Caption, row, 0);
        grid->addWidget(Control, row, 1, 1, Beside != nullptr ? 1 : 2);
        if (Beside != nullptr)
            grid->addWidget(Beside, row, 2);
        ++row;
    };
    put(FileCaption, FileEdit, FileBrowse);
    put(LayoutCaption, LayoutList, HeaderBox);
    grid->addWidget(PreviewCaption, row++, 0, 1, 3);
    grid->addWidget(PreviewTable, row++, 0, 1, 3);
    grid->addWidget(PreviewMessage, row++, 0, 1, 3);
    put(ContentCaption, ContentList);
    put(TextColumnCaption, TextColumnList);
    put(NameColumnCaption, NameColumnList);
    put(TemplateCaption, TemplateEdit);
    grid->addWidget(TemplateHint, row++, 1, 1, 2);
    put(FolderCaption, FolderEdit, FolderBrowse);
    put(FormatCaption, FormatList);
    grid->addWidget(OptionsNote, row++, 0, 1, 3);
    grid->setColumnStretch(1, 1);
    // Row 3 holds the preview table (file 0, layout 1, preview caption 2), so the table takes the
    // grid's extra height.
    grid->setRowStretch(3, 1);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(StartButton);
    buttons->addWidget(CancelButton);
    buttons->addStretch(1);
    buttons->addWidget(OpenFolderButton);
    buttons->addWidget(SaveReportButton);
    buttons->addWidget(CloseButton);
    auto* layout = new QVBoxLayout(this);
    // The preview takes the room the failed rows do not.
    layout->addLayout(grid, 3);
    layout->addWidget(Progress);
    layout->addWidget(ProgressLabel);
    layout->addWidget(Summary);
    layout->addWidget(FailedCaption);
    layout->addWidget(FailedList, 1);
    layout->addLayout(buttons);

    FTimer = new QTimer(this);
    FTimer->setInterval(kPollMilliseconds);

    // The choices come before SetRunning so that ShowColumns sees the restored layout; the summary
    // and result parts stay hidden until a batch ends.
    ShowChoices();
    SetRunning(false);
    OpenFolderButton->setEnabled(false);
    SaveReportButton->setEnabled(false);
    FailedList->hide();
    FailedCaption->hide();
    Summary->hide();

    connect(FileBrowse, &QPushButton::clicked, this, &TBatchDialog::BrowseFile);
    connect(FolderBrowse, &QPushButton::clicked, this, &TBatchDialog::BrowseFolder);
    // editingFinished fires on Enter and on losing focus; the preview is read again unless the
    // path equals FRunChoices.Input and a preview already exists.
    connect(FileEdit, &QLineEdit::editingFinished, this, [this] {
        if (FileName(FileEdit->text()) != FRunChoices.Input || !FPreview)
            ReadPreview();
    });
    connect(LayoutList, &QComboBox::currentIndexChanged, this, &TBatchDialog::ReadPreview);
    connect(HeaderBox, &QCheckBox::toggled, this, &TBatchDialog::ReadPreview);
    // A change of content only enables or disables the column lists, so the file is not read
    // again.
    connect(ContentList, &QComboBox::currentIndexChanged, this, &TBatchDialog::ShowColumns);
    connect(NameColumnList, &QComboBox::currentIndexChanged, this, &TBatchDialog::NameColumnChanged);
    connect(StartButton, &QPushButton::clicked, this, &TBatchDialog::Start);
    connect(CancelButton, &QPushButton::clicked, this, &TBatchDialog::Cancel);
    connect(OpenFolderButton, &QPushButton::clicked, this, &TBatchDialog::OpenFolder);
    connect(SaveReportButton, &QPushButton::clicked, this, &TBatchDialog::SaveReport);
    // Close goes through reject, so while a batch runs it cancels the batch instead of closing the
    // dialog.
    connect(CloseButton, &QPushButton::clicked, this, &TBatchDialog::reject);
    connect(FTimer, &QTimer::timeout, this, &TBatchDialog::Poll);

    // Scales sizes designed at 96 dpi: at 144 dpi, 680 and 720 become 1020 and 1080.
    const auto design = [this](int pixels) { return qRound(pixels * logicalDpiY() / 96.0); };
    QSize size(design(680), design(720));
    // The size is capped at nine tenths of the available screen, of the parent's screen or else
    // the primary one; an available height of 1080 caps the height at 972.
    if (const QScreen* screen = Parent != nullptr ? Parent->screen() : QGuiApplication::primaryScreen())
        size = size.boundedTo(screen->availableGeometry().size() * 9 / 10);
    resize(size);
    FileEdit->setFocus();
}

// Destroying FRun runs TRun's destructor, which stops the batch and joins its thread.
TBatchDialog::~TBatchDialog() = default;

QString TBatchDialog::Caption(TText Name) const
{
    return ToQString(tasselgrid::WithAccessKey(Name, std::u16string(tasselgrid::Text(Name, FLanguage)), FLanguage));
}

// The remembered choices into the controls; the columns once the preview
// has read the file.
void TBatchDialog::ShowChoices()
{
    // Without the blockers, each index change would read the preview again or rewrite the template
    // through NameColumnChanged; a single ReadPreview runs at the end instead.
    const QSignalBlocker a(LayoutList), b(HeaderBox), c(ContentList), d(NameColumnList);
    FileEdit->setText(FileName(FStart.Input));
    LayoutList->setCurrentIndex(static_cast<int>(FStart.Layout));
    HeaderBox->setChecked(FStart.Header);
    ContentList->setCurrentIndex(static_cast<int>(FStart.Content));
    TemplateEdit->setText(FromUtf8(FStart.Template));
    FolderEdit->setText(FileName(FStart.Folder));
    // If the format is not found, the list keeps its first item.
    for (size_t i = 0; i < std::size(kFormats); ++i)
        if (kFormats[i] == FStart.Format)
            FormatList->setCurrentIndex(static_cast<int>(i));
    // The column lists are filled only here, once the file's columns are known.
    ReadPreview();
}

TBatchChoices TBatchDialog::Choices() const
{
    TBatchChoices choices;
    choices.Input = FileName(FileEdit->text());
    // std::max turns the -1 of an empty list into 0.
    choices.Layout = static_cast<TRowLayout>(std::max(0, LayoutList->currentIndex()));
    choices.Header = HeaderBox->isChecked();
    choices.Content = static_cast<tasselgrid::TContentKind>(std::max(0, ContentList->currentIndex()));
    choices.TextColumn = static_cast<size_t>(std::max(0, TextColumnList->currentIndex()));
    // Item 0 means "no name column", so item i stands for column i - 1; otherwise NameColumn keeps
    // its default.
    if (NameColumnList->currentIndex() > 0)
        choices.NameColumn = static_cast<size_t>(NameColumnList->currentIndex() - 1);
    const QByteArray name = TemplateEdit->text().toUtf8();
    choices.Template = name.toStdString();
    choices.Folder = FileName(FolderEdit->text());
    choices.Format = kFormats[std::max(0, FormatList->currentIndex())];
    return choices;
}

void TBatchDialog::BrowseFile()
{
    const QString path = QFileDialog::getOpenFileName(this, Tr(TText::BatchFileCaption), FileEdit->text());
    if (path.isEmpty())
        return;
    FileEdit->setText(QDir::toNativeSeparators(path));
    const QSignalBlocker block(LayoutList);
    // The layout is picked from the path by LayoutOfPath, with the list's signal blocked so the
    // preview is read only once, below.
    LayoutList->setCurrentIndex(static_cast<int>(tasselgrid::LayoutOfPath(FileName(path))));
    ReadPreview();
}

void TBatchDialog::BrowseFolder()
{
    const QString path = QFileDialog::getExistingDirectory(this, Tr(TText::BatchFolderCaption), FolderEdit->text());
    if (!path.isEmpty())
        FolderEdit->setText(QDir::toNativeSeparators(path));
}

// The file read again in the layout chosen: its first rows in the table, and
// its columns in the lists, the earlier choices kept where they still exist.
void TBatchDialog::ReadPreview()
{
    TBatchChoices choices = Choices();
    // Before the first preview, the column choices come from FStart; after it, they come from the
    // lists as they stand, so the user's picks survive a new read. For example, FStart.TextColumn
    // 2 applies only to the first read.
    const std::optional<size_t> textColumn = FPreview ? std::optional(choices.TextColumn) : std::nullopt;
    const std::optional<size_t> nameColumn = FPreview ? choices.NameColumn : FStart.NameColumn;
    const size_t wantedText = textColumn.value_or(FStart.TextColumn);
    std::u16string message;
    // An empty path gives no preview and no message; otherwise ReadBatchPreview fills message with
    // whatever it reports.
    FPreview =
        choices.Input.empty() ? std::nullopt : tasselgrid::ReadBatchPreview(choices, kPreviewRows, FLanguage, &message);
    PreviewMessage->setText(ToQString(message));
    PreviewMessage->setVisible(!message.empty());

    PreviewTable->clear();
    const bool lines = choices.Layout == TRowLayout::Lines;
    // The Lines layout has a single whole-line column; the other layouts take their column names
    // from ColumnItems, which is told whether the first row is a header.
    const std::vector<std::u16string> columns = FPreview && !lines
                                                    ? tasselgrid::ColumnItems(*FPreview, choices.Header, FLanguage)
                                                    : std::vector<std::u16string>{};
    PreviewTable->setColumnCount(FPreview ? static_cast<int>(lines ? 1 : FPreview->Columns) : 0);
    PreviewTable->setRowCount(FPreview ? static_cast<int>(FPreview->Rows.size()) : 0);
    if (FPreview) {
        PreviewTable->setHorizontalHeaderLabels(lines ? QStringList{Tr(TText::BatchWholeLine)}
                                                      : ToQStringList(columns));
        // Each row's cells are set up to that row's own length.
        for (size_t r = 0; r < FPreview->Rows.size(); ++r)
            for (size_t c = 0; c < FPreview->Rows[r].size(); ++c) {
                // A line break in a quoted field shown as a mark, keeping the rows one line high.
                QString text = FromUtf8(FPreview->Rows[r][c]).replace(QStringLiteral("\r\n"), QStringLiteral(" ⏎ "));
                PreviewTable->setItem(static_cast<int>(r), static_cast<int>(c), new QTableWidgetItem(text));
            }
        PreviewTable->resizeColumnsToContents();
        // Columns are first fitted to their contents, then capped at 240 pixels.
        for (int c = 0; c < PreviewTable->columnCount(); ++c)
            PreviewTable->setColumnWidth(c, std::min(PreviewTable->columnWidth(c), 240));
    }

    {
        // Blocked so that clearing and refilling does not fire NameColumnChanged and rewrite the
        // template.
        const QSignalBlocker a(TextColumnList), b(NameColumnList);
        TextColumnList->clear();
        NameColumnList->clear();
        // This first item is always present, which is why list indices are column + 1 below.
        NameColumnList->addItem(Tr(TText::BatchNoNameColumn));
        if (lines) {
            TextColumnList->addItem(Tr(TText::BatchWholeLine));
        } else {
            TextColumnList->addItems(ToQStringList(columns));
            NameColumnList->addItems(ToQStringList(columns));
            // An earlier choice is kept only if that column still exists; otherwise the list stays
            // on its first item.
            if (wantedText < columns.size())
                TextColumnList->setCurrentIndex(static_cast<int>(wantedText));
            if (nameColumn && *nameColumn < columns.size())
                NameColumnList->setCurrentIndex(static_cast<int>(*nameColumn) + 1);
        }
    }
    ShowColumns();
}

void TBatchDialog::ShowColumns()
{
    // With the Lines layout, the header, content and column choices are all disabled; the text
    // column is enabled only for the first content kind, and everything is disabled while running.
    const bool lines = LayoutList->currentIndex() == static_cast<int>(TRowLayout::Lines);
    HeaderBox->setEnabled(!lines && !Running());
    // A content's fields come from the columns named after them.
    const bool text = ContentList->currentIndex() <= 0;
    ContentList->setEnabled(!lines && !Running());
    TextColumnList->setEnabled(!lines && text && !Running());
    NameColumnList->setEnabled(!lines && !Running());
}

// Picking a name column names the files by it; leaving it numbers them.
void TBatchDialog::NameColumnChanged()
{
    const QString name = QStringLiteral("{name}");
    if (NameColumnList->currentIndex() > 0 && !TemplateEdit->text().contains(name))
        TemplateEdit->setText(name);
    else if (NameColumnList->currentIndex() <= 0 && TemplateEdit->text() == name)
        TemplateEdit->setText(QStringLiteral("{n:05}"));
}

void TBatchDialog::SetRunning(bool Running)
{
    for (QWidget* w : std::initializer_list<QWidget*>{FileEdit, FileBrowse, LayoutList, TemplateEdit, FolderEdit,
                                                      FolderBrowse, FormatList, StartButton, CloseButton})
        w->setEnabled(!Running);
    CancelButton->setEnabled(Running);
    // The result buttons are cleared at start, and only Finish enables them again.
    if (Running) {
        OpenFolderButton->setEnabled(false);
        SaveReportButton->setEnabled(false);
    }
    ShowColumns();
}

void TBatchDialog::Start()
{
    if (Running())
        return;
    const TBatchChoices choices = Choices();
    // A refused choice is shown as an error, and nothing starts.
    if (const std::u16string problem = tasselgrid::CheckBatchChoices(choices, FLanguage); !problem.empty()) {
        FUi.ShowMessage(QMessageBox::Critical, Tr(TText::ErrorCaption), ToQString(problem));
        return;
    }
    // The same look as the check's, for the header's names.
    std::u16string message;
    const std::optional<tasselgrid::TBatchPreview> preview =
        tasselgrid::ReadBatchPreview(choices, kPreviewRows, FLanguage, &message);
    // The settings source is asked only once the preview has been read; when it gives nothing,
    // nothing is shown here and the batch does not start.
    const std::optional<TSymbolSettings> settings = preview ? FSettings() : std::nullopt;
    if (!preview || !settings) {
        if (!message.empty())
            FUi.ShowMessage(QMessageBox::Critical, Tr(TText::ErrorCaption), ToQString(message));
        return;
    }
    FRunChoices = choices;
    FOutcome.reset();
    Summary->clear();
    Summary->hide();
    FailedList->clear();
    FailedList->hide();
    FailedCaption->hide();
    ProgressLabel->show();
    // A 0–0 range shows a busy bar until Poll sees that the log has started.
    Progress->setRange(0, 0);
    ProgressLabel->setText(ToQString(tasselgrid::ProgressText(0, 0, 0, 0, false, FLanguage)));

    FRun = std::make_unique<TRun>();
    TRun* run = FRun.get();
    // The request is built on the GUI thread before the thread starts; afterwards the worker
    // touches only the TRun, which stays alive until it is joined in Finish or in TRun's
    // destructor.
    run->Thread = std::thread([run, request = tasselgrid::MakeBatchRequest(choices, *preview, *settings)] {
        run->Result = RunBatch(request, run->Log, run->Progress);
        // Set only after Result is written, so once Poll sees true, Finish can read Result.
        run->Finished = true;
    });
    FClock.start();
    SetRunning(true);
    CancelButton->setFocus();
    FTimer->start();
}

void TBatchDialog::Poll()
{
    if (!FRun)
        return;
    const TBatchProgress& progress = FRun->Progress;
    // Finished is checked first, so the last tick hands over to Finish instead of showing
    // progress.
    if (FRun->Finished.load()) {
        Finish();
        return;
    }
    const bool started = FRun->Log.HasStarted();
    const size_t rows = progress.Rows.load(), done = progress.Done.load();
    if (started)
        ShowProgress(rows, done);
    // Once Stop is set, the label shows the cancelling text in place of the counts.
    if (progress.Stop.load())
        ProgressLabel->setText(Tr(TText::BatchCancelling));
    else
        ProgressLabel->setText(ToQString(tasselgrid::ProgressText(done, rows, progress.Failed.load(),
                                                                  FClock.elapsed() / 1000.0, started, FLanguage)));
}

void TBatchDialog::ShowProgress(size_t Rows, size_t Done)
{
    // For 5,000,000,000 rows the scale is 5,000,000,000 / 2,147,483,647 + 1 = 3, giving a range of
    // 1,666,666,666; up to INT_MAX rows the scale is 1.
    const size_t scale = Rows / INT_MAX + 1;  // a bar counts in int
    Progress->setRange(0, static_cast<int>(Rows / scale));
    Progress->setValue(static_cast<int>(Done / scale));
}

void TBatchDialog::Cancel()
{
    if (FRun)
        FRun->Progress.Stop = true;
    // Polling at once shows the cancelling text without waiting for the timer, and it calls Finish
    // if the batch has already returned.
    Poll();
}

void TBatchDialog::Finish()
{
    // The timer is stopped before FRun goes, so no further Poll touches it; the counters are
    // copied before the reset because the TRun is destroyed.
    FTimer->stop();
    FRun->Thread.join();
    tasselgrid::TBatchOutcome outcome;
    outcome.Result = FRun->Result;
    outcome.Seconds = FClock.elapsed() / 1000.0;
    outcome.Cancelled = FRun->Progress.Stop.load();
    outcome.Failures = FRun->Log.Failures();
    outcome.Stop = FRun->Log.Stop();
    const size_t rows = FRun->Progress.Rows.load(), done = FRun->Progress.Done.load();
    FRun.reset();
    FOutcome = std::move(outcome);

    // The bar as far as the batch came; the summary says the rest.
    ShowProgress(FOutcome->Result.Started ? rows : 1, FOutcome->Result.Started ? done : 0);
    ProgressLabel->hide();
    Summary->setText(ToQString(tasselgrid::SummaryText(*FOutcome, FLanguage)));
    Summary->show();
    const std::vector<std::u16string> failed = tasselgrid::FailedRowLines(*FOutcome, kListedFailures, FLanguage);
    FailedList->addItems(ToQStringList(failed));
    FailedList->setVisible(!failed.empty());
    FailedCaption->setVisible(!failed.empty());
    SetRunning(false);
    OpenFolderButton->setEnabled(FOutcome->Result.Started);
    SaveReportButton->setEnabled(FOutcome->Result.Started);
    if (!FOutcome->Result.Started)
        // Nothing was written: why, as a message like the checks'.
        FUi.ShowMessage(QMessageBox::Critical, Tr(TText::ErrorCaption), Summary->text());
    (FOutcome->Result.Started ? OpenFolderButton : StartButton)->setFocus();
}

void TBatchDialog::OpenFolder() { FUi.OpenUrl(QUrl::fromLocalFile(FileName(FRunChoices.Folder))); }

void TBatchDialog::SaveReport()
{
    if (!FOutcome)
        return;
#ifdef _WIN32
    // The report's line ends follow the platform's text files.
    const std::string lineEnd = "\r\n";
#else
    const std::string lineEnd = "\n";
#endif
    const std::string text =
        tasselgrid::ReportText(*FOutcome, FRunChoices.Input, FRunChoices.Folder, FLanguage, lineEnd);
    const std::string path = tasselgrid::PathInFolder(FRunChoices.Folder, tasselgrid::kReportName);
    const std::span<const uint8_t> bytes(reinterpret_cast<const uint8_t*>(text.data()), text.size());
    // On failure, the error names the path and the reason SaveFile gave.
    if (const TSaveResult saved = ::SaveFile(path, bytes); !saved) {
        FUi.ShowMessage(QMessageBox::Critical, Tr(TText::ErrorCaption),
                        ::Tr(TText::CannotWriteFile, FLanguage, {FileName(path), FromUtf8(saved.Reason)}));
        return;
    }
    // The saved path is added below the summary rather than replacing it.
    Summary->setText(Summary->text() + u'\n' + ::Tr(TText::BatchReportSaved, FLanguage, {FileName(path)}));
}

void TBatchDialog::reject()
{
    if (Running()) {
        Cancel();
        return;
    }
    QDialog::reject();
}

// Like reject, closing while running only cancels, and the ignored event keeps the window open.
void TBatchDialog::closeEvent(QCloseEvent* Event)
{
    if (Running()) {
        Cancel();
        Event->ignore();
        return;
    }
    QDialog::closeEvent(Event);
}
