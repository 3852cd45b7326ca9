#include "UserInterface.h"

#include <QApplication>
#include <QDesktopServices>
#include <QFileDialog>
#include <QRegularExpression>

QString MessageBoxText(const QString& Text)
{
    QString shown = Text;
    shown.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    shown.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return shown;
}

void TDesktopUserInterface::ShowMessage(QMessageBox::Icon Icon, const QString& Caption, const QString& Text)
{
    QMessageBox box(Icon, Caption, MessageBoxText(Text), QMessageBox::Ok, FOwner);
    box.setTextFormat(Qt::PlainText);
    box.exec();
}

void TDesktopUserInterface::Beep() { QApplication::beep(); }

void TDesktopUserInterface::OpenUrl(const QUrl& Url) { QDesktopServices::openUrl(Url); }

QString TDesktopUserInterface::AskSaveFileName(const QString& Filter, const QString& DefaultSuffix,
                                               const QString& Previous)
{
    QFileDialog dialog(FOwner, QString(), Previous, Filter);
    dialog.setObjectName("SPD");
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setDefaultSuffix(DefaultSuffix);
    // A name typed without an extension takes that of the type chosen, which
    // then chooses the writer.
    QObject::connect(&dialog, &QFileDialog::filterSelected, &dialog, [&dialog](const QString& Filter) {
        const QRegularExpressionMatch match = QRegularExpression(QStringLiteral("\\*\\.(\\w+)")).match(Filter);
        if (match.hasMatch())
            dialog.setDefaultSuffix(match.captured(1));
    });
    if (!Previous.isEmpty())
        dialog.selectFile(Previous);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return QString();
    return dialog.selectedFiles().front();
}
