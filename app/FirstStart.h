// The one thing the program remembers: that it has been started before. One
// key in an INI file beside the program, or, where the program's folder
// cannot be written (an installed program), in the file of the same name in
// the user's configuration folder.
#pragma once

#include <QString>

struct TSettingsPaths {
    QString ProgramIni;  // the program's own path with ".ini"
    QString UserIni;     // the same name in the user's configuration folder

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
