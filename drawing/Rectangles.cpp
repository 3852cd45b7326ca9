// The rectangles of the finished symbol: its columns turned as the option
// word asks, then the rectangle builder (RectangleBuilder.h) on them.
#include "drawing/Rectangles.h"

#include <cstring>

#include "drawing/RectangleBuilder.h"

namespace tarnwick {

namespace {

// Cell (x, y) goes to (y, N-1-x) for a quarter left, (N-1-y, x) for a
// quarter right and (N-1-x, N-1-y) for a half turn, so each turned column is
// a row or a column of the symbol, forwards or backwards. Rows (bit x of
// Rows[y] is module (x, y)) is read only for quarter turns.
void RotateColumns(const TBitLine* Columns, const TBitLine* Rows, int N, int Rotation, TBitLine* Out)
{
    if (Rotation < 1 || Rotation > 3) {  // not turned: the columns as they are, in one copy
        std::memcpy(Out, Columns, static_cast<size_t>(N) * sizeof(TBitLine));
        return;
    }
    for (int x = 0; x < N; ++x) {
        switch (Rotation) {
        case 1:
            Out[x] = Reverse(Rows[x], N);
            break;
        case 2:
            Out[x] = Rows[N - 1 - x];
            break;
        case 3:
            Out[x] = Reverse(Columns[N - 1 - x], N);
            break;
        default:
            Out[x] = Columns[x];
            break;
        }
    }
}

// The finished symbol turned, as columns that widening may clear, and the
// empty column after them.
void TurnedColumns(const TBitLine* Matrix, int N, int Rotation, TBitLine* Out)
{
    Out[N] = kEmptyLine;
    if (Rotation == 1 || Rotation == 2) {
        TBitLine rows[kMaxSide];
        Transpose(Matrix, N, rows);
        RotateColumns(Matrix, rows, N, Rotation, Out);
    } else {
        RotateColumns(Matrix, nullptr, N, Rotation, Out);
    }
}

}  // namespace

int32_t ConvertToRects(const TQRCode& Code, int32_t DX, int32_t DY, int32_t S, RECT* Out)
{
    TBitLine columns[kMaxSide + 1];
    TurnedColumns(Code.Matrix(), Code.Size(), Code.Rotation(), columns);
    return BuildRectsFromColumns(columns, Code.Size(), DX, DY, S, Out);
}

std::vector<RECT> RectList(const TQRCode& Code, int32_t DX, int32_t DY, int32_t S)
{
    // The list grows by the most the symbol can give, then shrinks to fit.
    std::vector<RECT> list(static_cast<size_t>(QR_MAX_RECTS(Code.Size())));
    list.resize(static_cast<size_t>(ConvertToRects(Code, DX, DY, S, list.data())));
    return list;
}

}  // namespace tarnwick
