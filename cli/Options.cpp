/*
 * Turns the argument list into a TCommandLine in two stages. First, ReadArguments matches each
 * argument to a row of the option table, or else to a content field's name, and the row's Take
 * function checks and stores the value. Then ParseCommandLine checks how the options combine:
 * CheckContent first, then CheckBatch, then CheckCheck or ChooseFormat, stopping at the first
 * refusal. The same table gives --help its rows through OptionTable. A compile-time check keeps
 * every help line within the width beside the names.
 */
#include "cli/Options.h"

#include <algorithm>
#include <cctype>
#include <string_view>

#include "cli/Lengths.h"
#include "cli/OptionTable.h"
#include "output/Pdf.h"

using tasselgrid::TContentField;
using tasselgrid::TContentKind;
using tasselgrid::TContentKindInfo;
using tasselgrid::TFieldType;

namespace {

std::string Quoted(const std::string& Text) { return "'" + Text + "'"; }

// Message with %1 replaced by Value.
std::string Fill(std::string Message, const std::string& Value)
{
    // Only the first %1 is replaced; a message without one comes back unchanged.
    if (const size_t at = Message.find("%1"); at != std::string::npos)
        Message.replace(at, 2, Value);
    return Message;
}

// Plain decimal digits only: no sign, no spaces, no hex; nothing when out of Low..High.
std::optional<int> Number(const std::string& Text, int Low, int High)
{
    // Nine digits at most keep the value within int (999,999,999 is the largest) before the range
    // is checked.
    if (Text.empty() || Text.size() > 9)
        return std::nullopt;
    int value = 0;
    for (char c : Text) {
        if (c < '0' || c > '9')
            return std::nullopt;
        value = value * 10 + (c - '0');
    }
    // Leading zeros pass: "007" is 7.
    if (value < Low || value > High)
        return std::nullopt;
    return value;
}

std::optional<COLORREF> Colour(std::string Text)
{
    // The leading # is optional: "#1a2b3c" and "1a2b3c" give the same colour, and the digits may
    // be in either case.
    if (!Text.empty() && Text[0] == '#')
        Text.erase(0, 1);
    if (Text.size() != 6)
        return std::nullopt;
    uint32_t rgb = 0;
    for (char c : Text) {
        int digit;
        if (c >= '0' && c <= '9')
            digit = c - '0';
        else if (c >= 'a' && c <= 'f')
            digit = c - 'a' + 10;
        else if (c >= 'A' && c <= 'F')
            digit = c - 'A' + 10;
        else
            return std::nullopt;
        rgb = rgb << 4 | static_cast<uint32_t>(digit);
    }
    // RRGGBB as written; the library takes 0x00BBGGRR.
    return ((rgb & 0xFF) << 16) | (rgb & 0xFF00) | ((rgb >> 16) & 0xFF);
}

// Wraps a message as a refusal, for returns whose type is an optional string.
std::optional<std::string> Refuse(const std::string& Message) { return Message; }

// Every option, in --help's order; parsing, --help and the manual page's
// option list (held equal by a test) come from here.
constexpr TOption kOptions[] = {
    {"-o", "--output", "FILE",
     "write FILE, its format from the extension: .bmp, .png,\n"
     ".svg, .emf, .pdf or .eps; - (the default) prints the\n"
     "symbol to the terminal in block characters with a\n"
     "4-module quiet zone\n",
     [](TCommandLine& Line, const std::string& V, const std::string& Given) -> std::optional<std::string> {
         // An empty value, as from --output= or an empty next argument, is refused; "-" is kept
         // and stands for the terminal.
         if (V.empty())
             return Fill("%1 needs a file name, or - for the terminal", Given);
         Line.OutputPath = V;
         return std::nullopt;
     }},
    {"", "--format", "bmp|png|svg|emf|pdf|eps",
     "the format of a FILE whose name has no extension, such\n"
     "as /dev/stdout\n",
     [](TCommandLine& Line, const std::string& V, const std::string&) -> std::optional<std::string> {
         // FormatGiven takes the lookup's result as it is, so an unknown name leaves it empty, and
         // the check below relies on that.
         Line.FormatGiven = FileFormatByName(V);
         if (!Line.FormatGiven)
             return Fill("--format takes bmp, png, svg, emf, pdf or eps, not %1", Quoted(V));
         return std::nullopt;
     }},
    {"", "--level", "L|M|Q|H", "error-correction level (default L)\n",
     [](TCommandLine& Line, const std::string& V, const std::string&) -> std::optional<std::string> {
         static constexpr std::string_view levels = "LMQH";
         // Any value other than a single character maps to '?', which is not in LMQH. Lower case
         // is accepted, and the index gives L 0, M 1, Q 2 and H 3.
         const char letter = V.size() == 1 ? static_cast<char>(std::toupper(static_cast<unsigned char>(V[0]))) : '?';
         const size_t index = levels.find(letter);
         if (index == std::string_view::npos)
             return Fill("--level takes L, M, Q or H, not %1", Quoted(V));
         Line.Level = static_cast<uint32_t>(index);
         // LevelGiven shows the level was asked for, as opposed to left at its default.
         Line.LevelGiven = true;
         return std::nullopt;
     }},
    {"", "--mask", "auto|0..7", "mask pattern (default auto)\n",
     [](TCommandLine& Line, const std::string& V, const std::string&) -> std::optional<std::string> {
         const std::optional<int> mask = Number(V, 0, 7);
         if (V != "auto" && !mask)
             return Fill("--mask takes auto or a pattern from 0 to 7, not %1", Quoted(V));
         // A pattern is stored one above its number, so --mask 0 stores 1 and --mask 7 stores 8.
         // Only the exact word "auto" stores QR_MASK_AUTO.
         Line.MaskItem = mask ? static_cast<uint32_t>(*mask + 1) : uint32_t{QR_MASK_AUTO};
         return std::nullopt;
     }},
    {"", "--symversion", "auto|1..40", "smallest symbol version allowed (default auto)\n",
     [](TCommandLine& Line, const std::string& V, const std::string&) -> std::optional<std::string> {
         const std::optional<int> version = Number(V, 1, 40);
         if (V != "auto" && !version)
             return Fill("--symversion takes auto or a version from 1 to 40, not %1", Quoted(V));
         // The version is stored as given (--symversion 5 stores 5), unlike the mask.
         Line.VersionItem = version ? static_cast<uint32_t>(*version) : uint32_t{QR_VERSION_AUTO};
         return std::nullopt;
     }},
    {"", "--rotate", "0|1|2|3",
     "0 none, 1 a quarter turn left, 2 a quarter turn right,\n"
     "3 a half turn (default 0)\n",
     [](TCommandLine& Line, const std::string& V, const std::string&) -> std::optional<std::string> {
         const std::optional<int> rotation = Number(V, 0, 3);
         if (!rotation)
             return Fill("--rotate takes 0 (none), 1 (a quarter turn left), 2 (a quarter turn right) or 3 (a half "
                         "turn), not %1",
                         Quoted(V));
         Line.Rotation = static_cast<uint32_t>(*rotation);
         return std::nullopt;
     }},
    {"", "--hanzi", "",
     "Chinese-character mode: the text in GBK, GB 2312\n"
     "characters in the compact Hanzi mode\n",
     [](TCommandLine& Line, const std::string&, const std::string&) -> std::optional<std::string> {
         Line.Hanzi = true;
         return std::nullopt;
     }},
    {"", "--module", "N",
     "module size in screen pixels at 96 dpi, 1..9999\n"
     "(default 6); files keep that physical size\n",
     [](TCommandLine& Line, const std::string& V, const std::string&) -> std::optional<std::string> {
         const std::optional<int> size = Number(V, 1, 9999);
         if (!size)
             return Fill("--module takes a whole number of screen pixels from 1 to 9999, not %1", Quoted(V));
         Line.ModuleSize = *size;
         // ModuleGiven lets ChooseFormat refuse --module together with --size.
         Line.ModuleGiven = true;
         return std::nullopt;
     }},
    {"", "--size", "LENGTH",
     "the symbol's width without its margin, as 30mm or\n"
     "1.2in: the largest whole-pixel module at --dpi that\n"
     "does not make it wider (in place of --module)\n",
     [](TCommandLine& Line, const std::string& V, const std::string&) -> std::optional<std::string> {
         const std::optional<int64_t> size = LengthMicrometres(V);
         // Without AllowZero, 0mm is refused here, so a SizeMicrometres above 0 is what tells
         // later checks that --size was given.
         if (!size)
             return Fill("--size takes a length above 0 and up to 10000mm, in mm or in (such as 30mm or 1.2in), "
                         "not %1",
                         Quoted(V));
         Line.SizeMicrometres = *size;
         return std::nullopt;
     }},
    {"", "--sheet", "A4|Letter|WxHmm",
     "a PDF of label pages of this size (WxHmm or WxHin,\n"
     "such as 100x150mm), the symbol in every cell of --grid;\n"
     "with --batch, a row's symbol a cell, page after page\n",
     [](TCommandLine& Line, const std::string& V, const std::string&) -> std::optional<std::string> {
         const std::optional<std::pair<int64_t, int64_t>> size = PageSize(V);
         if (!size)
             return Fill("--sheet takes A4, Letter or a size such as 100x150mm or 4x6in, not %1", Quoted(V));
         // Page sizes are held in the PDF writer's units from here on; A4 enters this conversion
         // as 210,000 by 297,000 micrometres.
         Line.Sheet.Width = MicrometresToPointUnits(size->first);
         Line.Sheet.Height = MicrometresToPointUnits(size->second);
         Line.SheetGiven = true;
         return std::nullopt;
     }},
    {"", "--grid", "COLSxROWS", "the cells of a --sheet page, such as 3x8\n",
     [](TCommandLine& Line, const std::string& V, const std::string&) -> std::optional<std::string> {
         const size_t x = V.find('x');
         // Both parts are read only when there is an x. "3x" and "x8" fail because Number refuses
         // an empty text, and "3x8x2" fails because "8x2" is not all digits.
         const std::optional<int> columns = x == std::string::npos ? std::nullopt : Number(V.substr(0, x), 1, 100);
         const std::optional<int> rows = x == std::string::npos ? std::nullopt : Number(V.substr(x + 1), 1, 100);
         if (!columns || !rows)
             return Fill("--grid takes columns x rows, each from 1 to 100, such as 3x8, not %1", Quoted(V));
         // Columns above 0 is how ChooseFormat tells that --grid was given, since 0 is refused
         // here.
         Line.Sheet.Columns = *columns;
         Line.Sheet.Rows = *rows;
         return std::nullopt;
     }},
    {"", "--gap", "LENGTH", "space between a --sheet's cells (default 0mm)\n",
     [](TCommandLine& Line, const std::string& V, const std::string&) -> std::optional<std::string> {
         // Zero is allowed here and for --page-margin, unlike --size.
         const std::optional<int64_t> gap = LengthMicrometres(V, true);
         if (!gap)
             return Fill("--gap takes a length in mm or in, such as 2.5mm, not %1", Quoted(V));
         Line.Sheet.Gap = MicrometresToPointUnits(*gap);
         // SheetPartGiven lets ChooseFormat refuse --gap or --page-margin given without --sheet.
         Line.SheetPartGiven = true;
         return std::nullopt;
     }},
    {"", "--page-margin", "LENGTH", "a --sheet page's edge around its grid (default 0mm)\n",
     [](TCommandLine& Line, const std::string& V, const std::string&) -> std::optional<std::string> {
         const std::optional<int64_t> margin = LengthMicrometres(V, true);
         if (!margin)
             return Fill("--page-margin takes a length in mm or in, such as 10mm, not %1", Quoted(V));
         Line.Sheet.Margin = MicrometresToPointUnits(*margin);
         Line.SheetPartGiven = true;
         return std::nullopt;
     }},
    {"", "--margin", "N",
     "quiet zone of N modules all round, 0..40; the\n"
     "standard asks for 4 (default: files have the\n"
     "programs' 8-pixel margin, the terminal 4 modules)\n",
     [](TCommandLine& Line, const std::string& V, const std::string&) -> std::optional<std::string> {
         const std::optional<int> margin = Number(V, 0, kMaxQuietZone);
         if (!margin)
             return Fill("--margin takes a whole number of modules from 0 to 40, not %1", Quoted(V));
         Line.QuietZone = *margin;
         return std::nullopt;
     }},
    {"", "--dpi", "D", "resolution of the file, 1..9999 (default 300)\n",
     [](TCommandLine& Line, const std::string& V, const std::string&) -> std::optional<std::string> {
         const std::optional<int> dpi = Number(V, 1, 9999);
         if (!dpi)
             return Fill("--dpi takes a whole number from 1 to 9999, not %1", Quoted(V));
         Line.Dpi = *dpi;
         return std::nullopt;
     }},
    {"", "--color", "RRGGBB",
     "colour of the dark modules (default 000000, black; a\n"
     "black BMP or PNG is 1 bit a pixel)\n",
     [](TCommandLine& Line, const std::string& V, const std::string&) -> std::optional<std::string> {
         const std::optional<COLORREF> colour = Colour(V);
         if (!colour)
             return Fill("--color takes six hexadecimal digits RRGGBB (000000 is black), not %1", Quoted(V));
         Line.Color = *colour;
         return std::nullopt;
     }},
    {"", "--background", "RRGGBB|none",
     "colour behind the symbol (default ffffff, white; an\n"
     "EMF has none unless given); none: transparent in PNG,\n"
     "SVG, EMF, PDF and EPS, white in a BMP\n",
     [](TCommandLine& Line, const std::string& V, const std::string&) -> std::optional<std::string> {
         // "none" and a colour each undo the other, so whichever is given last wins.
         if (V == "none") {
             Line.Transparent = true;
             Line.Background.reset();
             return std::nullopt;
         }
         const std::optional<COLORREF> colour = Colour(V);
         if (!colour)
             return Fill("--background takes six hexadecimal digits RRGGBB (ffffff is white) or none, not %1",
                         Quoted(V));
         Line.Background = *colour;
         Line.Transparent = false;
         return std::nullopt;
     }},
    {"", "--invert", "",
     "terminal: draw the light modules, for light-on-dark\n"
     "terminals\n",
     [](TCommandLine& Line, const std::string&, const std::string&) -> std::optional<std::string> {
         Line.Invert = true;
         return std::nullopt;
     }},
    {"", "--verify", "",
     "decode what was written (PNG, BMP, EMF or the terminal)\n"
     "and compare it with the text\n",
     [](TCommandLine& Line, const std::string&, const std::string&) -> std::optional<std::string> {
         Line.Verify = true;
         return std::nullopt;
     }},
    {"", "--check", "FILE",
     "write nothing: decode the PNG, BMP or EMF FILE (- for\n"
     "standard input, the TEXT then an argument) and\n"
     "compare it with the text (--hanzi and --level apply)\n",
     [](TCommandLine& Line, const std::string& V, const std::string&) -> std::optional<std::string> {
         if (V.empty())
             return Refuse("--check needs the name of a PNG, BMP or EMF file, or - for standard input");
         // Only an empty value is refused here; whether the file can be read, and its format, are
         // judged later.
         Line.CheckPath = V;
         return std::nullopt;
     }},
    {"", "--batch", "FILE",
     "one symbol a row of FILE (- for standard input): a text\n"
     "a line (ended by CR, LF or CR LF), blank lines skipped;\n"
     "or with --column a CSV (a TSV when FILE ends in .tsv\n"
     "or with --tsv). -o is then a template: {n} the row's\n"
     "number from 1, {n:05} the same with zeros to five\n"
     "digits, {name} the name column's value; the folders it\n"
     "names are made. Rows are made in parallel; every other\n"
     "option applies to each row\n",
     [](TCommandLine& Line, const std::string& V, const std::string&) -> std::optional<std::string> {
         if (V.empty())
             return Refuse("--batch needs the name of a file of texts, or - for standard input");
         Line.BatchPath = V;
         return std::nullopt;
     }},
    {"", "--shard", "K/N",
     "make only rows K, K + N, K + 2N, ... of the batch, for\n"
     "N machines to share it (1 <= K <= N <= 100000); names\n"
     "and {n} are the whole batch's\n",
     [](TCommandLine& Line, const std::string& V, const std::string&) -> std::optional<std::string> {
         // N is read first so that K's range can be 1 to N: "2/4" passes, while "5/4", "0/4" and
         // "4" (no slash) fail.
         const size_t slash = V.find('/');
         const std::optional<int> count =
             slash == std::string::npos ? std::nullopt : Number(V.substr(slash + 1), 1, 100000);
         const std::optional<int> shard = count ? Number(V.substr(0, slash), 1, *count) : std::nullopt;
         if (!shard)
             return Fill("--shard takes K/N, shard K of N, with 1 <= K <= N <= 100000 (e.g. 2/4), not %1", Quoted(V));
         Line.Shard = static_cast<size_t>(*shard);
         Line.Shards = static_cast<size_t>(*count);
         return std::nullopt;
     }},
    {"", "--column", "NAME", "the header of the text column of a CSV or TSV batch\n",
     [](TCommandLine& Line, const std::string& V, const std::string&) -> std::optional<std::string> {
         if (V.empty())
             return Refuse("--column needs the header of the text column");
         Line.Column = V;
         return std::nullopt;
     }},
    {"", "--name-column", "NAME", "the header of the column that names the files\n",
     [](TCommandLine& Line, const std::string& V, const std::string&) -> std::optional<std::string> {
         if (V.empty())
             return Refuse("--name-column needs the header of the column of file names");
         Line.NameColumn = V;
         return std::nullopt;
     }},
    {"", "--tsv", "", "the batch file is tab-separated\n",
     [](TCommandLine& Line, const std::string&, const std::string&) -> std::optional<std::string> {
         Line.Tsv = true;
         return std::nullopt;
     }},
    {"", "--content", "KIND",
     "make the text from the KIND's fields, given as the\n"
     "options below named after them, or in a --batch CSV's\n"
     "columns; alone, list the kinds; with a KIND and no\n"
     "field (nor -o, --check, --batch), list its fields\n",
     [](TCommandLine& Line, const std::string& V, const std::string&) -> std::optional<std::string> {
         // ContentGiven is set even when no KIND follows, which CheckContent takes as a request to
         // list the kinds.
         Line.ContentGiven = true;
         if (V.empty())
             return std::nullopt;
         // Content stays empty for an unknown name, and the refusal lists every kind's name,
         // separated by commas.
         Line.Content = tasselgrid::FindKind(V);
         if (!Line.Content) {
             std::string kinds;
             for (const TContentKindInfo& kind : tasselgrid::ContentKinds())
                 kinds += (kinds.empty() ? "" : ", ") + std::string(kind.Name);
             return "--content takes one of " + kinds + ", not " + Quoted(V);
         }
         return std::nullopt;
     },
     true},
    {"", "--password-file", "FILE",
     "the Wi-Fi password from the first line of FILE (- for\n"
     "standard input), where --password would show it to\n"
     "every user of the machine\n",
     [](TCommandLine& Line, const std::string& V, const std::string&) -> std::optional<std::string> {
         if (V.empty())
             return Refuse("--password-file needs the name of a file, or - for standard input");
         Line.PasswordFile = V;
         return std::nullopt;
     }},
    {"-h", "--help", "", "show this help\n",
     [](TCommandLine& Line, const std::string&, const std::string&) -> std::optional<std::string> {
         Line.Help = true;
         return std::nullopt;
     }},
    {"", "--version", "", "show the version\n",
     [](TCommandLine& Line, const std::string&, const std::string&) -> std::optional<std::string> {
         Line.Version = true;
         return std::nullopt;
     }},
};

// Every row has a name and a help of whole lines that fit beside the names.
constexpr bool RowsAreWhole()
{
    // A help not ended by "\n" is refused first, so every search below finds a line end. Each
    // line, from its start to that "\n", must fit the 56 columns between kHelpColumn and
    // kHelpWidth.
    for (const TOption& option : kOptions) {
        if ((option.Short.empty() && option.Long.empty()) || option.Help.empty() || option.Help.back() != '\n')
            return false;
        for (size_t start = 0; start < option.Help.size();) {
            const size_t end = option.Help.find('\n', start);
            if (end - start > kHelpWidth - kHelpColumn)
                return false;
            start = end + 1;
        }
    }
    return true;
}
// Evaluated while compiling, so a nameless row or a help line of 57 characters stops the build.
static_assert(RowsAreWhole(), "an option without a name, or a help line too long for --help");

const TOption* FindOption(std::string_view Name)
{
    // Short and long names share one search. An empty Short never matches, because every name
    // searched has at least two characters.
    for (const TOption& option : kOptions)
        if (Name == option.Short || Name == option.Long)
            return &option;
    return nullptr;
}

// A content field's option: "--ssid" is the field "ssid" of whichever kinds
// have it (a name means the same in every kind that has it). Null when no
// kind has such a field.
const TContentField* FindFieldOption(std::string_view Name)
{
    // Only long forms name fields: "-s" is never a field.
    if (!Name.starts_with("--"))
        return nullptr;
    Name.remove_prefix(2);
    // Kinds are searched in ContentKinds' order, and the first one that has the field supplies it.
    for (const TContentKindInfo& kind : tasselgrid::ContentKinds())
        if (const TContentField* field = tasselgrid::FindField(kind.Kind, Name))
            return field;
    return nullptr;
}

// A field given as an option: its value (a switch "true"), once only.
std::optional<std::string> TakeField(TCommandLine& Line, const TContentField& Field, std::string Value)
{
    const std::string name(Field.Name);
    // Fields is keyed by name, so a field given twice, in whichever form (as in "--ssid a
    // --ssid=b"), is refused rather than overwritten.
    if (Line.Fields.contains(name))
        return "--" + name + " is given twice: give it once";
    // A switch takes no value, so it is stored as "true".
    Line.Fields[name] = Field.Type == TFieldType::Switch ? "true" : std::move(Value);
    return std::nullopt;
}

// The options and texts of the command line, each value checked on its own.
bool ReadArguments(const std::vector<std::string>& Arguments, TCommandLine& Line, int* Texts, std::string* Error)
{
    // Texts counts every TEXT argument, while Line.Text keeps only the last; ParseCommandLine
    // refuses a count above one.
    bool optionsEnded = false;
    *Texts = 0;
    for (size_t i = 0; i < Arguments.size(); ++i) {
        const std::string& argument = Arguments[i];
        // Only the first "--" ends the options; a later one is a text.
        if (!optionsEnded && argument == "--") {
            optionsEnded = true;
            continue;
        }
        // A lone "-" and anything not starting with "-" are texts.
        if (optionsEnded || argument.size() < 2 || argument[0] != '-') {
            Line.Text = argument;
            ++*Texts;
            continue;
        }
        // --name=value, -oFILE, or the value in the next argument.
        std::string name = argument;
        std::optional<std::string> value;
        if (argument.starts_with("--")) {
            // The name ends at the first "=": "--size=1=2" gives the value "1=2", and "--output="
            // gives an empty value.
            if (const size_t equals = argument.find('='); equals != std::string::npos) {
                name = argument.substr(0, equals);
                value = argument.substr(equals + 1);
            }
        } else if (argument.size() > 2) {
            // A short option's value may follow its letter directly: "-ofile.png" is -o with
            // "file.png".
            name = argument.substr(0, 2);
            value = argument.substr(2);
        }
        const TOption* const option = FindOption(name);
        // A table option wins over a field of the same name, because fields are looked up only
        // when no option matches.
        const TContentField* const field = option == nullptr ? FindFieldOption(name) : nullptr;
        if (option == nullptr && field == nullptr) {
            *Error = Fill("unknown option %1 (tarnwick --help lists them)", Quoted(name));
            return false;
        }
        // An option takes a value when its row names one; a field takes one unless it is a switch.
        const bool takesValue = option != nullptr ? !option->Value.empty() : field->Type != TFieldType::Switch;
        // A value attached with "=" or directly after a short name is refused for a flag or
        // switch: "--help=1" fails.
        if (!takesValue && value) {
            *Error = Fill("%1 takes no value", name);
            return false;
        }
        if (takesValue && !value) {
            // An optional value is the next argument unless that is an option.
            const bool optional = option != nullptr && option->ValueOptional;
            // An optional value skips a following option: "--content -o x" leaves --content bare,
            // while "--content wifi" takes "wifi". A required value takes the next argument even
            // when it starts with "-", so "--color -x" reaches the colour check and is refused
            // there.
            if (i + 1 < Arguments.size() && !(optional && Arguments[i + 1].starts_with("-"))) {
                value = Arguments[++i];
            } else if (!optional) {
                *Error = Fill("%1 needs a value (tarnwick --help describes it)", name);
                return false;
            }
        }
        if (field != nullptr) {
            // Fields take the empty string when no value was given, which a switch replaces with
            // "true".
            if (std::optional<std::string> refused = TakeField(Line, *field, value.value_or(std::string()))) {
                *Error = std::move(*refused);
                return false;
            }
            continue;
        }
        // Flags and bare optional values reach Take as an empty string. Given is the name as
        // spelt, so -o and --output each appear in their own refusal.
        if (std::optional<std::string> refused = option->Take(Line, value.value_or(std::string()), name)) {
            *Error = std::move(*refused);
            return false;
        }
    }
    return true;
}

// --batch and the options that go with it.
std::optional<std::string> CheckBatch(TCommandLine& Line, int Texts)
{
    // The batch-only options are refused before the early return for a run without --batch.
    if ((!Line.Column.empty() || !Line.NameColumn.empty() || Line.Tsv) && Line.BatchPath.empty())
        return Refuse("--column, --name-column and --tsv go with --batch");
    // --name-column without --column is also allowed with --content, whose CSV columns are named
    // after the fields.
    if (!Line.NameColumn.empty() && Line.Column.empty() && !Line.Content)
        return Refuse("--name-column needs --column: names come from a CSV or TSV");
    if (Line.Shards != 0 && Line.BatchPath.empty())
        return Refuse("--shard goes with --batch");
    if (Line.BatchPath.empty())
        return std::nullopt;
    // Batch rows come from the file, so a TEXT argument is refused.
    if (Texts > 0)
        return Refuse("--batch reads its texts from the file: give no TEXT");
    if (!Line.CheckPath.empty())
        return Refuse("--batch writes files: leave out --check");
    // A batch makes one file a row, so -o must be a file name template rather than the terminal.
    if (Line.OutputPath.empty() || Line.OutputPath == "-")
        return Refuse("--batch needs -o with a file name template, e.g. -o 'label-{n}.png'");
    // Only ".tsv" or ".TSV" sets --tsv; mixed case such as ".Tsv" does not.
    if (Line.BatchPath.ends_with(".tsv") || Line.BatchPath.ends_with(".TSV"))
        Line.Tsv = true;
    return std::nullopt;
}

// The kinds that have a field, as --content would name them: "wifi" or "link, contact".
std::string KindsWith(std::string_view Field)
{
    std::string kinds;
    for (const TContentKindInfo& kind : tasselgrid::ContentKinds())
        if (tasselgrid::FindField(kind.Kind, Field) != nullptr)
            kinds += (kinds.empty() ? "" : " or ") + std::string("--content ") + std::string(kind.Name);
    return kinds;
}

// --content, its fields and --password-file; what it lists instead of making a symbol.
std::optional<std::string> CheckContent(TCommandLine& Line, int Texts)
{
    // A password file counts as a field, so it also stops the listing of fields below.
    const bool anyField = !Line.Fields.empty() || !Line.PasswordFile.empty();
    if (!Line.ContentGiven) {
        if (!Line.Fields.empty()) {
            // Only one field is named in the refusal: the first one Fields yields.
            const std::string& field = Line.Fields.begin()->first;
            return "--" + field + " is a field of a content kind: give " + KindsWith(field);
        }
        if (!Line.PasswordFile.empty())
            return Refuse("--password-file is for the password of " + KindsWith("password"));
        return std::nullopt;
    }
    // --content with no KIND lists the kinds when given alone; with any field, text, batch, check
    // or output it is refused.
    if (!Line.Content) {
        if (anyField || Texts > 0 || !Line.BatchPath.empty() || !Line.CheckPath.empty() || !Line.OutputPath.empty())
            return Refuse("--content needs a KIND (tarnwick --content lists them)");
        Line.Listing = TContentListing::Kinds;
        return std::nullopt;
    }
    const std::string kind(tasselgrid::KindInfo(*Line.Content).Name);
    // Every field given must belong to the chosen kind; the refusal names the kinds that do have
    // it.
    for (const auto& [field, value] : Line.Fields)
        if (tasselgrid::FindField(*Line.Content, field) == nullptr)
            return "--" + field + " is not a field of --content " + kind + " (tarnwick --content " + kind +
                   " lists them; " + KindsWith(field) + " has it)";
    if (!Line.PasswordFile.empty()) {
        if (tasselgrid::FindField(*Line.Content, "password") == nullptr)
            return Refuse("--password-file is for the password of " + KindsWith("password") + ", not --content " +
                          kind);
        if (Line.Fields.contains("password"))
            return Refuse("--password and --password-file both give the password: give one of them");
        // Standard input can be read only once, so only one of these options may take "-".
        if (Line.PasswordFile == "-" && (Line.BatchPath == "-" || Line.CheckPath == "-"))
            return Refuse("--password-file - and --batch - or --check - would all read standard input: give a file "
                          "for one of them");
    }
    if (Texts > 0)
        return Refuse("--content makes the text from its fields: give no TEXT as well");
    if (!Line.Column.empty())
        return Refuse("--column names the text column of a batch; with --content the columns are named after the "
                      "fields, and none holds the text");
    // A KIND with no field, batch, check or output lists its fields instead of making a symbol.
    if (!anyField && Line.BatchPath.empty() && Line.CheckPath.empty() && Line.OutputPath.empty())
        Line.Listing = TContentListing::Fields;
    return std::nullopt;
}

// --check, which reads a file and writes none.
std::optional<std::string> CheckCheck(const TCommandLine& Line)
{
    // --check writes nothing, so both -o and --format are refused.
    if (!Line.OutputPath.empty())
        return Refuse("--check reads a file and writes none: leave out -o");
    if (Line.FormatGiven)
        return Refuse("--check tells the format by the file's content: leave out --format");
    // With --check -, the picture comes from standard input, so the TEXT must be an argument
    // unless --content builds it. A TEXT of "-" is refused as well.
    if (Line.CheckPath == "-" && !Line.Content && (!Line.Text || *Line.Text == "-"))
        return Refuse("--check - reads the picture from standard input: give the TEXT as an argument");
    // Only the three vector formats named by the path's extension are refused here.
    if (const std::optional<TFileFormat> format = FileFormatOfPath(Line.CheckPath);
        format == TFileFormat::Svg || format == TFileFormat::Pdf || format == TFileFormat::Eps)
        return Refuse("--check reads PNG, BMP or EMF, not SVG, PDF or EPS");
    return std::nullopt;
}

// The output's format, from -o's extension or --format, and what goes with it.
std::optional<std::string> ChooseFormat(TCommandLine& Line)
{
    // An empty -o or "-" means the terminal, where Format stays empty; every check below reads an
    // empty Format as the terminal.
    const bool terminal = Line.OutputPath.empty() || Line.OutputPath == "-";
    if (Line.FormatGiven && terminal)
        return Refuse("--format goes with -o FILE: the terminal has a format of its own");
    if (!terminal) {
        const std::optional<TFileFormat> format = FileFormatOfPath(Line.OutputPath);
        // When both the extension and --format name a format, they must agree. The extension is
        // used when it names one, and --format otherwise.
        if (format && Line.FormatGiven && *format != *Line.FormatGiven)
            return Fill("--format disagrees with the extension of '%1': leave out one of them", Line.OutputPath);
        if (!format && !Line.FormatGiven)
            return Fill("-o: cannot tell the format of '%1' from its name: end it in .bmp, .png, .svg, .emf, .pdf "
                        "or .eps, give --format, or give - for the terminal",
                        Line.OutputPath);
        Line.Format = format ? format : Line.FormatGiven;
    }
    // Runs after Format is set, so the vector formats are refused whether they came from the
    // extension or from --format.
    if (Line.Verify &&
        (Line.Format == TFileFormat::Svg || Line.Format == TFileFormat::Pdf || Line.Format == TFileFormat::Eps))
        return Refuse("--verify reads PNG, BMP, EMF or the terminal only, not SVG, PDF or EPS");
    if (Line.Invert && Line.Format)
        return Refuse("--invert is for the terminal only");
    if (Line.SizeMicrometres > 0 && Line.ModuleGiven)
        return Refuse("--size and --module both set the module size: give one of them");
    if (Line.SizeMicrometres > 0 && !Line.Format)
        return Refuse("--size is for files: the terminal draws a module a character");
    if ((Line.Background || Line.Transparent) && !Line.Format)
        return Refuse("--background is for files: the terminal keeps its own colours");
    // --grid, --gap and --page-margin are refused without --sheet, whichever of them was given.
    if ((Line.Sheet.Columns > 0 || Line.SheetPartGiven) && !Line.SheetGiven)
        return Refuse("--grid, --gap and --page-margin lay out a --sheet: give --sheet too");
    if (Line.SheetGiven) {
        // A sheet needs a PDF format, from the extension or from --format.
        if (Line.Format != TFileFormat::Pdf)
            return Refuse("--sheet makes a PDF: give -o with a name ending in .pdf");
        if (Line.Sheet.Columns == 0)
            return Refuse("--sheet needs --grid, such as --grid 3x8");
        if (!Line.BatchPath.empty() && Line.Shards != 0)
            return Refuse("--shard splits a batch into files, but a --sheet is one file");
        if (!Line.BatchPath.empty() && !Line.NameColumn.empty())
            return Refuse("a --sheet puts every row into one file: leave out --name-column");
        // The layout's own checks, through SheetProblem, run last, once the page size and grid are
        // known.
        if (const std::optional<std::string> problem = SheetProblem(Line.Sheet))
            return Refuse(*problem);
    }
    return std::nullopt;
}

}  // namespace

// A span over the static table, valid for the whole run.
std::span<const TOption> OptionTable() { return kOptions; }

std::optional<TCommandLine> ParseCommandLine(const std::vector<std::string>& Arguments, std::string* Error)
{
    TCommandLine line;
    int texts = 0;
    if (!ReadArguments(Arguments, line, &texts, Error))
        return std::nullopt;
    // --help or --version returns before any combination is checked, so it works alongside options
    // that would otherwise be refused.
    if (line.Help || line.Version)
        return line;
    std::optional<std::string> refused;
    if (texts > 1)
        refused = "give the text as one argument (in quotes if it has spaces), or on standard input";
    else if (!(refused = CheckContent(line, texts)) && line.Listing == TContentListing::None &&
             !(refused = CheckBatch(line, texts)))
        refused = line.CheckPath.empty() ? ChooseFormat(line) : CheckCheck(line);
    if (refused) {
        *Error = std::move(*refused);
        return std::nullopt;
    }
    return line;
}

std::string TCommandLine::FieldOption(std::string_view Field) const
{
    // The password names --password-file when it came from a file, so messages point to the option
    // that was used.
    if (Field == "password" && !PasswordFile.empty())
        return "--password-file";
    return "--" + std::string(Field);
}

bool TCommandLine::HoldsSecret() const
{
    // Without a content kind, the text is not reported as secret. Otherwise the kind counts when
    // any of its fields has the Secret type, whether or not that field was given.
    if (!Content)
        return false;
    const auto fields = tasselgrid::KindInfo(*Content).Fields;
    return std::any_of(fields.begin(), fields.end(),
                       [](const TContentField& Field) { return Field.Type == TFieldType::Secret; });
}
