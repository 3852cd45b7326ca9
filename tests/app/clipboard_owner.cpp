// Presses the copy button of a real window on a real X display and keeps the
// clipboard until killed, so that another X client can read what was copied.
// Also saves the metafile through the save button, for comparison.
// Usage: clipboard_owner TEXT EMF-PATH [DPI VERSION]
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>
#include <cstdio>

#include "app/MainForm.h"
#include "tests/app/RecordingUserInterface.h"

int main(int argc, char* argv[])
{
    QApplication application(argc, argv);
    if (argc != 3 && argc != 5)
        return 2;
    TRecordingUserInterface ui;
    TfrmMain form(ui, TStartup{{QString(), QString()}, QUrl()});
    form.show();
    form.Memo1->setPlainText(QString::fromUtf8(argv[1]));
    if (argc == 5) {
        form.Edit6->setText(QString::fromLocal8Bit(argv[3]));
        form.ComboBox4->setCurrentIndex(QString::fromLocal8Bit(argv[4]).toInt());
    }
    ui.SaveAs = QString::fromLocal8Bit(argv[2]);
    form.Button2->click();
    form.Button3->click();
    // The notice is the last message; anything else is a failure.
    if (ui.Messages.empty() || ui.Messages.back().Caption != QStringLiteral("通知")) {
        std::fprintf(stderr, "copy failed\n");
        return 1;
    }
    std::printf("ready\n");
    std::fflush(stdout);
    QTimer::singleShot(60000, &application, &QCoreApplication::quit);  // never outlive a broken test
    return application.exec();
}
