// The symbol in the terminal: two module rows a line in half-block
// characters, with a quiet zone all round (four modules unless asked).
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "cli/Matrix.h"

inline constexpr int kTerminalQuietZone = 4;

// UTF-8 lines, each ending in "\n". Dark modules are drawn in the terminal's
// text colour; with Invert the light ones are, for light text on dark.
std::string TerminalText(const TModuleMatrix& Symbol, bool Invert, int QuietZone = kTerminalQuietZone);

// The drawing read back: the whole grid, quiet zone included. Nothing when
// the text holds characters other than the four it is drawn with.
std::optional<TModuleMatrix> ParseTerminalText(std::string_view Text, bool Invert);
