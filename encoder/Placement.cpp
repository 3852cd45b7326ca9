// Placing the codewords, masking, and choosing the mask.
#include "MaskPenalty.h"
#include "QRCode.h"

namespace tarnwick {

namespace {

constexpr uint8_t kFunctionFlag = 0x20;
constexpr uint8_t kDataBit = 0x02;
constexpr uint8_t kDarkMask = 0x11;  // dark function module or dark masked data

// ISO/IEC 18004 Table 10, with i the row and j the column.
bool MaskCondition(int Mask, int i, int j)
{
    switch (Mask) {
    case 0: return (i + j) % 2 == 0;
    case 1: return i % 2 == 0;
    case 2: return j % 3 == 0;
    case 3: return (i + j) % 3 == 0;
    case 4: return (i / 2 + j / 3) % 2 == 0;
    case 5: return (i * j) % 2 + (i * j) % 3 == 0;
    case 6: return ((i * j) % 2 + (i * j) % 3) % 2 == 0;
    default: return ((i + j) % 2 + (i * j) % 3) % 2 == 0;
    }
}

}  // namespace

bool TQRCode::BuildMatrix()
{
    if (FSize <= 20)
        return false;
    PutFunctionPatterns();
    PlaceCodewords();
    if (FMask < 0) {
        // Lowest penalty wins; on a tie the lower mask number.
        int32_t best = 0;
        for (int m = 0; m < 8; ++m) {
            ApplyMask(m);
            PutFormatInfo(m);
            const int32_t score = MaskPenalty(FMatrix, FSize);
            if (m == 0 || score < best) {
                best = score;
                FMask = m;
            }
        }
    }
    ApplyMask(FMask);
    PutFormatInfo(FMask);
    for (int x = 0; x < FSize; ++x)
        for (int y = 0; y < FSize; ++y)
            Cell(x, y) = (Cell(x, y) & kDarkMask) != 0 ? 1 : 0;
    return true;
}

// Two-column strips from the right edge, alternately upwards and downwards,
// right module before left, skipping the vertical timing column. Modules left
// over after the last codeword stay 0: the remainder bits.
void TQRCode::PlaceCodewords()
{
    const int n = FSize;
    const int32_t total = FTotalCodewords * 8;
    int32_t bit = 0;
    bool upward = true;
    for (int right = n - 1; right >= 1 && bit < total; right -= 2) {
        if (right == 6)
            right = 5;
        for (int step = 0; step < n && bit < total; ++step) {
            const int y = upward ? n - 1 - step : step;
            for (int x = right; x >= right - 1 && bit < total; --x) {
                uint8_t& cell = Cell(x, y);
                if (cell & kFunctionFlag)
                    continue;
                if ((FCodewords[bit >> 3] >> (7 - (bit & 7))) & 1)
                    cell = kDataBit;
                ++bit;
            }
        }
        upward = !upward;
    }
}

// Recomputes bit 0 of every data module from its unmasked bit, so masks can
// follow one another without undoing.
void TQRCode::ApplyMask(int Mask)
{
    for (int y = 0; y < FSize; ++y) {
        for (int x = 0; x < FSize; ++x) {
            uint8_t& cell = Cell(x, y);
            if (cell & kFunctionFlag)
                continue;
            const uint8_t masked = static_cast<uint8_t>(((cell >> 1) & 1) ^ (MaskCondition(Mask, y, x) ? 1 : 0));
            cell = static_cast<uint8_t>((cell & ~1) | masked);
        }
    }
}

}  // namespace tarnwick
