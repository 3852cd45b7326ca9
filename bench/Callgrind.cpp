// One workload through one encoder, a given number of times, for counting
// instructions under callgrind, which unlike timing does not depend on what
// else the machine is doing:
//
//   valgrind --tool=callgrind --toggle-collect=DrawQRCode bench/tarnwick_callgrind W1 10
//   valgrind --tool=callgrind --toggle-collect='*EncodeQrencode*' bench/tarnwick_callgrind W1 10 qrencode
//
// Count + 1 calls are made: the first one carries the caller's one-off
// costs (faulting in the rectangle array), so compare runs of equal counts
// or take the difference of two counts.
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "bench/Peers.h"
#include "bench/Workloads.h"

using namespace tarnwick::bench;

int main(int argc, char** argv)
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s W1..W5 [count [encoder]]\n", argv[0]);
        return 2;
    }
    const int count = argc > 2 ? std::atoi(argv[2]) : 10;
    const char* encoderName = argc > 3 ? argv[3] : Encoders().front().Name;
    const Workload* workload = nullptr;
    for (const Workload& w : Workloads())
        if (std::strcmp(w.Name, argv[1]) == 0)
            workload = &w;
    const Encoder* encoder = nullptr;
    for (const Encoder& e : Encoders())
        if (std::strcmp(e.Name, encoderName) == 0)
            encoder = &e;
    if (workload == nullptr || encoder == nullptr) {
        std::fprintf(stderr, "unknown workload or encoder\n");
        return 2;
    }
    bool ok = true;
    for (int i = 0; i <= count; ++i)
        ok = encoder->Encode(*workload, nullptr) && ok;
    return ok ? 0 : 1;
}
