// The batch dialog's logic without a toolkit, which the Qt and the Windows
// program share: a file's first rows for its preview table, the choices a
// user makes over them, each checked with one message in the window's
// language before any file is written, and the engine's request built from
// them and the window's options.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "batch/Batch.h"
#include "output/OutputFile.h"
#include "program/Texts.h"
#include "program/content/ContentKinds.h"

namespace tasselgrid {

// How a file's rows are split.
enum class TRowLayout { Lines, Csv, Tsv };

// What the dialog's controls hold; a program keeps it for the dialog's next
// use in the same run. Strings are UTF-8 (paths: the system's bytes).
struct TBatchChoices {
    std::string Input;  // the file of rows
    TRowLayout Layout = TRowLayout::Csv;
    bool Header = true;  // a CSV or TSV's first row names its columns
    // The column holding each row's text, from 0; a line's whole text for
    // Lines. With a content kind other than Text, its fields come from the
    // columns the header names after them instead.
    size_t TextColumn = 0;
    TContentKind Content = TContentKind::Text;
    std::optional<size_t> NameColumn;  // the column that names the files, from 0; none: the template alone
    std::string Template = "{n:05}";   // the files' names, without the extension the format gives
    std::string Folder;                // where the files go; it must exist
    TFileFormat Format = TFileFormat::Png;
};

// The layout a file's name suggests: .csv a CSV, .tsv and .tab a TSV, any
// other a text a line.
TRowLayout LayoutOfPath(const std::string& Path);

// A file's first rows as the batch will read them.
struct TBatchPreview {
    std::vector<std::string> Header;             // the header's names (with a header), each cut for showing
    std::vector<std::vector<std::string>> Rows;  // the first data rows, each its fields (one a line for Lines)
    size_t Columns = 0;                          // the most fields of the header or of a row shown
    bool More = false;                           // rows follow those shown
};

// Fields are cut to this many bytes for showing.
inline constexpr size_t kPreviewFieldBytes = 200;

// Reads up to Rows data rows of the choices' file in its layout. Nothing,
// with Message set in Language, when the file cannot be read, is not text
// in UTF-8 (a NUL, bytes that are not UTF-8, a UTF-16 byte order mark in its
// first 64 KiB), holds no rows, or its quoting is broken in the rows read.
std::optional<TBatchPreview> ReadBatchPreview(const TBatchChoices& Choices, size_t Rows, TLanguage Language,
                                              std::u16string* Message);

// The column choices over a preview: "Column 2: name" with a header,
// "Column 2" without.
std::vector<std::u16string> ColumnItems(const TBatchPreview& Preview, bool Header, TLanguage Language);

// The format's extension, lower case: "png".
std::string FormatExtension(TFileFormat Format);

// Every check that can be made before the batch starts: the file (read
// again), the columns, the template and the folder (written to once, by a
// probe file removed at once). Empty when all is well, else the first
// problem's message in Language. Names that clash are the batch's own
// check, which it makes before writing anything.
std::u16string CheckBatchChoices(const TBatchChoices& Choices, TLanguage Language);

// The engine's request from checked choices and the window's symbol
// settings (Symbol.Format is set from the choices). The preview gives the
// header's names.
TBatchRequest MakeBatchRequest(const TBatchChoices& Choices, const TBatchPreview& Preview,
                               const TSymbolSettings& Symbol);

// The path of a file in a folder: Folder, a separator unless it ends in one, Name.
std::string PathInFolder(const std::string& Folder, const std::string& Name);

}  // namespace tasselgrid
