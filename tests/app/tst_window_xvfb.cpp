// The window as a user sees it on an X display, in both languages, at the
// scale factor this run was started with (QT_SCALE_FACTOR): a screenshot is
// taken from the X server and kept in the build folder, and checked for the
// things a user would notice first: the symbol in it scans as the text field's
// data, and the preview's frame is whole.
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QStyleOptionButton>
#include <QStyleOptionComboBox>
#include <QTemporaryDir>
#include <QTimer>
#include <QWindow>
#include <QtTest>

#include "app/Clipboard.h"
#include "app/ColorBox.h"
#include "app/ContentDialog.h"
#include "app/MainForm.h"
#include "app/OutputSettingsDialog.h"
#include "app/QRPreview.h"
#include "app/UserInterface.h"
#include "app/Widgets.h"
#include "output/Bitmap.h"
#include "tests/app/RecordingUserInterface.h"
#include "tests/support/ZXingImage.h"

class tst_WindowXvfb : public QObject {
    Q_OBJECT

private:
    QTemporaryDir FDir;

    static QString ScaleName()
    {
        const QString scale = qEnvironmentVariable("QT_SCALE_FACTOR", QStringLiteral("1"));
        const QString fontDpi = qEnvironmentVariable("QT_FONT_DPI");
        return QStringLiteral("%1%").arg(qRound(scale.toDouble() * 100)) +
               (fontDpi.isEmpty() ? QString() : QStringLiteral("-fontdpi%1").arg(fontDpi));
    }

    static QString Keep(const QImage& Shot, const QString& Name)
    {
        const QString path = QDir(QStringLiteral(SCREENSHOT_DIR)).filePath(Name);
        QDir().mkpath(QFileInfo(path).absolutePath());
        if (!Shot.save(path))
            qWarning("cannot save %s", qPrintable(path));
        qInfo("screenshot: %s", qPrintable(path));
        return path;
    }

private slots:
    void initTestCase()
    {
        QVERIFY(FDir.isValid());
        QCOMPARE(QGuiApplication::platformName(), QStringLiteral("xcb"));
    }

    void screenshot_data()
    {
        QTest::addColumn<TLanguage>("language");
        QTest::addColumn<QString>("name");
        QTest::newRow("Chinese") << TLanguage::Chinese << QStringLiteral("zh");
        QTest::newRow("English") << TLanguage::English << QStringLiteral("en");
    }

    void screenshot()
    {
        QFETCH(TLanguage, language);
        QFETCH(QString, name);
        TRecordingUserInterface ui;
        TfrmMain form(ui, TStartup{{FDir.filePath("Tasselgrid.ini"), FDir.filePath("user.ini")}, QUrl(), language});
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));

        // Read back from the X server, not rendered by us, once the server
        // has the painted window.
        const TQRcode* preview = form.Preview();
        QImage shot;
        const bool scanned = QTest::qWaitFor([&] {
            shot = form.screen()->grabWindow(form.winId()).toImage();
            return QString::fromStdString(tarnwick::test::ReadQRCode(shot)) == preview->Data();
        });
        const QString path = Keep(shot, QStringLiteral("window-%1-%2.png").arg(name, ScaleName()));
        // The symbol scans as the field's data, read from the screen.
        QVERIFY2(scanned, qPrintable(path));

        const qreal ratio = form.devicePixelRatioF();
        QCOMPARE(shot.size(), (QSizeF(form.size()) * ratio).toSize());
        QVERIFY(ui.Messages.empty());

        // The frame on all four sides, inside the visible part of the box.
        const QRect box = form.ScrBox->geometry();
        const QRect frame = QRect(preview->mapTo(&form, QPoint(0, 0)), preview->size());
        QVERIFY2(box.contains(frame), "the symbol fits the box at the initial text");
        const QColor frameColour(0x10, 0x00, 0xDF);
        // A logical pixel covers one or more device pixels; at 150 % which
        // of them the frame fills depends on rounding.
        const auto frameAt = [&](int x, int y) {
            for (int dy = qFloor(y * ratio); dy < qCeil((y + 1) * ratio); ++dy)
                for (int dx = qFloor(x * ratio); dx < qCeil((x + 1) * ratio); ++dx)
                    if (shot.pixelColor(dx, dy) == frameColour)
                        return true;
            qWarning("no frame near (%d, %d): %s", x, y,
                     qPrintable(shot.pixelColor(qFloor(x * ratio), qFloor(y * ratio)).name()));
            return false;
        };
        const QPoint mid = frame.center();
        QVERIFY(frameAt(frame.left(), mid.y()));
        QVERIFY(frameAt(frame.right(), mid.y()));
        QVERIFY(frameAt(mid.x(), frame.top()));
        QVERIFY(frameAt(mid.x(), frame.bottom()));

        // Past capacity: the old symbol greyed and struck through, and the
        // mark whole inside the box.
        form.Memo1->setPlainText(QString(3000, QLatin1Char('Z')) + QStringLiteral("\u2029") +
                                 QString(2000, QLatin1Char('z')));
        QVERIFY(preview->OutOfDate());
        const QWidget* mark = preview->OutOfDateMark();
        QVERIFY(mark != nullptr && mark->isVisible());
        QVERIFY(form.ScrBox->rect().contains(mark->geometry()));
        QVERIFY(QTest::qWaitFor([&] {
            shot = form.screen()->grabWindow(form.winId()).toImage();
            return tarnwick::test::ReadQRCode(shot).empty();
        }));
        Keep(shot, QStringLiteral("window-%1-%2-out-of-date.png").arg(name, ScaleName()));
    }

    // Every caption whole and nothing on top of anything else: the texts of
    // both languages in the window's fixed layout at this scale.
    // The clipboard's notice as the desktop shows it: over the window, the
    // blank line where the text has its two carriage returns. Taken from the
    // X server and kept.
    // A file is the same whatever the desktop's scale or font resolution: a
    // module size counts 1/96 inch, so module size 6 at 300 dpi makes
    // 19-pixel modules here too.
    void bitmapDoesNotDependOnTheScreen()
    {
        TRecordingUserInterface ui;
        TfrmMain form(ui, TStartup{{FDir.filePath("Tasselgrid.ini"), FDir.filePath("user.ini")}, QUrl()});
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        ui.SaveAs = FDir.filePath("screen.bmp");
        form.Button1->click();
        QVERIFY(ui.Messages.empty());
        QFile file(ui.SaveAs);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const TOutputSymbol symbol{form.Preview()->Data().toStdU16String(), form.Preview()->Options(), 6, 0, 96};
        QCOMPARE(file.readAll(), ToByteArray(*WriteBitmap(symbol, 300, true, nullptr)));
    }

    void noticeBox_data() { screenshot_data(); }

    void noticeBox()
    {
        QFETCH(TLanguage, language);
        QFETCH(QString, name);
        TDesktopUserInterface ui;
        TfrmMain form(ui, TStartup{{FDir.filePath("Tasselgrid.ini"), FDir.filePath("user.ini")}, QUrl(), language});
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        QWidget* parent = nullptr;
        QString text;
        QImage shot;
        QTimer poll;
        connect(&poll, &QTimer::timeout, this, [&] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (box == nullptr || !box->isVisible() || !shot.isNull() || !box->windowHandle() ||
                !box->windowHandle()->isExposed())
                return;
            QTest::qWait(200);  // let the server have the painted box
            parent = box->parentWidget();
            text = box->text();
            shot = box->screen()->grabWindow(box->winId()).toImage();
            box->accept();
        });
        poll.start(20);
        form.Button3->click();
        poll.stop();
        QVERIFY(!shot.isNull());
        Keep(shot, QStringLiteral("notice-%1-%2.png").arg(name, ScaleName()));
        QCOMPARE(parent, static_cast<QWidget*>(&form));
        QCOMPARE(text, MessageBoxText(Tr(TText::ClipboardNotice, language)));
        QVERIFY(text.contains(QStringLiteral("\n\n")));
    }

    // The content dialog over the window, in both languages: a Wi-Fi network,
    // a contact's many fields, and a refused field after OK. Every caption
    // whole and every control inside the dialog; taken from the X server and
    // kept.
    void contentDialog_data()
    {
        QTest::addColumn<TLanguage>("language");
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("kind");
        QTest::addColumn<QStringList>("fields");  // name, value, ...
        QTest::addColumn<bool>("pressOk");
        const QStringList wifi = {"ssid", "Café;Bar", "password", R"(a:b\c,d;"e")", "hidden", "true"};
        const QStringList contact = {"family", "张",
                                     "given",  "伟",
                                     "org",    "示例公司, Inc.",
                                     "mobile", "+86 138 0000 0000",
                                     "email",  "zhang.wei@example.com",
                                     "note",   "第一行\nsecond line"};
        const QStringList refused = {"ssid", "home", "password", "short"};
        const QStringList event = {"summary", "Team meeting 周会", "start",    "2026-05-01 09:00",
                                   "end",     "2026-05-01 10:30",  "location", "Room 2, 3F"};
        for (const auto& [language, lang] : {std::pair{TLanguage::English, QStringLiteral("en")},
                                             std::pair{TLanguage::Chinese, QStringLiteral("zh")}}) {
            QTest::addRow("wifi-%s", qPrintable(lang))
                << language << QStringLiteral("wifi-") + lang << 2 << wifi << false;
            QTest::addRow("contact-%s", qPrintable(lang))
                << language << QStringLiteral("contact-") + lang << 3 << contact << false;
            QTest::addRow("event-%s", qPrintable(lang))
                << language << QStringLiteral("event-") + lang << 8 << event << false;
            QTest::addRow("refused-%s", qPrintable(lang))
                << language << QStringLiteral("refused-") + lang << 2 << refused << true;
        }
    }

    void contentDialog()
    {
        QFETCH(TLanguage, language);
        QFETCH(QString, name);
        QFETCH(int, kind);
        QFETCH(QStringList, fields);
        QFETCH(bool, pressOk);
        TRecordingUserInterface ui;
        TfrmMain form(ui, TStartup{{FDir.filePath("Tasselgrid.ini"), FDir.filePath("user.ini")}, QUrl(), language});
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        form.ContentButton->click();
        TContentDialog* dialog = form.ContentDialog();
        QVERIFY(dialog != nullptr);
        QVERIFY(QTest::qWaitForWindowExposed(dialog));
        dialog->KindList->setCurrentIndex(kind);
        for (qsizetype i = 0; i + 1 < fields.size(); i += 2) {
            QWidget* control = dialog->FieldControl(qPrintable(fields[i]));
            QVERIFY2(control != nullptr, qPrintable(fields[i]));
            if (auto* edit = qobject_cast<QLineEdit*>(control))
                edit->setText(fields[i + 1]);
            else if (auto* lines = qobject_cast<QPlainTextEdit*>(control))
                lines->setPlainText(fields[i + 1]);
            else if (auto* check = qobject_cast<QCheckBox*>(control))
                check->setChecked(fields[i + 1] == QStringLiteral("true"));
        }
        if (pressOk) {
            dialog->OkButton->click();
            QVERIFY(dialog->isVisible());
            QVERIFY(!dialog->Message->text().isEmpty());
        }
        QVERIFY(QGuiApplication::primaryScreen()->availableGeometry().contains(dialog->frameGeometry()));
        const auto fits = [](const QLabel* label) {
            if (label->wordWrap() || !label->isVisible())
                return true;
            const int needed = label->fontMetrics().horizontalAdvance(QString(label->text()).remove(QLatin1Char('&')));
            if (needed <= label->contentsRect().width())
                return true;
            qWarning("%s: \"%s\" needs %d pixels, has %d", qPrintable(label->objectName()), qPrintable(label->text()),
                     needed, label->contentsRect().width());
            return false;
        };
        for (const QLabel* label : dialog->findChildren<QLabel*>())
            QVERIFY(fits(label));
        for (const QWidget* w : dialog->findChildren<QWidget*>()) {
            if (!w->isVisible() || w->parentWidget() != dialog)
                continue;
            QVERIFY2(dialog->rect().contains(w->geometry()), qPrintable(w->objectName()));
        }
        // The fields use the area's width without a sideways scroll bar.
        QVERIFY(dialog->FieldArea->widget()->width() <= dialog->FieldArea->viewport()->width());
        QImage shot;
        QTest::qWait(200);  // let the server have the painted dialog
        shot = dialog->screen()->grabWindow(dialog->winId()).toImage();
        Keep(shot, QStringLiteral("content-%1-%2.png").arg(name, ScaleName()));
        dialog->reject();
    }

    // The output settings dialog over the window in both languages: as it
    // opens, and with a colour and a refused size; then the window with a
    // quiet zone and a low-contrast colour, its size and its warning. Every
    // caption whole and every control inside; taken from the X server and
    // kept.
    void outputSettingsDialog_data() { screenshot_data(); }

    void outputSettingsDialog()
    {
        QFETCH(TLanguage, language);
        QFETCH(QString, name);
        TRecordingUserInterface ui;
        TfrmMain form(ui, TStartup{{FDir.filePath("Tasselgrid.ini"), FDir.filePath("user.ini")}, QUrl(), language});
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        const auto check = [&](TOutputSettingsDialog* dialog, const QString& shotName) {
            QVERIFY(QGuiApplication::primaryScreen()->availableGeometry().contains(dialog->frameGeometry()));
            for (const QLabel* label : dialog->findChildren<QLabel*>()) {
                if (label->wordWrap() || !label->isVisible())
                    continue;
                const int needed =
                    label->fontMetrics().horizontalAdvance(QString(label->text()).remove(QLatin1Char('&')));
                QVERIFY2(needed <= label->contentsRect().width(), qPrintable(label->objectName()));
            }
            for (const QWidget* w : dialog->findChildren<QWidget*>())
                if (w->isVisible() && w->parentWidget() == dialog)
                    QVERIFY2(dialog->rect().contains(w->geometry()), qPrintable(w->objectName()));
            QTest::qWait(200);  // let the server have the painted dialog
            Keep(dialog->screen()->grabWindow(dialog->winId()).toImage(),
                 QStringLiteral("output-settings-%1-%2-%3.png").arg(shotName, name, ScaleName()));
        };
        form.OutputSettingsButton->click();
        TOutputSettingsDialog* dialog = form.OutputSettingsDialog();
        QVERIFY(dialog != nullptr);
        QVERIFY(QTest::qWaitForWindowExposed(dialog));
        check(dialog, QStringLiteral("opened"));
        dialog->QuietZoneEdit->setText(QStringLiteral("4"));
        dialog->BackgroundList->setCurrentIndex(TOutputSettingsDialog::BackgroundTransparent);
        dialog->SizeEdit->setText(QStringLiteral("2"));
        dialog->OkButton->click();
        QVERIFY(dialog->isVisible());
        check(dialog, QStringLiteral("refused"));
        dialog->SizeEdit->setText(QStringLiteral("40"));
        dialog->BackgroundList->setCurrentIndex(TOutputSettingsDialog::BackgroundColour);
        dialog->BackgroundColourBox->Select(RGBToColor(0xFF, 0xFF, 0xC0));
        dialog->OkButton->click();
        QVERIFY(QTest::qWaitFor([&] { return form.OutputSettingsDialog() == nullptr; }));

        // The window with the settings: its size at the box's foot, and a
        // colour that reads badly on the background, told in the invitation's place.
        form.clBox1->setCurrentIndex(form.clBox1->findText(Tr(TText::ColourYellow, language)));
        QVERIFY(form.OutputSize->isVisible());
        QVERIFY(form.ContrastNote->isVisible());
        QVERIFY(form.ScrBox->rect().contains(form.OutputSize->geometry()));
        for (const QWidget* about :
             std::initializer_list<const QWidget*>{form.Label18, form.Label19, form.Label20, form.Label17})
            QVERIFY2(!about->geometry().intersects(form.OutputSize->geometry()), qPrintable(about->objectName()));
        QVERIFY(!form.ContrastNote->geometry().intersects(form.Label17->geometry()));
        QImage shot;
        QTest::qWait(200);
        shot = form.screen()->grabWindow(form.winId()).toImage();
        Keep(shot, QStringLiteral("window-%1-%2-output-settings.png").arg(name, ScaleName()));
        QVERIFY(ui.Messages.empty());
    }

    void captionsFitTheLayout_data() { screenshot_data(); }

    void captionsFitTheLayout()
    {
        QFETCH(TLanguage, language);
        TRecordingUserInterface ui;
        TfrmMain form(ui, TStartup{{FDir.filePath("Tasselgrid.ini"), FDir.filePath("user.ini")}, QUrl(), language});
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        const auto fits = [](const QWidget* w, int available, const QString& text) {
            // The access key's mark only underlines the letter after it.
            const int needed = w->fontMetrics().horizontalAdvance(QString(text).remove(QLatin1Char('&')));
            if (needed <= available)
                return true;
            qWarning("%s: \"%s\" needs %d pixels, has %d", qPrintable(w->objectName()), qPrintable(text), needed,
                     available);
            return false;
        };
        std::vector<const QWidget*> laidOut;
        for (const QObject* child : form.children()) {
            const auto* w = qobject_cast<const QWidget*>(child);
            if (w == nullptr || !w->isVisible())
                continue;
            laidOut.push_back(w);
            QVERIFY2(form.rect().contains(w->geometry()), qPrintable(w->objectName()));
            if (const auto* label = qobject_cast<const QLabel*>(w)) {
                QVERIFY(fits(label, label->contentsRect().width(), label->text()));
            } else if (const auto* button = qobject_cast<const QPushButton*>(w)) {
                QStyleOptionButton option;
                option.initFrom(button);
                const QRect contents = button->style()->subElementRect(QStyle::SE_PushButtonContents, &option, button);
                QVERIFY(fits(button, contents.width(), button->text()));
            } else if (const auto* check = qobject_cast<const QCheckBox*>(w)) {
                QStyleOptionButton option;
                option.initFrom(check);
                const QRect contents = check->style()->subElementRect(QStyle::SE_CheckBoxContents, &option, check);
                QVERIFY(fits(check, contents.width(), check->text()));
            } else if (const auto* combo = qobject_cast<const QComboBox*>(w)) {
                QStyleOptionComboBox option;
                option.initFrom(combo);
                option.editable = false;
                const QRect field =
                    combo->style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, combo);
                const int icon = combo->itemIcon(0).isNull() ? 0 : combo->iconSize().width() + 4;
                for (int i = 0; i < combo->count(); ++i)
                    QVERIFY(fits(combo, field.width() - icon, combo->itemText(i)));
            }
        }
        for (size_t i = 0; i < laidOut.size(); ++i)
            for (size_t j = i + 1; j < laidOut.size(); ++j)
                QVERIFY2(!laidOut[i]->geometry().intersects(laidOut[j]->geometry()),
                         qPrintable(laidOut[i]->objectName() + QStringLiteral(" / ") + laidOut[j]->objectName()));
        // The link and the about panel inside the box, apart from each other.
        const std::vector<const QLabel*> about = {form.Label17, form.Label21, form.Label18, form.Label19, form.Label20};
        for (size_t i = 0; i < about.size(); ++i) {
            QVERIFY2(form.ScrBox->rect().contains(about[i]->geometry()), qPrintable(about[i]->objectName()));
            QVERIFY(fits(about[i], about[i]->contentsRect().width(), about[i]->text()));
            for (size_t j = i + 1; j < about.size(); ++j)
                QVERIFY2(!about[i]->geometry().intersects(about[j]->geometry()),
                         qPrintable(about[i]->objectName() + QStringLiteral(" / ") + about[j]->objectName()));
        }
        // At least two lines of the text field show.
        QVERIFY(form.Memo1->viewport()->height() >= 2 * form.Memo1->fontMetrics().lineSpacing());
    }
};

QTEST_MAIN(tst_WindowXvfb)
#include "tst_window_xvfb.moc"
