// What the program asks of the desktop besides its window: message boxes, the
// beep and opening a page. Tests replace it to observe without blocking.
#pragma once

#include <QColor>
#include <QMessageBox>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QUrl>

#include "program/SaveNames.h"

// A message as a box shows it: the texts keep their line breaks as the
// Windows program's boxes take them (a carriage return each, "\r\r" for a
// blank line), which a Qt label would not break at.
QString MessageBoxText(const QString& Text);

// A save dialog: one filter for each of its formats, in the same order, and
// the name and filter it opens with.
struct TSaveDialog {
    QStringList Filters;
    tasselgrid::TSaveFormats Formats;
    QString Name;
    int Filter = 0;
};

// The file chosen and the filter chosen with it; an empty name when cancelled.
struct TSaveAnswer {
    QString Name;
    int Filter = 0;
};

class TUserInterface {
public:
    virtual ~TUserInterface() = default;
    // The window that owns the boxes from now on.
    virtual void SetOwner(QWidget* Owner) { (void)Owner; }
    virtual void ShowMessage(QMessageBox::Icon Icon, const QString& Caption, const QString& Text) = 0;
    virtual void Beep() = 0;
    virtual void OpenUrl(const QUrl& Url) = 0;
    // A save dialog with an overwrite prompt.
    virtual TSaveAnswer AskSaveFileName(const TSaveDialog& Dialog) = 0;
    // The toolkit's colour dialog, opened on Initial; an invalid colour when
    // cancelled, as it is where nobody can be asked.
    virtual QColor AskColor(const QColor& Initial)
    {
        (void)Initial;
        return QColor();
    }
};

class TDesktopUserInterface final : public TUserInterface {
public:
    void SetOwner(QWidget* Owner) override { FOwner = Owner; }
    // A modal box over the owner window, with the single OK button.
    void ShowMessage(QMessageBox::Icon Icon, const QString& Caption, const QString& Text) override;
    void Beep() override;
    void OpenUrl(const QUrl& Url) override;
    TSaveAnswer AskSaveFileName(const TSaveDialog& Dialog) override;
    QColor AskColor(const QColor& Initial) override;

private:
    QPointer<QWidget> FOwner;
};
