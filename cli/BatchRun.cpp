#include "cli/BatchRun.h"

#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <string>
#include <thread>

#include "batch/Batch.h"
#include "cli/Tool.h"

namespace {

// The batch's lines on standard error, each under the tool's name, and a
// progress line on a terminal for batches long enough to wait for.
class TToolListener final : public TBatchListener {
public:
    explicit TToolListener(const TBatchProgress& Progress) : Progress_(Progress) {}
    ~TToolListener() override { StopWatching(); }

    void Started(size_t Rows) override
    {
        if (isatty(STDERR_FILENO) && Rows >= 1000)
            Watcher_ = std::thread([this] {
                while (!Finished_.load()) {
                    std::fprintf(stderr, "\r%zu of %zu", Progress_.Done.load(), Progress_.Rows.load());
                    std::this_thread::sleep_for(std::chrono::milliseconds(200));
                }
                std::fputs("\r\033[K", stderr);
            });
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

private:
    const TBatchProgress& Progress_;
    std::atomic<bool> Finished_{false};
    std::thread Watcher_;
};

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
    const TBatchResult result = RunBatch(request, listener, progress);
    listener.StopWatching();
    if (result.Started) {
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
        std::fprintf(stderr, "tarnwick: %zu written, %zu failed, %.2f seconds\n", result.Written, result.Failed,
                     seconds);
    }
    return result.Status;
}
