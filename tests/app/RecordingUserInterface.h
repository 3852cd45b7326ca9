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

    void ShowMessage(QMessageBox::Icon Icon, const QString& Caption, const QString& Text) override
    {
        Messages.push_back({Icon, Caption, Text});
    }
    void Beep() override { ++Beeps; }
    void OpenUrl(const QUrl& Url) override { Opened.push_back(Url); }
};
