#include "UserInterface.h"

#include <QApplication>
#include <QDesktopServices>
#include <QFileDialog>

void TDesktopUserInterface::ShowMessage(QMessageBox::Icon Icon, const QString& Caption, const QString& Text)
{
    QMessageBox box(Icon, Caption, Text, QMessageBox::Ok);
    box.exec();
}

void TDesktopUserInterface::Beep() { QApplication::beep(); }

void TDesktopUserInterface::OpenUrl(const QUrl& Url) { QDesktopServices::openUrl(Url); }

QString TDesktopUserInterface::AskSaveFileName(const QString& Filter, const QString& DefaultSuffix,
                                               const QString& Previous)
{
    QFileDialog dialog(nullptr, QString(), Previous, Filter);
    dialog.setObjectName("SPD");
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setDefaultSuffix(DefaultSuffix);
    if (!Previous.isEmpty())
        dialog.selectFile(Previous);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return QString();
    return dialog.selectedFiles().front();
}
