/*
 * Escapes and unescapes TEXT values, and folds and unfolds the CR LF content lines of a vCard or
 * iCalendar text. EscapeText and FoldLine are used when writing, UnfoldLines and UnescapeText when
 * reading. A builder escapes a value, puts the property name and colon in front and folds the
 * whole line. A reader first unfolds the text, then splits each line at its colon and unescapes
 * the value.
 */
#include "program/content/ContentLines.h"

namespace tasselgrid::content {

std::string EscapeText(std::string_view Value)
{
    std::string out;
    for (std::size_t i = 0; i < Value.size(); ++i) {
        const char c = Value[i];
        if (c == '\\' || c == ';' || c == ',') {
            out += '\\';
            out += c;
        } else if (c == '\r' || c == '\n') {
            // A CR LF pair is one break, so its LF is skipped; a lone CR or LF also becomes \n.
            // For example "a\r\nb" gives "a\nb" with a literal backslash.
            if (c == '\r' && i + 1 < Value.size() && Value[i + 1] == '\n')
                ++i;
            out += "\\n";
        } else {
            out += c;
        }
    }
    return out;
}

std::string UnescapeText(std::string_view Escaped)
{
    std::string out;
    for (std::size_t i = 0; i < Escaped.size(); ++i) {
        // A backslash at the very end has nothing after it and is kept; any other escaped
        // character stands for itself, so "\;" gives ";" and "\\" gives "\".
        if (Escaped[i] == '\\' && i + 1 < Escaped.size()) {
            const char next = Escaped[++i];
            out += next == 'n' || next == 'N' ? '\n' : next;
        } else {
            out += Escaped[i];
        }
    }
    return out;
}

std::string FoldLine(std::string_view Line)
{
    constexpr std::size_t kOctets = 75;
    std::string out;
    std::size_t used = 0;  // octets on the current line, its leading space included
    for (std::size_t i = 0; i < Line.size();) {
        // The whole UTF-8 character goes on one line.
        std::size_t length = 1;
        // Continuation bytes (10xxxxxx) after the lead byte join its length, so a 3-octet
        // character met with 74 octets used moves whole to the next line, leaving used at 4.
        while (i + length < Line.size() && (static_cast<unsigned char>(Line[i + length]) & 0xC0) == 0x80)
            ++length;
        if (used + length > kOctets) {
            out += "\r\n ";
            // A continuation line starts with its space, so it holds the space plus 74 octets of
            // the line.
            used = 1;
        }
        out.append(Line.substr(i, length));
        used += length;
        i += length;
    }
    out += "\r\n";
    return out;
}

std::vector<std::string> UnfoldLines(std::string_view Text)
{
    std::vector<std::string> lines;
    while (!Text.empty()) {
        // Every line, the last one included, must end in CR LF; otherwise the whole text reads as
        // no lines.
        const std::size_t end = Text.find("\r\n");
        if (end == std::string_view::npos)
            return {};
        const std::string_view line = Text.substr(0, end);
        // A line starting with a space or tab continues the one before, minus that one octet; such
        // a line first in the text is kept as a line of its own.
        if (!line.empty() && (line[0] == ' ' || line[0] == '\t') && !lines.empty())
            lines.back().append(line.substr(1));
        else
            lines.emplace_back(line);
        Text.remove_prefix(end + 2);
    }
    return lines;
}

}  // namespace tasselgrid::content
