#include "cli/BatchRun.h"

#include <pthread.h>
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <iterator>
#include <optional>
#include <string>
#include <thread>

#include "batch/Batch.h"
#include "cli/Sheet.h"
#include "cli/Tool.h"
#include "unicode/Utf.h"

namespace {

// The signal that asked the batch to stop, and the batch's stop to set:
// shared with the handler, which may only store to lock-free atomics.
std::atomic<int> gStopSignal{0};
std::atomic<std::atomic<bool>*> gStop{nullptr};
static_assert(std::atomic<int>::is_always_lock_free && std::atomic<bool>::is_always_lock_free &&
              std::atomic<std::atomic<bool>*>::is_always_lock_free);

extern "C" void AskToStop(int Signal)
{
    gStopSignal.store(Signal);
    if (std::atomic<bool>* stop = gStop.load())
        stop->store(true);
}

// While it lives, SIGINT and SIGTERM stop the batch between rows instead of
// killing the tool in the middle of a file; a signal that was ignored when
// the tool started (nohup, a background job) stays ignored. It lives from
// the first file on: before, a signal ends the tool at once, as it should
// while the rows are read from a terminal, and nothing has been written.
class TStopOnSignals {
public:
    explicit TStopOnSignals(std::atomic<bool>& Stop)
    {
        gStop.store(&Stop);
        struct sigaction action {};
        action.sa_handler = AskToStop;
        sigemptyset(&action.sa_mask);
        action.sa_flags = SA_RESTART;
        for (size_t i = 0; i < std::size(kSignals); ++i) {
            sigaction(kSignals[i], nullptr, &Old_[i]);
            if (Old_[i].sa_handler != SIG_IGN)
                sigaction(kSignals[i], &action, nullptr);
        }
    }
    ~TStopOnSignals()
    {
        for (size_t i = 0; i < std::size(kSignals); ++i)
            sigaction(kSignals[i], &Old_[i], nullptr);
        gStop.store(nullptr);
    }
    TStopOnSignals(const TStopOnSignals&) = delete;
    TStopOnSignals& operator=(const TStopOnSignals&) = delete;

    // The signal that came, or 0.
    static int Caught() { return gStopSignal.load(); }

private:
    static constexpr int kSignals[] = {SIGINT, SIGTERM};
    struct sigaction Old_[std::size(kSignals)];
};

// Ends the tool by Signal as if it had never been caught, so that whoever
// started it sees it stopped by the signal (a shell's 130 or 143).
[[noreturn]] void DieOf(int Signal)
{
    std::fflush(stderr);
    signal(Signal, SIG_DFL);
    sigset_t only;
    sigemptyset(&only);
    sigaddset(&only, Signal);
    pthread_sigmask(SIG_UNBLOCK, &only, nullptr);
    raise(Signal);
    _exit(128 + Signal);  // not reached: the default action ends the process
}

// The batch's lines on standard error, each under the tool's name, and a
// progress line on a terminal for batches long enough to wait for.
class TToolListener final : public TBatchListener {
public:
    explicit TToolListener(TBatchProgress& Progress) : Progress_(Progress) {}
    ~TToolListener() override { StopWatching(); }

    void Started(size_t Rows) override
    {
        Signals_.emplace(Progress_.Stop);
        if (isatty(STDERR_FILENO) && Rows >= 1000)
            Watcher_ = std::thread([this] {
                while (!Finished_.load()) {
                    std::fprintf(stderr, "\r%zu of %zu", Progress_.Done.load(), Progress_.Rows.load());
                    std::this_thread::sleep_for(std::chrono::milliseconds(200));
                }
                std::fputs("\r\033[K", stderr);
            });
    }

    // With a sheet, each row's symbol takes its cell.
    void CollectInto(TSheetPages* Sheet) { Sheet_ = Sheet; }
    void Made(size_t, TMadeSymbol&& Picture) override
    {
        if (Sheet_ != nullptr)
            Sheet_->Add(std::make_shared<const TMadeSymbol>(std::move(Picture)));
    }

    void Told(const std::string& Lines) override
    {
        std::string told = Watcher_.joinable() ? "\r\033[K" : "";
        for (size_t start = 0; start < Lines.size();) {
            const size_t end = Lines.find('\n', start);
            told += "tarnwick: " + Lines.substr(start, end - start) + "\n";
            start = end == std::string::npos ? Lines.size() : end + 1;
        }
        std::fputs(told.c_str(), stderr);
    }

    void StopWatching()
    {
        Finished_ = true;
        if (Watcher_.joinable())
            Watcher_.join();
    }

    // From here on a signal ends the tool again. The signal that stopped
    // the batch, or 0.
    int StopCatching()
    {
        Signals_.reset();
        return TStopOnSignals::Caught();
    }

private:
    TBatchProgress& Progress_;
    TSheetPages* Sheet_ = nullptr;
    std::optional<TStopOnSignals> Signals_;
    std::atomic<bool> Finished_{false};
    std::thread Watcher_;
};

// The batch's sheet, once every row is made: nothing when no row made a
// symbol. The exit status, what happened told.
int WriteBatchSheet(const TCommandLine& Line, const TSheetPages& Sheet)
{
    TReport out;
    out.Name = "tarnwick: ";
    int status = kWritten;
    // The document's title names the file of rows, where its name reads as text.
    const std::u16string title = unicode::Utf8ToUtf16(Line.BatchPath).value_or(u"");
    if (Sheet.Count() == 0)
        status = out.Fail(kNoSymbol, "no row made a symbol: " + Line.OutputPath + " not written");
    else if ((status = Sheet.Write(out, title, Line.OutputPath)) == kWritten)
        out.Say(Line.OutputPath + ": " + std::to_string(Sheet.Count()) +
                (Sheet.Count() == 1 ? " symbol " : " symbols ") + Sheet.Told());
    std::fputs(out.Text.c_str(), status == kWritten ? stdout : stderr);
    return status;
}

}  // namespace

int RunBatch(const TCommandLine& Line)
{
    const auto started = std::chrono::steady_clock::now();
    TBatchRequest request;
    request.Input = Line.BatchPath;
    request.Column = Line.Column;
    request.NameColumn = Line.NameColumn;
    request.Tsv = Line.Tsv;
    request.Template = Line.OutputPath;
    request.Symbol = SymbolSettings(Line);
    request.Check = VerifyWritten(Line);
    if (Line.Shards != 0) {
        request.Shard = Line.Shard;
        request.Shards = Line.Shards;
    }
    if (Line.Content) {
        TReport out;
        out.Name = "tarnwick: ";
        int status = kBadUsage;
        std::optional<tasselgrid::TFieldValues> fields = ContentFields(out, Line, &status);
        if (!fields) {
            std::fputs(out.Text.c_str(), stderr);
            return status;
        }
        request.Content = Line.Content;
        request.Fields = std::move(*fields);
        for (const auto& [field, value] : request.Fields)
            request.FieldOptions[field] = Line.FieldOption(field);
    }
    TBatchProgress progress;
    TToolListener listener(progress);
    std::optional<TSheetPages> sheet;
    if (Line.SheetGiven) {
        sheet.emplace(Line.Sheet, request.Symbol.Dpi);
        request.Pictures = true;
        request.Accept = [&Line, dpi = request.Symbol.Dpi](const TOutputLayout& Layout) {
            return CellProblem(Line.Sheet, Layout, dpi);
        };
        listener.CollectInto(&*sheet);
    }
    TBatchResult result = RunBatch(request, listener, progress);
    const int caught = listener.StopCatching();
    listener.StopWatching();
    if (sheet && result.Started && caught == 0)
        result.Status = std::max(result.Status, WriteBatchSheet(Line, *sheet));
    if (result.Started) {
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
        const std::string notMade =
            caught != 0 ? std::to_string(result.NotMade) + " not made (interrupted), " : std::string();
        const std::string shard = Line.Shards != 0
                                      ? ", shard " + std::to_string(Line.Shard) + " of " + std::to_string(Line.Shards)
                                      : std::string();
        std::fprintf(stderr, "tarnwick: %zu written, %zu failed, %s%.2f seconds%s\n", result.Written, result.Failed,
                     notMade.c_str(), seconds, shard.c_str());
    }
    if (caught != 0)
        DieOf(caught);
    return result.Status;
}
