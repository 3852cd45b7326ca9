// What the program asks of the desktop besides its window: message boxes, the
// beep and opening a page. Tests replace it to observe without blocking.
#pragma once

#include <QMessageBox>
#include <QPointer>
#include <QString>
#include <QUrl>

// A message as a box shows it: the texts keep their line breaks as the
// Windows program's boxes take them (a carriage return each, "\r\r" for a
// blank line), which a Qt label would not break at.
QString MessageBoxText(const QString& Text);

class TUserInterface {
public:
    virtual ~TUserInterface() = default;
    // The window that owns the boxes from now on.
    virtual void SetOwner(QWidget* Owner) { (void)Owner; }
    virtual void ShowMessage(QMessageBox::Icon Icon, const QString& Caption, const QString& Text) = 0;
    virtual void Beep() = 0;
    virtual void OpenUrl(const QUrl& Url) = 0;
    // A save dialog with an overwrite prompt, starting at Previous; the
    // chosen file name, or empty when cancelled.
    virtual QString AskSaveFileName(const QString& Filter, const QString& DefaultSuffix, const QString& Previous) = 0;
};

class TDesktopUserInterface final : public TUserInterface {
public:
    void SetOwner(QWidget* Owner) override { FOwner = Owner; }
    // A modal box over the owner window, with the single OK button.
    void ShowMessage(QMessageBox::Icon Icon, const QString& Caption, const QString& Text) override;
    void Beep() override;
    void OpenUrl(const QUrl& Url) override;
    QString AskSaveFileName(const QString& Filter, const QString& DefaultSuffix, const QString& Previous) override;

private:
    QPointer<QWidget> FOwner;
};
