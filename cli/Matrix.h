// The symbol as a grid of modules, as the library draws it at one unit a
// module: what the terminal shows, and what its verification decodes.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "Tarnwick.h"
#include "cli/Picture.h"

struct TModuleMatrix {
    int Size = 0;            // modules per side
    std::vector<bool> Dark;  // row by row

    bool At(int X, int Y) const { return Dark[static_cast<size_t>(Y) * Size + X]; }
};

// Nothing when the library makes no symbol; Result receives its result word.
std::optional<TModuleMatrix> SymbolModules(const std::u16string& Text, uint32_t Options, uint32_t* Result);

// Dark modules black, light ones white, PixelsPerModule a side each.
TGrayImage MatrixImage(const TModuleMatrix& Matrix, int PixelsPerModule);
