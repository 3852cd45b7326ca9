/*
 * A dialog that runs a batch. The user picks a file of rows, sees its first rows, chooses columns,
 * format, name template and folder, starts the batch on a worker thread, watches progress, may
 * cancel it, and afterwards can open the folder or save a report. All state lives in one TDialog
 * whose address arrives as the init parameter and is kept in DWLP_USER; each handler reaches it
 * through StateOf. OnInitDialog creates the controls in Tab order, measures, lays out and fills
 * the preview before clearing Building. Start hands a TRun to a worker and polls it on a timer;
 * the worker posts kBatchFinished, and Finish joins it and keeps the outcome.
 */
#include "winapp/BatchDialog.h"

#include <commctrl.h>
#include <shellapi.h>
#include <shobjidl.h>
#include <windowsx.h>

#include <algorithm>
#include <chrono>
#include <initializer_list>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "output/SaveFile.h"
#include "program/AccessKeys.h"
#include "program/batch/BatchOutcome.h"
#include "unicode/Utf.h"
#include "winapp/ControlIds.h"
#include "winapp/DialogParts.h"
#include "winapp/Gdi.h"
#include "winapp/WinText.h"

namespace {

using tasselgrid::TBatchChoices;
using tasselgrid::TLanguage;
using tasselgrid::TRowLayout;
using tasselgrid::TText;

// The progress is read this often while a batch runs.
constexpr UINT kProgressMs = 50;
// The timer's id; DialogProc acts on WM_TIMER only when wParam is this value.
constexpr UINT_PTR kProgressTimer = 1;
// Posted once by the worker when the batch has returned.
constexpr UINT kBatchFinished = WM_APP + 1;
// The rows shown of the file, and the failed rows listed.
constexpr size_t kPreviewRows = 20;
// One cap for both lists of failures: the one appended while the batch runs, and the full one
// Finish writes.
constexpr size_t kListedFailures = 1000;

// The formats the save dialogs offer, in the order of this dialog's list.
struct TFormatItem {
    TFileFormat Format;
    TText Filter;
};
// Position here is position in the format list: OnInitDialog adds the filters in this order and
// selects the entry whose Format matches the saved choice. ReadChoices clamps the selection into
// this array, so an empty selection (-1) reads as the first entry.
constexpr TFormatItem kFormats[] = {
    {TFileFormat::Png, TText::PngFilter}, {TFileFormat::Bitmap, TText::BitmapFilter},
    {TFileFormat::Svg, TText::SvgFilter}, {TFileFormat::Metafile, TText::MetafileFilter},
    {TFileFormat::Pdf, TText::PdfFilter}, {TFileFormat::Eps, TText::EpsFilter},
};

// Added to the layout list in this order, selected by static_cast<int>(Layout) and read back by
// casting the index, so the order here is TRowLayout's order.
constexpr TText kLayouts[] = {TText::BatchLayoutLines, TText::BatchLayoutCsv, TText::BatchLayoutTsv};

// A running batch: its request, progress and worker thread.
struct TRun {
    TBatchRequest Request;
    // Shared with the worker: it updates the counters as rows finish, ShowProgress loads them on
    // each tick, and Cancel stores Stop.
    TBatchProgress Progress;
    // Also read while the batch runs, by HasStarted and Failures, as well as after it ends.
    tasselgrid::TBatchLog Log;
    // Written only by the worker; Finish reads it after join.
    TBatchResult Result;
    // The worker holds a raw pointer to this TRun, so the TRun must outlive the thread: Finish
    // joins before the owning pointer goes out of scope.
    std::thread Worker;
    // Began is set on the window thread before the worker starts; Ended is set by the worker and
    // read only after join.
    std::chrono::steady_clock::time_point Began, Ended;
};

// Sizes at the dialog's resolution and in its font.
struct TMetrics {
    // MeasureMetrics sets every one of these before LayOut reads them; the defaults matter only
    // before that.
    int Margin = 11, Gap = 6, Section = 12, LabelGap = 2, Line = 13, Edit = 21, Combo = 21, ComboList = 200, Check = 17,
        Button = 25, ButtonWidth = 75, Width = 640, Rows = 120, Bar = 18, Failed = 80;
};

struct TDialog {
    TLanguage Language = TLanguage::English;
    HFONT Font = nullptr;
    int Dpi = 96;
    TMetrics Metrics;
    // The caller's choices: Start writes the controls back into them, and so does closing the
    // dialog while idle.
    TBatchChoices* Choices = nullptr;
    // Called at each Start; an empty result ends the start without a message.
    const TSymbolSettingsSource* Settings = nullptr;
    // What ShowPreview last read; Start does not use it and reads the file again.
    std::optional<tasselgrid::TBatchPreview> Preview;
    std::unique_ptr<TRun> Run;  // while a batch runs
    // Reset to 0 at each Start; counts lines already appended, so each tick adds only the new
    // failures.
    size_t Listed = 0;          // failed rows listed while it runs
    // The last batch's end, and the choices it ran with.
    std::optional<tasselgrid::TBatchOutcome> Outcome;
    // Open folder and Save report use these, not what the controls hold after the run.
    TBatchChoices Ran;
    // OnInitDialog clears it at its end. ShowPreview raises it around refilling the column lists
    // and then restores the earlier value, so a call from OnInitDialog leaves it set.
    bool Building = true;  // no change reaches the handler while the controls are filled
};

// Null until OnInitDialog stores the pointer; DialogProc checks for that on each message that can
// come earlier.
TDialog* StateOf(HWND Dialog) { return reinterpret_cast<TDialog*>(GetWindowLongPtrW(Dialog, DWLP_USER)); }

std::u16string Text(const TDialog& D, TText Name) { return std::u16string(tasselgrid::Text(Name, D.Language)); }

// A caption with its access key ('&' before it, in English).
std::u16string Caption(const TDialog& D, TText Name)
{
    return tasselgrid::WithAccessKey(Name, Text(D, Name), D.Language);
}

// Strict conversion: a single broken piece anywhere makes the whole result "?", unlike Utf8ToWide,
// which replaces each broken piece alone.
std::u16string Widen(std::string_view Utf8) { return unicode::Utf8ToUtf16(Utf8).value_or(u"?"); }

HWND Item(HWND Dialog, int Id) { return GetDlgItem(Dialog, Id); }

HWND Create(HWND Dialog, const TDialog& D, const wchar_t* Class, DWORD Style, int Id, std::u16string_view Caption,
            DWORD ExStyle = 0)
{
    return CreateControl(Dialog, D.Font, Class, Style, Id, Caption, ExStyle);
}

// The braces end the font's selection before the DC is released.
int TextWidth(HWND Dialog, const TDialog& D, std::u16string_view Text)
{
    HDC dc = GetDC(Dialog);
    int width = 0;
    {
        TSelection selected(dc, D.Font);
        width = TextWidth(dc, Text);
    }
    ReleaseDC(Dialog, dc);
    return width;
}

// The height of Text wrapped in Width, as a static draws it.
int TextHeight(HWND Dialog, const TDialog& D, std::u16string_view Text, int Width)
{
    HDC dc = GetDC(Dialog);
    int height = 0;
    {
        TSelection selected(dc, D.Font);
        height = TextHeight(dc, Text, Width);
    }
    ReleaseDC(Dialog, dc);
    return height;
}

// At least the standard width, else the caption plus a margin each side: at 96 dpi a caption 90
// pixels wide gives max(75, 90 + 22) = 112.
int ButtonWidth(HWND Dialog, const TDialog& D, std::u16string_view Caption)
{
    return std::max(D.Metrics.ButtonWidth, TextWidth(Dialog, D, Caption) + 2 * D.Metrics.Margin);
}

void SetText(HWND Control, const std::u16string& Text) { SetWindowTextW(Control, Wide(Text)); }

void ShowMessage(HWND Dialog, const TDialog& D, const std::u16string& Message)
{
    MessageBoxW(Dialog, Wide(Message), Wide(Text(D, TText::ApplicationTitle)), MB_OK | MB_ICONERROR);
}

// WideToUtf8 turns a lone surrogate in the field into '?'.
std::string Utf8Of(HWND Control) { return unicode::WideToUtf8(WindowText(Control)); }

// The choices as the controls hold them.
TBatchChoices ReadChoices(HWND Dialog)
{
    TBatchChoices c;
    c.Input = Utf8Of(Item(Dialog, IdBatchFile));
    // With nothing selected the combo gives -1, which the max turns into 0, the first layout; the
    // same holds for the content list below.
    c.Layout = static_cast<TRowLayout>(std::max(0, ComboBox_GetCurSel(Item(Dialog, IdBatchLayout))));
    c.Header = Button_GetCheck(Item(Dialog, IdBatchHeader)) == BST_CHECKED;
    c.Content = static_cast<tasselgrid::TContentKind>(std::max(0, ComboBox_GetCurSel(Item(Dialog, IdBatchContent))));
    // The text column's list starts with the whole line, for a text a line.
    c.TextColumn = static_cast<size_t>(std::max(0, ComboBox_GetCurSel(Item(Dialog, IdBatchText)) - 1));
    // Entry 0 of the name list is "no name column", so entry n > 0 is column n - 1: selecting the
    // third entry (2) gives column 1.
    const int name = ComboBox_GetCurSel(Item(Dialog, IdBatchName));
    c.NameColumn = name > 0 ? std::optional<size_t>(static_cast<size_t>(name - 1)) : std::nullopt;
    c.Template = Utf8Of(Item(Dialog, IdBatchTemplate));
    c.Folder = Utf8Of(Item(Dialog, IdBatchFolder));
    // Clamped into kFormats, so no selection (-1) or an index past the end cannot read outside the
    // array.
    c.Format = kFormats[std::clamp(ComboBox_GetCurSel(Item(Dialog, IdBatchFormat)), 0,
                                   static_cast<int>(std::size(kFormats)) - 1)]
                   .Format;
    return c;
}

bool Running(const TDialog& D) { return D.Run != nullptr; }

// What can be chosen: nothing while a batch runs; the columns only for a
// CSV or TSV, the text column only for plain texts.
void EnableControls(HWND Dialog, const TDialog& D)
{
    const TBatchChoices c = ReadChoices(Dialog);
    const bool idle = !Running(D);
    // CSV and TSV have columns; the Lines layout has one text per line and nothing to choose.
    const bool columns = idle && c.Layout != TRowLayout::Lines;
    // IDOK is among these, so Start cannot be pressed while a batch runs.
    for (const int id :
         std::initializer_list<int>{IdBatchFile, IdBatchChooseFile, IdBatchLayout, IdBatchFormat, IdBatchTemplate,
                                    IdBatchFolder, IdBatchChooseFolder, static_cast<int>(IDOK)})
        EnableWindow(Item(Dialog, id), idle);
    for (const int id : std::initializer_list<int>{IdBatchHeader, IdBatchContent, IdBatchName})
        EnableWindow(Item(Dialog, id), columns);
    EnableWindow(Item(Dialog, IdBatchText), columns && c.Content == tasselgrid::TContentKind::Text);
    // Both need a batch that got as far as starting: before any batch, or after one that stopped
    // before its first file, they stay off.
    EnableWindow(Item(Dialog, IdBatchOpenFolder), idle && D.Outcome && D.Outcome->Result.Started);
    EnableWindow(Item(Dialog, IdBatchSaveReport), idle && D.Outcome && D.Outcome->Result.Started);
}

// The file's first rows in the list, or why there are none; the columns to
// choose from, keeping the choices where they still exist.
void ShowPreview(HWND Dialog, TDialog& D)
{
    const TBatchChoices c = ReadChoices(Dialog);
    std::u16string message;
    // An empty file field clears the preview without reading anything, and the message stays
    // empty, so the note below is hidden.
    D.Preview = c.Input.empty() ? std::nullopt : tasselgrid::ReadBatchPreview(c, kPreviewRows, D.Language, &message);
    HWND note = Item(Dialog, IdBatchPreviewMessage);
    SetText(note, message);
    ShowWindow(note, message.empty() ? SW_HIDE : SW_SHOWNA);

    HWND list = Item(Dialog, IdBatchRows);
    // Drawing is off while the list is rebuilt, and turned back on and invalidated after.
    SendMessageW(list, WM_SETREDRAW, FALSE, 0);
    ListView_DeleteAllItems(list);
    // DeleteColumn fails once no column 0 is left, so this removes every column.
    while (ListView_DeleteColumn(list, 0)) {}
    const bool lines = c.Layout == TRowLayout::Lines;
    // Column names only for CSV or TSV with a preview; otherwise empty, which also leaves the two
    // column lists with their first entry only.
    const std::vector<std::u16string> columns =
        D.Preview && !lines ? tasselgrid::ColumnItems(*D.Preview, c.Header, D.Language) : std::vector<std::u16string>();
    if (D.Preview) {
        // A column for the row's number, then the file's.
        const auto addColumn = [&](int At, std::u16string Caption, int Width) {
            LVCOLUMNW column{};
            column.mask = LVCF_TEXT | LVCF_WIDTH;
            column.cx = Width;
            column.pszText = const_cast<wchar_t*>(Wide(Caption));
            ListView_InsertColumn(list, At, &column);
        };
        // The number column is 44 pixels at 96 dpi, scaled: at 144 dpi MulDiv(44, 144, 96) = 66.
        addColumn(0, u"#", MulDiv(44, D.Dpi, 96));
        // Lines shows a single column for the whole line; CSV and TSV show as many as the preview
        // counted.
        const size_t shown = lines ? 1 : D.Preview->Columns;
        for (size_t i = 0; i < shown; ++i)
            addColumn(static_cast<int>(i + 1), lines ? Text(D, TText::BatchWholeLine) : columns[i],
                      MulDiv(lines ? 520 : 140, D.Dpi, 96));
        for (size_t r = 0; r < D.Preview->Rows.size(); ++r) {
            // Rows are numbered from 1 as the user counts them.
            std::u16string number = tasselgrid::DecimalText(static_cast<long long>(r + 1));
            LVITEMW item{};
            item.mask = LVIF_TEXT;
            item.iItem = static_cast<int>(r);
            item.pszText = const_cast<wchar_t*>(Wide(number));
            ListView_InsertItem(list, &item);
            const std::vector<std::string>& fields = D.Preview->Rows[r];
            // Fields past the shown columns are dropped; a short row leaves its last cells empty.
            for (size_t f = 0; f < fields.size() && f < shown; ++f) {
                std::u16string field = Widen(fields[f]);
                ListView_SetItemText(list, static_cast<int>(r), static_cast<int>(f + 1),
                                     const_cast<wchar_t*>(Wide(field)));
            }
        }
    }
    SendMessageW(list, WM_SETREDRAW, TRUE, 0);
    InvalidateRect(list, nullptr, TRUE);

    // Raised so the refill below reaches no handler; the earlier value is kept to restore.
    const bool building = std::exchange(D.Building, true);
    HWND text = Item(Dialog, IdBatchText);
    HWND name = Item(Dialog, IdBatchName);
    ComboBox_ResetContent(text);
    ComboBox_ResetContent(name);
    ComboBox_AddString(text, Wide(Text(D, TText::BatchWholeLine)));
    ComboBox_AddString(name, Wide(Text(D, TText::BatchNoNameColumn)));
    for (const std::u16string& column : columns) {
        ComboBox_AddString(text, Wide(column));
        ComboBox_AddString(name, Wide(column));
    }
    const auto count = static_cast<int>(columns.size());
    // The earlier text column is kept, clamped to the last one: TextColumn 5 with 3 columns gives
    // min(5, 2) + 1 = 3, the last entry. Lines, or no columns, selects the whole line.
    ComboBox_SetCurSel(text, lines || count == 0 ? 0 : std::min(static_cast<int>(c.TextColumn), count - 1) + 1);
    // The name column is kept only if it still exists; otherwise "no name column" is selected.
    ComboBox_SetCurSel(
        name, c.NameColumn && static_cast<int>(*c.NameColumn) < count ? static_cast<int>(*c.NameColumn) + 1 : 0);
    D.Building = building;
    // The layout may have changed, and with it which controls can be chosen.
    EnableControls(Dialog, D);
}

// A name column chosen: the files are named after it; none: numbered.
void FollowNameColumn(HWND Dialog)
{
    HWND edit = Item(Dialog, IdBatchTemplate);
    const std::wstring name = L"{name}";
    const std::wstring now = WindowText(edit);
    // Choosing a column sets the template to exactly {name} unless it already holds {name};
    // choosing none restores the default template only when the template is exactly {name}, so a
    // template the user wrote is kept either way.
    if (ComboBox_GetCurSel(Item(Dialog, IdBatchName)) > 0 && now.find(name) == std::wstring::npos)
        SetWindowTextW(edit, name.c_str());
    else if (ComboBox_GetCurSel(Item(Dialog, IdBatchName)) <= 0 && now == name)
        SetWindowTextW(edit, Wide(Widen(TBatchChoices{}.Template)));
}

// The system's file dialog, for a file to open or a folder.
std::optional<std::wstring> AskPath(HWND Dialog, bool Folder, const std::wstring& Start)
{
    IFileOpenDialog* chooser = nullptr;
    // If the system dialog cannot be created, nothing is chosen.
    if (FAILED(CoCreateInstance(CLSID_FileOpenDialog, nullptr, CLSCTX_INPROC_SERVER, IID_PPV_ARGS(&chooser))))
        return std::nullopt;
    FILEOPENDIALOGOPTIONS options = 0;
    // The dialog's own options are kept and these added to them.
    chooser->GetOptions(&options);
    chooser->SetOptions(options | FOS_FORCEFILESYSTEM | FOS_PATHMUSTEXIST |
                        (Folder ? FOS_PICKFOLDERS : FOS_FILEMUSTEXIST));
    if (!Folder) {
        const COMDLG_FILTERSPEC filters[] = {{L"CSV, TSV, TXT", L"*.csv;*.tsv;*.tab;*.txt"}, {L"*.*", L"*.*"}};
        chooser->SetFileTypes(2, filters);
    }
    // Where the last choice was.
    const std::wstring folder = Folder ? Start : Start.substr(0, Start.find_last_of(L"\\/") + 1);
    IShellItem* at = nullptr;
    if (!folder.empty() && SUCCEEDED(SHCreateItemFromParsingName(folder.c_str(), nullptr, IID_PPV_ARGS(&at)))) {
        chooser->SetFolder(at);
        at->Release();
    }
    std::optional<std::wstring> chosen;
    IShellItem* item = nullptr;
    // Show fails when the user closes the dialog without choosing, which leaves the result empty.
    if (SUCCEEDED(chooser->Show(Dialog)) && SUCCEEDED(chooser->GetResult(&item))) {
        PWSTR path = nullptr;
        if (SUCCEEDED(item->GetDisplayName(SIGDN_FILESYSPATH, &path))) {
            // Copied into the string before the shell's buffer is freed.
            chosen = path;
            CoTaskMemFree(path);
        }
        item->Release();
    }
    chooser->Release();
    return chosen;
}

void AppendLines(HWND Edit, const std::u16string& Lines)
{
    // The caret is put at the end and the selection replaced, which appends without sending the
    // whole text again.
    const int end = GetWindowTextLengthW(Edit);
    SendMessageW(Edit, EM_SETSEL, static_cast<WPARAM>(end), end);
    SendMessageW(Edit, EM_REPLACESEL, FALSE, reinterpret_cast<LPARAM>(Wide(Lines)));
}

double SecondsSince(std::chrono::steady_clock::time_point Began, std::chrono::steady_clock::time_point Now)
{
    // Fractional seconds, for the time left while running and the duration in the summary.
    return std::chrono::duration<double>(Now - Began).count();
}

// Rows done of rows, the failures so far and the time left; the bar; the
// failed rows as they come, up to a thousand.
void ShowProgress(HWND Dialog, TDialog& D)
{
    TRun& run = *D.Run;
    // Each counter is loaded on its own, so the three can come from slightly different moments of
    // the batch.
    const size_t rows = run.Progress.Rows.load(), done = run.Progress.Done.load(), failed = run.Progress.Failed.load();
    HWND bar = Item(Dialog, IdBatchProgress);
    // PBM_GETRANGE with FALSE gives the upper limit; the range is set only when the row count
    // changes, and never below 1, so zero rows give a range of 0 to 1.
    if (static_cast<size_t>(SendMessageW(bar, PBM_GETRANGE, FALSE, 0)) != std::max<size_t>(rows, 1))
        SendMessageW(bar, PBM_SETRANGE32, 0, static_cast<LPARAM>(std::max<size_t>(rows, 1)));
    SendMessageW(bar, PBM_SETPOS, static_cast<WPARAM>(done), 0);
    // Once a stop is asked for, the status says so instead of counts, until Finish replaces it.
    SetText(Item(Dialog, IdBatchStatus),
            run.Progress.Stop.load()
                ? Text(D, TText::BatchCancelling)
                : tasselgrid::ProgressText(done, rows, failed,
                                           SecondsSince(run.Began, std::chrono::steady_clock::now()),
                                           run.Log.HasStarted(), D.Language));
    // The log is read only when the failure count has passed what is listed and the cap is not
    // reached.
    if (failed > D.Listed && D.Listed < kListedFailures) {
        const std::vector<TRowFailure> failures = run.Log.Failures();
        std::u16string lines;
        // Bounded by the log's current size as well as the cap: failures counted but not yet in
        // the log are picked up on a later tick.
        for (; D.Listed < failures.size() && D.Listed < kListedFailures; ++D.Listed)
            lines += tasselgrid::FailedRowText(failures[D.Listed], D.Language) + u"\r\n";
        AppendLines(Item(Dialog, IdBatchFailed), lines);
    }
}

void Start(HWND Dialog, TDialog& D)
{
    // The controls are written back before any check, so a refused start still keeps what the user
    // entered.
    const TBatchChoices choices = ReadChoices(Dialog);
    *D.Choices = choices;
    // Every check the core can make before a file is written, one message
    // for the first problem.
    if (const std::u16string problem = tasselgrid::CheckBatchChoices(choices, D.Language); !problem.empty()) {
        ShowMessage(Dialog, D, problem);
        return;
    }
    std::u16string message;
    // The file is read again here rather than taking D.Preview, and the request is made from this
    // reading.
    const std::optional<tasselgrid::TBatchPreview> preview =
        tasselgrid::ReadBatchPreview(choices, kPreviewRows, D.Language, &message);
    if (!preview) {
        ShowMessage(Dialog, D, message);
        return;
    }
    // Settings is called here; an empty result returns with no message and nothing started.
    const std::optional<TSymbolSettings> settings = (*D.Settings)();
    if (!settings)
        return;
    // The run is built and moved into D.Run before the thread exists; from here Running(D) is
    // true, and EnableControls below switches the choices off.
    auto run = std::make_unique<TRun>();
    run->Request = tasselgrid::MakeBatchRequest(choices, *preview, *settings);
    D.Run = std::move(run);
    D.Ran = choices;
    D.Outcome.reset();
    D.Listed = 0;
    SetWindowTextW(Item(Dialog, IdBatchFailed), L"");
    // While a batch runs, the button reads Cancel; Finish turns it back to Close.
    SetText(Item(Dialog, IDCANCEL), Caption(D, TText::DialogCancel));
    SendMessageW(Item(Dialog, IdBatchProgress), PBM_SETPOS, 0, 0);
    EnableControls(Dialog, D);
    // Focus moves to Cancel, as the other buttons have just been disabled.
    SendMessageW(Dialog, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(Item(Dialog, IDCANCEL)), TRUE);
    // The worker is given this raw pointer; D.Run keeps the TRun alive until Finish has joined.
    TRun* running = D.Run.get();
    // Set before the first ShowProgress, which reads it for the time left.
    running->Began = std::chrono::steady_clock::now();
    ShowProgress(Dialog, D);
    SetTimer(Dialog, kProgressTimer, kProgressMs, nullptr);
    // The worker captures only the run's pointer and the dialog's handle; it touches no control.
    running->Worker = std::thread([running, Dialog] {
        // The window's thread first, whenever both want a core.
        SetThreadPriority(GetCurrentThread(), THREAD_PRIORITY_BELOW_NORMAL);
        // RunBatch updates Log and Progress as it goes, which the timer reads meanwhile.
        running->Result = RunBatch(running->Request, running->Log, running->Progress);
        running->Ended = std::chrono::steady_clock::now();
        // The last thing the worker does, so Finish can join without waiting long, and Finish runs
        // on the window's thread.
        PostMessageW(Dialog, kBatchFinished, 0, 0);
    });
}

// The batch has returned: the summary and the failed rows, or why it did
// not start.
void Finish(HWND Dialog, TDialog& D)
{
    // The timer goes first, so no tick arrives once D.Run has been moved out.
    KillTimer(Dialog, kProgressTimer);
    D.Run->Worker.join();
    // A last look at the counters, while D.Run is still set, since ShowProgress dereferences it.
    ShowProgress(Dialog, D);
    // Moved out here, so Running(D) is false from now on; the TRun is destroyed when Finish
    // returns, after the thread has joined.
    const std::unique_ptr<TRun> run = std::move(D.Run);
    tasselgrid::TBatchOutcome outcome;
    outcome.Result = run->Result;
    outcome.Seconds = SecondsSince(run->Began, run->Ended);
    // Counted as cancelled whenever Stop was set, even if the worker had already reached the last
    // row.
    outcome.Cancelled = run->Progress.Stop.load();
    outcome.Failures = run->Log.Failures();
    outcome.Stop = run->Log.Stop();
    D.Outcome = std::move(outcome);
    SetText(Item(Dialog, IdBatchStatus), tasselgrid::SummaryText(*D.Outcome, D.Language));
    std::u16string lines;
    // The lines appended while running are replaced by the full list from the outcome, under the
    // same cap.
    for (const std::u16string& line : tasselgrid::FailedRowLines(*D.Outcome, kListedFailures, D.Language))
        lines += line + u"\r\n";
    SetText(Item(Dialog, IdBatchFailed), lines);
    SetText(Item(Dialog, IDCANCEL), Caption(D, TText::BatchClose));
    // Cancel is not among the controls EnableControls switches, so it is turned on here.
    EnableWindow(Item(Dialog, IDCANCEL), TRUE);
    EnableControls(Dialog, D);
    SendMessageW(Dialog, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(Item(Dialog, IDCANCEL)), TRUE);
    // Stopped before any file: the reason in a message too.
    if (!D.Outcome->Result.Started)
        ShowMessage(Dialog, D, tasselgrid::SummaryText(*D.Outcome, D.Language));
}

// Escape, the close box and the button: a running batch is asked to stop
// (the rows begun are finished whole, and it ends by itself); else the
// dialog closes.
void Cancel(HWND Dialog, TDialog& D)
{
    // While a batch runs, Cancel never closes the dialog; it waits for kBatchFinished.
    if (Running(D)) {
        // The stop flag the worker reads; ShowProgress shows "cancelling" from now on.
        D.Run->Progress.Stop.store(true);
        SetText(Item(Dialog, IdBatchStatus), Text(D, TText::BatchCancelling));
        return;
    }
    *D.Choices = ReadChoices(Dialog);
    EndDialog(Dialog, IDCANCEL);
}

void SaveReport(HWND Dialog, TDialog& D)
{
    // Nothing to report before the first batch has finished.
    if (!D.Outcome)
        return;
    // The report names the file and folder the batch ran with, with Windows line ends.
    const std::string report = tasselgrid::ReportText(*D.Outcome, D.Ran.Input, D.Ran.Folder, D.Language, "\r\n");
    const std::string path = tasselgrid::PathInFolder(D.Ran.Folder, tasselgrid::kReportName);
    // The report's bytes are written as they are, into the batch's folder.
    const TSaveResult saved =
        SaveFile(path, std::span(reinterpret_cast<const std::uint8_t*>(report.data()), report.size()));
    // On failure, the folder and the reason are shown and the status is left as it was.
    if (!saved) {
        ShowMessage(Dialog, D,
                    tasselgrid::FormatText(TText::BatchFolderNotWritable, D.Language,
                                           {Widen(D.Ran.Folder), Widen(saved.Reason)}));
        return;
    }
    // On success, the path is appended to the summary in the status line.
    SetText(Item(Dialog, IdBatchStatus),
            tasselgrid::SummaryText(*D.Outcome, D.Language) + u" " +
                tasselgrid::FormatText(TText::BatchReportSaved, D.Language, {Widen(path)}));
}

void MeasureMetrics(HWND Dialog, TDialog& D)
{
    TMetrics& M = D.Metrics;
    // Sizes at 96 dpi scaled to the dialog's: at 120 dpi scale(11) = MulDiv(11, 120, 96) = 14, as
    // MulDiv rounds.
    const auto scale = [&](int Pixels) { return MulDiv(Pixels, D.Dpi, 96); };
    HDC dc = GetDC(Dialog);
    TEXTMETRICW tm;
    {
        TSelection selected(dc, D.Font);
        GetTextMetricsW(dc, &tm);
    }
    ReleaseDC(Dialog, dc);
    M.Margin = scale(11);
    M.Gap = scale(6);
    M.Section = scale(12);
    M.LabelGap = scale(2);
    M.Line = tm.tmHeight;
    // Edits, check boxes and buttons grow with the font when it is taller than the scaled standard
    // size allows.
    M.Edit = std::max(scale(21), static_cast<int>(tm.tmHeight) + scale(8));
    M.Check = std::max(scale(17), static_cast<int>(tm.tmHeight) + scale(4));
    M.Button = std::max(scale(25), static_cast<int>(tm.tmHeight) + scale(10));
    M.ButtonWidth = scale(75);
    M.ComboList = scale(240);
    M.Width = scale(660);
    M.Rows = scale(120);
    M.Bar = scale(18);
    // Room for five lines of failed rows plus padding.
    M.Failed = 5 * M.Line + scale(8);
    // A drop-down list's field takes its height from the font.
    HWND combo = Item(Dialog, IdBatchFormat);
    // The format list is given its open-list height; its window then reports only the closed
    // field's height, which GetWindowRect reads. The list must already exist, so this runs after
    // the controls are created.
    SetWindowPos(combo, nullptr, 0, 0, M.ButtonWidth, M.ComboList, SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOMOVE);
    RECT r;
    GetWindowRect(combo, &r);
    M.Combo = r.bottom - r.top;
}

// Lays the controls out from the top; returns the client height.
int LayOut(HWND Dialog, const TDialog& D)
{
    const TMetrics& M = D.Metrics;
    // For example, at 96 dpi full = 660 - 22 = 638, half = (638 - 6) / 2 = 316 and the right
    // column starts at 11 + 316 + 6 = 333.
    const int full = M.Width - 2 * M.Margin;
    const int half = (full - M.Gap) / 2;
    const int right = M.Margin + half + M.Gap;
    // A row of paired controls is as tall as the taller of an edit and a closed list.
    const int field = std::max(M.Edit, M.Combo);
    int y = M.Margin;
    // A path, with its button at its right.
    const auto path = [&](int Label, int Edit, int Button) {
        Place(Item(Dialog, Label), M.Margin, y, full, M.Line);
        y += M.Line + M.LabelGap;
        // The button's width comes from its caption, so a longer translation widens the button and
        // narrows the edit.
        const int bw = ButtonWidth(Dialog, D, ToU16(WindowText(Item(Dialog, Button))));
        const int h = std::max(M.Edit, M.Button);
        // Edit and button are centred vertically in the taller of the two.
        Place(Item(Dialog, Edit), M.Margin, y + (h - M.Edit) / 2, full - bw - M.Gap, M.Edit);
        Place(Item(Dialog, Button), M.Margin + full - bw, y + (h - M.Button) / 2, bw, M.Button);
        y += h + M.Gap;
    };
    // Two labelled controls side by side; a list's height is its open list's.
    const auto pair = [&](int LeftLabel, int Left, int RightLabel, int Right) {
        Place(Item(Dialog, LeftLabel), M.Margin, y, half, M.Line);
        Place(Item(Dialog, RightLabel), right, y, half, M.Line);
        y += M.Line + M.LabelGap;
        for (const auto& [id, x] : {std::pair{Left, M.Margin}, std::pair{Right, right}})
            Place(Item(Dialog, id), x, y, half, id == IdBatchTemplate ? M.Edit : M.ComboList);
        y += field + M.Gap;
    };
    path(IdBatchFileLabel, IdBatchFile, IdBatchChooseFile);
    // The layout, and the header switch beside its list.
    Place(Item(Dialog, IdBatchLayoutLabel), M.Margin, y, half, M.Line);
    y += M.Line + M.LabelGap;
    Place(Item(Dialog, IdBatchLayout), M.Margin, y, half, M.ComboList);
    // The check box is centred on the layout list's field.
    Place(Item(Dialog, IdBatchHeader), right, y + (field - M.Check) / 2, half, M.Check);
    y += field + M.Gap;
    Place(Item(Dialog, IdBatchRowsLabel), M.Margin, y, full, M.Line);
    y += M.Line + M.LabelGap;
    Place(Item(Dialog, IdBatchRows), M.Margin, y, full, M.Rows);
    // Why there are no rows: over the list, which is then empty.
    Place(Item(Dialog, IdBatchPreviewMessage), M.Margin + M.Gap, y + M.Rows / 3, full - 2 * M.Gap, 3 * M.Line);
    y += M.Rows + M.Gap;
    pair(IdBatchContentLabel, IdBatchContent, IdBatchFormatLabel, IdBatchFormat);
    pair(IdBatchTextLabel, IdBatchText, IdBatchNameLabel, IdBatchName);
    // The template, and what it takes beside it.
    Place(Item(Dialog, IdBatchTemplateLabel), M.Margin, y, half, M.Line);
    y += M.Line + M.LabelGap;
    Place(Item(Dialog, IdBatchTemplate), M.Margin, y, half, M.Edit);
    // The hint wraps at half the width; the row takes the taller of it and the edit.
    const int hint = TextHeight(Dialog, D, Text(D, TText::BatchTemplateHint), half);
    Place(Item(Dialog, IdBatchTemplateHint), right, y, half, hint);
    y += std::max(M.Edit, hint) + M.Gap;
    path(IdBatchFolderLabel, IdBatchFolder, IdBatchChooseFolder);
    const int note = TextHeight(Dialog, D, Text(D, TText::BatchOptionsNote), full);
    Place(Item(Dialog, IdBatchOptionsNote), M.Margin, y, full, note);
    y += note + M.Section;
    // The hidden label takes the bar's own place.
    Place(Item(Dialog, IdBatchProgressLabel), M.Margin, y, full, M.Bar);
    Place(Item(Dialog, IdBatchProgress), M.Margin, y, full, M.Bar);
    y += M.Bar + M.Gap;
    Place(Item(Dialog, IdBatchStatus), M.Margin, y, full, 2 * M.Line);
    y += 2 * M.Line + M.Gap;
    Place(Item(Dialog, IdBatchFailedLabel), M.Margin, y, full, M.Line);
    y += M.Line + M.LabelGap;
    Place(Item(Dialog, IdBatchFailed), M.Margin, y, full, M.Failed);
    y += M.Failed + M.Section;
    int x = M.Margin;
    for (const int id : std::initializer_list<int>{IdBatchOpenFolder, IdBatchSaveReport}) {
        const int w = ButtonWidth(Dialog, D, ToU16(WindowText(Item(Dialog, id))));
        Place(Item(Dialog, id), x, y, w, M.Button);
        x += w + M.Gap;
    }
    // Wide enough for both captions, since the button switches between Cancel and Close and is not
    // placed again.
    const int close = std::max(ButtonWidth(Dialog, D, Text(D, TText::DialogCancel)),
                               ButtonWidth(Dialog, D, Text(D, TText::BatchClose)));
    const int start = ButtonWidth(Dialog, D, Text(D, TText::BatchStart));
    // Close at the right edge, Start just left of it.
    Place(Item(Dialog, IDCANCEL), M.Width - M.Margin - close, y, close, M.Button);
    Place(Item(Dialog, IDOK), M.Width - M.Margin - close - M.Gap - start, y, start, M.Button);
    // The bottom of the buttons plus a margin is the client height.
    return y + M.Button + M.Margin;
}

BOOL OnInitDialog(HWND Dialog, HWND, LPARAM Param)
{
    // The address of RunBatchDialog's TDialog.
    TDialog& D = *reinterpret_cast<TDialog*>(Param);
    // Stored before any control is created, so StateOf finds the state for every later message.
    SetWindowLongPtrW(Dialog, DWLP_USER, Param);
    SetText(Dialog, Text(D, TText::BatchDialogCaption));
    SendMessageW(Dialog, WM_SETFONT, reinterpret_cast<WPARAM>(D.Font), FALSE);
    const TBatchChoices& c = *D.Choices;

    // The order of creation is the order of Tab; each label comes just
    // before its control, which Windows then names after it.
    // Captions carry access keys: Alt and the letter go to the control
    // after the label. Texts that are not captions show '&' as it is.
    const auto label = [&](int Id, TText Name) { return Create(Dialog, D, WC_STATICW, SS_LEFT, Id, Caption(D, Name)); };
    const auto note = [&](int Id, TText Name) {
        return Create(Dialog, D, WC_STATICW, SS_LEFT | SS_NOPREFIX, Id, Text(D, Name));
    };
    // Items and selection in one step; the lists filled later are created empty and their
    // selection set afterwards.
    const auto list = [&](int Id, std::initializer_list<std::u16string> Items, int Selected) {
        HWND box = Create(Dialog, D, WC_COMBOBOXW, CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP, Id, u"");
        for (const std::u16string& item : Items)
            ComboBox_AddString(box, Wide(item));
        ComboBox_SetCurSel(box, Selected);
        return box;
    };
    const auto button = [&](int Id, TText Name, DWORD Style = BS_PUSHBUTTON) {
        return Create(Dialog, D, WC_BUTTONW, Style | WS_TABSTOP, Id, Caption(D, Name));
    };
    const DWORD edit = ES_AUTOHSCROLL | WS_TABSTOP;
    label(IdBatchFileLabel, TText::BatchFileCaption);
    Create(Dialog, D, WC_EDITW, edit, IdBatchFile, Widen(c.Input), WS_EX_CLIENTEDGE);
    button(IdBatchChooseFile, TText::BatchBrowse);
    label(IdBatchLayoutLabel, TText::BatchLayoutCaption);
    // The saved layout's value is its index in the list.
    list(IdBatchLayout, {Text(D, kLayouts[0]), Text(D, kLayouts[1]), Text(D, kLayouts[2])}, static_cast<int>(c.Layout));
    Button_SetCheck(button(IdBatchHeader, TText::BatchHeaderRow, BS_AUTOCHECKBOX),
                    c.Header ? BST_CHECKED : BST_UNCHECKED);
    label(IdBatchRowsLabel, TText::BatchPreviewName);
    HWND rows = Create(Dialog, D, WC_LISTVIEWW, LVS_REPORT | LVS_NOSORTHEADER | LVS_SINGLESEL | WS_TABSTOP, IdBatchRows,
                       u"", WS_EX_CLIENTEDGE);
    ListView_SetExtendedListViewStyle(rows, LVS_EX_FULLROWSELECT | LVS_EX_GRIDLINES);
    // Hidden until ShowPreview has a message for it.
    ShowWindow(note(IdBatchPreviewMessage, TText::BatchNoFile), SW_HIDE);
    label(IdBatchContentLabel, TText::BatchContentCaption);
    HWND content = list(IdBatchContent, {}, 0);
    for (const tasselgrid::TContentKindInfo& kind : tasselgrid::ContentKinds())
        ComboBox_AddString(content, Wide(Text(D, kind.Caption)));
    // The content kinds are added in ContentKinds' order, and the saved kind's value is its index.
    ComboBox_SetCurSel(content, static_cast<int>(c.Content));
    label(IdBatchFormatLabel, TText::BatchFormatCaption);
    HWND format = list(IdBatchFormat, {}, 0);
    for (size_t i = 0; i < std::size(kFormats); ++i) {
        ComboBox_AddString(format, Wide(Text(D, kFormats[i].Filter)));
        if (kFormats[i].Format == c.Format)
            ComboBox_SetCurSel(format, static_cast<int>(i));
    }
    label(IdBatchTextLabel, TText::BatchTextColumnCaption);
    // The text and name lists are filled by ShowPreview from the file's columns.
    list(IdBatchText, {}, 0);
    label(IdBatchNameLabel, TText::BatchNameColumnCaption);
    list(IdBatchName, {}, 0);
    label(IdBatchTemplateLabel, TText::BatchTemplateCaption);
    Create(Dialog, D, WC_EDITW, edit, IdBatchTemplate, Widen(c.Template), WS_EX_CLIENTEDGE);
    note(IdBatchTemplateHint, TText::BatchTemplateHint);
    label(IdBatchFolderLabel, TText::BatchFolderCaption);
    Create(Dialog, D, WC_EDITW, edit, IdBatchFolder, Widen(c.Folder), WS_EX_CLIENTEDGE);
    button(IdBatchChooseFolder, TText::BatchBrowse);
    note(IdBatchOptionsNote, TText::BatchOptionsNote);
    // The bar's name for screen readers: a label never shown, just before it.
    ShowWindow(note(IdBatchProgressLabel, TText::BatchProgressName), SW_HIDE);
    Create(Dialog, D, PROGRESS_CLASSW, 0, IdBatchProgress, u"");
    Create(Dialog, D, WC_STATICW, SS_LEFT | SS_NOPREFIX, IdBatchStatus, u"");
    label(IdBatchFailedLabel, TText::BatchFailedRowsCaption);
    Create(Dialog, D, WC_EDITW, ES_MULTILINE | ES_READONLY | ES_AUTOVSCROLL | WS_VSCROLL | WS_TABSTOP, IdBatchFailed,
           u"", WS_EX_CLIENTEDGE);
    button(IdBatchOpenFolder, TText::BatchOpenFolder);
    button(IdBatchSaveReport, TText::BatchSaveReport);
    // The default button, so Enter starts the batch.
    button(IDOK, TText::BatchStart, BS_DEFPUSHBUTTON);
    button(IDCANCEL, TText::BatchClose);

    // Measured after the controls exist, since MeasureMetrics resizes the format list to read its
    // height.
    MeasureMetrics(Dialog, D);
    const int height = LayOut(Dialog, D);
    // Centred over the owner at the measured width and the height LayOut returned.
    CentreOver(Dialog, GetWindow(Dialog, GW_OWNER), D.Metrics.Width, height);
    // Run while Building is still true, so filling the lists reaches no handler.
    ShowPreview(Dialog, D);
    D.Building = false;
    SendMessageW(Dialog, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(Item(Dialog, IdBatchFile)), TRUE);
    // FALSE, as focus has been set by hand above.
    return FALSE;
}

void OnCommand(HWND Dialog, int Id, HWND, UINT Code)
{
    TDialog& D = *StateOf(Dialog);
    // Nothing is handled while the controls are being created or refilled.
    if (D.Building)
        return;
    switch (Id) {
    case IDOK:
        // Enter while a batch runs does nothing.
        if (!Running(D))
            Start(Dialog, D);
        return;
    case IDCANCEL:
        Cancel(Dialog, D);
        return;
    case IdBatchFile:
        // Another file: its layout from its name, its rows shown.
        if (Code == EN_CHANGE) {
            // Each edit of the path guesses the layout from its name again, replacing the layout
            // chosen before.
            const TRowLayout layout = tasselgrid::LayoutOfPath(Utf8Of(Item(Dialog, IdBatchFile)));
            ComboBox_SetCurSel(Item(Dialog, IdBatchLayout), static_cast<int>(layout));
            ShowPreview(Dialog, D);
        }
        return;
    case IdBatchLayout:
    case IdBatchHeader:
        // Layout reports CBN_SELCHANGE and the check box BN_CLICKED; either one shows the preview
        // again.
        if (Code == CBN_SELCHANGE || Code == BN_CLICKED)
            ShowPreview(Dialog, D);
        return;
    case IdBatchContent:
        if (Code == CBN_SELCHANGE)
            EnableControls(Dialog, D);
        return;
    case IdBatchName:
        if (Code == CBN_SELCHANGE)
            FollowNameColumn(Dialog);
        return;
    case IdBatchChooseFile:
    case IdBatchChooseFolder:
        if (Code == BN_CLICKED) {
            const bool folder = Id == IdBatchChooseFolder;
            HWND field = Item(Dialog, folder ? IdBatchFolder : IdBatchFile);
            // Setting the file field raises EN_CHANGE, which guesses the layout and shows the
            // preview.
            if (const std::optional<std::wstring> path = AskPath(Dialog, folder, WindowText(field)))
                SetWindowTextW(field, path->c_str());
        }
        return;
    case IdBatchOpenFolder:
        if (Code == BN_CLICKED)
            ShellExecuteW(Dialog, L"open", unicode::Utf8ToWide(D.Ran.Folder).c_str(), nullptr, nullptr, SW_SHOWNORMAL);
        return;
    case IdBatchSaveReport:
        if (Code == BN_CLICKED)
            SaveReport(Dialog, D);
        return;
    default:
        return;
    }
}

INT_PTR CALLBACK DialogProc(HWND Dialog, UINT Message, WPARAM wParam, LPARAM lParam)
{
    switch (Message) {
    case WM_INITDIALOG:
        // SetDlgMsgResult hands WM_INITDIALOG's value straight back, and FALSE from OnInitDialog
        // keeps the focus set there.
        return SetDlgMsgResult(Dialog, Message, HANDLE_WM_INITDIALOG(Dialog, wParam, lParam, OnInitDialog));
    case WM_COMMAND:
        // A command can arrive before the state is stored; it is then dropped.
        if (StateOf(Dialog) != nullptr)
            HANDLE_WM_COMMAND(Dialog, wParam, lParam, OnCommand);
        return TRUE;
    case WM_TIMER:
        // A tick that comes after Finish, or with another timer's id, is ignored.
        if (TDialog* D = StateOf(Dialog); D != nullptr && wParam == kProgressTimer && Running(*D))
            ShowProgress(Dialog, *D);
        return TRUE;
    case kBatchFinished:
        // Only a running batch is finished, so a second posted message does nothing.
        if (TDialog* D = StateOf(Dialog); D != nullptr && Running(*D))
            Finish(Dialog, *D);
        return TRUE;
    default:
        // FALSE leaves the message to the default dialog handling.
        return FALSE;
    }
}

}  // namespace

// The dialog's state is a local of this function; its address goes to the dialog as the init
// parameter.
void RunBatchDialog(HWND Owner, TLanguage Language, HFONT Font, int Dpi, TBatchChoices& Choices,
                    const TSymbolSettingsSource& Settings)
{
    TDialog dialog;
    dialog.Language = Language;
    dialog.Font = Font;
    dialog.Dpi = Dpi;
    // The caller's choices, written back on Start and when the dialog closes while idle.
    dialog.Choices = &Choices;
    dialog.Settings = &Settings;
    RunDialog(Owner, DialogProc, reinterpret_cast<LPARAM>(&dialog));
}
