// The outputs of the main window.
#pragma once

#include <windows.h>

#include <string>

#include "output/Metafile.h"
#include "output/OutputSymbol.h"
#include "program/OutputSettings.h"
#include "program/Texts.h"

struct TOutputContext {
    HWND Main = nullptr;
    tasselgrid::TLanguage Language = tasselgrid::TLanguage::English;
    TOutputSymbol Symbol;                  // the output settings applied
    tasselgrid::TOutputSettings Settings;  // the window's output settings
    bool Black = true;                     // black chosen: the bitmap is monochrome
    bool HasRects = false;                 // the preview shows a symbol
    bool OutOfDate = false;                // the symbol shown is not that of the controls
    std::u16string ModuleSizeText;         // the module size field
    std::u16string DpiText;                // the output resolution field
    // The last name chosen in any save dialog, kept by the window: the next
    // dialog offers it, turned into a name of its own formats.
    std::u16string* LastFileName = nullptr;
};

// The screen as GDI records against it: its pixels and millimetres; the
// program's metafiles carry it as their reference device.
TReferenceDevice ScreenReference(HDC Screen);

// Each output first refuses, with that field's message, while the module
// size or the output resolution field holds a refused value.

// The bitmap dialog: a BMP or a PNG through the shared writers, as the name
// chosen says, saved whole or not at all. A BMP with a transparent
// background chosen is white behind the symbol, and the user is told.
void SaveBitmapOutput(const TOutputContext& Context);

// The vector dialog: the Enhanced Metafile recorded by GDI with the screen
// as reference device, its header rescaled to the output resolution, or an
// SVG, PDF or EPS through the shared writers, as the name chosen says. The
// metafile also goes on the clipboard as CF_ENHMETAFILE. A chosen background
// is painted over the whole picture, the quiet zone included.
void SaveMetafileOutput(const TOutputContext& Context);
void CopyMetafileOutput(const TOutputContext& Context);

// Whether the system has a printer; and one page with the symbol on the
// default printer, without a dialog, its corner a quarter inch into the
// printable area. Errors are reported in a message box.
bool HasPrinter();
void PrintOutput(const TOutputContext& Context);
