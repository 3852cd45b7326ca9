// What both drivers of the program under wine check with: a tally of
// checks, a control's text, and a dialog's layout.
#pragma once

#include <windows.h>

#include <cstdio>
#include <string>
#include <utility>
#include <vector>

// Counts shared by every Check call; the batch driver prints them and exits nonzero when Failed is
// not zero.
inline int Passed = 0;
inline int Failed = 0;

inline void Check(bool Ok, const std::string& What)
{
    if (Ok) {
        ++Passed;
    } else {
        // Only failures print, flushed at once so they appear in order with the driver's other
        // output.
        ++Failed;
        std::printf("FAIL: %s\n", What.c_str());
        std::fflush(stdout);
    }
}

inline std::string Utf8(const std::wstring& Text)
{
    // Sizing call: with a null buffer it returns the bytes needed, which the second call then
    // fills exactly.
    const int n =
        WideCharToMultiByte(CP_UTF8, 0, Text.data(), static_cast<int>(Text.size()), nullptr, 0, nullptr, nullptr);
    std::string out(static_cast<size_t>(n), '\0');
    WideCharToMultiByte(CP_UTF8, 0, Text.data(), static_cast<int>(Text.size()), out.data(), n, nullptr, nullptr);
    return out;
}

inline std::wstring TextOf(HWND Window)
{
    // One extra for the terminator; resize then keeps only the count WM_GETTEXT says it copied.
    std::wstring text(static_cast<size_t>(SendMessageW(Window, WM_GETTEXTLENGTH, 0, 0)) + 1, L'\0');
    text.resize(static_cast<size_t>(
        SendMessageW(Window, WM_GETTEXT, static_cast<WPARAM>(text.size()), reinterpret_cast<LPARAM>(text.data()))));
    return text;
}

// Every visible control inside the client area and clear of every other.
inline std::string LayoutFault(HWND Dialog)
{
    RECT client;
    GetClientRect(Dialog, &client);
    std::vector<std::pair<HWND, RECT>> shown;
    for (HWND c = GetWindow(Dialog, GW_CHILD); c != nullptr; c = GetWindow(c, GW_HWNDNEXT)) {
        if (!IsWindowVisible(c))
            continue;
        RECT r;
        GetWindowRect(c, &r);
        // Converts from screen to the dialog's client coordinates, the frame client is in, so the
        // bounds test compares like with like.
        MapWindowPoints(HWND_DESKTOP, Dialog, reinterpret_cast<POINT*>(&r), 2);
        if (r.left < client.left || r.top < client.top || r.right > client.right || r.bottom > client.bottom)
            return "control " + std::to_string(GetDlgCtrlID(c)) + " outside the dialog";
        for (const auto& [other, o] : shown) {
            RECT both;
            // Each control is tested only against earlier shown ones, so each pair is checked
            // once; an empty result means no fault.
            if (IntersectRect(&both, &r, &o))
                return "controls " + std::to_string(GetDlgCtrlID(other)) + " and " + std::to_string(GetDlgCtrlID(c)) +
                       " overlap";
        }
        shown.emplace_back(c, r);
    }
    return {};
}
