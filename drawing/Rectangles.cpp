#include "Rectangles.h"

#include "RectangleBuilder.h"

namespace tarnwick {

namespace {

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
