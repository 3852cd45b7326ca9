// The output settings dialog: the quiet zone, the background (as designed, a
// colour, or transparent) and the symbol's size in millimetres, from which
// the module size field is set. Modal over the main window, in its language,
// its font and its resolution; the dialog manager's keys (Tab, Enter,
// Escape, the labels' access keys). It tells what the files will measure and
// warns about colours that scanners read badly, never refusing them.
#pragma once

#include <windows.h>

#include <optional>
#include <string>

#include "output/OutputSymbol.h"
#include "program/OutputSettings.h"
#include "program/Texts.h"

struct TOutputSettingsAccepted {
    tasselgrid::TOutputSettings Settings;
    std::optional<int32_t> ModuleSize;  // the module size field's new value, from a size typed
};

// Opens the dialog on Settings, for Symbol (the window's, its settings
// applied) written at the resolution the field DpiText holds; Custom is the
// colour dialog's row of custom colours. Returns what OK accepts, nothing
// when cancelled. A refused field is said, and the dialog stays open with
// the focus in it.
std::optional<TOutputSettingsAccepted> RunOutputSettingsDialog(HWND Owner, tasselgrid::TLanguage Language, HFONT Font,
                                                               int Dpi, const tasselgrid::TOutputSettings& Settings,
                                                               const TOutputSymbol& Symbol,
                                                               const std::u16string& DpiText, COLORREF (&Custom)[16]);
