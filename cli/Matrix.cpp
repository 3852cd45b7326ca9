/*
 * Asks the library for the symbol as rectangles at one unit a module and marks the modules they
 * cover in a grid of booleans. It then scales that grid into a gray picture, which is black for
 * dark modules and white for light ones.
 */
#include "cli/Matrix.h"

#include <memory>
#include <span>

std::optional<TModuleMatrix> SymbolModules(const std::u16string& Text, uint32_t Options, uint32_t* Result)
{
    // Room for the most rectangles any symbol has, left uninitialised: only
    // what the library writes is touched.
    const std::unique_ptr<RECT[]> buffer(new RECT[QR_MAX_RECTS_ANY]);
    RECT bounds = {0, 0, 0, 0};
    const uint32_t result =
        DrawQRCode(nullptr, reinterpret_cast<const QRChar*>(Text.c_str()), &bounds, buffer.get(), 1, 0, Options);
    if (Result != nullptr)
        *Result = result;
    // A result word of 0 means no symbol; Result receives it either way, before the return.
    if (result == 0)
        return std::nullopt;
    TModuleMatrix matrix;
    matrix.Size = bounds.right - bounds.left;
    matrix.Dark.assign(static_cast<size_t>(matrix.Size) * matrix.Size, false);
    // Only as many rectangles as the result word reports are read, so the uninitialised rest of
    // the buffer is never touched. Each rectangle marks the cells from its top-left corner up to,
    // but not including, its right and bottom edges.
    for (const RECT& r : std::span(buffer.get(), QRResultCount(result)))
        for (int y = r.top; y < r.bottom; ++y)
            for (int x = r.left; x < r.right; ++x)
                matrix.Dark[static_cast<size_t>(y) * matrix.Size + x] = true;
    return matrix;
}

TGrayImage MatrixImage(const TModuleMatrix& Matrix, int PixelsPerModule)
{
    const int side = Matrix.Size * PixelsPerModule;
    TGrayImage image{side, side, std::vector<uint8_t>(static_cast<size_t>(side) * side)};
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x)
            image.Pixels[static_cast<size_t>(y) * side + x] =
                Matrix.At(x / PixelsPerModule, y / PixelsPerModule) ? 0 : 255;
    return image;
}
