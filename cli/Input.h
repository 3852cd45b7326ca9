// The text to encode from standard input, as UTF-8.
#pragma once

#include <optional>
#include <string>

#include "batch/SymbolText.h"

// Standard input up to its end, less one final "\n" or "\r\n", which echo and
// editors add; read only as far as a text can reach. Nothing, with Problem
// set, when it cannot be read or is too long.
std::optional<std::string> ReadStandardInput(TTextProblem* Problem);
