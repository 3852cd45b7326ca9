// The colour box: an owner-drawn drop-down list of the standard, extended and
// system colours, each with a swatch and its name; black first.
#pragma once

#include <windows.h>

#include "program/Texts.h"

void FillColorBox(HWND Box, tasselgrid::TLanguage Language);
// The selected colour as plain RGB (a system colour resolved now).
COLORREF SelectedColor(HWND Box);
void MeasureColorItem(MEASUREITEMSTRUCT& Item, int Height);
void DrawColorItem(const DRAWITEMSTRUCT& Item);
