/*
 * Builds the program's dialogs in code. RunDialog starts a modal dialog from a template with no
 * items. CreateControl adds each child at zero size, and Place gives it its bounds. TextWidth and
 * TextHeight measure text in the font selected into a DC, and those sizes are what Place is fed.
 * The template's position and size are zero, so the frame has no size until CentreOver computes it
 * from the client size.
 */
#include "winapp/DialogParts.h"

#include <algorithm>
#include <string>

#include "winapp/WinText.h"

INT_PTR RunDialog(HWND Owner, DLGPROC Proc, LPARAM Param)
{
    // DLGTEMPLATE's words (style, extended style, no items, position and
    // size), then no menu, the dialog class and an empty title.
    const DWORD style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME;
    const DWORD exStyle = WS_EX_DLGMODALFRAME;
    // Every word after the fourth is zero: no items, zero position and size, no menu, the default
    // class and an empty title. alignas gives the array the DWORD alignment a dialog template
    // needs.
    alignas(DWORD) WORD dialogTemplate[12] = {LOWORD(style), HIWORD(style), LOWORD(exStyle), HIWORD(exStyle)};
    return DialogBoxIndirectParamW(reinterpret_cast<HINSTANCE>(GetWindowLongPtrW(Owner, GWLP_HINSTANCE)),
                                   reinterpret_cast<LPCDLGTEMPLATEW>(dialogTemplate), Owner, Proc, Param);
}

HWND CreateControl(HWND Dialog, HFONT Font, const wchar_t* Class, DWORD Style, int Id, std::u16string_view Caption,
                   DWORD ExStyle)
{
    // Zero position and size; Place gives the bounds later, so the font is set without a redraw.
    HWND h = CreateWindowExW(ExStyle, Class, Wide(std::u16string(Caption)), WS_CHILD | WS_VISIBLE | Style, 0, 0, 0, 0,
                             Dialog, reinterpret_cast<HMENU>(static_cast<INT_PTR>(Id)),
                             reinterpret_cast<HINSTANCE>(GetWindowLongPtrW(Dialog, GWLP_HINSTANCE)), nullptr);
    SendMessageW(h, WM_SETFONT, reinterpret_cast<WPARAM>(Font), FALSE);
    return h;
}

void Place(HWND Control, int Left, int Top, int Width, int Height)
{
    SetWindowPos(Control, nullptr, Left, Top, Width, Height, SWP_NOZORDER | SWP_NOACTIVATE);
}

int TextWidth(HDC Dc, std::u16string_view Text)
{
    SIZE size{0, 0};
    GetTextExtentPoint32W(Dc, reinterpret_cast<const wchar_t*>(Text.data()), static_cast<int>(Text.size()), &size);
    return size.cx;
}

int TextHeight(HDC Dc, std::u16string_view Text, int Width)
{
    // The rectangle is kept at least one pixel wide; top is 0, so r.bottom after DT_CALCRECT is
    // the wrapped height.
    RECT r = {0, 0, std::max(Width, 1), 0};
    DrawTextW(Dc, reinterpret_cast<const wchar_t*>(Text.data()), static_cast<int>(Text.size()), &r,
              DT_CALCRECT | DT_WORDBREAK | DT_NOPREFIX);
    return r.bottom;
}

void CentreOver(HWND Dialog, HWND Owner, int ClientWidth, int ClientHeight)
{
    RECT frame = {0, 0, ClientWidth, ClientHeight};
    // The client size becomes the frame size, using the dialog's own style and extended style.
    AdjustWindowRectEx(&frame, static_cast<DWORD>(GetWindowLongW(Dialog, GWL_STYLE)), FALSE,
                       static_cast<DWORD>(GetWindowLongW(Dialog, GWL_EXSTYLE)));
    const int w = frame.right - frame.left, h = frame.bottom - frame.top;
    RECT owner;
    GetWindowRect(Owner, &owner);
    MONITORINFO monitor{};
    monitor.cbSize = sizeof monitor;
    GetMonitorInfoW(MonitorFromWindow(Owner, MONITOR_DEFAULTTONEAREST), &monitor);
    const RECT& work = monitor.rcWork;
    // Centred on the owner, then kept inside the work area; for example, owner 100..900 and w 400
    // give left 300. The max keeps the upper bound from falling below work.left when the dialog is
    // wider than the work area, so it sits at the left edge.
    const int left = std::clamp(static_cast<int>((owner.left + owner.right - w) / 2), static_cast<int>(work.left),
                                std::max(static_cast<int>(work.left), static_cast<int>(work.right) - w));
    const int top = std::clamp(static_cast<int>((owner.top + owner.bottom - h) / 2), static_cast<int>(work.top),
                               std::max(static_cast<int>(work.top), static_cast<int>(work.bottom) - h));
    SetWindowPos(Dialog, nullptr, left, top, w, h, SWP_NOZORDER | SWP_NOACTIVATE);
}
