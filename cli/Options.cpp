#include "Options.h"

#include <cctype>

namespace {

std::string Quoted(const std::string& Text) { return "'" + Text + "'"; }

// Message with %1 replaced by Value.
std::string Fill(std::string Message, const std::string& Value)
{
    if (const size_t at = Message.find("%1"); at != std::string::npos)
        Message.replace(at, 2, Value);
    return Message;
}

// Plain decimal digits only: no sign, no spaces, no hex; nothing when out of Low..High.
std::optional<int> Number(const std::string& Text, int Low, int High)
{
    if (Text.empty() || Text.size() > 9)
        return std::nullopt;
    int value = 0;
    for (char c : Text) {
        if (c < '0' || c > '9')
            return std::nullopt;
        value = value * 10 + (c - '0');
    }
    if (value < Low || value > High)
        return std::nullopt;
    return value;
}

std::optional<COLORREF> Colour(std::string Text)
{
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

// Options that take a value, in both spellings where there are two.
bool TakesValue(const std::string& Name)
{
    for (const char* name : {"-o", "--output", "--level", "--mask", "--symversion", "--rotate", "--module", "--dpi",
                             "--color", "--check", "--batch", "--column", "--name-column", "--format"})
        if (Name == name)
            return true;
    return false;
}

}  // namespace

std::optional<TFormat> FormatOfPath(const std::string& Path)
{
    // The extension of the last path component: what follows its last dot.
    const size_t slash = Path.find_last_of('/');
    const std::string name = slash == std::string::npos ? Path : Path.substr(slash + 1);
    const size_t dot = name.rfind('.');
    if (dot == std::string::npos)
        return std::nullopt;
    return FormatByName(name.substr(dot + 1));
}

std::optional<TFormat> FormatByName(const std::string& Name)
{
    std::string suffix = Name;
    for (char& c : suffix)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (suffix == "bmp")
        return TFormat::Bitmap;
    if (suffix == "png")
        return TFormat::Png;
    if (suffix == "svg")
        return TFormat::Svg;
    if (suffix == "emf")
        return TFormat::Metafile;
    return std::nullopt;
}

std::optional<TCommandLine> ParseCommandLine(const std::vector<std::string>& Arguments, std::string* Error)
{
    TCommandLine line;
    const auto fail = [Error](const std::string& Message) {
        *Error = Message;
        return std::nullopt;
    };
    bool optionsEnded = false;
    int texts = 0;
    for (size_t i = 0; i < Arguments.size(); ++i) {
        const std::string& argument = Arguments[i];
        if (!optionsEnded && argument == "--") {
            optionsEnded = true;
            continue;
        }
        if (optionsEnded || argument.size() < 2 || argument[0] != '-') {
            line.Text = argument;
            ++texts;
            continue;
        }

        // --name=value, -oFILE, or the value in the next argument.
        std::string name = argument;
        std::optional<std::string> value;
        if (argument.starts_with("--")) {
            if (const size_t equals = argument.find('='); equals != std::string::npos) {
                name = argument.substr(0, equals);
                value = argument.substr(equals + 1);
            }
        } else if (argument.size() > 2) {
            name = argument.substr(0, 2);
            value = argument.substr(2);
        }

        if (!TakesValue(name)) {
            bool* flag = nullptr;
            if (name == "--hanzi")
                flag = &line.Hanzi;
            else if (name == "--verify")
                flag = &line.Verify;
            else if (name == "--invert")
                flag = &line.Invert;
            else if (name == "--help" || name == "-h")
                flag = &line.Help;
            else if (name == "--version")
                flag = &line.Version;
            else if (name == "--tsv")
                flag = &line.Tsv;
            if (flag == nullptr)
                return fail(Fill("unknown option %1 (tarnwick --help lists them)", Quoted(name)));
            if (value)
                return fail(Fill("%1 takes no value", name));
            *flag = true;
            continue;
        }

        const std::string& option = name;
        if (!value) {
            if (i + 1 == Arguments.size())
                return fail(Fill("%1 needs a value (tarnwick --help describes it)", option));
            value = Arguments[++i];
        }
        const std::string& v = *value;
        if (name == "-o" || name == "--output") {
            if (v.empty())
                return fail(Fill("%1 needs a file name, or - for the terminal", option));
            line.OutputPath = v;
        } else if (name == "--check") {
            if (v.empty())
                return fail(std::string("--check needs the name of a PNG, BMP or EMF file, or - for standard input"));
            line.CheckPath = v;
        } else if (name == "--format") {
            const std::optional<TFormat> format = FormatByName(v);
            if (!format)
                return fail(Fill("--format takes bmp, png, svg or emf, not %1", Quoted(v)));
            line.FormatGiven = format;
        } else if (name == "--batch") {
            if (v.empty())
                return fail("--batch needs the name of a file of texts, or - for standard input");
            line.BatchPath = v;
        } else if (name == "--column") {
            if (v.empty())
                return fail("--column needs the header of the text column");
            line.Column = v;
        } else if (name == "--name-column") {
            if (v.empty())
                return fail("--name-column needs the header of the column of file names");
            line.NameColumn = v;
        } else if (name == "--level") {
            static const std::string levels = "LMQH";
            const size_t index = v.size() == 1 ? levels.find(static_cast<char>(std::toupper(static_cast<unsigned char>(v[0]))))
                                               : std::string::npos;
            if (index == std::string::npos)
                return fail(Fill("--level takes L, M, Q or H, not %1", Quoted(v)));
            line.Level = static_cast<uint32_t>(index);
            line.LevelGiven = true;
        } else if (name == "--mask") {
            const std::optional<int> mask = Number(v, 0, 7);
            if (v != "auto" && !mask)
                return fail(Fill("--mask takes auto or a pattern from 0 to 7, not %1", Quoted(v)));
            line.MaskItem = mask ? static_cast<uint32_t>(*mask + 1) : uint32_t{QR_MASK_AUTO};
        } else if (name == "--symversion") {
            const std::optional<int> version = Number(v, 1, 40);
            if (v != "auto" && !version)
                return fail(Fill("--symversion takes auto or a version from 1 to 40, not %1", Quoted(v)));
            line.VersionItem = version ? static_cast<uint32_t>(*version) : uint32_t{QR_VERSION_AUTO};
        } else if (name == "--rotate") {
            const std::optional<int> rotation = Number(v, 0, 3);
            if (!rotation)
                return fail(Fill("--rotate takes 0 (none), 1 (a quarter turn left), 2 (a quarter turn "
                                           "right) or 3 (a half turn), not %1", Quoted(v)));
            line.Rotation = static_cast<uint32_t>(*rotation);
        } else if (name == "--module") {
            const std::optional<int> size = Number(v, 1, 9999);
            if (!size)
                return fail(Fill("--module takes a whole number of screen pixels from 1 to 9999, not %1", Quoted(v)));
            line.ModuleSize = *size;
        } else if (name == "--dpi") {
            const std::optional<int> dpi = Number(v, 1, 9999);
            if (!dpi)
                return fail(Fill("--dpi takes a whole number from 1 to 9999, not %1", Quoted(v)));
            line.Dpi = *dpi;
        } else if (name == "--color") {
            const std::optional<COLORREF> colour = Colour(v);
            if (!colour)
                return fail(Fill("--color takes six hexadecimal digits RRGGBB (000000 is black), not %1", Quoted(v)));
            line.Color = *colour;
        }
    }

    if (line.Help || line.Version)
        return line;
    if (texts > 1)
        return fail(std::string("give the text as one argument (in quotes if it has spaces), or on standard "
                                   "input"));
    if ((!line.Column.empty() || !line.NameColumn.empty() || line.Tsv) && line.BatchPath.empty())
        return fail(std::string("--column, --name-column and --tsv go with --batch"));
    if (!line.NameColumn.empty() && line.Column.empty())
        return fail(std::string("--name-column needs --column: names come from a CSV or TSV"));
    if (!line.BatchPath.empty()) {
        if (texts > 0)
            return fail(std::string("--batch reads its texts from the file: give no TEXT"));
        if (!line.CheckPath.empty())
            return fail(std::string("--batch writes files: leave out --check"));
        if (line.OutputPath.empty() || line.OutputPath == "-")
            return fail(std::string("--batch needs -o with a file name template, e.g. -o 'label-{n}.png'"));
        if (line.BatchPath.ends_with(".tsv") || line.BatchPath.ends_with(".TSV"))
            line.Tsv = true;
    }
    if (!line.CheckPath.empty()) {
        if (!line.OutputPath.empty())
            return fail(std::string("--check reads a file and writes none: leave out -o"));
        if (line.FormatGiven)
            return fail(std::string("--check tells the format by the file's content: leave out --format"));
        if (line.CheckPath == "-" && (!line.Text || *line.Text == "-"))
            return fail(std::string("--check - reads the picture from standard input: give the TEXT as an argument"));
        if (FormatOfPath(line.CheckPath) == TFormat::Svg)
            return fail(std::string("--check reads PNG, BMP or EMF, not SVG"));
        return line;
    }
    if (line.FormatGiven && (line.OutputPath.empty() || line.OutputPath == "-"))
        return fail(std::string("--format goes with -o FILE: the terminal has a format of its own"));
    if (!line.OutputPath.empty() && line.OutputPath != "-") {
        const std::optional<TFormat> format = FormatOfPath(line.OutputPath);
        if (format && line.FormatGiven && *format != *line.FormatGiven)
            return fail(Fill("--format disagrees with the extension of '%1': leave out one of them", line.OutputPath));
        if (!format && !line.FormatGiven)
            return fail(Fill("-o: cannot tell the format of '%1' from its name: end it in .bmp, .png, "
                                       ".svg or .emf, give --format, or give - for the terminal", line.OutputPath));
        line.Format = format ? *format : *line.FormatGiven;
    }
    if (line.Verify && line.Format == TFormat::Svg)
        return fail(std::string("--verify reads PNG, BMP, EMF or the terminal only, not SVG"));
    if (line.Invert && line.Format != TFormat::Terminal)
        return fail(std::string("--invert is for the terminal only"));
    return line;
}

std::string UsageText()
{
    return std::string(
        "Usage: tarnwick [options] [TEXT]\n"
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
        "Options:\n"
        "  -o FILE             write FILE, its format from the extension: .bmp, .png,\n"
        "                      .svg or .emf; - (the default) prints the symbol to the\n"
        "                      terminal in block characters with a 4-module quiet zone\n"
        "  --format bmp|png|svg|emf\n"
        "                      the format of a FILE whose name has no extension, such\n"
        "                      as /dev/stdout\n"
        "  --level L|M|Q|H     error-correction level (default L)\n"
        "  --mask auto|0..7    mask pattern (default auto)\n"
        "  --symversion auto|1..40\n"
        "                      smallest symbol version allowed (default auto)\n"
        "  --rotate 0|1|2|3    0 none, 1 a quarter turn left, 2 a quarter turn right,\n"
        "                      3 a half turn (default 0)\n"
        "  --hanzi             Chinese-character mode: the text in GBK, GB 2312\n"
        "                      characters in the compact Hanzi mode\n"
        "  --module N          module size in screen pixels at 96 dpi, 1..9999\n"
        "                      (default 6); files keep that physical size\n"
        "  --dpi D             resolution of the file, 1..9999 (default 300)\n"
        "  --color RRGGBB      colour of the dark modules (default 000000, black; a\n"
        "                      black BMP or PNG is 1 bit a pixel)\n"
        "  --invert            terminal: draw the light modules, for light-on-dark\n"
        "                      terminals\n"
        "  --verify            decode what was written (PNG, BMP, EMF or the terminal)\n"
        "                      and compare it with the text\n"
        "  --check FILE        write nothing: decode the PNG, BMP or EMF FILE (- for\n"
        "                      standard input, the TEXT then an argument) and\n"
        "                      compare it with the text (--hanzi and --level apply)\n"
        "  --batch FILE        one symbol a row of FILE (- for standard input): a text\n"
        "                      a line (ended by CR, LF or CR LF), blank lines skipped;\n"
        "                      or with --column a CSV (a TSV when FILE ends in .tsv\n"
        "                      or with --tsv). -o is then a template: {n} the row's\n"
        "                      number from 1, {n:05} the same with zeros to five\n"
        "                      digits, {name} the name column's value; the folders it\n"
        "                      names are made. Rows are made in parallel; every other\n"
        "                      option applies to each row\n"
        "  --column NAME       the header of the text column of a CSV or TSV batch\n"
        "  --name-column NAME  the header of the column that names the files\n"
        "  --tsv               the batch file is tab-separated\n"
        "  -h, --help          show this help\n"
        "  --version           show the version\n"
        "\n"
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
        "  4  a file could not be read or written\n");
}
