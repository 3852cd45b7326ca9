// Works Tasselgrid.exe's batch dialog through its controls' messages, as a
// user's clicks would reach it: a file of rows typed into its file field, the
// columns and format chosen from its lists, Start and Cancel pressed.
//   tst_batch.exe OUTPUT-FOLDER LANGUAGE(zh|en)
// For check_batch.sh, which makes the same rows with the Linux tool and
// compares the files byte for byte, it prints
//   "options ARGS..."                      the tool's options for the window's
//   "batch FOLDER INPUT EXTENSION"         every row's file made, but the failing one
//   "cancelled FOLDER INPUT EXTENSION"     some rows' files made, each whole
// then the responsiveness measured while a long batch ran, and "N passed,
// N failed".
#include <windows.h>

#include <commctrl.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "Tarnwick.h"
#include "program/Texts.h"
#include "program/batch/BatchForm.h"
#include "program/batch/BatchOutcome.h"
#include "tests/windows/DriverChecks.h"
#include "winapp/ControlIds.h"

namespace {

using tasselgrid::TLanguage;
using tasselgrid::TText;

std::wstring W(std::u16string_view Text) { return std::wstring(Text.begin(), Text.end()); }

std::u16string Widen(const std::string& Utf8)
{
    const int n = MultiByteToWideChar(CP_UTF8, 0, Utf8.data(), static_cast<int>(Utf8.size()), nullptr, 0);
    std::wstring out(static_cast<size_t>(n), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, Utf8.data(), static_cast<int>(Utf8.size()), out.data(), n);
    return std::u16string(out.begin(), out.end());
}

HWND Main = nullptr;
DWORD Pid = 0;

// A visible dialog of the program's, owned by Owner (or by none when Owner
// is null and it is not Except), by polling; gives up after Tries.
HWND FindDialog(HWND Owner, int Tries, HWND Except = nullptr)
{
    for (int i = 0; i < Tries; ++i) {
        for (HWND w = FindWindowExW(nullptr, nullptr, L"#32770", nullptr); w != nullptr;
             w = FindWindowExW(nullptr, w, L"#32770", nullptr)) {
            DWORD pid = 0;
            GetWindowThreadProcessId(w, &pid);
            if (pid == Pid && IsWindowVisible(w) && w != Except &&
                (Owner == nullptr || GetWindow(w, GW_OWNER) == Owner))
                return w;
        }
        Sleep(50);
    }
    return nullptr;
}

// The texts of a message box, which it is then answered with OK.
std::wstring AnswerBox(HWND Box)
{
    std::wstring texts;
    for (HWND c = GetWindow(Box, GW_CHILD); c != nullptr; c = GetWindow(c, GW_HWNDNEXT))
        texts += TextOf(c) + L"\n";
    PostMessageW(Box, WM_COMMAND, IDOK, 0);
    for (int i = 0; i < 100 && IsWindow(Box); ++i)
        Sleep(50);
    return texts;
}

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
    Pid = Process.dwProcessId;
    // Found while it is still being made: ready once its lists are filled
    // and it has answered.
    for (int i = 0; i < 200 && Main != nullptr && SendMessageW(GetDlgItem(Main, IdComboBox1), CB_GETCOUNT, 0, 0) < 4;
         ++i)
        Sleep(50);
    DWORD_PTR ignored = 0;
    SendMessageTimeoutW(Main, WM_NULL, 0, 0, SMTO_NORMAL, 30000, &ignored);
    return Main != nullptr;
}

HWND Control(int Id) { return GetDlgItem(Main, Id); }

void Pick(HWND Parent, int Id, int Index)
{
    HWND list = GetDlgItem(Parent, Id);
    SendMessageW(list, CB_SETCURSEL, static_cast<WPARAM>(Index), 0);
    SendMessageW(Parent, WM_COMMAND, MAKEWPARAM(Id, CBN_SELCHANGE), reinterpret_cast<LPARAM>(list));
}

void SetField(HWND Parent, int Id, const std::wstring& Text)
{
    SendMessageW(GetDlgItem(Parent, Id), WM_SETTEXT, 0, reinterpret_cast<LPARAM>(Text.c_str()));
}

// The whole display as a 24-bit BMP.
bool SaveScreen(const std::wstring& Path)
{
    HDC screen = GetDC(nullptr);
    const int w = GetSystemMetrics(SM_CXSCREEN), h = GetSystemMetrics(SM_CYSCREEN);
    HDC memory = CreateCompatibleDC(screen);
    HBITMAP bitmap = CreateCompatibleBitmap(screen, w, h);
    HGDIOBJ old = SelectObject(memory, bitmap);
    BitBlt(memory, 0, 0, w, h, screen, 0, 0, SRCCOPY);
    SelectObject(memory, old);
    BITMAPINFOHEADER info{};
    info.biSize = sizeof info;
    info.biWidth = w;
    info.biHeight = h;
    info.biPlanes = 1;
    info.biBitCount = 24;
    const DWORD stride = (static_cast<DWORD>(w) * 3 + 3) & ~3u;
    std::vector<BYTE> pixels(stride * static_cast<DWORD>(h));
    GetDIBits(memory, bitmap, 0, static_cast<UINT>(h), pixels.data(), reinterpret_cast<BITMAPINFO*>(&info),
              DIB_RGB_COLORS);
    DeleteObject(bitmap);
    DeleteDC(memory);
    ReleaseDC(nullptr, screen);
    BITMAPFILEHEADER file{};
    file.bfType = 0x4D42;  // "BM"
    file.bfOffBits = sizeof file + sizeof info;
    file.bfSize = file.bfOffBits + static_cast<DWORD>(pixels.size());
    FILE* out = _wfopen(Path.c_str(), L"wb");
    if (out == nullptr)
        return false;
    bool ok = std::fwrite(&file, sizeof file, 1, out) == 1 && std::fwrite(&info, sizeof info, 1, out) == 1 &&
              std::fwrite(pixels.data(), 1, pixels.size(), out) == pixels.size();
    return std::fclose(out) == 0 && ok;
}

// A picture once the program has painted what it was sent.
void Picture(HWND Dialog, const std::wstring& Path, const std::string& What)
{
    DWORD_PTR ignored = 0;
    SendMessageTimeoutW(Dialog, WM_NULL, 0, 0, SMTO_NORMAL, 5000, &ignored);
    RedrawWindow(Dialog, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
    Sleep(300);
    Check(SaveScreen(Path), What + ": a picture of the display");
}

bool WriteText(const std::wstring& Path, const std::string& Text)
{
    FILE* out = _wfopen(Path.c_str(), L"wb");
    if (out == nullptr)
        return false;
    const bool ok = std::fwrite(Text.data(), 1, Text.size(), out) == Text.size();
    return std::fclose(out) == 0 && ok;
}

std::string ReadText(const std::wstring& Path)
{
    std::string text;
    FILE* in = _wfopen(Path.c_str(), L"rb");
    if (in == nullptr)
        return text;
    char buffer[4096];
    for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, in)) > 0;)
        text.append(buffer, n);
    std::fclose(in);
    return text;
}

// The files in Folder, by name.
std::vector<std::wstring> FilesIn(const std::wstring& Folder)
{
    std::vector<std::wstring> names;
    WIN32_FIND_DATAW found;
    HANDLE search = FindFirstFileW((Folder + L"\\*").c_str(), &found);
    if (search == INVALID_HANDLE_VALUE)
        return names;
    do
        if (!(found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY))
            names.push_back(found.cFileName);
    while (FindNextFileW(search, &found));
    FindClose(search);
    return names;
}

// The rows: a name column and a text column (a few names and texts in
// Chinese), one row whose text no symbol holds.
constexpr size_t kFailingRow = 1234;

std::string Rows(size_t Count, bool Failing)
{
    std::string csv = "name,text,note\r\n";
    for (size_t i = 1; i <= Count; ++i) {
        char name[32], text[64];
        std::snprintf(name, sizeof name, i % 500 == 0 ? "\xE6\xA0\x87\xE7\xAD\xBE-%05zu" : "label-%05zu", i);
        std::snprintf(text, sizeof text, i % 7 == 0 ? "\"Tarnwick, row %zu\"" : "https://example.org/item/%zu", i);
        csv += std::string(name) + "," + (Failing && i == kFailingRow ? std::string(3000, 'x') : std::string(text)) +
               ",n" + std::to_string(i) + "\r\n";
    }
    return csv;
}

HWND OpenBatch()
{
    PostMessageW(Control(IdBatchButton), BM_CLICK, 0, 0);
    return FindDialog(Main, 200);
}

// Chooses the file and its columns: text "text", names "name".
void ChooseRows(HWND Dialog, const std::wstring& File)
{
    SetField(Dialog, IdBatchFile, File);
    Pick(Dialog, IdBatchText, 2);  // (the whole line), name, text, note
    Pick(Dialog, IdBatchName, 1);  // (none), name, ...
}

// Presses Start; whether the batch began (Start disabled) and then ended
// (Start enabled again) within Seconds.
bool RunToEnd(HWND Dialog, int Seconds)
{
    PostMessageW(GetDlgItem(Dialog, IDOK), BM_CLICK, 0, 0);
    bool began = false;
    for (int i = 0; i < Seconds * 20; ++i) {
        Sleep(50);
        const bool enabled = IsWindowEnabled(GetDlgItem(Dialog, IDOK));
        began = began || !enabled;
        if (began && enabled)
            return true;
        if (!began && i > 100)
            return false;
    }
    return false;
}

void Run(const std::wstring& Folder, const std::wstring& Tag, TLanguage Language)
{
    const std::wstring work = Folder + L"\\batch-" + Tag;
    CreateDirectoryW(work.c_str(), nullptr);
    const std::wstring rows = work + L"\\rows.csv";
    Check(WriteText(rows, Rows(2000, true)), "the rows written");

    // The window's options: level Q, mask pattern 2, a quarter turn left,
    // 4-pixel modules at 150 dpi, red.
    Pick(Main, IdComboBox1, 2);
    Pick(Main, IdComboBox3, 3);
    Pick(Main, IdComboBox2, 1);
    Pick(Main, IdClBox1, 9);
    SetField(Main, IdEdit4, L"4");
    SetField(Main, IdEdit6, L"150");
    Check(SendMessageW(Control(IdComboBox1), CB_GETCURSEL, 0, 0) == 2 && TextOf(Control(IdEdit4)) == L"4" &&
              TextOf(Control(IdEdit6)) == L"150",
          "the window's options set");
    std::printf("options --level Q --mask 2 --symversion auto --rotate 1 --module 4 --dpi 150 --color FF0000\n");

    HWND dialog = OpenBatch();
    Check(dialog != nullptr, "Batch… opens the dialog");
    if (dialog == nullptr)
        return;
    ChooseRows(dialog, rows);
    HWND list = GetDlgItem(dialog, IdBatchRows);
    Check(ListView_GetItemCount(list) > 0, "the first rows shown");
    Picture(dialog, Folder + L"\\" + Tag + L"-batch-before.bmp", "before");
    {
        RECT frame;
        GetWindowRect(dialog, &frame);
        Check(frame.right - frame.left <= 1024 && frame.bottom - frame.top <= 728,
              "the dialog fits a 1024 x 768 screen: " + std::to_string(frame.right - frame.left) + " x " +
                  std::to_string(frame.bottom - frame.top));
        const std::string fault = LayoutFault(dialog);
        Check(fault.empty(), "the dialog's controls in place" + (fault.empty() ? std::string() : ": " + fault));
        // Each field and list just after its label, which names it for
        // screen readers; the bar after a label that is never shown.
        const std::pair<int, int> labelled[] = {
            {IdBatchFileLabel, IdBatchFile},     {IdBatchLayoutLabel, IdBatchLayout},
            {IdBatchRowsLabel, IdBatchRows},     {IdBatchContentLabel, IdBatchContent},
            {IdBatchFormatLabel, IdBatchFormat}, {IdBatchTextLabel, IdBatchText},
            {IdBatchNameLabel, IdBatchName},     {IdBatchTemplateLabel, IdBatchTemplate},
            {IdBatchFolderLabel, IdBatchFolder}, {IdBatchProgressLabel, IdBatchProgress},
            {IdBatchFailedLabel, IdBatchFailed}};
        for (const auto& [label, control] : labelled)
            Check(GetWindow(GetDlgItem(dialog, control), GW_HWNDPREV) == GetDlgItem(dialog, label),
                  "batch control " + std::to_string(control) + " comes just after its label");
        Check(!IsWindowVisible(GetDlgItem(dialog, IdBatchProgressLabel)) &&
                  TextOf(GetDlgItem(dialog, IdBatchProgressLabel)) ==
                      W(tasselgrid::Text(TText::BatchProgressName, Language)),
              "the bar named by a label never shown");
    }

    // Every format of the save dialogs: each row's file but the failing
    // one's, which is listed with its reason.
    // In the dialog's order.
    const wchar_t* formats[] = {L"png", L"bmp", L"svg", L"emf", L"pdf", L"eps"};
    for (int f = 0; f < 6; ++f) {
        const std::wstring out = work + L"\\out-" + formats[f];
        CreateDirectoryW(out.c_str(), nullptr);
        SetField(dialog, IdBatchFolder, out);
        Pick(dialog, IdBatchFormat, f);
        const auto began = std::chrono::steady_clock::now();
        const bool ended = RunToEnd(dialog, 600);
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count();
        Check(ended, Utf8(formats[f]) + ": the batch ends");
        std::printf("batch %s %s %s\n", Utf8(out).c_str(), Utf8(rows).c_str(), Utf8(formats[f]).c_str());
        std::printf("speed %s 2000 rows in %.1f s\n", Utf8(formats[f]).c_str(), seconds);
        TRowFailure row;
        row.Row = kFailingRow;
        row.Why = FailureOf(TFailureKind::DoesNotFit);
        row.Why.Level = QR_LEVEL_Q;
        const std::wstring listed = W(tasselgrid::FailedRowText(row, Language)) + L"\r\n";
        const std::wstring failed = TextOf(GetDlgItem(dialog, IdBatchFailed));
        Check(failed == listed, Utf8(formats[f]) + ": the failing row listed, with its reason: " + Utf8(failed));
        Check(FilesIn(out).size() == 1999,
              Utf8(formats[f]) + ": 1999 files, not " + std::to_string(FilesIn(out).size()));
        if (f == 0) {
            Picture(dialog, Folder + L"\\" + Tag + L"-batch-after.bmp", "after");
            // The report, on request, beside the files.
            SendMessageW(GetDlgItem(dialog, IdBatchSaveReport), BM_CLICK, 0, 0);
            const std::wstring report = out + L"\\" + W(Widen(tasselgrid::kReportName));
            const std::string text = ReadText(report);
            Check(text.find(Utf8(listed)) != std::string::npos, "the report lists the failing row: " + text);
            DeleteFileW(report.c_str());
        }
    }

    // Cancel in the middle of a long batch: the dialog answering meanwhile.
    const std::wstring big = work + L"\\big.csv";
    Check(WriteText(big, Rows(20000, false)), "the long rows written");
    ChooseRows(dialog, big);
    const std::wstring cancelled = work + L"\\cancelled";
    CreateDirectoryW(cancelled.c_str(), nullptr);
    SetField(dialog, IdBatchFolder, cancelled);
    Pick(dialog, IdBatchFormat, 0);  // PNG
    HWND bar = GetDlgItem(dialog, IdBatchProgress);
    // How long the dialog takes to answer, asked every 10 ms: the longest
    // gap between two answers, and how many gaps were over 100 ms; first
    // while nothing runs, for the machine's own delays.
    struct TGaps {
        double Longest = 0;
        size_t Answers = 0, Over = 0;
    };
    const auto watch = [&](int Until, bool Picture) {
        TGaps gaps;
        auto last = std::chrono::steady_clock::now();
        for (int i = 0; i < 200000; ++i) {
            DWORD_PTR position = 0;
            SendMessageTimeoutW(bar, PBM_GETPOS, 0, 0, SMTO_NORMAL, 10000, &position);
            const auto now = std::chrono::steady_clock::now();
            const double gap = std::chrono::duration<double, std::milli>(now - last).count();
            gaps.Longest = std::max(gaps.Longest, gap);
            gaps.Over += gap > 100 ? 1 : 0;
            last = now;
            ++gaps.Answers;
            // The bar keeps the last run's range and place until the rows
            // are counted: the picture waits for this run's.
            DWORD_PTR range = 0;
            SendMessageTimeoutW(bar, PBM_GETRANGE, FALSE, 0, SMTO_NORMAL, 10000, &range);
            if (Picture && range == 20000 && position >= 2000) {
                Picture = false;
                Check(SaveScreen(Folder + L"\\" + Tag + L"-batch-during.bmp"), "during: a picture of the display");
                last = std::chrono::steady_clock::now();
            }
            if (Until < 0 ? gaps.Answers >= 200 : static_cast<int>(position) >= Until)
                break;
            Sleep(10);
        }
        return gaps;
    };
    const TGaps idle = watch(-1, false);
    std::printf("responsive idle: %zu answers, the longest gap between two %.0f ms, %zu over 100 ms\n", idle.Answers,
                idle.Longest, idle.Over);
    PostMessageW(GetDlgItem(dialog, IDOK), BM_CLICK, 0, 0);
    const TGaps busy = watch(6000, true);
    PostMessageW(GetDlgItem(dialog, IDCANCEL), BM_CLICK, 0, 0);
    std::printf("responsive batch: %zu answers, the longest gap between two %.0f ms, %zu over 100 ms\n", busy.Answers,
                busy.Longest, busy.Over);
    for (int i = 0; i < 600 && !IsWindowEnabled(GetDlgItem(dialog, IDOK)); ++i)
        Sleep(50);
    Check(IsWindowEnabled(GetDlgItem(dialog, IDOK)), "Cancel: the batch ends");
    const size_t made = FilesIn(cancelled).size();
    Check(made >= 6000 && made < 20000, "Cancel: some files made, not all: " + std::to_string(made));
    std::printf("cancelled %s %s png\n", Utf8(cancelled).c_str(), Utf8(big).c_str());
    Picture(dialog, Folder + L"\\" + Tag + L"-batch-cancelled.bmp", "cancelled");

    // Bad input: one message each, saying what the program core says,
    // nothing written.
    const auto refused = [&](const std::string& What, const std::wstring& Out, const std::u16string& Expected) {
        SetField(dialog, IdBatchFolder, Out);
        PostMessageW(GetDlgItem(dialog, IDOK), BM_CLICK, 0, 0);
        HWND box = FindDialog(dialog, 200);
        Check(box != nullptr, What + ": a message");
        if (box == nullptr)
            return;
        const std::wstring said = AnswerBox(box);
        std::printf("message %s: %s\n", What.c_str(), Utf8(said).c_str());
        Check(said.find(W(Expected)) != std::wstring::npos, What + ": the message says " + Utf8(W(Expected)));
        Check(FindDialog(dialog, 20) == nullptr, What + ": one message");
        Check(FilesIn(Out).empty(), What + ": nothing written");
    };
    const std::wstring empty = work + L"\\out-refused";
    CreateDirectoryW(empty.c_str(), nullptr);
    const auto u8 = [](const std::wstring& Path) { return Widen(Utf8(Path)); };
    const std::wstring missing = work + L"\\missing.csv";
    SetField(dialog, IdBatchFile, missing);
    refused("an unreadable file", empty, tasselgrid::FormatText(TText::BatchCannotRead, Language, {u8(missing), u""}));
    const std::wstring binary = work + L"\\picture.csv";
    WriteText(binary, std::string("\x89PNG\r\n\x1A\n\0\0\0\rIHDR", 16));
    SetField(dialog, IdBatchFile, binary);
    refused("a file that is not text", empty, tasselgrid::FormatText(TText::BatchNotText, Language, {u8(binary)}));
    // The third column chosen, then the file changed to two.
    const std::wstring changed = work + L"\\changed.csv";
    WriteText(changed, "name,text,note\r\na,b,c\r\n");
    SetField(dialog, IdBatchFile, changed);
    Pick(dialog, IdBatchText, 3);
    WriteText(changed, "name,text\r\na,b\r\n");
    refused("a column that is gone", empty, tasselgrid::FormatText(TText::BatchNoColumnNumber, Language, {u"3"}));
    ChooseRows(dialog, rows);
    const std::wstring nowhere = work + L"\\no-such-folder";
    refused("a folder that does not exist", nowhere,
            tasselgrid::FormatText(TText::BatchFolderMissing, Language, {u8(nowhere)}));
    // Nobody writes into sysfs, not even root.
    refused("a folder that cannot be written", L"Z:\\sys",
            tasselgrid::FormatText(TText::BatchFolderNotWritable, Language, {u"Z:\\sys", u""}));

    PostMessageW(GetDlgItem(dialog, IDCANCEL), BM_CLICK, 0, 0);
    for (int i = 0; i < 100 && IsWindow(dialog); ++i)
        Sleep(50);
    Check(!IsWindow(dialog), "Close closes the dialog");
}

}  // namespace

int wmain(int argc, wchar_t** argv)
{
    if (argc != 3) {
        std::printf("usage: tst_batch OUTPUT-FOLDER zh|en\n");
        return 2;
    }
    wchar_t full[MAX_PATH] = L"";
    GetFullPathNameW(argv[1], MAX_PATH, full, nullptr);
    const std::wstring tag = argv[2];
    PROCESS_INFORMATION process{};
    const bool started = StartProgram(process);
    Check(started, "the main window appears");
    if (started) {
        Run(full, tag, tag == L"zh" ? TLanguage::Chinese : TLanguage::English);
        SendMessageW(Main, WM_CLOSE, 0, 0);
        Check(WaitForSingleObject(process.hProcess, 30000) == WAIT_OBJECT_0, "the program ends");
        CloseHandle(process.hThread);
        CloseHandle(process.hProcess);
    }
    std::printf("%d passed, %d failed\n", Passed, Failed);
    return Failed == 0 ? 0 : 1;
}
