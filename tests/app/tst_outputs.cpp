// The four output buttons as the user presses them: what reaches the disk and
// the clipboard, and what is refused.
#include <QClipboard>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QMimeData>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtEndian>
#include <QtTest>

#include "Bitmap.h"
#include "Printing.h"
#include "Clipboard.h"
#include "MainForm.h"
#include "QRPreview.h"
#include "RecordingUserInterface.h"

class tst_Outputs : public QObject {
    Q_OBJECT

private:
    QTemporaryDir FDir;

    std::unique_ptr<TfrmMain> Open(TRecordingUserInterface& Ui)
    {
        auto form = std::make_unique<TfrmMain>(
            Ui, TStartup{{FDir.filePath("Tasselgrid.ini"), FDir.filePath("user.ini")}, QUrl()});
        Ui.Opened.clear();
        return form;
    }

    static QByteArray Read(const QString& Path)
    {
        QFile file(Path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

private slots:
    void bitmapIsWhatTheWriterMakes()
    {
        TRecordingUserInterface ui;
        const auto form = Open(ui);
        form->Memo1->setPlainText(QStringLiteral("Tarnwick v2"));
        form->ComboBox1->setCurrentIndex(1);
        form->ComboBox4->setCurrentIndex(2);
        ui.SaveAs = FDir.filePath("out.bmp");
        form->Button1->click();
        QCOMPARE(ui.Dialogs, std::vector<QString>{QStringLiteral("Bitmaps (*.bmp)")});
        QVERIFY(ui.Messages.empty());
        const QByteArray bmp = Read(ui.SaveAs);
        // Module size 6 on a 96-dpi screen at 300 dpi: 19-pixel modules, 491 pixels in all.
        QCOMPARE(qFromLittleEndian<int32_t>(bmp.constData() + 18), 491);
        QCOMPARE(qFromLittleEndian<int32_t>(bmp.constData() + 38), 11812);
        const TOutputSymbol symbol{form->Preview()->Data().toStdU16String(), form->Preview()->Options(), 6, 0, 96};
        QCOMPARE(bmp, ToByteArray(*WriteBitmap(symbol, 300, true, nullptr)));

        // An empty resolution field means 300 dpi; another one is used as given.
        form->Edit6->setText(QStringLiteral("150"));
        form->Button1->click();
        QCOMPARE(qFromLittleEndian<int32_t>(Read(ui.SaveAs).constData() + 38), BitmapPixelsPerMeter(150));
    }

    void cancelledOrFailedSavesLeaveFilesAlone()
    {
        TRecordingUserInterface ui;
        const auto form = Open(ui);
        const QString path = FDir.filePath("keep.emf");
        QFile existing(path);
        QVERIFY(existing.open(QIODevice::WriteOnly));
        existing.write("old contents");
        existing.close();

        ui.SaveAs.clear();  // cancel
        form->Button2->click();
        QCOMPARE(Read(path), QByteArray("old contents"));

        ui.SaveAs = FDir.filePath("no-such-folder/out.bmp");
        form->Button1->click();
        QCOMPARE(ui.Messages.size(), size_t{1});
        QVERIFY(ui.Messages[0].Text.contains(QStringLiteral("no-such-folder")));
        QVERIFY(!QFile::exists(ui.SaveAs));
    }

    void noSymbolSaysSoOnceAndWritesNothing()
    {
        TRecordingUserInterface ui;
        const auto form = Open(ui);
        form->Memo1->clear();
        ui.SaveAs = FDir.filePath("empty.bmp");
        for (QPushButton* button : {form->Button1, form->Button2, form->Button3}) {
            ui.Messages.clear();
            button->click();
            QCOMPARE(ui.Messages.size(), size_t{1});
            QVERIFY(ui.Messages[0].Text != QStringLiteral("数据超出容量。"));
        }
        QVERIFY(ui.Dialogs.empty());
        QVERIFY(!QFile::exists(ui.SaveAs));

        // A text that never fitted leaves the preview out of date: refused
        // with the capacity message.
        form->Memo1->setPlainText(QString(3000, QLatin1Char('q')));
        ui.Messages.clear();
        form->Button1->click();
        QCOMPARE(ui.Messages.size(), size_t{1});
        QCOMPARE(ui.Messages[0].Text, QStringLiteral("数据超出容量。"));
        QVERIFY(ui.Dialogs.empty());
    }

    void clipboardHoldsTheFilesBytes()
    {
        TRecordingUserInterface ui;
        const auto form = Open(ui);
        form->Memo1->setPlainText(QStringLiteral("clipboard"));
        ui.SaveAs = FDir.filePath("clip.emf");
        form->Button2->click();
        const QByteArray emf = Read(ui.SaveAs);
        QCOMPARE(emf.mid(40, 4), QByteArray(" EMF"));

        form->Button3->click();
        QCOMPARE(ui.Messages.size(), size_t{1});
        QCOMPARE(ui.Messages[0].Icon, QMessageBox::Information);
        QCOMPARE(ui.Messages[0].Caption, QStringLiteral("通知"));
        QCOMPARE(ui.Messages[0].Text, QStringLiteral("该QRCode条码的矢量图已成功发送到剪贴板。可直接粘贴到\r\r"
                                                     "Word、Excel、WPS、CorelDraw、Illustrator等软件中。"));
        const QMimeData* data = QGuiApplication::clipboard()->mimeData();
        QVERIFY(data != nullptr);
        QCOMPARE(data->data(kMimeEmf), emf);
        QCOMPARE(data->data(kMimeXEmf), emf);
        QVERIFY(data->data(kMimeSvg).contains("<svg"));
        QImage png;
        QVERIFY(png.loadFromData(data->data(kMimePng), "PNG"));
        QCOMPARE(png.dotsPerMeterX(), qRound(300 / 0.0254));
    }

    void printButtonNeedsADefaultPrinter()
    {
        TRecordingUserInterface ui;
        const auto form = Open(ui);
        QCOMPARE(form->Button4->isEnabled(), HasDefaultPrinter());
    }
};

QTEST_MAIN(tst_Outputs)
#include "tst_outputs.moc"
