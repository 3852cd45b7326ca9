// The benchmark's workloads, defined once for Tarnwick and every peer.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace tarnwick::bench {

struct Workload {
    const char* Name;  // W1 .. W5
    const char* Description;
    std::string Text;            // ASCII, so every encoder sees the same bytes
    int Level;                   // 0 L, 1 M, 2 Q, 3 H
    int Mask;                    // -1 automatic, else the fixed pattern
    std::u16string Text16 = {};  // Text as DrawQRCode takes it
};

const std::vector<Workload>& Workloads();

}  // namespace tarnwick::bench
