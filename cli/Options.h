// The command line of tarnwick: every option checked up front, so that a
// mistake is reported before any text is read or any file is touched.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "Tarnwick.h"
#include "cli/Sheet.h"
#include "output/OutputFile.h"
#include "program/content/ContentKinds.h"

// What --content prints instead of making a symbol.
enum class TContentListing { None, Kinds, Fields };

struct TCommandLine {
    std::string OutputPath;                  // empty when -o is absent; "-" is the terminal too
    std::optional<TFileFormat> Format;       // none: the terminal
    std::optional<TFileFormat> FormatGiven;  // --format, for a file whose name has no extension (a device)
    uint32_t Level = QR_LEVEL_L;             // the program's default
    bool LevelGiven = false;
    uint32_t MaskItem = QR_MASK_AUTO;        // n = 1..8 fixes pattern n - 1
    uint32_t VersionItem = QR_VERSION_AUTO;  // 1..40, the smallest version allowed
    uint32_t Rotation = QR_ROTATE_NONE;
    bool Hanzi = false;
    int32_t ModuleSize = 6;  // screen pixels at 96 dpi
    int Dpi = 300;
    COLORREF Color = 0;      // 0x00BBGGRR, from RRGGBB on the command line
    int32_t QuietZone = -1;  // --margin in modules; negative: the programs' 8 pixels, the terminal's 4 modules
    std::optional<COLORREF> Background;  // --background RRGGBB
    bool Transparent = false;            // --background none
    int64_t SizeMicrometres = 0;         // --size; 0: --module applies
    bool ModuleGiven = false;
    TSheet Sheet;  // --sheet, --grid, --gap, --page-margin
    bool SheetGiven = false;
    bool SheetPartGiven = false;  // --gap or --page-margin
    bool Verify = false;
    std::string CheckPath;  // --check: decode this file instead of writing one ("-": standard input)
    bool Invert = false;    // terminal: draw the light modules instead of the dark ones
    bool Help = false;
    bool Version = false;
    std::optional<std::string> Text;  // TEXT as given, still undecoded; none or "-" reads standard input
    std::string BatchPath;            // --batch: one text a row from this file ("-": standard input)
    std::string Column;               // --column: the header of the text column of a CSV or TSV
    std::string NameColumn;           // --name-column: the header of the column that names the files
    bool Tsv = false;                 // --tsv, or a .tsv batch file: tab-separated rather than CSV
    size_t Shard = 0, Shards = 0;     // --shard K/N: 1 <= K <= N; 0/0 when absent
    bool ContentGiven = false;        // --content, with or without a kind
    std::optional<tasselgrid::TContentKind> Content;  // its kind: the text is made from the fields
    tasselgrid::TFieldValues Fields;                  // the fields given as options (a switch as "true")
    std::string PasswordFile;                         // --password-file ("-": standard input)
    TContentListing Listing = TContentListing::None;

    uint32_t Options() const { return QRPackOptions(Level, MaskItem, VersionItem, Rotation, Hanzi ? 1 : 0); }
    bool ReadsStandardInput() const { return !Content && (!Text || *Text == "-") && CheckPath != "-"; }
    // Whether the text made may hold a password, which no message may show.
    bool HoldsSecret() const;
    // How a message names a field given on the command line.
    std::string FieldOption(std::string_view Field) const;
};

// Arguments without the program name. Nothing, with Error set, on bad usage.
std::optional<TCommandLine> ParseCommandLine(const std::vector<std::string>& Arguments, std::string* Error);
