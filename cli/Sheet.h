// A sheet of labels: symbols at exact positions in a grid on pages of a
// given size, as one PDF, for label paper: copies of one symbol, or a
// batch's symbols a cell each in the rows' order.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "batch/Report.h"
#include "batch/SymbolFile.h"
#include "output/Pdf.h"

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

// Why a symbol laid out so at Dpi does not fit a cell, or nothing.
std::optional<std::string> CellProblem(const TSheet& Sheet, const TOutputLayout& Layout, int Dpi);

// Symbols placed a cell at a time, across then down, a new page when one is
// full; each centred in its cell, so that a label cut at the cell's edges
// has its symbol in the middle. Each symbol must fit a cell (CellProblem).
class TSheetPages {
public:
    TSheetPages(const TSheet& Sheet, int Dpi) : Sheet_(Sheet), Dpi_(Dpi) {}

    // Copies of one symbol share it.
    void Add(std::shared_ptr<const TMadeSymbol> Symbol);
    size_t Count() const { return Symbols_.size(); }
    size_t PageCount() const;
    // The pages as one PDF, written to Path whole or not at all; the
    // exit status, the failure told.
    int Write(TReport& Out, const std::u16string& Title, const std::string& Path) const;
    // "on 2 pages of 210.0 x 297.0 mm"
    std::string Told() const;

private:
    TSheet Sheet_;
    int Dpi_;
    std::vector<std::shared_ptr<const TMadeSymbol>> Symbols_;
};

// One page of Columns x Rows copies of Text's symbol, written to Path whole
// or not at all. The symbol with its margin must fit a cell.
int MakeSheet(TReport& Out, const TSymbolSettings& Settings, const TSheet& Sheet, const std::u16string& Text,
              const std::string& Path);
