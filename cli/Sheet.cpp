/*
 * Lays out label sheets in the PDF writer's units. A cell's size comes from the page size, margin,
 * gap and grid counts. SheetProblem checks the grid, and CellProblem checks a symbol against a
 * cell. TSheetPages collects made symbols, places them and writes them as one PDF through
 * WritePdfPages and SaveFile. MakeSheet makes one symbol, checks that it fits, and fills one page
 * with shared copies of it.
 */
#include "cli/Sheet.h"

#include <cstdio>
#include <memory>
#include <vector>

#include "output/SaveFile.h"

namespace {

// Ten-thousandths of a point as millimetres to one decimal, for messages.
std::string Millimetres(int64_t Units)
{
    char text[32];
    // Units / kPointUnits gives points, and 72 points are 25.4 mm, so 72 * kPointUnits prints as
    // 25.4.
    std::snprintf(text, sizeof text, "%.1f", static_cast<double>(Units) / kPointUnits * 25.4 / 72);
    return text;
}

int64_t CellWidth(const TSheet& Sheet)
{
    // The page less both margins and the gaps between columns, split evenly and truncated. Width
    // 1000, margin 50, gap 20 and 3 columns give (1000 - 100 - 40) / 3 = 286. Columns must be
    // positive.
    return (Sheet.Width - 2 * Sheet.Margin - (Sheet.Columns - 1) * Sheet.Gap) / Sheet.Columns;
}

int64_t CellHeight(const TSheet& Sheet)
{
    return (Sheet.Height - 2 * Sheet.Margin - (Sheet.Rows - 1) * Sheet.Gap) / Sheet.Rows;
}

size_t CellsOnAPage(const TSheet& Sheet) { return static_cast<size_t>(Sheet.Columns) * Sheet.Rows; }

}  // namespace

std::optional<std::string> SheetProblem(const TSheet& Sheet)
{
    // The counts are checked first because CellWidth and CellHeight divide by them.
    if (Sheet.Columns <= 0 || Sheet.Rows <= 0)
        return "--grid needs at least one column and one row";
    if (CellWidth(Sheet) <= 0 || CellHeight(Sheet) <= 0)
        return "the --page-margin and --gap leave no room for a " + std::to_string(Sheet.Columns) + " x " +
               std::to_string(Sheet.Rows) + " grid on a " + Millimetres(Sheet.Width) + " x " +
               Millimetres(Sheet.Height) + " mm page";
    return std::nullopt;
}

std::optional<std::string> CellProblem(const TSheet& Sheet, const TOutputLayout& Layout, int Dpi)
{
    // Symbol sizes arrive in pixels at Dpi and are converted to the sheet's units before
    // comparing.
    const int64_t width = PixelsToPointUnits(Layout.Width(), Dpi);
    const int64_t height = PixelsToPointUnits(Layout.Height(), Dpi);
    const int64_t cellWidth = CellWidth(Sheet), cellHeight = CellHeight(Sheet);
    if (width <= cellWidth && height <= cellHeight)
        return std::nullopt;
    return "the symbol with its margin is " + Millimetres(width) + " mm wide, more than a " + Millimetres(cellWidth) +
           " x " + Millimetres(cellHeight) + " mm cell of the grid: give a smaller --size or --module, or fewer cells";
}

void TSheetPages::Add(std::shared_ptr<const TMadeSymbol> Symbol) { Symbols_.push_back(std::move(Symbol)); }

// Rounds up: 7 symbols in a 3 x 2 grid need (7 + 5) / 6 = 2 pages, and no symbols need none.
size_t TSheetPages::PageCount() const { return (Symbols_.size() + CellsOnAPage(Sheet_) - 1) / CellsOnAPage(Sheet_); }

int TSheetPages::Write(TReport& Out, const std::u16string& Title, const std::string& Path) const
{
    const int64_t cellWidth = CellWidth(Sheet_), cellHeight = CellHeight(Sheet_);
    std::vector<TPdfPage> pages(PageCount(), TPdfPage{Sheet_.Width, Sheet_.Height, {}});
    for (size_t i = 0; i < Symbols_.size(); ++i) {
        const TMadeSymbol& made = *Symbols_[i];
        // Symbol i goes to page i / cells and cell i mod cells, filling across and then down. In a
        // 3-column grid, cell 4 is column 1, row 1.
        const size_t cell = i % CellsOnAPage(Sheet_);
        const int64_t column = static_cast<int64_t>(cell % Sheet_.Columns);
        const int64_t row = static_cast<int64_t>(cell / Sheet_.Columns);
        const int64_t width = PixelsToPointUnits(made.Picture.Layout.Width(), Dpi_);
        const int64_t height = PixelsToPointUnits(made.Picture.Layout.Height(), Dpi_);
        // Centring adds half the spare room in the cell. A 286-unit cell holding a 200-unit symbol
        // gets an offset of 43.
        const int64_t left = Sheet_.Margin + column * (cellWidth + Sheet_.Gap) + (cellWidth - width) / 2;
        const int64_t top = Sheet_.Margin + row * (cellHeight + Sheet_.Gap) + (cellHeight - height) / 2;
        // Pages hold raw pointers into the symbols, which stay valid because Symbols_ keeps the
        // shared pointers while Write runs.
        pages[i / CellsOnAPage(Sheet_)].Symbols.push_back({&made.Symbol, &made.Picture, Dpi_, left, top});
    }
    TOutputError failure;
    // The whole PDF is built in memory first, so a failure while building it writes nothing.
    const std::optional<TBytes> file = WritePdfPages(pages, Title, &failure);
    if (!file)
        return Out.Fail(kNoSymbol, Describe(failure));
    if (const TSaveResult saved = SaveFile(Path, *file); !saved)
        return Out.Fail(kFileError, "cannot write " + Path + ": " + saved.Reason);
    return kWritten;
}

std::string TSheetPages::Told() const
{
    const size_t pages = PageCount();
    return "on " + std::to_string(pages) + (pages == 1 ? " page" : " pages") + " of " + Millimetres(Sheet_.Width) +
           " x " + Millimetres(Sheet_.Height) + " mm";
}

int MakeSheet(TReport& Out, const TSymbolSettings& Settings, const TSheet& Sheet, const std::u16string& Text,
              const std::string& Path)
{
    int status = kWritten;
    std::optional<TMadeSymbol> picture = MakeSymbolPicture(Out, Settings, Text, &status);
    if (!picture)
        return status;
    const auto made = std::make_shared<const TMadeSymbol>(std::move(*picture));
    const TOutputLayout layout = made->Picture.Layout;
    if (const std::optional<std::string> problem = CellProblem(Sheet, layout, Settings.Dpi))
        return Out.Fail(kBadUsage, *problem);
    TSheetPages pages(Sheet, Settings.Dpi);
    // Every cell of the single page gets the same shared symbol, so each copy costs only a
    // pointer.
    for (size_t i = 0; i < CellsOnAPage(Sheet); ++i)
        pages.Add(made);
    if (const int written = pages.Write(Out, Text, Path); written != kWritten)
        return written;
    Out.Say(SymbolSummary(Settings, layout) + ", " + std::to_string(CellsOnAPage(Sheet)) + " on a " +
            Millimetres(Sheet.Width) + " x " + Millimetres(Sheet.Height) + " mm page");
    return kWritten;
}
