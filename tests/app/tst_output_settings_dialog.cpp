// "Output settings…" as the user meets it: the dialog in both languages (its
// names, its keyboard, its refusals), "More colours…" in the colour list, the
// physical size the window shows, and the files written with a quiet zone, a
// background or none, read back by the programs people open them with.
#include <QAccessible>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtEndian>
#include <QtTest>

#include "app/Clipboard.h"
#include "app/ColorBox.h"
#include "app/MainForm.h"
#include "app/OutputSettingsDialog.h"
#include "app/Printing.h"
#include "app/QRPreview.h"
#include "app/Widgets.h"
#include "output/Bitmap.h"
#include "output/Eps.h"
#include "output/Metafile.h"
#include "output/Pdf.h"
#include "output/Svg.h"
#include "tests/app/FormFixture.h"
#include "tests/app/RecordingUserInterface.h"
#include "tests/support/TestSupport.h"
#include "tests/support/ZXingImage.h"

namespace {

QByteArray Read(const QString& Path)
{
    QFile file(Path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// An outside program's standard output; empty when it fails.
QString Run(const QString& Program, const QStringList& Arguments)
{
    QProcess process;
    process.start(Program, Arguments);
    if (!process.waitForFinished(60000) || process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0) {
        qWarning("%s failed: %s", qPrintable(Program), process.readAllStandardError().constData());
        return QString();
    }
    return QString::fromUtf8(process.readAllStandardOutput()).trimmed();
}

// Whether an outside program that writes a file ran through.
bool Runs(const QString& Program, const QStringList& Arguments)
{
    QProcess process;
    process.start(Program, Arguments);
    return process.waitForFinished(60000) && process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
}

// zbarimg's reading of a picture file: the text alone.
QString Zbar(const QString& Path) { return Run(QStringLiteral("zbarimg"), {"--raw", "-q", Path}); }

// ImageMagick's colour of one pixel, as "srgba(...)" or "srgb(...)" or a name.
QString Pixel(const QString& Path, int X, int Y)
{
    return Run(QStringLiteral("/usr/bin/convert"),
               {Path, "-format", QStringLiteral("%[pixel:p{%1,%2}]").arg(X).arg(Y), "info:"});
}

// Its opacity there, 0 (transparent) to 1.
QString Alpha(const QString& Path, int X, int Y)
{
    return Run(QStringLiteral("/usr/bin/convert"),
               {Path, "-format", QStringLiteral("%[fx:p{%1,%2}.a]").arg(X).arg(Y), "info:"});
}

}  // namespace

class tst_OutputSettingsDialog : public QObject {
    Q_OBJECT

private:
    QTemporaryDir FDir;

    std::unique_ptr<TfrmMain> Open(TRecordingUserInterface& Ui, TLanguage Language = TLanguage::English)
    {
        return ShowForm(MakeForm(Ui, FDir, Language));
    }

    // Presses "Output settings…" and waits for the dialog to take the keyboard.
    static TOutputSettingsDialog* OpenDialog(TfrmMain& Form)
    {
        QTest::mouseClick(Form.OutputSettingsButton, Qt::LeftButton);
        TOutputSettingsDialog* dialog = Form.OutputSettingsDialog();
        return WaitActive(dialog) ? dialog : nullptr;
    }

    static bool Closed(TfrmMain& Form)
    {
        return QTest::qWaitFor([&] { return Form.OutputSettingsDialog() == nullptr; });
    }

    // The settings chosen through the dialog, as a user would: typed, picked, OK.
    static bool Choose(TfrmMain& Form, const QString& QuietZone, int Background, TColor Colour = 0,
                       const QString& Size = QString())
    {
        TOutputSettingsDialog* dialog = OpenDialog(Form);
        if (dialog == nullptr)
            return false;
        dialog->QuietZoneEdit->setText(QuietZone);
        dialog->BackgroundList->setCurrentIndex(Background);
        if (Background == TOutputSettingsDialog::BackgroundColour)
            dialog->BackgroundColourBox->Select(Colour);
        dialog->SizeEdit->setText(Size);
        dialog->OkButton->click();
        return Closed(Form);
    }

    static QString AccessibleName(QWidget* Widget)
    {
        QAccessibleInterface* face = QAccessible::queryAccessibleInterface(Widget);
        return face != nullptr ? face->text(QAccessible::Name) : QString();
    }

private slots:
    void initTestCase() { QVERIFY(FDir.isValid()); }

    void dialogNamesAndKeyboard_data()
    {
        QTest::addColumn<TLanguage>("language");
        QTest::newRow("Chinese") << TLanguage::Chinese;
        QTest::newRow("English") << TLanguage::English;
    }

    // Every field named by the caption beside it, in the window's language;
    // Tab runs down the dialog, skipping the colour list until a colour is
    // the background; Escape leaves the settings as they were.
    void dialogNamesAndKeyboard()
    {
        QFETCH(TLanguage, language);
        TRecordingUserInterface ui;
        const auto form = Open(ui, language);
        QVERIFY(form != nullptr);
        TOutputSettingsDialog* dialog = OpenDialog(*form);
        QVERIFY(dialog != nullptr);
        QCOMPARE(dialog->windowTitle(), Tr(TText::OutputSettingsCaption, language));
        const std::pair<QLabel*, QWidget*> captions[] = {{dialog->QuietZoneCaption, dialog->QuietZoneEdit},
                                                         {dialog->BackgroundCaption, dialog->BackgroundList},
                                                         {dialog->BackgroundColourCaption, dialog->BackgroundColourBox},
                                                         {dialog->SizeCaption, dialog->SizeEdit}};
        const TText texts[] = {TText::QuietZoneCaption, TText::BackgroundCaption, TText::BackgroundColourCaption,
                               TText::SizeCaption};
        for (size_t i = 0; i < std::size(captions); ++i) {
            const auto [caption, field] = captions[i];
            QCOMPARE(caption->buddy(), field);
            QCOMPARE(QString(caption->text()).remove(QLatin1Char('&')), Tr(texts[i], language));
            // What a screen reader says of the field: its caption, without the access key's mark.
            QCOMPARE(AccessibleName(field), Tr(texts[i], language));
        }
        QCOMPARE(dialog->OkButton->text(), Tr(TText::DialogOk, language));
        QCOMPARE(dialog->CancelButton->text(), Tr(TText::DialogCancel, language));
        QCOMPARE(dialog->BackgroundColourBox->itemText(dialog->BackgroundColourBox->count() - 1),
                 Tr(TText::MoreColours, language));

        QCOMPARE(QApplication::focusWidget(), dialog->QuietZoneEdit);
        const QWidget* const order[] = {dialog->BackgroundList, dialog->SizeEdit, dialog->OkButton,
                                        dialog->CancelButton};
        for (const QWidget* next : order) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            QCOMPARE(QApplication::focusWidget(), next);
        }
        // A colour as the background: its list joins the keyboard's round.
        dialog->BackgroundList->setFocus();
        QTest::keyClick(dialog->BackgroundList, Qt::Key_Down);
        QCOMPARE(dialog->BackgroundList->currentIndex(), int(TOutputSettingsDialog::BackgroundColour));
        QTest::keyClick(dialog->BackgroundList, Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), dialog->BackgroundColourBox);
        if (language == TLanguage::English) {
            // The access keys of the captions.
            QTest::keyClick(dialog, Qt::Key_S, Qt::AltModifier);
            QCOMPARE(QApplication::focusWidget(), dialog->SizeEdit);
            QTest::keyClick(dialog, Qt::Key_Q, Qt::AltModifier);
            QCOMPARE(QApplication::focusWidget(), dialog->QuietZoneEdit);
        }
        QTest::keyClicks(dialog->QuietZoneEdit, QStringLiteral("4"));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        QVERIFY(Closed(*form));
        QVERIFY(form->OutputSettings() == tasselgrid::TOutputSettings{});

        // Return is OK.
        dialog = OpenDialog(*form);
        QVERIFY(dialog != nullptr);
        QTest::keyClicks(dialog->QuietZoneEdit, QStringLiteral("4"));
        QTest::keyClick(dialog->QuietZoneEdit, Qt::Key_Return);
        QVERIFY(Closed(*form));
        QCOMPARE(form->OutputSettings().QuietZone, 4);
        QVERIFY(ui.Messages.empty());
    }

    void refusals_data()
    {
        QTest::addColumn<TLanguage>("language");
        QTest::addColumn<QString>("quietZone");
        QTest::addColumn<QString>("size");
        QTest::addColumn<QString>("dpi");
        QTest::addColumn<QString>("says");
        QTest::addColumn<bool>("sizeRefused");
        const auto en = TLanguage::English;
        const auto zh = TLanguage::Chinese;
        QTest::newRow("quiet zone above 40") << en << "41"
                                             << ""
                                             << "300"
                                             << "from 0 to 40" << false;
        QTest::newRow("quiet zone not a number, Chinese") << zh << "four"
                                                          << ""
                                                          << "300"
                                                          << "0 到 40" << false;
        QTest::newRow("size above 1000") << en << ""
                                         << "1200"
                                         << "300"
                                         << "from 1 to 1000" << true;
        QTest::newRow("size not a number, Chinese") << zh << ""
                                                    << "30mm"
                                                    << "300"
                                                    << "1 到 1000" << true;
        // "hello" is 21 modules: one field step at 300 dpi is 3 pixels, 5.334 mm.
        QTest::newRow("size below the smallest") << en << ""
                                                 << "5"
                                                 << "300"
                                                 << "cannot be smaller than 5.34 mm" << true;
        QTest::newRow("size below the smallest, Chinese") << zh << ""
                                                          << "5"
                                                          << "300"
                                                          << "最小为 5.34 毫米" << true;
        QTest::newRow("no resolution to size at") << en << ""
                                                  << "30"
                                                  << "0" << Tr(TText::OutputDpiMessage, en) << true;
    }

    // A refused field keeps the dialog open with the reason under the
    // fields and the focus in the field; nothing changes in the window.
    void refusals()
    {
        QFETCH(TLanguage, language);
        QFETCH(QString, quietZone);
        QFETCH(QString, size);
        QFETCH(QString, dpi);
        QFETCH(QString, says);
        QFETCH(bool, sizeRefused);
        TRecordingUserInterface ui;
        const auto form = Open(ui, language);
        QVERIFY(form != nullptr);
        form->Memo1->setPlainText(QStringLiteral("hello"));
        form->Edit6->setText(dpi);
        TOutputSettingsDialog* dialog = OpenDialog(*form);
        QVERIFY(dialog != nullptr);
        dialog->QuietZoneEdit->setText(quietZone);
        dialog->SizeEdit->setText(size);
        dialog->OkButton->click();
        QVERIFY(dialog->isVisible());
        QVERIFY2(dialog->Message->text().contains(says), qPrintable(dialog->Message->text()));
        QVERIFY(dialog->Message->isVisible());
        QCOMPARE(QApplication::focusWidget(), sizeRefused ? dialog->SizeEdit : dialog->QuietZoneEdit);
        QVERIFY(!dialog->AcceptedSettings());
        dialog->reject();
        QVERIFY(Closed(*form));
        QCOMPARE(form->Edit4->text(), QStringLiteral("6"));
        QVERIFY(form->OutputSettings() == tasselgrid::TOutputSettings{});
        QVERIFY(ui.Messages.empty());
    }

    // A size sets the module size field, as typing would; the window then
    // shows what a file measures.
    void sizeSetsTheModuleSize()
    {
        TRecordingUserInterface ui;
        const auto form = Open(ui);
        QVERIFY(form != nullptr);
        form->Memo1->setPlainText(QStringLiteral("hello"));
        QCOMPARE(form->OutputSize->text(),
                 QStringLiteral("35.1\u00A0×\u00A035.1\u00A0mm at 300\u00A0dpi, margin included"));
        QVERIFY(form->OutputSize->isVisible());
        // 30 mm over 21 modules: 16 pixels a module (a field of 5) at 300 dpi.
        QVERIFY(Choose(*form, QStringLiteral("4"), TOutputSettingsDialog::BackgroundDesigned, 0, QStringLiteral("30")));
        QCOMPARE(form->Edit4->text(), QStringLiteral("5"));
        QCOMPARE(form->Preview()->ModuleSize(), 5);
        // (21 + 2 * 4) * 16 pixels at 300 dpi.
        QCOMPARE(form->OutputSize->text(),
                 QStringLiteral("39.3\u00A0×\u00A039.3\u00A0mm at 300\u00A0dpi, margin included"));
        form->Edit6->setText(QStringLiteral("600"));
        // 31 pixels a module at 600 dpi (31.25 rounded).
        QCOMPARE(form->OutputSize->text(),
                 QStringLiteral("38.1\u00A0×\u00A038.1\u00A0mm at 600\u00A0dpi, margin included"));
        form->Edit6->setText(QStringLiteral("0"));
        QVERIFY(form->OutputSize->isHidden());
        // The size in the box's lower right corner, clear of the about lines.
        form->Edit6->setText(QString());
        QVERIFY(form->OutputSize->isVisible());
        QVERIFY(form->ScrBox->rect().contains(form->OutputSize->geometry()));
        for (const QLabel* about : {form->Label18, form->Label19, form->Label20})
            QVERIFY(!about->geometry().intersects(form->OutputSize->geometry()));
        QVERIFY(ui.Messages.empty());
    }

    // "More colours…" asks for a colour; one chosen becomes the list's custom
    // entry and the preview's colour; cancelling brings back the colour before.
    void moreColours()
    {
        TRecordingUserInterface ui;
        const auto form = Open(ui);
        QVERIFY(form != nullptr);
        TColorBox* box = form->clBox1;
        QCOMPARE(box->itemText(box->count() - 1), QStringLiteral("More colours…"));
        const int navy = box->findText(QStringLiteral("Navy"));
        box->setCurrentIndex(navy);
        const int items = box->count();

        box->setCurrentIndex(box->MoreColoursIndex());
        QCOMPARE(ui.ColorAsked, std::vector<QColor>{QColor(0, 0, 0x80)});
        QCOMPARE(box->currentIndex(), navy);
        QCOMPARE(form->Preview()->DrawColor(), RGBToColor(0, 0, 0x80));

        ui.ColorAnswer = QColor(0x12, 0x34, 0x56);
        box->setCurrentIndex(box->MoreColoursIndex());
        QCOMPARE(box->count(), items + 1);
        QCOMPARE(box->currentText(), QStringLiteral("Custom #123456"));
        QCOMPARE(box->Selected(), RGBToColor(0x12, 0x34, 0x56));
        QCOMPARE(form->Preview()->DrawColor(), RGBToColor(0x12, 0x34, 0x56));
        // Another replaces it; a cancel goes back to it.
        ui.ColorAnswer = QColor(0x65, 0x43, 0x21);
        box->setCurrentIndex(box->MoreColoursIndex());
        QCOMPARE(box->count(), items + 1);
        QCOMPARE(box->currentText(), QStringLiteral("Custom #654321"));
        ui.ColorAnswer = QColor();
        box->setCurrentIndex(box->MoreColoursIndex());
        QCOMPARE(box->Selected(), RGBToColor(0x65, 0x43, 0x21));
        // The keyboard reaches it too: Down from the custom entry.
        ui.ColorAnswer = QColor(0x00, 0x80, 0x40);
        box->setFocus();
        QTest::keyClick(box, Qt::Key_Down);
        QCOMPARE(box->Selected(), RGBToColor(0x00, 0x80, 0x40));

        // The background's list offers it too, opened on its white.
        TOutputSettingsDialog* dialog = OpenDialog(*form);
        QVERIFY(dialog != nullptr);
        dialog->BackgroundList->setCurrentIndex(TOutputSettingsDialog::BackgroundColour);
        ui.ColorAsked.clear();
        ui.ColorAnswer = QColor(0xFA, 0xF0, 0xE6);
        dialog->BackgroundColourBox->setCurrentIndex(dialog->BackgroundColourBox->MoreColoursIndex());
        QCOMPARE(ui.ColorAsked, std::vector<QColor>{QColor(Qt::white)});
        dialog->OkButton->click();
        QVERIFY(Closed(*form));
        QCOMPARE(form->OutputSettings().Background, std::optional<uint32_t>(0x00E6F0FA));
        QVERIFY(ui.Messages.empty());
    }

    // Yellow on white, or on yellow: the window warns in the invitation's
    // place, and writes all the same.
    void lowContrastIsWarnedAbout()
    {
        TRecordingUserInterface ui;
        const auto form = Open(ui);
        QVERIFY(form != nullptr);
        QVERIFY(form->ContrastNote->isHidden());
        form->clBox1->setCurrentIndex(form->clBox1->findText(QStringLiteral("Yellow")));
        QVERIFY(form->ContrastNote->isVisible());
        QVERIFY(form->ContrastNote->text().contains(QStringLiteral("below 3:1")));
        QVERIFY(form->Label21->isHidden());
        ui.SaveAs = FDir.filePath("yellow.png");
        form->Button1->click();
        QVERIFY(ui.Messages.empty());
        QVERIFY(QFile::exists(ui.SaveAs));
        // Navy reads well on a yellow background; white on it does not.
        form->clBox1->setCurrentIndex(form->clBox1->findText(QStringLiteral("Navy")));
        QVERIFY(Choose(*form, QString(), TOutputSettingsDialog::BackgroundColour, RGBToColor(0xFF, 0xFF, 0)));
        QVERIFY(form->ContrastNote->isHidden());
        QVERIFY(form->Label21->isVisible());
        form->clBox1->setCurrentIndex(form->clBox1->findText(QStringLiteral("White")));
        QCOMPARE(form->ContrastNote->text(), Tr(TText::ContrastLighter, TLanguage::English));
        // The dialog tells it too, beside the background.
        TOutputSettingsDialog* dialog = OpenDialog(*form);
        QVERIFY(dialog != nullptr);
        QVERIFY(dialog->BackgroundNote->isVisible());
        QCOMPARE(dialog->BackgroundNote->text(), Tr(TText::ContrastLighter, TLanguage::English));
        dialog->reject();
        QVERIFY(Closed(*form));
    }

    // Without a choice every output is the writers' designed picture, byte for byte.
    void defaultsAreAsDesigned()
    {
        TRecordingUserInterface ui;
        const auto form = Open(ui);
        QVERIFY(form != nullptr);
        form->Memo1->setPlainText(QStringLiteral("defaults"));
        // Opened and confirmed without a change: still the design.
        QVERIFY(Choose(*form, QString(), TOutputSettingsDialog::BackgroundDesigned));
        QVERIFY(form->OutputSettings() == tasselgrid::TOutputSettings{});
        const TOutputSymbol designed{u"defaults", form->Preview()->Options(), 6, 0, 96};
        const struct {
            const char* Name;
            QPushButton* Button;
            QByteArray Expected;
        } files[] = {
            {"d.bmp", form->Button1, ToByteArray(*WriteBitmap(designed, 300, true, nullptr))},
            {"d.png", form->Button1, ToByteArray(*WritePng(designed, 300, true, nullptr))},
            {"d.svg", form->Button2, ToByteArray(*WriteSvg(designed, 300, nullptr))},
            {"d.pdf", form->Button2, ToByteArray(*WritePdf(designed, 300, nullptr))},
            {"d.eps", form->Button2, ToByteArray(*WriteEps(designed, 300, nullptr))},
        };
        for (const auto& file : files) {
            ui.SaveAs = FDir.filePath(file.Name);
            file.Button->click();
            QCOMPARE(Read(ui.SaveAs), file.Expected);
        }
        QVERIFY(ui.Messages.empty());
    }

    // A quiet zone of 4 modules and no background: the PNG's corner is
    // transparent, and on a coloured page it scans; the SVG has no
    // background; the BMP is white, and the program says so.
    void transparentOutputs()
    {
        TRecordingUserInterface ui;
        const auto form = Open(ui);
        QVERIFY(form != nullptr);
        const QString text = QStringLiteral("clear");
        form->Memo1->setPlainText(text);
        form->clBox1->setCurrentIndex(form->clBox1->findText(QStringLiteral("Navy")));
        QVERIFY(Choose(*form, QStringLiteral("4"), TOutputSettingsDialog::BackgroundTransparent));
        const int side = (17 + 4 * form->Preview()->SymbolVersion() + 8) * 19;

        ui.SaveAs = FDir.filePath("clear.png");
        form->Button1->click();
        QVERIFY(ui.Messages.empty());
        QCOMPARE(Run("identify", {"-format", "%w %h", ui.SaveAs}), QStringLiteral("%1 %1").arg(side));
        QCOMPARE(Alpha(ui.SaveAs, 0, 0), QStringLiteral("0"));
        const QString onColour = FDir.filePath("clear-on-colour.png");
        QVERIFY(Runs("/usr/bin/convert", {ui.SaveAs, "-background", "#F0E68C", "-flatten", onColour}));
        QCOMPARE(Pixel(onColour, 0, 0), QStringLiteral("srgb(240,230,140)"));
        QCOMPARE(Zbar(onColour), text);

        ui.SaveAs = FDir.filePath("clear.svg");
        form->Button2->click();
        const QByteArray svg = Read(ui.SaveAs);
        QVERIFY(!svg.contains("fill=\"#FFFFFF\"") && !svg.contains("fill=\"#ffffff\""));
        const QString rendered = FDir.filePath("clear-svg.png");
        QVERIFY(Runs("rsvg-convert", {"-o", rendered, ui.SaveAs}));
        QCOMPARE(Alpha(rendered, 1, 1), QStringLiteral("0"));

        ui.SaveAs = FDir.filePath("clear.bmp");
        form->Button1->click();
        QCOMPARE(ui.Messages.size(), size_t{1});
        QCOMPARE(ui.Messages[0].Text, Tr(TText::BitmapNotTransparent, TLanguage::English));
        QCOMPARE(ui.Messages[0].Icon, QMessageBox::Information);
        QCOMPARE(Pixel(ui.SaveAs, 0, 0), QStringLiteral("srgb(255,255,255)"));
        QCOMPARE(Zbar(ui.SaveAs), text);

        // Black modules make the one-bit pictures: transparent all the same.
        form->clBox1->setCurrentIndex(0);
        ui.Messages.clear();
        ui.SaveAs = FDir.filePath("clear-black.png");
        form->Button1->click();
        QVERIFY(ui.Messages.empty());
        QCOMPARE(Alpha(ui.SaveAs, 0, 0), QStringLiteral("0"));
        QCOMPARE(Alpha(ui.SaveAs, 4 * 19, 4 * 19), QStringLiteral("1"));

        // The clipboard's picture keeps the quiet zone and the transparency.
        std::unique_ptr<TClipboardData> data = MakeClipboardData(
            TOutputSymbol{text.toStdU16String(), form->Preview()->Options(), 6, 0x800000, 96, 4, std::nullopt, true},
            300, false, {}, nullptr);
        QVERIFY(data != nullptr);
        const QImage pasted = QImage::fromData(data->data(kMimePng));
        QCOMPARE(pasted.width(), side);
        QCOMPARE(qAlpha(pasted.pixel(0, 0)), 0);
    }

    // A margin of 10 modules on a light yellow page: the PDF's page measures
    // the symbol with its quiet zone at the resolution, its corner has the
    // background, and it scans once rendered by poppler.
    void colouredPdfAndPng()
    {
        TRecordingUserInterface ui;
        const auto form = Open(ui, TLanguage::Chinese);
        QVERIFY(form != nullptr);
        const QString text = QStringLiteral("page");
        form->Memo1->setPlainText(text);
        QVERIFY(
            Choose(*form, QStringLiteral("10"), TOutputSettingsDialog::BackgroundColour, RGBToColor(0xFF, 0xFF, 0xC0)));
        QVERIFY(ui.Messages.empty());
        const int modules = 17 + 4 * form->Preview()->SymbolVersion() + 20;

        ui.SaveAs = FDir.filePath("page.pdf");
        form->Button2->click();
        QVERIFY(ui.Messages.empty());
        QVERIFY(Runs("qpdf", {"--check", ui.SaveAs}));
        const QString info = Run("pdfinfo", {ui.SaveAs});
        const QString points = QString::number(modules * 19 * 72.0 / 300, 'f', 2);
        QVERIFY2(info.contains(QStringLiteral(" %1 x %1 pts").arg(points)), qPrintable(info));
        const QString base = FDir.filePath("page-pdf");
        QVERIFY(Runs("pdftoppm", {"-r", "300", "-png", "-singlefile", ui.SaveAs, base}));
        QCOMPARE(Pixel(base + ".png", 2, 2), QStringLiteral("srgb(255,255,192)"));
        QCOMPARE(Zbar(base + ".png"), text);

        // The EPS the same, drawn by Ghostscript within its bounding box.
        ui.SaveAs = FDir.filePath("page.eps");
        form->Button2->click();
        QVERIFY(ui.Messages.empty());
        const QString eps = FDir.filePath("page-eps.png");
        QVERIFY(Runs("gs", {"-q", "-dSAFER", "-dBATCH", "-dNOPAUSE", "-dEPSCrop", "-sDEVICE=png16m", "-r300", "-o", eps,
                            ui.SaveAs}));
        QCOMPARE(Run("identify", {"-format", "%w", eps}), QString::number(modules * 19));
        QCOMPARE(Pixel(eps, 2, 2), QStringLiteral("srgb(255,255,192)"));
        QCOMPARE(Zbar(eps), text);

        ui.SaveAs = FDir.filePath("page.png");
        form->Button1->click();
        QCOMPARE(Run("identify", {"-format", "%w", ui.SaveAs}), QString::number(modules * 19));
        QCOMPARE(Pixel(ui.SaveAs, 0, 0), QStringLiteral("srgb(255,255,192)"));
        QCOMPARE(Zbar(ui.SaveAs), text);

        // The metafile paints the background first: its first brush has the
        // colour, then the modules' (EMR_CREATEBRUSHINDIRECT, 39; the colour
        // 16 bytes into the record).
        ui.SaveAs = FDir.filePath("page.emf");
        form->Button2->click();
        QVERIFY(ui.Messages.empty());
        const QByteArray emf = Read(ui.SaveAs);
        QCOMPARE(emf.mid(40, 4), QByteArray(" EMF"));
        std::vector<quint32> brushes;
        for (qsizetype at = 0; at + 8 <= emf.size();) {
            const quint32 type = qFromLittleEndian<quint32>(emf.constData() + at);
            const quint32 size = qFromLittleEndian<quint32>(emf.constData() + at + 4);
            if (size < 8)
                break;
            if (type == 39)
                brushes.push_back(qFromLittleEndian<quint32>(emf.constData() + at + 16));
            at += size;
        }
        QCOMPARE(brushes, (std::vector<quint32>{0x00C0FFFF, 0x00000000}));
        // Its frame (hundredths of a millimetre) holds the quiet zone: the
        // picture's physical size at the resolution, to a hundredth.
        const int frame = qFromLittleEndian<qint32>(emf.constData() + 32);
        QVERIFY2(qAbs(frame - modules * 19 * 2540.0 / 300) <= 1, qPrintable(QString::number(frame)));
    }

    // The printout at 300 dpi, painted as on the page: as designed, the
    // symbol alone a quarter inch in; with a quiet zone of 4 modules and a
    // background, the symbol 4 modules further in on that background, and a
    // scanner reads it.
    void printoutHonoursTheSettings()
    {
        const QString text = QStringLiteral("printed");
        TOutputSymbol symbol{text.toStdU16String(), 0, 6, 0x800000, 96};
        const int modules = tasselgrid::SymbolModules(symbol);
        const auto paint = [&](const TOutputSymbol& Symbol, TPrintout* Printout) {
            const TOutputLayout layout = LayOutSymbol(Symbol, 300);
            *Printout = PlacePrintout(Symbol, layout, 300);
            QImage page(1000, 1000, QImage::Format_RGB32);
            page.fill(Qt::white);
            QPainter painter(&page);
            PaintPrintout(painter, Symbol, layout, *Printout);
            return page;
        };
        TPrintout designed;
        const QImage plain = paint(symbol, &designed);
        const RECT expected = {75, 75, 75 + modules * 19, 75 + modules * 19};
        QCOMPARE(designed.Placed, expected);
        QCOMPARE(designed.SymbolLeft, 75);
        QCOMPARE(plain.pixelColor(75, 75), QColor(0, 0, 0x80));  // the finder's corner

        symbol.QuietZone = 4;
        symbol.Background = 0x00C0FFFF;
        TPrintout framed;
        const QImage page = paint(symbol, &framed);
        const RECT wider = {75, 75, 75 + (modules + 8) * 19, 75 + (modules + 8) * 19};
        QCOMPARE(framed.Placed, wider);
        QCOMPARE(framed.SymbolLeft, 75 + 4 * 19);
        QCOMPARE(page.pixelColor(74, 74), QColor(Qt::white));
        QCOMPARE(page.pixelColor(75, 75), QColor(0xFF, 0xFF, 0xC0));
        QCOMPARE(page.pixelColor(75 + 4 * 19, 75 + 4 * 19), QColor(0, 0, 0x80));
        QCOMPARE(QString::fromStdString(tarnwick::test::ReadQRCode(page)), text);
        // Transparent: no background, the quiet zone still kept.
        symbol.Transparent = true;
        const QImage clear = paint(symbol, &framed);
        QCOMPARE(clear.pixelColor(75, 75), QColor(Qt::white));
        QCOMPARE(framed.SymbolLeft, 75 + 4 * 19);
    }
};

QTEST_MAIN(tst_OutputSettingsDialog)
#include "tst_output_settings_dialog.moc"
