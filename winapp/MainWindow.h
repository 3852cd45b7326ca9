// The main window: the option column, the text field, the scroll box with
// the preview and the about panel, and the output buttons.
#pragma once

#include <windows.h>

#include "program/Texts.h"

// Registers the classes of the main window, its scroll box and the preview.
void RegisterMainWindowClasses(HINSTANCE Instance);
HWND CreateMainWindow(HINSTANCE Instance, tasselgrid::TLanguage Language);
// The window's shortcuts, for TranslateAccelerator in the message loop.
HACCEL CreateShortcuts();
