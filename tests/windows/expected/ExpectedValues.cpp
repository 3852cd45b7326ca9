// Writes what the Linux library returns for the Windows case table under one
// code page: result word, Bounds and rectangle list, one case a line.
//
//   TARNWICK_CODEPAGE=932 expected_values 932 > expected-932.txt
//
// The library reads TARNWICK_CODEPAGE when it loads, so the number is given
// twice and must agree.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "Tarnwick.h"
#include "tests/windows/Cases.h"

using namespace tarnwick_windows;

int main(int argc, char** argv)
{
    const int codePage = argc == 2 ? std::atoi(argv[1]) : 0;
    const char* setting = std::getenv("TARNWICK_CODEPAGE");
    if (CodePageBit(codePage) == 0 || setting == nullptr || std::atoi(setting) != codePage) {
        std::fprintf(stderr, "usage: TARNWICK_CODEPAGE=N expected_values N, N one of 1252, 932, 936\n");
        return 2;
    }

    const std::vector<Case> cases = MakeCases();
    std::vector<RECT> rects(QR_MAX_RECTS_ANY);
    std::printf("codepage %d\n", codePage);
    for (size_t i = 0; i < cases.size(); ++i) {
        const Case& c = cases[i];
        if ((c.CodePages & CodePageBit(codePage)) == 0)
            continue;
        RECT bounds = InitialBounds(c);
        const uint32_t result = DrawQRCode(nullptr, TextOf(c), c.NullBounds ? nullptr : &bounds, rects.data(),
                                           c.ModuleSize, c.Color, c.Options);
        const uint32_t count = result == 0 ? 0 : QRResultCount(result);
        std::printf("case %zu %s %u %d %d %d %d %u", i, c.Name.c_str(), result, bounds.left, bounds.top, bounds.right,
                    bounds.bottom, count);
        for (uint32_t r = 0; r < count; ++r)
            std::printf(" %d %d %d %d", rects[r].left, rects[r].top, rects[r].right, rects[r].bottom);
        std::printf("\n");
    }
    std::printf("end\n");
    return std::fflush(stdout) == 0 ? 0 : 1;
}
