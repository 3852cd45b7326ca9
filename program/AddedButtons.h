// Where the buttons added to the designed window go, in both programs: in the
// right column with the output buttons. The first takes the free place left
// of Print, as large as "Bitmap…"; the others, whose captions need the
// column's width as "Copy vector to clipboard" does, take a row each below
// it. The window grows by those rows only, so every designed control keeps
// its place.
#pragma once

#include <algorithm>
#include <iterator>

namespace tasselgrid {

// The added buttons, in the order they take their places (and Tab reaches them).
enum class TAddedButton { Content, OutputSettings, Batch, Count };

constexpr int kAddedButtonCount = static_cast<int>(TAddedButton::Count);

// A button's part of its row: the left or right half, as "Bitmap…" and
// "Vector…", or the column's whole width.
enum class TButtonSpan { Left, Right, Whole };

struct TButtonPlace {
    int Row = 0;  // 0: Print's row; 1, 2, ...: the rows added below it
    TButtonSpan Span = TButtonSpan::Left;
};

inline constexpr TButtonPlace kAddedButtonPlaces[] = {
    {0, TButtonSpan::Left},   // Content…
    {1, TButtonSpan::Whole},  // Output settings…
    {2, TButtonSpan::Whole},  // Batch…
};
static_assert(std::size(kAddedButtonPlaces) == kAddedButtonCount);

constexpr TButtonPlace AddedButtonPlace(TAddedButton Button) { return kAddedButtonPlaces[static_cast<int>(Button)]; }

// The rows the window grows by.
constexpr int AddedButtonRows()
{
    int rows = 0;
    for (const TButtonPlace& place : kAddedButtonPlaces)
        rows = std::max(rows, place.Row);
    return rows;
}

}  // namespace tasselgrid
