// The encoders timed against DrawQRCode, each to its own finished module
// matrix, and Tarnwick itself through DrawQRCode.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "bench/Workloads.h"

namespace tarnwick::bench {

// A finished symbol, read back once before timing to check that every
// encoder made a comparable symbol (version and mask).
struct Symbol {
    int Size = 0;
    std::vector<uint8_t> Dark;  // row by row, 1 dark
    bool At(int X, int Y) const { return Dark[static_cast<size_t>(Y) * Size + X] != 0; }
};

struct Encoder {
    const char* Name;
    // Encodes the workload completely; copies the modules when Out is given.
    // False when the encoder failed.
    bool (*Encode)(const Workload& W, Symbol* Out);
    // Empty, or why this encoder does not do exactly what the workload asks.
    std::string (*Caveat)(const Workload& W);
};

// DrawQRCode's option word for the workload.
uint32_t TarnwickOptions(const Workload& W);

// Tarnwick first, then the peers.
const std::vector<Encoder>& Encoders();

// The mask pattern read back from the first copy of the format
// information, or -1 when it is no valid format word.
int MaskOf(const Symbol& S);

}  // namespace tarnwick::bench
