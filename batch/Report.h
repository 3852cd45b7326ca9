// What making one symbol says: its exit status and its lines for standard
// error, kept until the symbol is done so that the rows of a parallel batch
// do not interleave.
#pragma once

#include <string>
#include <utility>

#include "batch/Failure.h"

enum ExitStatus { kWritten = 0, kNoSymbol = 1, kBadUsage = 2, kVerifyFailed = 3, kFileError = 4 };

// Whoever makes the report says how its lines begin: the tool names itself
// before its failures and warnings; a batch row puts its number before every
// line, and the tool's name before the row's.
struct TReport {
    std::string Name;  // before failures and warnings
    std::string Row;   // before every line
    std::string Text;
    TFailure Cause;  // the last failure, as a value
    void Say(const std::string& Line) { Text += Row + Line + '\n'; }
    void Warn(const std::string& Message) { Say(Name + "warning: " + Message); }
    int Fail(int Status, const std::string& Message)
    {
        Say(Name + Message);
        Cause = {};
        Cause.Message = Message;
        return Status;
    }
    // The same, with the failure as a value for a front end to word itself.
    int Fail(int Status, const std::string& Message, TFailure Why)
    {
        Say(Name + Message);
        Cause = std::move(Why);
        Cause.Message = Message;
        return Status;
    }
};
