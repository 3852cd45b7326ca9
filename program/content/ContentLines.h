// The content lines that vCard 3.0 (RFC 2426) and iCalendar (RFC 5545)
// share: TEXT values escape backslash, semicolon, comma and line breaks;
// every line ends in CR LF and is folded after 75 octets, never inside a
// UTF-8 character, the next line going on after one space.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace tasselgrid::content {

// A TEXT value: "\" "\\", ";" "\;", "," "\,", a line break "\n".
std::string EscapeText(std::string_view Value);
// The reverse; nothing lost for any text EscapeText made.
std::string UnescapeText(std::string_view Escaped);

// The line folded at 75 octets, with its CR LF.
std::string FoldLine(std::string_view Line);

// The lines of a text of content lines, unfolded; empty when a line does not
// end in CR LF.
std::vector<std::string> UnfoldLines(std::string_view Text);

}  // namespace tasselgrid::content
