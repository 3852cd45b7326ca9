// The "Batch…" button and its dialog, driven as a user drives them: a CSV's
// rows through the dialog give the very files the tool gives for the same
// rows and options; a failing row is listed with its reason in the window's
// language; Cancel leaves only whole files; every bad input is one message
// before any file; the choices come back at the next opening. Screenshots
// of the dialog before, during and after a run stay in screenshots/.
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QDirIterator>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProcess>
#include <QProgressBar>
#include <QPushButton>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QtTest>
#include <map>
#include <memory>

#include "app/BatchDialog.h"
#include "app/ColorBox.h"
#include "app/MainForm.h"
#include "tests/app/FormFixture.h"
#include "tests/app/RecordingUserInterface.h"

// Registers TLanguage with Qt's meta-type system, which QTest::addColumn<TLanguage> and QFETCH
// need to carry the enum through the data rows of failedRowsListed, badInput and screenshots.
Q_DECLARE_METATYPE(TLanguage)

namespace {

using TFiles = std::map<QString, QByteArray>;

// Every file in Folder by name, with its bytes.
TFiles Files(const QString& Folder)
{
    TFiles files;
    // QDir::Hidden is included so that a leftover dot-named file, such as the ".tmp-" names
    // cancelLeavesWholeFiles looks for, is counted too; without a subdirectory flag only the
    // folder's own files are listed.
    for (QDirIterator it(Folder, QDir::Files | QDir::Hidden); it.hasNext();) {
        QFile file(it.next());
        // A file that cannot be opened is skipped, so it is missing from the map rather than
        // reported.
        if (file.open(QIODevice::ReadOnly))
            files[it.fileName()] = file.readAll();
    }
    return files;
}

void WriteFile(const QString& Path, const QByteArray& Bytes)
{
    QFile file(Path);
    // QVERIFY in a helper returns from the helper on failure, and the calling test goes on;
    // Truncate makes a rewrite of a longer file, as badInput does to bad.csv, leave no old bytes
    // behind.
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(Bytes);
}

// Rows 1..Rows of a CSV with a text and a name column; the rows in Empty
// have no text.
QByteArray NumberedRows(int Rows, std::initializer_list<int> Empty = {})
{
    // The header is always written, so the dialog's header box must be checked for row numbers to
    // match the ids.
    QByteArray csv = "id,text,name\n";
    for (int n = 1; n <= Rows; ++n) {
        const bool empty = std::find(Empty.begin(), Empty.end(), n) != Empty.end();
        // Row 3 becomes "3,item 23757,code-3" (3 × 7919), and an empty row such as 2 becomes
        // "2,,code-2", so every row has a distinct text and a distinct name.
        csv += QByteArray::number(n) + "," + (empty ? QByteArray() : "item " + QByteArray::number(n * 7919)) +
               ",code-" + QByteArray::number(n) + "\n";
    }
    return csv;
}

// The tool's batch over the same rows into Folder.
bool RunTool(const QStringList& Arguments)
{
    QProcess tool;
    // The tool's path comes from the TARNWICK_TOOL macro given at build time.
    tool.start(QStringLiteral(TARNWICK_TOOL), Arguments);
    // A timeout after 120 s or a crash is the only failure here.
    if (!tool.waitForFinished(120000) || tool.exitStatus() != QProcess::NormalExit) {
        qWarning("tarnwick did not finish");
        return false;
    }
    // A nonzero exit only logs the tool's stderr and still returns true, so the file comparison
    // that follows decides the test.
    if (tool.exitCode() != 0)
        qWarning("tarnwick: %s", tool.readAllStandardError().constData());
    return true;
}

QString Says(TText Name, TLanguage Language, std::initializer_list<QString> Arguments = {})
{
    // Builds expected texts from the same translation table the window uses, in the language a
    // data row picks.
    return Tr(Name, Language, Arguments);
}

}  // namespace

class tst_BatchDialog : public QObject {
    Q_OBJECT

private:
    // Shared by every test; each test clears only its own subfolder through Folder, and the
    // settings files MakeForm places in it stay for the whole run.
    QTemporaryDir FDir;

    std::unique_ptr<TfrmMain> Open(TRecordingUserInterface& Ui, TLanguage Language = TLanguage::English)
    {
        return MakeForm(Ui, FDir, Language);
    }

    // The dialog opened by its button, over the file of rows: a CSV with a
    // header, the text in column Text, named by column Name (0: numbered).
    static TBatchDialog* OpenDialog(TfrmMain& Form, const QString& Rows, const QString& Folder, int Text = 1,
                                    int Name = 2)
    {
        // The dialog is created by the button click; a null pointer means the click did not open
        // one.
        Form.BatchButton->click();
        TBatchDialog* dialog = Form.BatchDialog();
        if (dialog == nullptr)
            return nullptr;
        dialog->FileEdit->setText(Rows);
        dialog->LayoutList->setCurrentIndex(static_cast<int>(tasselgrid::TRowLayout::Csv));
        dialog->HeaderBox->setChecked(true);
        // Emitting editingFinished makes the dialog read the file and fill the column lists, which
        // must happen after the layout and header are set and before either column index is
        // chosen.
        emit dialog->FileEdit->editingFinished();
        dialog->TextColumnList->setCurrentIndex(Text);
        // Index 0 of the name list is the numbering entry (Name == 0), so column Name is at Name +
        // 1: the default Name 2 selects index 3.
        dialog->NameColumnList->setCurrentIndex(Name == 0 ? 0 : Name + 1);
        dialog->FolderEdit->setText(Folder);
        return dialog;
    }

    static bool RunToEnd(TBatchDialog* Dialog)
    {
        Dialog->StartButton->click();
        QDeadlineTimer deadline(120000);
        // qWait spins the event loop, which the running batch needs to advance; the wait gives up
        // after 120 s.
        while (Dialog->Running() && !deadline.hasExpired())
            QTest::qWait(10);
        // True only when the run left an outcome, so a run still going at the deadline counts as a
        // failure.
        return Dialog->Outcome().has_value();
    }

    QString Folder(const QString& Name)
    {
        const QString path = FDir.filePath(Name);
        // Emptying the folder first matters for data-driven tests: each format of
        // sameFilesAsTheTool reuses "ours" and "tools", and old files would break its count of
        // 2000.
        QDir(path).removeRecursively();
        QDir().mkpath(path);
        return path;
    }

    static QString Keep(QWidget* Widget, const QString& Name)
    {
        const QString path = QDir(QStringLiteral(SCREENSHOT_DIR)).filePath(Name);
        QDir().mkpath(QFileInfo(path).absolutePath());
        // A failed save only warns, and the path is logged either way.
        if (!Widget->grab().save(path))
            qWarning("cannot save %s", qPrintable(path));
        qInfo("screenshot: %s", qPrintable(path));
        return path;
    }

private slots:
    // Every path in the tests is built inside FDir, so nothing can run without it.
    void initTestCase() { QVERIFY(FDir.isValid()); }

    void sameFilesAsTheTool_data()
    {
        QTest::addColumn<int>("format");
        QTest::addColumn<QString>("extension");
        // The numbers are FormatList indices; index 2 is not in the list.
        QTest::newRow("BMP") << 0 << "bmp";
        QTest::newRow("PNG") << 1 << "png";
        QTest::newRow("SVG") << 3 << "svg";
        QTest::newRow("PDF") << 4 << "pdf";
        QTest::newRow("EPS") << 5 << "eps";
    }

    // 2,000 rows named by a column, at options other than the defaults, in
    // every format both output dialogs offer (EMF aside: the program's
    // metafiles are recorded against its screen).
    void sameFilesAsTheTool()
    {
        QFETCH(int, format);
        QFETCH(QString, extension);
        const QString rows = FDir.filePath("rows2000.csv");
        WriteFile(rows, NumberedRows(2000));
        const QString ours = Folder("ours"), tools = Folder("tools");
        TRecordingUserInterface ui;
        const std::unique_ptr<TfrmMain> form = Open(ui);
        // Each setting here has a matching tool flag below: level M, mask 2, version 5, rotation
        // 1, module 3, 200 dpi and colour ff0000.
        form->ComboBox1->setCurrentIndex(1);  // level M
        form->ComboBox3->setCurrentIndex(3);  // mask pattern 2
        form->ComboBox4->setCurrentIndex(5);  // version 5 and up
        form->ComboBox2->setCurrentIndex(1);  // a quarter turn left
        form->clBox1->setCurrentIndex(9);     // red
        form->Edit4->setText(QStringLiteral("3"));
        form->Edit6->setText(QStringLiteral("200"));
        TBatchDialog* dialog = OpenDialog(*form, rows, ours);
        QVERIFY(dialog);
        dialog->FormatList->setCurrentIndex(format);
        QVERIFY(RunToEnd(dialog));
        // The message text is read only when there is one, since back() on an empty vector is
        // undefined.
        QVERIFY2(ui.Messages.empty(), ui.Messages.empty() ? "" : qPrintable(ui.Messages.back().Text));
        QCOMPARE(dialog->Outcome()->Result.Written, size_t{2000});
        QVERIFY(RunTool(
            {"--batch",  rows, "--column", "text", "--name-column", "name",  "-o",       tools + "/{name}." + extension,
             "--level",  "M",  "--mask",   "2",    "--symversion",  "5",     "--rotate", "1",
             "--module", "3",  "--dpi",    "200",  "--color",       "ff0000"}));
        // Equal sizes plus every expected name found with the same bytes show that both folders
        // hold exactly the same files.
        const TFiles made = Files(ours), expected = Files(tools);
        QCOMPARE(made.size(), size_t{2000});
        QCOMPARE(made.size(), expected.size());
        for (const auto& [name, bytes] : expected) {
            const auto it = made.find(name);
            QVERIFY2(it != made.end(), qPrintable(name));
            QVERIFY2(it->second == bytes, qPrintable(name));
        }
        // The map is sorted by name, and a "code-" prefix on its first entry shows the files were
        // named by the name column rather than numbered.
        QVERIFY(made.begin()->first.startsWith(QStringLiteral("code-")));
    }

    void failedRowsListed_data()
    {
        QTest::addColumn<TLanguage>("language");
        QTest::newRow("English") << TLanguage::English;
        QTest::newRow("Chinese") << TLanguage::Chinese;
    }

    // A failing row does not stop the others and is listed under its number
    // with its reason in the window's language; the report beside the files
    // lists it too, and the folder opens on request.
    void failedRowsListed()
    {
        QFETCH(TLanguage, language);
        const QString rows = FDir.filePath("failing.csv");
        // Row 2 has no text and row 3 has 3000 characters, too many for the default level L, so
        // two rows are written and two fail.
        WriteFile(rows, "id,text,name\n1,alpha,a\n2,,b\n3," + QByteArray(3000, 'x') + ",c\n4,delta,d\n");
        const QString out = Folder("failing");
        TRecordingUserInterface ui;
        const std::unique_ptr<TfrmMain> form = Open(ui, language);
        TBatchDialog* dialog = OpenDialog(*form, rows, out);
        QVERIFY(dialog);
        QVERIFY(RunToEnd(dialog));
        QVERIFY(ui.Messages.empty());
        QCOMPARE(dialog->Outcome()->Result.Written, size_t{2});
        QCOMPARE(dialog->FailedList->count(), 2);
        const QString empty = Says(TText::BatchFailedRow, language, {"2", Says(TText::RowTextEmpty, language)});
        const QString full = Says(TText::BatchFailedRow, language, {"3", Says(TText::RowDoesNotFit, language, {"L"})});
        QCOMPARE(dialog->FailedList->item(0)->text(), empty);
        QCOMPARE(dialog->FailedList->item(1)->text(), full);
        QVERIFY(dialog->FailedList->isVisibleTo(dialog));
        // Only the part of the summary before the third argument is compared, since the test does
        // not fix that argument.
        QVERIFY(dialog->Summary->text().startsWith(
            Says(TText::BatchSummary, language, {"2", "2", "%3"}).section(QStringLiteral("%3"), 0, 0)));

        QVERIFY(dialog->SaveReportButton->isEnabled());
        dialog->SaveReportButton->click();
        QFile report(out + "/batch-report.txt");
        QVERIFY(report.open(QIODevice::ReadOnly));
        const QString text = QString::fromUtf8(report.readAll());
        QVERIFY(text.contains(empty + "\n" + full + "\n"));
        QVERIFY(dialog->Summary->text().contains(out + "/batch-report.txt"));
        dialog->OpenFolderButton->click();
        QCOMPARE(ui.Opened.size(), size_t{1});
        QCOMPARE(ui.Opened.front(), QUrl::fromLocalFile(out));
        // Three files: a.png, d.png and the report.
        QCOMPARE(Files(out).size(), size_t{3});
    }

    // Cancel part of the way: the rows not made are counted, every file left
    // is whole (the one a whole run makes), and no temporary file is left.
    void cancelLeavesWholeFiles()
    {
        const QString rows = FDir.filePath("rows30000.csv");
        // 30000 rows make the run long enough that it is still going when Cancel is pressed after
        // the progress reaches 100.
        WriteFile(rows, NumberedRows(30000));
        const QString ours = Folder("cancelled"), tools = Folder("whole");
        TRecordingUserInterface ui;
        const std::unique_ptr<TfrmMain> form = Open(ui);
        TBatchDialog* dialog = OpenDialog(*form, rows, ours);
        QVERIFY(dialog);
        dialog->StartButton->click();
        QVERIFY(dialog->Running());
        QVERIFY(dialog->CancelButton->isEnabled());
        QVERIFY(!dialog->StartButton->isEnabled());
        QTRY_VERIFY_WITH_TIMEOUT(dialog->Progress->value() >= 100, 60000);
        dialog->CancelButton->click();
        QTRY_VERIFY_WITH_TIMEOUT(!dialog->Running(), 60000);
        const tasselgrid::TBatchOutcome& outcome = *dialog->Outcome();
        QVERIFY(outcome.Cancelled);
        QVERIFY(outcome.Result.NotMade > 0);
        // Every row ends in exactly one of the three counts.
        QCOMPARE(outcome.Result.Written + outcome.Result.Failed + outcome.Result.NotMade, size_t{30000});
        QCOMPARE(dialog->Summary->text(), ToQString(tasselgrid::SummaryText(outcome, TLanguage::English)));
        // The tool runs with its defaults into png files, the same names the dialog's default run
        // gives, so each file left by the cancelled run has a whole counterpart.
        QVERIFY(RunTool({"--batch", rows, "--column", "text", "--name-column", "name", "-o", tools + "/{name}.png"}));
        const TFiles left = Files(ours), whole = Files(tools);
        QCOMPARE(left.size(), outcome.Result.Written);
        for (const auto& [name, bytes] : left) {
            QVERIFY2(!name.startsWith(QStringLiteral(".tmp-")), qPrintable(name));
            const auto it = whole.find(name);
            QVERIFY2(it != whole.end(), qPrintable(name));
            QVERIFY2(it->second == bytes, qPrintable(name));
        }
        // Start again is open, and Escape now closes.
        QVERIFY(dialog->StartButton->isEnabled());
    }

    void badInput_data()
    {
        QTest::addColumn<TLanguage>("language");
        QTest::addColumn<QString>("input");
        // Eight inputs in two languages make sixteen rows, each named with an " en" or " zh"
        // suffix.
        for (const TLanguage language : {TLanguage::English, TLanguage::Chinese})
            for (const char* c : {"no file", "missing file", "not text", "column gone", "no folder", "missing folder",
                                  "unwritable folder", "names clash"})
                QTest::newRow((QString(c) + (language == TLanguage::English ? " en" : " zh")).toUtf8().constData())
                    << language << QString(c);
    }

    // One message each, in the window's language, and no file written.
    void badInput()
    {
        QFETCH(TLanguage, language);
        QFETCH(QString, input);
        const QString rows = FDir.filePath("bad.csv");
        WriteFile(rows, "id,text,name\n1,alpha,a\n2,beta,b\n");
        QString out = Folder("bad");
        TRecordingUserInterface ui;
        const std::unique_ptr<TfrmMain> form = Open(ui, language);
        TBatchDialog* dialog = OpenDialog(*form, rows, out);
        QVERIFY(dialog);
        QString expected;
        if (input == "no file") {
            dialog->FileEdit->clear();
            expected = Says(TText::BatchNoFile, language);
        } else if (input == "missing file") {
            dialog->FileEdit->setText(rows + ".gone");
            // The second argument is the system's text for a missing file, as strerror gives it.
            expected = Says(TText::BatchCannotRead, language, {rows + ".gone", QString::fromUtf8(strerror(ENOENT))});
        } else if (input == "not text") {
            // Eight bytes including NULs, which the dialog must refuse as not text.
            WriteFile(rows, QByteArray("PK\x03\x04\0\0\0\0", 8));
            expected = Says(TText::BatchNotText, language, {rows});
        } else if (input == "column gone") {
            // The file changed after its preview: its rows have two columns.
            WriteFile(rows, "id,text\n1,alpha\n");
            // The preview offered the name column as column 3, which the rewritten file no longer
            // has.
            expected = Says(TText::BatchNoColumnNumber, language, {"3"});
        } else if (input == "no folder") {
            dialog->FolderEdit->clear();
            expected = Says(TText::BatchNoFolder, language);
        } else if (input == "missing folder") {
            dialog->FolderEdit->setText(out + "/gone");
            expected = Says(TText::BatchFolderMissing, language, {out + "/gone"});
        } else if (input == "unwritable folder") {
            // Root writes anywhere else.
            dialog->FolderEdit->setText(QStringLiteral("/proc"));
            // The reason the system gives is not fixed by the test, so only the text before "%2"
            // is compared below.
            expected = Says(TText::BatchFolderNotWritable, language, {"/proc", "%2"});
        } else if (input == "names clash") {
            WriteFile(rows, "id,text,name\n1,alpha,a\n2,beta,b\n3,gamma,a\n");
            // Rows 1 and 3 both name "a", so the clash is reported at row 3 with the full path of
            // a.png.
            expected = Says(TText::BatchNamesClash, language, {out + "/a.png", "3"});
        }
        dialog->StartButton->click();
        QTRY_VERIFY_WITH_TIMEOUT(!dialog->Running(), 60000);
        // Exactly one message, and a critical one, for every bad input.
        QCOMPARE(ui.Messages.size(), size_t{1});
        QCOMPARE(ui.Messages.front().Icon, QMessageBox::Critical);
        const QString& said = ui.Messages.front().Text;
        if (expected.contains(QStringLiteral("%2")))
            QVERIFY2(said.startsWith(expected.section(QStringLiteral("%2"), 0, 0)), qPrintable(said));
        else
            QCOMPARE(said, expected);
        // Bad input is caught before any file is written.
        QVERIFY(Files(out).empty());
    }

    // The choices come back when the dialog opens again in the same run.
    void choicesRemembered()
    {
        const QString rows = FDir.filePath("remembered.tsv");
        // A tab-separated file, while OpenDialog first picks CSV; switching the layout below must
        // reread it.
        WriteFile(rows, "name\ttext\nx\tone\ny\ttwo\n");
        TRecordingUserInterface ui;
        const std::unique_ptr<TfrmMain> form = Open(ui);
        // Name 0 starts with numbering, so picking the name column afterwards shows the template
        // filled in as "{name}".
        TBatchDialog* dialog = OpenDialog(*form, rows, FDir.path(), 1, 0);
        QVERIFY(dialog);
        dialog->LayoutList->setCurrentIndex(static_cast<int>(tasselgrid::TRowLayout::Tsv));
        dialog->NameColumnList->setCurrentIndex(1);
        QCOMPARE(dialog->TemplateEdit->text(), QStringLiteral("{name}"));
        dialog->TextColumnList->setCurrentIndex(1);
        dialog->TemplateEdit->setText(QStringLiteral("{name}-{n}"));
        dialog->FormatList->setCurrentIndex(3);
        dialog->CloseButton->click();
        // QTRY waits, since the dialog may be gone only after events run.
        QTRY_VERIFY(form->BatchDialog() == nullptr);
        form->BatchButton->click();
        dialog = form->BatchDialog();
        QVERIFY(dialog);
        QCOMPARE(dialog->FileEdit->text(), rows);
        QCOMPARE(dialog->LayoutList->currentIndex(), static_cast<int>(tasselgrid::TRowLayout::Tsv));
        // Two rows, as the header row is not counted among the data rows.
        QCOMPARE(dialog->PreviewTable->rowCount(), 2);
        QCOMPARE(dialog->PreviewTable->item(1, 1)->text(), QStringLiteral("two"));
        QCOMPARE(dialog->TextColumnList->currentText(), QStringLiteral("Column 2: text"));
        QCOMPARE(dialog->NameColumnList->currentText(), QStringLiteral("Column 1: name"));
        QCOMPARE(dialog->TemplateEdit->text(), QStringLiteral("{name}-{n}"));
        QCOMPARE(dialog->FolderEdit->text(), FDir.path());
        QCOMPARE(dialog->FormatList->currentIndex(), 3);
        dialog->CloseButton->click();
    }

    // Every control is reached by the keyboard and named by a caption.
    void keyboardAndNames()
    {
        TRecordingUserInterface ui;
        const std::unique_ptr<TfrmMain> form = Open(ui);
        form->BatchButton->click();
        TBatchDialog* dialog = form->BatchDialog();
        QVERIFY(dialog);
        for (QLabel* label : dialog->findChildren<QLabel*>()) {
            if (label->buddy() == nullptr)
                continue;
            // A label with a buddy must carry an "&" so its control has a keyboard mnemonic.
            QVERIFY2(label->text().contains(QLatin1Char('&')), qPrintable(label->text()));
        }
        for (QWidget* w :
             std::initializer_list<QWidget*>{dialog->FileEdit, dialog->LayoutList, dialog->PreviewTable,
                                             dialog->ContentList, dialog->TextColumnList, dialog->NameColumnList,
                                             dialog->TemplateEdit, dialog->FolderEdit, dialog->FormatList}) {
            QVERIFY2(w->focusPolicy() & Qt::TabFocus, qPrintable(w->objectName()));
            // A control counts as named if it has an accessible name or a label points at it as
            // buddy.
            bool named = !w->accessibleName().isEmpty();
            for (QLabel* label : dialog->findChildren<QLabel*>())
                named = named || label->buddy() == w;
            QVERIFY2(named, qPrintable(w->objectName()));
        }
        dialog->CloseButton->click();
    }

    // Takes the same two languages as failedRowsListed.
    void screenshots_data() { failedRowsListed_data(); }

    // Before, during and after a run: kept for a person to look at.
    void screenshots()
    {
        QFETCH(TLanguage, language);
        const QString name = language == TLanguage::English ? QStringLiteral("en") : QStringLiteral("zh");
        const QString rows = FDir.filePath("shots.csv");
        // Rows 2 and 5 are empty, so the failed list has entries to show.
        WriteFile(rows, NumberedRows(30000, {2, 5}));
        const QString out = Folder("shots");
        TRecordingUserInterface ui;
        const std::unique_ptr<TfrmMain> form = Open(ui, language);
        form->show();
        TBatchDialog* dialog = OpenDialog(*form, rows, out);
        QVERIFY(dialog);
        // The dialog must be exposed and laid out before grab() gives a real picture.
        QVERIFY(QTest::qWaitForWindowExposed(dialog));
        Keep(dialog, QStringLiteral("batch-before-%1.png").arg(name));
        dialog->StartButton->click();
        QTRY_VERIFY_WITH_TIMEOUT(dialog->Progress->value() >= 3000, 60000);
        // Gives the progress bar time to repaint before the grab.
        QTest::qWait(200);
        Keep(dialog, QStringLiteral("batch-during-%1.png").arg(name));
        dialog->CancelButton->click();
        QTRY_VERIFY_WITH_TIMEOUT(!dialog->Running(), 60000);
        dialog->SaveReportButton->click();
        QTest::qWait(100);  // the summary's new line laid out
        Keep(dialog, QStringLiteral("batch-after-%1.png").arg(name));
        dialog->CloseButton->click();
    }
};

// Builds a main that creates the QApplication the widgets need and runs every private slot as a
// test.
QTEST_MAIN(tst_BatchDialog)
#include "tst_batch_dialog.moc"
