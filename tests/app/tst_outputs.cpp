// The four output buttons as the user presses them: what reaches the disk and
// the clipboard, and what is refused.
#include <cerrno>
#include <cstring>
#include <functional>

#include <QClipboard>
#include <QComboBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>
#include <QMessageBox>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtEndian>
#include <QtTest>

#include <QApplication>
#include <QPainter>
#include <QPointer>
#include <QTimer>

#include "app/Clipboard.h"
#include "app/ColorBox.h"
#include "app/MainForm.h"
#include "app/Printing.h"
#include "app/QRPreview.h"
#include "app/UserInterface.h"
#include "output/Bitmap.h"
#include "output/Eps.h"
#include "output/Metafile.h"
#include "output/Pdf.h"
#include "output/Svg.h"
#include "tests/app/FormFixture.h"
#include "tests/app/RecordingUserInterface.h"
#include "tests/support/ZXingImage.h"

// Drives the main window's output buttons (bitmap save, vector save, clipboard copy and print)
// through a recording user interface. That interface answers each save dialog with a preset name
// and filter, an empty name meaning cancel, and records dialogs and messages instead of showing
// them. Each test builds its own TfrmMain over ini files in one shared temporary directory, fills
// the memo and fields, clicks a button, and checks the disk, the clipboard's MIME data or the
// single recorded message. Expected bytes come from the writer functions for the same symbol, and
// pictures are read back with a QR decoder. Two tests use the real desktop interface and play the
// user with a polling timer.
class tst_Outputs : public QObject {
    Q_OBJECT

private:
    // One directory for the whole object: every form reads its settings from it and every output
    // lands in it, so files left by earlier tests stay, and tests remove what they expect to be
    // absent before pressing.
    QTemporaryDir FDir;

    // Every form from here is in Chinese, which is why most expected texts and dialog filters
    // below are the Chinese ones.
    std::unique_ptr<TfrmMain> Open(TRecordingUserInterface& Ui) { return MakeForm(Ui, FDir, TLanguage::Chinese); }

    // Version 40 at 9999 screen pixels a module and 9999 dpi: more than any
    // metafile header or bitmap can hold.
    std::unique_ptr<TfrmMain> OpenHuge(TRecordingUserInterface& Ui, TLanguage Language)
    {
        // Built directly rather than through MakeForm so that the language can be chosen; the same
        // two ini paths are used.
        auto form = std::make_unique<TfrmMain>(
            Ui, TStartup{{FDir.filePath("Tasselgrid.ini"), FDir.filePath("user.ini")}, QUrl(), Language});
        form->Memo1->setPlainText(QStringLiteral("huge"));
        // Index 40 gives version 40; the tests check this through SymbolVersion(). Edit4 is the
        // module size and Edit6 the resolution.
        form->ComboBox4->setCurrentIndex(40);
        form->Edit4->setText(QStringLiteral("9999"));
        form->Edit6->setText(QStringLiteral("9999"));
        return form;
    }

    // Returns an empty array when the file cannot be opened, so a missing file fails the byte
    // comparisons instead of stopping the test.
    static QByteArray Read(const QString& Path)
    {
        QFile file(Path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

private slots:
    // A saved BMP must equal, byte for byte, what WriteBitmap makes for the preview's symbol, and
    // an explicit resolution must reach the header.
    void bitmapIsWhatTheWriterMakes()
    {
        TRecordingUserInterface ui;
        const auto form = Open(ui);
        form->Memo1->setPlainText(QStringLiteral("Tarnwick v2"));
        form->ComboBox1->setCurrentIndex(1);
        // Version 2 has 17 + 4 * 2 = 25 modules a side; 25 * 19 + 16 = 491 is the width checked
        // below.
        form->ComboBox4->setCurrentIndex(2);
        ui.SaveAs = FDir.filePath("out.bmp");
        form->Button1->click();
        // One dialog, offering BMP first and PNG second.
        QCOMPARE(ui.Dialogs, std::vector<QString>{QStringLiteral("Bitmaps (*.bmp);;PNG 图像 (*.png)")});
        QVERIFY(ui.Messages.empty());
        const QByteArray bmp = Read(ui.SaveAs);
        // Module size 6 on a 96-dpi screen at 300 dpi: 19-pixel modules, 491 pixels in all.
        QCOMPARE(qFromLittleEndian<int32_t>(bmp.constData() + 18), 491);
        // Offset 38 of a BMP header holds the horizontal pixels per metre. The 11812 expected at
        // 300 dpi is one more than the PNG's qRound(300 / 0.0254), so the two checks are not
        // interchangeable.
        QCOMPARE(qFromLittleEndian<int32_t>(bmp.constData() + 38), 11812);
        // Module size 6 at 96 screen dpi, with the data and options taken from the preview itself
        // so that the comparison follows whatever the form encoded.
        const TOutputSymbol symbol{form->Preview()->Data().toStdU16String(), form->Preview()->Options(), 6, 0, 96};
        QCOMPARE(bmp, ToByteArray(*WriteBitmap(symbol, 300, true, nullptr)));

        // An empty resolution field means 300 dpi; another one is used as given.
        form->Edit6->setText(QStringLiteral("150"));
        // The same SaveAs name is answered again, so this click replaces the file written above.
        form->Button1->click();
        // Compared through the same BitmapPixelsPerMeter helper rather than a literal.
        QCOMPARE(qFromLittleEndian<int32_t>(Read(ui.SaveAs).constData() + 38), BitmapPixelsPerMeter(150));
    }

    // A cancelled dialog or a failing write must not touch or create any file; a failure gives one
    // message naming the path and the system's reason.
    void cancelledOrFailedSavesLeaveFilesAlone()
    {
        TRecordingUserInterface ui;
        const auto form = Open(ui);
        const QString path = FDir.filePath("keep.emf");
        QFile existing(path);
        QVERIFY(existing.open(QIODevice::WriteOnly));
        existing.write("old contents");
        existing.close();

        // An empty answer is how the recording interface cancels; the existing metafile must keep
        // its old bytes.
        ui.SaveAs.clear();  // cancel
        form->Button2->click();
        QCOMPARE(Read(path), QByteArray("old contents"));

        // The folder does not exist, so opening the file fails with ENOENT, whose strerror text is
        // expected in the message.
        ui.SaveAs = FDir.filePath("no-such-folder/out.bmp");
        form->Button1->click();
        QCOMPARE(ui.Messages.size(), size_t{1});
        QVERIFY(ui.Messages[0].Text.contains(QStringLiteral("no-such-folder")));
        // The path once, then the system's reason, in the window's words.
        const QString shown = QDir::toNativeSeparators(ui.SaveAs),
                      reason = QString::fromLocal8Bit(std::strerror(ENOENT));
        // Either the English or the Chinese wording is accepted. The path is shown with native
        // separators, so on Windows it has backslashes.
        QVERIFY2(ui.Messages[0].Text == QStringLiteral("Cannot write %1: %2").arg(shown, reason) ||
                     ui.Messages[0].Text == QStringLiteral("无法写入 %1：%2").arg(shown, reason),
                 qPrintable(ui.Messages[0].Text));
        // No partial file is left behind on failure.
        QVERIFY(!QFile::exists(ui.SaveAs));
    }

    // With an empty memo there is no symbol: each of the three output buttons gives one message,
    // opens no dialog and writes nothing.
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
            // The no-symbol message must not be the capacity message; the two cases are told
            // apart.
            QVERIFY(ui.Messages[0].Text != QStringLiteral("数据超出容量。"));
        }
        // No dialog opened at all, so the refusal comes before a name is asked for.
        QVERIFY(ui.Dialogs.empty());
        QVERIFY(!QFile::exists(ui.SaveAs));

        // A text that never fitted leaves the preview out of date: refused
        // with the capacity message.
        form->Memo1->setPlainText(QString(3000, QLatin1Char('q')));
        ui.Messages.clear();
        form->Button1->click();
        QCOMPARE(ui.Messages.size(), size_t{1});
        // Exactly the capacity text, and still no dialog.
        QCOMPARE(ui.Messages[0].Text, QStringLiteral("数据超出容量。"));
        QVERIFY(ui.Dialogs.empty());
    }

    // Copy puts the same EMF bytes on the clipboard that a vector save writes, plus SVG and a
    // 300-dpi PNG.
    void clipboardHoldsTheFilesBytes()
    {
        TRecordingUserInterface ui;
        const auto form = Open(ui);
        form->Memo1->setPlainText(QStringLiteral("clipboard"));
        ui.SaveAs = FDir.filePath("clip.emf");
        form->Button2->click();
        const QByteArray emf = Read(ui.SaveAs);
        // A metafile header carries its " EMF" signature at offset 40; only that is checked here.
        QCOMPARE(emf.mid(40, 4), QByteArray(" EMF"));

        form->Button3->click();
        QCOMPARE(ui.Messages.size(), size_t{1});
        QCOMPARE(ui.Messages[0].Icon, QMessageBox::Information);
        QCOMPARE(ui.Messages[0].Caption, QStringLiteral("通知"));
        // Two carriage returns are the blank line between the sentences; the desktop test below
        // sees them as two newlines.
        QCOMPARE(ui.Messages[0].Text, QStringLiteral("该QRCode条码的矢量图已成功发送到剪贴板。可直接粘贴到\r\r"
                                                     "Word、Excel、WPS、CorelDraw、Illustrator等软件中。"));
        const QMimeData* data = QGuiApplication::clipboard()->mimeData();
        QVERIFY(data != nullptr);
        // Both metafile MIME types carry identical bytes, equal to the saved file.
        QCOMPARE(data->data(kMimeEmf), emf);
        QCOMPARE(data->data(kMimeXEmf), emf);
        QVERIFY(data->data(kMimeSvg).contains("<svg"));
        QImage png;
        QVERIFY(png.loadFromData(data->data(kMimePng), "PNG"));
        // The PNG's resolution is qRound(300 / 0.0254) = 11811 dots per metre, the default 300
        // dpi.
        QCOMPARE(png.dotsPerMeterX(), qRound(300 / 0.0254));
    }

    // Each save dialog offers its default type first and one more. The
    // extension of the name chosen picks the writer; a name without one, or
    // with one of another kind, gets the chosen type's, so that the file's
    // contents always match its name. Pictures are read back by zxing-cpp.
    void saveDialogsOfferTheOtherType_data()
    {
        // Each row: the language, which dialog (vector or bitmap), the name typed, the filter
        // picked, the name expected on disk, the writer that made it, and the filter string the
        // dialog must show.
        QTest::addColumn<TLanguage>("language");
        QTest::addColumn<bool>("vector");
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("chosen");  // the filter chosen; -1: the one offered
        QTest::addColumn<QString>("written");
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("filter");
        const QString bitmapZh = QStringLiteral("Bitmaps (*.bmp);;PNG 图像 (*.png)");
        const QString bitmapEn = QStringLiteral("Bitmaps (*.bmp);;PNG images (*.png)");
        const QString vectorZh =
            QStringLiteral("Enhanced Metafiles (*.emf);;SVG 矢量图 (*.svg);;PDF 文档 (*.pdf);;EPS 矢量图 (*.eps)");
        const QString vectorEn = QStringLiteral(
            "Enhanced Metafiles (*.emf);;SVG drawings (*.svg);;PDF documents (*.pdf);;Encapsulated PostScript (*.eps)");
        QTest::newRow("bmp") << TLanguage::Chinese << false << "a.bmp" << -1 << "a.bmp"
                             << "bmp" << bitmapZh;
        QTest::newRow("png") << TLanguage::Chinese << false << "a.png" << -1 << "a.png"
                             << "png" << bitmapZh;
        QTest::newRow("PNG, English") << TLanguage::English << false << "b.PNG" << -1 << "b.PNG"
                                      << "png" << bitmapEn;
        // Filter 0 is BMP, but a .png name is a bitmap type too, so the extension wins and PNG is
        // written.
        QTest::newRow("png beats the bmp filter") << TLanguage::English << false << "d.png" << 0 << "d.png"
                                                  << "png" << bitmapEn;
        // An extension of no known type is kept and the chosen filter's extension is appended.
        QTest::newRow("unknown extension: bmp") << TLanguage::English << false << "c.pic" << -1 << "c.pic.bmp"
                                                << "bmp" << bitmapEn;
        // .svg is a vector type, so in the bitmap dialog it is treated as unknown: filter 1
        // appends .png.
        QTest::newRow("svg in the bitmap one, png chosen") << TLanguage::English << false << "e.svg" << 1 << "e.svg.png"
                                                           << "png" << bitmapEn;
        QTest::newRow("no extension, png chosen") << TLanguage::Chinese << false << "f" << 1 << "f.png"
                                                  << "png" << bitmapZh;
        QTest::newRow("emf") << TLanguage::Chinese << true << "a.emf" << -1 << "a.emf"
                             << "emf" << vectorZh;
        QTest::newRow("svg, English") << TLanguage::English << true << "a.svg" << -1 << "a.svg"
                                      << "svg" << vectorEn;
        QTest::newRow("unknown extension: emf") << TLanguage::Chinese << true << "c.vec" << -1 << "c.vec.emf"
                                                << "emf" << vectorZh;
        // No filter picked, so the dialog's first type, EMF, is appended to a bitmap name.
        QTest::newRow("png in the vector one") << TLanguage::English << true << "g.png" << -1 << "g.png.emf"
                                               << "emf" << vectorEn;
        QTest::newRow("no extension, svg chosen") << TLanguage::English << true << "h" << 1 << "h.svg"
                                                  << "svg" << vectorEn;
        QTest::newRow("pdf") << TLanguage::Chinese << true << "p.pdf" << -1 << "p.pdf"
                             << "pdf" << vectorZh;
        // Filter 3 is the fourth vector type, EPS.
        QTest::newRow("no extension, eps chosen") << TLanguage::English << true << "q" << 3 << "q.eps"
                                                  << "eps" << vectorEn;
    }

    void saveDialogsOfferTheOtherType()
    {
        QFETCH(TLanguage, language);
        QFETCH(bool, vector);
        QFETCH(QString, name);
        QFETCH(int, chosen);
        QFETCH(QString, written);
        QFETCH(QString, kind);
        QFETCH(QString, filter);
        TRecordingUserInterface ui;
        // Built directly so that each row can choose its language.
        TfrmMain form(ui, TStartup{{FDir.filePath("Tasselgrid.ini"), FDir.filePath("user.ini")}, QUrl(), language});
        const QString text = QStringLiteral("save as %1").arg(name);
        form.Memo1->setPlainText(text);
        // Navy is looked up by its translated name; the symbol below uses 0x800000 for it.
        form.clBox1->setCurrentIndex(form.clBox1->findText(Tr(TText::ColourNavy, language)));
        ui.SaveAs = FDir.filePath(name);
        ui.SaveFilter = chosen;
        // Both the typed and the expected names are removed so that a file from an earlier row
        // cannot satisfy the checks.
        QFile::remove(ui.SaveAs);
        QFile::remove(FDir.filePath(written));
        (vector ? form.Button2 : form.Button1)->click();
        QCOMPARE(ui.Dialogs, std::vector<QString>{filter});
        QVERIFY(ui.Messages.empty());
        // When the name was extended, only the extended file may exist, not the typed one.
        if (written != name)
            QVERIFY(!QFile::exists(ui.SaveAs));
        const QByteArray bytes = Read(FDir.filePath(written));
        // Built from the memo text rather than the preview's data, so the comparison also checks
        // that the preview encoded the text unchanged.
        const TOutputSymbol symbol{text.toStdU16String(), form.Preview()->Options(), 6, 0x800000, 96};
        // Metafiles are only checked by signature here; the other vector formats are compared byte
        // for byte with their writers at 300 dpi.
        if (kind == QLatin1String("emf")) {
            QCOMPARE(bytes.mid(40, 4), QByteArray(" EMF"));
            return;
        }
        if (kind == QLatin1String("svg")) {
            QVERIFY(bytes.contains("<svg"));
            QCOMPARE(bytes, ToByteArray(*WriteSvg(symbol, 300, nullptr)));
            return;
        }
        if (kind == QLatin1String("pdf")) {
            QVERIFY(bytes.startsWith("%PDF-1.4"));
            QCOMPARE(bytes, ToByteArray(*WritePdf(symbol, 300, nullptr)));
            return;
        }
        if (kind == QLatin1String("eps")) {
            QVERIFY(bytes.startsWith("%!PS-Adobe-3.0 EPSF-3.0"));
            QCOMPARE(bytes, ToByteArray(*WriteEps(symbol, 300, nullptr)));
            return;
        }
        // The remaining kinds are bitmaps: a PNG or BMP signature according to the kind.
        QVERIFY(bytes.startsWith(kind == QLatin1String("png") ? QByteArray("\x89PNG") : QByteArray("BM")));
        QImage image;
        QVERIFY(image.loadFromData(bytes));
        // 19-pixel modules as above, plus the same 16 pixels; the version is read from the preview
        // because it depends on the text's length.
        QCOMPARE(image.width(), (17 + 4 * form.Preview()->SymbolVersion()) * 19 + 16);  // 19-pixel modules
        QCOMPARE(image.dotsPerMeterX(), kind == QLatin1String("png") ? qRound(300 / 0.0254) : 11812);
        // The picture is pasted on a page with 40 white pixels on every side before it is decoded.
        QImage page(image.width() + 80, image.height() + 80, QImage::Format_RGB32);
        page.fill(Qt::white);
        QPainter(&page).drawImage(40, 40, image);
        QCOMPARE(QString::fromStdString(tarnwick::test::ReadQRCode(page)), text);
    }

    // Each dialog opens with the last name chosen, in a format of its own:
    // saving a PNG and then pressing Save in the vector dialog makes a
    // metafile beside it, and leaves the PNG as it was.
    void saveDialogsOfferNamesOfTheirOwnFormats()
    {
        // After a PNG is saved, the vector dialog offers the same base name as .emf; after an SVG
        // it offers .svg with filter 1, and the bitmap dialog then offers .bmp with filter 0.
        TRecordingUserInterface ui;
        const auto form = Open(ui);
        form->Memo1->setPlainText(QStringLiteral("hello"));
        // A resolution of 600 for this test; the file names below are chosen to match.
        form->Edit6->setText(QStringLiteral("600"));
        const QString png = FDir.filePath(QStringLiteral("hello600.png"));
        const QString emf = FDir.filePath(QStringLiteral("hello600.emf"));
        const QString svg = FDir.filePath(QStringLiteral("hello600.svg"));
        for (const QString& path : {png, emf, svg})
            QFile::remove(path);
        ui.SaveAs = png;
        form->Button1->click();
        const QByteArray pngBytes = Read(png);
        QVERIFY(pngBytes.startsWith("\x89PNG"));

        // From here the recording interface accepts whatever name and filter the dialog offers,
        // recording both in Offered and OfferedFilters.
        ui.SaveOffered = true;
        form->Button2->click();
        QCOMPARE(ui.Offered.back(), emf);
        QCOMPARE(ui.OfferedFilters.back(), 0);
        // The vector save must not have rewritten the PNG.
        QCOMPARE(Read(png), pngBytes);
        QCOMPARE(Read(emf).mid(40, 4), QByteArray(" EMF"));

        // The vector dialog's second format is offered as it is, with its
        // filter; the bitmap dialog then offers the bitmap's name again.
        ui.SaveOffered = false;
        ui.SaveAs = svg;
        // The SVG name is answered explicitly, which makes it the last name chosen.
        form->Button2->click();
        QVERIFY(Read(svg).contains("<svg"));
        ui.SaveOffered = true;
        form->Button2->click();
        QCOMPARE(ui.Offered.back(), svg);
        QCOMPARE(ui.OfferedFilters.back(), 1);
        // The last name is an SVG, which is no bitmap type, so the bitmap dialog offers the BMP
        // name with its first filter rather than the earlier PNG.
        form->Button1->click();
        QCOMPARE(ui.Offered.back(), FDir.filePath(QStringLiteral("hello600.bmp")));
        QCOMPARE(ui.OfferedFilters.back(), 0);
        // Accepting the offer writes that BMP.
        QVERIFY(Read(FDir.filePath(QStringLiteral("hello600.bmp"))).startsWith("BM"));
        QCOMPARE(Read(png), pngBytes);
        QVERIFY(ui.Messages.empty());
    }

    // What the window shows is what is made: while a numeric field holds a
    // value it refused, every output that uses the field refuses with its
    // message and makes nothing; the value the field held before is not used.
    void refusedFieldStopsTheOutputs_data()
    {
        QTest::addColumn<TLanguage>("language");
        QTest::addColumn<bool>("moduleSize");  // Edit4, else Edit6
        QTest::addColumn<QString>("value");
        // Rows cover a negative size, a fraction and a leading blank for the module size, and zero
        // and a negative value for the resolution.
        QTest::newRow("module size -5") << TLanguage::Chinese << true << "-5";
        QTest::newRow("module size 1.5, English") << TLanguage::English << true << "1.5";
        QTest::newRow("module size with a blank") << TLanguage::Chinese << true << " 7";
        QTest::newRow("resolution 0") << TLanguage::Chinese << false << "0";
        QTest::newRow("resolution -300, English") << TLanguage::English << false << "-300";
    }

    void refusedFieldStopsTheOutputs()
    {
        QFETCH(TLanguage, language);
        QFETCH(bool, moduleSize);
        QFETCH(QString, value);
        TRecordingUserInterface ui;
        // Built directly so that each row can choose its language.
        TfrmMain form(ui, TStartup{{FDir.filePath("Tasselgrid.ini"), FDir.filePath("user.ini")}, QUrl(), language});
        form.Memo1->setPlainText(QStringLiteral("shown is made"));
        QLineEdit* field = moduleSize ? form.Edit4 : form.Edit6;
        field->setText(value);
        // The expected refusal text depends on which field holds the bad value.
        const QString message = Tr(moduleSize ? TText::ModuleSizeMessage : TText::OutputDpiMessage, language);
        QCOMPARE(form.Preview()->ModuleSize(), 6);  // the preview keeps the size it took last

        const QString bmp = FDir.filePath(QStringLiteral("refused.bmp"));
        const QString emf = FDir.filePath(QStringLiteral("refused.emf"));
        QFile::remove(bmp);
        QFile::remove(emf);
        // The clipboard takes ownership of this QMimeData; its text shows whether a refused copy
        // left the clipboard alone.
        auto* before = new QMimeData;
        before->setText(QStringLiteral("kept"));
        QGuiApplication::clipboard()->setMimeData(before);
        // Each press sets its own answer name first; the lambdas capture the form and interface by
        // reference.
        std::vector<std::function<void()>> outputs = {[&] {
                                                          ui.SaveAs = bmp;
                                                          form.Button1->click();
                                                      },
                                                      [&] {
                                                          ui.SaveAs = emf;
                                                          form.Button2->click();
                                                      },
                                                      [&] { form.Button3->click(); }};
        // The printer's own resolution: only the module size concerns it
        // (refused before any printer is looked for).
        if (moduleSize)
            outputs.push_back([&] { form.Button4Click(); });
        // Every output gives exactly the field's message, and only that.
        for (const auto& press : outputs) {
            ui.Messages.clear();
            press();
            QCOMPARE(ui.Messages.size(), size_t{1});
            QCOMPARE(ui.Messages[0].Text, message);
        }
        // No dialog opened, so each refusal came before a name was asked for.
        QVERIFY(ui.Dialogs.empty());
        QVERIFY(!QFile::exists(bmp));
        QVERIFY(!QFile::exists(emf));
        QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("kept"));

        // A value taken again is used: 4 screen pixels make 12-pixel modules
        // at 300 dpi (12.5, a half, goes to the even neighbour).
        form.Edit4->setText(QStringLiteral("4"));
        form.Edit6->setText(QStringLiteral("300"));
        ui.Messages.clear();
        ui.SaveAs = bmp;
        form.Button1->click();
        QVERIFY(ui.Messages.empty());
        QImage image(bmp);
        // 4 * 300 / 96 = 12.5, which goes to 12, so each module is 12 pixels wide plus the same
        // 16.
        QCOMPARE(image.width(), (17 + 4 * form.Preview()->SymbolVersion()) * 12 + 16);
    }

    // Qt's own save dialog as the user meets it, opening with "offered.emf".
    // It asks before replacing the file that will be written, not the one
    // typed: "typed.png" in the vector dialog is written as "typed.png.emf",
    // and that is the name it asks about. Choosing another type renames the
    // name in the box (Qt's dialog does), so that the type chosen is the
    // type written.
    void desktopSaveDialog_data()
    {
        // Each row: the name typed, whether SVG is picked, a file created first, the expected
        // answer and filter, and the text the replace prompt must contain.
        QTest::addColumn<QString>("typed");     // empty: the name offered
        QTest::addColumn<bool>("svgChosen");    // the second type picked in the box
        QTest::addColumn<QString>("existing");  // a file already there
        QTest::addColumn<QString>("answer");
        QTest::addColumn<int>("filter");
        QTest::addColumn<QString>("prompt");  // what the replace prompt names; empty: none
        // The typed name is extended to typed.png.emf, which exists, so the prompt names that
        // file.
        QTest::newRow("another kind, its metafile there") << "typed.png" << false << "typed.png.emf"
                                                          << "typed.png.emf" << 0 << "typed.png.emf";
        // Only typed2.png exists; what is written is typed2.png.emf, so no prompt is expected.
        QTest::newRow("another kind, its own file there") << "typed2.png" << false << "typed2.png"
                                                          << "typed2.png.emf" << 0 << "";
        // Nothing is typed; picking SVG renames the box's offered.emf to offered.svg.
        QTest::newRow("offered, svg chosen") << "" << true << ""
                                             << "offered.svg" << 1 << "";
        // The renamed file already exists, so the prompt names it.
        QTest::newRow("offered, svg chosen, it is there") << "" << true << "offered.svg"
                                                          << "offered.svg" << 1 << "offered.svg";
    }

    // Runs TDesktopUserInterface::AskSaveFileName for real, with a timer playing the user inside
    // the dialog's modal loop.
    void desktopSaveDialog()
    {
        QFETCH(QString, typed);
        QFETCH(bool, svgChosen);
        QFETCH(QString, existing);
        QFETCH(QString, answer);
        QFETCH(int, filter);
        QFETCH(QString, prompt);
        // Paired with the two filters below in the same order, EMF then SVG.
        static constexpr std::u16string_view formats[] = {u"emf", u"svg"};
        // Stale files from earlier rows would cause or hide a replace prompt.
        for (const QString& name : {typed, answer, QStringLiteral("offered.emf")})
            if (!name.isEmpty())
                QFile::remove(FDir.filePath(name));
        if (!existing.isEmpty()) {
            // Opening for writing creates an empty file, which is closed when the QFile leaves
            // scope.
            QFile file(FDir.filePath(existing));
            QVERIFY(file.open(QIODevice::WriteOnly));
        }
        // Plays the user: picks the type, types the name, confirms the
        // prompt, and cancels a dialog that opens again.
        QString dialogName, asked;
        int dialogs = 0;
        // Every 10 ms it looks at the active modal widget, which is either the replace prompt or
        // the save dialog.
        QTimer user;
        QObject::connect(&user, &QTimer::timeout, [&] {
            QWidget* modal = QApplication::activeModalWidget();
            // A replace prompt: its text is recorded, and Yes accepts the replacement.
            if (auto* box = qobject_cast<QMessageBox*>(modal)) {
                asked = box->text();
                box->button(QMessageBox::Yes)->click();
            } else if (auto* dialog = qobject_cast<QFileDialog*>(modal)) {
                // The dialog's object name is checked below to be SPD.
                dialogName = dialog->objectName();
                auto* edit = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
                auto* types = dialog->findChild<QComboBox*>(QStringLiteral("fileTypeCombo"));
                // A second dialog, or one without the expected child widgets, is rejected so that
                // the test fails at the comparisons instead of waiting forever.
                if (++dialogs > 1 || edit == nullptr || types == nullptr) {
                    dialog->reject();
                    return;
                }
                // One step down in the type box picks the second filter, SVG.
                if (svgChosen)
                    QTest::keyClick(types, Qt::Key_Down);
                edit->setFocus();
                if (!typed.isEmpty())
                    edit->setText(typed);
                // Queued: a timer does not fire again while its own handler
                // waits in the prompt's loop.
                QTimer::singleShot(0, edit, [edit] { QTest::keyClick(edit, Qt::Key_Return); });
            }
        });
        user.start(10);
        TDesktopUserInterface ui;
        // Blocks in the dialog's event loop until the timer's clicks finish it; the name offered
        // is offered.emf, with filter 0.
        const TSaveAnswer chosen =
            ui.AskSaveFileName({{QStringLiteral("Enhanced Metafiles (*.emf)"), QStringLiteral("SVG drawings (*.svg)")},
                                formats,
                                FDir.filePath(QStringLiteral("offered.emf")),
                                0});
        user.stop();
        QCOMPARE(dialogName, QStringLiteral("SPD"));
        // The dialog opened exactly once, so a prompt answered Yes did not reopen it.
        QCOMPARE(dialogs, 1);
        QCOMPARE(chosen.Name, FDir.filePath(answer));
        QCOMPARE(chosen.Filter, filter);
        if (prompt.isEmpty())
            QVERIFY2(asked.isEmpty(), qPrintable(asked));
        else
            QVERIFY2(asked.contains(prompt), qPrintable(asked));
    }

    // Pressing copy makes the metafile only; SVG and PNG are made when a
    // pasting program asks. The PNG is not offered above 4096 pixels a side.
    void clipboardMakesTheOtherFormatsWhenAsked_data()
    {
        QTest::addColumn<int>("version");
        QTest::addColumn<QString>("dpi");
        QTest::addColumn<int>("side");  // of the picture, in pixels
        QTest::addColumn<bool>("png");
        // 6 * 300 / 96 = 18.75, giving 19-pixel modules; 25 * 19 + 16 = 491.
        QTest::newRow("version 2 at 300 dpi") << 2 << "300" << 25 * 19 + 16 << true;
        // 6 * 368 / 96 = 23 exactly; 177 * 23 + 16 = 4087, within 4096, so PNG is offered.
        QTest::newRow("version 40 at 368 dpi: 4087 pixels") << 40 << "368" << 177 * 23 + 16 << true;
        // 6 * 384 / 96 = 24; 177 * 24 + 16 = 4264, past 4096, so no PNG.
        QTest::newRow("version 40 at 384 dpi: 4264 pixels") << 40 << "384" << 177 * 24 + 16 << false;
        // 6 * 1200 / 96 = 75 pixels a module.
        QTest::newRow("version 40 at 1200 dpi") << 40 << "1200" << 177 * 75 + 16 << false;
    }

    void clipboardMakesTheOtherFormatsWhenAsked()
    {
        QFETCH(int, version);
        QFETCH(QString, dpi);
        QFETCH(int, side);
        QFETCH(bool, png);
        TRecordingUserInterface ui;
        const auto form = Open(ui);
        form->Memo1->setPlainText(QStringLiteral("lazy"));
        form->ComboBox4->setCurrentIndex(version);
        form->Edit6->setText(dpi);
        // Confirms the version box really gave this version before anything is copied.
        QCOMPARE(form->Preview()->SymbolVersion(), version);
        form->Button3->click();
        QCOMPARE(ui.Messages.size(), size_t{1});
        QCOMPARE(ui.Messages[0].Caption, QStringLiteral("通知"));
        // Cast to the application's own MIME data so that Rendered() can show which formats have
        // been made.
        const auto* data = dynamic_cast<const TClipboardData*>(QGuiApplication::clipboard()->mimeData());
        QVERIFY(data != nullptr);
        // Right after the copy neither SVG nor PNG has been made.
        QVERIFY(!data->Rendered(kMimeSvg));
        QVERIFY(!data->Rendered(kMimePng));
        // The PNG is advertised, both by hasFormat and in formats(), only when the side is within
        // the limit.
        QCOMPARE(data->hasFormat(kMimePng), png);
        QCOMPARE(data->formats().contains(kMimePng), png);
        QVERIFY(data->hasFormat(kMimeEmf) && data->hasFormat(kMimeXEmf) && data->hasFormat(kMimeSvg));
        QCOMPARE(data->data(kMimeEmf).mid(40, 4), QByteArray(" EMF"));
        // Reading the metafile does not make the SVG.
        QVERIFY(!data->Rendered(kMimeSvg));

        const QByteArray svg = data->data(kMimeSvg);
        // Asking for SVG data makes it on the spot, and it does not make the PNG.
        QVERIFY(data->Rendered(kMimeSvg));
        QVERIFY(svg.contains(QStringLiteral("width=\"%1\"").arg(side).toUtf8()) || svg.contains("<svg"));
        QVERIFY(!data->Rendered(kMimePng));
        if (!png) {
            // Asking for a PNG that is not offered yields nothing and makes nothing.
            QVERIFY(data->data(kMimePng).isEmpty());
            QVERIFY(!data->Rendered(kMimePng));
            return;
        }
        QImage image;
        QVERIFY(image.loadFromData(data->data(kMimePng), "PNG"));
        QVERIFY(data->Rendered(kMimePng));
        QCOMPARE(image.width(), side);
        // Only the small picture is decoded; in these rows that is the version 2 one.
        if (side < 1000) {
            QImage page(image.width() + 80, image.height() + 80, QImage::Format_RGB32);
            page.fill(Qt::white);
            QPainter(&page).drawImage(40, 40, image);
            QCOMPARE(QString::fromStdString(tarnwick::test::ReadQRCode(page)), QStringLiteral("lazy"));
        }
    }

    // A metafile whose header would leave 32 bits (version 40, module size
    // 9999, 9999 dpi) is refused with a message, as the tool refuses it:
    // no file, and the clipboard keeps what it held.
    void metafileTooLargeForItsHeaderIsRefused_data()
    {
        QTest::addColumn<TLanguage>("language");
        QTest::newRow("Chinese") << TLanguage::Chinese;
        QTest::newRow("English") << TLanguage::English;
    }

    void metafileTooLargeForItsHeaderIsRefused()
    {
        QFETCH(TLanguage, language);
        TRecordingUserInterface ui;
        // Version 40, module size 9999 and 9999 dpi, opened in the row's language.
        const std::unique_ptr<TfrmMain> huge = OpenHuge(ui, language);
        TfrmMain& form = *huge;
        QCOMPARE(form.Preview()->SymbolVersion(), 40);
        QVERIFY(ui.Messages.empty());
        auto* before = new QMimeData;
        before->setText(QStringLiteral("kept"));
        QGuiApplication::clipboard()->setMimeData(before);

        ui.SaveAs = FDir.filePath(QStringLiteral("huge.emf"));
        QFile::remove(ui.SaveAs);
        // A vector save and a copy must both refuse, each with one critical message.
        for (QPushButton* button : {form.Button2, form.Button3}) {
            ui.Messages.clear();
            button->click();
            QCOMPARE(ui.Messages.size(), size_t{1});
            QCOMPARE(ui.Messages[0].Icon, QMessageBox::Critical);
            // 9999 screen pixels a module at 9999 dpi: 1,041,458 output pixels.
            const QString side = QString::number(177 * OutputModuleSize(9999, 9999, 96) + 16);
            // The message carries the width and height in output pixels and the resolution.
            QCOMPARE(ui.Messages[0].Text, Tr(TText::MetafileTooLarge, language, {side, side, "9999"}));
        }
        // No metafile was written and the clipboard was not replaced.
        QVERIFY(!QFile::exists(ui.SaveAs));
        QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("kept"));
    }

    // A bitmap or PNG the writer refuses (version 40, 9999 screen pixels a
    // module at 9999 dpi: past what a BMP can hold) is refused in the
    // window's language, not in the writer's English; no file is written.
    void bitmapRefusalIsInTheWindowsLanguage_data()
    {
        QTest::addColumn<TLanguage>("language");
        QTest::addColumn<QString>("suffix");
        // Rows cover both bitmap types in Chinese and the BMP in English.
        QTest::newRow("Chinese, bitmap") << TLanguage::Chinese << QStringLiteral("bmp");
        QTest::newRow("Chinese, PNG") << TLanguage::Chinese << QStringLiteral("png");
        QTest::newRow("English, bitmap") << TLanguage::English << QStringLiteral("bmp");
    }

    void bitmapRefusalIsInTheWindowsLanguage()
    {
        QFETCH(TLanguage, language);
        QFETCH(QString, suffix);
        TRecordingUserInterface ui;
        const std::unique_ptr<TfrmMain> huge = OpenHuge(ui, language);
        TfrmMain& form = *huge;
        QVERIFY(ui.Messages.empty());
        ui.SaveAs = FDir.filePath(QStringLiteral("huge.") + suffix);
        QFile::remove(ui.SaveAs);
        // The answer's suffix picks BMP or PNG, so both writers' refusals are covered.
        form.Button1->click();
        QCOMPARE(ui.Messages.size(), size_t{1});
        QCOMPARE(ui.Messages[0].Icon, QMessageBox::Critical);
        const QString side = QString::number(177 * OutputModuleSize(9999, 9999, 96) + 16);
        // The translated text with the side twice, rather than whatever the writer reported.
        QCOMPARE(ui.Messages[0].Text, Tr(TText::BitmapTooLarge, language, {side, side}));
        QVERIFY(!QFile::exists(ui.SaveAs));
    }

    // The notice over the window, its two carriage returns a blank line.
    void noticeBoxIsOwnedByTheWindow_data()
    {
        QTest::addColumn<TLanguage>("language");
        QTest::addColumn<QString>("first");
        QTest::addColumn<QString>("second");
        QTest::newRow("Chinese") << TLanguage::Chinese
                                 << QStringLiteral("该QRCode条码的矢量图已成功发送到剪贴板。可直接粘贴到")
                                 << QStringLiteral("Word、Excel、WPS、CorelDraw、Illustrator等软件中。");
        QTest::newRow("English") << TLanguage::English
                                 << QStringLiteral("The QR Code's vector image is on the clipboard. Paste it into")
                                 << QStringLiteral("Word, Excel, WPS, CorelDraw, Illustrator and other programs.");
    }

    // Uses the real desktop interface, so a real message box opens during the copy and is caught
    // by polling.
    void noticeBoxIsOwnedByTheWindow()
    {
        QFETCH(TLanguage, language);
        QFETCH(QString, first);
        QFETCH(QString, second);
        TDesktopUserInterface ui;
        TfrmMain form(ui, TStartup{{FDir.filePath("Tasselgrid.ini"), FDir.filePath("user.ini")}, QUrl(), language});
        // The window must be shown and exposed before it can be the box's visible parent.
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        form.Memo1->setPlainText(QStringLiteral("notice"));
        // Only the first box seen is recorded; the QPointer becomes null if that box is destroyed.
        QPointer<QMessageBox> seen;
        QWidget* parent = nullptr;
        QString text, caption;
        Qt::TextFormat format = Qt::AutoText;
        QTimer poll;
        connect(&poll, &QTimer::timeout, this, [&] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            // Nothing to do until a box is modal, and nothing once the box has been recorded.
            if (box == nullptr || seen)
                return;
            seen = box;
            parent = box->parentWidget();
            text = box->text();
            caption = box->windowTitle();
            format = box->textFormat();
            // Accepting ends the box's exec, which lets the click below return.
            box->accept();
        });
        poll.start(10);
        // The copy shows the notice and returns only after the timer has accepted it.
        form.Button3->click();
        poll.stop();
        QVERIFY(parent != nullptr);
        // The box's parent is the form itself, not some other window.
        QCOMPARE(parent, static_cast<QWidget*>(&form));
        QCOMPARE(caption, Tr(TText::NoticeCaption, language));
        // Plain text, so the message is not read as rich text.
        QCOMPARE(format, Qt::PlainText);
        // The two carriage returns reach the box as two newlines, a blank line.
        QCOMPARE(text, first + QStringLiteral("\n\n") + second);
    }

    void printButtonNeedsADefaultPrinter()
    {
        TRecordingUserInterface ui;
        const auto form = Open(ui);
        // The print button is enabled exactly when a default printer exists.
        QCOMPARE(form->Button4->isEnabled(), HasDefaultPrinter());
    }
};

// Creates the application object the widgets and clipboard need, then runs every slot above.
QTEST_MAIN(tst_Outputs)
#include "tst_outputs.moc"
