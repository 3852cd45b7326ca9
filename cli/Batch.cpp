#include "Batch.h"

#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <memory>
#include <set>
#include <thread>

#include "Input.h"
#include "Text.h"
#include "Tool.h"

namespace {

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

bool IsBlank(std::string_view Line) { return Line.find_first_not_of(" \t\r") == std::string_view::npos; }

// Records of a CSV (RFC 4180) or a TSV (fields split at tabs, no quoting).
std::optional<std::vector<std::vector<std::string>>> Records(std::string_view Input, bool Tsv, std::string* Error)
{
    std::vector<std::vector<std::string>> records;
    std::vector<std::string> record;
    std::string field;
    bool quoted = false, wasQuoted = false;
    size_t line = 1;
    const auto endRecord = [&] {
        record.push_back(std::move(field));
        field.clear();
        // A line with nothing on it is a blank line, not a record of one empty field.
        if (!(record.size() == 1 && record[0].empty() && !wasQuoted))
            records.push_back(std::move(record));
        record.clear();
        wasQuoted = false;
    };
    for (size_t i = 0; i < Input.size(); ++i) {
        const char c = Input[i];
        if (quoted) {
            if (c == '"') {
                if (i + 1 < Input.size() && Input[i + 1] == '"') {
                    field += '"';
                    ++i;
                } else {
                    quoted = false;
                }
            } else if (c == '\r' || c == '\n') {
                // A line break inside quotes is kept, as CR LF whatever the file uses.
                if (c == '\r' && i + 1 < Input.size() && Input[i + 1] == '\n')
                    ++i;
                field += "\r\n";
                ++line;
            } else {
                field += c;
            }
            continue;
        }
        if (c == '"' && !Tsv && field.empty() && !wasQuoted) {
            quoted = wasQuoted = true;
        } else if (c == (Tsv ? '\t' : ',')) {
            record.push_back(std::move(field));
            field.clear();
            wasQuoted = false;
        } else if (c == '\n' || c == '\r') {
            if (c == '\r' && i + 1 < Input.size() && Input[i + 1] == '\n')
                ++i;
            endRecord();
            ++line;
        } else if (wasQuoted && !Tsv) {
            *Error = "line " + std::to_string(line) + ": text after a closing quote";
            return std::nullopt;
        } else {
            field += c;
        }
    }
    if (quoted) {
        *Error = "line " + std::to_string(line) + ": a quote is never closed";
        return std::nullopt;
    }
    if (!field.empty() || !record.empty() || wasQuoted)
        endRecord();
    return records;
}

std::string ControlFree(const std::string& Text)
{
    std::string out;
    for (const char c : Text)
        out += static_cast<unsigned char>(c) < 0x20 ? '?' : c;
    return out;
}

}  // namespace

std::optional<std::vector<TBatchRow>> ParseBatch(std::string_view Input, const std::string& Column,
                                                 const std::string& NameColumn, bool Tsv, std::string* Error)
{
    if (Input.starts_with(kByteOrderMark))
        Input.remove_prefix(kByteOrderMark.size());
    std::vector<TBatchRow> rows;
    if (Column.empty()) {
        for (size_t start = 0; start < Input.size();) {
            size_t end = Input.find('\n', start);
            if (end == std::string_view::npos)
                end = Input.size();
            std::string_view line = Input.substr(start, end - start);
            if (line.ends_with('\r'))
                line.remove_suffix(1);
            if (!IsBlank(line))
                rows.push_back({rows.size() + 1, std::string(line), {}});
            start = end + 1;
        }
        return rows;
    }
    std::optional<std::vector<std::vector<std::string>>> records = Records(Input, Tsv, Error);
    if (!records)
        return std::nullopt;
    if (records->empty()) {
        *Error = "the file has no header row";
        return std::nullopt;
    }
    const std::vector<std::string>& header = records->front();
    const auto columnOf = [&](const std::string& Name) -> std::optional<size_t> {
        const auto found = std::find(header.begin(), header.end(), Name);
        if (found == header.end())
            return std::nullopt;
        return static_cast<size_t>(found - header.begin());
    };
    const std::optional<size_t> text = columnOf(Column);
    const std::optional<size_t> name = NameColumn.empty() ? std::nullopt : columnOf(NameColumn);
    for (const auto& [wanted, found] : {std::pair{Column, text}, std::pair{NameColumn, name}})
        if (!wanted.empty() && !found) {
            *Error = "the header row has no column '" + ControlFree(wanted) + "'";
            return std::nullopt;
        }
    for (size_t r = 1; r < records->size(); ++r) {
        const std::vector<std::string>& record = (*records)[r];
        TBatchRow row{rows.size() + 1, {}, {}};
        row.Text = *text < record.size() ? record[*text] : std::string();
        if (name)
            row.Name = *name < record.size() ? record[*name] : std::string();
        rows.push_back(std::move(row));
    }
    return rows;
}

bool TemplateNamesRows(const std::string& Template, std::string* Error)
{
    if (Template.find("{n}") == std::string::npos && Template.find("{n:0") == std::string::npos &&
        Template.find("{name}") == std::string::npos) {
        *Error = "-o '" + Template + "' would give every row the same file: put {n} or {name} in it";
        return false;
    }
    return true;
}

std::optional<std::string> RowFileName(const std::string& Template, const TBatchRow& Row, std::string* Error)
{
    std::string out;
    for (size_t i = 0; i < Template.size();) {
        if (Template.compare(i, 3, "{n}") == 0) {
            out += std::to_string(Row.Number);
            i += 3;
        } else if (Template.compare(i, 4, "{n:0") == 0) {
            const size_t close = Template.find('}', i);
            const std::string width = close == std::string::npos ? "" : Template.substr(i + 4, close - i - 4);
            if (width.empty() || width.size() > 2 || width.find_first_not_of("0123456789") != std::string::npos) {
                *Error = "-o: '{n:0' takes a width of one or two digits and '}', as in {n:05}";
                return std::nullopt;
            }
            const std::string number = std::to_string(Row.Number);
            const size_t digits = std::stoul(width);
            out += std::string(digits > number.size() ? digits - number.size() : 0, '0') + number;
            i = close + 1;
        } else if (Template.compare(i, 6, "{name}") == 0) {
            const std::string& name = Row.Name;
            const bool control = std::any_of(name.begin(), name.end(),
                                             [](char c) { return static_cast<unsigned char>(c) < 0x20 || c == 0x7F; });
            if (name.empty() || name.find('/') != std::string::npos || name.find('\\') != std::string::npos ||
                name.find("..") != std::string::npos || name.front() == '.' || control || !IsValidUtf8(name)) {
                *Error = "the name '" + ControlFree(name) +
                         "' is not a plain file name (empty, a path separator, \"..\", a leading dot or a control "
                         "character)";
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

struct TRowResult {
    int Status = 0;
    std::string Messages;
};

std::optional<std::string> ReadInput(const std::string& Path, std::string* Error)
{
    FILE* file = Path == "-" ? stdin : std::fopen(Path.c_str(), "rb");
    if (file == nullptr) {
        *Error = "cannot read " + Path + ": " + std::strerror(errno);
        return std::nullopt;
    }
    std::string bytes;
    char buffer[65536];
    size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, file)) > 0)
        bytes.append(buffer, n);
    const bool failed = std::ferror(file) != 0;
    if (file != stdin)
        std::fclose(file);
    if (failed) {
        *Error = "cannot read " + Path + ": " + std::strerror(errno);
        return std::nullopt;
    }
    return bytes;
}

}  // namespace

int RunBatch(const TCommandLine& Line)
{
    const auto started = std::chrono::steady_clock::now();
    const auto fail = [](int Status, const std::string& Message) {
        std::fputs(("tarnwick: " + Message + "\n").c_str(), stderr);
        return Status;
    };
    std::string error;
    if (!TemplateNamesRows(Line.OutputPath, &error))
        return fail(kBadUsage, error);
    const std::optional<std::string> input = ReadInput(Line.BatchPath, &error);
    if (!input)
        return fail(kFileError, error);
    const std::optional<std::vector<TBatchRow>> rows =
        ParseBatch(*input, Line.Column, Line.NameColumn, Line.Tsv, &error);
    if (!rows)
        return fail(kBadUsage, "--batch " + Line.BatchPath + ": " + error);

    // Every file name first: two rows naming one file stop the batch before anything is written.
    std::vector<std::optional<std::string>> paths(rows->size());
    std::vector<TRowResult> results(rows->size());
    std::set<std::string> taken;
    for (size_t i = 0; i < rows->size(); ++i) {
        std::string problem;
        paths[i] = RowFileName(Line.OutputPath, (*rows)[i], &problem);
        if (!paths[i]) {
            results[i] = {kBadUsage, "tarnwick: row " + std::to_string((*rows)[i].Number) + ": " + problem + "\n"};
            continue;
        }
        if (!taken.insert(*paths[i]).second)
            return fail(kBadUsage, "rows name the same file " + *paths[i] + " (row " +
                                       std::to_string((*rows)[i].Number) + " and an earlier one): nothing written");
    }

    std::atomic<size_t> next{0}, done{0};
    const auto work = [&] {
        for (size_t i; (i = next.fetch_add(1)) < rows->size(); done.fetch_add(1)) {
            if (!paths[i])
                continue;
            TReport report;
            TTextProblem problem;
            int status;
            if (const std::optional<std::u16string> text = DecodeText((*rows)[i].Text, &problem); !text)
                status = report.Fail(problem.Status, problem.Message);
            else if (text->empty())
                status = report.Fail(kNoSymbol, "the text is empty: there is nothing to encode");
            else
                status = MakeSymbol(report, Line, *text, *paths[i]);
            // Only what went wrong is told, each line under its row's number.
            std::string told;
            if (status != kWritten)
                for (size_t start = 0; start < report.Text.size();) {
                    const size_t end = report.Text.find('\n', start);
                    std::string lineText = report.Text.substr(start, end - start);
                    if (lineText.starts_with("tarnwick: "))
                        lineText.erase(0, 10);
                    told += "tarnwick: row " + std::to_string((*rows)[i].Number) + ": " + lineText + "\n";
                    start = end + 1;
                }
            results[i] = {status, std::move(told)};
        }
    };
    const unsigned threads = std::max(1u, std::min<unsigned>(std::thread::hardware_concurrency(),
                                                             static_cast<unsigned>(std::max<size_t>(1, rows->size()))));
    std::vector<std::thread> pool;
    for (unsigned t = 1; t < threads; ++t)
        pool.emplace_back(work);
    // A progress line on a terminal, for batches long enough to wait for.
    const bool progress = isatty(STDERR_FILENO) && rows->size() >= 1000;
    if (progress) {
        std::thread watcher([&] {
            while (done.load() < rows->size()) {
                std::fprintf(stderr, "\r%zu of %zu", done.load(), rows->size());
                std::this_thread::sleep_for(std::chrono::milliseconds(200));
            }
        });
        work();
        for (std::thread& t : pool)
            t.join();
        watcher.join();
        std::fputs("\r\033[K", stderr);
    } else {
        work();
        for (std::thread& t : pool)
            t.join();
    }

    int status = kWritten;
    size_t written = 0;
    for (const TRowResult& r : results) {
        std::fputs(r.Messages.c_str(), stderr);
        status = std::max(status, r.Status);
        written += r.Status == kWritten ? 1 : 0;
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    std::fprintf(stderr, "tarnwick: %zu written, %zu failed, %.2f seconds\n", written, results.size() - written,
                 seconds);
    return status;
}
