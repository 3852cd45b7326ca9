// Works Tasselgrid.exe through its controls' messages, as a user's clicks
// would reach it: WM_SETTEXT and the text field's EN_CHANGE, CB_SETCURSEL with
// the CBN_SELCHANGE the list sends, BM_CLICK on check boxes and buttons, and
// the save dialog's file name. For each case it checks the status labels
// against the library's answer and the program core's texts, takes a picture
// of the display and saves the bitmap; the script compares those with zbar
// and with the Linux writer.
//   tst_tasselgrid.exe OUTPUT-FOLDER LANGUAGE(zh|en)
// Prints one line per saved file: "case N TEXT-HEX LEVEL MASK VERSION ROTATION
// HANZI MODULE DPI COLOUR", then "N passed, N failed".
#include <windows.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <initializer_list>
#include <string>
#include <vector>

#include "Tarnwick.h"
#include "output/OutputSymbol.h"
#include "program/Controls.h"
#include "program/OutputSettings.h"
#include "program/ReplacedCharacters.h"
#include "program/TextData.h"
#include "program/Texts.h"
#include "program/content/ContentKinds.h"
#include "tests/windows/DriverChecks.h"
#include "winapp/ControlIds.h"

namespace {

using tasselgrid::TLanguage;

// The client area's height at 96 dpi: the designed 520 and the two rows of
// added buttons below Print's (a 25-pixel button and its 3-pixel gap each).
constexpr int kClientHeight = 576;

struct TCase {
    const wchar_t* Text;
    int Level, Mask, Version, Rotation;  // item indexes
    bool Hanzi;
    const wchar_t* Module;
    const wchar_t* Dpi;
    int Colour;  // item index of the colour box: 0 black, 9 red
    const char* Why;
};

const TCase kCases[] = {
    // text                     L  M  V  R  hanzi module dpi    colour  why
    {L"Tarnwick 1", 0, 0, 0, 0, false, L"6", L"300", 0, "the window's defaults"},
    {L"HELLO WORLD 12345", 3, 4, 5, 2, false, L"4", L"150", 0, "fixed mask and version, a quarter turn right"},
    {L"https://example.org/q?a=1&b=2", 1, 0, 2, 1, false, L"5", L"96", 9, "a colour: a 24-bit bitmap, turned left"},
    {L"\u4e2d\u6587\u6761\u7801 QR", 2, 1, 0, 3, true, L"4", L"200", 0, "Chinese-character mode, a half turn"},
};

HWND Main = nullptr;

HWND Control(int Id)
{
    if (HWND h = GetDlgItem(Main, Id))
        return h;
    return GetDlgItem(GetDlgItem(Main, IdScrBox), Id);
}

void Pick(int Id, int Index)
{
    HWND list = Control(Id);
    SendMessageW(list, CB_SETCURSEL, static_cast<WPARAM>(Index), 0);
    SendMessageW(Main, WM_COMMAND, MAKEWPARAM(Id, CBN_SELCHANGE), reinterpret_cast<LPARAM>(list));
}

void SetField(int Id, const wchar_t* Text)
{
    HWND field = Control(Id);
    SendMessageW(field, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(Text));
    // A multi-line edit sends no EN_CHANGE for WM_SETTEXT; typing would.
    SendMessageW(Main, WM_COMMAND, MAKEWPARAM(Id, EN_CHANGE), reinterpret_cast<LPARAM>(field));
}

void SetCheck(int Id, bool On)
{
    if ((SendMessageW(Control(Id), BM_GETCHECK, 0, 0) == BST_CHECKED) != On)
        SendMessageW(Control(Id), BM_CLICK, 0, 0);
}

// Waits for a window of this process's child, by polling; gives up after
// Tries. A dialog still open (Except) is not the one awaited.
HWND WaitForDialog(DWORD Process, int Tries, HWND Except = nullptr)
{
    for (int i = 0; i < Tries; ++i) {
        HWND found = nullptr;
        for (HWND w = FindWindowExW(nullptr, nullptr, L"#32770", nullptr); w != nullptr;
             w = FindWindowExW(nullptr, w, L"#32770", nullptr)) {
            DWORD pid = 0;
            GetWindowThreadProcessId(w, &pid);
            if (pid == Process && IsWindowVisible(w) && w != Except)
                found = w;
        }
        if (found != nullptr)
            return found;
        Sleep(100);
    }
    return nullptr;
}

std::vector<BYTE> ScreenPixels();
bool WriteScreen(const std::wstring& Path, const std::vector<BYTE>& Pixels);

// The whole display as a 24-bit BMP, once it no longer changes: a repaint
// in the program's process may still be under way when the driver asks.
bool SaveScreen(const std::wstring& Path, HANDLE Process)
{
    std::vector<BYTE> last;
    for (int i = 0; i < 100; ++i) {
        WaitForInputIdle(Process, 5000);
        SendMessageW(Main, WM_NULL, 0, 0);
        std::vector<BYTE> now = ScreenPixels();
        if (now == last)
            break;
        last = std::move(now);
        Sleep(50);
    }
    return WriteScreen(Path, last);
}

// The whole screen as a bottom-up 24-bit picture.
BITMAPINFOHEADER ScreenInfo()
{
    BITMAPINFOHEADER info{};
    info.biSize = sizeof info;
    info.biWidth = GetSystemMetrics(SM_CXSCREEN);
    info.biHeight = GetSystemMetrics(SM_CYSCREEN);
    info.biPlanes = 1;
    info.biBitCount = 24;
    info.biCompression = BI_RGB;
    return info;
}

std::vector<BYTE> ScreenPixels()
{
    HDC screen = GetDC(nullptr);
    const int w = GetSystemMetrics(SM_CXSCREEN);
    const int h = GetSystemMetrics(SM_CYSCREEN);
    HDC memory = CreateCompatibleDC(screen);
    HBITMAP bitmap = CreateCompatibleBitmap(screen, w, h);
    HGDIOBJ old = SelectObject(memory, bitmap);
    BitBlt(memory, 0, 0, w, h, screen, 0, 0, SRCCOPY);
    SelectObject(memory, old);
    BITMAPINFOHEADER info = ScreenInfo();
    const DWORD stride = (static_cast<DWORD>(w) * 3 + 3) & ~3u;
    std::vector<BYTE> pixels(stride * static_cast<DWORD>(h));
    GetDIBits(memory, bitmap, 0, static_cast<UINT>(h), pixels.data(), reinterpret_cast<BITMAPINFO*>(&info),
              DIB_RGB_COLORS);
    DeleteObject(bitmap);
    DeleteDC(memory);
    ReleaseDC(nullptr, screen);
    return pixels;
}

bool WriteScreen(const std::wstring& Path, const std::vector<BYTE>& pixels)
{
    const BITMAPINFOHEADER info = ScreenInfo();
    BITMAPFILEHEADER file{};
    file.bfType = 0x4D42;  // "BM"
    file.bfOffBits = sizeof file + sizeof info;
    file.bfSize = file.bfOffBits + static_cast<DWORD>(pixels.size());
    FILE* out = _wfopen(Path.c_str(), L"wb");
    if (out == nullptr)
        return false;
    bool ok = std::fwrite(&file, sizeof file, 1, out) == 1 && std::fwrite(&info, sizeof info, 1, out) == 1 &&
              std::fwrite(pixels.data(), 1, pixels.size(), out) == pixels.size();
    ok = std::fclose(out) == 0 && ok;
    return ok;
}

std::vector<BYTE> ReadFile(const std::wstring& Path)
{
    std::vector<BYTE> bytes;
    FILE* in = _wfopen(Path.c_str(), L"rb");
    if (in == nullptr)
        return bytes;
    BYTE buffer[65536];
    for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, in)) > 0;)
        bytes.insert(bytes.end(), buffer, buffer + n);
    std::fclose(in);
    return bytes;
}

int32_t I32(const std::vector<BYTE>& Bytes, size_t Offset)
{
    int32_t v = 0;
    if (Offset + 4 <= Bytes.size())
        std::memcpy(&v, Bytes.data() + Offset, 4);
    return v;
}

// Presses Button and answers the message box it shows with OK.
bool PressAndConfirm(DWORD Process, int Button)
{
    PostMessageW(Control(Button), BM_CLICK, 0, 0);
    HWND box = WaitForDialog(Process, 100);
    if (box == nullptr)
        return false;
    PostMessageW(box, WM_COMMAND, IDOK, 0);
    for (int i = 0; i < 100 && IsWindow(box); ++i)
        Sleep(100);
    return !IsWindow(box);
}

// The clipboard's Enhanced Metafile, read from this second process.
std::vector<BYTE> ClipboardMetafile()
{
    std::vector<BYTE> bytes;
    if (!OpenClipboard(nullptr))
        return bytes;
    if (HENHMETAFILE metafile = static_cast<HENHMETAFILE>(GetClipboardData(CF_ENHMETAFILE))) {
        bytes.resize(GetEnhMetaFileBits(metafile, 0, nullptr));
        GetEnhMetaFileBits(metafile, static_cast<UINT>(bytes.size()), bytes.data());
    }
    CloseClipboard();
    return bytes;
}

bool SaveThroughDialog(DWORD Process, int Button, const std::wstring& Path)
{
    DeleteFileW(Path.c_str());
    PostMessageW(Control(Button), BM_CLICK, 0, 0);
    HWND dialog = WaitForDialog(Process, 100);
    if (dialog == nullptr)
        return false;
    // The file name box: the explorer dialog's combo box, or the older edit.
    HWND name = GetDlgItem(dialog, 0x47C);
    if (name == nullptr)
        name = GetDlgItem(dialog, 0x480);
    if (name == nullptr)
        return false;
    SendMessageW(name, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(Path.c_str()));
    // Posted: a dialog that objects to the name must not hold the driver.
    PostMessageW(GetDlgItem(dialog, IDOK), BM_CLICK, 0, 0);
    for (int i = 0; i < 100 && GetFileAttributesW(Path.c_str()) == INVALID_FILE_ATTRIBUTES; ++i)
        Sleep(100);
    return GetFileAttributesW(Path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

// The file name box of a save dialog: the explorer dialog's combo box, or
// the older edit; none in a message box.
HWND NameBox(HWND Dialog)
{
    if (HWND name = GetDlgItem(Dialog, 0x47C))
        return name;
    return GetDlgItem(Dialog, 0x480);
}

// Presses Button; the save dialog it opens, or none.
HWND OpenSaveDialog(DWORD Process, int Button)
{
    PostMessageW(Control(Button), BM_CLICK, 0, 0);
    HWND dialog = WaitForDialog(Process, 100);
    return dialog != nullptr && NameBox(dialog) != nullptr ? dialog : nullptr;
}

// Chooses the save dialog's filter Index, as a click in its list of types would.
void ChooseFilter(HWND Dialog, int Index)
{
    HWND types = GetDlgItem(Dialog, 0x470);
    SendMessageW(types, CB_SETCURSEL, static_cast<WPARAM>(Index), 0);
    // The dialog takes the choice when the list closes on it.
    SendMessageW(Dialog, WM_COMMAND, MAKEWPARAM(0x470, CBN_SELENDOK), reinterpret_cast<LPARAM>(types));
}

// Types Name into Dialog and presses Save; posted, so that a question the
// dialog asks does not hold the driver.
void TypeAndSave(HWND Dialog, const std::wstring& Name)
{
    SendMessageW(NameBox(Dialog), WM_SETTEXT, 0, reinterpret_cast<LPARAM>(Name.c_str()));
    PostMessageW(GetDlgItem(Dialog, IDOK), BM_CLICK, 0, 0);
}

// Waits until Path holds bytes other than Before, answering Yes to every
// question on the way, as a user sure of the name would. A save dialog that
// opens again is returned instead; none when the file was written or the
// wait gave up.
HWND AwaitSaved(DWORD Process, HWND Dialog, const std::wstring& Path, const std::vector<BYTE>& Before)
{
    HWND answered = nullptr;
    for (int i = 0; i < 100; ++i) {
        const std::vector<BYTE> now = ReadFile(Path);
        if (!now.empty() && now != Before)
            return nullptr;
        for (HWND box = FindWindowExW(nullptr, nullptr, L"#32770", nullptr); box != nullptr;
             box = FindWindowExW(nullptr, box, L"#32770", nullptr)) {
            DWORD pid = 0;
            GetWindowThreadProcessId(box, &pid);
            if (pid != Process || !IsWindowVisible(box) || box == Dialog || box == answered)
                continue;
            if (NameBox(box) != nullptr)
                return box;
            PostMessageW(box, WM_COMMAND, IDYES, 0);
            answered = box;
        }
        Sleep(100);
    }
    return nullptr;
}

bool IsBitmap(const std::vector<BYTE>& Bytes) { return Bytes.size() > 54 && Bytes[0] == 'B' && Bytes[1] == 'M'; }

bool IsMetafile(const std::vector<BYTE>& Bytes)
{
    return I32(Bytes, 0) == 1 && I32(Bytes, 40) == 0x464D4520;  // EMR_HEADER, " EMF"
}

bool StartsWith(const std::vector<BYTE>& Bytes, std::string_view Start)
{
    return Bytes.size() >= Start.size() && std::equal(Start.begin(), Start.end(), Bytes.begin(),
                                                      [](char a, BYTE b) { return static_cast<BYTE>(a) == b; });
}

// Each format the save dialogs write, known by its first bytes as the
// programs that open it know it.
bool IsPng(const std::vector<BYTE>& Bytes) { return StartsWith(Bytes, "\x89PNG\r\n\x1A\n"); }
bool IsSvg(const std::vector<BYTE>& Bytes)
{
    return StartsWith(Bytes, "<?xml") &&
           std::search(Bytes.begin(), Bytes.end(), std::begin("<svg"), std::end("<svg") - 1) != Bytes.end();
}
bool IsPdf(const std::vector<BYTE>& Bytes) { return StartsWith(Bytes, "%PDF-"); }
bool IsEps(const std::vector<BYTE>& Bytes) { return StartsWith(Bytes, "%!PS-Adobe-3.0 EPSF-3.0"); }

bool WriteBytes(const std::wstring& Path, const std::vector<BYTE>& Bytes)
{
    FILE* out = _wfopen(Path.c_str(), L"wb");
    if (out == nullptr)
        return false;
    const bool ok = std::fwrite(Bytes.data(), 1, Bytes.size(), out) == Bytes.size();
    return std::fclose(out) == 0 && ok;
}

// Whether a save dialog's name box shows Path: whole, or its file name in
// the folder the dialog opened in.
bool ShowsName(HWND Dialog, const std::wstring& Path)
{
    const std::wstring shown = TextOf(NameBox(Dialog));
    return shown == Path || shown == Path.substr(Path.find_last_of(L'\\') + 1);
}

// The texts of a window's children, as a message box holds its text in one.
std::vector<std::wstring> ChildTexts(HWND Window)
{
    std::vector<std::wstring> texts;
    for (HWND c = GetWindow(Window, GW_CHILD); c != nullptr; c = GetWindow(c, GW_HWNDNEXT))
        texts.push_back(TextOf(c));
    return texts;
}

// Answers this process's next dialog with OK; the texts it showed, empty
// when none came or it was a save dialog (which is cancelled instead).
std::vector<std::wstring> AnswerBox(DWORD Process, HWND Except = nullptr)
{
    HWND box = WaitForDialog(Process, 100, Except);
    if (box == nullptr)
        return {};
    const bool saveDialog = GetDlgItem(box, 0x47C) != nullptr || GetDlgItem(box, 0x480) != nullptr;
    std::vector<std::wstring> texts = saveDialog ? std::vector<std::wstring>() : ChildTexts(box);
    PostMessageW(box, WM_COMMAND, saveDialog ? IDCANCEL : IDOK, 0);
    for (int i = 0; i < 100 && IsWindow(box); ++i)
        Sleep(100);
    return texts;
}

bool Holds(const std::vector<std::wstring>& Texts, const std::u16string& Text)
{
    for (const std::wstring& t : Texts)
        if (t == std::wstring(Text.begin(), Text.end()))
            return true;
    return false;
}

size_t FileCount(const std::wstring& Folder)
{
    size_t n = 0;
    WIN32_FIND_DATAW found;
    HANDLE search = FindFirstFileW((Folder + L"\\*").c_str(), &found);
    if (search == INVALID_HANDLE_VALUE)
        return 0;
    do
        ++n;
    while (FindNextFileW(search, &found));
    FindClose(search);
    return n;
}

// Whether the display shows a pixel of this colour inside Area (screen
// coordinates); Pixels are bottom-up rows of blue, green, red.
bool ShowsColour(const std::vector<BYTE>& Pixels, const RECT& Area, BYTE R, BYTE G, BYTE B)
{
    const int w = GetSystemMetrics(SM_CXSCREEN);
    const int h = GetSystemMetrics(SM_CYSCREEN);
    const size_t stride = (static_cast<size_t>(w) * 3 + 3) & ~size_t{3};
    for (int y = std::max(0, static_cast<int>(Area.top)); y < std::min(h, static_cast<int>(Area.bottom)); ++y)
        for (int x = std::max(0, static_cast<int>(Area.left)); x < std::min(w, static_cast<int>(Area.right)); ++x) {
            const size_t p = static_cast<size_t>(h - 1 - y) * stride + static_cast<size_t>(x) * 3;
            if (p + 3 <= Pixels.size() && Pixels[p] == B && Pixels[p + 1] == G && Pixels[p + 2] == R)
                return true;
        }
    return false;
}

// The display's pixel at (X, Y), screen coordinates, as 0xRRGGBB; -1 off
// the display.
long PixelAt(const std::vector<BYTE>& Pixels, int X, int Y)
{
    const int w = GetSystemMetrics(SM_CXSCREEN);
    const int h = GetSystemMetrics(SM_CYSCREEN);
    const size_t stride = (static_cast<size_t>(w) * 3 + 3) & ~size_t{3};
    if (X < 0 || Y < 0 || X >= w || Y >= h)
        return -1;
    const size_t p = static_cast<size_t>(h - 1 - Y) * stride + static_cast<size_t>(X) * 3;
    if (p + 3 > Pixels.size())
        return -1;
    return (long{Pixels[p + 2]} << 16) | (long{Pixels[p + 1]} << 8) | long{Pixels[p]};
}

// How many pixels of Area, outside Except, are not one of Colours.
int OtherPixels(const std::vector<BYTE>& Pixels, const RECT& Area, const RECT& Except,
                std::initializer_list<long> Colours)
{
    int n = 0;
    for (int y = Area.top; y < Area.bottom; ++y)
        for (int x = Area.left; x < Area.right; ++x) {
            const POINT at{x, y};
            const long c = PixelAt(Pixels, x, y);
            if (!PtInRect(&Except, at) && c >= 0 && std::find(Colours.begin(), Colours.end(), c) == Colours.end())
                ++n;
        }
    return n;
}

RECT ScreenRect(HWND Window)
{
    RECT r;
    GetWindowRect(Window, &r);
    return r;
}

// Text on the clipboard, as a user copies it before pasting.
void PutOnClipboard(const std::wstring& Text)
{
    if (!OpenClipboard(nullptr))
        return;
    EmptyClipboard();
    if (HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, (Text.size() + 1) * sizeof(wchar_t))) {
        std::memcpy(GlobalLock(memory), Text.c_str(), (Text.size() + 1) * sizeof(wchar_t));
        GlobalUnlock(memory);
        if (SetClipboardData(CF_UNICODETEXT, memory) == nullptr)
            GlobalFree(memory);
    }
    CloseClipboard();
}

// Replaces the whole text of a field by the clipboard's, as Ctrl+A and
// Ctrl+V would; posted, since the program may answer with a message box.
void PasteInto(int Id, const std::wstring& Text)
{
    PutOnClipboard(Text);
    SendMessageW(Control(Id), EM_SETSEL, 0, -1);
    PostMessageW(Control(Id), WM_PASTE, 0, 0);
}

// A caption as it reads: the access key's '&' dropped, "&&" read as '&'.
std::wstring Shown(const std::wstring& Caption)
{
    std::wstring shown;
    for (size_t i = 0; i < Caption.size(); ++i)
        shown += Caption[i] == L'&' && i + 1 < Caption.size() ? Caption[++i] : Caption[i];
    return shown;
}

// The name Windows' accessibility gives a control: a field's or a list's is
// the text of the static before it (searched back among the siblings, up to
// a control that starts a group of tab stops), any other's its own text; the
// access key's '&' dropped.
std::wstring AccessibleName(HWND Control)
{
    if (Control == nullptr)
        return L"";
    const auto className = [](HWND Window) {
        wchar_t name[64] = L"";
        GetClassNameW(Window, name, 64);
        return std::wstring(name);
    };
    const std::wstring own = className(Control);
    if (CompareStringOrdinal(own.c_str(), -1, L"Edit", -1, TRUE) != CSTR_EQUAL &&
        CompareStringOrdinal(own.c_str(), -1, L"ComboBox", -1, TRUE) != CSTR_EQUAL)
        return Shown(TextOf(Control));
    for (HWND w = GetWindow(Control, GW_HWNDPREV); w != nullptr; w = GetWindow(w, GW_HWNDPREV)) {
        if (CompareStringOrdinal(className(w).c_str(), -1, L"Static", -1, TRUE) == CSTR_EQUAL)
            return Shown(TextOf(w));
        const LONG style = GetWindowLongW(w, GWL_STYLE);
        if ((style & (WS_GROUP | WS_TABSTOP)) == (WS_GROUP | WS_TABSTOP))
            break;
    }
    return L"";
}

// Brings the program's window to the foreground with the focus in Control,
// as a click would; whether both took. Pressed keys reach the foreground
// window only: under wine, once the console of a program started meanwhile
// (the page opener below) has closed, there is none, and they go nowhere.
bool Bring(DWORD Thread, HWND Control, HWND Window = Main)
{
    SetForegroundWindow(Window);
    // The focus is set from the program's input queue, joined for the while.
    if (AttachThreadInput(GetCurrentThreadId(), Thread, TRUE)) {
        SetFocus(Control);
        AttachThreadInput(GetCurrentThreadId(), Thread, FALSE);
    }
    GUITHREADINFO info{};
    info.cbSize = sizeof info;
    for (int i = 0; i < 100; ++i) {
        if (GetForegroundWindow() == Window && GetGUIThreadInfo(Thread, &info) && info.hwndFocus == Control)
            return true;
        Sleep(20);
    }
    return false;
}

// Keys pressed as the keyboard would: down in order, up in reverse.
void Press(std::initializer_list<WORD> Keys)
{
    std::vector<INPUT> inputs;
    for (WORD key : Keys) {
        INPUT in{};
        in.type = INPUT_KEYBOARD;
        in.ki.wVk = key;
        inputs.push_back(in);
    }
    for (auto key = Keys.end(); key != Keys.begin();) {
        INPUT in{};
        in.type = INPUT_KEYBOARD;
        in.ki.wVk = *--key;
        in.ki.dwFlags = KEYEVENTF_KEYUP;
        inputs.push_back(in);
    }
    SendInput(static_cast<UINT>(inputs.size()), inputs.data(), sizeof(INPUT));
}

// The program's focused control, once it is no longer Before (or after two
// seconds, when it stays).
HWND FocusAfter(DWORD Thread, HWND Before)
{
    GUITHREADINFO info{};
    info.cbSize = sizeof info;
    for (int i = 0; i < 100; ++i) {
        if (GetGUIThreadInfo(Thread, &info) && info.hwndFocus != Before)
            return info.hwndFocus;
        Sleep(20);
    }
    return info.hwndFocus;
}

// Returns once the program handled what was posted to it before (a message
// box it opened meanwhile is open by then).
void Settle()
{
    DWORD_PTR ignored = 0;
    SendMessageTimeoutW(Main, WM_NULL, 0, 0, SMTO_NORMAL, 30000, &ignored);
}

std::string Hex(const std::u16string& Text)
{
    std::string hex;
    for (char16_t c : Text) {
        char unit[8];
        std::snprintf(unit, sizeof unit, "%04X", static_cast<unsigned>(c));
        hex += unit;
    }
    return hex;
}

// Tells the script to read a picture of the display (a file in the output
// folder) with zbarimg, which must find Text there.
void ScreenToRead(const std::wstring& File, const std::u16string& Text)
{
    std::printf("screen %s %s\n", Utf8(File.substr(File.find_last_of(L'\\') + 1)).c_str(), Hex(Text).c_str());
    std::fflush(stdout);
}

// Starts the program at Path, waits for its main window, closes it and
// waits for the program to end: that the program runs from there.
int StartAndClose(const std::wstring& Path)
{
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process{};
    std::wstring command = L"\"" + Path + L"\"";
    if (!CreateProcessW(Path.c_str(), command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup,
                        &process)) {
        std::printf("FAIL: %s did not start\n0 passed, 1 failed\n", Utf8(Path).c_str());
        return 1;
    }
    WaitForInputIdle(process.hProcess, 30000);
    HWND window = nullptr;
    for (int i = 0; i < 300 && window == nullptr; ++i) {
        for (HWND w = FindWindowExW(nullptr, nullptr, L"TasselgridMain", nullptr); w != nullptr;
             w = FindWindowExW(nullptr, w, L"TasselgridMain", nullptr)) {
            DWORD pid = 0;
            GetWindowThreadProcessId(w, &pid);
            if (pid == process.dwProcessId && IsWindowVisible(w))
                window = w;
        }
        if (window == nullptr)
            Sleep(100);
    }
    Check(window != nullptr, "the window of " + Utf8(Path) + " appears");
    if (window != nullptr)
        PostMessageW(window, WM_CLOSE, 0, 0);
    else
        TerminateProcess(process.hProcess, 1);
    Check(WaitForSingleObject(process.hProcess, 30000) == WAIT_OBJECT_0, "the program ends when its window closes");
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    std::printf("%d passed, %d failed\n", Passed, Failed);
    return Failed == 0 ? 0 : 1;
}

// Runs the uninstaller of Folder silently and waits for it. The folder
// follows "_?=" unquoted, as the uninstaller requires, blanks and all; with
// it the uninstaller runs in place rather than from a copy that it does not
// wait for. wine would quote an argument with blanks, so the command line
// is made here.
int Uninstall(const std::wstring& Folder)
{
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process{};
    const std::wstring program = Folder + L"\\Uninstall.exe";
    std::wstring command = L"\"" + program + L"\" /S _?=" + Folder;
    if (!CreateProcessW(program.c_str(), command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup,
                        &process)) {
        std::printf("FAIL: %s did not start\n0 passed, 1 failed\n", Utf8(program).c_str());
        return 1;
    }
    Check(WaitForSingleObject(process.hProcess, 300000) == WAIT_OBJECT_0, "the uninstaller ends");
    DWORD code = 1;
    GetExitCodeProcess(process.hProcess, &code);
    Check(code == 0, "the uninstaller succeeds");
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    std::printf("%d passed, %d failed\n", Passed, Failed);
    return Failed == 0 ? 0 : 1;
}

// Starts Tasselgrid.exe from the current folder and waits for its window.
bool StartProgram(PROCESS_INFORMATION& Process)
{
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    std::wstring command = L"Tasselgrid.exe";
    if (!CreateProcessW(nullptr, command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &Process))
        return false;
    WaitForInputIdle(Process.hProcess, 30000);
    for (int i = 0; i < 300 && Main == nullptr; ++i) {
        Main = FindWindowW(L"TasselgridMain", nullptr);
        if (Main == nullptr)
            Sleep(100);
    }
    if (Main != nullptr)
        return true;
    TerminateProcess(Process.hProcess, 1);
    return false;
}

// Starts it on a display of Dpi dots per inch: wine reads the setting from
// the registry when a program starts, and it is put back at once.
bool StartProgramAt(PROCESS_INFORMATION& Process, DWORD Dpi)
{
    HKEY desktop = nullptr;
    if (RegCreateKeyExW(HKEY_CURRENT_USER, L"Control Panel\\Desktop", 0, nullptr, 0, KEY_QUERY_VALUE | KEY_SET_VALUE,
                        nullptr, &desktop, nullptr) != ERROR_SUCCESS)
        return false;
    DWORD before = 0, size = sizeof before;
    const bool had = RegQueryValueExW(desktop, L"LogPixels", nullptr, nullptr, reinterpret_cast<BYTE*>(&before),
                                      &size) == ERROR_SUCCESS;
    RegSetValueExW(desktop, L"LogPixels", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&Dpi), sizeof Dpi);
    const bool started = StartProgram(Process);
    if (had)
        RegSetValueExW(desktop, L"LogPixels", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&before), sizeof before);
    else
        RegDeleteValueW(desktop, L"LogPixels");
    RegCloseKey(desktop);
    return started;
}

void StopProgram(PROCESS_INFORMATION& Process)
{
    SendMessageW(Main, WM_CLOSE, 0, 0);
    Check(WaitForSingleObject(Process.hProcess, 30000) == WAIT_OBJECT_0, "the program ends when its window closes");
    CloseHandle(Process.hThread);
    CloseHandle(Process.hProcess);
    Main = nullptr;
}

int CloseProgram(PROCESS_INFORMATION& Process)
{
    StopProgram(Process);
    std::printf("%d passed, %d failed\n", Passed, Failed);
    return Failed == 0 ? 0 : 1;
}

// The content dialog, opened by its button (and by its access key in
// English): a kind chosen, its fields typed, the text they make shown and put
// into the text field by OK, exactly as the format writes it (the script
// reads the symbol back with zbarimg); a refused field said, the focus put in
// it and the text field left as it was; the fields read back when opened
// again; Tab through every control, each named by Windows' rule; every kind's
// controls inside the dialog without overlapping; pictures of each step.
namespace content {

using tasselgrid::TText;

std::wstring W(std::u16string_view Text) { return std::wstring(Text.begin(), Text.end()); }

std::wstring Caption(TText Name, TLanguage Language) { return W(tasselgrid::Text(Name, Language)); }

std::wstring ClassOf(HWND Window)
{
    wchar_t name[64] = L"";
    GetClassNameW(Window, name, 64);
    return name;
}

bool IsClass(HWND Window, const wchar_t* Class)
{
    return CompareStringOrdinal(ClassOf(Window).c_str(), -1, Class, -1, TRUE) == CSTR_EQUAL;
}

// The control a field shows as: the one after the label of its caption, or
// the check box that carries it.
HWND Field(HWND Dialog, TText Name, TLanguage Language)
{
    const std::wstring caption = Caption(Name, Language);
    for (HWND c = GetWindow(Dialog, GW_CHILD); c != nullptr; c = GetWindow(c, GW_HWNDNEXT)) {
        if (!IsWindowVisible(c) || TextOf(c) != caption)
            continue;
        if (IsClass(c, L"Static"))
            return GetWindow(c, GW_HWNDNEXT);
        if (IsClass(c, L"Button"))
            return c;
    }
    return nullptr;
}

// Types Text over what the field holds, a key at a time; '\n' as Enter.
void Type(HWND Field, const std::wstring& Text)
{
    SendMessageW(Field, EM_SETSEL, 0, -1);
    SendMessageW(Field, WM_CHAR, VK_BACK, 1);
    for (wchar_t c : Text)
        SendMessageW(Field, WM_CHAR, c == L'\n' ? L'\r' : c, 1);
}

void Choose(HWND Dialog, int Id, int Index)
{
    HWND list = GetDlgItem(Dialog, Id);
    SendMessageW(list, CB_SETCURSEL, static_cast<WPARAM>(Index), 0);
    SendMessageW(Dialog, WM_COMMAND, MAKEWPARAM(Id, CBN_SELCHANGE), reinterpret_cast<LPARAM>(list));
}

void ChooseKind(HWND Dialog, tasselgrid::TContentKind Kind) { Choose(Dialog, IdContentKind, static_cast<int>(Kind)); }

HWND Open(DWORD Process)
{
    PostMessageW(Control(IdContentButton), BM_CLICK, 0, 0);
    return WaitForDialog(Process, 100);
}

bool Closed(HWND Dialog)
{
    for (int i = 0; i < 100 && IsWindow(Dialog); ++i)
        Sleep(50);
    return !IsWindow(Dialog);
}

HWND FocusOf(DWORD Thread)
{
    GUITHREADINFO info{};
    info.cbSize = sizeof info;
    GetGUIThreadInfo(Thread, &info);
    return info.hwndFocus;
}

void Picture(const std::wstring& File, HANDLE Process, const std::string& What)
{
    Check(SaveScreen(File, Process), What + ": a picture of the display");
}

void Run(const PROCESS_INFORMATION& Process, const std::wstring& Folder, const std::wstring& Tag, TLanguage Language)
{
    using tasselgrid::TContentKind;
    const DWORD pid = Process.dwProcessId;
    const DWORD thread = Process.dwThreadId;
    const std::wstring stem = Folder + L"\\" + Tag + L"-content-";
    HWND memo = Control(IdMemo1);
    const std::wstring before = TextOf(memo);
    SetField(IdMemo1, L"TASSELGRID");

    // In the output buttons' column, in the free place left of Print, as
    // large as Bitmap…; the window as designed.
    {
        RECT button = ScreenRect(Control(IdContentButton)), bitmap = ScreenRect(Control(IdButton1)),
             print = ScreenRect(Control(IdButton4));
        Check(button.left == bitmap.left && button.right == bitmap.right && button.top == print.top &&
                  button.bottom == print.bottom,
              "the content button left of Print, as large as Bitmap");
        RECT client;
        GetClientRect(Main, &client);
        Check(client.right == 720 && client.bottom == kClientHeight,
              "with the added buttons, the window grown by their row");
        RECT settings = ScreenRect(Control(IdOutputSettingsButton)), batch = ScreenRect(Control(IdBatchButton)),
             copy = ScreenRect(Control(IdButton3));
        const int row = print.bottom - print.top + 3;
        Check(settings.left == copy.left && settings.right == copy.right && settings.top == print.top + row &&
                  batch.left == copy.left && batch.right == copy.right && batch.top == print.top + 2 * row,
              "Output settings and Batch a row each below Content and Print, as wide as Copy");
    }

    // Opened on a plain text: the Text kind holding it.
    HWND dialog = Open(pid);
    Check(dialog != nullptr, "the content button opens the dialog");
    if (dialog == nullptr)
        return;
    Check(TextOf(dialog) == Caption(TText::ContentDialogCaption, Language), "the dialog's caption");
    RECT frame = ScreenRect(dialog);
    Check(frame.right - frame.left <= 1024 && frame.bottom - frame.top <= 728,
          "the dialog fits a 1024 x 768 screen: " + std::to_string(frame.right - frame.left) + " x " +
              std::to_string(frame.bottom - frame.top));
    Check(SendMessageW(GetDlgItem(dialog, IdContentKind), CB_GETCURSEL, 0, 0) == 0 &&
              TextOf(Field(dialog, TText::FieldText, Language)) == L"TASSELGRID" &&
              TextOf(GetDlgItem(dialog, IdContentView)) == L"TASSELGRID",
          "opened on a plain text: the Text kind holding it");
    Picture(stem + L"text-screen.bmp", Process.hProcess, "the Text kind");

    // Every kind: its fields inside the dialog, none over another; a
    // picture of each, empty.
    for (const tasselgrid::TContentKindInfo& kind : tasselgrid::ContentKinds()) {
        ChooseKind(dialog, kind.Kind);
        const std::string name(kind.Name);
        const std::string fault = LayoutFault(dialog);
        Check(fault.empty(),
              "the " + name + " kind's controls in place" + (fault.empty() ? std::string() : ": " + fault));
        if (kind.Kind != TContentKind::Text)
            Picture(stem + L"kind-" + std::wstring(name.begin(), name.end()) + L"-screen.bmp", Process.hProcess,
                    "the " + name + " kind");
    }

    // A Wi-Fi network with the separators in its name and password, escaped
    // as the format has them:
    //   WIFI:T:WPA;S:<name>;P:<password>;; with \ ; , : " escaped by \.
    ChooseKind(dialog, TContentKind::Wifi);
    HWND ssid = Field(dialog, TText::FieldSsid, Language);
    HWND password = Field(dialog, TText::FieldPassword, Language);
    HWND show = password != nullptr ? GetWindow(password, GW_HWNDNEXT) : nullptr;
    Check(ssid != nullptr && password != nullptr && show != nullptr, "the Wi-Fi fields");
    if (ssid == nullptr || password == nullptr || show == nullptr) {
        PostMessageW(dialog, WM_COMMAND, IDCANCEL, 0);
        return;
    }
    const std::wstring ssidTyped = L"Cafe;Bar,5:\\G";
    const std::wstring passwordTyped = L"p;a:s\\s\"word";
    const std::wstring wifi = L"WIFI:T:WPA;S:Cafe\\;Bar\\,5\\:\\\\G;P:p\\;a\\:s\\\\s\\\"word;;";
    Type(ssid, ssidTyped);
    Type(password, passwordTyped);
    Check(SendMessageW(password, EM_GETPASSWORDCHAR, 0, 0) != 0, "the password masked");
    // The text shown masks the password too: its 16 characters as escaped, a bullet each.
    const std::wstring wifiMasked = L"WIFI:T:WPA;S:Cafe\\;Bar\\,5\\:\\\\G;P:" + std::wstring(16, L'\u2022') + L";;";
    Check(TextOf(GetDlgItem(dialog, IdContentView)) == wifiMasked,
          "Wi-Fi: the text shown, the password masked, " + Utf8(TextOf(GetDlgItem(dialog, IdContentView))));
    Check(TextOf(GetDlgItem(dialog, IdContentStatus)).empty(), "Wi-Fi: no refusal or remark");
    Picture(stem + L"wifi-screen.bmp", Process.hProcess, "Wi-Fi");
    SendMessageW(show, BM_CLICK, 0, 0);
    Check(SendMessageW(password, EM_GETPASSWORDCHAR, 0, 0) == 0 && TextOf(password) == passwordTyped,
          "Show: the password in clear");
    Check(TextOf(GetDlgItem(dialog, IdContentView)) == wifi,
          "Show: the text shown in clear, " + Utf8(TextOf(GetDlgItem(dialog, IdContentView))));
    SendMessageW(show, BM_CLICK, 0, 0);
    Check(SendMessageW(password, EM_GETPASSWORDCHAR, 0, 0) != 0 &&
              TextOf(GetDlgItem(dialog, IdContentView)) == wifiMasked,
          "Show off: the password masked again, in the text shown too");

    // A character outside ASCII under a code page other than UTF-8: the remark.
    Type(ssid, L"Caf\u00e9");
    const std::u16string cp = tasselgrid::DecimalText(static_cast<int>(GetACP()));
    const std::wstring notUtf8 = W(tasselgrid::FormatText(TText::NoteNotUtf8, Language, {cp}));
    Check(TextOf(GetDlgItem(dialog, IdContentStatus)) == notUtf8,
          "a name outside ASCII: the code page's remark, " + Utf8(TextOf(GetDlgItem(dialog, IdContentStatus))));
    Type(ssid, ssidTyped);

    // A WPA password of five characters: refused, naming the field; OK says
    // so, puts the focus in it and leaves the text field as it was.
    Type(password, L"abcde");
    const std::wstring refusal = W(
        tasselgrid::FormatText(TText::RefuseWpaPassword, Language, {tasselgrid::Text(TText::FieldPassword, Language)}));
    Check(TextOf(GetDlgItem(dialog, IdContentStatus)) == refusal,
          "a five-character password: refused, " + Utf8(TextOf(GetDlgItem(dialog, IdContentStatus))));
    Check(TextOf(GetDlgItem(dialog, IdContentView)).empty(), "a refused field: no text shown");
    // Sent, not posted: it has been handled when the call returns.
    DWORD_PTR ignored = 0;
    SendMessageTimeoutW(dialog, WM_COMMAND, IDOK, 0, SMTO_NORMAL, 30000, &ignored);
    Check(IsWindow(dialog) && IsWindowVisible(dialog), "OK on a refused field: the dialog stays open");
    Check(FocusOf(thread) == password, "OK on a refused field: the focus in it");
    Check(TextOf(memo) == L"TASSELGRID", "OK on a refused field: the text field as it was");
    Picture(stem + L"refused-screen.bmp", Process.hProcess, "a refused password");

    // Tab through the dialog from the kind list and round to it again, each
    // control named after its label or its own caption.
    {
        const std::vector<HWND> order = {GetDlgItem(dialog, IdContentKind),
                                         ssid,
                                         Field(dialog, TText::FieldSecurity, Language),
                                         password,
                                         show,
                                         Field(dialog, TText::FieldHidden, Language),
                                         GetDlgItem(dialog, IdContentView),
                                         GetDlgItem(dialog, IDOK),
                                         GetDlgItem(dialog, IDCANCEL),
                                         GetDlgItem(dialog, IdContentKind)};
        Check(Bring(thread, order.front(), dialog), "the dialog in the foreground, the focus in the kind list");
        HWND focus = order.front();
        for (size_t i = 1; i < order.size(); ++i) {
            Press({VK_TAB});
            focus = FocusAfter(thread, focus);
            Check(focus != nullptr && focus == order[i], "Tab in the dialog to control " +
                                                             std::to_string(GetDlgCtrlID(order[i])) + ", not " +
                                                             std::to_string(GetDlgCtrlID(focus)));
        }
        std::vector<std::wstring> names;
        for (size_t i = 0; i + 1 < order.size(); ++i) {
            const std::wstring named = AccessibleName(order[i]);
            std::printf("name content-%d %s\n", GetDlgCtrlID(order[i]), Utf8(named).c_str());
            Check(!named.empty() && std::find(names.begin(), names.end(), named) == names.end(),
                  "dialog control " + std::to_string(GetDlgCtrlID(order[i])) + " has a name of its own, not \"" +
                      Utf8(named) + "\"");
            names.push_back(named);
        }
        Check(AccessibleName(ssid) == Caption(TText::FieldSsid, Language), "the network name's field named after it");
    }

    // Mended, and Enter in a one-line field: OK, the text into the text
    // field, and the symbol made of it.
    Type(password, passwordTyped);
    Check(Bring(thread, password, dialog), "the dialog in the foreground for Enter");
    Press({VK_RETURN});
    Check(Closed(dialog), "Enter closes the dialog");
    Settle();
    Check(TextOf(memo) == wifi, "OK: the text field holds the Wi-Fi text, " + Utf8(TextOf(memo)));
    Picture(stem + L"main-screen.bmp", Process.hProcess, "the Wi-Fi symbol");
    ScreenToRead(stem + L"main-screen.bmp", std::u16string(wifi.begin(), wifi.end()));

    // Opened again (by its access key in English): the fields read back.
    if (Language == TLanguage::English) {
        Check(Bring(thread, memo), "Alt+T: the window in the foreground");
        Press({VK_MENU, 'T'});
        dialog = WaitForDialog(pid, 100);
        Check(dialog != nullptr, "Alt+T opens the dialog");
    } else {
        dialog = Open(pid);
        Check(dialog != nullptr, "the dialog opens again");
    }
    if (dialog == nullptr)
        return;
    ssid = Field(dialog, TText::FieldSsid, Language);
    password = Field(dialog, TText::FieldPassword, Language);
    show = password != nullptr ? GetWindow(password, GW_HWNDNEXT) : nullptr;
    Check(SendMessageW(GetDlgItem(dialog, IdContentKind), CB_GETCURSEL, 0, 0) == static_cast<int>(TContentKind::Wifi),
          "opened again: the Wi-Fi kind");
    if (show != nullptr)
        SendMessageW(show, BM_CLICK, 0, 0);
    Check(TextOf(ssid) == ssidTyped && TextOf(password) == passwordTyped &&
              SendMessageW(Field(dialog, TText::FieldSecurity, Language), CB_GETCURSEL, 0, 0) == 0 &&
              TextOf(GetDlgItem(dialog, IdContentView)) == wifi,
          "opened again: the fields read back from the text field");
    // Escape: nothing changes.
    Type(ssid, L"Other");
    Check(Bring(thread, ssid, dialog), "the dialog in the foreground for Escape");
    Press({VK_ESCAPE});
    Check(Closed(dialog), "Escape closes the dialog");
    Settle();
    Check(TextOf(memo) == wifi, "Escape: the text field as it was");

    // A contact, its multi-line note typed with Enter, as vCard 3.0 writes it:
    // TEXT values with ; escaped and line breaks as \n, CR LF line ends, a
    // phone number without its spaces.
    dialog = Open(pid);
    if (dialog == nullptr)
        return;
    ChooseKind(dialog, TContentKind::Contact);
    const std::pair<TText, const wchar_t*> typed[] = {
        {TText::FieldFamilyName, L"Doe"},
        {TText::FieldGivenName, L"Jane"},
        {TText::FieldOrganisation, L"Tarnwick; Sons"},
        {TText::FieldJobTitle, L"Engineer"},
        {TText::FieldMobilePhone, L"+44 20 7946 0958"},
        {TText::FieldEmailAddress, L"jane@example.org"},
        {TText::FieldCity, L"London"},
        {TText::FieldNote, L"Line one"},
    };
    for (const auto& [name, value] : typed)
        if (HWND f = Field(dialog, name, Language))
            Type(f, value);
    // Enter in the multi-line note: a line break, the dialog staying open.
    HWND note = Field(dialog, TText::FieldNote, Language);
    Check(Bring(thread, note, dialog), "the dialog in the foreground, the focus in the note");
    SendMessageW(note, EM_SETSEL, 8, 8);
    Press({VK_RETURN});
    for (int i = 0; i < 100 && TextOf(note) != L"Line one\r\n"; ++i)
        Sleep(20);
    Check(IsWindowVisible(dialog) && TextOf(note) == L"Line one\r\n", "Enter in the note: a line break");
    for (wchar_t c : std::wstring(L"Line two"))
        SendMessageW(note, WM_CHAR, c, 1);
    const std::wstring vcard = L"BEGIN:VCARD\r\nVERSION:3.0\r\nN:Doe;Jane;;;\r\nFN:Jane Doe\r\n"
                               L"ORG:Tarnwick\\; Sons\r\nTITLE:Engineer\r\nTEL;TYPE=CELL:+442079460958\r\n"
                               L"EMAIL;TYPE=INTERNET:jane@example.org\r\nADR:;;;London;;;\r\n"
                               L"NOTE:Line one\\nLine two\r\nEND:VCARD\r\n";
    Check(TextOf(GetDlgItem(dialog, IdContentView)) == vcard,
          "a contact: the text shown, " + Utf8(TextOf(GetDlgItem(dialog, IdContentView))));
    Picture(stem + L"contact-screen.bmp", Process.hProcess, "a contact");
    PostMessageW(GetDlgItem(dialog, IDOK), BM_CLICK, 0, 0);
    Check(Closed(dialog), "a contact: OK closes the dialog");
    Settle();
    Check(TextOf(memo) == vcard, "a contact: the text field holds the vCard");
    Picture(stem + L"contact-main-screen.bmp", Process.hProcess, "the contact's symbol");
    ScreenToRead(stem + L"contact-main-screen.bmp", std::u16string(vcard.begin(), vcard.end()));

    // A link without a scheme: https:// offered on a button, put in only when
    // pressed; Cancel then changes nothing.
    dialog = Open(pid);
    if (dialog == nullptr)
        return;
    ChooseKind(dialog, TContentKind::Link);
    HWND url = Field(dialog, TText::FieldUrl, Language);
    Type(url, L"example.org/q");
    HWND use = GetDlgItem(dialog, IdContentSuggestion);
    const std::wstring offered = W(tasselgrid::FormatText(TText::UseSuggestion, Language, {u"https://example.org/q"}));
    Check(IsWindowVisible(use) && TextOf(use) == offered && TextOf(url) == L"example.org/q",
          "a link without a scheme: https:// offered, not put in");
    Picture(stem + L"link-screen.bmp", Process.hProcess, "a link without a scheme");
    SendMessageW(use, BM_CLICK, 0, 0);
    Check(TextOf(url) == L"https://example.org/q" && !IsWindowVisible(use) &&
              TextOf(GetDlgItem(dialog, IdContentView)) == L"https://example.org/q",
          "the suggestion taken: the link with https://");
    PostMessageW(GetDlgItem(dialog, IDCANCEL), BM_CLICK, 0, 0);
    Check(Closed(dialog), "Cancel closes the dialog");
    Settle();
    Check(TextOf(memo) == vcard, "Cancel: the text field as it was");

    // The text field changed by hand: the fields start empty, and the
    // dialog says why.
    SetField(IdMemo1, (vcard + L"x").c_str());
    dialog = Open(pid);
    if (dialog == nullptr)
        return;
    HWND edited = GetDlgItem(dialog, IdContentEdited);
    Check(IsWindowVisible(edited) && TextOf(edited) == Caption(TText::ContentTextEdited, Language) &&
              SendMessageW(GetDlgItem(dialog, IdContentKind), CB_GETCURSEL, 0, 0) ==
                  static_cast<int>(TContentKind::Contact) &&
              TextOf(Field(dialog, TText::FieldFamilyName, Language)).empty(),
          "the text changed by hand: said, the contact's fields empty");
    const std::string fault = LayoutFault(dialog);
    Check(fault.empty(), "with the remark, the controls in place" + (fault.empty() ? std::string() : ": " + fault));
    Picture(stem + L"edited-screen.bmp", Process.hProcess, "the text changed by hand");
    PostMessageW(dialog, WM_COMMAND, IDCANCEL, 0);
    Check(Closed(dialog), "closed again");
    Settle();
    SetField(IdMemo1, before.c_str());
}

}  // namespace content

// The output settings dialog, opened by its button: each control named by
// the label before it, Tab through them, Escape and Enter; a refused quiet
// zone said with the focus put back; a size in millimetres that sets the
// module size field; the colours' warning; the physical size in the window;
// files written with a quiet zone and a background colour, and with a
// transparent background (the script reads the PNGs back and measures them);
// a BMP white and the user told; "More colours…" cancelled and chosen; and
// back to the defaults, the files the same bytes as before. Pictures of the
// dialog and the window.
namespace settings {

using content::Caption;
using content::Closed;
using content::FocusOf;
using content::W;
using tasselgrid::TText;

HWND Open(DWORD Process)
{
    PostMessageW(Control(IdOutputSettingsButton), BM_CLICK, 0, 0);
    return WaitForDialog(Process, 100);
}

// Puts Text into a field of Dialog as typing does (WM_SETTEXT sends EN_CHANGE).
void Put(HWND Dialog, int Id, const wchar_t* Text)
{
    SendMessageW(GetDlgItem(Dialog, Id), WM_SETTEXT, 0, reinterpret_cast<LPARAM>(Text));
}

// The dialog's settings in one go, then OK; whether it closed.
bool Choose(DWORD Process, const wchar_t* Quiet, int Background, int Colour, const wchar_t* Size)
{
    HWND dialog = Open(Process);
    if (dialog == nullptr)
        return false;
    Put(dialog, IdSettingsQuietZone, Quiet);
    content::Choose(dialog, IdSettingsBackground, Background);
    if (Colour >= 0)
        content::Choose(dialog, IdSettingsColour, Colour);
    Put(dialog, IdSettingsSize, Size);
    PostMessageW(dialog, WM_COMMAND, IDOK, 0);
    return Closed(dialog);
}

std::string Rgb(COLORREF Color)
{
    char text[8];
    std::snprintf(text, sizeof text, "%02X%02X%02X", GetRValue(Color), GetGValue(Color), GetBValue(Color));
    return text;
}

// The window's symbol as the outputs make it, with Settings.
TOutputSymbol WindowSymbol(const tasselgrid::TOutputSettings& Settings, COLORREF Color)
{
    const std::wstring text = TextOf(Control(IdMemo1));
    TOutputSymbol symbol{tasselgrid::FieldTextToData(std::u16string(text.begin(), text.end())),
                         tasselgrid::GetOptions({}), _wtoi(TextOf(Control(IdEdit4)).c_str()), Color, 96};
    tasselgrid::ApplyOutputSettings(Settings, symbol);
    return symbol;
}

void Run(const PROCESS_INFORMATION& Process, const std::wstring& Folder, const std::wstring& Tag, TLanguage Language)
{
    const DWORD pid = Process.dwProcessId;
    const DWORD thread = Process.dwThreadId;
    const std::wstring stem = Folder + L"\\" + Tag + L"-settings";
    const std::wstring memoBefore = TextOf(Control(IdMemo1));
    SetField(IdMemo1, L"TASSELGRID");
    SetField(IdEdit4, L"6");
    SetField(IdEdit6, L"300");
    Pick(IdClBox1, 0);

    // The defaults' files, to hold the later ones to.
    Check(SaveThroughDialog(pid, IdButton1, stem + L"-before.bmp"), "settings: the bitmap before");
    Check(SaveThroughDialog(pid, IdButton2, stem + L"-before.emf"), "settings: the metafile before");

    // Names, layout and the keyboard.
    HWND dialog = Open(pid);
    Check(dialog != nullptr && TextOf(dialog) == Caption(TText::OutputSettingsCaption, Language),
          "settings: the dialog opens under its caption");
    if (dialog == nullptr)
        return;
    const std::pair<int, TText> named[] = {{IdSettingsQuietZone, TText::QuietZoneCaption},
                                           {IdSettingsBackground, TText::BackgroundCaption},
                                           {IdSettingsColour, TText::BackgroundColourCaption},
                                           {IdSettingsSize, TText::SizeCaption}};
    for (const auto& [id, label] : named) {
        const std::wstring name = AccessibleName(GetDlgItem(dialog, id));
        std::printf("name settings-%d %s\n", id, Utf8(name).c_str());
        Check(name == Caption(label, Language),
              "settings: control " + std::to_string(id) + " named \"" + Utf8(name) + "\" by the label before it");
    }
    const std::string fault = LayoutFault(dialog);
    Check(fault.empty(), "settings: the controls inside the dialog, clear of each other: " + fault);
    const bool english = Language == TLanguage::English;
    Check(english ? TextOf(GetDlgItem(dialog, IdSettingsQuietZoneLabel)) == L"&Quiet zone [modules]:"
                  : TextOf(GetDlgItem(dialog, IdSettingsQuietZoneLabel)).find(L'&') == std::wstring::npos,
          "settings: the quiet zone's access key");
    Check(!IsWindowEnabled(GetDlgItem(dialog, IdSettingsColour)),
          "settings: no colour list for the designed background");
    for (int i = 0; i < 100 && GetForegroundWindow() != dialog; ++i)
        Sleep(50);
    HWND focus = FocusAfter(thread, nullptr);
    Check(focus == GetDlgItem(dialog, IdSettingsQuietZone), "settings: the focus starts in the quiet zone");
    const int order[] = {IdSettingsQuietZone, IdSettingsBackground, IdSettingsSize, IDOK, IDCANCEL,
                         IdSettingsQuietZone};
    for (size_t i = 1; i < std::size(order); ++i) {
        Press({VK_TAB});
        focus = FocusAfter(thread, focus);
        Check(focus == GetDlgItem(dialog, order[i]), "settings: Tab from " + std::to_string(order[i - 1]) +
                                                         " goes to " + std::to_string(order[i]) + ", not " +
                                                         std::to_string(GetDlgCtrlID(focus)));
    }
    Check(SaveScreen(stem + L"-dialog-screen.bmp", Process.hProcess), "settings: a picture of the dialog");
    Press({VK_ESCAPE});
    Check(Closed(dialog), "settings: Escape closes the dialog");
    Settle();

    // A quiet zone out of range: said on Enter, the focus back in the field.
    dialog = Open(pid);
    if (dialog == nullptr)
        return;
    for (int i = 0; i < 100 && GetForegroundWindow() != dialog; ++i)
        Sleep(50);
    Put(dialog, IdSettingsQuietZone, L"41");
    Check(Bring(thread, GetDlgItem(dialog, IdSettingsQuietZone), dialog), "settings: the quiet zone field focused");
    Press({VK_RETURN});
    const std::u16string refusal = tasselgrid::ReadQuietZone(u"41", Language).Refusal;
    Check(!refusal.empty() && Holds(AnswerBox(pid, dialog), refusal), "settings: 41 modules refused with the range");
    Settle();
    Check(IsWindow(dialog) && FocusOf(thread) == GetDlgItem(dialog, IdSettingsQuietZone),
          "settings: the dialog open, the focus back in the quiet zone");

    // Navy behind black modules: warned about, then yellow: not.
    content::Choose(dialog, IdSettingsBackground, 1);
    Check(IsWindowEnabled(GetDlgItem(dialog, IdSettingsColour)), "settings: the colour list for a colour");
    content::Choose(dialog, IdSettingsColour, 4);
    tasselgrid::TOutputSettings navy;
    navy.Background = RGB(0, 0, 0x80);
    const std::u16string warning = tasselgrid::ContrastWarning(0, navy, Language);
    Check(!warning.empty() && TextOf(GetDlgItem(dialog, IdSettingsWarning)) == W(warning),
          "settings: black on navy warned about, \"" + Utf8(TextOf(GetDlgItem(dialog, IdSettingsWarning))) + "\"");
    content::Choose(dialog, IdSettingsColour, 11);
    Check(TextOf(GetDlgItem(dialog, IdSettingsWarning)).empty(), "settings: black on yellow not warned about");
    Put(dialog, IdSettingsQuietZone, L"4");
    Put(dialog, IdSettingsSize, L"30");
    Check(SaveScreen(stem + L"-chosen-screen.bmp", Process.hProcess), "settings: a picture of the choices");
    Check(Bring(thread, GetDlgItem(dialog, IdSettingsSize), dialog), "settings: the size field focused");
    Press({VK_RETURN});
    Check(Closed(dialog), "settings: Enter accepts");
    Settle();

    // 30 mm at 300 dpi: the largest module size within it.
    tasselgrid::TOutputSettings chosen;
    chosen.QuietZone = 4;
    chosen.Background = RGB(0xFF, 0xFF, 0);
    TOutputSymbol symbol = WindowSymbol({}, 0);
    const std::optional<int32_t> module =
        tasselgrid::ModuleSizeForSize(30000, tasselgrid::SymbolModules(symbol), 300, 96);
    Check(module && TextOf(Control(IdEdit4)) == std::to_wstring(*module),
          "settings: 30 mm sets the module size to " + (module ? std::to_string(*module) : std::string("nothing")) +
              ", not " + Utf8(TextOf(Control(IdEdit4))));
    symbol = WindowSymbol(chosen, 0);
    const std::u16string size = tasselgrid::OutputSizeText(symbol, 300, Language);
    Check(!size.empty() && TextOf(Control(IdOutputSizeNote)) == W(size) && IsWindowVisible(Control(IdOutputSizeNote)),
          "settings: the window shows what the files measure, \"" + Utf8(TextOf(Control(IdOutputSizeNote))) + "\"");
    Check(SaveScreen(stem + L"-main-screen.bmp", Process.hProcess), "settings: a picture of the window");
    const TOutputLayout layout = LayOutSymbol(symbol, 300);
    const std::u16string data = symbol.Text;
    Check(SaveThroughDialog(pid, IdButton1, stem + L"-yellow.png"), "settings: the PNG on yellow saved");
    std::printf("measure %s %s %d %d %s\n", Utf8(Tag + L"-settings-yellow.png").c_str(), Hex(data).c_str(),
                layout.Width(), layout.Margin, Rgb(*chosen.Background).c_str());
    Check(SaveThroughDialog(pid, IdButton2, stem + L"-yellow.emf"), "settings: the metafile on yellow saved");
    const std::vector<BYTE> emf = ReadFile(stem + L"-yellow.emf");
    const double frame = layout.Width() * 2540.0 / 300;
    Check(std::abs(I32(emf, 32) - frame) <= 2 && std::abs(I32(emf, 36) - frame) <= 2,
          "settings: the metafile's frame holds the quiet zone, " + std::to_string(I32(emf, 32)) + " for " +
              std::to_string(frame));
    Check(SaveThroughDialog(pid, IdButton2, stem + L"-yellow.pdf"), "settings: the PDF on yellow saved");
    std::printf("file %s %s\n", Utf8(Tag + L"-settings-yellow.pdf").c_str(), Hex(data).c_str());

    // Transparent: the PNG without a background, the BMP white and the user told.
    Check(Choose(pid, L"4", 2, -1, L""), "settings: transparent chosen");
    Settle();
    Check(TextOf(Control(IdEdit4)) == std::to_wstring(module.value_or(0)),
          "settings: an empty size keeps the module size");
    Check(SaveThroughDialog(pid, IdButton1, stem + L"-clear.png"), "settings: the transparent PNG saved");
    std::printf("measure %s %s %d %d none\n", Utf8(Tag + L"-settings-clear.png").c_str(), Hex(data).c_str(),
                layout.Width(), layout.Margin);
    DeleteFileW((stem + L"-clear.bmp").c_str());
    HWND save = OpenSaveDialog(pid, IdButton1);
    if (save != nullptr) {
        TypeAndSave(save, stem + L"-clear.bmp");
        Closed(save);
    }
    tasselgrid::TOutputSettings clear;
    clear.QuietZone = 4;
    clear.Transparent = true;
    const std::u16string notice = tasselgrid::BitmapTransparencyNotice(clear, Language);
    Check(Holds(AnswerBox(pid), notice), "settings: the BMP's white said");
    const std::vector<BYTE> bmp = ReadFile(stem + L"-clear.bmp");
    // A monochrome BMP: palette entry 1, the background, white.
    Check(IsBitmap(bmp) && bmp.size() > 62 && bmp[58] == 0xFF && bmp[59] == 0xFF && bmp[60] == 0xFF,
          "settings: the BMP's background white");
    Check(I32(bmp, 18) == layout.Width(), "settings: the BMP holds the quiet zone");

    // "More colours…": cancelled, the colour before; chosen, the custom entry.
    HWND colours = Control(IdClBox1);
    const int last = static_cast<int>(SendMessageW(colours, CB_GETCOUNT, 0, 0)) - 1;
    std::wstring lastText(static_cast<size_t>(SendMessageW(colours, CB_GETLBTEXTLEN, last, 0)) + 1, L'\0');
    lastText.resize(
        static_cast<size_t>(SendMessageW(colours, CB_GETLBTEXT, last, reinterpret_cast<LPARAM>(lastText.data()))));
    Check(lastText == Caption(TText::MoreColours, Language), "More colours: the colour list's last item");
    Pick(IdClBox1, 9);
    Pick(IdClBox1, last);
    HWND chooser = WaitForDialog(pid, 100);
    Check(chooser != nullptr && chooser != Main, "More colours: the colour dialog opens");
    if (chooser != nullptr) {
        PostMessageW(chooser, WM_COMMAND, IDCANCEL, 0);
        Closed(chooser);
    }
    Settle();
    Check(SendMessageW(colours, CB_GETCURSEL, 0, 0) == 9, "More colours cancelled: red still chosen");
    Pick(IdClBox1, last);
    chooser = WaitForDialog(pid, 100);
    if (chooser != nullptr) {
        Put(chooser, 706, L"18");  // red, green and blue of the full dialog
        Put(chooser, 707, L"52");
        Put(chooser, 708, L"86");
        PostMessageW(chooser, WM_COMMAND, IDOK, 0);
        Closed(chooser);
    }
    Settle();
    const auto at = SendMessageW(colours, CB_GETCURSEL, 0, 0);
    const std::u16string custom = tasselgrid::CustomColourName(RGB(0x12, 0x34, 0x56), Language);
    Check(at == last && TextOf(colours) == W(custom), "More colours chosen: the custom entry before it, \"" +
                                                          Utf8(TextOf(colours)) + "\" at " + std::to_string(at));
    Check(SaveScreen(stem + L"-custom-screen.bmp", Process.hProcess), "More colours: a picture of the window");
    Pick(IdClBox1, 0);

    // Back to the defaults: the same bytes as before any setting.
    Check(Choose(pid, L"", 0, -1, L""), "settings: back to the designed ones");
    Settle();
    SetField(IdEdit4, L"6");
    Check(SaveThroughDialog(pid, IdButton1, stem + L"-after.bmp"), "settings: the bitmap after");
    Check(SaveThroughDialog(pid, IdButton2, stem + L"-after.emf"), "settings: the metafile after");
    Check(!ReadFile(stem + L"-after.bmp").empty() && ReadFile(stem + L"-after.bmp") == ReadFile(stem + L"-before.bmp"),
          "settings: the designed bitmap, byte for byte");
    Check(!ReadFile(stem + L"-after.emf").empty() && ReadFile(stem + L"-after.emf") == ReadFile(stem + L"-before.emf"),
          "settings: the designed metafile, byte for byte");
    SetField(IdMemo1, memoBefore.c_str());
}

}  // namespace settings

// Presses Print with Text in the field, on the default printer the script
// set up. "ok": no message may come, and the line "PRINT ..." tells the
// script what the program saw of the printer (its resolution, page and
// printable area in printer pixels) and of the symbol, to measure the paper
// against. "refused": the printer's refusal must be reported. "too-large":
// with 200 pixels a module the symbol leaves the printable area, which must
// be said. "ok-144": as "ok", the program started on a display of 144 dpi,
// which must not change the paper. "ctrl-p": as "ok", printed by the
// shortcut instead of the button. "refused-size": with "-5" pasted into the
// module size, Print must refuse with that field's message. The message read
// is shown as "PRINT message=...".
int PrintCase(const std::wstring& Text, const std::wstring& Mode, TLanguage Language)
{
    PROCESS_INFORMATION process{};
    if (!(Mode == L"ok-144" ? StartProgramAt(process, 144) : StartProgram(process))) {
        std::printf("FAIL: Tasselgrid.exe did not start\n0 passed, 1 failed\n");
        return 1;
    }
    SetField(IdMemo1, Text.c_str());
    if (Mode == L"too-large")
        SetField(IdEdit4, L"200");
    const std::u16string moduleSizeMessage(tasselgrid::Text(tasselgrid::TText::ModuleSizeMessage, Language));
    if (Mode == L"refused-size") {
        PasteInto(IdEdit4, L"-5");
        Check(Holds(AnswerBox(process.dwProcessId), moduleSizeMessage), "\"-5\" as the module size: refused");
    }
    HWND print = Control(IdButton4);
    Check(IsWindowEnabled(print), "with a default printer the print button is on");

    wchar_t printer[512] = L"";
    DWORD size = 512;
    Check(GetDefaultPrinterW(printer, &size) != FALSE, "a default printer");
    HDC dc = CreateDCW(L"WINSPOOL", printer, nullptr, nullptr);
    Check(dc != nullptr, "a device context on the default printer");
    if (dc != nullptr) {
        // The module size counts logical pixels, 96 an inch at every scaling.
        const int screenDpi = 96;
        const uint32_t result =
            DrawQRCode(nullptr, reinterpret_cast<const QRChar*>(Text.c_str()), nullptr, nullptr, 3, 0, 0);
        std::printf("PRINT printer=%s dpi=%d dpi_y=%d offset_x=%d offset_y=%d page_w=%d page_h=%d printable_w=%d "
                    "printable_h=%d modules=%d preview_module=6 screen_dpi=%d\n",
                    Utf8(printer).c_str(), GetDeviceCaps(dc, LOGPIXELSX), GetDeviceCaps(dc, LOGPIXELSY),
                    GetDeviceCaps(dc, PHYSICALOFFSETX), GetDeviceCaps(dc, PHYSICALOFFSETY),
                    GetDeviceCaps(dc, PHYSICALWIDTH), GetDeviceCaps(dc, PHYSICALHEIGHT), GetDeviceCaps(dc, HORZRES),
                    GetDeviceCaps(dc, VERTRES), 17 + 4 * static_cast<int>(QRResultVersion(result)), screenDpi);
        std::fflush(stdout);
        DeleteDC(dc);
    }

    // The program prints while handling the click (or Ctrl+P, pressed with
    // the focus in the text field); a message sent after it returns once the
    // job is spooled, or once a message box pumps messages.
    if (Mode == L"ctrl-p") {
        Check(Bring(process.dwThreadId, Control(IdMemo1)), "Ctrl+P: the window in the foreground");
        Press({VK_CONTROL, 'P'});
    } else {
        PostMessageW(print, BM_CLICK, 0, 0);
    }
    DWORD_PTR ignored = 0;
    SendMessageTimeoutW(Main, WM_NULL, 0, 0, SMTO_NORMAL, 120000, &ignored);
    const std::vector<std::wstring> texts = AnswerBox(process.dwProcessId);
    if (Mode == L"refused-size") {
        Check(Holds(texts, moduleSizeMessage),
              "Print with \"-5\" as the module size: refused with the field's message" +
                  (texts.empty() ? std::string(", none came") : ", not " + Utf8(texts.back())));
    } else if (Mode != L"ok" && Mode != L"ok-144" && Mode != L"ctrl-p") {
        // The printer's refusal: its name, then the system's reason, which is
        // not ours to know; the page too small: the sizes, which the script
        // reads from the message.
        const bool refused = Mode == L"refused";
        const std::u16string pattern(
            tasselgrid::Text(refused ? tasselgrid::TText::PrintFailed : tasselgrid::TText::PageTooSmall, Language));
        const std::u16string head = tasselgrid::FormatText(pattern.substr(0, pattern.find(refused ? u"%2" : u"%1")),
                                                           {std::u16string(printer, printer + wcslen(printer))});
        bool found = false;
        for (const std::wstring& t : texts) {
            found = found ||
                    (t.size() > head.size() && t.compare(0, head.size(), std::wstring(head.begin(), head.end())) == 0);
            if (!t.empty() && t != L"OK")
                std::printf("PRINT message=%s\n", Utf8(t).c_str());
        }
        Check(found,
              (refused ? "a refused job: the printer's refusal reported" : "a symbol too large for the page: said") +
                  (texts.empty() ? std::string(", no message came") : ", not " + Utf8(texts.back())));
    } else {
        Check(texts.empty(), "printed without a message" + (texts.empty() ? std::string() : ": " + Utf8(texts.back())));
    }
    return CloseProgram(process);
}

}  // namespace

int wmain(int argc, wchar_t** argv)
{
    if (argc == 3 && std::wstring(argv[1]) == L"--started")
        return StartAndClose(argv[2]);
    if (argc == 4 && std::wstring(argv[1]) == L"--opened") {
        // Stands in for the browser: notes the page it was given.
        const std::string page = Utf8(argv[3]);
        FILE* out = _wfopen(argv[2], L"wb");
        if (out == nullptr)
            return 1;
        std::fwrite(page.data(), 1, page.size(), out);
        return std::fclose(out) == 0 ? 0 : 1;
    }
    if (argc == 3 && std::wstring(argv[1]) == L"--uninstall")
        return Uninstall(argv[2]);
    if (argc == 4 && std::wstring(argv[1]) == L"--content") {
        // The content dialog alone.
        wchar_t full[MAX_PATH] = L"";
        GetFullPathNameW(argv[2], MAX_PATH, full, nullptr);
        PROCESS_INFORMATION process{};
        if (!StartProgram(process)) {
            std::printf("FAIL: Tasselgrid.exe did not start\n0 passed, 1 failed\n");
            return 1;
        }
        content::Run(process, full, argv[3], std::wstring(argv[3]) == L"zh" ? TLanguage::Chinese : TLanguage::English);
        return CloseProgram(process);
    }
    if (argc == 5 && std::wstring(argv[1]) == L"--print")
        return PrintCase(argv[2], argv[3], std::wstring(argv[4]) == L"zh" ? TLanguage::Chinese : TLanguage::English);
    if (argc != 3) {
        std::printf(
            "usage: tst_tasselgrid OUTPUT-FOLDER zh|en\n       tst_tasselgrid --content OUTPUT-FOLDER zh|en\n       "
            "tst_tasselgrid --started PROGRAM\n       "
            "tst_tasselgrid --uninstall FOLDER\n       tst_tasselgrid --print TEXT "
            "ok|ok-144|ctrl-p|refused|too-large|refused-size zh|en\n");
        return 2;
    }
    // A full path: the save dialog opens in the folder it saved into last.
    wchar_t full[MAX_PATH] = L"";
    GetFullPathNameW(argv[1], MAX_PATH, full, nullptr);
    const std::wstring folder = full;
    const std::wstring tag = argv[2];
    const TLanguage language = tag == L"zh" ? TLanguage::Chinese : TLanguage::English;

    PROCESS_INFORMATION process{};
    const bool started = StartProgram(process);
    Check(started, "the main window appears");
    if (!started) {
        std::printf("%d passed, %d failed\n", Passed, Failed);
        return 1;
    }
    const std::u16string caption(tasselgrid::Text(tasselgrid::TText::WindowCaption, language));
    Check(TextOf(Main) == std::wstring(caption.begin(), caption.end()), "the caption in the language");
    RECT client;
    GetClientRect(Main, &client);
    Check(client.right == 720 && client.bottom == kClientHeight, "a client area of 720 x 576 at 96 dpi");

    // The first start's symbol lies over the about panel's labels: where
    // they meet, the symbol is drawn, white, black and the preview's frame
    // only, so that a scanner reads the screen.
    {
        const std::wstring file = folder + L"\\" + tag + L"-start-screen.bmp";
        Check(SaveScreen(file, process.hProcess), "the first start: a picture of the display");
        const std::vector<BYTE> screen = ReadFile(file);
        const std::vector<BYTE> pixels(screen.size() > 54 ? screen.begin() + 54 : screen.end(), screen.end());
        RECT shown;
        const RECT preview = ScreenRect(Control(IdPreview)), box = ScreenRect(Control(IdScrBox)), none{};
        IntersectRect(&shown, &preview, &box);
        const int others = OtherPixels(pixels, shown, none, {0xFFFFFF, 0x000000, 0x1000DF});
        Check(others == 0, "the first start: no label painted over the symbol, " + std::to_string(others) +
                               " pixels of another colour");
        ScreenToRead(file, tasselgrid::FieldTextToData(tasselgrid::InitialText(language)));
    }

    // Names for screen readers: each list and field comes just after its
    // label among the window's children (Windows' accessibility names it
    // after that label), the text field first, after a label of its own
    // that is never shown, as the Qt window names it; the preview has a name.
    // Every control the keyboard reaches then has a name of its own by
    // Windows' rules, printed as "name ID TEXT".
    {
        using tasselgrid::TText;
        const std::pair<int, int> labelled[] = {
            {IdMemo1Label, IdMemo1}, {IdLabel1, IdComboBox1}, {IdLabel4, IdComboBox3}, {IdLabel5, IdComboBox4},
            {IdLabel2, IdClBox1},    {IdLabel3, IdComboBox2}, {IdEdit4Label, IdEdit4}, {IdEdit6Label, IdEdit6}};
        for (const auto& [label, control] : labelled) {
            HWND before = GetWindow(Control(control), GW_HWNDPREV);
            Check(before != nullptr && before == Control(label),
                  "control " + std::to_string(control) + " comes after its label, not " +
                      (before != nullptr ? Utf8(TextOf(before)) : std::string("nothing")));
        }
        HWND memoLabel = Control(IdMemo1Label);
        const std::u16string memoName(tasselgrid::Text(TText::TextFieldName, language));
        Check(GetWindow(Main, GW_CHILD) == memoLabel && memoLabel != nullptr && !IsWindowVisible(memoLabel),
              "the text field's label is the window's first child, and not shown");
        Check(AccessibleName(Control(IdMemo1)) == std::wstring(memoName.begin(), memoName.end()),
              "the text field's name " + Utf8(AccessibleName(Control(IdMemo1))));
        const std::u16string name(tasselgrid::Text(TText::PreviewName, language));
        Check(TextOf(Control(IdPreview)) == std::wstring(name.begin(), name.end()),
              "the preview's name " + Utf8(TextOf(Control(IdPreview))));
        std::vector<std::wstring> names;
        for (int id : {IdMemo1,
                       IdComboBox1,
                       IdComboBox3,
                       IdComboBox4,
                       IdClBox1,
                       IdComboBox2,
                       IdEdit4,
                       IdCkBox2,
                       IdCkBox3,
                       IdCkBox1,
                       IdEdit6,
                       IdButton1,
                       IdButton2,
                       IdButton3,
                       IdContentButton,
                       IdButton4,
                       IdOutputSettingsButton,
                       IdBatchButton,
                       IdLabel17,
                       IdPreview}) {
            const std::wstring named = AccessibleName(Control(id));
            std::printf("name %d %s\n", id, Utf8(named).c_str());
            Check(!named.empty() && std::find(names.begin(), names.end(), named) == names.end(),
                  "control " + std::to_string(id) + " has a name of its own, not \"" + Utf8(named) + "\"");
            names.push_back(named);
        }
        // The English captions carry the Qt window's access keys; the Chinese ones stay as designed.
        const bool english = language == TLanguage::English;
        const std::pair<int, const wchar_t*> keys[] = {{IdLabel1, L"&Error correction:"},
                                                       {IdEdit4Label, L"Module &size [pt]:"},
                                                       {IdCkBox2, L"Han&zi compression"},
                                                       {IdButton1, L"&Bitmap..."},
                                                       {IdButton3, L"&Copy vector to clipboard"},
                                                       {IdContentButton, L"Con&tent\u2026"},
                                                       {IdOutputSettingsButton, L"O&utput settings\u2026"},
                                                       {IdBatchButton, L"Batc&h\u2026"}};
        for (const auto& [id, caption] : keys) {
            const std::wstring shown = TextOf(Control(id));
            Check(english ? shown == caption : shown.find(L'&') == std::wstring::npos,
                  "the access key of control " + std::to_string(id) + ": " + Utf8(shown));
        }
    }

    // The keyboard: the focus starts in the text field; Tab runs down the
    // column, along the buttons and to the link, and round to the text field,
    // which it leaves without typing; Shift+Tab runs back.
    {
        SetForegroundWindow(Main);
        Check(GetForegroundWindow() == Main, "the window is in the foreground for the keys");
        HWND memo = Control(IdMemo1);
        const std::wstring before = TextOf(memo);
        std::vector<int> order = {IdMemo1,     IdComboBox1, IdComboBox3, IdComboBox4, IdClBox1,
                                  IdComboBox2, IdEdit4,     IdCkBox2,    IdCkBox3,    IdCkBox1,
                                  IdEdit6,     IdButton1,   IdButton2,   IdButton3,   IdContentButton};
        if (IsWindowEnabled(Control(IdButton4)))
            order.push_back(IdButton4);
        order.push_back(IdOutputSettingsButton);
        order.push_back(IdBatchButton);
        order.push_back(IdLabel17);
        order.push_back(IdMemo1);
        const auto name = [](HWND Window) {
            return Window == nullptr ? std::string("nothing") : std::to_string(GetDlgCtrlID(Window));
        };
        HWND focus = FocusAfter(process.dwThreadId, nullptr);
        Check(focus == memo, "the window opens with the focus in the text field, not in " + name(focus));
        for (size_t i = 1; i < order.size(); ++i) {
            Press({VK_TAB});
            focus = FocusAfter(process.dwThreadId, focus);
            Check(focus == Control(order[i]), "Tab from " + std::to_string(order[i - 1]) + " goes to " +
                                                  std::to_string(order[i]) + ", not " + name(focus));
        }
        for (size_t i = order.size() - 1; i > 0; --i) {
            Press({VK_SHIFT, VK_TAB});
            focus = FocusAfter(process.dwThreadId, focus);
            Check(focus == Control(order[i - 1]), "Shift+Tab from " + std::to_string(order[i]) + " goes to " +
                                                      std::to_string(order[i - 1]) + ", not " + name(focus));
        }
        Check(TextOf(memo) == before, "Tab types nothing into the text field");
        // The last Shift+Tab went from the column into the text field.
        Check(focus == memo, "back in the text field");
    }

    content::Run(process, folder, tag, language);
    settings::Run(process, folder, tag, language);

    // The shortcuts, pressed on the keyboard with the focus in the text
    // field: Ctrl+S opens the bitmap's save dialog and Ctrl+Shift+S the
    // vector's, each closed with Escape; Ctrl+Shift+C puts on the clipboard
    // the metafile its button puts there; Ctrl+C stays the field's copy, of
    // its text alone; Ctrl+P does nothing while there is no printer (the
    // print run presses it with one).
    {
        using tasselgrid::TText;
        HWND memo = Control(IdMemo1);
        const std::wstring memoText = TextOf(memo);
        // Each press starts there: a button clicked keeps the focus, and keys
        // reach the foreground window only.
        const auto focusIn = [&](const std::string& When) {
            Check(Bring(process.dwThreadId, memo),
                  When + ": the window in the foreground, the focus in the text field");
        };
        const struct {
            std::initializer_list<WORD> Keys;
            std::vector<TText> Filters;  // the dialog's, the first shown
            const char* Name;
        } saves[] = {
            {{VK_CONTROL, 'S'}, {TText::BitmapFilter, TText::PngFilter}, "Ctrl+S"},
            {{VK_CONTROL, VK_SHIFT, 'S'},
             {TText::MetafileFilter, TText::SvgFilter, TText::PdfFilter, TText::EpsFilter},
             "Ctrl+Shift+S"},
        };
        for (const auto& save : saves) {
            const std::string name = save.Name;
            focusIn(name);
            const size_t files = FileCount(folder);
            Press(save.Keys);
            HWND dialog = WaitForDialog(process.dwProcessId, 50);
            const std::u16string filter(tasselgrid::Text(save.Filters.front(), language));
            // The dialog's list of file types shows its first filter.
            HWND types = dialog != nullptr ? GetDlgItem(dialog, 0x470) : nullptr;
            const std::wstring shown = TextOf(types);
            Check(dialog != nullptr && NameBox(dialog) != nullptr &&
                      shown == std::wstring(filter.begin(), filter.end()),
                  name + " opens the save dialog of " + Utf8(std::wstring(filter.begin(), filter.end())) +
                      (dialog == nullptr ? std::string(", none came") : ", not " + Utf8(shown)));
            if (dialog == nullptr)
                continue;
            // And offers every format of the Qt program's dialog, in its order.
            std::string offered;
            const auto count = SendMessageW(types, CB_GETCOUNT, 0, 0);
            bool same = count == static_cast<LRESULT>(save.Filters.size());
            for (LRESULT i = 0; i < count; ++i) {
                std::wstring item(static_cast<size_t>(SendMessageW(types, CB_GETLBTEXTLEN, i, 0)) + 1, L'\0');
                item.resize(
                    static_cast<size_t>(SendMessageW(types, CB_GETLBTEXT, i, reinterpret_cast<LPARAM>(item.data()))));
                offered += (i > 0 ? " | " : "") + Utf8(item);
                const std::u16string expected(tasselgrid::Text(
                    save.Filters[std::min<size_t>(static_cast<size_t>(i), save.Filters.size() - 1)], language));
                same = same && item == std::wstring(expected.begin(), expected.end());
            }
            Check(same, name + ": the dialog's formats, not " + offered);
            // Activated a moment after it shows.
            for (int i = 0; i < 100 && GetForegroundWindow() != dialog; ++i)
                Sleep(50);
            Check(GetForegroundWindow() == dialog, name + ": the dialog in the foreground");
            Press({VK_ESCAPE});
            for (int i = 0; i < 100 && IsWindow(dialog); ++i)
                Sleep(100);
            Check(!IsWindow(dialog), name + ": Escape closes the dialog");
            if (IsWindow(dialog))
                PostMessageW(dialog, WM_COMMAND, IDCANCEL, 0);
            Settle();
            Check(FileCount(folder) == files, name + ": nothing written");
        }

        // The button's metafile first, then the clipboard emptied and the
        // keys pressed: the same metafile again, and the button's notice.
        Check(PressAndConfirm(process.dwProcessId, IdButton3), "Copy vector: the notice shown and closed");
        const std::vector<BYTE> copied = ClipboardMetafile();
        Check(IsMetafile(copied), "Copy vector: a metafile on the clipboard");
        if (OpenClipboard(nullptr)) {
            EmptyClipboard();
            CloseClipboard();
        }
        focusIn("Ctrl+Shift+C");
        Press({VK_CONTROL, VK_SHIFT, 'C'});
        HWND notice = WaitForDialog(process.dwProcessId, 50);
        const std::u16string noticeText(tasselgrid::Text(TText::ClipboardNotice, language));
        Check(notice != nullptr && Holds(ChildTexts(notice), noticeText), "Ctrl+Shift+C: the clipboard notice");
        if (notice != nullptr) {
            Press({VK_RETURN});
            for (int i = 0; i < 100 && IsWindow(notice); ++i)
                Sleep(100);
            Check(!IsWindow(notice), "Ctrl+Shift+C: Enter closes the notice");
        }
        const std::vector<BYTE> pressed = ClipboardMetafile();
        Check(!pressed.empty() && pressed == copied,
              "Ctrl+Shift+C: the clipboard holds the button's metafile, " + std::to_string(pressed.size()) + " bytes");

        // Ctrl+C with the whole text selected: the text, no metafile, no notice.
        focusIn("Ctrl+C");
        SendMessageW(memo, EM_SETSEL, 0, -1);
        PutOnClipboard(L"before");
        Press({VK_CONTROL, 'C'});
        std::wstring text;
        bool metafile = true;
        for (int i = 0; i < 50 && text != memoText; ++i) {
            Sleep(100);
            if (OpenClipboard(nullptr)) {
                if (HANDLE data = GetClipboardData(CF_UNICODETEXT)) {
                    text = static_cast<const wchar_t*>(GlobalLock(data));
                    GlobalUnlock(data);
                }
                metafile = IsClipboardFormatAvailable(CF_ENHMETAFILE) != FALSE;
                CloseClipboard();
            }
        }
        Check(!memoText.empty() && text == memoText && !metafile, "Ctrl+C in the text field copies its text alone, \"" +
                                                                      Utf8(text).substr(0, 40) + "\"" +
                                                                      (metafile ? " and a metafile" : ""));
        Check(WaitForDialog(process.dwProcessId, 10) == nullptr, "Ctrl+C: no message");

        // Printing is offered only with a printer at the start.
        if (!IsWindowEnabled(Control(IdButton4))) {
            focusIn("Ctrl+P");
            Press({VK_CONTROL, 'P'});
            Settle();
            HWND box = WaitForDialog(process.dwProcessId, 10);
            Check(box == nullptr, "Ctrl+P without a printer: nothing, not \"" +
                                      (box != nullptr ? Utf8(TextOf(box)) : std::string()) + "\"");
            if (box != nullptr)
                PostMessageW(box, WM_COMMAND, IDOK, 0);
        }
        focusIn("after the shortcuts");
    }

    // The help page, by F1 and by Enter and Space on the link: the page's
    // type is opened by this driver for the while, which notes what it got.
    {
        const std::wstring marker = folder + L"\\" + tag + L"-opened.txt";
        wchar_t self[MAX_PATH] = L"";
        GetModuleFileNameW(nullptr, self, MAX_PATH);
        wchar_t before[256] = L"";
        LONG beforeSize = sizeof before;
        const bool had = RegQueryValueW(HKEY_CLASSES_ROOT, L".html", before, &beforeSize) == ERROR_SUCCESS;
        const std::wstring command = L"\"" + std::wstring(self) + L"\" --opened \"" + marker + L"\" \"%1\"";
        RegSetValueW(HKEY_CLASSES_ROOT, L".html", REG_SZ, L"TasselgridDriverPage", 0);
        RegSetValueW(HKEY_CLASSES_ROOT, L"TasselgridDriverPage\\shell\\open\\command", REG_SZ, command.c_str(), 0);
        const auto opened = [&](const std::string& How) {
            std::vector<BYTE> page;
            for (int i = 0; i < 200 && page.empty(); ++i) {
                Sleep(50);
                page = ReadFile(marker);
            }
            const std::string path(page.begin(), page.end());
            Check(path.size() > 20 && path.substr(path.size() - 20) == "help\\Tasselgrid.html",
                  How + " opens the help page, " + path);
            DeleteFileW(marker.c_str());
        };
        DeleteFileW(marker.c_str());
        // Pressed, as the keyboard sends it, with the focus in the text field;
        // first, while no page opener's console has taken the foreground.
        Check(Bring(process.dwThreadId, Control(IdMemo1)), "F1: the window in the foreground");
        Press({VK_F1});
        opened("F1 pressed");
        // Posted as the keyboard's messages come: through the program's
        // message loop, its shortcuts and its dialog keys.
        PostMessageW(Control(IdMemo1), WM_KEYDOWN, VK_F1, 1);
        opened("F1");
        for (WORD key : {VK_RETURN, VK_SPACE}) {
            PostMessageW(Control(IdLabel17), WM_KEYDOWN, key, 1);
            opened(key == VK_RETURN ? "Enter on the link" : "Space on the link");
        }
        if (had)
            RegSetValueW(HKEY_CLASSES_ROOT, L".html", REG_SZ, before, 0);
        else
            RegDeleteTreeW(HKEY_CLASSES_ROOT, L".html");
        RegDeleteTreeW(HKEY_CLASSES_ROOT, L"TasselgridDriverPage");
    }

    // A change of resolution as the system announces it to a per-monitor
    // program (wine never does): WM_DPICHANGED with the new resolution and
    // the window rectangle that keeps the client area 720 x 576 at 96 dpi,
    // the rectangle in the program's own memory. The window must take that
    // rectangle, and its fonts, controls, layout and preview follow; at 144
    // dpi a picture is kept, then back to 96 for the cases.
    {
        const auto fontHeight = [](HWND Control) {
            LOGFONTW font{};
            GetObjectW(reinterpret_cast<HFONT>(SendMessageW(Control, WM_GETFONT, 0, 0)), sizeof font, &font);
            return std::abs(font.lfHeight);
        };
        const int height96 = fontHeight(Control(IdComboBox1));
        const auto announce = [&](int Dpi) {
            RECT frame = {0, 0, MulDiv(720, Dpi, 96), MulDiv(kClientHeight, Dpi, 96)};
            AdjustWindowRectEx(&frame, static_cast<DWORD>(GetWindowLongW(Main, GWL_STYLE)), FALSE,
                               static_cast<DWORD>(GetWindowLongW(Main, GWL_EXSTYLE)));
            // Centred on the display, as a move to another monitor would place it.
            const int w = frame.right - frame.left, h = frame.bottom - frame.top;
            const int left = (GetSystemMetrics(SM_CXSCREEN) - w) / 2, top = (GetSystemMetrics(SM_CYSCREEN) - h) / 2;
            const RECT suggested = {left, top, left + w, top + h};
            void* remote =
                VirtualAllocEx(process.hProcess, nullptr, sizeof suggested, MEM_COMMIT | MEM_RESERVE, PAGE_READWRITE);
            WriteProcessMemory(process.hProcess, remote, &suggested, sizeof suggested, nullptr);
            SendMessageW(Main, WM_DPICHANGED, MAKEWPARAM(Dpi, Dpi), reinterpret_cast<LPARAM>(remote));
            VirtualFreeEx(process.hProcess, remote, 0, MEM_RELEASE);
            const std::string at = " at " + std::to_string(Dpi) + " dpi";
            RECT now;
            GetClientRect(Main, &now);
            RECT placed;
            GetWindowRect(Main, &placed);
            Check(placed.left == suggested.left && placed.top == suggested.top, "the suggested rectangle taken" + at);
            Check(now.right == MulDiv(720, Dpi, 96) && now.bottom == MulDiv(kClientHeight, Dpi, 96),
                  "the client area scaled" + at + ": " + std::to_string(now.right) + " x " +
                      std::to_string(now.bottom));
            RECT combo;
            GetWindowRect(Control(IdComboBox1), &combo);
            MapWindowPoints(nullptr, Main, reinterpret_cast<POINT*>(&combo), 2);
            Check(combo.right - combo.left == MulDiv(160, Dpi, 96) && combo.right == now.right - 4,
                  "the level list scaled and at the right edge" + at + ": " + std::to_string(combo.left) + ".." +
                      std::to_string(combo.right));
            RECT button;
            GetWindowRect(Control(IdButton3), &button);
            Check(button.bottom - button.top == MulDiv(25, Dpi, 96), "the buttons' height scaled" + at);
            Check(fontHeight(Control(IdComboBox1)) == MulDiv(height96, Dpi, 96) &&
                      fontHeight(Control(IdLabel21)) == MulDiv(height96, Dpi, 96),
                  "the font scaled" + at + ": " + std::to_string(fontHeight(Control(IdComboBox1))));
            RECT box, preview;
            GetWindowRect(Control(IdScrBox), &box);
            GetWindowRect(Control(IdPreview), &preview);
            Check(std::abs((box.left + box.right) - (preview.left + preview.right)) <= 4 &&
                      std::abs((box.top + box.bottom) - (preview.top + preview.bottom)) <= 4,
                  "the preview centred in its box again" + at);
            // Its modules and margin at the new scale, as the fonts.
            const std::u16string data = tasselgrid::FieldTextToData(tasselgrid::InitialText(language));
            RECT symbol = {0, 0, 0, 0};
            DrawQRCode(nullptr, reinterpret_cast<const QRChar*>(data.c_str()), &symbol, nullptr, MulDiv(6, Dpi, 96), 0,
                       0);
            RECT shown;
            GetClientRect(Control(IdPreview), &shown);
            Check(shown.right == symbol.right - symbol.left + 2 * MulDiv(8, Dpi, 96),
                  "the symbol drawn at the window's scale" + at + ": " + std::to_string(shown.right) + " pixels wide");
        };
        announce(144);
        Check(SaveScreen(folder + L"\\" + tag + L"-dpi144-screen.bmp", process.hProcess), "a picture at 144 dpi");
        announce(96);
    }

    // A symbol that shrinks: the display shows the new one alone, nothing
    // of the old one left around it or inside it.
    {
        struct TStep {
            const wchar_t* Text;
            const wchar_t* Module;
            int Version;  // item index
        };
        const struct {
            TStep From, To;
            const char* Why;
        } shrinks[] = {
            {{L"https://example.org/tasselgrid/a-long-path/and?query=with-many-characters-1234567890", L"6", 0},
             {L"Q", L"6", 0},
             "a shorter text"},
            {{L"Q", L"9", 0}, {L"Q", L"4", 0}, "a smaller module size"},
            {{L"Q", L"6", 8}, {L"Q", L"6", 1}, "a lower version"},
        };
        int n = 0;
        for (const auto& shrink : shrinks) {
            ++n;
            const std::string name = std::string("the preview after ") + shrink.Why;
            const auto apply = [](const TStep& Step) {
                SetField(IdEdit4, Step.Module);
                Pick(IdComboBox4, Step.Version);
                SetField(IdMemo1, Step.Text);
            };
            apply(shrink.From);
            const std::wstring stem = folder + L"\\" + tag + L"-shrink" + std::to_wstring(n);
            Check(SaveScreen(stem + L"-before-screen.bmp", process.hProcess), name + ": a picture before");
            const RECT before = ScreenRect(Control(IdPreview));
            apply(shrink.To);
            Check(SaveScreen(stem + L"-screen.bmp", process.hProcess), name + ": a picture after");
            const RECT after = ScreenRect(Control(IdPreview)), box = ScreenRect(Control(IdScrBox));
            Check(after.right - after.left < before.right - before.left, name + ": the preview is smaller");
            const std::vector<BYTE> screen = ReadFile(stem + L"-screen.bmp");
            const std::vector<BYTE> pixels(screen.size() > 54 ? screen.begin() + 54 : screen.end(), screen.end());
            RECT old;
            IntersectRect(&old, &before, &box);
            // Around the new symbol, where the old one was: the box's white
            // (and the labels' coloured text, never the symbol's black).
            int black = 0;
            for (int y = old.top; y < old.bottom; ++y)
                for (int x = old.left; x < old.right; ++x)
                    black += !PtInRect(&after, POINT{x, y}) && PixelAt(pixels, x, y) == 0;
            Check(black == 0,
                  name + ": nothing of the old symbol around the new one, " + std::to_string(black) + " black pixels");
            ScreenToRead(stem + L"-screen.bmp", std::u16string(u"Q"));
        }
    }

    // A refused value in a numeric field (pasted: typing takes digits only)
    // is said once, by the module size field when it changes, and the field
    // keeps the focus; every output then refuses with the field's message,
    // not using the value before it.
    {
        using tasselgrid::TText;
        Pick(IdComboBox4, 0);
        SetField(IdMemo1, L"TASSELGRID");
        const struct {
            int Field;
            const wchar_t* Refused;
            const wchar_t* Accepted;
            TText Message;
            bool SaidAtOnce;
        } refusals[] = {
            {IdEdit4, L"-5", L"6", TText::ModuleSizeMessage, true},
            {IdEdit6, L"0", L"300", TText::OutputDpiMessage, false},
        };
        for (const auto& refusal : refusals) {
            const std::u16string message(tasselgrid::Text(refusal.Message, language));
            const std::string name = "\"" + Utf8(refusal.Refused) + "\" in field " + std::to_string(refusal.Field);
            PasteInto(refusal.Field, refusal.Refused);
            if (refusal.SaidAtOnce) {
                Check(Holds(AnswerBox(process.dwProcessId), message), name + ": the field's message");
                Settle();
                GUITHREADINFO thread{};
                thread.cbSize = sizeof thread;
                GetGUIThreadInfo(process.dwThreadId, &thread);
                Check(thread.hwndFocus == Control(refusal.Field), name + ": the focus back in the field");
            }
            Settle();
            Check(WaitForDialog(process.dwProcessId, 3) == nullptr, name + ": no other message");
            Check(TextOf(Control(refusal.Field)) == refusal.Refused, name + ": the field shows it");
            const size_t files = FileCount(folder);
            for (int button : {IdButton1, IdButton2, IdButton3}) {
                PostMessageW(Control(button), BM_CLICK, 0, 0);
                const std::vector<std::wstring> texts = AnswerBox(process.dwProcessId);
                Check(Holds(texts, message),
                      name + ": output " + std::to_string(button) + " refused with its message" +
                          (texts.empty() ? std::string(", none came") : ", not " + Utf8(texts.back())));
            }
            Check(FileCount(folder) == files, name + ": nothing written");
            SetField(refusal.Field, refusal.Accepted);
        }

        // Mending the refused size: no key opens the message again, and the
        // size typed last is the symbol's.
        PasteInto(IdEdit4, L"-5");
        const std::u16string message(tasselgrid::Text(TText::ModuleSizeMessage, language));
        Check(Holds(AnswerBox(process.dwProcessId), message), "\"-5\" pasted again: the message again");
        Settle();
        HWND field = Control(IdEdit4);
        for (auto [key, name] : {std::pair{L'\b', "BackSpace"}, {L'\x01', "Ctrl+A"}}) {
            PostMessageW(field, WM_CHAR, key, 1);
            Settle();
            const std::vector<std::wstring> texts = AnswerBox(process.dwProcessId);
            Check(texts.empty(), std::string(name) + " in the refused size: no message" +
                                     (texts.empty() ? std::string() : ", but " + Utf8(texts.back())));
        }
        Check(TextOf(field) == L"-", "BackSpace took the 5: " + Utf8(TextOf(field)));
        SendMessageW(field, EM_SETSEL, 0, -1);
        PostMessageW(field, WM_CHAR, L'8', 1);
        Settle();
        Check(WaitForDialog(process.dwProcessId, 3) == nullptr && TextOf(field) == L"8", "8 typed over it: taken");
        RECT bounds = {0, 0, 0, 0};
        DrawQRCode(nullptr, reinterpret_cast<const QRChar*>(L"TASSELGRID"), &bounds, nullptr, 8, 0,
                   tasselgrid::GetOptions({}));
        RECT preview;
        GetClientRect(Control(IdPreview), &preview);
        Check(preview.right == bounds.right - bounds.left + 16, "8 typed over it: the symbol's module size");
        SetField(IdEdit4, L"6");
    }

    // A paste far beyond the edit control's default limit of 32,767
    // characters reaches the capacity check whole. In lines, as text
    // usually comes: wine's edit control takes over half a minute to wrap
    // one line of 100,000 characters.
    {
        std::wstring pasted;
        while (pasted.size() < 100000)
            pasted += std::wstring(78, L'A') + L"\r\n";
        PasteInto(IdMemo1, pasted);
        const std::u16string capacity(tasselgrid::Text(tasselgrid::TText::CapacityMessage, language));
        Check(Holds(AnswerBox(process.dwProcessId), capacity), "a 100,000-character paste: the capacity message");
        Settle();
        Check(TextOf(Control(IdMemo1)).size() == pasted.size(),
              "a 100,000-character paste: the field holds " + std::to_string(TextOf(Control(IdMemo1)).size()));
        Check(IsWindowVisible(Control(IdOutOfDateMark)), "a 100,000-character paste: the preview marked out of date");
        SetField(IdMemo1, L"TASSELGRID");
    }

    int index = 0;
    uint32_t lastOptions = 0;
    for (const TCase& c : kCases) {
        ++index;
        const std::string name = "case " + std::to_string(index) + " (" + c.Why + ")";
        SetField(IdMemo1, c.Text);
        Pick(IdComboBox1, c.Level);
        Pick(IdComboBox3, c.Mask);
        Pick(IdComboBox4, c.Version);
        Pick(IdComboBox2, c.Rotation);
        SetCheck(IdCkBox2, c.Hanzi);
        SetField(IdEdit4, c.Module);
        SetField(IdEdit6, c.Dpi);
        Pick(IdClBox1, c.Colour);

        // What the library gives for these choices, as the labels must say.
        tasselgrid::TOptionIndexes indexes{c.Level, c.Mask, c.Version, c.Rotation, c.Hanzi};
        const uint32_t result = DrawQRCode(nullptr, reinterpret_cast<const QRChar*>(c.Text), nullptr, nullptr, 3, 0,
                                           tasselgrid::GetOptions(indexes));
        Check(result != 0, name + ": the library makes a symbol");
        lastOptions = tasselgrid::GetOptions(indexes);
        const std::u16string mask = tasselgrid::MaskStatus(language, static_cast<int>(QRResultMask(result)));
        const std::u16string version = tasselgrid::VersionStatus(language, static_cast<int>(QRResultVersion(result)));
        Check(Shown(TextOf(Control(IdLabel4))) == std::wstring(mask.begin(), mask.end()),
              name + ": mask label " + Utf8(Shown(TextOf(Control(IdLabel4)))));
        Check(Shown(TextOf(Control(IdLabel5))) == std::wstring(version.begin(), version.end()),
              name + ": version label " + Utf8(Shown(TextOf(Control(IdLabel5)))));

        RedrawWindow(Main, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
        const std::wstring stem = folder + L"\\" + tag + L"-" + std::to_wstring(index);
        Check(SaveScreen(stem + L"-screen.bmp", process.hProcess), name + ": a picture of the display");
        Check(SaveThroughDialog(process.dwProcessId, IdButton1, stem + L".bmp"), name + ": the bitmap saved");
        Check(SaveThroughDialog(process.dwProcessId, IdButton2, stem + L".emf"), name + ": the metafile saved");

        // The metafile's header: a reference device of d dots per inch over
        // the screen's millimetres, the frame the symbol's size at d.
        const std::vector<BYTE> emf = ReadFile(stem + L".emf");
        const int dpi = _wtoi(c.Dpi);
        TOutputSymbol symbol{std::u16string(reinterpret_cast<const char16_t*>(c.Text)), tasselgrid::GetOptions(indexes),
                             _wtoi(c.Module), 0, 96};
        const TOutputLayout layout = LayOutSymbol(symbol, dpi);
        Check(I32(emf, 0) == 1 && I32(emf, 40) == 0x464D4520, name + ": an Enhanced Metafile");  // EMR_HEADER, " EMF"
        const double deviceDpiX = I32(emf, 72) * 25.4 / I32(emf, 80);
        const double deviceDpiY = I32(emf, 76) * 25.4 / I32(emf, 84);
        Check(std::abs(deviceDpiX - dpi) < 0.5 && std::abs(deviceDpiY - dpi) < 0.5,
              name + ": the reference device has the output resolution, " + std::to_string(deviceDpiX));
        const double frame = layout.Width() * 2540.0 / dpi;
        Check(std::abs(I32(emf, 32) - frame) <= 2 && std::abs(I32(emf, 36) - frame) <= 2 && I32(emf, 24) == 0 &&
                  I32(emf, 28) == 0,
              name + ": the frame is the symbol's size at the resolution, " + std::to_string(I32(emf, 32)) + " for " +
                  std::to_string(frame));

        Check(PressAndConfirm(process.dwProcessId, IdButton3), name + ": the clipboard notice shown and closed");
        Check(ClipboardMetafile() == emf, name + ": the clipboard holds the file's metafile bits");
        std::string hex;
        for (const wchar_t* p = c.Text; *p != 0; ++p) {
            char unit[8];
            std::snprintf(unit, sizeof unit, "%04X", static_cast<unsigned>(*p));
            hex += unit;
        }
        std::printf("case %d %s %d %d %d %d %d %s %s %d\n", index, hex.c_str(), c.Level, c.Mask, c.Version, c.Rotation,
                    c.Hanzi ? 1 : 0, Utf8(c.Module).c_str(), Utf8(c.Dpi).c_str(), c.Colour);
        std::fflush(stdout);
    }

    // Characters the ANSI code page lacks: the note in the invitation's
    // place, in the window's language, naming the Hanzi switch only where it
    // keeps them (1252: both Hanzi; 936: the sharp s, which GBK lacks too);
    // gone again with a text the code page holds.
    {
        const int acp = static_cast<int>(GetACP());
        const wchar_t* text = L"Gr\u00fc\u00dfe \u20ac \u4f60\u597d";
        const tasselgrid::TReplacedCharacters expected =
            acp == 936 ? tasselgrid::TReplacedCharacters{936, 1, 0} : tasselgrid::TReplacedCharacters{acp, 2, 2};
        const std::u16string note = tasselgrid::ReplacedCharactersNote(expected, language);
        HWND label = Control(IdReplacedNote);
        SetCheck(IdCkBox2, false);
        SetField(IdMemo1, text);
        Check(label != nullptr && IsWindowVisible(label) && TextOf(label) == std::wstring(note.begin(), note.end()),
              "characters the code page lacks: the note " + (label != nullptr ? Utf8(TextOf(label)) : std::string()));
        Check(!IsWindowVisible(Control(IdLabel21)), "characters the code page lacks: the invitation gives way");
        RECT at, link;
        GetWindowRect(label, &at);
        GetWindowRect(Control(IdLabel17), &link);
        Check(at.right < link.left, "characters the code page lacks: the note clear of the link");
        RedrawWindow(Main, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
        Check(SaveScreen(folder + L"\\" + tag + L"-replaced-screen.bmp", process.hProcess),
              "characters the code page lacks: a picture of the display");
        SetCheck(IdCkBox2, true);
        const std::u16string gbk = tasselgrid::ReplacedCharactersNote({936, 1, 0}, language);
        Check(TextOf(label) == std::wstring(gbk.begin(), gbk.end()),
              "the Hanzi switch on: the note counts what GBK lacks, " + Utf8(TextOf(label)));
        SetCheck(IdCkBox2, false);
        SetField(IdMemo1, L"Tarnwick");
        Check(!IsWindowVisible(label) && IsWindowVisible(Control(IdLabel21)),
              "a text the code page holds: the note gone, the invitation back");
    }

    // A text past any capacity: the message, then the last symbol greyed,
    // struck through and marked out of date, the status left as it was, and
    // every output refused with the same message until a text fits again.
    {
        using tasselgrid::TText;
        const std::wstring maskBefore = Shown(TextOf(Control(IdLabel4)));
        const std::wstring versionBefore = Shown(TextOf(Control(IdLabel5)));
        const std::wstring tooLong(5000, L'A');
        HWND memo = Control(IdMemo1);
        SendMessageW(memo, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(tooLong.c_str()));
        // Posted: the program answers with a message box.
        PostMessageW(Main, WM_COMMAND, MAKEWPARAM(IdMemo1, EN_CHANGE), reinterpret_cast<LPARAM>(memo));
        const std::u16string capacity(tasselgrid::Text(TText::CapacityMessage, language));
        Check(Holds(AnswerBox(process.dwProcessId), capacity), "too long a text: the capacity message");
        Check(TextOf(memo) == tooLong, "too long a text: the field keeps it");
        HWND mark = Control(IdOutOfDateMark);
        const std::u16string markText(tasselgrid::Text(TText::OutOfDateMark, language));
        Check(mark != nullptr && IsWindowVisible(mark) &&
                  TextOf(mark) == std::wstring(markText.begin(), markText.end()),
              "too long a text: the preview marked out of date");
        Check(Shown(TextOf(Control(IdLabel4))) == maskBefore && Shown(TextOf(Control(IdLabel5))) == versionBefore,
              "too long a text: the status still that of the symbol shown");
        const std::wstring stem = folder + L"\\" + tag + L"-outofdate";
        Check(SaveScreen(stem + L"-screen.bmp", process.hProcess), "too long a text: a picture of the display");
        const std::vector<BYTE> screen = ReadFile(stem + L"-screen.bmp");
        const std::vector<BYTE> pixels(screen.size() > 54 ? screen.begin() + 54 : screen.end(), screen.end());
        RECT area;
        GetWindowRect(Control(IdPreview), &area);
        Check(ShowsColour(pixels, area, 0xC8, 0xC8, 0xC8) && ShowsColour(pixels, area, 0xE0, 0x00, 0x00),
              "too long a text: the display shows the symbol greyed and the red strike");
        const size_t files = FileCount(folder);
        PostMessageW(Control(IdButton1), BM_CLICK, 0, 0);
        Check(Holds(AnswerBox(process.dwProcessId), capacity), "too long a text: the bitmap refused with the message");
        PostMessageW(Control(IdButton2), BM_CLICK, 0, 0);
        Check(Holds(AnswerBox(process.dwProcessId), capacity),
              "too long a text: the metafile refused with the message");
        PostMessageW(Control(IdButton3), BM_CLICK, 0, 0);
        Check(Holds(AnswerBox(process.dwProcessId), capacity),
              "too long a text: the clipboard refused with the message");
        Check(FileCount(folder) == files, "too long a text: nothing written");

        const wchar_t* fitting = L"TASSELGRID";
        SetField(IdMemo1, fitting);
        Check(!IsWindowVisible(mark), "a fitting text again: the mark gone");
        const uint32_t result =
            DrawQRCode(nullptr, reinterpret_cast<const QRChar*>(fitting), nullptr, nullptr, 3, 0, lastOptions);
        const std::u16string mask = tasselgrid::MaskStatus(language, static_cast<int>(QRResultMask(result)));
        const std::u16string version = tasselgrid::VersionStatus(language, static_cast<int>(QRResultVersion(result)));
        Check(result != 0 && Shown(TextOf(Control(IdLabel4))) == std::wstring(mask.begin(), mask.end()) &&
                  Shown(TextOf(Control(IdLabel5))) == std::wstring(version.begin(), version.end()),
              "a fitting text again: the status of its symbol");
        Check(SaveThroughDialog(process.dwProcessId, IdButton1, stem + L".bmp"),
              "a fitting text again: the bitmap saved");
        Check(SaveScreen(stem + L"-after-screen.bmp", process.hProcess),
              "a fitting text again: a picture of the display");
        const std::vector<BYTE> after = ReadFile(stem + L"-after-screen.bmp");
        const std::vector<BYTE> afterPixels(after.size() > 54 ? after.begin() + 54 : after.end(), after.end());
        GetWindowRect(Control(IdPreview), &area);
        Check(!ShowsColour(afterPixels, area, 0xC8, 0xC8, 0xC8) && !ShowsColour(afterPixels, area, 0xE0, 0x00, 0x00),
              "a fitting text again: nothing greyed or struck on the display");
    }

    // Each format of the two dialogs, picked by the name's extension (in any
    // case) or, for a name without one, by the filter chosen; its bytes are
    // that format's, and the script reads the symbol back from the PNG, the
    // SVG and the PDF. A name of the other dialog's kind: an SVG's name typed
    // into the bitmap dialog gets the bitmap's extension, and the SVG stays as
    // it was; the vector dialog then offers the metafile's name of it, never
    // the bitmap's; a name typed there without an extension gets the
    // metafile's; a PNG's name typed there is not filled with a metafile
    // either; and where the name made is that of a file already there, the
    // dialog opens again on it, so that the question asked is about the file
    // replaced.
    {
        const std::wstring stem = folder + L"\\" + tag + L"-hello600";
        const std::wstring memoText = TextOf(Control(IdMemo1));
        const std::u16string shownText = tasselgrid::FieldTextToData(std::u16string(memoText.begin(), memoText.end()));
        const struct {
            int Button;
            const wchar_t* Typed;  // after the stem
            int Filter;            // chosen before typing; -1: as offered
            const wchar_t* Written;
            bool (*Is)(const std::vector<BYTE>&);
            const char* Format;
        } formats[] = {
            // button    typed           filter written           format
            {IdButton1, L"-f.png", -1, L"-f.png", IsPng, "PNG"},
            {IdButton1, L"-f.BMP", -1, L"-f.BMP", IsBitmap, "BMP"},
            {IdButton1, L"-chosen", 1, L"-chosen.png", IsPng, "PNG by its filter"},
            {IdButton2, L"-f.svg", -1, L"-f.svg", IsSvg, "SVG"},
            {IdButton2, L"-f.Pdf", -1, L"-f.Pdf", IsPdf, "PDF"},
            {IdButton2, L"-f.eps", -1, L"-f.eps", IsEps, "EPS"},
            {IdButton2, L"-f.emf", -1, L"-f.emf", IsMetafile, "EMF"},
            {IdButton2, L"-chosen", 2, L"-chosen.pdf", IsPdf, "PDF by its filter"},
            {IdButton2, L"-chosen", 3, L"-chosen.eps", IsEps, "EPS by its filter"},
        };
        for (const auto& f : formats) {
            const std::wstring written = stem + f.Written;
            DeleteFileW(written.c_str());
            HWND dialog = OpenSaveDialog(process.dwProcessId, f.Button);
            if (dialog != nullptr) {
                if (f.Filter >= 0)
                    ChooseFilter(dialog, f.Filter);
                TypeAndSave(dialog, stem + f.Typed);
                AwaitSaved(process.dwProcessId, dialog, written, {});
            }
            Check(f.Is(ReadFile(written)), std::string("the ") + f.Format + " written under " + Utf8(written));
            const std::wstring name = written.substr(written.find_last_of(L'\\') + 1);
            if (f.Is != IsBitmap && f.Is != IsMetafile && f.Is != IsEps)
                std::printf("file %s %s\n", Utf8(name).c_str(), Hex(shownText).c_str());
        }

        const std::wstring svg = stem + L".svg";
        const std::vector<BYTE> svgBytes = {'<', 's', 'v', 'g', '/', '>'};
        Check(WriteBytes(svg, svgBytes), "an SVG to keep");
        HWND dialog = OpenSaveDialog(process.dwProcessId, IdButton1);
        Check(dialog != nullptr, "an SVG's name: the bitmap dialog opens");
        if (dialog != nullptr) {
            TypeAndSave(dialog, svg);
            AwaitSaved(process.dwProcessId, dialog, svg + L".bmp", {});
        }
        Check(IsBitmap(ReadFile(svg + L".bmp")),
              "an SVG's name in the bitmap dialog: the bitmap under its own extension");
        Check(ReadFile(svg) == svgBytes, "an SVG's name in the bitmap dialog: the SVG untouched");

        const std::wstring png = stem + L".png";
        const std::vector<BYTE> pngBytes = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n', 'k', 'e', 'p', 't'};
        Check(WriteBytes(png, pngBytes), "a PNG to keep");
        dialog = OpenSaveDialog(process.dwProcessId, IdButton2);
        Check(dialog != nullptr, "after the SVG's name: the vector dialog opens");
        if (dialog != nullptr) {
            Check(ShowsName(dialog, svg + L".emf"),
                  "after the bitmap's name: the vector dialog offers the metafile's name, not \"" +
                      Utf8(TextOf(NameBox(dialog))) + "\"");
            Check(SaveScreen(stem + L"-vector-dialog-screen.bmp", process.hProcess),
                  "after the bitmap's name: a picture of the vector dialog");
            TypeAndSave(dialog, stem + L"-typed");
            AwaitSaved(process.dwProcessId, dialog, stem + L"-typed.emf", {});
        }
        Check(IsMetafile(ReadFile(stem + L"-typed.emf")), "a name without an extension: the metafile under .emf");

        dialog = OpenSaveDialog(process.dwProcessId, IdButton2);
        if (dialog != nullptr) {
            TypeAndSave(dialog, png);
            AwaitSaved(process.dwProcessId, dialog, png + L".emf", {});
        }
        Check(IsMetafile(ReadFile(png + L".emf")), "a PNG's name in the vector dialog: the metafile under .emf");
        Check(ReadFile(png) == pngBytes, "a PNG's name in the vector dialog: the PNG untouched");

        const std::vector<BYTE> old = {'o', 'l', 'd'};
        Check(WriteBytes(png + L".emf", old), "a metafile to replace");
        dialog = OpenSaveDialog(process.dwProcessId, IdButton2);
        HWND again = nullptr;
        if (dialog != nullptr) {
            TypeAndSave(dialog, png);
            again = AwaitSaved(process.dwProcessId, dialog, png + L".emf", old);
        }
        Check(again != nullptr && ShowsName(again, png + L".emf"),
              "the name made is a file already there: the dialog opens again on it");
        if (again != nullptr) {
            TypeAndSave(again, TextOf(NameBox(again)));
            AwaitSaved(process.dwProcessId, again, png + L".emf", old);
        }
        Check(IsMetafile(ReadFile(png + L".emf")), "the file already there: replaced once confirmed");
        Check(ReadFile(png) == pngBytes, "the file already there: the PNG untouched");
    }

    // A picture too large for a metafile's header: version 40 with 9999
    // screen pixels a module at 9999 dpi. Both metafile outputs refuse with
    // the program's message: the clipboard at once, the vector dialog once a
    // metafile's name is chosen (its other formats may hold what a metafile
    // cannot); the bitmap refuses before asking for a file name, as both its
    // formats would. Nothing is written and the clipboard keeps what it held.
    {
        using tasselgrid::TText;
        Pick(IdComboBox4, 40);
        SetField(IdEdit4, L"9999");
        SetField(IdEdit6, L"9999");
        const std::u16string version40 = tasselgrid::VersionStatus(language, 40);
        Check(Shown(TextOf(Control(IdLabel5))) == std::wstring(version40.begin(), version40.end()),
              "too large a metafile: version 40 built");
        const wchar_t kept[] = L"kept";
        if (OpenClipboard(nullptr)) {
            EmptyClipboard();
            if (HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, sizeof kept)) {
                std::memcpy(GlobalLock(memory), kept, sizeof kept);
                GlobalUnlock(memory);
                if (SetClipboardData(CF_UNICODETEXT, memory) == nullptr)
                    GlobalFree(memory);
            }
            CloseClipboard();
        }
        const std::u16string side = tasselgrid::DecimalText(177LL * OutputModuleSize(9999, 9999, 96) + 16);
        const std::u16string expected =
            tasselgrid::FormatText(TText::MetafileTooLarge, language, {side, side, u"9999"});
        const size_t files = FileCount(folder);
        for (int button : {IdButton2, IdButton3}) {
            if (button == IdButton2) {
                HWND dialog = OpenSaveDialog(process.dwProcessId, button);
                Check(dialog != nullptr, "too large a metafile: the vector dialog opens");
                if (dialog != nullptr) {
                    TypeAndSave(dialog, folder + L"\\" + tag + L"-too-large.emf");
                    for (int i = 0; i < 100 && IsWindow(dialog); ++i)
                        Sleep(100);
                }
            } else {
                PostMessageW(Control(button), BM_CLICK, 0, 0);
            }
            const std::vector<std::wstring> texts = AnswerBox(process.dwProcessId);
            Check(Holds(texts, expected),
                  "too large a metafile: refused with the message (button " + std::to_string(button) + ")" +
                      (texts.empty() ? std::string(", none came") : ", not " + Utf8(texts.back())));
        }
        // The bitmap writer refuses it too, in the window's language rather
        // than in its own English.
        const std::u16string bitmapExpected = tasselgrid::FormatText(TText::BitmapTooLarge, language, {side, side});
        PostMessageW(Control(IdButton1), BM_CLICK, 0, 0);
        const std::vector<std::wstring> bitmapTexts = AnswerBox(process.dwProcessId);
        Check(Holds(bitmapTexts, bitmapExpected),
              "too large a bitmap: refused in the window's language" +
                  (bitmapTexts.empty() ? std::string(", no message came") : ", not " + Utf8(bitmapTexts.back())));
        Check(FileCount(folder) == files, "too large a metafile or bitmap: nothing written");
        std::wstring clipboard;
        if (OpenClipboard(nullptr)) {
            if (HANDLE data = GetClipboardData(CF_UNICODETEXT)) {
                clipboard = static_cast<const wchar_t*>(GlobalLock(data));
                GlobalUnlock(data);
            }
            Check(!IsClipboardFormatAvailable(CF_ENHMETAFILE), "too large a metafile: none on the clipboard");
            CloseClipboard();
        }
        Check(clipboard == kept, "too large a metafile: the clipboard keeps its text");
    }
    StopProgram(process);

    // The same settings make the same files at every scaling: the program
    // started again on a display of 144 dpi (read from the registry at its
    // start, the setting put back at once) writes case 1's bitmap byte for
    // byte, and its metafile with the same frame and records; only the
    // header's reference device, the screen's, differs. Its window and
    // symbol are half as large again.
    {
        const bool restarted = StartProgramAt(process, 144);
        Check(restarted, "at 144 dpi: the main window appears");
        if (restarted) {
            RECT area;
            GetClientRect(Main, &area);
            Check(area.right == 1080 && area.bottom == MulDiv(kClientHeight, 144, 96),
                  "at 144 dpi: a client area of 1080 x " + std::to_string(MulDiv(kClientHeight, 144, 96)) + ", not " +
                      std::to_string(area.right) + " x " + std::to_string(area.bottom));
            const TCase& c = kCases[0];
            SetField(IdMemo1, c.Text);
            SetField(IdEdit4, c.Module);
            SetField(IdEdit6, c.Dpi);
            RECT bounds = {0, 0, 0, 0};
            DrawQRCode(nullptr, reinterpret_cast<const QRChar*>(c.Text), &bounds, nullptr, 9, 0, 0);
            GetClientRect(Control(IdPreview), &area);
            Check(area.right == bounds.right - bounds.left + 24,
                  "at 144 dpi: the preview's modules 9 pixels wide, its margin 12");
            const std::wstring stem = folder + L"\\" + tag + L"-dpi144";
            Check(SaveScreen(stem + L"-start-screen.bmp", process.hProcess), "at 144 dpi: a picture of the display");
            ScreenToRead(stem + L"-start-screen.bmp", std::u16string(reinterpret_cast<const char16_t*>(c.Text)));
            Check(SaveThroughDialog(process.dwProcessId, IdButton1, stem + L".bmp"), "at 144 dpi: the bitmap saved");
            Check(SaveThroughDialog(process.dwProcessId, IdButton2, stem + L".emf"), "at 144 dpi: the metafile saved");
            const std::wstring at96 = folder + L"\\" + tag + L"-1";
            const std::vector<BYTE> bitmap = ReadFile(stem + L".bmp");
            Check(!bitmap.empty() && bitmap == ReadFile(at96 + L".bmp"),
                  "at 144 dpi: the bitmap is the one made at 96 dpi, byte for byte");
            const std::vector<BYTE> emf = ReadFile(stem + L".emf"), emf96 = ReadFile(at96 + L".emf");
            Check(I32(emf, 24) == I32(emf96, 24) && I32(emf, 28) == I32(emf96, 28) &&
                      std::abs(I32(emf, 32) - I32(emf96, 32)) <= 2 && std::abs(I32(emf, 36) - I32(emf96, 36)) <= 2,
                  "at 144 dpi: the metafile's frame is the one at 96 dpi, " + std::to_string(I32(emf, 32)) + " for " +
                      std::to_string(I32(emf96, 32)));
            const size_t header = static_cast<size_t>(I32(emf, 4)), header96 = static_cast<size_t>(I32(emf96, 4));
            Check(header < emf.size() && header96 < emf96.size() &&
                      std::vector<BYTE>(emf.begin() + header, emf.end()) ==
                          std::vector<BYTE>(emf96.begin() + header96, emf96.end()),
                  "at 144 dpi: the metafile's records are the ones at 96 dpi");
            StopProgram(process);
        }
    }
    std::printf("%d passed, %d failed\n", Passed, Failed);
    return Failed == 0 ? 0 : 1;
}
