// Tasselgrid.exe: the program on Win32. It binds Tarnwick.dll through its
// import table, as any client of the library does.
#include <windows.h>

#include <commctrl.h>
#include <shellapi.h>

#include <string>

#include "MainWindow.h"
#include "WinText.h"

namespace {

// Chinese under a Chinese user interface language, English under any other.
tasselgrid::TLanguage UserLanguage()
{
    return PRIMARYLANGID(GetUserDefaultUILanguage()) == LANG_CHINESE ? tasselgrid::TLanguage::Chinese
                                                                      : tasselgrid::TLanguage::English;
}

// The first start is recorded in an INI file beside the program; the help
// page opens once, at that start.
void CheckFirstStart()
{
    std::wstring ini = ProgramPath();
    const size_t dot = ini.find_last_of(L'.');
    ini = (dot != std::wstring::npos && dot > ini.find_last_of(L"\\/") ? ini.substr(0, dot) : ini) + L".ini";
    const bool started = GetPrivateProfileIntW(L"AppProperty", L"AppFirstStart", 0, ini.c_str()) != 0;
    if (started)
        return;
    WritePrivateProfileStringW(L"AppProperty", L"AppFirstStart", L"1", ini.c_str());
    const std::wstring page = HelpPagePath();
    ShellExecuteW(nullptr, L"open", page.c_str(), nullptr, nullptr, SW_SHOWMAXIMIZED);
}

}  // namespace

int WINAPI wWinMain(HINSTANCE Instance, HINSTANCE, PWSTR, int Show)
{
    INITCOMMONCONTROLSEX controls{sizeof controls, ICC_STANDARD_CLASSES};
    InitCommonControlsEx(&controls);
    RegisterMainWindowClasses(Instance);
    HWND main = CreateMainWindow(Instance, UserLanguage());
    if (main == nullptr)
        return 1;
    ShowWindow(main, Show);
    UpdateWindow(main);
    CheckFirstStart();
    MSG message;
    while (GetMessageW(&message, nullptr, 0, 0) > 0) {
        if (IsDialogMessageW(main, &message))
            continue;
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
    return static_cast<int>(message.wParam);
}
