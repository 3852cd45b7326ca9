// The three device calls of painting: create a solid brush, fill rectangles
// with it, delete it. One implementation per platform, chosen by the build.
#pragma once

#include "Tarnwick.h"

namespace tarnwick {

class SolidBrush {
public:
    SolidBrush(HDC DC, COLORREF Color);  // CreateSolidBrush
    ~SolidBrush();                       // DeleteObject, on every way out
    SolidBrush(const SolidBrush&) = delete;
    SolidBrush& operator=(const SolidBrush&) = delete;

    void Fill(const RECT& Rect) const;  // FillRect; the result is not examined

private:
    HDC FDC;
    COLORREF FColor;
#if defined(_WIN32)
    HBRUSH FBrush;
#endif
};

}  // namespace tarnwick
