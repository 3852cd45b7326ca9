// Where the buttons added to the designed window go, in both programs: in the
// right column with the output buttons, two to a row as "Bitmap…" and
// "Vector…" are. The first takes the free place left of Print; the rest fill
// rows below it, left then right, and the window grows by those rows only,
// so every designed control keeps its place.
#pragma once

namespace tasselgrid {

// The added buttons, in the order they take their places.
enum class TAddedButton { Content, Count };

constexpr int kAddedButtonCount = static_cast<int>(TAddedButton::Count);

struct TButtonPlace {
    int Row = 0;  // 0: Print's row; 1, 2, ...: the rows added below it
    bool Left = true;
};

// The place of the added button with that index (TAddedButton's order).
constexpr TButtonPlace AddedButtonPlace(int Index)
{
    if (Index <= 0)
        return {0, true};
    return {(Index + 1) / 2, Index % 2 == 1};
}

// The rows the window grows by for Count added buttons.
constexpr int AddedButtonRows(int Count) { return Count <= 1 ? 0 : Count / 2; }

}  // namespace tasselgrid
