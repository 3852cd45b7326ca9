// The preview control: what it asks of the library, how it sizes and centres
// itself, and what it paints, read back by a real decoder.
#include <QPainter>
#include <QSignalSpy>
#include <QtTest>

#include "Captions.h"
#include "QRPreview.h"
#include "RecordingUserInterface.h"
#include "ZXingImage.h"

class tst_Preview : public QObject {
    Q_OBJECT

private:
    TRecordingUserInterface FUi;
    QWidget* FBox = nullptr;
    TQRcode* FPreview = nullptr;

    static QString Decode(const QImage& Image)
    {
        return QString::fromStdString(tarnwick::test::ReadQRCode(Image));
    }

    // The preview on a white page with a quiet zone around it, as a scanner sees it.
    QImage Snapshot() const
    {
        QImage page(FPreview->width() + 64, FPreview->height() + 64, QImage::Format_RGB32);
        page.fill(Qt::white);
        QPainter painter(&page);
        FPreview->render(&painter, QPoint(32, 32));
        return page;
    }

private slots:
    void init()
    {
        FUi.Messages.clear();
        FBox = new QWidget;
        FBox->resize(544, 460);
        QPalette white = FBox->palette();  // the scroll box is white
        white.setColor(QPalette::Window, Qt::white);
        FBox->setPalette(white);
        FPreview = new TQRcode(FUi, FBox);
        FPreview->SetModuleSize(6);
    }

    void cleanup() { delete FBox; }

    void versionOneAtModuleSixIsCentredWithItsMargin()
    {
        QSignalSpy changes(FPreview, &TQRcode::OnChange);
        FPreview->SetData(QStringLiteral("HELLO"));
        QCOMPARE(changes.count(), 1);
        QCOMPARE(FPreview->LibraryCalls(), 1);
        QCOMPARE(FPreview->SymbolVersion(), 1);
        QCOMPARE(FPreview->size(), QSize(142, 142));
        QCOMPARE(FPreview->pos(), QPoint((544 - 142) / 2, (460 - 142) / 2));
        const RECT bounds = FPreview->SymbolBounds();
        QCOMPARE(QRect(bounds.left, bounds.top, bounds.right, bounds.bottom), QRect(0, 0, 142, 142));
        QVERIFY(!FPreview->RectList().empty());
        for (const RECT& r : FPreview->RectList())
            QVERIFY(r.left >= 8 && r.top >= 8 && r.right <= 134 && r.bottom <= 134);
        QCOMPARE(Decode(Snapshot()), QStringLiteral("HELLO"));
        QVERIFY(FUi.Messages.empty());
    }

    void unchangedValuesCostNothing()
    {
        FPreview->SetData(QStringLiteral("same"));
        QSignalSpy changes(FPreview, &TQRcode::OnChange);
        FPreview->SetData(QStringLiteral("same"));
        FPreview->SetOptions(0);
        FPreview->SetModuleSize(6);
        QCOMPARE(FPreview->LibraryCalls(), 1);
        QCOMPARE(changes.count(), 0);
    }

    void emptyTextClearsSilentlyAndKeepsTheRest()
    {
        FPreview->SetData(QStringLiteral("keep me"));
        const int mask = FPreview->SymbolMask(), version = FPreview->SymbolVersion();
        const QSize size = FPreview->size();
        QSignalSpy changes(FPreview, &TQRcode::OnChange);
        FPreview->SetData(QString());
        QVERIFY(FPreview->RectList().empty());
        QCOMPARE(FPreview->LibraryCalls(), 1);
        QCOMPARE(changes.count(), 0);
        QVERIFY(FUi.Messages.empty());
        QCOMPARE(FPreview->SymbolMask(), mask);
        QCOMPARE(FPreview->SymbolVersion(), version);
        QCOMPARE(FPreview->size(), size);

        // Options with no text: the capacity message, and the old word stays.
        FPreview->SetOptions(QRPackOptions(QR_LEVEL_H, 0, 0, 0, 0));
        QCOMPARE(FUi.Messages.size(), size_t{1});
        QCOMPARE(FUi.Messages[0].Icon, QMessageBox::Critical);
        QCOMPARE(FUi.Messages[0].Caption, kErrorCaption);
        QCOMPARE(FUi.Messages[0].Text, kCapacityMessage);
        QCOMPARE(FPreview->Options(), 0u);
    }

    void textThatDoesNotFitPutsThePreviousTextBack()
    {
        FPreview->SetData(QStringLiteral("short"));
        const std::vector<RECT> before = FPreview->RectList();
        QSignalSpy changes(FPreview, &TQRcode::OnChange);
        FPreview->SetData(QString(2954, QLatin1Char('q')));
        QCOMPARE(FUi.Messages.size(), size_t{1});
        QCOMPARE(FPreview->Data(), QStringLiteral("short"));
        QCOMPARE(FPreview->RectList().size(), before.size());
        QCOMPARE(changes.count(), 0);
        QCOMPARE(Decode(Snapshot()), QStringLiteral("short"));
    }

    void moduleSizeZeroDrawsAtThree()
    {
        FPreview->SetModuleSize(0);
        FPreview->SetData(QStringLiteral("HELLO"));
        QCOMPARE(FPreview->size(), QSize(21 * 3 + 16, 21 * 3 + 16));
        // A new module size stays even without text to build.
        FPreview->SetData(QString());
        FPreview->SetModuleSize(9);
        QCOMPARE(FPreview->ModuleSize(), 9);
    }

    void colourAndDisplaySwitchesOnlyRepaint()
    {
        FPreview->SetData(QStringLiteral("paint"));
        const RECT first = FPreview->RectList().front();  // the finder's left edge, 6 x 42
        FPreview->SetDrawColor(RGBToColor(0xFF, 0, 0));
        QImage image = FPreview->grab().toImage();
        QCOMPARE(image.pixelColor(first.left + 2, first.top + 20), QColor(Qt::red));
        QCOMPARE(image.pixelColor(0, 0), QColor(0x10, 0x00, 0xDF));  // the frame

        FPreview->SetFlag(0, true);  // outlines: the inside stays unpainted
        image = FPreview->grab().toImage();
        QCOMPARE(image.pixelColor(first.left, first.top), QColor(Qt::red));
        QCOMPARE(image.pixelColor(first.left + 2, first.top + 20), QColor(Qt::white));

        FPreview->SetFlag(1, true);  // random colours, never near white
        image = FPreview->grab().toImage();
        const QColor outline = image.pixelColor(first.left, first.top);
        QVERIFY(outline != QColor(Qt::white));
        QVERIFY(outline.red() < 0xDF || outline.green() < 0xDF || outline.blue() < 0xDF);
        QCOMPARE(image.pixelColor(first.left + 2, first.top + 20), QColor(Qt::white));

        FPreview->SetFlag(0, false);
        FPreview->SetFlag(1, false);
        FPreview->SetDrawColor(0);
        QCOMPARE(FPreview->LibraryCalls(), 1);
        QCOMPARE(Decode(Snapshot()), QStringLiteral("paint"));
    }

    void parentlessCopyIsNotCentred()
    {
        TQRcode copy(FUi);
        copy.SetModuleSize(4);
        copy.SetData(QStringLiteral("HELLO"));
        QCOMPARE(copy.geometry(), QRect(0, 0, 21 * 4 + 16, 21 * 4 + 16));
    }
};

QTEST_MAIN(tst_Preview)
#include "tst_preview.moc"
