// The rectangle rules stated plainly on byte matrices: the reference that
// the library's bit-column scan (drawing/RectangleBuilder.h) is held to.
#include "tests/reference/ByteRectangles.h"

#include "encoder/Tables.h"

namespace tarnwick {

// Each cell (x, y) is copied to its turned place in Scratch, which uses the same 177 stride. With
// N = 3 and code 1, cell (0, 0) goes to (0, 2).
uint8_t* RotateMatrix(uint8_t* Matrix, int N, int Rotation, uint8_t* Scratch)
{
    // For any other code, Scratch is left untouched and the caller scans Matrix itself.
    if (Rotation < 1 || Rotation > 3)
        return Matrix;
    for (int x = 0; x < N; ++x) {
        for (int y = 0; y < N; ++y) {
            int tx = x, ty = y;
            switch (Rotation) {
            case 1:
                tx = y;
                ty = N - 1 - x;
                break;  // quarter turn left
            case 2:
                tx = N - 1 - y;
                ty = x;
                break;  // quarter turn right
            default:
                tx = N - 1 - x;
                ty = N - 1 - y;
                break;  // half turn
            }
            Scratch[tx * kMaxSide + ty] = Matrix[x * kMaxSide + y];
        }
    }
    return Scratch;
}

int32_t BuildRects(uint8_t* Matrix, int N, std::vector<RECT>& List, int32_t DX, int32_t DY, int32_t S)
{
    const auto at = [Matrix](int x, int y) -> uint8_t& { return Matrix[x * kMaxSide + y]; };
    int32_t count = 0;
    // Emits one run from rows y0 to y1 - 1, exclusive, in column x. The run widens into each
    // following column while that column is dark over all the same rows, and the absorbed cells
    // are zeroed so that they never start a run of their own.
    const auto emit = [&](int x, int y0, int y1) {
        int w = 1;
        for (int a = x + 1; a < N; ++a) {
            // Dark directly above and below the run: leave column a to its own runs.
            if (y1 < N - 1 && at(a, y1) != 0 && y0 > 0 && at(a, y0 - 1) != 0)
                break;
            bool covered = true;
            for (int y = y0; y < y1 && covered; ++y)
                covered = at(a, y) != 0;
            if (!covered)
                break;
            for (int y = y0; y < y1; ++y)
                at(a, y) = 0;
            ++w;
        }
        // The products are taken in 64 bits so that x * S cannot overflow before the cast. The
        // header puts the final sums in range.
        const int64_t s = S;
        List.push_back(RECT{static_cast<int32_t>(DX + x * s), static_cast<int32_t>(DY + y0 * s),
                            static_cast<int32_t>(DX + (x + w) * s), static_cast<int32_t>(DY + y1 * s)});
        ++count;
    };
    for (int x = 0; x < N; ++x) {
        int y0 = -1;
        for (int y = 0; y < N; ++y) {
            if (at(x, y) != 0) {
                if (y0 < 0)
                    y0 = y;
            } else if (y0 >= 0) {
                emit(x, y0, y);
                y0 = -1;
            }
        }
        // A run that reaches the bottom edge is closed with y1 = N.
        if (y0 >= 0)
            emit(x, y0, N);
    }
    return count;
}

}  // namespace tarnwick
