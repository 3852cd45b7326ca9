// The preview: a child window that keeps the symbol's rectangles, sizes
// itself to the symbol plus its margin, centres itself in its parent and
// tells its parent (WM_COMMAND with kPreviewBuilt) after every build.
#pragma once

#include <windows.h>

#include <cstdint>
#include <string>
#include <vector>

#include "Texts.h"

constexpr WORD kPreviewBuilt = 1;

struct TPreviewState {
    tasselgrid::TLanguage Language = tasselgrid::TLanguage::English;
    std::u16string Data;
    uint32_t Options = 0;
    int32_t ModuleSize = 6;
    COLORREF DrawColor = 0;
    bool ShowRects = false;
    bool RandomColors = false;
    std::vector<RECT> RectList;
    RECT SymbolBounds = {0, 0, 0, 0};
    int SymbolMask = 0;
    int SymbolVersion = 0;
};

// Registers the window class; Language is the one its messages speak.
void RegisterPreviewClass(HINSTANCE Instance);
HWND CreatePreview(HWND Parent, int Id, tasselgrid::TLanguage Language);
TPreviewState& PreviewState(HWND Preview);

// Setters: an unchanged value does nothing. Those that encode report the
// capacity message and keep the previous value on failure.
void SetPreviewData(HWND Preview, const std::u16string& Data);
void SetPreviewOptions(HWND Preview, uint32_t Options);
void SetPreviewModuleSize(HWND Preview, int32_t ModuleSize);
void SetPreviewColor(HWND Preview, COLORREF Color);
void SetPreviewShowRects(HWND Preview, bool On);
void SetPreviewRandomColors(HWND Preview, bool On);
// Centres the preview in its parent again (after the parent was resized).
void CentrePreview(HWND Preview);
