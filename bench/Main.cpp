// DrawQRCode against libqrencode, zint, zxing-cpp and qrcodegen on the same
// workloads, in one run. After the usual report it prints the medians side
// by side with the ratio of ours to the fastest peer, and what one
// DrawQRCode call takes from memory.
//
// Without flags it runs 10 repetitions and reports aggregates only; any
// --benchmark_* flag given replaces that default.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "Tarnwick.h"
#include "bench/MemoryProbe.h"
#include "bench/Peers.h"
#include "bench/Workloads.h"

using namespace tarnwick::bench;

namespace {

// Keeps the medians (or, without repetitions, the single runs) while the
// console reporter prints as usual.
class MedianReporter : public benchmark::ConsoleReporter {
public:
    // Only a run's median aggregate is kept, or its plain iteration when there is a single
    // repetition. It is keyed by the registered name, so Median finds it with the name
    // BenchmarkName builds.
    void ReportRuns(const std::vector<Run>& Reports) override
    {
        for (const Run& run : Reports) {
            if (run.error_occurred)
                continue;
            const bool median = run.run_type == Run::RT_Aggregate && run.aggregate_name == "median";
            const bool single = run.run_type == Run::RT_Iteration && run.repetitions <= 1;
            if (median || single) {
                // Adjusted times are in the unit the benchmark was registered with, which is
                // microseconds here, the unit PrintTable prints.
                FMedians[run.run_name.function_name] = {run.GetAdjustedRealTime(), run.GetAdjustedCPUTime()};
                FRepetitions = std::max<int64_t>(FRepetitions, run.repetitions);
            }
        }
        // Passing every run on keeps the console report as it would be without this class.
        ConsoleReporter::ReportRuns(Reports);
    }
    // Real time with Cpu false, else processor time; null when not run.
    const double* Median(const std::string& Name, bool Cpu) const
    {
        const auto it = FMedians.find(Name);
        // The pointer points into FMedians and stays valid as long as the reporter does; a name
        // that errored or was filtered out gives null.
        return it == FMedians.end() ? nullptr : Cpu ? &it->second.second : &it->second.first;
    }
    int64_t Repetitions() const { return FRepetitions; }

private:
    std::map<std::string, std::pair<double, double>> FMedians;
    int64_t FRepetitions = 1;
};

// Registration and the lookups in PrintTable both build names here, so they stay in step, for
// example "W1/zint".
std::string BenchmarkName(const Workload& W, const Encoder& E) { return std::string(W.Name) + "/" + E.Name; }

// Every encoder once, read back: the same version everywhere, and the mask
// the workload fixes.
void PrintSymbols()
{
    std::printf("Symbols made (version/mask; the peers' choice of segments decides their version):\n");
    std::printf("%-4s", "");
    for (const Encoder& e : Encoders())
        std::printf(" %12s", e.Name);
    std::printf("\n");
    for (const Workload& w : Workloads()) {
        std::printf("%-4s", w.Name);
        for (const Encoder& e : Encoders()) {
            Symbol symbol;
            if (!e.Encode(w, &symbol)) {
                std::printf(" %12s", "failed");
                continue;
            }
            char cell[32];
            // Size is 17 + 4 × version, so a 21-module symbol is version 1 and a 177-module one is
            // version 40; the mask shows -1 when the format bits do not read back.
            std::snprintf(cell, sizeof cell, "%d/%d", (symbol.Size - 17) / 4, MaskOf(symbol));
            std::printf(" %12s", cell);
        }
        std::printf("   %s\n", w.Description);
        for (const Encoder& e : Encoders()) {
            const std::string caveat = e.Caveat(w);
            if (!caveat.empty())
                std::printf("     %s on %s: %s\n", e.Name, w.Name, caveat.c_str());
        }
    }
    std::printf("\n");
}

struct Probe {
    CallMemory Memory;
    uint32_t Result = 0;
};

Probe ProbeDrawQRCode(const Workload& W)
{
    // Allocated outside the measured call, so the rectangle array counts toward neither the heap
    // nor the stack figures.
    std::vector<RECT> rects(QR_MAX_RECTS_ANY);
    Probe probe;
    probe.Memory = MeasureCall([&] {
        RECT bounds{0, 0, 0, 0};
        probe.Result = DrawQRCode(nullptr, W.Text16.c_str(), &bounds, rects.data(), 1, 0, TarnwickOptions(W));
    });
    return probe;
}

void RegisterAll(std::map<std::string, Probe>& Probes)
{
    for (const Workload& w : Workloads()) {
        Probes[w.Name] = ProbeDrawQRCode(w);
        for (const Encoder& e : Encoders()) {
            // Our encoder is recognised by address, since Encoders returns the same static vector
            // each time.
            const bool ours = &e == &Encoders().front();
            const Probe probe = Probes[w.Name];
            // The probe is copied into the closure, but w and e are captured by reference, so the
            // workload and encoder lists must outlive the benchmark run.
            benchmark::RegisterBenchmark(BenchmarkName(w, e).c_str(), [&w, &e, ours, probe](benchmark::State& state) {
                bool ok = true;
                for (auto _ : state) {
                    // Only the last iteration's result decides whether the run is marked as
                    // failed.
                    ok = e.Encode(w, nullptr);
                    benchmark::DoNotOptimize(ok);
                }
                if (!ok)
                    state.SkipWithError("the encoder failed");
                // The memory counters come from the single probe made at registration, not from
                // the timed calls.
                if (ours) {
                    state.counters["heap_bytes"] = static_cast<double>(probe.Memory.PeakHeapBytes);
                    state.counters["allocs"] = static_cast<double>(probe.Memory.Allocations);
                    state.counters["stack_bytes"] = static_cast<double>(probe.Memory.StackBytes);
                    state.counters["rects"] = static_cast<double>(QRResultCount(probe.Result));
                }
            })->Unit(benchmark::kMicrosecond);
        }
    }
}

void PrintTable(const MedianReporter& Reporter, bool Cpu)
{
    std::printf("\nMedian %s per call in microseconds, %lld repetitions:\n", Cpu ? "processor time" : "real time",
                static_cast<long long>(Reporter.Repetitions()));
    std::printf("%-4s", "");
    for (const Encoder& e : Encoders())
        std::printf(" %10s", e.Name);
    std::printf(" %12s %13s %14s\n", "fastest peer", "ours/fastest", "qrencode/ours");
    for (const Workload& w : Workloads()) {
        const double* ours = Reporter.Median(BenchmarkName(w, Encoders().front()), Cpu);
        const double* qrencode = nullptr;
        const char* fastestName = "-";
        double fastest = 0;
        std::printf("%-4s", w.Name);
        for (const Encoder& e : Encoders()) {
            const double* median = Reporter.Median(BenchmarkName(w, e), Cpu);
            if (median == nullptr) {
                std::printf(" %10s", "-");
                continue;
            }
            std::printf(" %10.1f", *median);
            // Our own median is printed but kept out of the search for the fastest peer.
            if (&e == &Encoders().front())
                continue;
            if (std::strcmp(e.Name, "qrencode") == 0)
                qrencode = median;
            // While fastestName is still "-", no peer has a median yet, so the first one found is
            // taken.
            if (fastestName[0] == '-' || *median < fastest) {
                fastest = *median;
                fastestName = e.Name;
            }
        }
        // A ratio below one means ours is faster. For example, ours at 2.0 µs against a fastest
        // peer at 4.0 µs prints 0.500, and qrencode at 8.0 µs prints 4.0x in the last column.
        if (ours != nullptr && fastestName[0] != '-')
            std::printf(" %12s %13.3f", fastestName, *ours / fastest);
        else
            std::printf(" %12s %13s", fastestName, "-");
        if (ours != nullptr && qrencode != nullptr)
            std::printf(" %13.1fx\n", *qrencode / *ours);
        else
            std::printf(" %14s\n", "-");
    }
}

void PrintSummary(const MedianReporter& Reporter, const std::map<std::string, Probe>& Probes)
{
    PrintTable(Reporter, false);
    PrintTable(Reporter, true);
    std::printf("\nOne DrawQRCode call (rectangle array owned by the caller, not counted):\n");
    for (const Workload& w : Workloads()) {
        const Probe& p = Probes.at(w.Name);
        std::printf("%-4s version %2u, %5u rectangles: peak heap %7zu bytes in %zu allocations, stack %6zu bytes\n",
                    w.Name, QRResultVersion(p.Result), QRResultCount(p.Result), p.Memory.PeakHeapBytes,
                    p.Memory.Allocations, p.Memory.StackBytes);
    }
}

}  // namespace

int main(int argc, char** argv)
{
    std::vector<char*> args(argv, argv + argc);
    bool flags = false;
    // Any single --benchmark_ flag turns off both defaults, so giving only a filter also drops the
    // ten repetitions.
    for (int i = 1; i < argc; ++i)
        flags = flags || std::strncmp(argv[i], "--benchmark_", 12) == 0;
    // Static writable arrays, because Initialize takes char** and the strings must live as long as
    // args does.
    static char repetitions[] = "--benchmark_repetitions=10";
    static char aggregates[] = "--benchmark_report_aggregates_only=true";
    if (!flags) {
        args.push_back(repetitions);
        args.push_back(aggregates);
    }
    int count = static_cast<int>(args.size());
    // Initialize removes the flags it recognises and lowers count; anything left over is an
    // unknown argument and ends the program with status 1.
    benchmark::Initialize(&count, args.data());
    if (benchmark::ReportUnrecognizedArguments(count, args.data()))
        return 1;

    // Each encoder runs once here, untimed, before any benchmark is registered.
    PrintSymbols();
    std::map<std::string, Probe> probes;
    // The memory probes run while benchmarks are registered, so they too finish before any timing
    // starts.
    RegisterAll(probes);
    MedianReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    // Needs the reporter filled, so it comes after the runs; workloads without medians print
    // dashes.
    PrintSummary(reporter, probes);
    return 0;
}
