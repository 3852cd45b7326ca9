// The preview: a child window that keeps the symbol's rectangles, sizes
// itself to the symbol plus its margin, centres itself in its parent and
// tells its parent (WM_COMMAND with kPreviewBuilt) after every build.
//
// The text and the option word are always the last ones given, so that they
// equal what the window's controls show. When they make no symbol, the last
// symbol stays on screen greyed, struck through and marked out of date (a
// line of text in a sibling window) until a build succeeds; an empty text
// builds nothing and is never out of date.
#pragma once

#include <windows.h>

#include <cstdint>
#include <string>
#include <vector>

#include "program/Texts.h"

constexpr WORD kPreviewBuilt = 1;

struct TPreviewState {
    tasselgrid::TLanguage Language = tasselgrid::TLanguage::English;
    std::u16string Data;
    uint32_t Options = 0;
    int32_t ModuleSize = 6;  // logical pixels (1/96 inch) a module, as the outputs read it
    int Dpi = 96;            // the window's: a module is drawn ModuleSize x Dpi / 96 pixels wide
    COLORREF DrawColor = 0;
    bool ShowRects = false;
    bool RandomColors = false;
    std::vector<RECT> RectList;
    RECT SymbolBounds = {0, 0, 0, 0};
    int SymbolMask = 0;
    int SymbolVersion = 0;
    bool OutOfDate = false;
    HFONT Font = nullptr;  // the mark's
    HWND OutOfDateMark = nullptr;
};

// Registers the window classes; Language is the one its messages speak,
// Font the out-of-date mark's, MarkId that mark's control identifier.
void RegisterPreviewClass(HINSTANCE Instance);
HWND CreatePreview(HWND Parent, int Id, int MarkId, tasselgrid::TLanguage Language, HFONT Font);
TPreviewState& PreviewState(HWND Preview);

// Setters: an unchanged value does nothing. Those that encode keep the new
// value even when it makes no symbol: they report the capacity message and
// mark the preview out of date.
void SetPreviewData(HWND Preview, const std::u16string& Data);
void SetPreviewOptions(HWND Preview, uint32_t Options);
void SetPreviewModuleSize(HWND Preview, int32_t ModuleSize);
void SetPreviewColor(HWND Preview, COLORREF Color);
void SetPreviewShowRects(HWND Preview, bool On);
void SetPreviewRandomColors(HWND Preview, bool On);
// The window's resolution, after a change: the symbol is drawn again at
// its scale, its module size unchanged.
void SetPreviewDpi(HWND Preview, int Dpi);
// Centres the preview in its parent again (after the parent was resized).
void CentrePreview(HWND Preview);
// The out-of-date mark's font, after a change of resolution; the caller
// keeps it alive.
void SetPreviewFont(HWND Preview, HFONT Font);
