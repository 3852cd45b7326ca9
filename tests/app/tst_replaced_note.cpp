// The note beside the status labels when the code page cannot hold some of
// the text's characters: run under TARNWICK_CODEPAGE=1252, as on an English
// Windows, where the symbol would carry "?" or a look-alike for them.
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>
#include <memory>

#include "app/ContentDialog.h"
#include "app/MainForm.h"
#include "app/QRPreview.h"
#include "app/Widgets.h"
#include "tests/app/RecordingUserInterface.h"

class tst_ReplacedNote : public QObject {
    Q_OBJECT

private:
    QTemporaryDir FDir;

    std::unique_ptr<TfrmMain> Open(TRecordingUserInterface& Ui, TLanguage Language)
    {
        const QUrl home = QUrl::fromLocalFile(QStringLiteral("/help/Tasselgrid.html"));
        return std::make_unique<TfrmMain>(
            Ui, TStartup{{FDir.filePath("Tasselgrid.ini"), FDir.filePath("user/Tasselgrid.ini")}, home, Language});
    }

private slots:
    void initTestCase()
    {
        QVERIFY(FDir.isValid());
        QCOMPARE(qEnvironmentVariable("TARNWICK_CODEPAGE"), QStringLiteral("1252"));
    }

    // Phones read a Wi-Fi network's name as UTF-8: the content dialog says
    // so when the symbol would hold it in another code page, and still makes
    // the text.
    void contentDialogWarnsOfTheCodePage()
    {
        TRecordingUserInterface ui;
        const auto form = Open(ui, TLanguage::English);
        form->ContentButton->click();
        TContentDialog* dialog = form->ContentDialog();
        QVERIFY(dialog != nullptr);
        dialog->KindList->setCurrentIndex(static_cast<int>(tasselgrid::TContentKind::Wifi));
        qobject_cast<QLineEdit*>(dialog->FieldControl("ssid"))->setText(QStringLiteral("home"));
        qobject_cast<QLineEdit*>(dialog->FieldControl("password"))->setText(QStringLiteral("secret123"));
        QVERIFY(dialog->Message->isHidden());
        qobject_cast<QLineEdit*>(dialog->FieldControl("ssid"))->setText(QStringLiteral("Café"));
        QVERIFY(!dialog->Message->isHidden());
        QCOMPARE(dialog->Message->text(), QStringLiteral("The symbol will hold the non-ASCII characters in code page "
                                                         "1252, and most phones will read them wrongly."));
        QCOMPARE(dialog->TextView->toPlainText(), QStringLiteral("WIFI:T:WPA;S:Café;P:%1;;").arg(QString(9, u'•')));
        dialog->reject();
    }

    void noteFollowsTheTextAndTheSwitch_data()
    {
        QTest::addColumn<TLanguage>("language");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("hanzi");
        QTest::addColumn<QString>("note");  // empty: no note, the invitation shown

        const QString greeting = QStringLiteral("Grüße € 你好");
        QTest::newRow("en Hanzi, the switch named")
            << TLanguage::English << greeting << false
            << QStringLiteral("Code page 1252 lacks 2 of these characters: the symbol holds “?” or a look-alike "
                              "instead. Ticking “Hanzi compression” keeps 2 of them.");
        QTest::newRow("zh Hanzi, the switch named")
            << TLanguage::Chinese << greeting << false
            << QStringLiteral("代码页 1252 无法表示其中 2 个字符，条码中以“?”或近似字符代替。"
                              "勾选“启用中国汉字压缩模式”可保留其中 2 个。");
        QTest::newRow("en switch on: GBK lacks the sharp s")
            << TLanguage::English << greeting << true
            << QStringLiteral("Code page 936 lacks 1 of these characters: the symbol holds “?” or a look-alike "
                              "instead.");
        QTest::newRow("zh Cyrillic: the switch is no remedy")
            << TLanguage::Chinese << QStringLiteral("Привет") << false
            << QStringLiteral("代码页 1252 无法表示其中 6 个字符，条码中以“?”或近似字符代替。");
        QTest::newRow("en best fit") << TLanguage::English << QStringLiteral("Ā") << false
                                     << QStringLiteral("Code page 1252 lacks 1 of these characters: the symbol "
                                                       "holds “?” or a look-alike instead.");
        QTest::newRow("en nothing replaced") << TLanguage::English << QStringLiteral("Grüße €") << false << QString();
        QTest::newRow("zh nothing replaced") << TLanguage::Chinese << QStringLiteral("Grüße €") << false << QString();
    }

    void noteFollowsTheTextAndTheSwitch()
    {
        QFETCH(TLanguage, language);
        QFETCH(QString, text);
        QFETCH(bool, hanzi);
        QFETCH(QString, note);
        TRecordingUserInterface ui;
        const auto form = Open(ui, language);
        const QLabel* label = form->findChild<QLabel*>(QStringLiteral("ReplacedNote"));
        QVERIFY(label != nullptr);
        // The initial text is plain in English; in Chinese it is all Hanzi,
        // which 1252 lacks, so the note is there from the start.
        QCOMPARE(label->isHidden(), language == TLanguage::English);

        form->Memo1->setPlainText(text);
        if (hanzi)
            form->ckBox2->click();
        QCOMPARE(form->Preview()->Data(), text);
        QCOMPARE(label->isHidden(), note.isEmpty());
        QCOMPARE(form->Label21->isHidden(), !note.isEmpty());
        if (note.isEmpty())
            return;
        QCOMPARE(label->text(), note);
        // Whole, inside the box, and clear of the link.
        form->show();
        QVERIFY(QTest::qWaitForWindowExposed(form.get()));
        QCOMPARE(label->parentWidget(), static_cast<QWidget*>(form->ScrBox));
        QVERIFY(label->geometry().right() < form->Label17->geometry().left());
        QVERIFY(label->height() >= label->heightForWidth(label->width()));
        QVERIFY(form->ScrBox->rect().contains(label->geometry()));

        // Back to a text the code page holds: the note goes, the invitation returns.
        form->Memo1->setPlainText(QStringLiteral("Hello"));
        QVERIFY(label->isHidden());
        QVERIFY(!form->Label21->isHidden());
        QVERIFY(ui.Messages.empty());
    }
};

QTEST_MAIN(tst_ReplacedNote)
#include "tst_replaced_note.moc"
