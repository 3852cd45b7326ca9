// The Qt program's batch, driven through its dialog as a user drives it: its
// pace, and how long the window's own timer waits while the batch runs. Not
// a test: prints numbers for bench/tool/batch_window.sh.
//
//   tasselgrid_batch_bench rate FILE FOLDER   rows, seconds from Start to the
//                                             summary, rows a second
//   tasselgrid_batch_bench gaps FILE FOLDER   the longest gap between two
//                                             events of a 10 ms timer of the
//                                             window while the batch runs
//
// FILE's layout comes from its name (.csv, .tsv, else a text a line); the
// files are PNGs named {n:05} at the window's first options.
#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <cstdio>
#include <cstring>

#include "app/BatchDialog.h"
#include "app/MainForm.h"
#include "app/UserInterface.h"

namespace {

// Says every message on standard error instead of showing a box.
class TQuietUserInterface final : public TUserInterface {
public:
    void ShowMessage(QMessageBox::Icon, const QString& Caption, const QString& Text) override
    {
        std::fprintf(stderr, "%s: %s\n", qPrintable(Caption), qPrintable(Text));
    }
    void Beep() override {}
    void OpenUrl(const QUrl&) override {}
    TSaveAnswer AskSaveFileName(const TSaveDialog&) override { return {}; }
};

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 4 || (std::strcmp(argv[1], "rate") != 0 && std::strcmp(argv[1], "gaps") != 0)) {
        std::fprintf(stderr, "usage: %s rate|gaps FILE FOLDER\n", argv[0]);
        return 2;
    }
    QApplication application(argc, argv);
    const bool gaps = std::strcmp(argv[1], "gaps") == 0;
    const QString file = QString::fromLocal8Bit(argv[2]), folder = QString::fromLocal8Bit(argv[3]);

    TQuietUserInterface ui;
    const QTemporaryDir settings;
    TfrmMain form(
        ui, TStartup{{settings.filePath("Tasselgrid.ini"), settings.filePath("user.ini")}, QUrl(), TLanguage::English});
    form.show();
    form.BatchButton->click();
    TBatchDialog* dialog = form.BatchDialog();
    dialog->FileEdit->setText(file);
    dialog->LayoutList->setCurrentIndex(static_cast<int>(tasselgrid::LayoutOfPath(file.toStdString())));
    emit dialog->FileEdit->editingFinished();
    dialog->TemplateEdit->setText(QStringLiteral("{n:05}"));
    dialog->FolderEdit->setText(folder);
    dialog->FormatList->setCurrentIndex(1);  // PNG

    // The window's timer: the gaps between its events while the batch runs.
    QElapsedTimer sinceLast;
    qint64 longest = 0, events = 0;
    QTimer tick;
    tick.setTimerType(Qt::PreciseTimer);
    tick.setInterval(10);
    QObject::connect(&tick, &QTimer::timeout, [&] {
        if (events++ > 0)
            longest = std::max(longest, sinceLast.nsecsElapsed());
        sinceLast.start();
    });

    QEventLoop loop;
    QTimer done;
    done.setInterval(gaps ? 10 : 2);
    QObject::connect(&done, &QTimer::timeout, [&] {
        if (!dialog->Running())
            loop.quit();
    });
    QElapsedTimer clock;
    clock.start();
    if (gaps)
        tick.start();
    dialog->StartButton->click();
    if (!dialog->Running())
        return 1;
    done.start();
    loop.exec();
    const double seconds = clock.nsecsElapsed() / 1e9;
    tick.stop();
    if (!dialog->Outcome())
        return 1;
    const size_t rows = dialog->Outcome()->Result.Written + dialog->Outcome()->Result.Failed;
    if (gaps)
        std::printf("rows %zu seconds %.3f longest-gap-ms %.1f timer-events %lld\n", rows, seconds, longest / 1e6,
                    static_cast<long long>(events));
    else
        std::printf("rows %zu seconds %.3f rows-per-second %.0f\n", rows, seconds, rows / seconds);
    return 0;
}
