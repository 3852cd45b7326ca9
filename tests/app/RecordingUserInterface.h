// Records what the program would show, beep or open, instead of blocking.
#pragma once

#include <vector>

#include "UserInterface.h"

class TRecordingUserInterface final : public TUserInterface {
public:
    struct Message {
        QMessageBox::Icon Icon;
        QString Caption;
        QString Text;
    };
    std::vector<Message> Messages;
    int Beeps = 0;
    std::vector<QUrl> Opened;
    QString SaveAs;                // what the save dialog answers; empty cancels
    std::vector<QString> Dialogs;  // the filters it was shown with

    void ShowMessage(QMessageBox::Icon Icon, const QString& Caption, const QString& Text) override
    {
        Messages.push_back({Icon, Caption, Text});
    }
    void Beep() override { ++Beeps; }
    void OpenUrl(const QUrl& Url) override { Opened.push_back(Url); }
    QString AskSaveFileName(const QString& Filter, const QString&, const QString&) override
    {
        Dialogs.push_back(Filter);
        return SaveAs;
    }
};
