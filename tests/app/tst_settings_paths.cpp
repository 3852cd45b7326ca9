// Where the first-start record goes: the user's file for an installed
// program, whatever it could write; beside the program otherwise.
#include <QDir>
#include <QTemporaryDir>
#include <QtTest>

#include "app/FirstStart.h"

class tst_SettingsPaths : public QObject {
    Q_OBJECT

private slots:
    void chosenFile_data()
    {
        QTest::addColumn<QString>("programFolder");  // "tmp": a writable temporary folder
        QTest::addColumn<bool>("installed");
        QTest::addColumn<bool>("user");  // the user's file is chosen
        // An installed program run as root could write /usr/bin: still the user's file.
        QTest::newRow("installed, folder writable") << QStringLiteral("tmp") << true << true;
        QTest::newRow("installed, folder not writable") << QStringLiteral("/proc/no-such-folder") << true << true;
        QTest::newRow("portable, folder writable") << QStringLiteral("tmp") << false << false;
        QTest::newRow("portable, folder not writable") << QStringLiteral("/proc/no-such-folder") << false << true;
    }

    void chosenFile()
    {
        QFETCH(QString, programFolder);
        QFETCH(bool, installed);
        QFETCH(bool, user);
        QTemporaryDir tmp;
        QVERIFY(tmp.isValid());
        const QString folder = programFolder == QStringLiteral("tmp") ? tmp.path() : programFolder;
        const TSettingsPaths paths{QDir(folder).filePath("Tasselgrid.ini"), tmp.filePath("config/Tasselgrid.ini"),
                                   installed};
        QCOMPARE(paths.Chosen(), user ? paths.UserIni : paths.ProgramIni);
        const TFirstStart start = RecordFirstStart(paths);
        QVERIFY(start.Recorded);
        QCOMPARE(start.Path, paths.Chosen());
        QCOMPARE(QFile::exists(paths.ProgramIni), !user);
    }

    void installProgramFolders_data()
    {
        QTest::addColumn<QString>("folder");
        QTest::addColumn<bool>("install");
        QTest::newRow("the packages' /usr/bin") << QStringLiteral("/usr/bin") << true;
        QTest::newRow("the same folder spelt otherwise") << QStringLiteral("/usr/lib/../bin/") << true;
        QTest::newRow("the build tree") << QCoreApplication::applicationDirPath() << false;
        QTest::newRow("another system folder") << QStringLiteral("/usr/sbin") << false;
        QTest::newRow("a missing folder") << QStringLiteral("/no/such/folder") << false;
    }

    void installProgramFolders()
    {
        QFETCH(QString, folder);
        QFETCH(bool, install);
        QCOMPARE(IsInstallProgramFolder(folder), install);
    }

    void forThisProgramInTheBuildTree()
    {
        // The tests run from the build tree: a portable program.
        QVERIFY(!TSettingsPaths::ForThisProgram().Installed);
        QCOMPARE(QFileInfo(TSettingsPaths::ForThisProgram().ProgramIni).absolutePath(),
                 QCoreApplication::applicationDirPath());
    }
};

QTEST_MAIN(tst_SettingsPaths)
#include "tst_settings_paths.moc"
