// The text to encode from standard input, as UTF-8.
#pragma once

#include <optional>
#include <string>

#include "batch/SymbolText.h"

// Standard input up to its end, less one final "\n" or "\r\n", which echo and
// editors add; read only as far as a text can reach. Nothing, with Problem
// set, when it cannot be read or is too long.
std::optional<std::string> ReadStandardInput(TTextProblem* Problem);

// The first line of Path ("-": standard input), less its line end (CR, LF or
// CR LF): a password kept off the command line. Read no further than a
// password can reach. Nothing, with Problem set, when the file cannot be
// read or its first line is longer; the message never holds the line.
std::optional<std::string> ReadPasswordFile(const std::string& Path, TTextProblem* Problem);
