// What the program's dialogs are made of: each is an empty template whose
// controls are made in code, sized to the dialog's font and resolution, so
// that one dialog serves both languages and every scale.
#pragma once

#include <windows.h>

#include <string_view>

// Runs a modal dialog over Owner from an empty template; Param reaches
// Proc's WM_INITDIALOG. The dialog's result.
INT_PTR RunDialog(HWND Owner, DLGPROC Proc, LPARAM Param);

// A visible child of Dialog in Font. Created in the order of Tab, each label
// just before its control, which Windows then names after it.
HWND CreateControl(HWND Dialog, HFONT Font, const wchar_t* Class, DWORD Style, int Id, std::u16string_view Caption,
                   DWORD ExStyle = 0);

void Place(HWND Control, int Left, int Top, int Width, int Height);

// The width of Text on one line, and its height wrapped in Width as a
// static draws it, in the font selected into Dc.
int TextWidth(HDC Dc, std::u16string_view Text);
int TextHeight(HDC Dc, std::u16string_view Text, int Width);

// Centres the dialog, its client area ClientWidth x ClientHeight, over its
// owner, within the owner's monitor's work area.
void CentreOver(HWND Dialog, HWND Owner, int ClientWidth, int ClientHeight);
