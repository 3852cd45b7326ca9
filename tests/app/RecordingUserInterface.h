// Records what the program would show, beep or open, instead of blocking.
#pragma once

#include <vector>

#include "app/UserInterface.h"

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
    QString SaveAs;                   // what the save dialog answers; empty cancels
    int SaveFilter = -1;              // the filter it answers with; -1: the one it opened with
    bool SaveOffered = false;         // answer with the name offered, as pressing Save does
    std::vector<QString> Dialogs;     // the filters it was shown with
    std::vector<QString> Offered;     // the names it opened with
    std::vector<int> OfferedFilters;  // and the filters
    QColor ColorAnswer;               // what the colour dialog answers; invalid cancels
    std::vector<QColor> ColorAsked;   // the colours it opened on

    void ShowMessage(QMessageBox::Icon Icon, const QString& Caption, const QString& Text) override
    {
        Messages.push_back({Icon, Caption, Text});
    }
    void Beep() override { ++Beeps; }
    QColor AskColor(const QColor& Initial) override
    {
        ColorAsked.push_back(Initial);
        return ColorAnswer;
    }
    void OpenUrl(const QUrl& Url) override { Opened.push_back(Url); }
    TSaveAnswer AskSaveFileName(const TSaveDialog& Dialog) override
    {
        Dialogs.push_back(Dialog.Filters.join(QStringLiteral(";;")));
        Offered.push_back(Dialog.Name);
        OfferedFilters.push_back(Dialog.Filter);
        return {SaveOffered ? Dialog.Name : SaveAs, SaveFilter < 0 ? Dialog.Filter : SaveFilter};
    }
};
