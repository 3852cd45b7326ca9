// The batch dialog: a file of rows in, a folder of symbol files out, with the
// main window's options for every row. Modal over the main window, in its
// language, its font and its resolution. The batch runs on a worker thread;
// the dialog polls its progress on a timer, so that it stays responsive and
// posts itself a few dozen updates a second at most.
#pragma once

#include <windows.h>

#include <functional>

#include "batch/SymbolFile.h"
#include "program/Texts.h"

struct TBatchDialogState;

// What the dialog keeps from one use to the next while the program runs:
// the choices last made. Owned by the main window.
class TBatchMemory {
public:
    TBatchMemory();
    ~TBatchMemory();
    TBatchMemory(const TBatchMemory&) = delete;
    TBatchMemory& operator=(const TBatchMemory&) = delete;
    TBatchDialogState& State() { return *FState; }

private:
    TBatchDialogState* FState;
};

// Opens the dialog. Settings gives every row's symbol settings from the main
// window as they are when Start is pressed (its format is the dialog's own
// choice), or nothing, having told the user why (a refused field).
void RunBatchDialog(HWND Owner, tasselgrid::TLanguage Language, HFONT Font, int Dpi, TBatchMemory& Memory,
                    const std::function<std::optional<TSymbolSettings>()>& Settings);
