// The finished symbol as the library hands it out: the rectangles of its dark
// modules, turned as the option word asks, in device units. The list belongs
// to the drawing step; the encoder only supplies the module matrix.
#pragma once

#include <cstdint>
#include <vector>

#include "Tarnwick.h"
#include "encoder/QRCode.h"

namespace tarnwick {

// Writes the rectangles of the finished symbol Code, turned by its rotation
// code, to Out, which has room for QR_MAX_RECTS(Code.Size()) records; with Out
// null they are only counted. Module size S, offset (DX, DY); the caller
// guarantees that DX + n * S and DY + n * S fit in 32 bits. Returns the count.
int32_t ConvertToRects(const TQRCode& Code, int32_t DX, int32_t DY, int32_t S, RECT* Out);

// The same rectangles as a list of their own.
std::vector<RECT> RectList(const TQRCode& Code, int32_t DX, int32_t DY, int32_t S);

}  // namespace tarnwick
