/*
 * Makes one symbol per row of a batch file and names each output from the -o template. RunBatch
 * first checks the template, then reads the rows once to count them and hash their file names. It
 * reads them a second time only when two names share a hash, to compare those names, and a last
 * time to make the rows in blocks on a pool of threads. A regular file is sought back to its start
 * between readings; any other input is copied to a temporary file during the first reading. Row
 * failures are printed in file order, and the exit status is the highest that any row or the
 * reader returned.
 */
#include "Batch.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <thread>
#include <unordered_set>
#include <utility>
#include <vector>

#include "Input.h"
#include "Text.h"
#include "Tool.h"

namespace {

// The widths {n:0W} takes, at Template[At] (just after "{n:0"): W and the
// length of "W}", or nothing when it is not one or two digits and '}'.
std::optional<std::pair<size_t, size_t>> Width(const std::string& Template, size_t At)
{
    const size_t close = Template.find('}', At);
    if (close == std::string::npos)
        return std::nullopt;
    const std::string width = Template.substr(At, close - At);
    if (width.empty() || width.size() > 2 || width.find_first_not_of("0123456789") != std::string::npos)
        return std::nullopt;
    // Example: for "{n:05}", At points at "5}", giving width 5 and length 2; for "{n:0}" the width
    // is empty and nothing is returned.
    return std::pair{std::stoul(width), close + 1 - At};
}

}  // namespace

bool CheckTemplate(const std::string& Template, bool NameColumn, std::string* Error)
{
    // Every occurrence of "{n:0" must carry a valid width. The message quotes it up to its closing
    // brace, or to the end when there is none.
    for (size_t at = Template.find("{n:0"); at != std::string::npos; at = Template.find("{n:0", at + 1))
        if (!Width(Template, at + 4)) {
            const size_t close = Template.find('}', at);
            const std::string given = Template.substr(at, close == std::string::npos ? std::string::npos : close + 1 - at);
            *Error = "-o: '" + Escaped(given) + "' lacks a width: {n:0W} takes W of one or two digits, as in {n:05}";
            return false;
        }
    const bool named = Template.find("{name}") != std::string::npos;
    if (named && !NameColumn) {
        *Error = "-o: {name} needs --name-column, the column of a CSV or TSV that names the files";
        return false;
    }
    // A template with no number and no name would send every row to one file, so it is refused
    // before any row is read.
    if (Template.find("{n}") == std::string::npos && Template.find("{n:0") == std::string::npos && !named) {
        *Error = "-o '" + Escaped(Template) + "' would give every row the same file: put {n} or {name} in it";
        return false;
    }
    return true;
}

std::optional<std::string> RowFileName(const std::string& Template, const TBatchRow& Row, std::string* Error)
{
    std::string out;
    for (size_t i = 0; i < Template.size();) {
        // Placeholders are matched at each position and any other character is copied as is; a
        // "{n:0" without a valid width is refused.
        if (Template.compare(i, 3, "{n}") == 0) {
            out += std::to_string(Row.Number);
            i += 3;
        } else if (Template.compare(i, 4, "{n:0") == 0) {
            const std::optional<std::pair<size_t, size_t>> width = Width(Template, i + 4);
            if (!width) {
                *Error = "-o: '{n:0' takes a width of one or two digits and '}', as in {n:05}";
                return std::nullopt;
            }
            const std::string number = std::to_string(Row.Number);
            // Zeros pad up to the width but never cut: row 42 with {n:05} gives 00042, and row
            // 123456 with {n:03} gives 123456.
            out += std::string(width->first > number.size() ? width->first - number.size() : 0, '0') + number;
            i += 4 + width->second;
        } else if (Template.compare(i, 6, "{name}") == 0) {
            const std::string& name = Row.Name;
            // A name must stay one plain file in the template's folder: no separators, no "..", no
            // leading dot, no control character, and valid UTF-8.
            if (name.empty() || name.find('/') != std::string::npos || name.find('\\') != std::string::npos ||
                name.find("..") != std::string::npos || name.front() == '.' || HasControlCharacter(name) ||
                !IsValidUtf8(name)) {
                *Error = "the name '" + Escaped(name) +
                         "' is not a plain file name (empty, a path separator, \"..\", a leading dot or a control "
                         "or direction character)";
                return std::nullopt;
            }
            // Names of kMaxNameBytes bytes or more are refused; the message shows their first 40
            // bytes.
            if (name.size() >= kMaxNameBytes) {
                *Error = "the name '" + Escaped(name.substr(0, 40)) + "...' is longer than the " +
                         std::to_string(kMaxNameBytes - 1) + " bytes a file name may have";
                return std::nullopt;
            }
            out += name;
            i += 6;
        } else {
            out += Template[i++];
        }
    }
    return out;
}

namespace {

// Rows read at a time and made in parallel: enough to keep every core busy,
// few enough that their texts take little memory.
constexpr size_t kBlockRows = 256;

struct TRowResult {
    int Status = 0;
    std::string Messages;
};

// Two independent 64-bit hashes of a file name: rows whose names differ
// almost never share both, and any that do are compared by name.
using TNameHash = std::pair<uint64_t, uint64_t>;

// std::hash gives the first half and FNV-1a the second, two unrelated functions over the same
// bytes.
TNameHash HashName(const std::string& Name)
{
    uint64_t fnv = 0xCBF29CE484222325ULL;  // FNV-1a
    for (const char c : Name)
        fnv = (fnv ^ static_cast<unsigned char>(c)) * 0x100000001B3ULL;
    return {std::hash<std::string>{}(Name), fnv};
}

// One row made: its file, or why not, each line under its row's number.
TRowResult MakeRow(const TCommandLine& Line, const TBatchRow& Row)
{
    const std::string number = std::to_string(Row.Number);
    std::string problem;
    const std::optional<std::string> path = RowFileName(Line.OutputPath, Row, &problem);
    // A bad name fails only this row, with the usage status.
    if (!path)
        return {kBadUsage, "tarnwick: row " + number + ": " + problem + "\n"};
    TReport report;
    TTextProblem textProblem;
    int status;
    std::optional<std::u16string> text;
    // The checks run in this order: a text the reader marked as cut, a text that does not decode,
    // and an empty text. Only then is the symbol made.
    if (Row.TextCut)
        status = report.Fail(kNoSymbol, TooLongMessage());
    else if (text = DecodeText(Row.Text, &textProblem); !text)
        status = report.Fail(textProblem.Status, textProblem.Message);
    else if (text->empty())
        status = report.Fail(kNoSymbol, "the text is empty: there is nothing to encode");
    else {
        // The template's folders are made as rows need them.
        std::error_code failure;
        const std::filesystem::path folder = std::filesystem::path(*path).parent_path();
        // create_directories sets or clears failure itself, so the comma expression tests only its
        // own outcome.
        if (!folder.empty() && !std::filesystem::is_directory(folder, failure) &&
            (std::filesystem::create_directories(folder, failure), failure))
            status = report.Fail(kFileError, "cannot make the folder " + folder.string() + ": " + failure.message());
        else
            status = MakeSymbol(report, Line, *text, *path);
    }
    // Only what went wrong is told.
    std::string told;
    // A written row prints nothing. Otherwise each report line loses its own "tarnwick: " prefix
    // and gets one such as "tarnwick: row 7: ".
    if (status != kWritten)
        for (size_t start = 0; start < report.Text.size();) {
            const size_t end = report.Text.find('\n', start);
            std::string lineText = report.Text.substr(start, end - start);
            if (lineText.starts_with("tarnwick: "))
                lineText.erase(0, 10);
            told += "tarnwick: row " + number + ": " + lineText + "\n";
            start = end + 1;
        }
    return {status, std::move(told)};
}

}  // namespace

int RunBatch(const TCommandLine& Line)
{
    const auto started = std::chrono::steady_clock::now();
    const auto fail = [](int Status, const std::string& Message) {
        std::fputs(("tarnwick: " + Message + "\n").c_str(), stderr);
        return Status;
    };
    // A file error reads as "cannot read"; any other problem in the rows file is reported as bad
    // usage.
    const auto failRead = [&](const TBatchProblem& Problem) {
        return Problem.Status == kFileError ? fail(kFileError, "cannot read " + Line.BatchPath + ": " + Problem.Message)
                                            : fail(kBadUsage, "--batch " + Line.BatchPath + ": " + Problem.Message);
    };
    std::string error;
    if (!CheckTemplate(Line.OutputPath, !Line.NameColumn.empty(), &error))
        return fail(kBadUsage, error);

    const bool standardInput = Line.BatchPath == "-";
    // For "-" the pointer stays null, so standard input is never closed.
    const std::unique_ptr<FILE, int (*)(FILE*)> opened(standardInput ? nullptr : std::fopen(Line.BatchPath.c_str(), "rb"),
                                                       std::fclose);
    FILE* const source = standardInput ? stdin : opened.get();
    if (source == nullptr)
        return fail(kFileError, "cannot read " + Line.BatchPath + ": " + std::strerror(errno));
    // The file is read twice: once for the rows' names, which must all be
    // known before anything is written, and once for their texts. A regular
    // file is read again from where it started; anything else (a pipe) is
    // kept in a temporary file as it is read.
    struct stat info;
    const off_t start = ftello(source);
    // Only a regular file whose position is known can be sought back. Pipes and terminals fail
    // this test and go through the temporary file.
    const bool again = fstat(fileno(source), &info) == 0 && S_ISREG(info.st_mode) && start >= 0;
    const std::unique_ptr<FILE, int (*)(FILE*)> kept(again ? nullptr : std::tmpfile(), std::fclose);
    if (!again && !kept)
        return fail(kFileError, "cannot keep " + Line.BatchPath + " for a second reading: " + std::strerror(errno));
    FILE* const reread = again ? source : kept.get();
    // Clears the end-of-file and error flags left by the previous reading, then seeks back to
    // where the rows began: the original offset, or 0 in the temporary file.
    const auto rewind = [&] {
        std::clearerr(reread);
        return fseeko(reread, again ? start : 0, SEEK_SET) == 0;
    };

    // The first reading: the number of rows, and a hash of each name when
    // names come from the file ({n} alone names every row apart).
    const bool named = Line.OutputPath.find("{name}") != std::string::npos;
    std::vector<TNameHash> hashes;
    size_t rows = 0;
    {
        // With a pipe, kept is passed here so the first reading fills it; for a regular file it is
        // null.
        TBatchFile file(source, Line.Column, Line.NameColumn, Line.Tsv, kept.get());
        TBatchProblem problem;
        if (!file.ReadHeader(&problem))
            return failRead(problem);
        while (const std::optional<TBatchRow> row = file.Next(&problem)) {
            ++rows;
            std::string ignored;
            // Rows whose name is refused are counted but not hashed; they fail on their own when
            // they are made.
            if (named)
                if (const std::optional<std::string> path = RowFileName(Line.OutputPath, *row, &ignored))
                    hashes.push_back(HashName(*path));
        }
        if (problem.Status != 0)
            return failRead(problem);
    }
    // The copy must be flushed and free of write errors before it is read back.
    if (kept && (std::fflush(kept.get()) != 0 || std::ferror(kept.get())))
        return fail(kFileError, "cannot keep " + Line.BatchPath + " for a second reading: " + std::strerror(errno));

    // Two rows naming one file stop the batch before anything is written.
    std::sort(hashes.begin(), hashes.end());
    std::vector<TNameHash> shared;
    // Sorting puts equal pairs side by side. Each shared pair is kept once, so shared stays sorted
    // for the binary search below; for example, A A A B gives one A.
    for (size_t i = 1; i < hashes.size(); ++i)
        if (hashes[i] == hashes[i - 1] && (shared.empty() || shared.back() != hashes[i]))
            shared.push_back(hashes[i]);
    // Released here, since the hashes can be large and are not needed again.
    hashes = {};
    if (!shared.empty()) {
        // The names behind the shared hashes, compared in the file's order.
        if (!rewind())
            return fail(kFileError, "cannot read " + Line.BatchPath + " again: " + std::strerror(errno));
        TBatchFile file(reread, Line.Column, Line.NameColumn, Line.Tsv);
        TBatchProblem problem;
        std::unordered_set<std::string> seen;
        if (!file.ReadHeader(&problem))
            return failRead(problem);
        while (const std::optional<TBatchRow> row = file.Next(&problem)) {
            std::string ignored;
            const std::optional<std::string> path = RowFileName(Line.OutputPath, *row, &ignored);
            if (!path || !std::binary_search(shared.begin(), shared.end(), HashName(*path)))
                continue;
            // Only names behind a shared hash are stored, so this set stays small; two different
            // names with the same hashes pass.
            if (!seen.insert(*path).second)
                return fail(kBadUsage, "rows name the same file " + Escaped(*path) + " (row " +
                                           std::to_string(row->Number) + " and an earlier one): nothing written");
        }
        if (problem.Status != 0)
            return failRead(problem);
    }

    // The second reading: the rows made a block at a time, their failures
    // told in the file's order.
    if (!rewind())
        return fail(kFileError, "cannot read " + Line.BatchPath + " again: " + std::strerror(errno));
    TBatchFile file(reread, Line.Column, Line.NameColumn, Line.Tsv);
    TBatchProblem problem;
    if (!file.ReadHeader(&problem))
        return failRead(problem);
    std::atomic<size_t> done{0};
    std::atomic<bool> finished{false};
    // A progress line on a terminal, for batches long enough to wait for.
    std::thread watcher;
    if (isatty(STDERR_FILENO) && rows >= 1000)
        watcher = std::thread([&] {
            while (!finished.load()) {
                std::fprintf(stderr, "\r%zu of %zu", done.load(), rows);
                std::this_thread::sleep_for(std::chrono::milliseconds(200));
            }
            std::fputs("\r\033[K", stderr);
        });
    // hardware_concurrency may report 0, hence the floor of 1. For example, 8 cores and 100 rows
    // give 8 threads, and 3 rows give 3.
    const unsigned threads = std::max(1u, std::min<unsigned>(std::thread::hardware_concurrency(),
                                                             static_cast<unsigned>(std::min(rows, kBlockRows))));
    int status = kWritten;
    size_t written = 0, failed = 0;
    std::string told;
    std::vector<TBatchRow> block;
    std::vector<TRowResult> results;
    for (bool more = true; more;) {
        block.clear();
        while (block.size() < kBlockRows) {
            std::optional<TBatchRow> row = file.Next(&problem);
            // No row means the end of the file or a read problem; a problem is left in problem and
            // reported after the rows are made.
            if (!row) {
                more = false;
                break;
            }
            block.push_back(std::move(*row));
        }
        results.assign(block.size(), {});
        std::atomic<size_t> next{0};
        const auto work = [&] {
            // Each thread claims the next index until the block is done. Every row writes only its
            // own slot in results, so no lock is needed, and done counts rows for the progress
            // line.
            for (size_t i; (i = next.fetch_add(1)) < block.size(); done.fetch_add(1))
                results[i] = MakeRow(Line, block[i]);
        };
        std::vector<std::thread> pool;
        // The calling thread works too, so only threads-1 helpers are started, and never more than
        // the block has rows.
        for (unsigned t = 1; t < threads && t < block.size(); ++t)
            pool.emplace_back(work);
        work();
        for (std::thread& t : pool)
            t.join();
        told.clear();
        // Results are told in block order, which is the file's order, whatever order the threads
        // finished in.
        for (const TRowResult& r : results) {
            told += r.Messages;
            status = std::max(status, r.Status);
            (r.Status == kWritten ? written : failed) += 1;
        }
        if (!told.empty()) {
            // The carriage return and erase clear the progress line so the messages do not run
            // into it.
            if (watcher.joinable())
                told = "\r\033[K" + told;
            std::fputs(told.c_str(), stderr);
        }
    }
    finished = true;
    if (watcher.joinable())
        watcher.join();
    // A problem met while reading rows is told after every row before it has been made, and it can
    // only raise the status.
    if (problem.Status != 0)
        status = std::max(status, failRead(problem));
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    std::fprintf(stderr, "tarnwick: %zu written, %zu failed, %.2f seconds\n", written, failed, seconds);
    return status;
}
