// The main window: option word, status labels, key filter, layout and the
// first-start record, driven the way a user drives them.
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>
#include <memory>

#include "app/ColorBox.h"
#include "app/FrameworkTranslations.h"
#include "app/MainForm.h"
#include "app/QRPreview.h"
#include "app/Widgets.h"
#include "tests/app/RecordingUserInterface.h"

class tst_MainForm : public QObject {
    Q_OBJECT

private:
    QTemporaryDir FDir;
    const QUrl FHome = QUrl::fromLocalFile(QStringLiteral("/help/Tasselgrid.html"));

    TStartup Startup(const QString& ProgramIni, const QString& UserIni = QString()) const
    {
        // An empty UserIni falls back to a user file inside FDir, so no test writes outside the
        // temporary folder unless it passes its own path.
        return {{ProgramIni, UserIni.isEmpty() ? FDir.filePath("user/Tasselgrid.ini") : UserIni}, FHome};
    }

    std::unique_ptr<TfrmMain> Open(TRecordingUserInterface& Ui)
    {
        // Every form opened this way shares one program file in FDir for the whole run. Only the
        // first such form in a run finds no first-start record; later ones find it already
        // written.
        return std::make_unique<TfrmMain>(Ui, Startup(FDir.filePath("Tasselgrid.ini")));
    }

    static QString IniText(const QString& Path)
    {
        QFile file(Path);
        // A missing or unreadable file gives an empty string, so a contains() check on it fails
        // instead of the test stopping on an error.
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
    }

private slots:
    // Every test writes its settings under FDir, so nothing else is worth running if the temporary
    // folder could not be made.
    void initTestCase() { QVERIFY(FDir.isValid()); }

    void optionWordFollowsTheControls()
    {
        TRecordingUserInterface ui;
        const auto form = Open(ui);
        // A fresh form has every option control on its first item, and that combination encodes as
        // zero.
        QCOMPARE(form->GetOptions(), 0u);
        form->ComboBox1->setCurrentIndex(3);  // H
        form->ComboBox3->setCurrentIndex(4);  // mask pattern 3
        form->ComboBox4->setCurrentIndex(5);  // version 5
        form->ComboBox2->setCurrentIndex(2);  // right by 90 degrees
        form->ckBox2->click();                // Chinese-character mode
        // The form folds the five control choices into one word, and the preview must receive the
        // same word. For ComboBox3, index n selects mask pattern n − 1, so index 4 gives pattern
        // 3.
        QCOMPARE(form->GetOptions(), 0x04543200u);
        QCOMPARE(form->Preview()->Options(), 0x04543200u);
        QCOMPARE(form->Preview()->SymbolMask(), 3);
        QVERIFY(ui.Messages.empty());
    }

    void statusLabelsShowWhatTheSymbolReceived()
    {
        TRecordingUserInterface ui;
        const auto form = Open(ui);
        const TQRcode* preview = form->Preview();
        QCOMPARE(form->Label4->text(), QStringLiteral("掩码图形：[%1]").arg(preview->SymbolMask()));
        QCOMPARE(form->Label5->text(), QStringLiteral("符号版本：[%1]").arg(preview->SymbolVersion()));
        // The default text does not fit version 1, so the preview picks a larger version on its
        // own.
        QVERIFY(preview->SymbolVersion() > 1);

        form->Memo1->setPlainText(QStringLiteral("HELLO"));
        QCOMPARE(preview->Data(), QStringLiteral("HELLO"));
        form->ComboBox3->setCurrentIndex(8);  // pattern 7
        form->ComboBox4->setCurrentIndex(1);  // smallest allowed: 1
        QCOMPARE(form->Label4->text(), QStringLiteral("掩码图形：[7]"));
        QCOMPARE(form->Label5->text(), QStringLiteral("符号版本：[1]"));

        // Too long: the message, the preview out of date with the field's
        // text, labels unchanged.
        form->Memo1->setPlainText(QString(3000, QLatin1Char('q')));
        // Exactly one message: the refused text is reported once, and nothing else speaks.
        QCOMPARE(ui.Messages.size(), size_t{1});
        QCOMPARE(ui.Messages[0].Text, QStringLiteral("数据超出容量。"));
        QCOMPARE(preview->Data(), QString(3000, QLatin1Char('q')));
        // The preview keeps the refused text as its data but marks its drawing as stale. The
        // labels therefore still describe the last symbol that was built.
        QVERIFY(preview->OutOfDate());
        QCOMPARE(form->Label5->text(), QStringLiteral("符号版本：[1]"));

        // A chosen version too small for the text builds the smallest that holds it.
        form->Memo1->setPlainText(QString(100, QLatin1Char('q')));
        QCOMPARE(form->Label5->text(), QStringLiteral("符号版本：[5]"));
        // The version list is a floor, not a fixed size. Its index stays at 1 while the symbol
        // grows to version 5, the smallest that holds 100 characters.
        QCOMPARE(form->ComboBox4->currentIndex(), 1);

        // An empty text clears without a message, and a new level builds
        // nothing and says nothing.
        form->Memo1->clear();
        // Clearing the text empties the symbol silently, so the message count stays at one.
        QCOMPARE(ui.Messages.size(), size_t{1});
        QVERIFY(preview->RectList().empty());
        form->ComboBox1->setCurrentIndex(2);
        QCOMPARE(ui.Messages.size(), size_t{1});
        // With no text, a level change still reaches the preview's options, but nothing is
        // rebuilt. The version label therefore keeps the 5 from the last build.
        QCOMPARE(preview->Options(), form->GetOptions());
        QCOMPARE(form->Label5->text(), QStringLiteral("符号版本：[5]"));
    }

    void textFieldCarriesWindowsLineEndsAndRefusesReturn()
    {
        TRecordingUserInterface ui;
        const auto form = Open(ui);
        QVERIFY(form->Preview()->Data().startsWith(QStringLiteral("1、在此输入数据")));
        QVERIFY(form->Preview()->Data().endsWith(QStringLiteral("软件中。\r\n")));
        // The default text's lines are joined with CR LF pairs, four of them, not the editor's
        // bare line feeds.
        QCOMPARE(form->Preview()->Data().count(QStringLiteral("\r\n")), 4);
        form->Memo1->setPlainText(QStringLiteral("AB"));
        form->Memo1->moveCursor(QTextCursor::End);
        QTest::keyClick(form->Memo1, Qt::Key_Return);
        QTest::keyClick(form->Memo1, Qt::Key_C);
        // Return is swallowed while ordinary keys still type. Key_C without Shift types a
        // lowercase c.
        QCOMPARE(form->Memo1->toPlainText(), QStringLiteral("ABc"));
    }

    void numericFieldsTakeDigitsAndControlKeysOnly()
    {
        TRecordingUserInterface ui;
        const auto form = Open(ui);
        // Both numeric fields share the same key filter, so each one must pass the same sequence.
        for (QLineEdit* edit : {form->Edit4, form->Edit6}) {
            edit->clear();
            // Beeps are reset on each pass, so the counts below belong to this field alone.
            ui.Beeps = 0;
            QTest::keyClicks(edit, QStringLiteral("1a2"));
            QCOMPARE(edit->text(), QStringLiteral("12"));
            // The letter is dropped and beeps once. The digits on either side of it still go in.
            QCOMPARE(ui.Beeps, 1);
            QTest::keyClick(edit, Qt::Key_Backspace);
            QCOMPARE(edit->text(), QStringLiteral("1"));
            QTest::keyClicks(edit, QStringLiteral("2345"));
            QCOMPARE(edit->text(), QStringLiteral("1234"));  // the length limit
            // Typing past the four-digit limit is cut off silently: no extra beep.
            QCOMPARE(ui.Beeps, 1);
            QTest::keyClick(edit, Qt::Key_Left);
            QTest::keyClick(edit, Qt::Key_Delete);
            // Left puts the cursor before the 4, so Delete removes it. Editing keys pass the
            // filter without a beep.
            QCOMPARE(edit->text(), QStringLiteral("123"));
            QCOMPARE(ui.Beeps, 1);
        }
    }

    void moduleSizeField()
    {
        TRecordingUserInterface ui;
        const auto form = Open(ui);
        TQRcode* preview = form->Preview();
        form->Edit4->setText(QStringLiteral("4"));
        QCOMPARE(preview->ModuleSize(), 4);
        form->Edit4->clear();
        // An empty module size field leaves the preview's last size in place rather than resetting
        // it.
        QCOMPARE(preview->ModuleSize(), 4);
        form->Edit4->setText(QStringLiteral("0"));
        // At size 0 the symbol's right edge is 16 plus 3 pixels a module. Solving for n gives the
        // module count, which must be 17 + 4 × version; for version 5 that is 37 modules and a
        // right edge of 127.
        const int n = (preview->SymbolBounds().right - 16) / 3;
        QCOMPARE(n, 17 + 4 * preview->SymbolVersion());
        // The filter blocks the letter only when typed, so setText stands in for a paste.
        form->Edit4->setText(QStringLiteral("x7"));  // only by pasting
        QCOMPARE(ui.Messages.size(), size_t{1});
        QCOMPARE(ui.Messages[0].Text, QStringLiteral("模块尺寸必须是 0 到 9999 的整数（0 表示默认尺寸）。"));
        // A refused entry is reported and sets the preview to size 0, which means the default
        // size.
        QCOMPARE(preview->ModuleSize(), 0);

        form->Edit6->clear();
        // An empty resolution field reads as 300 dpi.
        QCOMPARE(form->GetOutputDpi(), 300);
        form->Edit6->setText(QStringLiteral("600"));
        QCOMPARE(form->GetOutputDpi(), 600);
    }

    void colourAndDisplayControlsRepaintOnly()
    {
        TRecordingUserInterface ui;
        const auto form = Open(ui);
        // The library call count is taken before the changes, to show below that none of them
        // rebuilds the symbol.
        const int calls = form->Preview()->LibraryCalls();
        form->clBox1->setCurrentIndex(9);  // red
        QCOMPARE(form->Preview()->DrawColor(), RGBToColor(0xFF, 0, 0));
        form->ckBox3->click();
        form->ckBox1->click();
        QVERIFY(form->Preview()->ShowRects());
        QVERIFY(form->Preview()->RandomColors());
        // Colour, rectangle and random-colour changes only repaint, so the count is unchanged.
        QCOMPARE(form->Preview()->LibraryCalls(), calls);
    }

    void layoutOfTheWindow()
    {
        TRecordingUserInterface ui;
        const auto form = Open(ui);
        // Taller by the added buttons' two rows below Print's.
        const int addedRows = 2 * (form->Button4->height() + 3);
        QCOMPARE(form->size(), QSize(720, 520 + addedRows));
        QCOMPARE(form->ComboBox1->x(), 556);
        QCOMPARE(form->Button3->x() + form->Button3->width(), 717);
        QCOMPARE(form->Button2->x() + form->Button2->width(), 717);
        QCOMPARE(form->Memo1->geometry().bottom() + 1, 516 + addedRows);
        // The preview box starts at (4, 8), is 544 wide, and ends 4 pixels above the text field.
        QCOMPARE(form->ScrBox->geometry(), QRect(4, 8, 544, form->Memo1->y() - 12));
        QVERIFY(form->Memo1->height() > 20);
        // The preview sits centred in the box; the link at its top right.
        const QRect preview = form->Preview()->geometry();
        // The preview's geometry is relative to the box, so centring compares against the box's
        // own width.
        QCOMPARE(preview.x(), (form->ScrBox->width() - preview.width()) / 2);
        QCOMPARE(form->Label17->geometry().right() + 1, form->ScrBox->width() - 4);
        QCOMPARE(form->Label20->geometry().bottom() + 1, form->ScrBox->height() - 2);
        // Controls carry object names matching their members, so lookups by name find the same
        // widgets.
        QCOMPARE(form->findChild<QWidget*>("ComboBox3"), form->ComboBox3);
        // The window offers no maximise button, as its layout is fixed.
        QVERIFY(!form->windowFlags().testFlag(Qt::WindowMaximizeButtonHint));
    }

    // Captions, items, colour names, status texts and messages all in the
    // chosen language; the Chinese ones are the program's original texts.
    void textsFollowTheLanguage_data()
    {
        // Each row drives one window built in that language and checks both its fixed texts and
        // its messages.
        QTest::addColumn<TLanguage>("language");
        QTest::addColumn<QStringList>("texts");  // caption, Label1, level H, version 1, colour 0, button 3, mask status
        QTest::addColumn<QStringList>("messages");  // capacity, module size, resolution
        QTest::newRow("Chinese")
            << TLanguage::Chinese
            << QStringList{"duDEZovuzuve...支持Windows 7", "纠错等级：",    "H 修复率：30%", "Ver： 01", "黑色",
                           "复制条码矢量图到剪贴板",       "掩码图形：[%1]"}
            << QStringList{"数据超出容量。", "模块尺寸必须是 0 到 9999 的整数（0 表示默认尺寸）。",
                           "输出精度必须是 1 到 9999 的整数。"};
        QTest::newRow("English") << TLanguage::English << QStringList{"duDEZovuzuve...supports Windows 7",
                                                                      "Error correction:",
                                                                      "H 30% recovery",
                                                                      "Version 01",
                                                                      "Black",
                                                                      "Copy vector to clipboard",
                                                                      "Mask pattern: [%1]"}
                                 << QStringList{"The data exceeds the capacity.",
                                                "The module size must be a whole number from 0 to 9999 (0 means the "
                                                "default size).",
                                                "The output resolution must be a whole number from 1 to 9999."};
    }

    void textsFollowTheLanguage()
    {
        QFETCH(TLanguage, language);
        QFETCH(QStringList, texts);
        QFETCH(QStringList, messages);
        TRecordingUserInterface ui;
        // The language is the third member of TStartup. The user file here is separate from the
        // shared program file.
        TfrmMain form(ui, TStartup{{FDir.filePath("Tasselgrid.ini"), FDir.filePath("user.ini")}, FHome, language});
        QCOMPARE(form.windowTitle(), texts[0]);
        // As the captions read: an English one's access key mark is not shown.
        const auto shown = [](QString text) { return text.remove(QLatin1Char('&')); };
        QCOMPARE(shown(form.Label1->text()), texts[1]);
        QCOMPARE(form.ComboBox1->itemText(3), texts[2]);
        QCOMPARE(form.ComboBox4->itemText(1), texts[3]);
        QCOMPARE(form.clBox1->itemText(0), texts[4]);
        QCOMPARE(shown(form.Button3->text()), texts[5]);
        QCOMPARE(shown(form.Label4->text()), texts[6].arg(form.Preview()->SymbolMask()));
        // Nine mask items and forty-one version items: in each list the first item is not a
        // pattern or version number.
        QCOMPARE(form.ComboBox3->count(), 9);
        QCOMPARE(form.ComboBox4->count(), 41);
        // 20 plain colours, 12 of the palette, and "More colours…" last.
        QCOMPARE(form.clBox1->count(), 33);
        QCOMPARE(form.clBox1->itemText(32), Tr(TText::MoreColours, language));

        ui.Messages.clear();
        // The three refusals arrive in this order: capacity from the long text, module size from
        // −1, and resolution from the 0 when Button1 writes.
        form.Memo1->setPlainText(QString(3000, QLatin1Char('q')));
        form.Edit4->setText(QStringLiteral("-1"));
        form.Edit4->setText(QStringLiteral("6"));  // a refused module size would stop the output first
        form.Edit6->setText(QStringLiteral("0"));
        form.Button1->click();
        QCOMPARE(ui.Messages.size(), size_t{3});
        for (int i = 0; i < 3; ++i)
            QCOMPARE(ui.Messages[i].Text, messages[i]);
        QVERIFY(form.Preview()->OutOfDate());
    }

    // The framework's own buttons and dialogs take Qt's translations.
    void frameworkSpeaksTheLanguage()
    {
        // English needs no framework translation, so nothing is installed and null comes back.
        QVERIFY(InstallFrameworkTranslations(TLanguage::English) == nullptr);
        QDialogButtonBox english(QDialogButtonBox::Cancel);
        QCOMPARE(english.button(QDialogButtonBox::Cancel)->text().remove(QLatin1Char('&')), QStringLiteral("Cancel"));
        QTranslator* chinese = InstallFrameworkTranslations(TLanguage::Chinese);
        QVERIFY(chinese != nullptr);
        QDialogButtonBox translated(QDialogButtonBox::Cancel);
        QVERIFY(translated.button(QDialogButtonBox::Cancel)->text().startsWith(QStringLiteral("取消")));
        // The caller owns the returned translator. Removing and deleting it keeps later tests'
        // dialogs in English.
        QCoreApplication::removeTranslator(chinese);
        delete chinese;
    }

    void linkOpensTheHelpPage()
    {
        TRecordingUserInterface ui;
        const auto form = Open(ui);
        // Clears whatever the constructor's first-start check opened, so only the click is
        // counted.
        ui.Opened.clear();
        QTest::mouseClick(form->Label17, Qt::LeftButton);
        QCOMPARE(ui.Opened, std::vector<QUrl>{FHome});
    }

    void firstStartIsRecordedOnce_data()
    {
        // The dash marks a row where no file is written before the start.
        QTest::addColumn<QString>("before");  // the file before the start; "-" for none
        QTest::addColumn<bool>("opens");
        QTest::newRow("no file") << QStringLiteral("-") << true;
        QTest::newRow("recorded") << QStringLiteral("[AppProperty]\nAppFirstStart=1\n") << false;
        QTest::newRow("any other number counts") << QStringLiteral("[AppProperty]\nAppFirstStart=7\n") << false;
        QTest::newRow("zero") << QStringLiteral("[AppProperty]\nAppFirstStart=0\n") << true;
        QTest::newRow("not a number") << QStringLiteral("[AppProperty]\nAppFirstStart=yes\n") << true;
        // The record counts only as a nonzero number under [AppProperty]. Zero, a word, or another
        // section all count as a first start.
        QTest::newRow("other section") << QStringLiteral("[Other]\nAppFirstStart=1\n") << true;
    }

    void firstStartIsRecordedOnce()
    {
        QFETCH(QString, before);
        QFETCH(bool, opens);
        QTemporaryDir dir;
        const QString ini = dir.filePath("Tasselgrid.ini");
        if (before != QStringLiteral("-")) {
            QFile file(ini);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(before.toUtf8());
        }
        TRecordingUserInterface ui;
        // A separate user file is given so the test can show it stays untouched while the program
        // file is writable.
        TfrmMain first(ui, Startup(ini, dir.filePath("user.ini")));
        QCOMPARE(ui.Opened.size(), size_t{opens ? 1u : 0u});
        if (opens) {
            QCOMPARE(ui.Opened.front(), FHome);
        }
        QVERIFY(IniText(ini).contains(QStringLiteral("[AppProperty]")));
        // After any start, the program file holds a nonzero digit as its record.
        QVERIFY(IniText(ini).contains(QRegularExpression(QStringLiteral("AppFirstStart=[1-9]"))));
        TfrmMain second(ui, Startup(ini, dir.filePath("user.ini")));
        // The second form finds the record and opens nothing more, so the count is unchanged.
        QCOMPARE(ui.Opened.size(), size_t{opens ? 1u : 0u});
        QVERIFY(ui.Messages.empty());
        QVERIFY(!QFile::exists(dir.filePath("user.ini")));
    }

    void unwritableProgramFolderUsesTheUserFile()
    {
        QTemporaryDir dir;
        const QString user = dir.filePath("config/Tasselgrid.ini");
        TRecordingUserInterface ui;
        {
            // The program file's folder cannot be created under /proc, so both reads and writes
            // fall back to the user file. The braces destroy both forms before the checks.
            TfrmMain first(ui, Startup(QStringLiteral("/proc/no-such-folder/Tasselgrid.ini"), user));
            TfrmMain second(ui, Startup(QStringLiteral("/proc/no-such-folder/Tasselgrid.ini"), user));
        }
        // Only the first of the two forms opens the page; the second reads the record from the
        // user file.
        QCOMPARE(ui.Opened.size(), size_t{1});
        QVERIFY(ui.Messages.empty());
        QVERIFY(IniText(user).contains(QStringLiteral("AppFirstStart=1")));

        // Nowhere to write: one message, and the page is not opened.
        TRecordingUserInterface nowhere;
        TfrmMain form(nowhere, Startup(QStringLiteral("/proc/no-such-folder/Tasselgrid.ini"),
                                       QStringLiteral("/proc/no-such-folder/user.ini")));
        // With neither file writable, the start reports one message and skips the help page, so
        // the page is not opened on every start.
        QCOMPARE(nowhere.Messages.size(), size_t{1});
        QVERIFY(nowhere.Opened.empty());
    }
};

// QTEST_MAIN creates the application object the widgets need and runs the private slots in order.
QTEST_MAIN(tst_MainForm)
#include "tst_mainform.moc"
