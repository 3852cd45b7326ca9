/*
 * Backs the batch dialog: it reads the first rows of a file of rows into a preview, checks the
 * user's choices against that preview, and turns checked choices into the engine's request.
 * ReadBatchPreview sniffs the file's start before parsing it with TBatchFile. CheckBatchChoices
 * reads a fresh preview, then runs the column, template and folder checks in that order and
 * returns the first message. MakeBatchRequest needs the same preview the choices were checked
 * against, because it looks column numbers up in that preview's header. Every message goes through
 * FormatText in the caller's language, with paths, names and engine words escaped by Shown.
 */
#include "program/batch/BatchForm.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <random>

#include "batch/BatchFile.h"
#include "batch/FilePath.h"
#include "batch/RowNames.h"
#include "batch/Text.h"
#include "unicode/Utf.h"

namespace tasselgrid {

namespace {

// How much of a file is looked at to tell text from anything else.
constexpr size_t kSniffBytes = 64 * 1024;

// Deleter for TFile, so every early return closes the file; unique_ptr never calls it for a null
// pointer, so a failed open is not passed to fclose.
struct TCloseFile {
    void operator()(std::FILE* File) const { std::fclose(File); }
};
using TFile = std::unique_ptr<std::FILE, TCloseFile>;

// A file's name or a column's as a message shows it: control characters and
// bytes that are not UTF-8 escaped.
std::u16string Shown(const std::string& Text) { return unicode::Utf8ToUtf16(Escaped(Text)).value_or(u"?"); }

std::u16string Say(TText Name, TLanguage Language, std::initializer_list<std::u16string_view> Arguments = {})
{
    return FormatText(Name, Language, Arguments);
}

// Whether the bytes at a file's start are UTF-8 text: no NUL, no UTF-16
// byte order mark, and UTF-8 throughout but for a sequence cut by the end
// of what was read when the file goes on.
bool LooksLikeText(std::string_view Bytes, bool Whole)
{
    if (Bytes.starts_with("\xFF\xFE") || Bytes.starts_with("\xFE\xFF"))
        return false;
    if (Bytes.find('\0') != std::string_view::npos)
        return false;
    // Decodes one sequence at a time, with DecodeUtf8 moving at past each one. A bad sequence is
    // forgiven only when the read stopped short of the file's end, the decode reached the end of
    // Bytes, and the sequence began fewer than 4 bytes before that end. For example, with 65536
    // bytes read and the last two being the start of a three-byte character, start is 65534 and 2
    // < 4, so the file still counts as text.
    for (size_t at = 0; at < Bytes.size();) {
        const size_t start = at;
        if (unicode::DecodeUtf8(Bytes, at) == unicode::kIllFormed)
            return !Whole && at >= Bytes.size() && Bytes.size() - start < 4;
    }
    return true;
}

// Quote faults pass Problem.Number as a decimal, an unreadable input names the path and the
// system's reason, and any other kind shows the engine's own message escaped.
std::u16string ProblemText(const TBatchProblem& Problem, const std::string& Path, TLanguage Language)
{
    switch (Problem.Kind) {
    case TFailureKind::QuoteNotClosed:
        return Say(TText::BatchQuoteNotClosed, Language, {DecimalText(static_cast<long long>(Problem.Number))});
    case TFailureKind::TextAfterQuote:
        return Say(TText::BatchTextAfterQuote, Language, {DecimalText(static_cast<long long>(Problem.Number))});
    case TFailureKind::InputUnreadable:
        return Say(TText::BatchCannotRead, Language, {Shown(Path), Shown(Problem.Message)});
    default:
        return Shown(Problem.Message);
    }
}

// A header's name as a list shows it: its first 60 bytes, cut between characters.
std::string ShortName(const std::string& Name)
{
    constexpr size_t kShown = 60;
    if (Name.size() <= kShown)
        return Name;
    size_t end = kShown;
    // Steps back over UTF-8 continuation bytes (10xxxxxx) so the cut lands on a character's first
    // byte. If byte 60 is the second byte of a two-byte character starting at 59, end becomes 59
    // and that whole character is dropped before the ellipsis.
    while (end > 0 && (static_cast<unsigned char>(Name[end]) & 0xC0) == 0x80)
        --end;
    return Name.substr(0, end) + "\u2026";
}

// Cuts a Lines row's text to kPreviewFieldBytes by bytes. CSV and TSV fields are cut by NextFields
// through its Keep argument instead.
std::string Cut(std::string Text)
{
    if (Text.size() > kPreviewFieldBytes)
        Text.resize(kPreviewFieldBytes);
    return Text;
}

// The template's own faults, in the order the engine would find them.
std::u16string CheckTemplate(const TBatchChoices& Choices, TLanguage Language)
{
    const std::string& name = Choices.Template;
    // A separator or a leading dot is refused before any placeholder is looked at, so each name
    // stays a plain name inside the chosen folder.
    if (name.find('/') != std::string::npos || name.find('\\') != std::string::npos || name.starts_with('.'))
        return Say(TText::BatchTemplateNotPlain, Language);
    // Each "{n:0" must be followed by one or two digits and a brace. "{n:05}" gives width "5" and
    // passes, while "{n:0}" gives an empty width and "{n:0123}" gives "123", and both are refused.
    // Without a closing brace the width is empty, and the message quotes the rest of the name from
    // "{n:0".
    for (size_t at = name.find("{n:0"); at != std::string::npos; at = name.find("{n:0", at + 1)) {
        const size_t close = name.find('}', at);
        const std::string width = close == std::string::npos ? std::string() : name.substr(at + 4, close - at - 4);
        if (width.empty() || width.size() > 2 || width.find_first_not_of("0123456789") != std::string::npos)
            return Say(TText::BatchTemplateWidth, Language,
                       {Shown(name.substr(at, close == std::string::npos ? std::string::npos : close + 1 - at))});
    }
    const bool named = name.find("{name}") != std::string::npos;
    // "{name}" needs a name column, and the Lines layout has no columns to take one from.
    if (named && (!Choices.NameColumn || Choices.Layout == TRowLayout::Lines))
        return Say(TText::BatchTemplateNeedsName, Language);
    // A template with neither "{name}", "{n}" nor "{n:0" has nothing that varies by row, so it is
    // refused.
    if (!named && name.find("{n}") == std::string::npos && name.find("{n:0") == std::string::npos)
        return Say(TText::BatchTemplateSame, Language);
    return {};
}

// A column chosen by number: in the rows, and with a header named once.
std::u16string CheckColumn(const TBatchPreview& Preview, bool Header, size_t Column, TLanguage Language)
{
    // Messages number columns from 1, while Column counts from 0.
    const std::u16string number = DecimalText(static_cast<long long>(Column + 1));
    if (Column >= Preview.Columns)
        return Say(TText::BatchNoColumnNumber, Language, {number});
    if (!Header)
        return {};
    // With a header, the request names the column by its header name, so that name must exist and
    // be unique. Duplicates are counted over the whole header, not only up to Column.
    if (Column >= Preview.Header.size() || Preview.Header[Column].empty())
        return Say(TText::BatchColumnUnnamed, Language, {number});
    if (std::count(Preview.Header.begin(), Preview.Header.end(), Preview.Header[Column]) > 1)
        return Say(TText::BatchColumnTwice, Language, {Shown(Preview.Header[Column])});
    return {};
}

std::u16string CheckColumns(const TBatchChoices& Choices, const TBatchPreview& Preview, TLanguage Language)
{
    if (Choices.Layout == TRowLayout::Lines)
        return {};
    const bool header = Choices.Header;
    // A content kind other than Text takes its fields from header names, so it needs a header.
    // Each field name may appear at most once, and at least one must appear. The fields string
    // collects the escaped names, comma-separated, for the message.
    if (Choices.Content != TContentKind::Text) {
        if (!header)
            return Say(TText::BatchContentNeedsHeader, Language);
        const TContentKindInfo& kind = KindInfo(Choices.Content);
        std::u16string fields;
        bool named = false;
        for (const TContentField& field : kind.Fields) {
            const size_t times =
                static_cast<size_t>(std::count(Preview.Header.begin(), Preview.Header.end(), field.Name));
            if (times > 1)
                return Say(TText::BatchColumnTwice, Language, {Shown(std::string(field.Name))});
            named = named || times == 1;
            fields += (fields.empty() ? u"" : u", ") + Shown(std::string(field.Name));
        }
        if (!named)
            return Say(TText::BatchNoFieldColumn, Language, {Text(kind.Caption, Language), fields});
    } else if (std::u16string problem = CheckColumn(Preview, header, Choices.TextColumn, Language); !problem.empty()) {
        return problem;
    }
    // The name column is checked after either branch, with the same rules as the text column.
    if (Choices.NameColumn)
        return CheckColumn(Preview, header, *Choices.NameColumn, Language);
    return {};
}

// Writes a probe file in the folder and removes it: whether a file can be
// made there, as the batch will make its files.
std::u16string CheckFolder(const std::string& Folder, TLanguage Language)
{
    if (Folder.empty())
        return Say(TText::BatchNoFolder, Language);
    std::error_code failure;
    if (!std::filesystem::is_directory(FileSystemPath(Folder), failure))
        return Say(TText::BatchFolderMissing, Language, {Shown(Folder)});
    // The probe's name carries a random number. On a clash with an existing file (EEXIST), another
    // name is tried, up to 8 times; eight clashes are reported with EEXIST's text.
    std::random_device random;
    for (int attempt = 0; attempt < 8; ++attempt) {
        const std::string probe = PathInFolder(Folder, ".tasselgrid-probe-" + std::to_string(random()));
        // "x": never an existing file, which must not be truncated.
        TFile file(OpenFile(probe, "wbx"));
        if (!file) {
            if (errno == EEXIST)
                continue;
            return Say(TText::BatchFolderNotWritable, Language, {Shown(Folder), Shown(std::strerror(errno))});
        }
        // Writing a byte and flushing makes a failed write show here and not only a failed open.
        // errno is saved first because closing and removing the probe can change it.
        const bool written = std::fputc('.', file.get()) != EOF && std::fflush(file.get()) == 0;
        const int error = errno;
        file.reset();
        RemoveFile(probe);
        if (!written)
            return Say(TText::BatchFolderNotWritable, Language, {Shown(Folder), Shown(std::strerror(error))});
        return {};
    }
    return Say(TText::BatchFolderNotWritable, Language, {Shown(Folder), Shown(std::strerror(EEXIST))});
}

}  // namespace

TRowLayout LayoutOfPath(const std::string& Path)
{
    // The extension is lowered first, so ".CSV" and ".Tab" are recognised too.
    std::string extension = PathText(FileSystemPath(Path).extension());
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    if (extension == ".csv")
        return TRowLayout::Csv;
    if (extension == ".tsv" || extension == ".tab")
        return TRowLayout::Tsv;
    return TRowLayout::Lines;
}

std::optional<TBatchPreview> ReadBatchPreview(const TBatchChoices& Choices, size_t Rows, TLanguage Language,
                                              std::u16string* Message)
{
    const std::string& path = Choices.Input;
    if (path.empty()) {
        *Message = Say(TText::BatchNoFile, Language);
        return std::nullopt;
    }
    std::error_code failure;
    if (std::filesystem::is_directory(FileSystemPath(path), failure)) {
        *Message = Say(TText::BatchCannotRead, Language, {Shown(path), Shown(std::strerror(EISDIR))});
        return std::nullopt;
    }
    TFile file(OpenFile(path, "rb"));
    if (!file) {
        *Message = Say(TText::BatchCannotRead, Language, {Shown(path), Shown(std::strerror(errno))});
        return std::nullopt;
    }
    // The buffer shrinks to what fread returned. Fewer than kSniffBytes bytes means the whole file
    // was read, which lets LooksLikeText refuse a cut-off last character. The fseek rewinds so
    // TBatchFile parses from the first byte.
    std::string start(kSniffBytes, '\0');
    start.resize(std::fread(start.data(), 1, start.size(), file.get()));
    if (std::ferror(file.get()) || std::fseek(file.get(), 0, SEEK_SET) != 0) {
        *Message = Say(TText::BatchCannotRead, Language, {Shown(path), Shown(std::strerror(errno))});
        return std::nullopt;
    }
    if (!LooksLikeText(start, start.size() < kSniffBytes)) {
        *Message = Say(TText::BatchNotText, Language, {Shown(path)});
        return std::nullopt;
    }

    TBatchPreview preview;
    TBatchProblem problem;
    const bool lines = Choices.Layout == TRowLayout::Lines;
    TBatchFile rows(file.get(), {}, {}, Choices.Layout == TRowLayout::Tsv);
    std::vector<std::string> fields;
    // Reads one row into fields: CSV and TSV through NextFields, keeping at most Keep bytes of
    // each field, and Lines as a single field cut by Cut. It returns whether a row was read;
    // problems land in problem.
    const auto next = [&](size_t Keep = kPreviewFieldBytes) -> bool {
        if (!lines)
            return rows.NextFields(&fields, Keep, &problem);
        std::optional<TBatchRow> row = rows.Next(&problem);
        if (row)
            fields = {Cut(std::move(row->Text))};
        return row.has_value();
    };
    // The header's names whole, as the batch will look them up.
    if (!lines && Choices.Header && next(kMaxFieldBytes)) {
        preview.Header = fields;
        preview.Columns = fields.size();
    }
    // The loop reads one row past Rows; that row is not kept and only sets More. Columns grows to
    // the widest row, so a row longer than the header still gets a column item. A problem stops
    // the loop and fails the preview even after rows were read.
    while (problem.Status == 0 && next()) {
        if (preview.Rows.size() == Rows) {
            preview.More = true;
            break;
        }
        preview.Columns = std::max(preview.Columns, fields.size());
        preview.Rows.push_back(fields);
    }
    if (problem.Status != 0) {
        *Message = ProblemText(problem, path, Language);
        return std::nullopt;
    }
    // An empty file, or one holding only a header, counts as having no rows.
    if (preview.Rows.empty()) {
        *Message = Say(TText::BatchNoRows, Language, {Shown(path)});
        return std::nullopt;
    }
    return preview;
}

// Gives one item per column up to Columns, numbered from 1. A header name is used only when it is
// present and non-empty, shortened by ShortName, so columns past the header's end get the plain
// item.
std::vector<std::u16string> ColumnItems(const TBatchPreview& Preview, bool Header, TLanguage Language)
{
    std::vector<std::u16string> items;
    for (size_t i = 0; i < Preview.Columns; ++i) {
        const std::u16string number = DecimalText(static_cast<long long>(i + 1));
        if (Header && i < Preview.Header.size() && !Preview.Header[i].empty())
            items.push_back(Say(TText::BatchNamedColumnItem, Language, {number, Shown(ShortName(Preview.Header[i]))}));
        else
            items.push_back(Say(TText::BatchColumnItem, Language, {number}));
    }
    return items;
}

std::string FormatExtension(TFileFormat Format)
{
    switch (Format) {
    case TFileFormat::Bitmap:
        return "bmp";
    case TFileFormat::Png:
        return "png";
    case TFileFormat::Svg:
        return "svg";
    case TFileFormat::Metafile:
        return "emf";
    case TFileFormat::Pdf:
        return "pdf";
    case TFileFormat::Eps:
        return "eps";
    }
    // A value outside the listed enumerators falls back to "png".
    return "png";
}

std::string PathInFolder(const std::string& Folder, const std::string& Name)
{
    // An empty folder gives Name alone. Folder "out" with "a.png" gives "out/a.png", and "out/"
    // gives the same path without a doubled separator.
    if (Folder.empty() || Folder.back() == '/' || Folder.back() == '\\')
        return Folder + Name;
    return Folder + "/" + Name;
}

std::u16string CheckBatchChoices(const TBatchChoices& Choices, TLanguage Language)
{
    std::u16string message;
    // A few rows more than a preview: the columns of the first rows.
    const std::optional<TBatchPreview> preview = ReadBatchPreview(Choices, 64, Language, &message);
    if (!preview)
        return message;
    if (message = CheckColumns(Choices, *preview, Language); !message.empty())
        return message;
    if (message = CheckTemplate(Choices, Language); !message.empty())
        return message;
    return CheckFolder(Choices.Folder, Language);
}

TBatchRequest MakeBatchRequest(const TBatchChoices& Choices, const TBatchPreview& Preview,
                               const TSymbolSettings& Symbol)
{
    TBatchRequest request;
    request.Input = Choices.Input;
    request.Tsv = Choices.Layout == TRowLayout::Tsv;
    request.Header = Choices.Header;
    // With a header, a column is named by its header name; without one, by its number from 1 as
    // text, so index 2 becomes "3". An index past the header gives an empty name.
    const auto column = [&](size_t Index) {
        if (!Choices.Header)
            return std::to_string(Index + 1);
        return Index < Preview.Header.size() ? Preview.Header[Index] : std::string();
    };
    // In the Lines layout neither Column, Content nor NameColumn is set.
    if (Choices.Layout != TRowLayout::Lines) {
        if (Choices.Content != TContentKind::Text)
            request.Content = Choices.Content;
        else
            request.Column = column(Choices.TextColumn);
        if (Choices.NameColumn)
            request.NameColumn = column(*Choices.NameColumn);
    }
    // The template gains the folder and the format's extension: "{n:05}" with folder "out" and Png
    // becomes "out/{n:05}.png".
    request.Template = PathInFolder(Choices.Folder, Choices.Template + "." + FormatExtension(Choices.Format));
    request.Symbol = Symbol;
    // The dialog's format replaces whatever format the window's symbol settings held.
    request.Symbol.Format = Choices.Format;
    return request;
}

}  // namespace tasselgrid
