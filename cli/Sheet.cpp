#include "cli/Sheet.h"

#include <cstdio>
#include <vector>

#include "output/Pdf.h"
#include "output/SaveFile.h"

namespace {

// Ten-thousandths of a point as millimetres to one decimal, for messages.
std::string Millimetres(int64_t Units)
{
    char text[32];
    std::snprintf(text, sizeof text, "%.1f", static_cast<double>(Units) / kPointUnits * 25.4 / 72);
    return text;
}

int64_t CellWidth(const TSheet& Sheet)
{
    return (Sheet.Width - 2 * Sheet.Margin - (Sheet.Columns - 1) * Sheet.Gap) / Sheet.Columns;
}

int64_t CellHeight(const TSheet& Sheet)
{
    return (Sheet.Height - 2 * Sheet.Margin - (Sheet.Rows - 1) * Sheet.Gap) / Sheet.Rows;
}

}  // namespace

std::optional<std::string> SheetProblem(const TSheet& Sheet)
{
    if (Sheet.Columns <= 0 || Sheet.Rows <= 0)
        return "--grid needs at least one column and one row";
    if (CellWidth(Sheet) <= 0 || CellHeight(Sheet) <= 0)
        return "the --page-margin and --gap leave no room for a " + std::to_string(Sheet.Columns) + " x " +
               std::to_string(Sheet.Rows) + " grid on a " + Millimetres(Sheet.Width) + " x " +
               Millimetres(Sheet.Height) + " mm page";
    return std::nullopt;
}

int MakeSheet(TReport& Out, const TSymbolSettings& Settings, const TSheet& Sheet, const std::u16string& Text,
              const std::string& Path)
{
    int status = kWritten;
    const std::optional<TMadeSymbol> made = MakeSymbolPicture(Out, Settings, Text, &status);
    if (!made)
        return status;
    const TOutputLayout& layout = made->Picture.Layout;
    const int64_t width = PixelsToPointUnits(layout.Width(), Settings.Dpi);
    const int64_t height = PixelsToPointUnits(layout.Height(), Settings.Dpi);
    const int64_t cellWidth = CellWidth(Sheet), cellHeight = CellHeight(Sheet);
    if (width > cellWidth || height > cellHeight)
        return Out.Fail(kBadUsage, "the symbol with its margin is " + Millimetres(width) + " mm wide, more than a " +
                                       Millimetres(cellWidth) + " x " + Millimetres(cellHeight) +
                                       " mm cell of the grid: give a smaller --size or --module, or fewer cells");
    TPdfPage page{Sheet.Width, Sheet.Height, {}};
    for (int row = 0; row < Sheet.Rows; ++row)
        for (int column = 0; column < Sheet.Columns; ++column) {
            // Centred in its cell, so that a label cut at the cell's edges has the symbol in its middle.
            const int64_t left = Sheet.Margin + column * (cellWidth + Sheet.Gap) + (cellWidth - width) / 2;
            const int64_t top = Sheet.Margin + row * (cellHeight + Sheet.Gap) + (cellHeight - height) / 2;
            page.Symbols.push_back({&made->Symbol, &made->Picture, Settings.Dpi, left, top});
        }
    TOutputError failure;
    const std::optional<TBytes> file = WritePdfPages({&page, 1}, Text, &failure);
    if (!file)
        return Out.Fail(kNoSymbol, Describe(failure));
    if (const TSaveResult saved = SaveFile(Path, *file); !saved)
        return Out.Fail(kFileError, "cannot write " + Path + ": " + saved.Reason);
    Out.Say(SymbolSummary(Settings, layout) + ", " + std::to_string(Sheet.Columns * Sheet.Rows) + " on a " +
            Millimetres(Sheet.Width) + " x " + Millimetres(Sheet.Height) + " mm page");
    return kWritten;
}
