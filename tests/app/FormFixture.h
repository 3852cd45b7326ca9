// The main window as the program's tests open it: its settings files in a
// folder of the test's, the user interface recording instead of blocking.
#pragma once

#include <QApplication>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>
#include <memory>

#include "app/MainForm.h"
#include "tests/app/RecordingUserInterface.h"

// The window, not shown; what the first start opened is forgotten.
inline std::unique_ptr<TfrmMain> MakeForm(TRecordingUserInterface& Ui, const QTemporaryDir& Dir, TLanguage Language,
                                          const QUrl& Home = QUrl())
{
    auto form = std::make_unique<TfrmMain>(
        Ui, TStartup{{Dir.filePath("Tasselgrid.ini"), Dir.filePath("user.ini")}, Home, Language});
    Ui.Opened.clear();
    return form;
}

// Waits until Window has the keyboard, as the desktop sees it and as the
// application does.
inline bool WaitActive(QWidget* Window)
{
    return Window != nullptr && QTest::qWaitForWindowActive(Window) &&
           QTest::qWaitFor([&] { return QApplication::activeWindow() == Window; });
}

// The window shown and active, or null when it never takes the keyboard.
inline std::unique_ptr<TfrmMain> ShowForm(std::unique_ptr<TfrmMain> Form)
{
    Form->show();
    Form->activateWindow();
    if (!QTest::qWaitForWindowActive(Form.get()))
        return nullptr;
    return Form;
}
