// What one call takes from memory: the heap it holds at most at once (every
// C++ allocation goes through the operator new of this program), how many
// allocations it makes, and how deep it reaches into the stack.
#pragma once

#include <cstddef>
#include <functional>

namespace tarnwick::bench {

struct CallMemory {
    size_t PeakHeapBytes = 0;  // usable size of the blocks held at once, at most
    size_t Allocations = 0;
    size_t StackBytes = 0;  // beyond what an empty call on a fresh thread uses
};

// Runs Call once on a thread of its own, whose stack is painted beforehand.
CallMemory MeasureCall(const std::function<void()>& Call);

}  // namespace tarnwick::bench
