#include "FirstStart.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>

namespace {

const QString kKey = QStringLiteral("AppProperty/AppFirstStart");

}  // namespace

TSettingsPaths TSettingsPaths::ForThisProgram()
{
    const QFileInfo program(QCoreApplication::applicationFilePath());
    const QString name = program.completeBaseName() + QStringLiteral(".ini");
    return {program.dir().filePath(name),
            QDir(QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation)).filePath(name)};
}

QString TSettingsPaths::Chosen() const
{
    const QFileInfo file(ProgramIni);
    const bool writable = file.exists() ? file.isWritable() : QFileInfo(file.absolutePath()).isWritable();
    return writable ? ProgramIni : UserIni;
}

TFirstStart RecordFirstStart(const TSettingsPaths& Paths)
{
    TFirstStart result;
    result.Path = Paths.Chosen();
    QDir().mkpath(QFileInfo(result.Path).absolutePath());
    QSettings ini(result.Path, QSettings::IniFormat);
    bool number = false;
    const int value = ini.value(kKey).toString().toInt(&number);
    result.StartedBefore = number && value != 0;
    if (!result.StartedBefore) {
        ini.setValue(kKey, QStringLiteral("1"));
        ini.sync();
        result.Recorded = ini.status() == QSettings::NoError;
    }
    return result;
}
