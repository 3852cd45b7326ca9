// The colour box: an owner-drawn drop-down list of the standard, extended and
// system colours, each with a swatch and its name; black first, "More
// colours…" last, and before it, once one is chosen, the custom entry.
#pragma once

#include <windows.h>

#include "program/Texts.h"

void FillColorBox(HWND Box, tasselgrid::TLanguage Language);
// Whether item Index is "More colours…".
bool IsMoreColours(HWND Box, int Index);
// "More colours…" chosen: the system's colour dialog, opened on the colour of
// item Previous, Custom its row of custom colours. A colour chosen becomes
// the custom entry, selected; cancelled, item Previous is selected again.
// Whether a colour was chosen.
bool ChooseMoreColours(HWND Owner, HWND Box, int Previous, tasselgrid::TLanguage Language, COLORREF (&Custom)[16]);
// Selects the first plain item of Color, or else the custom entry made for it.
void SelectColor(HWND Box, COLORREF Color, tasselgrid::TLanguage Language);
// The selected colour as plain RGB (a system colour resolved now).
COLORREF SelectedColor(HWND Box);
void MeasureColorItem(MEASUREITEMSTRUCT& Item, int Height);
void DrawColorItem(const DRAWITEMSTRUCT& Item);
