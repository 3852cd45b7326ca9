// What a program shows of a running and a finished batch, in the window's
// language: the progress line, each failed row's reason, the summary and
// the report file. The listener keeps the failures the batch reports as
// values; the engine's own lines are the tool's, in English.
#pragma once

#include <cstddef>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "batch/Batch.h"
#include "program/Texts.h"

namespace tasselgrid {

// Failed rows kept for the summary and the report; the rest are counted.
inline constexpr size_t kKeptFailures = 100000;

// Keeps what a batch reports, for a program's window: called on the batch's
// thread, read on the window's while it runs (Failures, under the lock) and
// after it has ended.
class TBatchLog final : public TBatchListener {
public:
    void Started(size_t Rows) override;
    void Told(const std::string& Lines) override;
    void RowFailed(const TRowFailure& Failure) override;
    void Stopped(const TFailure& Why) override;

    // The failed rows so far, the first kKeptFailures of them.
    std::vector<TRowFailure> Failures() const;
    // Why the batch stopped, when it did (before any file or on reading).
    std::optional<TFailure> Stop() const;
    bool HasStarted() const;

private:
    mutable std::mutex Lock_;
    std::vector<TRowFailure> Failures_;
    std::optional<TFailure> Stop_;
    bool Started_ = false;
};

// "1234 of 2000 rows done, 3 failed, about 12 s left": the time left from
// the pace so far, once there is one; "Reading the rows…" before the rows
// are counted.
std::u16string ProgressText(size_t Done, size_t Rows, size_t Failed, double Seconds, bool Started, TLanguage Language);

// The seconds still to wait at the pace so far; nothing before a pace shows.
std::optional<double> SecondsLeft(size_t Done, size_t Rows, double Seconds);

// "12 s", "3 min 5 s", "2 h 10 min"; tenths below ten seconds.
std::u16string DurationText(double Seconds, TLanguage Language);

// Why a row made no file or the batch stopped, in the language.
std::u16string FailureText(const TFailure& Why, TLanguage Language);

// "Row 7: the text is empty".
std::u16string FailedRowText(const TRowFailure& Failure, TLanguage Language);

// How a batch ended, for the summary and the report.
struct TBatchOutcome {
    TBatchResult Result;
    double Seconds = 0;
    bool Cancelled = false;  // Stop was set
    std::vector<TRowFailure> Failures;
    std::optional<TFailure> Stop;
};

// "1990 written, 10 failed, in 3.2 s." (and the rows not made, when
// cancelled); the reason alone when the batch stopped before any file.
std::u16string SummaryText(const TBatchOutcome& Outcome, TLanguage Language);

// The failed rows, one a line, at most Lines of them and a last line saying
// how many more there are.
std::vector<std::u16string> FailedRowLines(const TBatchOutcome& Outcome, size_t Lines, TLanguage Language);

// The report file's text, UTF-8 with LineEnd after every line: the title, the
// file of rows, the folder, the summary and every failed row kept.
std::string ReportText(const TBatchOutcome& Outcome, const std::string& Input, const std::string& Folder,
                       TLanguage Language, const std::string& LineEnd = "\n");

// The report's name beside the files.
inline constexpr const char* kReportName = "batch-report.txt";

}  // namespace tasselgrid
