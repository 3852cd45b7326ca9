// The "Content…" button and its dialog, driven as a user drives them: the
// text it puts in the text field is the symbol's data byte for byte, read
// back from the preview by zxing-cpp; a refused field leaves the text field
// alone; the dialog reads the text field back when opened again; the
// password stays masked until asked; the keyboard reaches everything, and a
// screen reader hears every control by its caption.
#include <ZXing/ReadBarcode.h>

#include <QAccessible>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDirIterator>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QtTest>
#include <memory>

#include "app/ContentDialog.h"
#include "app/MainForm.h"
#include "app/QRPreview.h"
#include "tests/app/FormFixture.h"
#include "tests/app/RecordingUserInterface.h"

Q_DECLARE_METATYPE(TLanguage)
Q_DECLARE_METATYPE(tasselgrid::TContentKind)

using tasselgrid::TContentKind;

namespace {

// The symbol's bytes as a scanner reads them, before any character set is
// guessed: what the symbol holds, exactly.
QByteArray ScannedBytes(const QImage& Image)
{
    const QImage gray = Image.convertToFormat(QImage::Format_Grayscale8);
    const ZXing::ImageView view(gray.constBits(), gray.width(), gray.height(), ZXing::ImageFormat::Lum,
                                static_cast<int>(gray.bytesPerLine()));
    ZXing::DecodeHints hints;
    hints.setFormats(ZXing::BarcodeFormat::QRCode);
    const ZXing::Result result = ZXing::ReadBarcode(view, hints);
    if (!result.isValid())
        return QByteArray();
    const ZXing::ByteArray& bytes = result.bytes();
    return QByteArray(reinterpret_cast<const char*>(bytes.data()), static_cast<qsizetype>(bytes.size()));
}

QString Shown(QString Text) { return Text.remove(QLatin1Char('&')); }

// A text field's text as shown, non-breaking spaces kept.
QString Shown(const QPlainTextEdit* Edit)
{
    return Edit->document()->toRawText().replace(QChar::ParagraphSeparator, QLatin1Char('\n'));
}

QString AccessibleName(QWidget* Widget)
{
    QAccessibleInterface* face = QAccessible::queryAccessibleInterface(Widget);
    return face != nullptr ? face->text(QAccessible::Name) : QString();
}

}  // namespace

class tst_ContentDialog : public QObject {
    Q_OBJECT

private:
    QTemporaryDir FDir;

    std::unique_ptr<TfrmMain> Open(TRecordingUserInterface& Ui, TLanguage Language = TLanguage::English)
    {
        return ShowForm(MakeForm(Ui, FDir, Language));
    }

    // Presses "Content…" and waits for the dialog to take the keyboard.
    static TContentDialog* OpenDialog(TfrmMain& Form)
    {
        QTest::mouseClick(Form.ContentButton, Qt::LeftButton);
        TContentDialog* dialog = Form.ContentDialog();
        return WaitActive(dialog) ? dialog : nullptr;
    }

    static bool Closed(TfrmMain& Form)
    {
        return QTest::qWaitFor([&] { return Form.ContentDialog() == nullptr; });
    }

    // Types into a field as the keyboard does (a line), or fills it (lines).
    static void Fill(TContentDialog& Dialog, const char* Name, const QString& Value)
    {
        QWidget* control = Dialog.FieldControl(Name);
        QVERIFY2(control != nullptr, Name);
        if (auto* edit = qobject_cast<QLineEdit*>(control)) {
            edit->clear();
            // Keys as a keyboard or an input method sends them, the
            // characters beyond ASCII as text alone.
            for (const QChar c : Value) {
                if (c.unicode() < 0x80)
                    QTest::keyClick(edit, c.toLatin1());
                else
                    QTest::sendKeyEvent(QTest::Click, edit, Qt::Key_unknown, QString(c), Qt::NoModifier);
            }
            QCOMPARE(edit->text(), Value);
        } else if (auto* lines = qobject_cast<QPlainTextEdit*>(control)) {
            lines->setPlainText(Value);
        } else if (auto* box = qobject_cast<QComboBox*>(control)) {
            box->setCurrentIndex(Value.toInt());
        } else if (auto* check = qobject_cast<QCheckBox*>(control)) {
            check->setChecked(Value == QStringLiteral("true"));
        }
    }

    static QString FieldText(TContentDialog& Dialog, const char* Name)
    {
        QWidget* control = Dialog.FieldControl(Name);
        if (auto* edit = qobject_cast<QLineEdit*>(control))
            return edit->text();
        if (auto* lines = qobject_cast<QPlainTextEdit*>(control))
            return lines->toPlainText();
        return QStringLiteral("(no field %1)").arg(QLatin1String(Name));
    }

    // The text field's text, the preview's data and the symbol's bytes all
    // are the text the dialog made.
    static void VerifyEncoded(TfrmMain& Form, const QByteArray& Expected)
    {
        QCOMPARE(Form.Preview()->Data().toUtf8(), Expected);
        QCOMPARE(Shown(Form.Memo1), QString::fromUtf8(Expected).replace(QStringLiteral("\r\n"), "\n"));
        QVERIFY(!Form.Preview()->OutOfDate());
        QCOMPARE(ScannedBytes(Form.Preview()->grab().toImage()), Expected);
    }

private slots:
    void initTestCase() { QVERIFY(FDir.isValid()); }

    // The first added button takes the free place left of Print, as large as
    // Bitmap; the others a row each below it, as wide as Copy. Nothing
    // designed moves and the window grows by those rows only.
    void buttonTakesTheFreePlaceLeftOfPrint()
    {
        TRecordingUserInterface ui;
        const auto form = Open(ui);
        QVERIFY(form != nullptr);
        const int row = form->Button4->height() + 3;
        QCOMPARE(form->size(), QSize(720, 520 + 2 * row));
        QCOMPARE(form->ContentButton->geometry(),
                 QRect(form->Button1->x(), form->Button4->y(), form->Button1->width(), form->Button4->height()));
        const QRect whole(form->Button3->x(), form->Button4->y(), form->Button3->width(), form->Button4->height());
        QCOMPARE(form->OutputSettingsButton->geometry(), whole.translated(0, row));
        QCOMPARE(form->BatchButton->geometry(), whole.translated(0, 2 * row));
        QVERIFY(!form->ContentButton->geometry().intersects(form->Button3->geometry()));
        QVERIFY(!form->ContentButton->geometry().intersects(form->Button4->geometry()));
        QCOMPARE(form->Memo1->y(), form->BatchButton->y() + form->BatchButton->height() + 16);
        QCOMPARE(form->ContentButton->text(), QStringLiteral("Con&tent…"));
    }

    // Each kind's text into the text field, the symbol holding exactly its bytes.
    void okPutsTheTextInTheTextField_data()
    {
        QTest::addColumn<TContentKind>("kind");
        QTest::addColumn<QStringList>("fields");  // name, value, name, value, ...
        QTest::addColumn<QByteArray>("expected");
        // Wi-Fi's escapes: \ ; , : " with a backslash each (ZXing's wiki).
        QTest::newRow("Wi-Fi with escapes")
            << TContentKind::Wifi << QStringList{"ssid", "Café;Bar", "password", R"(a:b\c,d;"e")", "hidden", "true"}
            << QByteArray(R"(WIFI:T:WPA;S:Café\;Bar;P:a\:b\\c\,d\;\"e\";H:true;;)");
        // vCard 3.0 (RFC 2426): CR LF line ends; the note's line break as \n.
        QTest::newRow("contact, CR LF lines")
            << TContentKind::Contact << QStringList{"family", "O'Neil",
                                                    "given",  "Zoë",
                                                    "org",    "Acme, Inc.",
                                                    "mobile", "+1 (425) 555-1212",
                                                    "note",   "first line\nsecond; line"}
            << QByteArray("BEGIN:VCARD\r\nVERSION:3.0\r\nN:O'Neil;Zoë;;;\r\nFN:Zoë O'Neil\r\nORG:Acme\\, Inc.\r\n"
                          "TEL;TYPE=CELL:+1(425)555-1212\r\nNOTE:first line\\nsecond\\; line\r\nEND:VCARD\r\n");
        QTest::newRow("SMS, its message's lines as CR LF")
            << TContentKind::Sms << QStringList{"number", "+44 20 7946 0018", "message", "Hi:\nsee you"}
            << QByteArray("SMSTO:+442079460018:Hi:\r\nsee you");
        QTest::newRow("text with line breaks") << TContentKind::Text << QStringList{"text", "one\ntwo\u00a0three"}
                                               << QByteArray("one\r\ntwo\xc2\xa0three");
    }

    void okPutsTheTextInTheTextField()
    {
        QFETCH(TContentKind, kind);
        QFETCH(QStringList, fields);
        QFETCH(QByteArray, expected);
        TRecordingUserInterface ui;
        const auto form = Open(ui);
        QVERIFY(form != nullptr);
        const QString before = Shown(form->Memo1);
        TContentDialog* dialog = OpenDialog(*form);
        QVERIFY(dialog != nullptr);
        QCOMPARE(dialog->windowTitle(), QStringLiteral("Content"));
        dialog->KindList->setCurrentIndex(static_cast<int>(kind));
        for (qsizetype i = 0; i + 1 < fields.size(); i += 2)
            Fill(*dialog, qPrintable(fields[i]), fields[i + 1]);
        // The live view shows what OK puts in (with the password shown).
        if (QCheckBox* show = dialog->ShowPassword())
            show->setChecked(true);
        QCOMPARE(Shown(dialog->TextView), QString::fromUtf8(expected).replace(QStringLiteral("\r\n"), "\n"));
        QVERIFY(!dialog->SuggestionButton->isVisible());

        // Enter is OK, wherever the focus is.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QVERIFY(Closed(*form));
        VerifyEncoded(*form, expected);
        QVERIFY(ui.Messages.empty());
        // One edit: Undo brings the text back.
        form->Memo1->undo();
        QCOMPARE(Shown(form->Memo1), before);
    }

    // An event keeps its identifier and stamp while the user types, and the
    // text reads back into the fields when the dialog opens again.
    void eventReadsBackWhenOpenedAgain()
    {
        TRecordingUserInterface ui;
        const auto form = Open(ui);
        QVERIFY(form != nullptr);
        TContentDialog* dialog = OpenDialog(*form);
        QVERIFY(dialog != nullptr);
        dialog->KindList->setCurrentIndex(static_cast<int>(TContentKind::Event));
        QVERIFY(dialog->FieldControl("uid") == nullptr);  // made for the user, not shown
        Fill(*dialog, "summary", QStringLiteral("Meeting; room 2, floor 3"));
        Fill(*dialog, "start", QStringLiteral("2026-05-01 09:00"));
        const QString uid = dialog->TextView->toPlainText().section(QLatin1Char('\n'), 4, 5);
        QVERIFY2(uid.startsWith(QStringLiteral("UID:")), qPrintable(uid));
        Fill(*dialog, "end", QStringLiteral("2026-05-01 10:30"));
        Fill(*dialog, "location", QStringLiteral("Café"));
        QCOMPARE(dialog->TextView->toPlainText().section(QLatin1Char('\n'), 4, 5), uid);
        dialog->OkButton->click();
        QVERIFY(Closed(*form));
        const QByteArray expected = "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//Tasselgrid//Tasselgrid//EN\r\n"
                                    "BEGIN:VEVENT\r\n" +
                                    uid.toUtf8().replace("\n", "\r\n") +
                                    "\r\nDTSTART:20260501T090000Z\r\nDTEND:20260501T103000Z\r\n"
                                    "SUMMARY:Meeting\\; room 2\\, floor 3\r\nLOCATION:Café\r\n"
                                    "END:VEVENT\r\nEND:VCALENDAR\r\n";
        VerifyEncoded(*form, expected);

        dialog = OpenDialog(*form);
        QVERIFY(dialog != nullptr);
        QCOMPARE(dialog->Kind(), TContentKind::Event);
        QVERIFY(dialog->EditedRemark->isHidden());
        QCOMPARE(FieldText(*dialog, "summary"), QStringLiteral("Meeting; room 2, floor 3"));
        QCOMPARE(FieldText(*dialog, "location"), QStringLiteral("Café"));
        // Unchanged, OK gives the same bytes: the same identifier and stamp.
        QTest::keyClick(dialog->FieldControl("summary"), Qt::Key_Enter, Qt::KeypadModifier);
        QVERIFY(Closed(*form));
        VerifyEncoded(*form, expected);
    }

    // A refused field: its reason in the dialog, the focus on it, the dialog
    // open and the text field as it was; Escape then changes nothing.
    void refusedFieldKeepsTheTextField_data()
    {
        QTest::addColumn<TLanguage>("language");
        QTest::addColumn<QString>("refusal");
        QTest::newRow("English") << TLanguage::English
                                 << QStringLiteral("“Password”: a WPA password is 8 to 63 printable ASCII characters "
                                                   "or 64 hexadecimal digits.");
        QTest::newRow("Chinese") << TLanguage::Chinese
                                 << QStringLiteral(
                                        "“密码”：WPA 密码须为 8 至 63 个可打印 ASCII 字符，或 64 个十六进制数字。");
    }

    void refusedFieldKeepsTheTextField()
    {
        QFETCH(TLanguage, language);
        QFETCH(QString, refusal);
        TRecordingUserInterface ui;
        const auto form = Open(ui, language);
        QVERIFY(form != nullptr);
        form->Memo1->setPlainText(QStringLiteral("kept\nas it was"));
        const QString data = form->Preview()->Data();
        TContentDialog* dialog = OpenDialog(*form);
        QVERIFY(dialog != nullptr);
        dialog->KindList->setCurrentIndex(static_cast<int>(TContentKind::Wifi));
        Fill(*dialog, "ssid", QStringLiteral("home"));
        Fill(*dialog, "password", QStringLiteral("short"));
        QVERIFY(dialog->TextView->toPlainText().isEmpty());
        QCOMPARE(dialog->Message->text(), refusal);

        dialog->KindList->setFocus();
        QTest::keyClick(dialog->KindList, Qt::Key_Return);
        QVERIFY(dialog->isVisible());
        QCOMPARE(form->ContentDialog(), dialog);
        QCOMPARE(QApplication::focusWidget(), dialog->FieldControl("password"));
        QCOMPARE(dialog->Message->text(), refusal);
        QCOMPARE(AccessibleText(dialog->FieldControl("password"), QAccessible::Description), refusal);
        QCOMPARE(form->Memo1->toPlainText(), QStringLiteral("kept\nas it was"));
        QCOMPARE(form->Preview()->Data(), data);

        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        QVERIFY(Closed(*form));
        QCOMPARE(form->Memo1->toPlainText(), QStringLiteral("kept\nas it was"));
        QCOMPARE(form->Preview()->Data(), data);
        QVERIFY(ui.Messages.empty());
    }

    // Opened again after the text was edited by hand: the kind stays, its
    // fields start empty, and the dialog says why.
    void editedTextIsSaid()
    {
        TRecordingUserInterface ui;
        const auto form = Open(ui, TLanguage::Chinese);
        QVERIFY(form != nullptr);
        TContentDialog* dialog = OpenDialog(*form);
        QVERIFY(dialog != nullptr);
        QVERIFY(dialog->EditedRemark->isHidden());
        QCOMPARE(dialog->Kind(), TContentKind::Text);  // the initial text is plain text
        dialog->KindList->setCurrentIndex(static_cast<int>(TContentKind::Wifi));
        Fill(*dialog, "ssid", QStringLiteral("home"));
        Fill(*dialog, "password", QStringLiteral("secret123"));
        dialog->OkButton->click();
        QVERIFY(Closed(*form));
        QCOMPARE(form->Memo1->toPlainText(), QStringLiteral("WIFI:T:WPA;S:home;P:secret123;;"));

        form->Memo1->moveCursor(QTextCursor::End);
        form->Memo1->insertPlainText(QStringLiteral("x"));
        dialog = OpenDialog(*form);
        QVERIFY(dialog != nullptr);
        QVERIFY(!dialog->EditedRemark->isHidden());
        QCOMPARE(dialog->EditedRemark->text(), Tr(TText::ContentTextEdited, TLanguage::Chinese));
        QCOMPARE(QApplication::focusWidget(), dialog->KindList);
        QCOMPARE(AccessibleText(dialog->KindList, QAccessible::Description), dialog->EditedRemark->text());
        QCOMPARE(dialog->Kind(), TContentKind::Wifi);
        QCOMPARE(FieldText(*dialog, "ssid"), QString());
        QCOMPARE(FieldText(*dialog, "password"), QString());
        dialog->reject();
        QVERIFY(Closed(*form));
        QCOMPARE(form->Memo1->toPlainText(), QStringLiteral("WIFI:T:WPA;S:home;P:secret123;;x"));
    }

    // A WPA3-only network is made as asked, with the remark that older
    // phones do not join it.
    void wpa3OnlyIsRemarked()
    {
        TRecordingUserInterface ui;
        const auto form = Open(ui, TLanguage::Chinese);
        QVERIFY(form != nullptr);
        TContentDialog* dialog = OpenDialog(*form);
        QVERIFY(dialog != nullptr);
        dialog->KindList->setCurrentIndex(static_cast<int>(TContentKind::Wifi));
        Fill(*dialog, "ssid", QStringLiteral("home"));
        Fill(*dialog, "password", QStringLiteral("secret123"));
        QVERIFY(dialog->Message->isHidden());
        Fill(*dialog, "security", QStringLiteral("1"));  // WPA3 only
        QCOMPARE(dialog->Message->text(), QStringLiteral("较旧的手机无法读取仅 WPA3 的网络。"));
        QCOMPARE(dialog->TextView->toPlainText(), QStringLiteral("WIFI:T:SAE;S:home;P:%1;;").arg(QString(9, u'•')));
        dialog->reject();
        QVERIFY(Closed(*form));
    }

    // Masked until "Show", and again after; written to no file.
    void passwordIsMaskedUntilShown()
    {
        TRecordingUserInterface ui;
        const auto form = Open(ui);
        QVERIFY(form != nullptr);
        TContentDialog* dialog = OpenDialog(*form);
        QVERIFY(dialog != nullptr);
        dialog->KindList->setCurrentIndex(static_cast<int>(TContentKind::Wifi));
        Fill(*dialog, "ssid", QStringLiteral("home"));
        Fill(*dialog, "password", QStringLiteral("Xq7-unseen-42"));
        auto* password = qobject_cast<QLineEdit*>(dialog->FieldControl("password"));
        QVERIFY(password != nullptr);
        QCOMPARE(password->echoMode(), QLineEdit::Password);
        QVERIFY(!password->displayText().contains(QStringLiteral("unseen")));
        // Nor is it in the text below, bullets in its place.
        QCOMPARE(dialog->TextView->toPlainText(), QStringLiteral("WIFI:T:WPA;S:home;P:%1;;").arg(QString(13, u'•')));
        QCheckBox* show = dialog->ShowPassword();
        QVERIFY(show != nullptr && !show->isChecked());
        QCOMPARE(Shown(show->text()), QStringLiteral("Show"));
        show->setFocus();
        QTest::keyClick(show, Qt::Key_Space);
        QCOMPARE(password->echoMode(), QLineEdit::Normal);
        QCOMPARE(password->displayText(), QStringLiteral("Xq7-unseen-42"));
        QCOMPARE(dialog->TextView->toPlainText(), QStringLiteral("WIFI:T:WPA;S:home;P:Xq7-unseen-42;;"));
        QTest::keyClick(show, Qt::Key_Space);
        QCOMPARE(password->echoMode(), QLineEdit::Password);
        QVERIFY(!dialog->TextView->toPlainText().contains(QStringLiteral("unseen")));
        dialog->OkButton->click();
        QVERIFY(Closed(*form));
        // The text field shows it: it is what the symbol holds.
        QCOMPARE(form->Memo1->toPlainText(), QStringLiteral("WIFI:T:WPA;S:home;P:Xq7-unseen-42;;"));
        dialog = OpenDialog(*form);
        QVERIFY(dialog != nullptr);
        QCOMPARE(dialog->Kind(), TContentKind::Wifi);
        QCOMPARE(FieldText(*dialog, "ssid"), QStringLiteral("home"));
        QCOMPARE(FieldText(*dialog, "password"), QStringLiteral("Xq7-unseen-42"));
        QCOMPARE(qobject_cast<QLineEdit*>(dialog->FieldControl("password"))->echoMode(), QLineEdit::Password);
        dialog->reject();
        QVERIFY(Closed(*form));
        for (QDirIterator it(FDir.path(), QDir::Files, QDirIterator::Subdirectories); it.hasNext();) {
            QFile file(it.next());
            QVERIFY(file.open(QIODevice::ReadOnly));
            QVERIFY2(!file.readAll().contains("unseen"), qPrintable(file.fileName()));
        }
    }

    // The text below the fields masks the password as its field does: all
    // of it, escapes and quotes as the format puts them.
    void passwordIsMaskedInTheText_data()
    {
        QTest::addColumn<QString>("password");
        QTest::addColumn<QString>("shown");  // the text with the password masked
        const auto bullets = [](int n) { return QString(n, u'•'); };
        QTest::newRow("plain") << "Xq7-unseen-42"
                               << "WIFI:T:WPA;S:n;P:" + bullets(13) + ";;";
        QTest::newRow("escapes") << R"(a:b\c,d;"e")"
                                 << "WIFI:T:WPA;S:n;P:" + bullets(17) + ";;";
        QTest::newRow("quoted, as it reads as hexadecimal") << "12345678"
                                                            << "WIFI:T:WPA;S:n;P:\"" + bullets(8) + "\";;";
        QTest::newRow("64 hexadecimal digits")
            << QString(16, QLatin1Char('f')).repeated(4) << "WIFI:T:WPA;S:n;P:" + bullets(64) + ";;";
    }

    void passwordIsMaskedInTheText()
    {
        QFETCH(QString, password);
        QFETCH(QString, shown);
        TRecordingUserInterface ui;
        const auto form = Open(ui);
        QVERIFY(form != nullptr);
        TContentDialog* dialog = OpenDialog(*form);
        QVERIFY(dialog != nullptr);
        dialog->KindList->setCurrentIndex(static_cast<int>(TContentKind::Wifi));
        Fill(*dialog, "ssid", QStringLiteral("n"));
        Fill(*dialog, "password", password);
        QCOMPARE(dialog->TextView->toPlainText(), shown);
        dialog->ShowPassword()->setChecked(true);
        QVERIFY(dialog->TextView->toPlainText().contains(password.left(1)));
        dialog->ShowPassword()->setChecked(false);
        QCOMPARE(dialog->TextView->toPlainText(), shown);
        dialog->reject();
        QVERIFY(Closed(*form));
    }

    // A link without a scheme: https:// is offered on a button, and goes in
    // only when that button is pressed.
    void suggestionGoesInOnlyWhenChosen()
    {
        TRecordingUserInterface ui;
        const auto form = Open(ui);
        QVERIFY(form != nullptr);
        const QString before = form->Memo1->toPlainText();
        TContentDialog* dialog = OpenDialog(*form);
        QVERIFY(dialog != nullptr);
        dialog->KindList->setCurrentIndex(static_cast<int>(TContentKind::Link));
        Fill(*dialog, "url", QStringLiteral("example.com/?a=1&b=2"));
        QVERIFY(dialog->SuggestionButton->isVisible());
        QCOMPARE(dialog->SuggestionButton->text(), QStringLiteral("&Use https://example.com/?a=1&&b=2"));
        QCOMPARE(AccessibleName(dialog->SuggestionButton), QStringLiteral("Use https://example.com/?a=1&b=2"));
        QVERIFY(dialog->TextView->toPlainText().isEmpty());
        dialog->OkButton->click();
        QVERIFY(dialog->isVisible());
        QCOMPARE(FieldText(*dialog, "url"), QStringLiteral("example.com/?a=1&b=2"));
        QCOMPARE(form->Memo1->toPlainText(), before);

        QTest::keyClick(dialog, Qt::Key_U, Qt::AltModifier);
        QTRY_COMPARE(FieldText(*dialog, "url"), QStringLiteral("https://example.com/?a=1&b=2"));
        QVERIFY(!dialog->SuggestionButton->isVisible());
        QCOMPARE(dialog->TextView->toPlainText(), QStringLiteral("https://example.com/?a=1&b=2"));
        dialog->OkButton->click();
        QVERIFY(Closed(*form));
        VerifyEncoded(*form, "https://example.com/?a=1&b=2");
    }

    // Enter presses OK in a multi-line field; Ctrl+Enter breaks its line.
    void multiLineFieldTakesCtrlEnter()
    {
        TRecordingUserInterface ui;
        const auto form = Open(ui);
        QVERIFY(form != nullptr);
        TContentDialog* dialog = OpenDialog(*form);
        QVERIFY(dialog != nullptr);
        dialog->KindList->setCurrentIndex(static_cast<int>(TContentKind::Text));
        auto* text = qobject_cast<QPlainTextEdit*>(dialog->FieldControl("text"));
        QVERIFY(text != nullptr);
        text->clear();
        text->setFocus();
        QTest::keyClicks(text, QStringLiteral("a"));
        QTest::keyClick(text, Qt::Key_Return, Qt::ControlModifier);
        QTest::keyClicks(text, QStringLiteral("b"));
        QTest::keyClick(text, Qt::Key_Tab);
        QCOMPARE(text->toPlainText(), QStringLiteral("a\nb"));
        QCOMPARE(QApplication::focusWidget(), dialog->TextView);
        QTest::keyClick(dialog->TextView, Qt::Key_Return);
        QVERIFY(Closed(*form));
        VerifyEncoded(*form, "a\r\nb");
    }

    // Tab runs down the dialog as it reads; every control it reaches is
    // named by its caption, and no two alike, in both languages.
    void keyboardAndNames_data()
    {
        QTest::addColumn<TLanguage>("language");
        QTest::addColumn<TContentKind>("kind");
        QTest::addColumn<QStringList>("order");  // after the kind list, before OK and Cancel
        QTest::newRow("Wi-Fi, English") << TLanguage::English << TContentKind::Wifi
                                        << QStringList{"ssid", "security", "password", "password-show", "hidden"};
        QTest::newRow("Wi-Fi, Chinese") << TLanguage::Chinese << TContentKind::Wifi
                                        << QStringList{"ssid", "security", "password", "password-show", "hidden"};
        QTest::newRow("event, Chinese") << TLanguage::Chinese << TContentKind::Event
                                        << QStringList{"summary", "start",    "end",        "all-day",
                                                       "times",   "location", "description"};
    }

    void keyboardAndNames()
    {
        QFETCH(TLanguage, language);
        QFETCH(TContentKind, kind);
        QFETCH(QStringList, order);
        TRecordingUserInterface ui;
        const auto form = Open(ui, language);
        QVERIFY(form != nullptr);
        form->ContentButton->setFocus();
        QTest::keyClick(form->ContentButton, Qt::Key_Space);
        TContentDialog* dialog = form->ContentDialog();
        QVERIFY(dialog != nullptr && QTest::qWaitFor([&] { return QApplication::activeWindow() == dialog; }));
        QCOMPARE(dialog->windowTitle(), Tr(TText::ContentDialogCaption, language));
        QCOMPARE(QApplication::focusWidget(), dialog->KindList);
        dialog->KindList->setCurrentIndex(static_cast<int>(kind));

        std::vector<QWidget*> expected = {dialog->KindList};
        for (const QString& name : order)
            expected.push_back(dialog->findChild<QWidget*>(name));
        for (QWidget* w : {static_cast<QWidget*>(dialog->TextView), static_cast<QWidget*>(dialog->OkButton),
                           static_cast<QWidget*>(dialog->CancelButton), static_cast<QWidget*>(dialog->KindList)})
            expected.push_back(w);
        std::vector<QWidget*> reached = {QApplication::focusWidget()};
        for (size_t i = 1; i < expected.size(); ++i) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            reached.push_back(QApplication::focusWidget());
        }
        QCOMPARE(reached, expected);

        QStringList names;
        for (size_t i = 0; i + 1 < expected.size(); ++i) {
            QWidget* w = expected[i];
            const QString name = AccessibleName(w);
            QVERIFY2(!name.trimmed().isEmpty(), qPrintable(w->objectName()));
            names << name;
        }
        QCOMPARE(names[0], Shown(dialog->KindCaption->text()));
        QCOMPARE(names[1], Shown(dialog->FieldCaption(qPrintable(order[0]))->text()));
        QCOMPARE(names[names.size() - 3], Shown(dialog->TextCaption->text()));
        const qsizetype count = names.size();
        names.removeDuplicates();
        QCOMPARE(names.size(), count);
        // Every control Tab can reach is among them.
        for (QWidget* w : dialog->findChildren<QWidget*>())
            if ((w->focusPolicy() & Qt::TabFocus) != 0 && w->isVisibleTo(dialog) && w->isEnabled() &&
                w->focusProxy() == nullptr)
                QVERIFY2(std::find(expected.begin(), expected.end(), w) != expected.end(), qPrintable(w->objectName()));

        // Escape is Cancel; the focus goes back to the button.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        QVERIFY(Closed(*form));
        QTRY_COMPARE(QApplication::focusWidget(), form->ContentButton);
    }

    // The contact's many fields scroll; the one refused comes into view.
    void refusedFieldComesIntoView()
    {
        TRecordingUserInterface ui;
        const auto form = Open(ui);
        QVERIFY(form != nullptr);
        TContentDialog* dialog = OpenDialog(*form);
        QVERIFY(dialog != nullptr);
        dialog->KindList->setCurrentIndex(static_cast<int>(TContentKind::Contact));
        Fill(*dialog, "org", QStringLiteral("Acme"));
        Fill(*dialog, "work-email", QStringLiteral("no address"));
        QWidget* field = dialog->FieldControl("work-email");
        dialog->FieldArea->verticalScrollBar()->setValue(0);
        QVERIFY2(!dialog->FieldArea->viewport()->rect().contains(
                     field->mapTo(dialog->FieldArea->viewport(), field->rect().bottomRight())),
                 "the dialog is tall enough to show every field: this test needs one that is not");
        dialog->OkButton->click();
        QCOMPARE(QApplication::focusWidget(), field);
        const QRect shown(field->mapTo(dialog->FieldArea->viewport(), QPoint(0, 0)), field->size());
        QVERIFY(dialog->FieldArea->viewport()->rect().contains(shown));
        QVERIFY(dialog->Message->text().contains(QStringLiteral("no address")));
        dialog->reject();
        QVERIFY(Closed(*form));
    }

private:
    static QString AccessibleText(QWidget* Widget, QAccessible::Text Kind)
    {
        QAccessibleInterface* face = QAccessible::queryAccessibleInterface(Widget);
        return face != nullptr ? face->text(Kind) : QString();
    }
};

QTEST_MAIN(tst_ContentDialog)
#include "tst_content_dialog.moc"
