/*
 * Builds each row's file name by copying the -o template and replacing {n}, {n:0W} and {name}
 * where they occur. CheckTemplate runs once before any row and refuses a bad width, {name} without
 * a name column, and a template that would name every row the same. RowFileName then checks each
 * row's name on its own and sets Kind when one is asked for. Width parses the digits both of them
 * share.
 */
#include "batch/RowNames.h"

#include <utility>

#include "batch/Text.h"

namespace {

// The widths {n:0W} takes, at Template[At] (just after "{n:0"): W and the
// length of "W}", or nothing when it is not one or two digits and '}'.
std::optional<std::pair<size_t, size_t>> Width(const std::string& Template, size_t At)
{
    // The first '}' after At ends the width: "{n:012}" with At 4 gives "12", so W is 12 and the
    // length is 3.
    const size_t close = Template.find('}', At);
    if (close == std::string::npos)
        return std::nullopt;
    const std::string width = Template.substr(At, close - At);
    // At most two digits keeps stoul from failing and W at most 99.
    if (width.empty() || width.size() > 2 || width.find_first_not_of("0123456789") != std::string::npos)
        return std::nullopt;
    return std::pair{std::stoul(width), close + 1 - At};
}

}  // namespace

bool CheckTemplate(const std::string& Template, bool NameColumn, std::string* Error)
{
    for (size_t at = Template.find("{n:0"); at != std::string::npos; at = Template.find("{n:0", at + 1))
        if (!Width(Template, at + 4)) {
            const size_t close = Template.find('}', at);
            // The quoted part runs to its '}', or to the end of the template when none follows.
            const std::string given =
                Template.substr(at, close == std::string::npos ? std::string::npos : close + 1 - at);
            *Error = "-o: '" + Escaped(given) + "' lacks a width: {n:0W} takes W of one or two digits, as in {n:05}";
            return false;
        }
    const bool named = Template.find("{name}") != std::string::npos;
    if (named && !NameColumn) {
        *Error = "-o: {name} needs --name-column, the column of a CSV or TSV that names the files";
        return false;
    }
    // A template holding only "{n:0" counts as numbered too, since its widths were already checked
    // above.
    if (Template.find("{n}") == std::string::npos && Template.find("{n:0") == std::string::npos && !named) {
        *Error = "-o '" + Escaped(Template) + "' would give every row the same file: put {n} or {name} in it";
        return false;
    }
    return true;
}

std::optional<std::string> RowFileName(const std::string& Template, const TBatchRow& Row, std::string* Error,
                                       TFailureKind* Kind)
{
    const auto failed = [Kind](TFailureKind Why) {
        if (Kind != nullptr)
            *Kind = Why;
        return std::nullopt;
    };
    std::string out;
    for (size_t i = 0; i < Template.size();) {
        // Tokens are tried at each position in turn; compare near the end is only unequal, so a
        // short tail is copied as plain text.
        if (Template.compare(i, 3, "{n}") == 0) {
            out += std::to_string(Row.Number);
            i += 3;
        } else if (Template.compare(i, 4, "{n:0") == 0) {
            const std::optional<std::pair<size_t, size_t>> width = Width(Template, i + 4);
            if (!width) {
                *Error = "-o: '{n:0' takes a width of one or two digits and '}', as in {n:05}";
                return failed(TFailureKind::Other);
            }
            const std::string number = std::to_string(Row.Number);
            // Zeros fill up to W, and a number as long or longer is kept whole: {n:03} gives 007
            // for row 7 and 1234 for row 1234.
            out += std::string(width->first > number.size() ? width->first - number.size() : 0, '0') + number;
            i += 4 + width->second;
        } else if (Template.compare(i, 6, "{name}") == 0) {
            const std::string& name = Row.Name;
            // The raw column value is checked before it becomes part of the name; name.front() is
            // reached only when the name is not empty.
            if (name.empty() || name.find('/') != std::string::npos || name.find('\\') != std::string::npos ||
                name.find("..") != std::string::npos || name.front() == '.' || HasControlCharacter(name) ||
                !unicode::IsValidUtf8(name)) {
                *Error = "the name '" + Escaped(name) +
                         "' is not a plain file name (empty, a path separator, \"..\", a leading dot or a control "
                         "or direction character)";
                return failed(TFailureKind::NameNotPlain);
            }
            // A name of kMaxNameBytes (256) bytes or more is over the 255-byte limit; the message
            // shows only its first 40 bytes.
            if (name.size() >= kMaxNameBytes) {
                *Error = "the name '" + Escaped(name.substr(0, 40)) + "...' is longer than the " +
                         std::to_string(kMaxNameBytes - 1) + " bytes a file name may have";
                return failed(TFailureKind::NameTooLong);
            }
            out += name;
            i += 6;
        } else {
            out += Template[i++];
        }
    }
    return out;
}
