// What making one symbol says: its exit status and its lines for standard
// error, kept until the symbol is done so that the rows of a parallel batch
// do not interleave.
#pragma once

#include <string>

enum ExitStatus { kWritten = 0, kNoSymbol = 1, kBadUsage = 2, kVerifyFailed = 3, kFileError = 4 };

struct TReport {
    std::string Text;
    void Say(const std::string& Line) { Text += Line + '\n'; }
    int Fail(int Status, const std::string& Message)
    {
        Say("tarnwick: " + Message);
        return Status;
    }
};
