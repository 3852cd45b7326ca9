/*
 * Builds the text the tool prints for --help and for the --content listings. UsageText joins a
 * fixed introduction, one row per entry of OptionTable() made by OptionHelp, each content kind's
 * field rows made by KindFieldsHelp and FieldHelp, and a fixed closing part on reports and exit
 * statuses. Every row goes through HelpRow, which puts the names two spaces in and the help at
 * kHelpColumn. Wrapped breaks captions into lines that fit between kHelpColumn and kHelpWidth.
 * Captions come from the library as UTF-16 and are converted to English UTF-8.
 */
#include "cli/Usage.h"

#include <algorithm>
#include <string_view>

#include "cli/OptionTable.h"
#include "unicode/Utf.h"

using tasselgrid::TContentField;
using tasselgrid::TContentKind;
using tasselgrid::TContentKindInfo;
using tasselgrid::TFieldType;

namespace {

// "  -o FILE, --output FILE" and the help beside it, or below when it is too
// wide; Help is whole lines.
std::string HelpRow(const std::string& Names, std::string_view Help)
{
    std::string text = "  " + Names;
    // When the names plus a two-space gap end at or before kHelpColumn, they are padded out to it
    // so the help starts on the same row; otherwise the row ends and the help starts on a new line
    // indented by kHelpColumn spaces.
    text += text.size() + 2 <= kHelpColumn ? std::string(kHelpColumn - text.size(), ' ')
                                           : "\n" + std::string(kHelpColumn, ' ');
    // Each pass copies one line including its '\n', and every line after the first gets the help
    // column's indent; the loop relies on Help ending in '\n', since each step moves start just
    // past the next one it finds.
    for (size_t start = 0; start < Help.size();) {
        const size_t end = Help.find('\n', start);
        if (start > 0)
            text += std::string(kHelpColumn, ' ');
        text += Help.substr(start, end + 1 - start);
        start = end + 1;
    }
    return text;
}

std::string OptionHelp(const TOption& Option)
{
    std::string names;
    // Short then long name, joined by ", ", each followed by the value's placeholder, in brackets
    // when the value may be left out: Short "-o", Long "--output" and Value "FILE" give "-o FILE,
    // --output FILE".
    for (const std::string_view name : {Option.Short, Option.Long}) {
        if (name.empty())
            continue;
        if (!names.empty())
            names += ", ";
        names += name;
        if (!Option.Value.empty())
            names += Option.ValueOptional ? " [" + std::string(Option.Value) + "]" : " " + std::string(Option.Value);
    }
    return HelpRow(names, Option.Help);
}

std::string English(tasselgrid::TText Name)
{
    return unicode::Utf16ToUtf8(tasselgrid::Text(Name, tasselgrid::TLanguage::English));
}

// Words as lines of at most the help's width beside the names, each ended
// by "\n": the first after Lead, the others after as many spaces.
std::string Wrapped(std::string_view Words, const std::string& Lead = {})
{
    constexpr size_t width = kHelpWidth - kHelpColumn;
    std::string text, line = Lead;
    for (size_t start = 0; start < Words.size();) {
        size_t end = Words.find(' ', start);
        if (end == std::string_view::npos)
            end = Words.size();
        const std::string_view word = Words.substr(start, end - start);
        // A line is ended only once it holds a word after Lead, so a word longer than the width
        // stands alone on its line instead of leaving an empty one; continuation lines are
        // indented by Lead's length, which keeps a choice's meaning aligned under its first line.
        if (line.size() > Lead.size() && line.size() + 1 + word.size() > width) {
            text += line + "\n";
            line = std::string(Lead.size(), ' ');
        }
        line += (line.size() > Lead.size() ? " " : "") + std::string(word);
        start = end + 1;
    }
    // The last line is always added, so empty Words still give Lead and a '\n'.
    return text + line + "\n";
}

// A field's row: its option, the value it takes, and its meaning in English
// (a choice's names and meanings, one a line below).
std::string FieldHelp(const TContentField& Field)
{
    std::string names = "--" + std::string(Field.Name);
    std::string help = English(Field.Caption);
    switch (Field.Type) {
    case TFieldType::Switch:
        break;
    case TFieldType::Choice: {
        std::string values;
        for (const tasselgrid::TFieldChoice& choice : Field.Choices)
            values += (values.empty() ? "" : "|") + std::string(choice.Name);
        names += " " + values;
        // The first choice is named as the default, and this part is wrapped here because the
        // choice lines below are appended already wrapped.
        help = Wrapped(help + " (default " + std::string(Field.Choices.front().Name) + "):");
        size_t longest = 0;
        for (const tasselgrid::TFieldChoice& choice : Field.Choices)
            longest = std::max(longest, choice.Name.size());
        for (const tasselgrid::TFieldChoice& choice : Field.Choices) {
            std::string lead = "  " + std::string(choice.Name);
            // Each lead is padded to the longest name plus four, counting its two leading spaces,
            // so all meanings start in one column: with names of 3 and 6 characters both leads are
            // 10 characters long.
            lead.resize(longest + 4, ' ');
            help += Wrapped(English(choice.Caption), lead);
        }
        // Returns here because help is already whole wrapped lines; the other types wrap the
        // caption once at the end.
        return HelpRow(names, help);
    }
    case TFieldType::Secret:
        names += " VALUE";
        // ContentFields reads --password-file into the "password" field, which is why secret
        // fields point to it.
        help += "; --password-file keeps it off the command line";
        break;
    case TFieldType::Lines:
        names += " VALUE";
        help += " (may hold line breaks)";
        break;
    case TFieldType::Line:
    case TFieldType::Automatic:
        names += " VALUE";
        break;
    }
    return HelpRow(names, Wrapped(help));
}

std::string KindFieldsHelp(const TContentKindInfo& Kind)
{
    std::string text;
    for (const TContentField& field : Kind.Fields)
        text += FieldHelp(field);
    return text;
}

}  // namespace

std::string UsageText()
{
    std::string text = "Usage: tarnwick [options] [TEXT]\n"
                       "       tarnwick [options] --batch FILE -o TEMPLATE\n"
                       "Encodes TEXT as a QR Code symbol and writes it to a file or the terminal.\n"
                       "\n"
                       "Without TEXT, or with TEXT -, the text is read from standard input as UTF-8,\n"
                       "exactly as read except that one final line end (\\n or \\r\\n) is dropped, so\n"
                       "that `echo text | tarnwick` encodes \"text\". Line ends inside the text stay as\n"
                       "they are (the desktop program encodes typed line ends as \\r\\n). A leading\n"
                       "UTF-8 byte order mark is dropped. Use -- before a TEXT that starts with -.\n"
                       "\n"
                       "The text is encoded in the process's code page, as by the library: see\n"
                       "TARNWICK_CODEPAGE in the README (65001, UTF-8, unless the locale says\n"
                       "otherwise).\n"
                       "\n"
                       "Options:\n";
    // Options appear in the order of OptionTable(), followed by a heading per content kind with
    // its fields' rows.
    for (const TOption& option : OptionTable())
        text += OptionHelp(option);
    // The fields, a kind at a time, as options of the list above.
    for (const TContentKindInfo& kind : tasselgrid::ContentKinds())
        text += " --content " + std::string(kind.Name) + " (" + English(kind.Caption) + "):\n" + KindFieldsHelp(kind);
    return text + "\n"
                  "One line on standard error reports the symbol, e.g.\n"
                  "  version 2, mask 5, level M, 25 x 25 modules, 40.2 x 40.2 mm at 300 dpi\n"
                  "Files are replaced whole or not at all; a device or pipe (/dev/stdout, a\n"
                  "FIFO) is written as it is. A text may have at most 28356 bytes of UTF-8.\n"
                  "A batch ends with one line: written, failed and seconds; its exit status is\n"
                  "0 when every row was written, else the highest status of a failed row.\n"
                  "\n"
                  "Exit status:\n"
                  "  0  written (and, with --verify or --check, read back as the text)\n"
                  "  1  no symbol: the text is empty, does not fit, or the picture would be too\n"
                  "     large at this resolution\n"
                  "  2  bad usage, or input that is not UTF-8 text\n"
                  "  3  verification failed: the picture does not read back as the text, or\n"
                  "     the file to check is too large or malformed\n"
                  "  4  a file could not be read or written\n";
}

std::string KindsText()
{
    std::string text = "Content kinds (tarnwick --content KIND lists a kind's fields):\n";
    for (const TContentKindInfo& kind : tasselgrid::ContentKinds()) {
        std::string name(kind.Name);
        // The name is cut or padded to exactly 10 characters so that the captions start in one
        // column.
        name.resize(10, ' ');
        text += "  " + name + English(kind.Caption) + "\n";
    }
    return text;
}

std::string FieldsText(TContentKind Kind)
{
    const TContentKindInfo& kind = tasselgrid::KindInfo(Kind);
    // The first field's name serves as the example column name, so each kind is expected to have
    // at least one field.
    return "--content " + std::string(kind.Name) + " (" + English(kind.Caption) +
           ") makes the text from these fields, each given\n"
           "as its option, or in a --batch CSV or TSV in the column of its name (\"" +
           std::string(kind.Fields.front().Name) + "\").\nA field left out is empty.\n" + KindFieldsHelp(kind);
}
