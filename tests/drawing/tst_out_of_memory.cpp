// Running out of memory inside DrawQRCode: the call returns 0, writes nothing
// and releases what it took. Every allocation of a call is made to fail in
// turn, through a replaced global operator new.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <new>
#include <string>

#include "tests/support/TestSupport.h"

namespace {

// Allocation number FailAt (counted from 1 after arming) throws; 0 disarms.
std::atomic<long> gCount{0};
std::atomic<long> gFailAt{0};

void* Allocate(std::size_t size)
{
    const long failAt = gFailAt.load();
    if (failAt != 0 && ++gCount == failAt)
        throw std::bad_alloc();
    if (void* p = std::malloc(size == 0 ? 1 : size))
        return p;
    throw std::bad_alloc();
}

}  // namespace

void* operator new(std::size_t size) { return Allocate(size); }
void* operator new[](std::size_t size) { return Allocate(size); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }

namespace tarnwick {
namespace {

TEST(OutOfMemory, EveryAllocationFailingGivesZeroAndWritesNothing)
{
    const std::u16string text = test::Utf16("Out of memory 中文 0123456789");
    for (const uint32_t options : {0u, QRPackOptions(QR_LEVEL_M, 0, 0, 2, 0), QR_OPT_HANZI}) {
        std::vector<RECT> rects(QR_MAX_RECTS_ANY);
        const uint32_t expected = DrawQRCode(nullptr, text.c_str(), nullptr, rects.data(), 3, 0, options);
        ASSERT_NE(expected, 0u);
        bool succeeded = false;
        for (long failAt = 1; !succeeded && failAt < 1000; ++failAt) {
            test::PixelCanvas canvas(8, 8);
            RECT bounds = {1, 2, 3, 4};
            std::vector<RECT> out(QR_MAX_RECTS_ANY, RECT{7, 7, 7, 7});
            gCount = 0;
            gFailAt = failAt;
            const uint32_t result = DrawQRCode(canvas.Handle(), text.c_str(), &bounds, out.data(), 3, 0, options);
            gFailAt = 0;
            EXPECT_EQ(canvas.BrushesCreated, canvas.BrushesDeleted);
            if (gCount < failAt) {
                succeeded = true;  // fewer allocations than failAt: nothing failed
                EXPECT_EQ(result, expected);
                continue;
            }
            EXPECT_EQ(result, 0u) << "allocation " << failAt;
            EXPECT_EQ(bounds, (RECT{1, 2, 3, 4})) << "allocation " << failAt;
            EXPECT_EQ(out.front(), (RECT{7, 7, 7, 7})) << "allocation " << failAt;
            EXPECT_EQ(canvas.Fills, 0);
        }
        EXPECT_TRUE(succeeded);
    }
}

}  // namespace
}  // namespace tarnwick
