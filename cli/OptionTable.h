// The tool's options as one table, inside the tool: parsing (Options.cpp)
// and the help made of it (Usage.cpp) read the same rows.
#pragma once

#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "cli/Options.h"

// What an option does with its value (empty for a flag): nothing, or why the
// value is refused. Given is the option as spelt on the command line.
using TTake = std::optional<std::string> (*)(TCommandLine& Line, const std::string& Value, const std::string& Given);

struct TOption {
    std::string_view Short;  // "-o", or empty
    std::string_view Long;   // "--output", or empty
    std::string_view Value;  // the value as --help names it; empty for a flag
    std::string_view Help;   // --help's lines, each ended by "\n" (at most 56 characters)
    TTake Take;
    bool ValueOptional = false;  // the value may be left out ("--content [KIND]")
};

// --help's column for the help beside the names, and its line width.
constexpr size_t kHelpColumn = 22;
constexpr size_t kHelpWidth = 78;

// Every option, in --help's order.
std::span<const TOption> OptionTable();
