#include "UserInterface.h"

#include <QApplication>
#include <QDesktopServices>

void TDesktopUserInterface::ShowMessage(QMessageBox::Icon Icon, const QString& Caption, const QString& Text)
{
    QMessageBox box(Icon, Caption, Text, QMessageBox::Ok);
    box.exec();
}

void TDesktopUserInterface::Beep() { QApplication::beep(); }

void TDesktopUserInterface::OpenUrl(const QUrl& Url) { QDesktopServices::openUrl(Url); }
