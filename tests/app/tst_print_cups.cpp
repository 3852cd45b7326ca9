// The print button against a real spooler. tests/output/print_cups_pdf.sh sets
// up the spooler and runs one function at a time, handing it its input in the
// environment; a function without its input skips, so a bare run does nothing.
//
// Lines starting with "PRINT " and "MEASURED " are read by the script.
#include <cups/cups.h>

#include <QComboBox>
#include <QImageReader>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPrinter>
#include <QPrinterInfo>
#include <QPushButton>
#include <QScreen>
#include <QTemporaryDir>
#include <QtTest>
#include <cstdio>

#include "app/MainForm.h"
#include "app/Printing.h"
#include "app/QRPreview.h"
#include "app/QtTexts.h"
#include "tests/app/RecordingUserInterface.h"

namespace {

void Report(const QString& Line)
{
    std::printf("%s\n", Line.toUtf8().constData());
    std::fflush(stdout);
}

QString Messages(const TRecordingUserInterface& Ui)
{
    QStringList texts;
    for (const auto& m : Ui.Messages)
        texts << m.Text;
    return texts.join(QStringLiteral(" | "));
}

// The length of the dark run that starts at (X, Y) and goes by (DX, DY).
int DarkRun(const QImage& Image, int X, int Y, int DX, int DY)
{
    int n = 0;
    while (X >= 0 && Y >= 0 && X < Image.width() && Y < Image.height() && qGray(Image.pixel(X, Y)) < 128) {
        ++n;
        X += DX;
        Y += DY;
    }
    return n;
}

}  // namespace

class tst_PrintCups : public QObject {
    Q_OBJECT

private:
    QTemporaryDir FDir;

    std::unique_ptr<TfrmMain> Open(TRecordingUserInterface& Ui)
    {
        auto form = std::make_unique<TfrmMain>(
            Ui, TStartup{{FDir.filePath("Tasselgrid.ini"), FDir.filePath("user.ini")}, QUrl()});
        Ui.Opened.clear();
        form->show();
        if (!QTest::qWaitForWindowExposed(form.get()))
            return nullptr;
        return form;
    }

private slots:
    // Without a default printer there is nothing to print on: the button is
    // off, and pressing it neither prints nor complains.
    void withoutDefaultPrinterTheButtonIsOff()
    {
        if (qEnvironmentVariable("TARNWICK_EXPECT_NO_PRINTER") != QLatin1String("1"))
            QSKIP("run by print_cups_pdf.sh against a spooler without printers");
        QVERIFY(QPrinterInfo::defaultPrinter().isNull());
        QVERIFY(!HasDefaultPrinter());
        TRecordingUserInterface ui;
        const auto form = Open(ui);
        QVERIFY(form != nullptr);
        form->Memo1->setPlainText(QStringLiteral("no printer"));
        QVERIFY(!form->Preview()->RectList().empty());
        QVERIFY(!form->Button4->isEnabled());
        QTest::mouseClick(form->Button4, Qt::LeftButton);
        QVERIFY2(ui.Messages.empty(), qPrintable(Messages(ui)));
        Report(QStringLiteral("PRINT button=disabled"));
    }

    // Presses the button with a known text and tells the script what the
    // program chose: the resolution, the module size and the symbol's size in
    // modules, and the page as QPrinter sees it.
    void printButtonPrintsOnTheDefaultPrinter()
    {
        const QString text = qEnvironmentVariable("TARNWICK_PRINT_TEXT");
        if (text.isEmpty())
            QSKIP("run by print_cups_pdf.sh with a default printer");
        const QPrinterInfo info = QPrinterInfo::defaultPrinter();
        QVERIFY(!info.isNull());
        QVERIFY(HasDefaultPrinter());

        TRecordingUserInterface ui;
        const auto form = Open(ui);
        QVERIFY(form != nullptr);
        form->Memo1->setPlainText(text);
        QCOMPARE(form->Preview()->Data(), text);
        QVERIFY(!form->Preview()->RectList().empty());
        QVERIFY(form->Button4->isEnabled());

        const int version = form->Preview()->SymbolVersion();
        const int screenDpi = 96;  // a module size counts 1/96 inch on every screen
        const int dpi = DefaultPrinterResolution(info);
        QVERIFY2(dpi > 0, "the queue's PPD names no default resolution");
        const int module = OutputModuleSize(dpi, form->Preview()->ModuleSize(), screenDpi);

        // The page as Qt reads it from the driver: the paper, the margins
        // nothing can be printed in, and the margins Qt itself starts a job with.
        QPrinter probe(info, QPrinter::HighResolution);
        probe.setResolution(dpi);
        const QPageLayout page = probe.pageLayout();
        const QSize paper = page.fullRectPixels(dpi).size();
        const QMarginsF printable = page.minimumMargins();
        const QMarginsF initial = page.margins();

        QTest::mouseClick(form->Button4, Qt::LeftButton);
        QVERIFY2(ui.Messages.empty(), qPrintable(Messages(ui)));

        Report(QStringLiteral("PRINT printer=%1 dpi=%2 screen_dpi=%3 preview_module=%4 module=%5 version=%6 "
                              "modules=%7")
                   .arg(info.printerName())
                   .arg(dpi)
                   .arg(screenDpi)
                   .arg(form->Preview()->ModuleSize())
                   .arg(module)
                   .arg(version)
                   .arg(17 + 4 * version));
        const auto points = [](const QMarginsF& m) {
            return QStringLiteral("%1,%2,%3,%4").arg(m.left()).arg(m.top()).arg(m.right()).arg(m.bottom());
        };
        Report(QStringLiteral("PRINT page_size=%1 paper=%2x%3 unprintable_margins_pt=%4 qt_initial_margins_pt=%5")
                   .arg(page.pageSize().key())
                   .arg(paper.width())
                   .arg(paper.height())
                   .arg(points(printable), points(initial)));
    }

    // What the button must refuse or report, one failure per run as the
    // script arranges it: a symbol larger than the printable area with its
    // quarter-inch offset ("too-large"), a queue that rejects jobs
    // ("rejected"), and a spooler gone after the window opened ("gone").
    // An error box each time, in the window's language; no job.
    void printFailuresAreReported_data()
    {
        QTest::addColumn<TLanguage>("language");
        QTest::newRow("Chinese") << TLanguage::Chinese;
        QTest::newRow("English") << TLanguage::English;
    }

    void printFailuresAreReported()
    {
        const QString failure = qEnvironmentVariable("TARNWICK_PRINT_FAILURE");
        if (failure.isEmpty())
            QSKIP("run by print_cups_pdf.sh with a failure arranged");
        QFETCH(TLanguage, language);
        const QPrinterInfo info = QPrinterInfo::defaultPrinter();
        QVERIFY(!info.isNull());
        TRecordingUserInterface ui;
        auto form = std::make_unique<TfrmMain>(
            ui, TStartup{{FDir.filePath("Tasselgrid.ini"), FDir.filePath("user.ini")}, QUrl(), language});
        form->show();
        QVERIFY(QTest::qWaitForWindowExposed(form.get()));
        ui.Messages.clear();
        form->Memo1->setPlainText(QStringLiteral("printing fails"));
        QVERIFY(form->Button4->isEnabled());

        QString expected;
        if (failure == QLatin1String("too-large")) {
            // Version 10 at 40 screen pixels a module: 57 modules of 2.5 cm.
            form->ComboBox4->setCurrentIndex(10);
            form->Edit4->setText(QStringLiteral("40"));
            QCOMPARE(form->Preview()->SymbolVersion(), 10);
            const int screenDpi = 96;  // a module size counts 1/96 inch on every screen
            const int dpi = DefaultPrinterResolution(info);
            QVERIFY(dpi > 0);
            const int module = OutputModuleSize(dpi, 40, screenDpi);
            QPrinter probe(info, QPrinter::HighResolution);
            probe.setResolution(dpi);
            probe.setFullPage(false);
            probe.setPageMargins(probe.pageLayout().minimumMargins(), probe.pageLayout().units());
            const QRect printable = probe.pageLayout().paintRectPixels(dpi);
            const double extent = double(dpi / 4 + 57 * module) / dpi;
            QVERIFY(extent > double(printable.width()) / dpi);
            const auto inches = [](double v) { return QString::number(v, 'f', 2); };
            expected = Tr(TText::PageTooSmall, language,
                          {inches(extent), inches(extent), inches(double(printable.width()) / dpi),
                           inches(double(printable.height()) / dpi)});
        } else if (failure == QLatin1String("rejected")) {
            expected = Tr(TText::PrintFailed, language, {info.printerName(), QStringLiteral("*")});
        } else if (failure == QLatin1String("gone")) {
            // Every later request of this process goes to a socket nobody listens on.
            cupsSetServer(qPrintable(FDir.filePath(QStringLiteral("no-cupsd.sock"))));
            expected = Tr(TText::NoPrinter, language);
        } else {
            QFAIL(qPrintable(QStringLiteral("unknown failure ") + failure));
        }
        QTest::mouseClick(form->Button4, Qt::LeftButton);
        QCOMPARE(ui.Messages.size(), size_t{1});
        QCOMPARE(ui.Messages[0].Icon, QMessageBox::Critical);
        if (failure == QLatin1String("rejected")) {
            // The spooler's reason follows the printer's name.
            const QString prefix = expected.left(expected.indexOf(QLatin1Char('*')));
            QVERIFY2(ui.Messages[0].Text.startsWith(prefix), qPrintable(ui.Messages[0].Text));
            QVERIFY(ui.Messages[0].Text.size() > prefix.size());
        } else {
            QCOMPARE(ui.Messages[0].Text, expected);
        }
        Report(QStringLiteral("PRINT refused=%1 language=%2 message=%3")
                   .arg(failure, QTest::currentDataTag(), ui.Messages[0].Text));
        cupsSetServer(nullptr);
    }

    // Where the dark pixels are on the rasterised page: their bounding box,
    // and the top-left finder pattern's width along its top row and down its
    // left column (seven modules each way).
    void measurePrintedPage()
    {
        const QString path = qEnvironmentVariable("TARNWICK_PRINTED_PAGE");
        if (path.isEmpty())
            QSKIP("run by print_cups_pdf.sh on the rasterised job");
        QImageReader::setAllocationLimit(1024);  // a whole page at 600 dpi is larger than Qt's default allows
        QImageReader reader(path);
        QImage image = reader.read();
        QVERIFY2(!image.isNull(), qPrintable(path + QStringLiteral(": ") + reader.errorString()));
        image = image.convertToFormat(QImage::Format_Grayscale8);
        int left = image.width(), top = image.height(), right = -1, bottom = -1;
        for (int y = 0; y < image.height(); ++y) {
            const uchar* row = image.constScanLine(y);
            for (int x = 0; x < image.width(); ++x)
                if (row[x] < 128) {
                    left = std::min(left, x);
                    right = std::max(right, x);
                    top = std::min(top, y);
                    bottom = std::max(bottom, y);
                }
        }
        QVERIFY2(right >= 0, "the page is blank");
        // Along the middle of the first module row and column, clear of the edges.
        const int down = DarkRun(image, left, top, 0, 1);
        const int across = DarkRun(image, left, top + down / 14, 1, 0);
        const int acrossDown = DarkRun(image, left + across / 14, top, 0, 1);
        Report(QStringLiteral("MEASURED page=%1x%2 box=%3,%4,%5x%6 finder=%7x%8")
                   .arg(image.width())
                   .arg(image.height())
                   .arg(left)
                   .arg(top)
                   .arg(right - left + 1)
                   .arg(bottom - top + 1)
                   .arg(across)
                   .arg(acrossDown));
    }
};

QTEST_MAIN(tst_PrintCups)
#include "tst_print_cups.moc"
