// A sheet of labels: copies of the symbol at exact positions in a grid on
// pages of a given size, as one PDF, for label paper.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "batch/Report.h"
#include "batch/SymbolFile.h"

// Lengths in the PDF writer's units (kPointUnits a point).
struct TSheet {
    int64_t Width = 0;
    int64_t Height = 0;
    int Columns = 0;
    int Rows = 0;
    int64_t Gap = 0;     // between neighbouring cells, across and down
    int64_t Margin = 0;  // from the page's edges to the grid
};

// Why the grid leaves no room for cells, or nothing.
std::optional<std::string> SheetProblem(const TSheet& Sheet);

// One page of Columns x Rows copies of Text's symbol, each centred in its
// cell, written to Path whole or not at all. The symbol with its margin must
// fit a cell.
int MakeSheet(TReport& Out, const TSymbolSettings& Settings, const TSheet& Sheet, const std::u16string& Text,
              const std::string& Path);
