// --batch: the batch engine run from the command line.
#pragma once

#include "cli/Options.h"

// Runs the whole batch, its failures and closing line on standard error and
// a count of the rows on a terminal; returns the exit status.
int RunBatch(const TCommandLine& Line);
