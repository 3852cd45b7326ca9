#include "app/UserInterface.h"

#include <algorithm>

#include <QApplication>
#include <QColorDialog>
#include <QDesktopServices>
#include <QFileDialog>
#include <QFileInfo>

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

// The framework's own dialog, in the framework's translation, over the window
// that opened it.
QColor TDesktopUserInterface::AskColor(const QColor& Initial)
{
    QWidget* const parent = QApplication::activeWindow() != nullptr ? QApplication::activeWindow() : FOwner.data();
    return QColorDialog::getColor(Initial, parent);
}

void TDesktopUserInterface::OpenUrl(const QUrl& Url) { QDesktopServices::openUrl(Url); }

namespace {

// The file the window will write for a dialog's answer (the rule of
// tasselgrid::ChooseSaveFormat).
QString WrittenName(const QString& Name, const TSaveDialog& Dialog, int Filter)
{
    return QString::fromStdU16String(
        tasselgrid::ChooseSaveFormat(Name.toStdU16String(), Dialog.Formats, static_cast<size_t>(Filter)).Name);
}

// Qt's own save dialog, which asks before replacing the file that will be
// written: a name of another kind ("a.png" in the vector dialog) is turned
// into that file's name before the dialog checks for it.
class TSaveFileDialog final : public QFileDialog {
public:
    TSaveFileDialog(QWidget* Parent, const TSaveDialog& Dialog)
        : QFileDialog(Parent, QString(), QString(), Dialog.Filters.join(QStringLiteral(";;"))), FDialog(Dialog)
    {
        setObjectName("SPD");
        setAcceptMode(QFileDialog::AcceptSave);
        setFileMode(QFileDialog::AnyFile);
        // A name typed without an extension takes that of the type chosen.
        connect(this, &QFileDialog::filterSelected, this, [this] { setDefaultSuffix(Suffix(ChosenFilter())); });
    }

    int ChosenFilter() const { return std::max<int>(0, int(FDialog.Filters.indexOf(selectedNameFilter()))); }

    void Open(const QString& Name, int Filter)
    {
        if (Filter >= 0 && Filter < FDialog.Filters.size())
            selectNameFilter(FDialog.Filters[Filter]);
        setDefaultSuffix(Suffix(ChosenFilter()));
        if (!Name.isEmpty())
            selectFile(Name);
    }

    void accept() override
    {
        const QStringList files = selectedFiles();
        if (files.size() == 1) {
            const QString written = WrittenName(files.front(), FDialog, ChosenFilter());
            if (written != files.front()) {
                // The dialog leaves a name field with the focus as it is.
                if (QWidget* typing = focusWidget())
                    typing->clearFocus();
                selectFile(written);
            }
        }
        QFileDialog::accept();
    }

private:
    QString Suffix(int Filter) const
    {
        if (Filter < 0 || size_t(Filter) >= FDialog.Formats.size())
            return QString();
        return QString::fromStdU16String(std::u16string(FDialog.Formats[Filter]));
    }

    const TSaveDialog& FDialog;
};

}  // namespace

TSaveAnswer TDesktopUserInterface::AskSaveFileName(const TSaveDialog& Dialog)
{
    QString name = Dialog.Name;
    int filter = Dialog.Filter;
    for (;;) {
        TSaveFileDialog dialog(FOwner, Dialog);
        dialog.Open(name, filter);
        if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
            return {};
        const TSaveAnswer answer{dialog.selectedFiles().front(), dialog.ChosenFilter()};
        const QString written = WrittenName(answer.Name, Dialog, answer.Filter);
        // A platform's dialog asked about the name typed, not the one that
        // would be replaced: that one is shown for the user to confirm.
        if (written == answer.Name || !QFileInfo::exists(written))
            return answer;
        name = written;
        filter = answer.Filter;
    }
}
