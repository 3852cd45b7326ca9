#include "winapp/BatchDialog.h"

#include <commctrl.h>
#include <shellapi.h>
#include <shlobj.h>
#include <shobjidl.h>
#include <windowsx.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <initializer_list>
#include <cstdlib>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "batch/Batch.h"
#include "output/SaveFile.h"
#include "unicode/Utf.h"
#include "winapp/ControlIds.h"
#include "winapp/Gdi.h"
#include "winapp/WinText.h"

namespace {

using tasselgrid::TLanguage;
using tasselgrid::TText;

// The dialog's progress is read this often while a batch runs: 20 updates
// a second, each one timer message, however fast the rows go.
constexpr UINT kProgressMs = 50;
constexpr UINT_PTR kProgressTimer = 1;
// Posted once by the worker when RunBatch has returned.
constexpr UINT kBatchFinished = WM_APP + 1;
// The rows shown in the list of the file's first rows.
constexpr size_t kPreviewRows = 20;

// A failed row: its number and why.
struct TRowFailure {
    size_t Row = 0;
    std::string Message;
};

// The batch's own reports, from the worker thread, kept for the dialog.
class TDialogListener final : public TBatchListener {
public:
    void Started(size_t) override {}
    void Told(const std::string& Lines) override
    {
        const std::lock_guard lock(FMutex);
        for (size_t start = 0; start < Lines.size();) {
            const size_t end = std::min(Lines.find('\n', start), Lines.size());
            const std::string line = Lines.substr(start, end - start);
            start = end + 1;
            size_t row = 0, at = 0;
            if (line.rfind("row ", 0) == 0 && (row = std::strtoull(line.c_str() + 4, nullptr, 10)) > 0 &&
                (at = line.find(": ")) != std::string::npos)
                FFailures.push_back({row, line.substr(at + 2)});
            else if (!FStopped)
                FStopped = line;
        }
    }
    // What came since the last call.
    std::vector<TRowFailure> TakeFailures()
    {
        const std::lock_guard lock(FMutex);
        return std::exchange(FFailures, {});
    }
    std::optional<std::string> StoppedBy()
    {
        const std::lock_guard lock(FMutex);
        return FStopped;
    }

private:
    std::mutex FMutex;
    std::vector<TRowFailure> FFailures;
    std::optional<std::string> FStopped;
};

// A running batch: its request, progress and worker thread.
struct TRun {
    TBatchRequest Request;
    TBatchProgress Progress;
    TDialogListener Listener;
    TBatchResult Result;
    std::thread Worker;
    std::chrono::steady_clock::time_point Began;
    std::chrono::steady_clock::time_point Ended;
};

}  // namespace

// ---- stand-in for the program core's batch dialog logic (to be replaced) ----
namespace standin {

enum class TWord {
    Caption, File, Choose, FirstRows, Header, TextColumn, WholeLine, NameColumn, NoName, Template, Folder, Format,
    Report, Start, Cancel, Close, OpenFolder, Ready, Progress, Summary, Failed, NoFile, NoFolder, CannotRead,
    CannotWrite, FailedRow,
};

std::u16string Word(TWord Name, TLanguage Language)
{
    const bool zh = Language == TLanguage::Chinese;
    switch (Name) {
    case TWord::Caption: return zh ? u"批量生成" : u"Batch";
    case TWord::File: return zh ? u"数据文件(&F):" : u"&File of rows:";
    case TWord::Choose: return zh ? u"选择…" : u"Choose…";
    case TWord::FirstRows: return zh ? u"前几行:" : u"First rows:";
    case TWord::Header: return zh ? u"第一行是标题(&H)" : u"First row is a &header";
    case TWord::TextColumn: return zh ? u"文本列(&T):" : u"&Text column:";
    case TWord::WholeLine: return zh ? u"(整行)" : u"(the whole line)";
    case TWord::NameColumn: return zh ? u"文件名列(&N):" : u"&Name column:";
    case TWord::NoName: return zh ? u"(无,用行号)" : u"(none: row numbers)";
    case TWord::Template: return zh ? u"文件名模板(&M):" : u"Na&me template:";
    case TWord::Folder: return zh ? u"输出文件夹(&O):" : u"&Output folder:";
    case TWord::Format: return zh ? u"格式(&R):" : u"Fo&rmat:";
    case TWord::Report: return zh ? u"在输出文件旁保存报告(&S)" : u"&Save a report beside the files";
    case TWord::Start: return zh ? u"开始" : u"Start";
    case TWord::Cancel: return zh ? u"取消" : u"Cancel";
    case TWord::Close: return zh ? u"关闭" : u"Close";
    case TWord::OpenFolder: return zh ? u"打开文件夹" : u"Open folder";
    case TWord::Ready: return zh ? u"选择文件和文件夹,然后开始。" : u"Choose the file and the folder, then Start.";
    case TWord::Progress: return zh ? u"%1 / %2 行,%3 行失败,剩余约 %4 秒" : u"%1 of %2 rows, %3 failed, about %4 s left";
    case TWord::Summary: return zh ? u"写入 %1,失败 %2,取消 %3,用时 %4 秒" : u"%1 written, %2 failed, %3 cancelled, %4 s";
    case TWord::Failed: return zh ? u"失败的行(&A):" : u"F&ailed rows:";
    case TWord::NoFile: return zh ? u"请选择数据文件。" : u"Choose the file of rows.";
    case TWord::NoFolder: return zh ? u"请选择输出文件夹。" : u"Choose the output folder.";
    case TWord::CannotRead: return zh ? u"无法读取 %1。" : u"Cannot read %1.";
    case TWord::CannotWrite: return zh ? u"无法写入文件夹 %1。" : u"Cannot write into the folder %1.";
    case TWord::FailedRow: return zh ? u"第 %1 行:%2" : u"Row %1: %2";
    }
    return u"";
}

std::u16string Format(TWord Name, TLanguage Language, std::initializer_list<std::u16string> Arguments)
{
    std::u16string text = Word(Name, Language);
    size_t i = 1;
    for (const std::u16string& a : Arguments) {
        const std::u16string mark = u"%" + std::u16string(1, static_cast<char16_t>(u'0' + i++));
        if (const size_t at = text.find(mark); at != std::u16string::npos)
            text.replace(at, mark.size(), a);
    }
    return text;
}

std::u16string Number(size_t N)
{
    const std::string s = std::to_string(N);
    return std::u16string(s.begin(), s.end());
}

}  // namespace standin

struct TBatchDialogState {
    std::wstring File, Folder, Template;
    bool Header = true;
    int TextColumn = 0;   // index among the columns; -1: the whole line
    int NameColumn = -1;  // -1: none
    int Format = 1;       // index into kFormats
    bool Report = false;
};

TBatchMemory::TBatchMemory() : FState(new TBatchDialogState) {}
TBatchMemory::~TBatchMemory() { delete FState; }

namespace {

using standin::TWord;

// The formats offered, as the save dialogs offer them.
struct TFormatItem {
    TFileFormat Format;
    TText Filter;
    const char* Extension;
};
constexpr TFormatItem kFormats[] = {
    {TFileFormat::Bitmap, TText::BitmapFilter, "bmp"}, {TFileFormat::Png, TText::PngFilter, "png"},
    {TFileFormat::Metafile, TText::MetafileFilter, "emf"}, {TFileFormat::Svg, TText::SvgFilter, "svg"},
    {TFileFormat::Pdf, TText::PdfFilter, "pdf"}, {TFileFormat::Eps, TText::EpsFilter, "eps"},
};

// Sizes at the dialog's resolution and in its font.
struct TMetrics {
    int Margin = 11, Gap = 6, Section = 12, LabelGap = 2, Line = 13, Edit = 21, Combo = 21, ComboList = 200,
        Check = 17, Button = 25, ButtonWidth = 75, Width = 640, Rows = 150, Failed = 80;
};

enum class TPhase { Choosing, Running, Done };

struct TDialog {
    TLanguage Language = TLanguage::English;
    HFONT Font = nullptr;
    int Dpi = 96;
    TMetrics Metrics;
    TBatchDialogState* Memory = nullptr;
    const std::function<std::optional<TSymbolSettings>()>* Settings = nullptr;
    std::vector<std::u16string> Columns;  // the file's columns, named by its header or numbered
    TPhase Phase = TPhase::Choosing;
    std::unique_ptr<TRun> Run;
    std::vector<TRowFailure> Failures;
    bool Building = true;
};

TDialog* StateOf(HWND Dialog) { return reinterpret_cast<TDialog*>(GetWindowLongPtrW(Dialog, DWLP_USER)); }

std::u16string Say(const TDialog& D, TWord Name) { return standin::Word(Name, D.Language); }

HWND Item(HWND Dialog, int Id) { return GetDlgItem(Dialog, Id); }

HWND Create(HWND Dialog, const TDialog& D, const wchar_t* Class, DWORD Style, int Id, std::u16string_view Caption,
            DWORD ExStyle = 0)
{
    HWND h = CreateWindowExW(ExStyle, Class, Wide(std::u16string(Caption)), WS_CHILD | WS_VISIBLE | Style, 0, 0, 0, 0,
                             Dialog, reinterpret_cast<HMENU>(static_cast<INT_PTR>(Id)),
                             reinterpret_cast<HINSTANCE>(GetWindowLongPtrW(Dialog, GWLP_HINSTANCE)), nullptr);
    SendMessageW(h, WM_SETFONT, reinterpret_cast<WPARAM>(D.Font), FALSE);
    return h;
}

void Place(HWND Control, int Left, int Top, int Width, int Height)
{
    SetWindowPos(Control, nullptr, Left, Top, Width, Height, SWP_NOZORDER | SWP_NOACTIVATE);
}

int TextWidth(HWND Dialog, const TDialog& D, std::u16string_view Text)
{
    HDC dc = GetDC(Dialog);
    SIZE size{0, 0};
    {
        TSelection selected(dc, D.Font);
        GetTextExtentPoint32W(dc, reinterpret_cast<const wchar_t*>(Text.data()), static_cast<int>(Text.size()), &size);
    }
    ReleaseDC(Dialog, dc);
    return size.cx;
}

int ButtonWidth(HWND Dialog, const TDialog& D, std::u16string_view Caption)
{
    return std::max(D.Metrics.ButtonWidth, TextWidth(Dialog, D, Caption) + 2 * D.Metrics.Margin);
}

void ShowMessage(HWND Dialog, const TDialog& D, const std::u16string& Text)
{
    MessageBoxW(Dialog, Wide(Text), Wide(std::u16string(tasselgrid::Text(TText::ApplicationTitle, D.Language))),
                MB_OK | MB_ICONERROR);
}

// ---- stand-in: the file's first rows (to be replaced by the core's) ----
enum class TFileKind { Lines, Csv, Tsv };

TFileKind KindOf(const std::wstring& Path)
{
    const size_t dot = Path.find_last_of(L'.');
    std::wstring ext = dot == std::wstring::npos ? L"" : Path.substr(dot + 1);
    for (wchar_t& c : ext)
        c = static_cast<wchar_t>(towlower(c));
    return ext == L"csv" ? TFileKind::Csv : ext == L"tsv" || ext == L"tab" ? TFileKind::Tsv : TFileKind::Lines;
}

std::vector<std::vector<std::u16string>> FirstRows(const std::wstring& Path, TFileKind Kind, size_t Rows)
{
    std::vector<std::vector<std::u16string>> out;
    FILE* f = _wfopen(Path.c_str(), L"rb");
    if (f == nullptr)
        return out;
    std::string bytes(65536, '\0');
    bytes.resize(std::fread(bytes.data(), 1, bytes.size(), f));
    std::fclose(f);
    if (bytes.rfind("\xEF\xBB\xBF", 0) == 0)
        bytes.erase(0, 3);
    std::vector<std::u16string> row;
    std::string field;
    bool quoted = false;
    const auto endField = [&] {
        row.push_back(unicode::Utf8ToUtf16(field).value_or(u"?"));
        field.clear();
    };
    for (size_t i = 0; i < bytes.size() && out.size() < Rows; ++i) {
        const char c = bytes[i];
        if (Kind == TFileKind::Csv && c == '"') {
            if (quoted && i + 1 < bytes.size() && bytes[i + 1] == '"')
                field += bytes[++i];
            else
                quoted = !quoted;
        } else if (!quoted && ((Kind == TFileKind::Csv && c == ',') || (Kind == TFileKind::Tsv && c == '\t'))) {
            endField();
        } else if (!quoted && (c == '\n' || c == '\r')) {
            if (c == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n')
                ++i;
            endField();
            if (row.size() > 1 || !row[0].empty())
                out.push_back(std::move(row));
            row.clear();
        } else {
            field += c;
        }
    }
    return out;
}
// ---- end of stand-in ----

// The list of the first rows, and the column lists, from the file chosen.
void ShowFile(HWND Dialog, TDialog& D)
{
    const TBatchDialogState& m = *D.Memory;
    HWND list = Item(Dialog, IdBatchRows);
    SendMessageW(list, WM_SETREDRAW, FALSE, 0);
    ListView_DeleteAllItems(list);
    while (ListView_DeleteColumn(list, 0)) {
    }
    const TFileKind kind = KindOf(m.File);
    std::vector<std::vector<std::u16string>> rows = FirstRows(m.File, kind, kPreviewRows + 1);
    size_t columns = 0;
    for (const auto& row : rows)
        columns = std::max(columns, row.size());
    D.Columns.clear();
    for (size_t c = 0; c < columns; ++c)
        D.Columns.push_back(m.Header && kind != TFileKind::Lines && !rows.empty() && c < rows[0].size()
                                ? rows[0][c]
                                : standin::Number(c + 1));
    if (m.Header && kind != TFileKind::Lines && !rows.empty())
        rows.erase(rows.begin());
    rows.resize(std::min(rows.size(), kPreviewRows));
    // A column for the row's number, then the file's.
    const int width = MulDiv(120, D.Dpi, 96);
    LVCOLUMNW column{};
    column.mask = LVCF_TEXT | LVCF_WIDTH;
    column.cx = MulDiv(40, D.Dpi, 96);
    std::u16string caption = u"#";
    column.pszText = const_cast<wchar_t*>(Wide(caption));
    ListView_InsertColumn(list, 0, &column);
    for (size_t c = 0; c < D.Columns.size(); ++c) {
        column.cx = width;
        column.pszText = const_cast<wchar_t*>(Wide(D.Columns[c]));
        ListView_InsertColumn(list, static_cast<int>(c + 1), &column);
    }
    for (size_t r = 0; r < rows.size(); ++r) {
        std::u16string number = standin::Number(r + 1);
        LVITEMW item{};
        item.mask = LVIF_TEXT;
        item.iItem = static_cast<int>(r);
        item.pszText = const_cast<wchar_t*>(Wide(number));
        ListView_InsertItem(list, &item);
        for (size_t c = 0; c < rows[r].size(); ++c)
            ListView_SetItemText(list, static_cast<int>(r), static_cast<int>(c + 1),
                                 const_cast<wchar_t*>(Wide(rows[r][c])));
    }
    SendMessageW(list, WM_SETREDRAW, TRUE, 0);
    InvalidateRect(list, nullptr, TRUE);

    // The text column: a column of the file, or the whole line; the name
    // column: none, or a column.
    HWND text = Item(Dialog, IdBatchText);
    HWND name = Item(Dialog, IdBatchName);
    ComboBox_ResetContent(text);
    ComboBox_ResetContent(name);
    ComboBox_AddString(text, Wide(Say(D, TWord::WholeLine)));
    ComboBox_AddString(name, Wide(Say(D, TWord::NoName)));
    if (kind != TFileKind::Lines)
        for (const std::u16string& c : D.Columns) {
            ComboBox_AddString(text, Wide(c));
            ComboBox_AddString(name, Wide(c));
        }
    const int count = kind == TFileKind::Lines ? 0 : static_cast<int>(D.Columns.size());
    ComboBox_SetCurSel(text, std::clamp(m.TextColumn, -1, count - 1) + 1);
    ComboBox_SetCurSel(name, std::clamp(m.NameColumn, -1, count - 1) + 1);
    EnableWindow(Item(Dialog, IdBatchHeader), kind != TFileKind::Lines);
}

// The choices into the memory, for the batch and the dialog's next use.
void ReadChoices(HWND Dialog, TDialog& D)
{
    TBatchDialogState& m = *D.Memory;
    m.File = WindowText(Item(Dialog, IdBatchFile));
    m.Folder = WindowText(Item(Dialog, IdBatchFolder));
    m.Template = WindowText(Item(Dialog, IdBatchTemplate));
    m.Header = Button_GetCheck(Item(Dialog, IdBatchHeader)) == BST_CHECKED;
    m.TextColumn = ComboBox_GetCurSel(Item(Dialog, IdBatchText)) - 1;
    m.NameColumn = ComboBox_GetCurSel(Item(Dialog, IdBatchName)) - 1;
    m.Format = std::max(0, ComboBox_GetCurSel(Item(Dialog, IdBatchFormat)));
    m.Report = Button_GetCheck(Item(Dialog, IdBatchReport)) == BST_CHECKED;
}

// The choices can be changed only while no batch runs.
void EnableChoices(HWND Dialog, const TDialog& D, bool Enable)
{
    for (const int id : std::initializer_list<int>{IdBatchFile, IdBatchChooseFile, IdBatchText, IdBatchName, IdBatchTemplate, IdBatchFormat,
                   IdBatchFolder, IdBatchChooseFolder, IdBatchReport, IDOK})
        EnableWindow(Item(Dialog, id), Enable);
    EnableWindow(Item(Dialog, IdBatchHeader), Enable && KindOf(D.Memory->File) != TFileKind::Lines);
}

// The file dialog of the system, for a file to open or a folder.
std::optional<std::wstring> AskPath(HWND Dialog, bool Folder, const std::wstring& Start)
{
    IFileOpenDialog* chooser = nullptr;
    if (FAILED(CoCreateInstance(CLSID_FileOpenDialog, nullptr, CLSCTX_INPROC_SERVER, IID_PPV_ARGS(&chooser))))
        return std::nullopt;
    std::optional<std::wstring> chosen;
    FILEOPENDIALOGOPTIONS options = 0;
    chooser->GetOptions(&options);
    chooser->SetOptions(options | FOS_FORCEFILESYSTEM | FOS_PATHMUSTEXIST | (Folder ? FOS_PICKFOLDERS : FOS_FILEMUSTEXIST));
    if (!Folder) {
        const COMDLG_FILTERSPEC filters[] = {{L"CSV, TSV, TXT", L"*.csv;*.tsv;*.tab;*.txt"}, {L"*.*", L"*.*"}};
        chooser->SetFileTypes(2, filters);
    }
    // Opens where the last choice was.
    const std::wstring folder = Folder ? Start : Start.substr(0, Start.find_last_of(L"\\/") + 1);
    IShellItem* at = nullptr;
    if (!folder.empty() && SUCCEEDED(SHCreateItemFromParsingName(folder.c_str(), nullptr, IID_PPV_ARGS(&at)))) {
        chooser->SetFolder(at);
        at->Release();
    }
    IShellItem* item = nullptr;
    if (SUCCEEDED(chooser->Show(Dialog)) && SUCCEEDED(chooser->GetResult(&item))) {
        PWSTR path = nullptr;
        if (SUCCEEDED(item->GetDisplayName(SIGDN_FILESYSPATH, &path))) {
            chosen = path;
            CoTaskMemFree(path);
        }
        item->Release();
    }
    chooser->Release();
    return chosen;
}

std::string Utf8(const std::wstring& Text) { return unicode::WideToUtf8(Text); }

std::u16string Seconds(double S)
{
    const std::string s = std::to_string(static_cast<long long>(S + 0.5));
    return std::u16string(s.begin(), s.end());
}

// Rows done of rows, the failures so far and the time left; the bar.
void ShowProgress(HWND Dialog, TDialog& D)
{
    TRun& run = *D.Run;
    const size_t rows = run.Progress.Rows.load(), done = run.Progress.Done.load(),
                 failed = run.Progress.Failed.load();
    HWND bar = Item(Dialog, IdBatchProgress);
    const auto range = static_cast<size_t>(SendMessageW(bar, PBM_GETRANGE, FALSE, 0));
    if (range != std::max<size_t>(rows, 1))
        SendMessageW(bar, PBM_SETRANGE32, 0, static_cast<LPARAM>(std::max<size_t>(rows, 1)));
    SendMessageW(bar, PBM_SETPOS, static_cast<WPARAM>(done), 0);
    const double elapsed = std::chrono::duration<double>(std::chrono::steady_clock::now() - run.Began).count();
    const double left = done > 0 ? elapsed * static_cast<double>(rows - std::min(rows, done)) / static_cast<double>(done) : 0;
    SetWindowTextW(Item(Dialog, IdBatchStatus),
                   Wide(standin::Format(TWord::Progress, D.Language,
                                        {standin::Number(done), standin::Number(rows), standin::Number(failed),
                                         Seconds(left)})));
    // The failed rows as they come.
    std::vector<TRowFailure> failures = run.Listener.TakeFailures();
    if (!failures.empty()) {
        std::u16string lines;
        for (const TRowFailure& f : failures)
            lines += standin::Format(TWord::FailedRow, D.Language,
                                     {standin::Number(f.Row), unicode::Utf8ToUtf16(f.Message).value_or(u"")}) +
                     u"\r\n";
        HWND list = Item(Dialog, IdBatchFailed);
        const int end = GetWindowTextLengthW(list);
        SendMessageW(list, EM_SETSEL, static_cast<WPARAM>(end), end);
        SendMessageW(list, EM_REPLACESEL, FALSE, reinterpret_cast<LPARAM>(Wide(lines)));
        D.Failures.insert(D.Failures.end(), failures.begin(), failures.end());
    }
}

// Whether the folder takes files: made when missing, and a file written and
// removed there. Nothing is left behind.
bool FolderWritable(const std::wstring& Folder)
{
    if (GetFileAttributesW(Folder.c_str()) == INVALID_FILE_ATTRIBUTES)
        SHCreateDirectoryExW(nullptr, Folder.c_str(), nullptr);
    wchar_t probe[MAX_PATH + 16];
    if (GetTempFileNameW(Folder.c_str(), L"tgb", 0, probe) == 0)
        return false;
    DeleteFileW(probe);
    return true;
}

void Start(HWND Dialog, TDialog& D)
{
    ReadChoices(Dialog, D);
    const TBatchDialogState& m = *D.Memory;
    if (m.File.empty()) {
        ShowMessage(Dialog, D, Say(D, TWord::NoFile));
        return;
    }
    if (m.Folder.empty()) {
        ShowMessage(Dialog, D, Say(D, TWord::NoFolder));
        return;
    }
    if (FILE* f = _wfopen(m.File.c_str(), L"rb"))
        std::fclose(f);
    else {
        ShowMessage(Dialog, D, standin::Format(TWord::CannotRead, D.Language, {ToU16(m.File)}));
        return;
    }
    if (!FolderWritable(m.Folder)) {
        ShowMessage(Dialog, D, standin::Format(TWord::CannotWrite, D.Language, {ToU16(m.Folder)}));
        return;
    }
    std::optional<TSymbolSettings> settings = (*D.Settings)();
    if (!settings)
        return;
    auto run = std::make_unique<TRun>();
    TBatchRequest& r = run->Request;
    const TFileKind kind = KindOf(m.File);
    r.Input = Utf8(m.File);
    r.Tsv = kind == TFileKind::Tsv;
    const auto column = [&](int I) -> std::string {
        if (I < 0 || kind == TFileKind::Lines || static_cast<size_t>(I) >= D.Columns.size())
            return {};
        return m.Header ? unicode::Utf16ToUtf8(D.Columns[static_cast<size_t>(I)]) : std::to_string(I + 1);
    };
    r.Column = column(m.TextColumn);
    r.NameColumn = column(m.NameColumn);
    std::wstring name = m.Template.empty() ? (r.NameColumn.empty() ? L"{n}" : L"{name}") : m.Template;
    std::wstring folder = m.Folder;
    if (folder.back() != L'\\' && folder.back() != L'/')
        folder += L'\\';
    r.Template = Utf8(folder + name) + "." + kFormats[m.Format].Extension;
    r.Symbol = *settings;
    r.Symbol.Format = kFormats[m.Format].Format;

    D.Run = std::move(run);
    D.Failures.clear();
    D.Phase = TPhase::Running;
    EnableChoices(Dialog, D, false);
    EnableWindow(Item(Dialog, IdBatchOpenFolder), FALSE);
    SetWindowTextW(Item(Dialog, IdBatchFailed), L"");
    SetWindowTextW(Item(Dialog, IDCANCEL), Wide(Say(D, TWord::Cancel)));
    SendMessageW(Item(Dialog, IdBatchProgress), PBM_SETPOS, 0, 0);
    SendMessageW(Dialog, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(Item(Dialog, IDCANCEL)), TRUE);
    TRun* running = D.Run.get();
    running->Began = std::chrono::steady_clock::now();
    SetTimer(Dialog, kProgressTimer, kProgressMs, nullptr);
    running->Worker = std::thread([running, Dialog] {
        // The window's thread first, whenever both want a core.
        SetThreadPriority(GetCurrentThread(), THREAD_PRIORITY_BELOW_NORMAL);
        running->Result = RunBatch(running->Request, running->Listener, running->Progress);
        running->Ended = std::chrono::steady_clock::now();
        PostMessageW(Dialog, kBatchFinished, 0, 0);
    });
}

// The batch has returned: the summary, the failed rows, the report.
void Finish(HWND Dialog, TDialog& D)
{
    KillTimer(Dialog, kProgressTimer);
    TRun& run = *D.Run;
    run.Worker.join();
    ShowProgress(Dialog, D);
    D.Phase = TPhase::Done;
    const TBatchResult& result = run.Result;
    if (const std::optional<std::string> why = run.Listener.StoppedBy(); why && !result.Started) {
        SetWindowTextW(Item(Dialog, IdBatchStatus), L"");
        ShowMessage(Dialog, D, unicode::Utf8ToUtf16(*why).value_or(u""));
    } else {
        const double seconds = std::chrono::duration<double>(run.Ended - run.Began).count();
        SetWindowTextW(Item(Dialog, IdBatchStatus),
                       Wide(standin::Format(TWord::Summary, D.Language,
                                            {standin::Number(result.Written), standin::Number(result.Failed),
                                             standin::Number(result.NotMade), Seconds(seconds)})));
        if (D.Memory->Report) {
            std::string report = "written " + std::to_string(result.Written) + "\r\n";
            for (const TRowFailure& f : D.Failures)
                report += "row " + std::to_string(f.Row) + ": " + f.Message + "\r\n";
            const std::wstring path = D.Memory->Folder + L"\\batch-report.txt";
            SaveFile(Utf8(path), std::span(reinterpret_cast<const uint8_t*>(report.data()), report.size()));
        }
    }
    EnableChoices(Dialog, D, true);
    EnableWindow(Item(Dialog, IdBatchOpenFolder), result.Started);
    EnableWindow(Item(Dialog, IDCANCEL), TRUE);
    SetWindowTextW(Item(Dialog, IDCANCEL), Wide(Say(D, TWord::Close)));
}

void Cancel(HWND Dialog, TDialog& D)
{
    if (D.Phase == TPhase::Running) {
        // The rows begun are finished whole; the batch then ends by itself.
        D.Run->Progress.Stop.store(true);
        EnableWindow(Item(Dialog, IDCANCEL), FALSE);
        return;
    }
    EndDialog(Dialog, IDCANCEL);
}

void MeasureMetrics(HWND Dialog, TDialog& D)
{
    TMetrics& M = D.Metrics;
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
    M.Edit = std::max(scale(21), static_cast<int>(tm.tmHeight) + scale(8));
    M.Check = std::max(scale(17), static_cast<int>(tm.tmHeight) + scale(4));
    M.Button = std::max(scale(25), static_cast<int>(tm.tmHeight) + scale(10));
    M.ButtonWidth = scale(75);
    M.ComboList = scale(200);
    M.Width = scale(640);
    M.Rows = scale(150);
    M.Failed = 5 * M.Line + scale(8);
    HWND combo = Item(Dialog, IdBatchFormat);
    SetWindowPos(combo, nullptr, 0, 0, M.ButtonWidth, M.ComboList, SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOMOVE);
    RECT r;
    GetWindowRect(combo, &r);
    M.Combo = r.bottom - r.top;
}

// Lays the controls out from the top; returns the client height.
int LayOut(HWND Dialog, const TDialog& D)
{
    const TMetrics& M = D.Metrics;
    const int full = M.Width - 2 * M.Margin;
    const int half = (full - M.Gap) / 2;
    const int right = M.Margin + half + M.Gap;
    int y = M.Margin;
    // A path with its button at its right.
    const auto path = [&](int Label, int Field, int Button) {
        Place(Item(Dialog, Label), M.Margin, y, full, M.Line);
        y += M.Line + M.LabelGap;
        const int bw = ButtonWidth(Dialog, D, ToU16(WindowText(Item(Dialog, Button))));
        const int h = std::max(M.Edit, M.Button);
        Place(Item(Dialog, Field), M.Margin, y + (h - M.Edit) / 2, full - bw - M.Gap, M.Edit);
        Place(Item(Dialog, Button), M.Margin + full - bw, y + (h - M.Button) / 2, bw, M.Button);
        y += h + M.Gap;
    };
    // Two labelled controls side by side.
    const auto pair = [&](int LeftLabel, int Left, int LeftHeight, int RightLabel, int Right, int RightHeight) {
        Place(Item(Dialog, LeftLabel), M.Margin, y, half, M.Line);
        Place(Item(Dialog, RightLabel), right, y, half, M.Line);
        y += M.Line + M.LabelGap;
        Place(Item(Dialog, Left), M.Margin, y, half, LeftHeight);
        Place(Item(Dialog, Right), right, y, half, RightHeight);
        y += std::max(M.Edit, M.Combo) + M.Gap;
    };
    path(IdBatchFileLabel, IdBatchFile, IdBatchChooseFile);
    Place(Item(Dialog, IdBatchRowsLabel), M.Margin, y, full, M.Line);
    y += M.Line + M.LabelGap;
    Place(Item(Dialog, IdBatchRows), M.Margin, y, full, M.Rows);
    y += M.Rows + M.Gap;
    Place(Item(Dialog, IdBatchHeader), M.Margin, y, full, M.Check);
    y += M.Check + M.Gap;
    pair(IdBatchTextLabel, IdBatchText, M.ComboList, IdBatchNameLabel, IdBatchName, M.ComboList);
    pair(IdBatchTemplateLabel, IdBatchTemplate, M.Edit, IdBatchFormatLabel, IdBatchFormat, M.ComboList);
    path(IdBatchFolderLabel, IdBatchFolder, IdBatchChooseFolder);
    Place(Item(Dialog, IdBatchReport), M.Margin, y, full, M.Check);
    y += M.Check + M.Section;
    Place(Item(Dialog, IdBatchProgress), M.Margin, y, full, MulDiv(18, D.Dpi, 96));
    y += MulDiv(18, D.Dpi, 96) + M.Gap;
    Place(Item(Dialog, IdBatchStatus), M.Margin, y, full, M.Line);
    y += M.Line + M.Gap;
    Place(Item(Dialog, IdBatchFailedLabel), M.Margin, y, full, M.Line);
    y += M.Line + M.LabelGap;
    Place(Item(Dialog, IdBatchFailed), M.Margin, y, full, M.Failed);
    y += M.Failed + M.Section;
    const int open = ButtonWidth(Dialog, D, Say(D, TWord::OpenFolder));
    const int cancel = std::max(ButtonWidth(Dialog, D, Say(D, TWord::Cancel)), ButtonWidth(Dialog, D, Say(D, TWord::Close)));
    const int start = ButtonWidth(Dialog, D, Say(D, TWord::Start));
    Place(Item(Dialog, IdBatchOpenFolder), M.Margin, y, open, M.Button);
    Place(Item(Dialog, IDCANCEL), M.Width - M.Margin - cancel, y, cancel, M.Button);
    Place(Item(Dialog, IDOK), M.Width - M.Margin - cancel - M.Gap - start, y, start, M.Button);
    return y + M.Button + M.Margin;
}

// Centred over the owner, within the owner's monitor's work area.
void CentreOver(HWND Dialog, HWND Owner, int ClientWidth, int ClientHeight)
{
    RECT frame = {0, 0, ClientWidth, ClientHeight};
    AdjustWindowRectEx(&frame, static_cast<DWORD>(GetWindowLongW(Dialog, GWL_STYLE)), FALSE,
                       static_cast<DWORD>(GetWindowLongW(Dialog, GWL_EXSTYLE)));
    const int w = frame.right - frame.left, h = frame.bottom - frame.top;
    RECT owner;
    GetWindowRect(Owner, &owner);
    MONITORINFO monitor{};
    monitor.cbSize = sizeof monitor;
    GetMonitorInfoW(MonitorFromWindow(Owner, MONITOR_DEFAULTTONEAREST), &monitor);
    const RECT& work = monitor.rcWork;
    const int left = std::clamp(static_cast<int>((owner.left + owner.right - w) / 2), static_cast<int>(work.left),
                                std::max(static_cast<int>(work.left), static_cast<int>(work.right) - w));
    const int top = std::clamp(static_cast<int>((owner.top + owner.bottom - h) / 2), static_cast<int>(work.top),
                               std::max(static_cast<int>(work.top), static_cast<int>(work.bottom) - h));
    SetWindowPos(Dialog, nullptr, left, top, w, h, SWP_NOZORDER | SWP_NOACTIVATE);
}

BOOL OnInitDialog(HWND Dialog, HWND, LPARAM Param)
{
    TDialog& D = *reinterpret_cast<TDialog*>(Param);
    SetWindowLongPtrW(Dialog, DWLP_USER, Param);
    SetWindowTextW(Dialog, Wide(Say(D, TWord::Caption)));
    SendMessageW(Dialog, WM_SETFONT, reinterpret_cast<WPARAM>(D.Font), FALSE);
    const TBatchDialogState& m = *D.Memory;

    // The order of creation is the order of Tab; each label comes just
    // before its control, which Windows then names after it.
    const auto label = [&](int Id, TWord Name) { Create(Dialog, D, WC_STATICW, SS_LEFT, Id, Say(D, Name)); };
    const DWORD list = CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP;
    label(IdBatchFileLabel, TWord::File);
    Create(Dialog, D, WC_EDITW, ES_AUTOHSCROLL | WS_TABSTOP, IdBatchFile, ToU16(m.File), WS_EX_CLIENTEDGE);
    Create(Dialog, D, WC_BUTTONW, BS_PUSHBUTTON | WS_TABSTOP, IdBatchChooseFile, Say(D, TWord::Choose));
    label(IdBatchRowsLabel, TWord::FirstRows);
    HWND rows = Create(Dialog, D, WC_LISTVIEWW, LVS_REPORT | LVS_NOSORTHEADER | LVS_SINGLESEL | WS_TABSTOP,
                       IdBatchRows, u"", WS_EX_CLIENTEDGE);
    ListView_SetExtendedListViewStyle(rows, LVS_EX_FULLROWSELECT | LVS_EX_GRIDLINES);
    HWND header = Create(Dialog, D, WC_BUTTONW, BS_AUTOCHECKBOX | WS_TABSTOP, IdBatchHeader, Say(D, TWord::Header));
    Button_SetCheck(header, m.Header ? BST_CHECKED : BST_UNCHECKED);
    label(IdBatchTextLabel, TWord::TextColumn);
    Create(Dialog, D, WC_COMBOBOXW, list, IdBatchText, u"");
    label(IdBatchNameLabel, TWord::NameColumn);
    Create(Dialog, D, WC_COMBOBOXW, list, IdBatchName, u"");
    label(IdBatchTemplateLabel, TWord::Template);
    Create(Dialog, D, WC_EDITW, ES_AUTOHSCROLL | WS_TABSTOP, IdBatchTemplate, ToU16(m.Template), WS_EX_CLIENTEDGE);
    label(IdBatchFormatLabel, TWord::Format);
    HWND format = Create(Dialog, D, WC_COMBOBOXW, list, IdBatchFormat, u"");
    for (const TFormatItem& f : kFormats)
        ComboBox_AddString(format, Wide(std::u16string(tasselgrid::Text(f.Filter, D.Language))));
    ComboBox_SetCurSel(format, m.Format);
    label(IdBatchFolderLabel, TWord::Folder);
    Create(Dialog, D, WC_EDITW, ES_AUTOHSCROLL | WS_TABSTOP, IdBatchFolder, ToU16(m.Folder), WS_EX_CLIENTEDGE);
    Create(Dialog, D, WC_BUTTONW, BS_PUSHBUTTON | WS_TABSTOP, IdBatchChooseFolder, Say(D, TWord::Choose));
    HWND report = Create(Dialog, D, WC_BUTTONW, BS_AUTOCHECKBOX | WS_TABSTOP, IdBatchReport, Say(D, TWord::Report));
    Button_SetCheck(report, m.Report ? BST_CHECKED : BST_UNCHECKED);
    Create(Dialog, D, PROGRESS_CLASSW, 0, IdBatchProgress, u"");
    Create(Dialog, D, WC_STATICW, SS_LEFT | SS_NOPREFIX, IdBatchStatus, Say(D, TWord::Ready));
    label(IdBatchFailedLabel, TWord::Failed);
    Create(Dialog, D, WC_EDITW, ES_MULTILINE | ES_READONLY | ES_AUTOVSCROLL | WS_VSCROLL | WS_TABSTOP, IdBatchFailed,
           u"", WS_EX_CLIENTEDGE);
    Create(Dialog, D, WC_BUTTONW, BS_PUSHBUTTON | WS_TABSTOP, IdBatchOpenFolder, Say(D, TWord::OpenFolder));
    Create(Dialog, D, WC_BUTTONW, BS_DEFPUSHBUTTON | WS_TABSTOP, IDOK, Say(D, TWord::Start));
    Create(Dialog, D, WC_BUTTONW, BS_PUSHBUTTON | WS_TABSTOP, IDCANCEL, Say(D, TWord::Close));
    EnableWindow(Item(Dialog, IdBatchOpenFolder), FALSE);

    MeasureMetrics(Dialog, D);
    const int height = LayOut(Dialog, D);
    CentreOver(Dialog, GetWindow(Dialog, GW_OWNER), D.Metrics.Width, height);
    ShowFile(Dialog, D);
    D.Building = false;
    SendMessageW(Dialog, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(Item(Dialog, IdBatchFile)), TRUE);
    return FALSE;
}

void OnCommand(HWND Dialog, int Id, HWND, UINT Code)
{
    TDialog& D = *StateOf(Dialog);
    if (D.Building)
        return;
    switch (Id) {
    case IDOK:
        if (D.Phase != TPhase::Running)
            Start(Dialog, D);
        return;
    case IDCANCEL:
        if (D.Phase != TPhase::Running)
            ReadChoices(Dialog, D);
        Cancel(Dialog, D);
        return;
    case IdBatchFile:
        if (Code == EN_CHANGE) {
            ReadChoices(Dialog, D);
            ShowFile(Dialog, D);
        }
        return;
    case IdBatchHeader:
        if (Code == BN_CLICKED) {
            ReadChoices(Dialog, D);
            ShowFile(Dialog, D);
        }
        return;
    case IdBatchChooseFile:
    case IdBatchChooseFolder:
        if (Code == BN_CLICKED) {
            const bool folder = Id == IdBatchChooseFolder;
            HWND field = Item(Dialog, folder ? IdBatchFolder : IdBatchFile);
            if (const std::optional<std::wstring> path = AskPath(Dialog, folder, WindowText(field)))
                SetWindowTextW(field, path->c_str());
        }
        return;
    case IdBatchOpenFolder:
        if (Code == BN_CLICKED)
            ShellExecuteW(Dialog, L"open", D.Memory->Folder.c_str(), nullptr, nullptr, SW_SHOWNORMAL);
        return;
    default:
        return;
    }
}

INT_PTR CALLBACK DialogProc(HWND Dialog, UINT Message, WPARAM wParam, LPARAM lParam)
{
    switch (Message) {
    case WM_INITDIALOG:
        return SetDlgMsgResult(Dialog, Message, HANDLE_WM_INITDIALOG(Dialog, wParam, lParam, OnInitDialog));
    case WM_COMMAND:
        if (StateOf(Dialog) != nullptr)
            HANDLE_WM_COMMAND(Dialog, wParam, lParam, OnCommand);
        return TRUE;
    case WM_TIMER:
        if (TDialog* D = StateOf(Dialog); D != nullptr && wParam == kProgressTimer && D->Phase == TPhase::Running)
            ShowProgress(Dialog, *D);
        return TRUE;
    case kBatchFinished:
        if (TDialog* D = StateOf(Dialog); D != nullptr && D->Phase == TPhase::Running)
            Finish(Dialog, *D);
        return TRUE;
    default:
        return FALSE;
    }
}

}  // namespace

void RunBatchDialog(HWND Owner, TLanguage Language, HFONT Font, int Dpi, TBatchMemory& Memory,
                    const std::function<std::optional<TSymbolSettings>()>& Settings)
{
    TDialog dialog;
    dialog.Language = Language;
    dialog.Font = Font;
    dialog.Dpi = Dpi;
    dialog.Memory = &Memory.State();
    dialog.Settings = &Settings;
    // An empty template: the controls are made in code, sized to the font.
    const DWORD style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME;
    const DWORD exStyle = WS_EX_DLGMODALFRAME;
    alignas(DWORD) WORD dialogTemplate[12] = {LOWORD(style), HIWORD(style), LOWORD(exStyle), HIWORD(exStyle)};
    DialogBoxIndirectParamW(reinterpret_cast<HINSTANCE>(GetWindowLongPtrW(Owner, GWLP_HINSTANCE)),
                            reinterpret_cast<LPCDLGTEMPLATEW>(dialogTemplate), Owner, DialogProc,
                            reinterpret_cast<LPARAM>(&dialog));
}
