// The preview control: what it asks of the library, how it sizes and centres
// itself, and what it paints, read back by a real decoder.
#include <QLabel>
#include <QPainter>
#include <QSignalSpy>
#include <QtTest>

#include "app/QRPreview.h"
#include "tests/app/RecordingUserInterface.h"
#include "tests/support/ZXingImage.h"

class tst_Preview : public QObject {
    Q_OBJECT

private:
    TRecordingUserInterface FUi;
    QWidget* FBox = nullptr;
    TQRcode* FPreview = nullptr;

    static QString Decode(const QImage& Image) { return QString::fromStdString(tarnwick::test::ReadQRCode(Image)); }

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

        // Options with no text: kept without a build or a message, and used
        // by the next text.
        const uint32_t levelH = QRPackOptions(QR_LEVEL_H, 0, 0, 0, 0);
        FPreview->SetOptions(levelH);
        QVERIFY(FUi.Messages.empty());
        QCOMPARE(FPreview->Options(), levelH);
        QCOMPARE(FPreview->LibraryCalls(), 1);
        QVERIFY(!FPreview->OutOfDate());
        FPreview->SetData(QStringLiteral("ABC"));
        std::vector<RECT> direct(QR_MAX_RECTS_ANY);
        const uint32_t result = DrawQRCode(nullptr, u"ABC", nullptr, direct.data(), 6, 0, levelH);
        QCOMPARE(FPreview->RectList().size(), size_t{QRResultCount(result)});
        QCOMPARE(FPreview->SymbolMask(), int(QRResultMask(result)));
        QVERIFY(FUi.Messages.empty());
    }

    void textThatDoesNotFitLeavesTheSymbolVisiblyOutOfDate()
    {
        FPreview->SetData(QStringLiteral("short"));
        const std::vector<RECT> before = FPreview->RectList();
        const RECT finder = before.front();  // the finder's left edge, 6 x 42
        QSignalSpy changes(FPreview, &TQRcode::OnChange);
        const QString tooLong(2954, QLatin1Char('q'));
        FPreview->SetData(tooLong);
        QCOMPARE(FUi.Messages.size(), size_t{1});
        QCOMPARE(FUi.Messages[0].Icon, QMessageBox::Critical);
        QCOMPARE(FUi.Messages[0].Caption, QStringLiteral("错误"));
        QCOMPARE(FUi.Messages[0].Text, QStringLiteral("数据超出容量。"));
        // The preview holds what it was given; the old symbol stays, greyed,
        // struck through and marked.
        QCOMPARE(FPreview->Data(), tooLong);
        QVERIFY(FPreview->OutOfDate());
        QCOMPARE(FPreview->RectList().size(), before.size());
        QCOMPARE(changes.count(), 0);
        const QImage image = FPreview->grab().toImage();
        QCOMPARE(image.pixelColor(finder.left + 2, finder.top + 20), QColor(0xC8, 0xC8, 0xC8));
        const QPoint centre = FPreview->rect().center();
        QCOMPARE(image.pixelColor(centre.x() - 20, centre.y() - 20).red(), 0xDF);  // the strike
        QVERIFY(FPreview->OutOfDateMark() != nullptr);
        QVERIFY(FPreview->OutOfDateMark()->isVisibleTo(FBox));
        QCOMPARE(FPreview->OutOfDateMark()->text(), QStringLiteral("条码未更新：数据超出容量"));
        QVERIFY(FBox->rect().contains(FPreview->OutOfDateMark()->geometry()));

        // A module size or option change tries again; the symbol stays out
        // of date without another message.
        FPreview->SetModuleSize(5);
        QCOMPARE(FUi.Messages.size(), size_t{1});
        QVERIFY(FPreview->OutOfDate());

        // The next text that fits brings it up to date.
        FPreview->SetData(QStringLiteral("fits"));
        QVERIFY(!FPreview->OutOfDate());
        QVERIFY(!FPreview->OutOfDateMark()->isVisibleTo(FBox));
        QCOMPARE(changes.count(), 1);
        QCOMPARE(Decode(Snapshot()), QStringLiteral("fits"));

        // So does emptying the text, without a message; going out of date
        // again says so again.
        FPreview->SetData(tooLong);
        QVERIFY(FPreview->OutOfDate());
        QCOMPARE(FUi.Messages.size(), size_t{2});
        FPreview->SetData(QString());
        QVERIFY(!FPreview->OutOfDate());
        QCOMPARE(FUi.Messages.size(), size_t{2});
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
