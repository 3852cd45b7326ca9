// The window as a user sees it on an X display, in both languages, at the
// scale factor this run was started with (QT_SCALE_FACTOR): a screenshot is
// taken from the X server and kept in the build folder, and checked for the
// things a user would notice first: the symbol in it scans as the text field's
// data, and the preview's frame is whole.
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QPlainTextEdit>
#include <QScreen>
#include <QTemporaryDir>
#include <QWindow>
#include <QtTest>

#include "MainForm.h"
#include "QRPreview.h"
#include "RecordingUserInterface.h"
#include "Widgets.h"
#include "ZXingImage.h"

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
        form.repaint();
        QCoreApplication::processEvents();

        // Read back from the X server, not rendered by us.
        const QImage shot = form.screen()->grabWindow(form.winId()).toImage();
        QVERIFY(!shot.isNull());
        const QString path = QDir(QStringLiteral(SCREENSHOT_DIR))
                                 .filePath(QStringLiteral("window-%1-%2.png").arg(name, ScaleName()));
        QDir().mkpath(QFileInfo(path).absolutePath());
        QVERIFY(shot.save(path));
        qInfo("screenshot: %s", qPrintable(path));

        const qreal ratio = form.devicePixelRatioF();
        QCOMPARE(shot.size(), (QSizeF(form.size()) * ratio).toSize());
        QVERIFY(ui.Messages.empty());

        // The symbol scans as the field's data, read from the screen.
        const TQRcode* preview = form.Preview();
        QCOMPARE(QString::fromStdString(tarnwick::test::ReadQRCode(shot)), preview->Data());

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
            qWarning("no frame near (%d, %d): %s", x, y, qPrintable(shot.pixelColor(qFloor(x * ratio), qFloor(y * ratio)).name()));
            return false;
        };
        const QPoint mid = frame.center();
        QVERIFY(frameAt(frame.left(), mid.y()));
        QVERIFY(frameAt(frame.right(), mid.y()));
        QVERIFY(frameAt(mid.x(), frame.top()));
        QVERIFY(frameAt(mid.x(), frame.bottom()));
    }
};

QTEST_MAIN(tst_WindowXvfb)
#include "tst_window_xvfb.moc"
