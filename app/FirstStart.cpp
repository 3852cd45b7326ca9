/*
 * Decides which INI file holds the first-start record, reads and sets that record, and finds the
 * help page. ForThisProgram builds both candidate paths from the executable's name and asks
 * IsInstallProgramFolder whether it runs from a compiled-in install folder. Chosen picks one of
 * the two paths, and RecordFirstStart reads and writes the key there.
 */
#include "app/FirstStart.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>

namespace {

const QString kKey = QStringLiteral("AppProperty/AppFirstStart");
const QString kHelpPage = QStringLiteral("Tasselgrid.html");

QString Canonical(const QString& Path) { return QFileInfo(Path).canonicalFilePath(); }

}  // namespace

TSettingsPaths TSettingsPaths::ForThisProgram()
{
    const QFileInfo program(QCoreApplication::applicationFilePath());
    const QString name = program.completeBaseName() + QStringLiteral(".ini");
    return {program.dir().filePath(name),
            QDir(QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation)).filePath(name),
            IsInstallProgramFolder(program.absolutePath())};
}

QString TSettingsPaths::Chosen() const
{
    if (Installed)
        return UserIni;
    const QFileInfo file(ProgramIni);
    // A file that does not exist yet is judged by its folder, where QSettings would create it; a
    // read-only program folder sends the record to UserIni.
    const bool writable = file.exists() ? file.isWritable() : QFileInfo(file.absolutePath()).isWritable();
    return writable ? ProgramIni : UserIni;
}

TFirstStart RecordFirstStart(const TSettingsPaths& Paths)
{
    TFirstStart result;
    result.Path = Paths.Chosen();
    // The folder is made first so sync can create the file, for example in a user configuration
    // folder that does not exist yet.
    QDir().mkpath(QFileInfo(result.Path).absolutePath());
    QSettings ini(result.Path, QSettings::IniFormat);
    bool number = false;
    const int value = ini.value(kKey).toString().toInt(&number);
    // A value of "1" or "7" counts as started; "0", "abc" or a missing key do not, so "1" is
    // written.
    result.StartedBefore = number && value != 0;
    if (!result.StartedBefore) {
        ini.setValue(kKey, QStringLiteral("1"));
        ini.sync();
        // Recorded keeps its default true when the program started before, as nothing is written
        // then.
        result.Recorded = ini.status() == QSettings::NoError;
    }
    return result;
}

bool IsInstallProgramFolder(const QString& ProgramFolder)
{
    const QString folder = Canonical(ProgramFolder);
    // canonicalFilePath is empty for a path that does not exist, so a missing folder never matches
    // an install folder.
    if (folder.isEmpty())
        return false;
    for (const char* bindir : {TASSELGRID_PREFIX_BINDIR, TASSELGRID_PACKAGE_BINDIR})
        if (Canonical(QString::fromUtf8(bindir)) == folder)
            return true;
    return false;
}

QString HelpPageForThisProgram()
{
    const QDir folder(QCoreApplication::applicationDirPath());
    const QString beside = folder.filePath(kHelpPage);
    if (QFileInfo::exists(beside))
        return beside;
    return QDir::cleanPath(folder.filePath(QStringLiteral(TASSELGRID_HELP_FROM_BINDIR "/") + kHelpPage));
}
