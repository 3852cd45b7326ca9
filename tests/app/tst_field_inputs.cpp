// What the window shows is what is made: sequences of option and text changes
// against a direct DrawQRCode call with the field's text and the options the
// controls show; the text field's data; the numeric fields fed through keys,
// paste, drop and input-method commit.
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QImage>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QMimeData>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtEndian>
#include <QtTest>
#include <cmath>
#include <memory>

#include "app/MainForm.h"
#include "app/QRPreview.h"
#include "tests/app/FormFixture.h"
#include "tests/app/RecordingUserInterface.h"
#include "tests/support/ZXingImage.h"

namespace {

// The capacity message as the Chinese form shows it; every capacity check in this file compares
// recorded messages against this one string.
const QString kCapacity = QStringLiteral("数据超出容量。");

// One direct library call's outcome: the result code (0 when nothing is made) and the rectangles
// the call wrote.
struct TDirect {
    // Decoded with QRResultCount, QRResultVersion and QRResultMask; the tests treat 0 as the
    // library making nothing.
    uint32_t Result = 0;
    std::vector<RECT> Rects;
};

// The library called as any outside program calls it.
TDirect Direct(const QString& Text, uint32_t Options, int32_t ModuleSize, int Offset)
{
    TDirect d;
    // Room for the largest possible rectangle list before the call, since the library writes into
    // this buffer.
    d.Rects.resize(QR_MAX_RECTS_ANY);
    // Left and top carry the offset, so the rectangles come out shifted by it; CheckPreviewAgrees
    // passes 8 and compares them to the preview's list as they are.
    RECT bounds = {Offset, Offset, 0, 0};
    // Text.utf16() stays valid for the call because Text is a const reference held by the caller.
    d.Result = DrawQRCode(nullptr, reinterpret_cast<const QRChar*>(Text.utf16()), &bounds, d.Rects.data(), ModuleSize,
                          0, Options);
    // Cut down to the count the result reports, so SameRects compares only the rectangles actually
    // written.
    d.Rects.resize(QRResultCount(d.Result));
    return d;
}

// Equal only when both lists have the same length and each rectangle matches field by field, in
// the same order.
bool SameRects(const std::vector<RECT>& A, const std::vector<RECT>& B)
{
    // The size test comes first, so the three-iterator std::equal never reads past the end of B.
    return A.size() == B.size() && std::equal(A.begin(), A.end(), B.begin(), [](const RECT& a, const RECT& b) {
               return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
           });
}

// The rectangles an Enhanced Metafile paints with its block transfers.
std::vector<RECT> MetafileRects(const QByteArray& Emf)
{
    // Walks the EMF record by record: each record starts with a 32-bit type and a 32-bit size,
    // both little-endian.
    std::vector<RECT> rects;
    qsizetype at = 0;
    // At least 8 bytes must remain for the header to be read.
    while (at + 8 <= Emf.size()) {
        const auto type = qFromLittleEndian<uint32_t>(Emf.constData() + at);
        const auto size = qFromLittleEndian<uint32_t>(Emf.constData() + at + 4);
        // A size under 8 would not advance the walk, and a record running past the end is cut
        // short; either one ends the walk with the rectangles found so far.
        if (size < 8 || at + size > Emf.size())
            break;
        // Offset 24 skips the 8-byte record header and the 16-byte bounds rectangle.
        if (type == 76) {  // EMR_BITBLT: bounds, then xDest, yDest, cxDest, cyDest
            const char* p = Emf.constData() + at + 24;
            const int32_t x = qFromLittleEndian<int32_t>(p), y = qFromLittleEndian<int32_t>(p + 4);
            // Destination origin plus extent gives exclusive right and bottom edges, matching the
            // RECTs that DrawQRCode writes.
            rects.push_back({x, y, x + qFromLittleEndian<int32_t>(p + 8), y + qFromLittleEndian<int32_t>(p + 12)});
        }
        // Every record is stepped over by its own size, whatever its type.
        at += size;
    }
    return rects;
}

// Goes through the system clipboard and Ctrl+V, so the text takes the field's own paste path;
// whatever the clipboard held before is replaced.
void Paste(QWidget* Field, const QString& Text)
{
    QGuiApplication::clipboard()->setText(Text);
    QTest::keyClick(Field, Qt::Key_V, Qt::ControlModifier);
}

}  // namespace

// Drives the main form without showing it and checks each change against the library called
// directly.
class tst_FieldInputs : public QObject {
    Q_OBJECT

private:
    // Shared by every test; output files are named after the data tag so the rows do not overwrite
    // one another.
    QTemporaryDir FDir;

    std::unique_ptr<TfrmMain> Open(TRecordingUserInterface& Ui, TLanguage Language = TLanguage::Chinese)
    {
        // Unlike the dialog tests, the form is made but not shown. Chinese is the default, so
        // refusal messages compare against Chinese text.
        return MakeForm(Ui, FDir, Language);
    }

    // The field's text as the symbol's data, written out independently of the program.
    static QString FieldData(const TfrmMain& Form)
    {
        // The raw text keeps U+2029 between blocks and any U+2028 or lone CR that was inserted
        // directly.
        QString text = Form.Memo1->document()->toRawText();
        // CR LF is folded first; otherwise the loop below would turn "a\r\nb" into two line
        // breaks.
        text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
        // Every other kind of break becomes LF, e.g. "a\rb" becomes "a\nb".
        for (QChar c : {QChar(u'\r'), QChar(QChar::LineSeparator), QChar(QChar::ParagraphSeparator)})
            text.replace(c, QLatin1Char('\n'));
        return text.replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
    }

    // After every step: the preview holds the field's text and the controls'
    // options, and shows exactly what the library makes of them, or is
    // marked out of date when the library makes nothing.
    static void CheckPreviewAgrees(const TfrmMain& Form)
    {
        const TQRcode* preview = Form.Preview();
        // A QCOMPARE failing in this helper returns from the helper only; callers check
        // QTest::currentTestFailed().
        QCOMPARE(preview->Data(), FieldData(Form));
        QCOMPARE(preview->Options(), Form.GetOptions());
        // Empty data is not a failure: no rectangles, and not marked out of date.
        if (preview->Data().isEmpty()) {
            QVERIFY(preview->RectList().empty());
            QVERIFY(!preview->OutOfDate());
            return;
        }
        // Uses the preview's own module size, so the rectangles can be compared one for one.
        const TDirect direct = Direct(preview->Data(), Form.GetOptions(), preview->ModuleSize(), 8);
        // The preview is out of date exactly when the direct call returns 0.
        QCOMPARE(preview->OutOfDate(), direct.Result == 0);
        if (direct.Result != 0) {
            // Version and mask come from the direct call's result code, so the preview must pick
            // the same ones as the library.
            QVERIFY(SameRects(preview->RectList(), direct.Rects));
            QCOMPARE(preview->SymbolVersion(), int(QRResultVersion(direct.Result)));
            QCOMPARE(preview->SymbolMask(), int(QRResultMask(direct.Result)));
        }
    }

private slots:
    void initTestCase() { QVERIFY(FDir.isValid()); }

    // Steps, separated by "|": "text=..." (the field's whole text; "A*2000"
    // repeats), "level=", "mask=", "version=", "rotation=" (item indexes),
    // "hanzi" (click), "size=" (module size field).
    void symbolAndOutputsFollowTheControls_data()
    {
        QTest::addColumn<QString>("steps");
        QTest::addColumn<int>("messages");  // capacity messages while stepping
        // Each row lists steps run in order; "messages" counts capacity messages over the whole
        // row, not per step.
        QTest::newRow("level chosen while empty, then a text") << "text=|level=3|text=ABC" << 0;
        QTest::newRow("rotation and mask while empty") << "text=|rotation=2|mask=5|text=Tarnwick" << 0;
        QTest::newRow("fits L not H, then shortened") << "text=A*2000|level=3|text=A*1000" << 1;
        QTest::newRow("fits L not H, stays too long") << "text=A*2000|level=3" << 1;
        // 4296 alphanumeric characters fill version 40-L, so the second step goes one past it.
        QTest::newRow("past capacity while typing") << "text=A*4296|text=A*4297" << 1;
        QTest::newRow("past capacity, then a new module size") << "text=A*4297|size=3" << 1;
        QTest::newRow("fixed version too small builds larger") << "version=1|text=HELLO WORLD 1234567890" << 0;
        QTest::newRow("fixed version, then level H too") << "version=40|level=3|text=A*1852|text=A*1853" << 1;
        QTest::newRow("Chinese-character mode") << "hanzi|text=中文汉字编码|rotation=3" << 0;
        QTest::newRow("level back down after a failure") << "text=A*2000|level=3|level=0" << 1;
    }

    void symbolAndOutputsFollowTheControls()
    {
        QFETCH(QString, steps);
        QFETCH(int, messages);
        TRecordingUserInterface ui;
        const auto form = Open(ui);
        // Every step is followed by the full agreement check, so a mismatch is reported at the
        // step that caused it.
        for (const QString& step : steps.split(QLatin1Char('|'))) {
            // The key is the text before the first '='; "hanzi" has no '=' and becomes the whole
            // step with an empty value.
            const QString key = step.section(QLatin1Char('='), 0, 0);
            // The value is everything after the first '='; "text=" gives an empty text.
            QString value = step.section(QLatin1Char('='), 1);
            // Only a '*' after at least one character repeats: "A*2000" gives 2000 "A"s, while
            // "*3" stays literal.
            if (const qsizetype star = value.indexOf(QLatin1Char('*')); star > 0)
                value = value.left(star).repeated(value.mid(star + 1).toInt());
            // An unknown key fails the row, so a mistyped step cannot pass unnoticed.
            if (key == QStringLiteral("text"))
                form->Memo1->setPlainText(value);
            else if (key == QStringLiteral("level"))
                form->ComboBox1->setCurrentIndex(value.toInt());
            else if (key == QStringLiteral("mask"))
                form->ComboBox3->setCurrentIndex(value.toInt());
            else if (key == QStringLiteral("version"))
                form->ComboBox4->setCurrentIndex(value.toInt());
            else if (key == QStringLiteral("rotation"))
                form->ComboBox2->setCurrentIndex(value.toInt());
            else if (key == QStringLiteral("hanzi"))
                form->ckBox2->click();
            else if (key == QStringLiteral("size"))
                form->Edit4->setText(value);
            else
                QFAIL(qPrintable(step));
            CheckPreviewAgrees(*form);
            // Needed because CheckPreviewAgrees cannot end this test function itself; this names
            // the failing step.
            if (QTest::currentTestFailed())
                QFAIL(qPrintable(QStringLiteral("after step ") + step));
        }
        // Messages are counted only after all steps, then cleared so the output checks count on
        // their own.
        QCOMPARE(int(ui.Messages.size()), messages);
        for (const auto& m : ui.Messages)
            QCOMPARE(m.Text, kCapacity);

        // The outputs: what the bitmap and the metafile hold equals the direct
        // call at the output's module size; while out of date each one
        // refuses with the capacity message and writes nothing.
        ui.Messages.clear();
        const QString bmp = FDir.filePath(QStringLiteral("%1.bmp").arg(QTest::currentDataTag()));
        const QString emf = FDir.filePath(QStringLiteral("%1.emf").arg(QTest::currentDataTag()));
        // The recording interface answers the save dialog with this path, so it must be set before
        // each click.
        ui.SaveAs = bmp;
        form->Button1->click();
        ui.SaveAs = emf;
        form->Button2->click();
        const TQRcode* preview = form->Preview();
        // While out of date, all three output buttons must refuse: three capacity messages, no
        // dialog, and neither file written.
        if (preview->OutOfDate()) {
            form->Button3->click();
            QCOMPARE(ui.Messages.size(), size_t{3});
            for (const auto& m : ui.Messages)
                QCOMPARE(m.Text, kCapacity);
            QVERIFY(ui.Dialogs.empty());
            QVERIFY(!QFile::exists(bmp));
            QVERIFY(!QFile::exists(emf));
            return;
        }
        QVERIFY(ui.Messages.empty());
        const int m = qRound(300.0 * preview->ModuleSize() / 96);  // 19 at size 6, 9 at size 3
        // Uses FieldData rather than the preview's data, so the expectation does not come from the
        // program itself.
        const TDirect direct = Direct(FieldData(*form), form->GetOptions(), m, 8);
        QVERIFY(direct.Result != 0);
        QImage image(bmp);
        QVERIFY(!image.isNull());
        // The expected bitmap: white, with each rectangle painted black from left to right-1 and
        // top to bottom-1.
        QImage expected(image.size(), QImage::Format_RGB32);
        expected.fill(Qt::white);
        for (const RECT& r : direct.Rects)
            for (int y = r.top; y < r.bottom; ++y)
                for (int x = r.left; x < r.right; ++x)
                    expected.setPixel(x, y, qRgb(0, 0, 0));
        // Both sides are converted to RGB32, so the bit depth of the saved file does not matter.
        QCOMPARE(image.convertToFormat(QImage::Format_RGB32), expected);
        QFile file(emf);
        QVERIFY(file.open(QIODevice::ReadOnly));
        // The metafile must paint exactly the direct call's rectangles, in the same order.
        QVERIFY(SameRects(MetafileRects(file.readAll()), direct.Rects));
    }

    // Typing past the capacity says so once: the keys typed after it all
    // arrive, shortening the text while it stays too long says nothing, and
    // only going past the capacity again says it again.
    void capacityMessageOnceWhileTyping()
    {
        TRecordingUserInterface ui;
        const auto form = Open(ui);
        const QString full(4296, QLatin1Char('A'));  // version 40-L holds 4296 alphanumeric characters
        form->Memo1->setPlainText(full);
        form->Memo1->moveCursor(QTextCursor::End);
        form->Memo1->setFocus();
        QVERIFY(ui.Messages.empty());
        QVERIFY(!form->Preview()->OutOfDate());

        // Traced from 4296 "A"s: "xyz" gives 4299 characters and the first message; "<<" leaves
        // 4297, still too long and silent; "<" returns to 4296 and fits; "q" goes past again and
        // gives the second message; "<" fits once more.
        const struct {
            const char* Keys;  // typed; "<" is BackSpace
            const char* Ends;  // how the field's text ends afterwards
            bool OutOfDate;
            size_t Messages;  // capacity messages so far
        } steps[] = {
            {"xyz", "Axyz", true, 1}, {"<<", "Ax", true, 1}, {"<", "AA", false, 1},
            {"q", "Aq", true, 2},     {"<", "AA", false, 2},
        };
        for (const auto& step : steps) {
            for (const char* key = step.Keys; *key != 0; ++key) {
                if (*key == '<')
                    QTest::keyClick(form->Memo1, Qt::Key_Backspace);
                else
                    QTest::keyClicks(form->Memo1, QString(QLatin1Char(*key)));
            }
            QVERIFY2(form->Memo1->toPlainText().endsWith(QLatin1String(step.Ends)), step.Keys);
            QCOMPARE(form->Preview()->OutOfDate(), step.OutOfDate);
            QCOMPARE(ui.Messages.size(), step.Messages);
            CheckPreviewAgrees(*form);
        }
        // After the last backspace the text is exactly the starting 4296 "A"s again.
        QCOMPARE(form->Memo1->toPlainText(), full);
        for (const auto& m : ui.Messages)
            QCOMPARE(m.Text, kCapacity);
    }

    // How the text arrives: "set" (the program's own setPlainText), "paste"
    // (Ctrl+V from the clipboard), "insert" (the document's own insertion,
    // which keeps a lone U+2028).
    void dataIsTheFieldsTextWithWindowsLineBreaks_data()
    {
        QTest::addColumn<QString>("how");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("data");
        const QString nbsp(QChar(0x00A0));
        // Every case runs once for each way in, tagged like "paste: LF".
        for (const char* how : {"set", "paste", "insert"}) {
            // Captures `how` by value for the addRow tag; it returns the new row so the columns
            // can be streamed into it.
            const auto row = [how](const char* name) -> QTestData& { return QTest::addRow("%s: %s", how, name); };
            row("LF") << QString::fromLatin1(how) << QStringLiteral("a\nb") << QStringLiteral("a\r\nb");
            row("CR LF") << QString::fromLatin1(how) << QStringLiteral("a\r\nb") << QStringLiteral("a\r\nb");
            row("lone CR") << QString::fromLatin1(how) << QStringLiteral("a\rb") << QStringLiteral("a\r\nb");
            row("line separator") << QString::fromLatin1(how) << QStringLiteral("a\u2028b") << QStringLiteral("a\r\nb");
            row("paragraph separator") << QString::fromLatin1(how) << QStringLiteral("a\u2029b")
                                       << QStringLiteral("a\r\nb");
            // LF, CR LF, lone CR and U+2028 each count as one break: four CR LFs in total.
            row("blank lines of every kind") << QString::fromLatin1(how) << QStringLiteral("a\n\r\n\r\u2028b")
                                             << QStringLiteral("a\r\n\r\n\r\n\r\nb");
            row("no-break space stays") << QString::fromLatin1(how)
                                        << (QStringLiteral("a") + nbsp + QStringLiteral("b"))
                                        << (QStringLiteral("a") + nbsp + QStringLiteral("b"));
            row("tab and trailing break")
                << QString::fromLatin1(how) << QStringLiteral("\tx \n") << QStringLiteral("\tx \r\n");
            // A surrogate pair, U+200B and U+FEFF pass through unchanged.
            row("beyond the BMP, zero width")
                << QString::fromLatin1(how) << QStringLiteral("😀\u200B\uFEFFz") << QStringLiteral("😀\u200B\uFEFFz");
        }
    }

    void dataIsTheFieldsTextWithWindowsLineBreaks()
    {
        QFETCH(QString, how);
        QFETCH(QString, text);
        QFETCH(QString, data);
        TRecordingUserInterface ui;
        const auto form = Open(ui);
        if (how == QStringLiteral("set")) {
            form->Memo1->setPlainText(text);
        } else if (how == QStringLiteral("paste")) {
            form->Memo1->clear();
            Paste(form->Memo1, text);
        } else {
            // Cleared first so the field holds only the inserted text, not the initial text.
            form->Memo1->clear();
            form->Memo1->textCursor().insertText(text);
        }
        QCOMPARE(form->Preview()->Data(), data);
        QVERIFY(ui.Messages.empty());
        // Enter starts no new line.
        form->Memo1->moveCursor(QTextCursor::End);
        // The data after Enter must equal the data before it.
        QTest::keyClick(form->Memo1, Qt::Key_Return);
        QCOMPARE(form->Preview()->Data(), data);
        // And a scanner reads what the data says.
        const QImage shot = form->Preview()->grab().toImage();
        // A 32-pixel white border around the grab gives the reader a margin, however close the
        // preview draws to its edge.
        QImage page(shot.width() + 64, shot.height() + 64, QImage::Format_RGB32);
        page.fill(Qt::white);
        QPainter(&page).drawImage(32, 32, shot);
        // ReadQRCode returns a std::string, read here as UTF-8.
        QCOMPARE(QString::fromStdString(tarnwick::test::ReadQRCode(page)), data);
    }

    void initialTextInBothLanguages_data()
    {
        QTest::addColumn<TLanguage>("language");
        QTest::addColumn<QString>("first");
        // The Chinese first line carries its CR LF; the English one is matched without it.
        QTest::newRow("Chinese") << TLanguage::Chinese
                                 << QStringLiteral(
                                        "1、在此输入数据制作你的QRCode矢量条码，可保证最高质量的印刷要求\r\n");
        QTest::newRow("English") << TLanguage::English << QStringLiteral("1. Type your data here");
    }

    void initialTextInBothLanguages()
    {
        QFETCH(TLanguage, language);
        QFETCH(QString, first);
        TRecordingUserInterface ui;
        const auto form = Open(ui, language);
        const QString data = form->Preview()->Data();
        QVERIFY(data.startsWith(first));
        // Four CR LFs plus exactly four CRs and four LFs means every line break is CR LF, with
        // none lone.
        QCOMPARE(data.count(QStringLiteral("\r\n")), 4);
        QVERIFY(data.endsWith(QStringLiteral("\r\n")));
        QCOMPARE(data.count(QLatin1Char('\r')), 4);
        QCOMPARE(data.count(QLatin1Char('\n')), 4);
        QVERIFY(ui.Messages.empty());
    }

    // Each input arrives in a field that held "6" (module size) or "300"
    // (resolution) and was cleared first, except where the row says "keep".
    void numbersThroughEveryWayIn_data()
    {
        // The rows cover each way a number can enter either field.
        QTest::addColumn<QString>("field");  // Edit4 or Edit6
        QTest::addColumn<QString>("how");    // keys, paste, drop, commit
        QTest::addColumn<QString>("input");
        QTest::addColumn<QString>("shown");  // the field's text afterwards
        QTest::addColumn<int>("beeps");
        // -1 marks a refused value; the module-size rows also use 0 as an accepted value.
        QTest::addColumn<int>("value");  // the module size or the resolution used; -1: refused
        // module size: typed ways filter, pasted text is checked where used
        QTest::newRow("size keys") << "Edit4"
                                   << "keys"
                                   << "1a2"
                                   << "12" << 1 << 12;
        QTest::newRow("size commit") << "Edit4"
                                     << "commit"
                                     << "1a2"
                                     << "12" << 1 << 12;
        QTest::newRow("size commit full-width") << "Edit4"
                                                << "commit"
                                                << "５"
                                                << "" << 1 << 6;
        // Dropping "7x" keeps the digit and refuses the letter, one beep.
        QTest::newRow("size drop") << "Edit4"
                                   << "drop"
                                   << "7x"
                                   << "7" << 1 << 7;
        // Each refused letter beeps once, three in all; the empty field leaves the module size at
        // 6.
        QTest::newRow("size drop of letters only") << "Edit4"
                                                   << "drop"
                                                   << "abc"
                                                   << "" << 3 << 6;
        // Pasted text is not filtered: it is shown as pasted with no beep, then refused when used.
        QTest::newRow("size paste negative") << "Edit4"
                                             << "paste"
                                             << "-5"
                                             << "-5" << 0 << -1;
        QTest::newRow("size paste fraction") << "Edit4"
                                             << "paste"
                                             << "1.5"
                                             << "1.5" << 0 << -1;
        QTest::newRow("size paste blank") << "Edit4"
                                          << "paste"
                                          << " 7"
                                          << " 7" << 0 << -1;
        QTest::newRow("size paste zero") << "Edit4"
                                         << "paste"
                                         << "0"
                                         << "0" << 0 << 0;
        QTest::newRow("size paste digits") << "Edit4"
                                           << "paste"
                                           << "4"
                                           << "4" << 0 << 4;
        // resolution: checked when an output button is pressed
        QTest::newRow("dpi keys") << "Edit6"
                                  << "keys"
                                  << "15x0"
                                  << "150" << 1 << 150;
        QTest::newRow("dpi commit") << "Edit6"
                                    << "commit"
                                    << "6-00"
                                    << "600" << 1 << 600;
        QTest::newRow("dpi drop") << "Edit6"
                                  << "drop"
                                  << "7.2"
                                  << "72" << 1 << 72;
        QTest::newRow("dpi paste zero") << "Edit6"
                                        << "paste"
                                        << "0"
                                        << "0" << 0 << -1;
        // Typed zeros are accepted by the filter yet refused as a resolution when an output is
        // made.
        QTest::newRow("dpi typed zero") << "Edit6"
                                        << "keys"
                                        << "0000"
                                        << "0000" << 0 << -1;
        QTest::newRow("dpi paste negative") << "Edit6"
                                            << "paste"
                                            << "-300"
                                            << "-300" << 0 << -1;
        QTest::newRow("dpi paste letters") << "Edit6"
                                           << "paste"
                                           << "abc"
                                           << "abc" << 0 << -1;
        // Only four digits arrive; 1234 is the resolution used.
        QTest::newRow("dpi paste five digits") << "Edit6"
                                               << "paste"
                                               << "12345"
                                               << "1234" << 0 << 1234;
    }

    void numbersThroughEveryWayIn()
    {
        QFETCH(QString, field);
        QFETCH(QString, how);
        QFETCH(QString, input);
        QFETCH(QString, shown);
        QFETCH(int, beeps);
        QFETCH(int, value);
        TRecordingUserInterface ui;
        const auto form = Open(ui);
        form->Memo1->setPlainText(QStringLiteral("numbers"));
        QLineEdit* edit = field == QStringLiteral("Edit4") ? form->Edit4 : form->Edit6;
        // Kept so a refused module size can be shown to leave the preview's rectangles unchanged.
        const std::vector<RECT> before = form->Preview()->RectList();
        edit->clear();
        edit->setFocus();
        if (how == QStringLiteral("keys")) {
            QTest::keyClicks(edit, input);
        } else if (how == QStringLiteral("paste")) {
            Paste(edit, input);
        } else if (how == QStringLiteral("commit")) {
            // The commit reaches the field as an input method would send it, with no key events.
            QInputMethodEvent commit;
            commit.setCommitString(input);
            QCoreApplication::sendEvent(edit, &commit);
        } else {
            QMimeData dropped;
            dropped.setText(input);
            const QPoint at(edit->width() - 4, edit->height() / 2);
            // The drag-enter event comes first, as a real drag delivers it, then the drop at the
            // same point.
            QDragEnterEvent enter(at, Qt::CopyAction, &dropped, Qt::LeftButton, Qt::NoModifier);
            QCoreApplication::sendEvent(edit, &enter);
            QDropEvent drop(at, Qt::CopyAction, &dropped, Qt::LeftButton, Qt::NoModifier);
            QCoreApplication::sendEvent(edit, &drop);
        }
        QCOMPARE(edit->text(), shown);
        QCOMPARE(ui.Beeps, beeps);
        const TQRcode* preview = form->Preview();

        if (edit == form->Edit4) {
            // A refused module size gives one message and leaves the size at 6 and the symbol as
            // it was.
            if (value < 0) {
                QCOMPARE(ui.Messages.size(), size_t{1});
                QCOMPARE(ui.Messages[0].Text, QStringLiteral("模块尺寸必须是 0 到 9999 的整数（0 表示默认尺寸）。"));
                QCOMPARE(preview->ModuleSize(), 6);
                QVERIFY(SameRects(preview->RectList(), before));
                QVERIFY(!preview->OutOfDate());
            } else {
                QVERIFY(ui.Messages.empty());
                QCOMPARE(preview->ModuleSize(), value);
                CheckPreviewAgrees(*form);
            }
            return;
        }

        const QString bmp = FDir.filePath(QStringLiteral("dpi.bmp"));
        const QString emf = FDir.filePath(QStringLiteral("dpi.emf"));
        QFile::remove(bmp);
        QFile::remove(emf);
        // Messages are cleared before each button so each refusal is counted alone.
        for (QPushButton* button : {form->Button1, form->Button2, form->Button3}) {
            ui.Messages.clear();
            // Only the first button writes the bitmap; the other two are given the metafile path.
            ui.SaveAs = button == form->Button1 ? bmp : emf;
            button->click();
            if (value < 0) {
                QCOMPARE(ui.Messages.size(), size_t{1});
                QCOMPARE(ui.Messages[0].Text, QStringLiteral("输出精度必须是 1 到 9999 的整数。"));
            }
        }
        if (value < 0) {
            QVERIFY(ui.Dialogs.empty());
            QVERIFY(!QFile::exists(bmp));
            QVERIFY(!QFile::exists(emf));
            return;
        }
        // At most one message is allowed here.
        QVERIFY(ui.Messages.size() <= 1);  // the clipboard's notice
        QVERIFY(QFile::exists(emf));
        // Written at that resolution: the pixels per metre, and modules of
        // 6 screen pixels scaled to it.
        QFile file(bmp);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray bytes = file.readAll();
        // The BMP header's horizontal pixels per metre sit at offset 38. For 150 dpi: 150000 /
        // 25.4 = 5905.5, truncated to 5905, plus 1 gives 5906.
        QCOMPARE(qFromLittleEndian<int32_t>(bytes.constData() + 38), int32_t(value * 1000 / 25.4) + 1);
        // With 150 dpi: 150 * 6 / 96 = 9.375, which gives 9.
        const int m = int(std::lrint(value * 6.0 / 96));  // halves to even: 72 dpi gives 4
        RECT bounds = {0, 0, 0, 0};
        // The test takes bounds.right after this call as the symbol's extent at module size m,
        // with offset 0.
        QVERIFY(DrawQRCode(nullptr, u"numbers", &bounds, nullptr, m, 0, 0) != 0);
        // The bitmap's width sits at offset 18 and must be that extent plus 16.
        QCOMPARE(qFromLittleEndian<int32_t>(bytes.constData() + 18), bounds.right + 16);
    }
};

QTEST_MAIN(tst_FieldInputs)
#include "tst_field_inputs.moc"
