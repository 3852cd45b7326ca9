// Texts that cannot fit any symbol, against the longest text that fits
// (7089 digits): a refusal must cost no more than a few encodings, however
// long the text. DrawQRCode reads its code page once when the library loads,
// so without TARNWICK_CODEPAGE set the program runs itself once under each
// of 65001, 932, 936 and 1252. Any --benchmark_* flags are passed on.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include "Tarnwick.h"

namespace {

// One timed text. Fits says whether DrawQRCode is expected to return nonzero for it, and the
// benchmark fails when it does not.
struct Text {
    const char* Name;
    std::u16string Units;
    bool Fits;
};

const std::vector<Text>& Texts()
{
    // Built once per process on first call. The registered lambdas hold references into this
    // vector, so it must outlive every run, and the ten-million-unit text is made only once.
    static const std::vector<Text> texts = {
        {"fits/7089_digits", std::u16string(7089, u'7'), true},
        {"unfit/1e6_e_acute", std::u16string(1000000, u'\u00e9'), false},
        {"unfit/1e7_e_acute", std::u16string(10000000, u'\u00e9'), false},
        {"unfit/1e6_cjk", std::u16string(1000000, u'\u4e2d'), false},
        {"unfit/1e6_digits", std::u16string(1000000, u'7'), false},
    };
    return texts;
}

// Keeps, for each benchmark name, the time the pass-or-fail check compares: the median aggregate
// when runs are repeated, or the single run's time when they are not. Errored runs leave no entry.
class MedianReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& Reports) override
    {
        for (const Run& run : Reports) {
            const bool median = run.run_type == Run::RT_Aggregate && run.aggregate_name == "median";
            const bool single = run.run_type == Run::RT_Iteration && run.repetitions <= 1;
            if (!run.error_occurred && (median || single))
                FMedians[run.run_name.function_name] = run.GetAdjustedRealTime();
        }
        ConsoleReporter::ReportRuns(Reports);
    }
    std::map<std::string, double> FMedians;
};

int RunOneCodePage(int argc, char** argv, const char* CodePage)
{
    for (const Text& t : Texts()) {
        benchmark::RegisterBenchmark(t.Name, [&t](benchmark::State& state) {
            std::vector<RECT> rects(QR_MAX_RECTS_ANY);
            uint32_t result = 0;
            for (auto _ : state) {
                result = DrawQRCode(nullptr, t.Units.c_str(), nullptr, rects.data(), 1, 0, 0);
                benchmark::DoNotOptimize(result);
            }
            // A nonzero result means a symbol was made: the 7089 digits must give nonzero, and
            // every unfit text must give zero.
            if ((result != 0) != t.Fits)
                state.SkipWithError(t.Fits ? "the text did not fit" : "the text was not refused");
        })->Unit(benchmark::kMillisecond);
    }
    benchmark::Initialize(&argc, argv);
    MedianReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    // The first text is the baseline. If its run errored or was filtered out there is nothing to
    // compare against, and the exit status is 1.
    const auto fits = reporter.FMedians.find(Texts().front().Name);
    if (fits == reporter.FMedians.end())
        return 1;
    std::printf("\nCode page %s: real time against the 7089 digits that fit (%.3f ms); at most 3x allowed\n", CodePage,
                fits->second);
    bool ok = true;
    for (const Text& t : Texts()) {
        const auto it = reporter.FMedians.find(t.Name);
        if (t.Fits || it == reporter.FMedians.end())
            continue;
        // For example, 2.4 ms against a 0.8 ms baseline gives 3.00 and passes, while 2.5 ms gives
        // 3.13 and fails.
        const double ratio = it->second / fits->second;
        ok = ok && ratio <= 3;
        std::printf("  %-20s %10.3f ms %8.2fx %s\n", t.Name, it->second, ratio, ratio <= 3 ? "" : "TOO SLOW");
    }
    return ok ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv)
{
    if (const char* codePage = std::getenv("TARNWICK_CODEPAGE"))
        return RunOneCodePage(argc, argv, codePage);
    std::string args;
    // Each argument is wrapped in single quotes so the shell passes it on as one word.
    for (int i = 1; i < argc; ++i)
        args += std::string(" '") + argv[i] + "'";
    int failed = 0;
    for (const char* codePage : {"65001", "932", "936", "1252"}) {
        const std::string command = std::string("TARNWICK_CODEPAGE=") + codePage + " '" + argv[0] + "'" + args;
        // Flushed so the parent's lines appear before the child's output.
        std::fflush(stdout);
        // Each child that exits nonzero counts once, and the run fails if any code page failed.
        failed += std::system(command.c_str()) != 0;
    }
    return failed == 0 ? 0 : 1;
}
