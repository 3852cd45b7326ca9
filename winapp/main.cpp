// Tasselgrid.exe: the program on Win32. It binds Tarnwick.dll through its
// import table, as any client of the library does.
#include <windows.h>

#include <commctrl.h>
#include <shellapi.h>
#include <shlobj.h>

#include <string>

#include "winapp/MainWindow.h"
#include "winapp/WinText.h"

namespace {

// Chinese under a Chinese user interface language, English under any other.
tasselgrid::TLanguage UserLanguage()
{
    return PRIMARYLANGID(GetUserDefaultUILanguage()) == LANG_CHINESE ? tasselgrid::TLanguage::Chinese
                                                                     : tasselgrid::TLanguage::English;
}

// Where the installer records the folder it installed into (the default
// value of this key, for all users or for the one who installed).
const wchar_t kInstallKey[] = L"Software\\The Tarnwick authors\\Tasselgrid";

// A folder as one spelling: full, long names, no trailing backslash.
std::wstring Canonical(const std::wstring& Folder)
{
    wchar_t full[MAX_PATH * 2] = L"";
    if (GetFullPathNameW(Folder.c_str(), MAX_PATH * 2, full, nullptr) == 0)
        return Folder;
    std::wstring path = full;
    wchar_t longer[MAX_PATH * 2] = L"";
    const DWORD n = GetLongPathNameW(path.c_str(), longer, MAX_PATH * 2);
    if (n > 0 && n < MAX_PATH * 2)
        path = longer;
    while (path.size() > 3 && (path.back() == L'\\' || path.back() == L'/'))
        path.pop_back();
    return path;
}

// Whether this program runs from the folder the installer put it in. The
// installer's own record is compared, not the folder's name: a zip unpacked
// under Program Files is not an installation, and an installation into
// another folder still is.
bool RunsInstalled()
{
    const std::wstring own = Canonical(ProgramFolder());
    for (HKEY root : {HKEY_LOCAL_MACHINE, HKEY_CURRENT_USER}) {
        wchar_t folder[MAX_PATH * 2] = L"";
        DWORD size = sizeof folder;
        if (RegGetValueW(root, kInstallKey, nullptr, RRF_RT_REG_SZ, nullptr, folder, &size) != ERROR_SUCCESS)
            continue;
        if (CompareStringOrdinal(Canonical(folder).c_str(), -1, own.c_str(), -1, TRUE) == CSTR_EQUAL)
            return true;
    }
    return false;
}

// The first-start record: in the user's application data when installed
// (Program Files is not the user's to write), else beside the program.
std::wstring RecordPath()
{
    if (RunsInstalled()) {
        PWSTR roaming = nullptr;
        if (SUCCEEDED(SHGetKnownFolderPath(FOLDERID_RoamingAppData, KF_FLAG_CREATE, nullptr, &roaming))) {
            std::wstring folder = std::wstring(roaming) + L"\\Tasselgrid";
            CoTaskMemFree(roaming);
            CreateDirectoryW(folder.c_str(), nullptr);
            return folder + L"\\Tasselgrid.ini";
        }
    }
    std::wstring ini = ProgramPath();
    const size_t dot = ini.find_last_of(L'.');
    return (dot != std::wstring::npos && dot > ini.find_last_of(L"\\/") ? ini.substr(0, dot) : ini) + L".ini";
}

// The first start is recorded in an INI file; the help page opens once, at
// that start.
void CheckFirstStart()
{
    const std::wstring ini = RecordPath();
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
    // The batch dialog's list of rows and progress bar besides the standard controls.
    INITCOMMONCONTROLSEX controls{sizeof controls, ICC_STANDARD_CLASSES | ICC_LISTVIEW_CLASSES | ICC_PROGRESS_CLASS};
    InitCommonControlsEx(&controls);
    // The batch dialog's file and folder choosers are COM objects of the shell.
    const HRESULT com = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED | COINIT_DISABLE_OLE1DDE);
    RegisterMainWindowClasses(Instance);
    HWND main = CreateMainWindow(Instance, UserLanguage());
    if (main == nullptr)
        return 1;
    ShowWindow(main, Show);
    UpdateWindow(main);
    CheckFirstStart();
    HACCEL shortcuts = CreateShortcuts();
    MSG message;
    while (GetMessageW(&message, nullptr, 0, 0) > 0) {
        // The shortcuts first; then Tab, Shift+Tab and the access keys.
        if (TranslateAcceleratorW(main, shortcuts, &message) != 0 || IsDialogMessageW(main, &message))
            continue;
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
    DestroyAcceleratorTable(shortcuts);
    if (SUCCEEDED(com))
        CoUninitialize();
    return static_cast<int>(message.wParam);
}
