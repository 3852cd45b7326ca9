/*
 * Measures one call's memory use. The program's global operator new and delete are replaced by
 * versions that count usable heap bytes, the peak held and the number of allocations, but only
 * while gArmed is set. Stack depth is found by running the call on a thread whose stack was first
 * filled with a known byte. MeasureCall arms counting only around the measured thread and
 * subtracts the reach of a thread that runs nothing.
 */
#include "bench/MemoryProbe.h"

#include <malloc.h>
#include <pthread.h>

#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <new>

namespace {

// Counting is armed only around the measured call; timing runs see plain
// malloc and free behind operator new.
std::atomic<bool> gArmed{false};
std::atomic<int64_t> gHeld{0};
std::atomic<int64_t> gPeak{0};
std::atomic<int64_t> gCount{0};

void* Allocate(std::size_t Size)
{
    // A zero-byte request still gets a distinct block, as operator new must return one.
    void* p = std::malloc(Size == 0 ? 1 : Size);
    if (p == nullptr)
        throw std::bad_alloc();
    if (gArmed.load(std::memory_order_relaxed)) {
        // Counts what malloc actually reserved, which can be more than Size.
        const auto usable = static_cast<int64_t>(malloc_usable_size(p));
        const int64_t held = gHeld.fetch_add(usable) + usable;
        int64_t peak = gPeak.load();
        // Retries until gPeak is at least held, so a concurrent allocation cannot lower a peak
        // that another one raised.
        while (held > peak && !gPeak.compare_exchange_weak(peak, held)) {}
        ++gCount;
    }
    return p;
}

void Release(void* P) noexcept
{
    if (P == nullptr)
        return;
    if (gArmed.load(std::memory_order_relaxed))
        gHeld -= static_cast<int64_t>(malloc_usable_size(P));
    std::free(P);
}

constexpr size_t kStackSize = 1 << 20;
constexpr unsigned char kPaint = 0xA5;

struct ThreadCall {
    const std::function<void()>* Call;
};

void* Trampoline(void* Arg)
{
    const auto* call = static_cast<ThreadCall*>(Arg);
    if (call->Call != nullptr)
        (*call->Call)();
    return nullptr;
}

// Bytes of a painted stack that a thread running Call has written.
size_t StackReach(const std::function<void()>* Call)
{
    auto* stack = static_cast<unsigned char*>(std::aligned_alloc(4096, kStackSize));
    if (stack == nullptr)
        return 0;
    std::memset(stack, kPaint, kStackSize);
    pthread_attr_t attr;
    pthread_attr_init(&attr);
    pthread_attr_setstack(&attr, stack, kStackSize);
    ThreadCall arg{Call};
    pthread_t thread;
    size_t reach = 0;
    if (pthread_create(&thread, &attr, Trampoline, &arg) == 0) {
        pthread_join(thread, nullptr);
        size_t untouched = 0;
        // Counts the painted bytes from the lowest address upward; everything above the first
        // overwritten byte counts as reached. For example, 1,040,000 untouched bytes give
        // 1,048,576 − 1,040,000 = 8,576 bytes reached.
        while (untouched < kStackSize && stack[untouched] == kPaint)
            ++untouched;
        reach = kStackSize - untouched;
    }
    pthread_attr_destroy(&attr);
    std::free(stack);
    return reach;
}

}  // namespace

void* operator new(std::size_t Size) { return Allocate(Size); }
void* operator new[](std::size_t Size) { return Allocate(Size); }
void operator delete(void* P) noexcept { Release(P); }
void operator delete[](void* P) noexcept { Release(P); }
void operator delete(void* P, std::size_t) noexcept { Release(P); }
void operator delete[](void* P, std::size_t) noexcept { Release(P); }

namespace tarnwick::bench {

CallMemory MeasureCall(const std::function<void()>& Call)
{
    CallMemory memory;
    // The reach of an empty thread's own start-up, subtracted later so that StackBytes shows only
    // what Call adds.
    const size_t baseline = StackReach(nullptr);
    gHeld = 0;
    gPeak = 0;
    gCount = 0;
    gArmed = true;
    const size_t reach = StackReach(&Call);
    gArmed = false;
    memory.PeakHeapBytes = static_cast<size_t>(gPeak.load());
    memory.Allocations = static_cast<size_t>(gCount.load());
    memory.StackBytes = reach > baseline ? reach - baseline : 0;
    return memory;
}

}  // namespace tarnwick::bench
