#include "batch/Batch.h"

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <optional>
#include <thread>
#include <unordered_set>
#include <utility>
#include <vector>

#include "batch/BatchFile.h"
#include "batch/ContentText.h"
#include "batch/FilePath.h"
#include "batch/RowNames.h"
#include "batch/SymbolText.h"
#include "batch/Text.h"
#include "unicode/Utf.h"

namespace {

// Rows read at a time and made in parallel: enough to keep every core busy,
// few enough that their texts take little memory.
constexpr size_t kBlockRows = 256;

// Why a batch stopped: its exit status and what to tell.
struct TStop {
    int Status = 0;
    std::string Message;
    TFailure Cause;  // the same as a value
};

struct TRowResult {
    int Status = 0;
    std::string Messages;                               // the lines of a failed row, each under its row's number
    TFailure Cause;                                     // a failed row's failure, as a value
    std::vector<std::string> Warnings;                  // a content's remarks, told once for all rows after them
    bool Made = false;                                  // false: left, the batch being stopped first
    std::optional<TMadeSymbol> Picture = std::nullopt;  // a row's picture, when the request asks for Pictures
};

// Whether the request's shard makes the row numbered Number.
bool InShard(const TBatchRequest& Request, size_t Number) { return (Number - 1) % Request.Shards == Request.Shard - 1; }

// The content's fields, as the file's columns are asked for; none for texts.
std::vector<std::string> FieldColumns(const TBatchRequest& Request)
{
    std::vector<std::string> names;
    if (Request.Content)
        for (const tasselgrid::TContentField& field : tasselgrid::KindInfo(*Request.Content).Fields)
            names.emplace_back(field.Name);
    return names;
}

// Two independent 64-bit hashes of a file name: rows whose names differ
// almost never share both, and any that do are compared by name.
using TNameHash = std::pair<uint64_t, uint64_t>;

TNameHash HashName(const std::string& Name)
{
    uint64_t fnv = 0xCBF29CE484222325ULL;  // FNV-1a
    for (const char c : Name)
        fnv = (fnv ^ static_cast<unsigned char>(c)) * 0x100000001B3ULL;
    return {std::hash<std::string>{}(Name), fnv};
}

// Closes a file by a direct call, not through a pointer to fclose, which
// would be bound when the tool starts rather than when it is first called.
struct TCloseFile {
    void operator()(FILE* File) const { std::fclose(File); }
};

// The file of rows, read twice: once for the rows' names, which must all be
// known before anything is written, and once for their texts. A regular file
// is read again from where it started; anything else (a pipe) is kept in a
// temporary file as it is first read.
class TRowSource {
public:
    explicit TRowSource(const TBatchRequest& Request) : Request_(Request) {}

    bool Open(TStop* Stop)
    {
        const std::string& path = Request_.Input;
        const bool standardInput = path == "-";
        if (!standardInput)
            Opened_.reset(OpenFile(path, "rb"));
        Source_ = standardInput ? stdin : Opened_.get();
        if (Source_ == nullptr) {
            TFailure why = FailureOf(TFailureKind::InputUnreadable);
            why.Subject = path;
            why.Reason = std::strerror(errno);
            return Fail(kFileError, "cannot read " + path + ": " + why.Reason, Stop, std::move(why));
        }
        struct stat info;
        Start_ = ftello(Source_);
        Again_ = fstat(fileno(Source_), &info) == 0 && S_ISREG(info.st_mode) && Start_ >= 0;
        if (!Again_)
            Kept_.reset(std::tmpfile());
        if (!Again_ && !Kept_)
            return Fail(kFileError, "cannot keep " + path + " for a second reading: " + std::strerror(errno), Stop);
        return true;
    }

    // The rows on the first reading, a pipe's bytes kept as they are read.
    TBatchFile First() const
    {
        return {Source_,     Request_.Column,        Request_.NameColumn, Request_.Tsv,
                Kept_.get(), FieldColumns(Request_), Request_.Header};
    }

    // Once the first reading is done: whether what was kept is all there.
    bool Kept(TStop* Stop) const
    {
        if (Kept_ && (std::fflush(Kept_.get()) != 0 || std::ferror(Kept_.get())))
            return Fail(kFileError, "cannot keep " + Request_.Input + " for a second reading: " + std::strerror(errno),
                        Stop);
        return true;
    }

    // The rows once more, from the start.
    std::optional<TBatchFile> Again(TStop* Stop) const
    {
        FILE* const reread = Again_ ? Source_ : Kept_.get();
        std::clearerr(reread);
        if (fseeko(reread, Again_ ? Start_ : 0, SEEK_SET) != 0) {
            Fail(kFileError, "cannot read " + Request_.Input + " again: " + std::strerror(errno), Stop);
            return std::nullopt;
        }
        return TBatchFile(reread, Request_.Column, Request_.NameColumn, Request_.Tsv, nullptr, FieldColumns(Request_),
                          Request_.Header);
    }

    // Why reading stopped: the file's form, or reading it.
    bool Failed(const TBatchProblem& Problem, TStop* Stop) const
    {
        TFailure why = FailureOf(Problem.Kind);
        why.Subject = Problem.Kind == TFailureKind::InputUnreadable ? Request_.Input : Problem.Subject;
        why.Reason = Problem.Kind == TFailureKind::InputUnreadable ? Problem.Message : std::string();
        why.Number = Problem.Number;
        why.Content = Request_.Content;
        if (Problem.Status == kFileError)
            return Fail(kFileError, "cannot read " + Request_.Input + ": " + Problem.Message, Stop, std::move(why));
        return Fail(kBadUsage, "--batch " + Request_.Input + ": " + Problem.Message, Stop, std::move(why));
    }

private:
    static bool Fail(int Status, std::string Message, TStop* Stop, TFailure Why = {})
    {
        Why.Message = Message;
        *Stop = {Status, std::move(Message), std::move(Why)};
        return false;
    }

    const TBatchRequest& Request_;
    std::unique_ptr<FILE, TCloseFile> Opened_;
    std::unique_ptr<FILE, TCloseFile> Kept_;
    FILE* Source_ = nullptr;
    off_t Start_ = 0;
    bool Again_ = false;
};

// The first reading: the number of rows the shard makes, and a hash of each
// row's name, in the shard or not, when names come from the file ({n} alone
// names every row apart).
bool CountRows(const TBatchRequest& Request, const TRowSource& Source, size_t* Rows, std::vector<TNameHash>* Hashes,
               std::vector<std::string>* Ignored, TStop* Stop)
{
    const bool named = !Request.Pictures && Request.Template.find("{name}") != std::string::npos;
    TBatchFile file = Source.First();
    TBatchProblem problem;
    if (!file.ReadHeader(&problem))
        return Source.Failed(problem, Stop);
    *Ignored = file.IgnoredColumns();
    *Rows = 0;
    while (const std::optional<TBatchRow> row = file.Next(&problem)) {
        *Rows += InShard(Request, row->Number) ? 1 : 0;
        std::string ignored;
        if (named)
            if (const std::optional<std::string> path = RowFileName(Request.Template, *row, &ignored))
                Hashes->push_back(HashName(*path));
    }
    if (problem.Status != 0)
        return Source.Failed(problem, Stop);
    return Source.Kept(Stop);
}

// Two rows naming one file stop the batch before anything is written. Only
// the names behind hashes that rows share are compared, in the file's order.
bool CheckNamesApart(const TBatchRequest& Request, const TRowSource& Source, std::vector<TNameHash> Hashes, TStop* Stop)
{
    std::sort(Hashes.begin(), Hashes.end());
    std::vector<TNameHash> shared;
    for (size_t i = 1; i < Hashes.size(); ++i)
        if (Hashes[i] == Hashes[i - 1] && (shared.empty() || shared.back() != Hashes[i]))
            shared.push_back(Hashes[i]);
    Hashes = {};
    if (shared.empty())
        return true;
    std::optional<TBatchFile> file = Source.Again(Stop);
    if (!file)
        return false;
    TBatchProblem problem;
    std::unordered_set<std::string> seen;
    if (!file->ReadHeader(&problem))
        return Source.Failed(problem, Stop);
    while (const std::optional<TBatchRow> row = file->Next(&problem)) {
        std::string ignored;
        const std::optional<std::string> path = RowFileName(Request.Template, *row, &ignored);
        if (!path || !std::binary_search(shared.begin(), shared.end(), HashName(*path)))
            continue;
        if (!seen.insert(*path).second) {
            TFailure why = FailureOf(TFailureKind::NamesClash);
            why.Subject = *path;
            why.Number = row->Number;
            why.Message = "rows name the same file " + Escaped(*path) + " (row " + std::to_string(row->Number) +
                          " and an earlier one): nothing written";
            *Stop = {kBadUsage, why.Message, why};
            return false;
        }
    }
    if (problem.Status != 0)
        return Source.Failed(problem, Stop);
    return true;
}

// A row's content: the row's columns, and the request's fields where they are empty.
TContentMade MakeRowContent(const TBatchRequest& Request, const TBatchRow& Row, int CodePage)
{
    tasselgrid::TFieldValues values = Request.Fields;
    const std::vector<std::string> names = FieldColumns(Request);
    for (size_t j = 0; j < names.size() && j < Row.Fields.size(); ++j)
        if (!Row.Fields[j].empty())
            values[names[j]] = Row.Fields[j];
    // A refused field is named where its value came from: the row's column,
    // else the option; one given nowhere is the column the row leaves empty.
    const auto nameOf = [&](std::string_view Field) -> std::string {
        const auto column = std::find(names.begin(), names.end(), Field);
        const bool inRow = column != names.end() && !Row.Fields.at(static_cast<size_t>(column - names.begin())).empty();
        if (!inRow && Request.Fields.contains(Field)) {
            const auto option = Request.FieldOptions.find(Field);
            return option != Request.FieldOptions.end() ? option->second : "--" + std::string(Field);
        }
        return "column '" + std::string(Field) + "'";
    };
    return MakeContentText(*Request.Content, values, nameOf, CodePage);
}

// A row's text to encode: its text decoded, or its content built from its
// fields. Nothing, with the failure told and its status in Status.
std::optional<std::u16string> RowText(TReport& Out, const TBatchRequest& Request, const TBatchRow& Row,
                                      std::vector<std::string>* Warnings, int* Status)
{
    if (Row.TextCut || Row.FieldCut) {
        *Status = Out.Fail(kNoSymbol, TooLongMessage(), FailureOf(TFailureKind::TextTooLong));
        return std::nullopt;
    }
    std::string built;
    if (Request.Content) {
        TContentMade made = MakeRowContent(Request, Row, SymbolCodePage(Request.Symbol.Options));
        if (!made.Text) {
            TFailure why = FailureOf(made.Refused ? TFailureKind::ContentRefused : TFailureKind::Other);
            why.Content = Request.Content;
            why.Refusal = std::move(made.Refused);
            *Status = Out.Fail(kBadUsage, made.Refusal, std::move(why));
            return std::nullopt;
        }
        built = std::move(*made.Text);
        *Warnings = std::move(made.Warnings);
    }
    TTextProblem problem;
    std::optional<std::u16string> text = DecodeText(Request.Content ? built : Row.Text, &problem);
    if (!text)
        *Status = Out.Fail(problem.Status, problem.Message, FailureOf(problem.Kind));
    return text;
}

// A row's picture, for one file of them all.
int MakeRowPicture(TReport& Out, const TBatchRequest& Request, const TBatchRow& Row, std::optional<TMadeSymbol>* Made,
                   std::vector<std::string>* Warnings)
{
    int status = kWritten;
    const std::optional<std::u16string> text = RowText(Out, Request, Row, Warnings, &status);
    if (!text)
        return status;
    *Made = MakeSymbolPicture(Out, Request.Symbol, *text, &status);
    if (!*Made)
        return status;
    if (Request.Accept)
        if (const std::optional<std::string> refused = Request.Accept((*Made)->Picture.Layout)) {
            Made->reset();
            return Out.Fail(kBadUsage, *refused);
        }
    return kWritten;
}

// A row's file at Path, its text decoded and its folders made first.
int MakeRowFile(TReport& Out, const TBatchRequest& Request, const TBatchRow& Row, const std::string& Path,
                std::vector<std::string>* Warnings)
{
    int status = kWritten;
    const std::optional<std::u16string> text = RowText(Out, Request, Row, Warnings, &status);
    if (!text)
        return status;
    std::error_code failure;
    const std::filesystem::path folder = FileSystemPath(Path).parent_path();
    if (!folder.empty() && !std::filesystem::is_directory(folder, failure) &&
        (std::filesystem::create_directories(folder, failure), failure)) {
        TFailure why = FailureOf(TFailureKind::FolderNotMade);
        why.Subject = PathText(folder);
        why.Reason = failure.message();
        return Out.Fail(kFileError, "cannot make the folder " + PathText(folder) + ": " + why.Reason, std::move(why));
    }
    return MakeSymbolFile(Out, Request.Symbol, *text, Path, Request.Check);
}

// One row made: its file, or why not. Only what went wrong is told.
TRowResult MakeRow(const TBatchRequest& Request, const TBatchRow& Row)
{
    TReport report;
    report.Row = "row " + std::to_string(Row.Number) + ": ";
    if (Request.Pictures) {
        TRowResult result;
        result.Status = MakeRowPicture(report, Request, Row, &result.Picture, &result.Warnings);
        if (result.Status != kWritten)
            return {result.Status, std::move(report.Text), std::move(report.Cause), {}};
        return result;
    }
    std::string problem;
    TFailure badName;
    const std::optional<std::string> path = RowFileName(Request.Template, Row, &problem, &badName.Kind);
    badName.Subject = badName.Kind == TFailureKind::NameTooLong ? Row.Name.substr(0, 40) : Row.Name;
    std::vector<std::string> warnings;
    const int status = path ? MakeRowFile(report, Request, Row, *path, &warnings)
                            : report.Fail(kBadUsage, problem, std::move(badName));
    if (status == kWritten)
        return {kWritten, {}, {}, std::move(warnings)};
    return {status, std::move(report.Text), std::move(report.Cause), {}};
}

// A block of rows made on up to Threads threads, each taking the next row
// not yet taken until the batch is asked to stop; Results in the block's
// order. A row once taken is finished, so its file is whole.
void MakeBlock(const TBatchRequest& Request, const std::vector<TBatchRow>& Block, unsigned Threads,
               std::vector<TRowResult>& Results, TBatchProgress& Progress)
{
    Results.assign(Block.size(), {});
    std::atomic<size_t> next{0};
    const auto work = [&] {
        for (size_t i; !Progress.Stop.load() && (i = next.fetch_add(1)) < Block.size();) {
            Progress.Current.store(Block[i].Number);
            Results[i] = MakeRow(Request, Block[i]);
            Results[i].Made = true;
            if (Results[i].Status != kWritten)
                Progress.Failed.fetch_add(1);
            Progress.Done.fetch_add(1);
        }
    };
    std::vector<std::thread> pool;
    for (unsigned t = 1; t < Threads && t < Block.size(); ++t)
        pool.emplace_back(work);
    work();
    for (std::thread& t : pool)
        t.join();
}

// The second reading: the rows made a block at a time, their failures told
// in the file's order.
TBatchResult MakeRows(const TBatchRequest& Request, TBatchFile& File, size_t Rows, TBatchListener& Listener,
                      TBatchProgress& Progress, TBatchProblem* Problem)
{
    const unsigned threads = std::max(
        1u, std::min<unsigned>(std::thread::hardware_concurrency(), static_cast<unsigned>(std::min(Rows, kBlockRows))));
    TBatchResult result;
    result.Started = true;
    std::vector<TBatchRow> block;
    std::vector<TRowResult> results;
    std::string told;
    // Each remark once, after the rows: how many rows it concerns, the first of them.
    std::vector<std::pair<std::string, std::pair<size_t, size_t>>> warned;
    for (bool more = true; more && !Progress.Stop.load();) {
        block.clear();
        while (block.size() < kBlockRows) {
            std::optional<TBatchRow> row = File.Next(Problem);
            if (!row) {
                more = false;
                break;
            }
            if (InShard(Request, row->Number))
                block.push_back(std::move(*row));
        }
        MakeBlock(Request, block, threads, results, Progress);
        told.clear();
        for (size_t i = 0; i < results.size(); ++i) {
            const TRowResult& r = results[i];
            if (!r.Made)
                continue;
            for (const std::string& warning : r.Warnings) {
                auto seen =
                    std::find_if(warned.begin(), warned.end(), [&](const auto& w) { return w.first == warning; });
                if (seen == warned.end())
                    warned.push_back({warning, {block[i].Number, 0}});
                else
                    ++seen->second.second;
            }
            told += r.Messages;
            if (r.Picture)
                Listener.Made(block[i].Number, std::move(*results[i].Picture));
            if (r.Status != kWritten)
                Listener.RowFailed({block[i].Number, r.Cause});
            result.Status = std::max(result.Status, r.Status);
            (r.Status == kWritten ? result.Written : result.Failed) += 1;
        }
        if (!told.empty())
            Listener.Told(told);
    }
    if (Progress.Stop.load())
        result.NotMade = Rows - result.Written - result.Failed;
    told.clear();
    for (const auto& [warning, rows] : warned)
        told += "warning: row " + std::to_string(rows.first) +
                (rows.second == 0 ? std::string() : " and " + std::to_string(rows.second) + " more") + ": " + warning +
                "\n";
    if (!told.empty())
        Listener.Told(told);
    return result;
}

}  // namespace

TBatchResult RunBatch(const TBatchRequest& Request, TBatchListener& Listener, TBatchProgress& Progress)
{
    TStop stop;
    const auto stopped = [&] {
        if (stop.Cause.Message.empty())
            stop.Cause.Message = stop.Message;
        Listener.Stopped(stop.Cause);
        Listener.Told(stop.Message + "\n");
        TBatchResult result;
        result.Status = stop.Status;
        return result;
    };
    if (Request.Shard < 1 || Request.Shard > Request.Shards) {
        stop = {kBadUsage,
                "shard " + std::to_string(Request.Shard) + " of " + std::to_string(Request.Shards) +
                    " does not exist: shards are numbered from 1 to their count",
                {}};
        return stopped();
    }
    if (!Request.Pictures && !CheckTemplate(Request.Template, !Request.NameColumn.empty(), &stop.Message)) {
        stop.Status = kBadUsage;
        return stopped();
    }
    TRowSource source(Request);
    if (!source.Open(&stop))
        return stopped();
    size_t rows = 0;
    std::vector<TNameHash> hashes;
    std::vector<std::string> ignored;
    if (!CountRows(Request, source, &rows, &hashes, &ignored, &stop) ||
        !CheckNamesApart(Request, source, std::move(hashes), &stop))
        return stopped();
    if (!ignored.empty()) {
        // A few of them by name: a line, not a screenful.
        constexpr size_t kNamed = 8;
        std::string columns;
        for (size_t i = 0; i < std::min(ignored.size(), kNamed); ++i)
            columns += (columns.empty() ? "'" : ", '") + Escaped(ignored[i]) + "'";
        if (ignored.size() > kNamed)
            columns += " and " + std::to_string(ignored.size() - kNamed) + " more";
        Listener.Told("warning: --batch " + Request.Input + ": the header's " +
                      (ignored.size() == 1 ? "column " : "columns ") + columns + " name" +
                      (ignored.size() == 1 ? "s" : "") + " no field of the content and " +
                      (ignored.size() == 1 ? "is" : "are") + " left out\n");
    }

    std::optional<TBatchFile> file = source.Again(&stop);
    if (!file)
        return stopped();
    TBatchProblem problem;
    if (!file->ReadHeader(&problem)) {
        source.Failed(problem, &stop);
        return stopped();
    }
    Progress.Rows = rows;
    Listener.Started(rows);
    TBatchResult result = MakeRows(Request, *file, rows, Listener, Progress, &problem);
    if (problem.Status != 0) {
        source.Failed(problem, &stop);
        Listener.Stopped(stop.Cause);
        Listener.Told(stop.Message + "\n");
        result.Status = std::max(result.Status, stop.Status);
    }
    return result;
}
