// What the program asks of the desktop besides its window: message boxes, the
// beep and opening a page. Tests replace it to observe without blocking.
#pragma once

#include <QMessageBox>
#include <QString>
#include <QUrl>

class TUserInterface {
public:
    virtual ~TUserInterface() = default;
    virtual void ShowMessage(QMessageBox::Icon Icon, const QString& Caption, const QString& Text) = 0;
    virtual void Beep() = 0;
    virtual void OpenUrl(const QUrl& Url) = 0;
    // A save dialog with an overwrite prompt, starting at Previous; the
    // chosen file name, or empty when cancelled.
    virtual QString AskSaveFileName(const QString& Filter, const QString& DefaultSuffix, const QString& Previous) = 0;
};

class TDesktopUserInterface final : public TUserInterface {
public:
    // A modal box with no owner window and the single OK button.
    void ShowMessage(QMessageBox::Icon Icon, const QString& Caption, const QString& Text) override;
    void Beep() override;
    void OpenUrl(const QUrl& Url) override;
    QString AskSaveFileName(const QString& Filter, const QString& DefaultSuffix, const QString& Previous) override;
};
