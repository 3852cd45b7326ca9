// What one run of the tool makes of one text, shared by single runs and
// batches: the exit statuses, the messages, and the making itself.
#pragma once

#include <string>

#include "Options.h"
#include "Verify.h"

enum ExitStatus { kWritten = 0, kNoSymbol = 1, kBadUsage = 2, kVerifyFailed = 3, kFileError = 4 };

// The screen the module size is measured on: the program's usual 96 dpi.
inline constexpr int kScreenDpi = 96;

// Lines for standard error, kept until the run ends so that the rows of a
// parallel batch do not interleave.
struct TReport {
    std::string Text;
    void Say(const std::string& Line) { Text += Line + '\n'; }
    int Fail(int Status, const std::string& Message)
    {
        Say("tarnwick: " + Message);
        return Status;
    }
};

// Encodes Text, writes it to OutputPath in Line's format (or the terminal),
// and with --verify reads it back. Returns the exit status.
int MakeSymbol(TReport& Out, const TCommandLine& Line, const std::u16string& Text, const std::string& OutputPath);

// Reads Path back and compares it with Expected. Returns the exit status.
int VerifyFile(TReport& Out, const std::string& Path, const TExpected& Expected);
