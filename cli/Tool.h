// What one run of the tool makes of one text, shared by single runs and
// batches: the making itself, and the reading back.
#pragma once

#include <optional>
#include <string>

#include "batch/Report.h"
#include "batch/SymbolFile.h"
#include "cli/Options.h"
#include "cli/Verify.h"

// Encodes Text, writes it to Line's file in its format (or the terminal),
// and with --verify reads it back. Returns the exit status.
int MakeSymbol(TReport& Out, const TCommandLine& Line, const std::u16string& Text);

// Reads Path back and compares it with Expected. Returns the exit status.
int VerifyFile(TReport& Out, const std::string& Path, const TExpected& Expected);

// The settings of every symbol the command line makes.
TSymbolSettings SymbolSettings(const TCommandLine& Line);

// --verify for a written file, or nothing without it.
TCheckWritten VerifyWritten(const TCommandLine& Line);

// --content's fields from the command line, the password from
// --password-file among them. Nothing, with the failure told and its
// status, when that file cannot be read.
std::optional<tasselgrid::TFieldValues> ContentFields(TReport& Out, const TCommandLine& Line, int* Status);
