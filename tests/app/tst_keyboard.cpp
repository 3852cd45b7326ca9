// The window without a mouse: where the focus starts and where Tab takes it,
// what a screen reader calls each control and the preview, in both languages.
#include <QAccessible>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>
#include <memory>

#include "app/ColorBox.h"
#include "app/MainForm.h"
#include "app/QRPreview.h"
#include "app/Widgets.h"
#include "tests/app/FormFixture.h"
#include "tests/app/RecordingUserInterface.h"

// Registers TLanguage with the meta-type system so QTest::addColumn<TLanguage> and QFETCH can
// carry it in the data-driven rows; without it those columns do not compile.
Q_DECLARE_METATYPE(TLanguage)

class tst_Keyboard : public QObject {
    Q_OBJECT

private:
    // One temporary directory serves every test in this object, so any settings file a form writes
    // into it is still there when a later test opens its form.
    QTemporaryDir FDir;
    // The help page address that each recorded open is compared with, for F1, the link's keys and
    // the link's accessible press action.
    const QUrl FHome = QUrl::fromLocalFile(QStringLiteral("/help/Tasselgrid.html"));

    // The window shown and active, as the desktop opens it.
    std::unique_ptr<TfrmMain> Open(TRecordingUserInterface& Ui, TLanguage Language = TLanguage::Chinese)
    {
        // What the first start opens stays recorded: the tests read it.
        return ShowForm(std::make_unique<TfrmMain>(
            Ui, TStartup{{FDir.filePath("Tasselgrid.ini"), FDir.filePath("user.ini")}, FHome, Language}));
    }

    // The controls as the eye reads them, from the text field on; Print only
    // while it can be pressed.
    static std::vector<QWidget*> ReadingOrder(const TfrmMain& Form)
    {
        // Memo1 comes first and Label17 last, after all the buttons; the Tab test expects one more
        // Tab from Label17 to wrap focus back to Memo1.
        std::vector<QWidget*> order = {Form.Memo1,
                                       Form.ComboBox1,
                                       Form.ComboBox3,
                                       Form.ComboBox4,
                                       Form.clBox1,
                                       Form.ComboBox2,
                                       Form.Edit4,
                                       Form.ckBox2,
                                       Form.ckBox3,
                                       Form.ckBox1,
                                       Form.Edit6,
                                       Form.Button1,
                                       Form.Button2,
                                       Form.Button3,
                                       Form.ContentButton,
                                       Form.Button4,
                                       Form.OutputSettingsButton,
                                       Form.BatchButton,
                                       Form.Label17};
        // A disabled button takes no focus, so Tab must skip Print; std::erase removes it from the
        // expected order to match.
        if (!Form.Button4->isEnabled())
            std::erase(order, Form.Button4);
        return order;
    }

    // Object names joined by spaces let QCOMPARE print a readable order when a test fails; a null
    // focus widget shows as "(none)" instead of being dereferenced.
    static QString Names(const std::vector<QWidget*>& Widgets)
    {
        QStringList names;
        for (const QWidget* w : Widgets)
            names << (w != nullptr ? w->objectName() : QStringLiteral("(none)"));
        return names.join(QStringLiteral(" "));
    }

    // An empty string is returned when Qt has no accessible interface for the widget, so a
    // comparison fails cleanly instead of crashing.
    static QString AccessibleText(QWidget* Widget, QAccessible::Text Kind)
    {
        QAccessibleInterface* face = QAccessible::queryAccessibleInterface(Widget);
        return face != nullptr ? face->text(Kind) : QString();
    }

    // Shared row set for the data-driven tests: one row per language, under the column name
    // "language" that each QFETCH reads.
    void languages()
    {
        QTest::addColumn<TLanguage>("language");
        QTest::newRow("Chinese") << TLanguage::Chinese;
        QTest::newRow("English") << TLanguage::English;
    }

private slots:
    // Runs once before any test; every Open builds its settings paths inside FDir, so nothing can
    // run without it.
    void initTestCase() { QVERIFY(FDir.isValid()); }

    void tabFollowsTheEye_data() { languages(); }

    // The first recorded entry is wherever Open leaves the focus, and it is compared with Memo1,
    // so this also checks the starting focus. With Print enabled the expected order has 19
    // entries, so 19 Tabs are pressed and 20 widgets are recorded, ending on Memo1 again.
    void tabFollowsTheEye()
    {
        QFETCH(TLanguage, language);
        TRecordingUserInterface ui;
        const auto form = Open(ui, language);
        QVERIFY(form != nullptr);
        const std::vector<QWidget*> expected = ReadingOrder(*form);

        // Round once forwards, back to the text field, and once backwards.
        std::vector<QWidget*> forwards = {QApplication::focusWidget()};
        for (size_t i = 0; i < expected.size(); ++i) {
            // Each key goes to the widget that has focus now, as a real keyboard would deliver it,
            // so a widget that swallowed Tab would stall the round and show up in the comparison.
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            forwards.push_back(QApplication::focusWidget());
        }
        // The backward round starts where the forward one ended, on Memo1, and walks the same
        // number of steps.
        std::vector<QWidget*> backwards = {QApplication::focusWidget()};
        for (size_t i = 0; i < expected.size(); ++i) {
            // Qt reports Shift+Tab as Key_Backtab with the Shift modifier, so both are sent to
            // match what the platform delivers.
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab, Qt::ShiftModifier);
            backwards.push_back(QApplication::focusWidget());
        }
        std::vector<QWidget*> round = expected;
        round.push_back(form->Memo1);
        QCOMPARE(Names(forwards), Names(round));
        // Reversing [Memo1, ComboBox1, ..., Label17, Memo1] gives [Memo1, Label17, ..., ComboBox1,
        // Memo1], which is the expected Shift+Tab path.
        std::reverse(round.begin(), round.end());
        QCOMPARE(Names(backwards), Names(round));
    }

    // Tab leaves the text field and leaves the text as it was; a pasted tab stays.
    void tabDoesNotTypeIntoTheText()
    {
        TRecordingUserInterface ui;
        const auto form = Open(ui);
        QVERIFY(form != nullptr);
        const QString text = form->Memo1->toPlainText();
        const QString data = form->Preview()->Data();
        QCOMPARE(QApplication::focusWidget(), form->Memo1);
        // A QPlainTextEdit inserts a tab character on Tab by default; here the key must move the
        // focus to the next control instead.
        QTest::keyClick(form->Memo1, Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), form->ComboBox1);
        QCOMPARE(form->Memo1->toPlainText(), text);
        // The preview's data stays unchanged, so the Tab key did not reach the barcode content in
        // any form.
        QCOMPARE(form->Preview()->Data(), data);

        form->Memo1->setFocus();
        form->Memo1->setPlainText(QStringLiteral("AB"));
        // The cursor is moved to the end so the paste appends after "AB" rather than replacing or
        // preceding it.
        form->Memo1->moveCursor(QTextCursor::End);
        // This writes the application clipboard, which later tests also use; the shortcut test
        // clears it before relying on it.
        QGuiApplication::clipboard()->setText(QStringLiteral("\tC"));
        QTest::keyClick(form->Memo1, Qt::Key_V, Qt::ControlModifier);
        QCOMPARE(form->Memo1->toPlainText(), QStringLiteral("AB\tC"));
        // The preview data follows the text field exactly, tab included, so a pasted tab stays
        // part of the encoded content.
        QCOMPARE(form->Preview()->Data(), QStringLiteral("AB\tC"));
    }

    void linkTakesEnterAndSpace()
    {
        TRecordingUserInterface ui;
        const auto form = Open(ui);
        QVERIFY(form != nullptr);
        // Clearing first makes the count below hold only what the keys opened.
        ui.Opened.clear();  // the first start opens the page by itself
        form->Label17->setFocus();
        QCOMPARE(QApplication::focusWidget(), form->Label17);
        for (Qt::Key key : {Qt::Key_Return, Qt::Key_Enter, Qt::Key_Space})
            QTest::keyClick(form->Label17, key);
        // A letter key must open nothing, so the count stays at three.
        QTest::keyClick(form->Label17, Qt::Key_A);
        QCOMPARE(ui.Opened.size(), size_t{3});
        QCOMPARE(ui.Opened[0], FHome);
        // A screen reader sees a link, and can press it.
        QAccessibleInterface* link = QAccessible::queryAccessibleInterface(form->Label17);
        QVERIFY(link != nullptr && link->actionInterface() != nullptr);
        QCOMPARE(link->role(), QAccessible::Link);
        // The accessible press action goes through the same path as the keys and adds a fourth
        // open.
        link->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
        QCOMPARE(ui.Opened.size(), size_t{4});
    }

    // The shortcuts from the text field and from a numeric field, in both
    // languages; Ctrl+C there copies the selection and nothing else.
    void shortcutsPressTheButtons_data() { languages(); }

    void shortcutsPressTheButtons()
    {
        QFETCH(TLanguage, language);
        TRecordingUserInterface ui;
        const auto form = Open(ui, language);
        QVERIFY(form != nullptr);
        // The same shortcuts are checked from the text editor and from a numeric field, so neither
        // kind of editor may consume them.
        for (QWidget* field : {static_cast<QWidget*>(form->Memo1), static_cast<QWidget*>(form->Edit6)}) {
            field->setFocus();
            // The recorders are cleared for each field so the counts below belong to that field
            // alone.
            ui.Opened.clear();
            ui.Dialogs.clear();
            ui.Messages.clear();
            QTest::keyClick(field, Qt::Key_F1);
            QCOMPARE(ui.Opened, std::vector<QUrl>{FHome});
            // Ctrl+S and Ctrl+Shift+S must raise the bitmap and vector save dialogs in that order;
            // each recorded dialog string begins with its translated file filter.
            QTest::keyClick(field, Qt::Key_S, Qt::ControlModifier);
            QTest::keyClick(field, Qt::Key_S, Qt::ControlModifier | Qt::ShiftModifier);
            QCOMPARE(ui.Dialogs.size(), size_t{2});
            QVERIFY2(ui.Dialogs[0].startsWith(Tr(TText::BitmapFilter, language)), qPrintable(ui.Dialogs[0]));
            QVERIFY2(ui.Dialogs[1].startsWith(Tr(TText::MetafileFilter, language)), qPrintable(ui.Dialogs[1]));
            // Neither save dialog may produce a message; only the clipboard copy below may.
            QVERIFY(ui.Messages.empty());
            // Ctrl+Shift+C copies the vector image and gives exactly one notice, and afterwards
            // focus stays in the field.
            QTest::keyClick(field, Qt::Key_C, Qt::ControlModifier | Qt::ShiftModifier);
            QCOMPARE(ui.Messages.size(), size_t{1});
            QCOMPARE(ui.Messages[0].Text, Tr(TText::ClipboardNotice, language));
            QCOMPARE(QApplication::focusWidget(), field);
        }

        ui.Messages.clear();
        // The clipboard is emptied first so leftover text from an earlier test cannot make the
        // copy check pass.
        QGuiApplication::clipboard()->clear();
        form->Memo1->setFocus();
        form->Memo1->setPlainText(QStringLiteral("copied"));
        form->Memo1->selectAll();
        // Plain Ctrl+C is the editor's own copy: it puts the selected text on the clipboard and
        // must not trigger the vector copy or its notice.
        QTest::keyClick(form->Memo1, Qt::Key_C, Qt::ControlModifier);
        QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("copied"));
        QVERIFY(ui.Messages.empty());

        // Print only while it is offered; the printer itself is not wanted here.
        QObject::disconnect(form->Button4, &QPushButton::clicked, nullptr, nullptr);
        QSignalSpy printed(form->Button4, &QPushButton::clicked);
        form->Button4->setEnabled(false);
        // While Print is disabled, Ctrl+P must not click it.
        QTest::keyClick(form->Memo1, Qt::Key_P, Qt::ControlModifier);
        QCOMPARE(printed.size(), 0);
        form->Button4->setEnabled(true);
        QTest::keyClick(form->Memo1, Qt::Key_P, Qt::ControlModifier);
        QCOMPARE(printed.size(), 1);
        // Ctrl+P never typed a "p" into the text field.
        QCOMPARE(form->Memo1->toPlainText(), QStringLiteral("copied"));
    }

    // English captions underline their access keys and read as before; the
    // Chinese ones are exactly as designed.
    void captionsCarryAccessKeysInEnglish_data()
    {
        QTest::addColumn<TLanguage>("language");
        // One caption per control, in the order listed in this comment; this order must match the
        // shown array in the test below.
        QTest::addColumn<QStringList>("captions");  // Label1 Label4 Label5 Label2 Label3 Edit4Label ckBox2 ckBox3
                                                    // ckBox1 Edit6Label Button1 Button2 Button3 Button4
                                                    // ContentButton OutputSettingsButton BatchButton
        QTest::newRow("Chinese") << TLanguage::Chinese
                                 << QStringList{"纠错等级：",
                                                "掩码图形：[%1]",
                                                "符号版本：[%1]",
                                                "绘制颜色：",
                                                "旋转方式：",
                                                "模块尺寸[pt]：",
                                                "启用中国汉字压缩模式",
                                                "显示矢量矩阵",
                                                "随机颜色阵列",
                                                "输出精度[dpi]：",
                                                "输出位图",
                                                "输出矢量图",
                                                "复制条码矢量图到剪贴板",
                                                "打印条码",
                                                "内容…",
                                                "输出设置…",
                                                "批量生成…"};
        QTest::newRow("English") << TLanguage::English
                                 << QStringList{"&Error correction:",
                                                "&Mask pattern: [%1]",
                                                "Versio&n: [%1]",
                                                "Co&lour:",
                                                "&Rotation:",
                                                "Module &size [pt]:",
                                                "Han&zi compression",
                                                "&Outline rectangles",
                                                "R&andom colours",
                                                "Resolution [&dpi]:",
                                                "&Bitmap...",
                                                "&Vector...",
                                                "&Copy vector to clipboard",
                                                "&Print",
                                                "Con&tent…",
                                                "O&utput settings…",
                                                "Batc&h…"};
    }

    // Each caption must equal its expected text, English ones must carry an access key, Chinese
    // ones none, and no two access keys may be the same.
    void captionsCarryAccessKeysInEnglish()
    {
        QFETCH(TLanguage, language);
        QFETCH(QStringList, captions);
        TRecordingUserInterface ui;
        const auto form = Open(ui, language);
        QVERIFY(form != nullptr);
        // The preview supplies the mask and version that fill the two bracketed placeholders in
        // the captions.
        const TQRcode* preview = form->Preview();
        const QString shown[] = {form->Label1->text(),        form->Label4->text(),
                                 form->Label5->text(),        form->Label2->text(),
                                 form->Label3->text(),        form->Edit4Label->text(),
                                 form->ckBox2->text(),        form->ckBox3->text(),
                                 form->ckBox1->text(),        form->Edit6Label->text(),
                                 form->Button1->text(),       form->Button2->text(),
                                 form->Button3->text(),       form->Button4->text(),
                                 form->ContentButton->text(), form->OutputSettingsButton->text(),
                                 form->BatchButton->text()};
        // Both lists must hold all 17 captions, or the index-based checks below would compare the
        // wrong pairs.
        QCOMPARE(qsizetype(std::size(shown)), captions.size());
        QSet<QKeySequence> keys;
        for (qsizetype i = 0; i < captions.size(); ++i) {
            QString expected = captions[i];
            // Index 1 is the mask caption and index 2 the version caption, the only two with a %1
            // placeholder.
            if (i == 1)
                expected = expected.arg(preview->SymbolMask());
            else if (i == 2)
                expected = expected.arg(preview->SymbolVersion());
            QCOMPARE(shown[i], expected);
            // QKeySequence::mnemonic gives Alt plus the letter after '&', for example Alt+E for
            // "&Error correction:", and an empty sequence when there is no '&'.
            const QKeySequence key = QKeySequence::mnemonic(shown[i]);
            QCOMPARE(key.isEmpty(), language == TLanguage::Chinese);
            // Empty sequences are allowed to repeat, since every Chinese caption yields one; any
            // repeated real key fails with the caption that repeats it.
            QVERIFY2(key.isEmpty() || !keys.contains(key), qPrintable(shown[i]));
            keys.insert(key);
        }
        // With the '&' removed, the caption equals the translation table text, so the access key
        // mark is the only change to what is read.
        QCOMPARE(form->Label1->text().remove(QLatin1Char('&')), Tr(TText::LevelHeading, language));
        QCOMPARE(form->Button3->text().remove(QLatin1Char('&')), Tr(TText::CopyToClipboard, language));
    }

    // Alt and the underlined letter: a caption's key moves the focus to its
    // control, a check box's ticks it, a button's presses it.
    void accessKeysReachTheControls()
    {
        TRecordingUserInterface ui;
        const auto form = Open(ui, TLanguage::English);
        QVERIFY(form != nullptr);
        // Each caption key must move focus to the control its label stands beside; for example
        // Alt+N, from "Versio&n", must reach ComboBox4.
        const std::pair<Qt::Key, QWidget*> focused[] = {
            {Qt::Key_E, form->ComboBox1}, {Qt::Key_M, form->ComboBox3}, {Qt::Key_N, form->ComboBox4},
            {Qt::Key_L, form->clBox1},    {Qt::Key_R, form->ComboBox2}, {Qt::Key_S, form->Edit4},
            {Qt::Key_D, form->Edit6},
        };
        for (const auto& [key, control] : focused) {
            // The keys are sent to whichever control has focus at the moment, so each one is tried
            // from the control the previous key reached.
            QTest::keyClick(QApplication::focusWidget(), key, Qt::AltModifier);
            QCOMPARE(QApplication::focusWidget(), control);
        }
        QVERIFY(!form->ckBox3->isChecked());
        // Alt+O comes from "&Outline rectangles", the ckBox3 caption.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_O, Qt::AltModifier);
        // The key clicks as a mouse does, with the button shown pressed a moment.
        QTRY_VERIFY(form->ckBox3->isChecked());
        // Ticking the box turns on rectangle drawing in the preview.
        QVERIFY(form->Preview()->ShowRects());
        QVERIFY(ui.Dialogs.empty());
        // Alt+B presses the "&Bitmap..." button, and the dialog is recorded after the delayed
        // click, so QTRY_COMPARE waits for it.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_B, Qt::AltModifier);
        QTRY_COMPARE(ui.Dialogs.size(), size_t{1});
        QVERIFY(ui.Dialogs[0].startsWith(Tr(TText::BitmapFilter, TLanguage::English)));
    }

    // The name of every control Tab reaches is the caption a person reads
    // beside it, without its access key's mark; the text field, which has
    // none, is named by what it is for.
    void controlsAreNamedByTheirCaptions_data() { languages(); }

    void controlsAreNamedByTheirCaptions()
    {
        QFETCH(TLanguage, language);
        TRecordingUserInterface ui;
        const auto form = Open(ui, language);
        QVERIFY(form != nullptr);
        // Removes the access key mark, so "&Rotation:" is compared as "Rotation:".
        const auto shown = [](QString text) { return text.remove(QLatin1Char('&')); };
        // The combo boxes, colour box and numeric fields take their names from their labels, and
        // the check boxes, buttons and link from their own text.
        const std::pair<QWidget*, QString> named[] = {
            {form->Memo1, Tr(TText::TextFieldName, language)},
            {form->ComboBox1, shown(form->Label1->text())},
            {form->ComboBox3, shown(form->Label4->text())},
            {form->ComboBox4, shown(form->Label5->text())},
            {form->clBox1, shown(form->Label2->text())},
            {form->ComboBox2, shown(form->Label3->text())},
            {form->Edit4, shown(form->Edit4Label->text())},
            {form->ckBox2, shown(form->ckBox2->text())},
            {form->ckBox3, shown(form->ckBox3->text())},
            {form->ckBox1, shown(form->ckBox1->text())},
            {form->Edit6, shown(form->Edit6Label->text())},
            {form->Button1, shown(form->Button1->text())},
            {form->Button2, shown(form->Button2->text())},
            {form->Button3, shown(form->Button3->text())},
            {form->Button4, shown(form->Button4->text())},
            {form->Label17, shown(form->Label17->text())},
            {form->ContentButton, shown(form->ContentButton->text())},
            {form->OutputSettingsButton, shown(form->OutputSettingsButton->text())},
            {form->BatchButton, shown(form->BatchButton->text())},
        };
        std::vector<QWidget*> checked;
        QStringList names;
        for (const auto& [control, name] : named) {
            // An empty expected name fails and reports the control by object name.
            QVERIFY2(!name.isEmpty(), qPrintable(control->objectName()));
            QCOMPARE(AccessibleText(control, QAccessible::Name), name);
            checked.push_back(control);
            names << name;
        }
        // No two alike, and no focusable control left out.
        names.removeDuplicates();
        QCOMPARE(names.size(), qsizetype(std::size(named)));
        // Every child that Tab can reach, that is visible within the form and that is enabled must
        // appear in the table above, so a new focusable control without a checked name fails here.
        for (QWidget* w : form->findChildren<QWidget*>())
            if (w->focusPolicy() & Qt::TabFocus && w->isVisibleTo(form.get()) && w->isEnabled())
                QVERIFY2(std::find(checked.begin(), checked.end(), w) != checked.end(), qPrintable(w->objectName()));
        QCOMPARE(form->Label1->text().remove(QLatin1Char('&')), Tr(TText::LevelHeading, language));
        // The preview is not in the table above; its accessible name is checked here against its
        // own translated text.
        QCOMPARE(AccessibleText(form->Preview(), QAccessible::Name), Tr(TText::PreviewName, language));
    }

    // The preview tells what it shows: the symbol's version, level and mask,
    // that the text does not fit, or that there is no text.
    void previewDescriptionFollowsTheSymbol_data()
    {
        QTest::addColumn<TLanguage>("language");
        // Four expected descriptions: HELLO at version 1, H, mask 7; HELLO at version 2, L, mask
        // 0; text too long to fit; and no text.
        QTest::addColumn<QStringList>("descriptions");  // a symbol, another, too long, empty
        QTest::newRow("Chinese") << TLanguage::Chinese
                                 << QStringList{"符号版本 1，纠错等级 H，掩码图形 7",
                                                "符号版本 2，纠错等级 L，掩码图形 0", "条码未更新：数据超出容量",
                                                "没有条码：数据为空"};
        QTest::newRow("English") << TLanguage::English
                                 << QStringList{"Version 1, error correction H, mask pattern 7",
                                                "Version 2, error correction L, mask pattern 0",
                                                "Out of date: the data exceeds the capacity",
                                                "No symbol: the text is empty"};
    }

    void previewDescriptionFollowsTheSymbol()
    {
        QFETCH(TLanguage, language);
        QFETCH(QStringList, descriptions);
        TRecordingUserInterface ui;
        const auto form = Open(ui, language);
        QVERIFY(form != nullptr);
        TQRcode* preview = form->Preview();
        const auto description = [&] { return AccessibleText(preview, QAccessible::Description); };
        // Screen readers see the preview as a graphic, so it is described through its Description
        // text.
        QCOMPARE(QAccessible::queryAccessibleInterface(preview)->role(), QAccessible::Graphic);

        form->Memo1->setPlainText(QStringLiteral("HELLO"));
        // Index 3 selects level H; index 8 selects mask 7, which places mask 0 at index 1.
        form->ComboBox1->setCurrentIndex(3);  // H
        form->ComboBox3->setCurrentIndex(8);  // pattern 7
        form->ComboBox4->setCurrentIndex(1);  // version 1
        QCOMPARE(description(), descriptions[0]);
        form->ComboBox1->setCurrentIndex(0);  // L
        form->ComboBox3->setCurrentIndex(1);  // pattern 0
        form->ComboBox4->setCurrentIndex(2);  // version 2
        QCOMPARE(description(), descriptions[1]);
        // With version 2 and level L still selected, 3000 characters do not fit, so the
        // description reports that the symbol is out of date.
        form->Memo1->setPlainText(QString(3000, QLatin1Char('q')));
        QCOMPARE(description(), descriptions[2]);
        // Clearing the text gives the no-symbol description.
        form->Memo1->clear();
        QCOMPARE(description(), descriptions[3]);
        form->Memo1->setPlainText(QStringLiteral("HELLO"));
        // Restoring HELLO brings back the second description, which shows that level L, mask 0 and
        // version 2 were kept through the too-long and empty states.
        QCOMPARE(description(), descriptions[1]);
    }
};

// QTEST_MAIN builds the application object and runs every private slot in declaration order; the
// moc include is needed because the Q_OBJECT class is declared in this source file.
QTEST_MAIN(tst_Keyboard)
#include "tst_keyboard.moc"
