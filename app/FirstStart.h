// The one thing the program remembers: that it has been started before. One
// key in an INI file: an installed program keeps it in the user's
// configuration folder (~/.config/Tasselgrid.ini), never in a system folder,
// even as root; run from anywhere else it keeps it beside itself, or in the
// user's file where its folder cannot be written.
#pragma once

#include <QString>

struct TSettingsPaths {
    QString ProgramIni;      // the program's own path with ".ini"
    QString UserIni;         // the same name in the user's configuration folder
    bool Installed = false;  // runs from an install's program folder: UserIni always

    // The paths for the running program.
    static TSettingsPaths ForThisProgram();
    // The file to read and write.
    QString Chosen() const;
};

struct TFirstStart {
    bool StartedBefore = false;  // the file already recorded a start
    bool Recorded = true;        // false: the record could not be written
    QString Path;                // the file used
};

// Reads "AppFirstStart" of section "AppProperty" (a number; anything other
// than a non-zero number counts as not started) and, when not started,
// writes "1".
TFirstStart RecordFirstStart(const TSettingsPaths& Paths);

// Whether ProgramFolder is where an install puts the program: the program
// folder of the configured prefix or of the packages, both compiled in.
bool IsInstallProgramFolder(const QString& ProgramFolder);

// The help page: beside the program, else where an install puts it relative
// to the program folder.
QString HelpPageForThisProgram();
