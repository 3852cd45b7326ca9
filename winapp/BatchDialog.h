// The batch dialog: a file of rows in, a folder of symbol files out, with the
// main window's options for every row. Modal over the main window, in its
// language, its font and its resolution; its choices, checks and texts are
// the program core's (program/batch). The batch runs on a worker thread; the
// dialog reads its progress on a timer, twenty times a second however fast
// the rows go, so that it stays responsive.
#pragma once

#include <windows.h>

#include <functional>
#include <optional>

#include "batch/SymbolFile.h"
#include "program/Texts.h"
#include "program/batch/BatchForm.h"

// Every row's symbol settings, from the main window as it is when Start is
// pressed (the format is the dialog's own choice); nothing, the user told
// why, while one of its fields holds a refused value.
using TSymbolSettingsSource = std::function<std::optional<TSymbolSettings>()>;

// Opens the dialog on Choices, the choices of its last use in this run,
// which it leaves as they were when it closed.
void RunBatchDialog(HWND Owner, tasselgrid::TLanguage Language, HFONT Font, int Dpi, tasselgrid::TBatchChoices& Choices,
                    const TSymbolSettingsSource& Settings);
