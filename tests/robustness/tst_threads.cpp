// DrawQRCode keeps no state between calls, so many threads encoding at once
// must get, call for call, what one thread got alone. Run under
// TARNWICK_SANITIZE=thread this also reports any data race inside.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <latch>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/TestSupport.h"

namespace tarnwick::test {
namespace {

struct Case {
    std::u16string Text;
    uint32_t Options;
    int32_t ModuleSize;
    int32_t Left;
    int32_t Top;
};

struct Outcome {
    uint32_t Word = 0;
    RECT Bounds{};
    std::vector<RECT> Rects;
    std::vector<RECT> Painted;
    int Brushes = 0;
};

bool operator==(const Outcome& a, const Outcome& b)
{
    return a.Word == b.Word && a.Bounds == b.Bounds && a.Rects == b.Rects && a.Painted == b.Painted &&
           a.Brushes == b.Brushes;
}

void CountBrush(void* user, COLORREF) { ++static_cast<Outcome*>(user)->Brushes; }
void KeepRect(void* user, const RECT* r, COLORREF) { static_cast<Outcome*>(user)->Painted.push_back(*r); }

// Rects is the caller's buffer of QR_MAX_RECTS_ANY records, reused across calls.
Outcome Draw(const Case& c, std::vector<RECT>& Rects)
{
    Outcome out;
    TarnwickDC dc{&out, CountBrush, KeepRect, CountBrush};
    out.Bounds = RECT{c.Left, c.Top, -1, -1};
    out.Word = DrawQRCode(&dc, c.Text.c_str(), &out.Bounds, Rects.data(), c.ModuleSize, 0x00102030u, c.Options);
    out.Rects.assign(Rects.begin(), Rects.begin() + QRResultCount(out.Word));
    return out;
}

std::vector<Case> MakeCases()
{
    std::vector<Case> cases;
    const std::u16string texts[] = {
        Utf16("HELLO WORLD"),
        Utf16("0123456789012345678901234567890123456789"),
        Utf16("https://example.com/path?query=value&x=1"),
        Utf16("Grüße aus Köln, 3 × 4 = 12 €"),
        Utf16("中华人民共和国 GB2312 汉字"),
        Utf16("日本語のテキスト"),
        Utf16("Mixed 12345678 ALNUM abc \xF0\x9F\x98\x80"),
        std::u16string(u"A\xD800"
                       u"B"),  // an unpaired surrogate
    };
    int i = 0;
    for (const auto& text : texts) {
        for (uint32_t level = 0; level < 4; ++level) {
            // Rotation, mask and module size vary with the case so that
            // concurrent calls take different paths.
            const uint32_t rotation = (i + level) % 4;
            const uint32_t mask = (i * 3 + level) % 9;
            const int hanzi = (i % 2 == 0) && level >= 2;
            cases.push_back({text, QRPackOptions(level, mask, 0, rotation, hanzi), static_cast<int32_t>(level) - 1,
                             10 * i, -7 * i});
        }
        ++i;
    }
    // Large symbols: a forced version 40 and texts long enough to need high
    // versions. Fixed masks, as choosing one on these sizes is slow under TSan.
    cases.push_back({Utf16("V40"), QRPackOptions(QR_LEVEL_H, 2, 40, QR_ROTATE_LEFT, 0), 2, 0, 0});
    cases.push_back({Utf16("V40"), QRPackOptions(QR_LEVEL_L, 6, 40, QR_ROTATE_HALF, 0), -1, 1000, 1000});
    std::string digits, bytes;
    for (int k = 0; k < 3000; ++k)
        digits += static_cast<char>('0' + (k * 7) % 10);
    for (int k = 0; k < 1200; ++k)
        bytes += static_cast<char>('a' + (k * 5) % 26);
    cases.push_back({Utf16(digits), QRPackOptions(QR_LEVEL_M, 4, 0, QR_ROTATE_NONE, 0), 1, 0, 0});
    cases.push_back({Utf16(bytes), QRPackOptions(QR_LEVEL_Q, 8, 0, QR_ROTATE_RIGHT, 0), 4, -500, 3});
    // Calls that must fail, so that failure paths run concurrently too.
    cases.push_back({Utf16(""), 0, 3, 0, 0});
    cases.push_back({Utf16("BAD LEVEL"), 4u << 12, 3, 0, 0});
    cases.push_back({Utf16(digits + digits + digits), 0, 3, 0, 0});  // fits no version
    cases.push_back({Utf16("OVERFLOW"), 0, 0x7FFFFFFF, 0, 0});
    return cases;
}

TEST(Threads, ConcurrentCallsMatchOneThread)
{
    const std::vector<Case> cases = MakeCases();
    std::vector<Outcome> expected;
    std::vector<RECT> buffer(QR_MAX_RECTS_ANY);
    int symbols = 0;
    for (const Case& c : cases) {
        expected.push_back(Draw(c, buffer));
        symbols += expected.back().Word != 0;
    }
    ASSERT_EQ(symbols, static_cast<int>(cases.size()) - 4) << "every case but the last four makes a symbol";
    int maxVersion = 0;
    for (const Outcome& o : expected)
        maxVersion = std::max(maxVersion, static_cast<int>(QRResultVersion(o.Word)));
    ASSERT_EQ(maxVersion, 40);

    constexpr int kThreads = 8;
    constexpr int kRounds = 2;
    std::latch start(kThreads);
    std::vector<std::vector<std::string>> failures(kThreads);
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&, t] {
            std::vector<RECT> rects(QR_MAX_RECTS_ANY);
            start.arrive_and_wait();
            for (int round = 0; round < kRounds; ++round) {
                // Each thread walks the list from its own starting point.
                for (size_t k = 0; k < cases.size(); ++k) {
                    const size_t index = (k + static_cast<size_t>(t) * 5) % cases.size();
                    if (!(Draw(cases[index], rects) == expected[index]))
                        failures[t].push_back("thread " + std::to_string(t) + " round " + std::to_string(round) +
                                              " case " + std::to_string(index));
                }
            }
        });
    }
    for (auto& thread : threads)
        thread.join();
    for (const auto& list : failures)
        for (const auto& failure : list)
            ADD_FAILURE() << failure << " differs from the single-thread result";
}

}  // namespace
}  // namespace tarnwick::test
