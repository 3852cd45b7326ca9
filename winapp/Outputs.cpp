#include "winapp/Outputs.h"

#include <commdlg.h>
#include <winspool.h>

#include <algorithm>
#include <cwchar>
#include <initializer_list>
#include <optional>
#include <vector>

#include "output/Bitmap.h"
#include "output/Eps.h"
#include "output/Metafile.h"
#include "output/Pdf.h"
#include "output/SaveFile.h"
#include "output/Svg.h"
#include "program/Numbers.h"
#include "program/OutputFailures.h"
#include "program/OutputSettings.h"
#include "program/SaveNames.h"
#include "unicode/Utf.h"
#include "winapp/Gdi.h"
#include "winapp/WinText.h"

namespace {

using tasselgrid::TText;

// What each save dialog writes, in the order of its filters.
constexpr std::u16string_view kBitmapFormats[] = {u"bmp", u"png"};
constexpr std::u16string_view kVectorFormats[] = {u"emf", u"svg", u"pdf", u"eps"};

std::wstring Tr(const TOutputContext& Context, TText Name)
{
    const std::u16string_view text = tasselgrid::Text(Name, Context.Language);
    return std::wstring(text.begin(), text.end());
}

void ShowError(const TOutputContext& Context, const std::wstring& Text, TText Caption = TText::ErrorCaption)
{
    MessageBoxW(Context.Main, Text.c_str(), Tr(Context, Caption).c_str(), MB_OK | MB_ICONERROR);
}

// A text with its arguments, under the program's title.
void ShowFormatted(const TOutputContext& Context, TText Name, std::initializer_list<std::u16string_view> Arguments)
{
    const std::u16string text = tasselgrid::FormatText(Name, Context.Language, Arguments);
    ShowError(Context, std::wstring(text.begin(), text.end()), TText::ApplicationTitle);
}

// A writer's refusal in the window's language, under the program's title.
void ShowOutputFailure(const TOutputContext& Context, const TOutputError& Error)
{
    const std::u16string text = tasselgrid::OutputFailureText(Error, Context.Language);
    ShowError(Context, std::wstring(text.begin(), text.end()), TText::ApplicationTitle);
}

// What the window shows is what is made: while a numeric field holds a
// refused value, every output refuses with that field's message rather
// than use the value before it.
bool FieldsAccepted(const TOutputContext& Context)
{
    if (!tasselgrid::ReadModuleSize(Context.ModuleSizeText).Valid) {
        ShowError(Context, Tr(Context, TText::ModuleSizeMessage));
        return false;
    }
    if (!tasselgrid::ReadOutputDpi(Context.DpiText)) {
        ShowError(Context, Tr(Context, TText::OutputDpiMessage));
        return false;
    }
    return true;
}

std::optional<int> OutputDpi(const TOutputContext& Context)
{
    if (!FieldsAccepted(Context))
        return std::nullopt;
    return tasselgrid::ReadOutputDpi(Context.DpiText);
}

bool HasSymbol(const TOutputContext& Context)
{
    if (Context.OutOfDate) {
        ShowError(Context, Tr(Context, TText::CapacityMessage));
        return false;
    }
    if (!Context.Symbol.Text.empty() && Context.HasRects)
        return true;
    MessageBoxW(Context.Main, Tr(Context, TText::NoSymbolMessage).c_str(), Tr(Context, TText::ErrorCaption).c_str(),
                MB_OK | MB_ICONWARNING);
    return false;
}

bool FileExists(const std::wstring& Path) { return GetFileAttributesW(Path.c_str()) != INVALID_FILE_ATTRIBUTES; }

// The save dialog, one filter a format, offering what the last name chosen
// in any save dialog becomes among Formats; the name the file is written to
// and its format, by the rules both programs share. Nothing when cancelled.
std::optional<tasselgrid::TSaveName> AskFileName(const TOutputContext& Context, std::initializer_list<TText> Filters,
                                                 tasselgrid::TSaveFormats Formats)
{
    // "Name (*.ext)" then the pattern, each ended by a zero, the list by another.
    std::wstring filter;
    for (size_t i = 0; i < Filters.size() && i < Formats.size(); ++i) {
        filter += Tr(Context, Filters.begin()[i]);
        filter.push_back(L'\0');
        filter += L"*.";
        filter.append(Formats[i].begin(), Formats[i].end());
        filter.push_back(L'\0');
    }
    // Added by the dialog to a name typed without one, so that it asks about
    // replacing the file that will be written.
    const std::wstring extension(Formats[0].begin(), Formats[0].end());
    tasselgrid::TSaveName offered =
        tasselgrid::OfferedSaveName(Context.LastFileName != nullptr ? *Context.LastFileName : u"", Formats);
    std::vector<wchar_t> file(32768);
    for (;;) {
        std::fill(file.begin(), file.end(), L'\0');
        if (offered.Name.size() < file.size())
            std::copy(offered.Name.begin(), offered.Name.end(), file.begin());
        OPENFILENAMEW ofn{};
        ofn.lStructSize = sizeof ofn;
        ofn.hwndOwner = Context.Main;
        ofn.lpstrFilter = filter.c_str();
        ofn.nFilterIndex = static_cast<DWORD>(offered.Format + 1);
        ofn.lpstrFile = file.data();
        ofn.nMaxFile = static_cast<DWORD>(file.size());
        ofn.lpstrDefExt = extension.c_str();
        ofn.Flags = OFN_EXPLORER | OFN_OVERWRITEPROMPT | OFN_PATHMUSTEXIST | OFN_HIDEREADONLY | OFN_ENABLESIZING;
        if (!GetSaveFileNameW(&ofn))
            return std::nullopt;
        const std::u16string answer = ToU16(file.data());
        // nFilterIndex counts from 1; 0 would be a custom filter, which has none.
        const size_t chosenFilter = ofn.nFilterIndex > 0 ? ofn.nFilterIndex - 1 : 0;
        tasselgrid::TSaveName chosen = tasselgrid::ChooseSaveFormat(answer, Formats, chosenFilter);
        // The dialog asked about the name typed, not the one that would be
        // replaced: that one is shown again for the user to confirm.
        if (chosen.Name == answer || !FileExists(std::wstring(chosen.Name.begin(), chosen.Name.end()))) {
            if (Context.LastFileName != nullptr)
                *Context.LastFileName = chosen.Name;
            return chosen;
        }
        offered = std::move(chosen);
    }
}

// Whether the file was written.
bool Save(const TOutputContext& Context, const std::wstring& Path, const TBytes& Bytes)
{
    // The saver gives the reason; the window says the rest in its own language.
    const TSaveResult saved = ::SaveFile(unicode::WideToUtf8(Path), Bytes);
    if (saved)
        return true;
    ShowFormatted(Context, TText::CannotWriteFile, {ToU16(Path), ToU16(unicode::Utf8ToWide(saved.Reason))});
    return false;
}

// The system's words for an error code, without the line end it ends with.
std::wstring SystemMessage(DWORD Code)
{
    wchar_t* text = nullptr;
    const DWORD n =
        FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                       nullptr, Code, 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
    std::wstring message = n > 0 && text != nullptr ? std::wstring(text, n) : L"error " + std::to_wstring(Code);
    LocalFree(text);
    while (!message.empty() && (message.back() == L'\r' || message.back() == L'\n' || message.back() == L' '))
        message.pop_back();
    return message;
}

void ShowMetafileFailure(const TOutputContext& Context, DWORD Code)
{
    ShowFormatted(Context, TText::MetafileFailed, {ToU16(SystemMessage(Code == 0 ? ERROR_GEN_FAILURE : Code))});
}

// The symbol recorded by GDI at Dpi with the screen as reference device, as
// bytes with the header rescaled to Dpi (the reference device's pixels
// multiplied, the frame divided, by the ratio of Dpi to the screen's
// resolution). A symbol that cannot be made, a picture whose header would
// not hold it (checked before anything is recorded) and a failed recording
// are each reported, and give nothing.
std::optional<TBytes> RescaledMetafile(const TOutputContext& Context, int Dpi)
{
    const TOutputLayout layout = LayOutSymbol(Context.Symbol, Dpi);
    if (layout.Result == 0) {
        ShowFormatted(Context, TText::SymbolTooLarge, {tasselgrid::DecimalText(Dpi)});
        return std::nullopt;
    }
    HDC screen = GetDC(nullptr);
    TOutputError error;
    const std::optional<TMetafileFrame> frame =
        MetafileFrame(layout.Width(), layout.Height(), ScreenReference(screen), Dpi, &error);
    if (!frame) {
        ReleaseDC(nullptr, screen);
        ShowOutputFailure(Context, error);
        return std::nullopt;
    }
    const RECT bounds = {0, 0, frame->Right, frame->Bottom};
    HDC recorder = CreateEnhMetaFileW(screen, nullptr, &bounds, nullptr);
    const DWORD createError = GetLastError();
    ReleaseDC(nullptr, screen);
    if (recorder == nullptr) {
        ShowMetafileFailure(Context, createError);
        return std::nullopt;
    }
    // A chosen background over the whole picture, quiet zone and all; none
    // by design, nor when transparent.
    if (Context.Symbol.Background && !Context.Symbol.Transparent) {
        TBrush background(CreateSolidBrush(*Context.Symbol.Background));
        FillRect(recorder, &layout.Rect, background.Get());
    }
    PaintSymbol(Context.Symbol, layout, recorder, layout.Rect.left + layout.Margin, layout.Rect.top + layout.Margin);
    HENHMETAFILE metafile = CloseEnhMetaFile(recorder);
    if (metafile == nullptr) {
        ShowMetafileFailure(Context, GetLastError());
        return std::nullopt;
    }
    TBytes bytes(GetEnhMetaFileBits(metafile, 0, nullptr));
    const bool read =
        !bytes.empty() && GetEnhMetaFileBits(metafile, static_cast<UINT>(bytes.size()), bytes.data()) == bytes.size();
    const DWORD readError = GetLastError();
    DeleteEnhMetaFile(metafile);
    if (!read) {
        ShowMetafileFailure(Context, readError);
        return std::nullopt;
    }
    // The shared rescaling, which refuses what its 32-bit fields cannot hold.
    if (!WriteMetafile(bytes, Dpi)) {
        ShowOutputFailure(Context, {TOutputFailure::MetafileTooLarge, layout.Width(), layout.Height(), Dpi});
        return std::nullopt;
    }
    return bytes;
}

}  // namespace

TReferenceDevice ScreenReference(HDC Screen)
{
    return {GetDeviceCaps(Screen, HORZRES), GetDeviceCaps(Screen, VERTRES), GetDeviceCaps(Screen, HORZSIZE),
            GetDeviceCaps(Screen, VERTSIZE)};
}

void SaveBitmapOutput(const TOutputContext& Context)
{
    const std::optional<int> dpi = OutputDpi(Context);
    if (!dpi || !HasSymbol(Context))
        return;
    const TOutputPicture picture = LayOutPicture(Context.Symbol, *dpi);
    if (picture.Layout.Result == 0) {
        ShowFormatted(Context, TText::SymbolTooLarge, {tasselgrid::DecimalText(*dpi)});
        return;
    }
    // Both formats paint the same raster, refused alike: tried first (at one
    // bit a pixel, cheap), so that a refusal asks for no file name.
    TOutputError error;
    if (!RenderPicture(Context.Symbol, picture, *dpi, true, &error)) {
        ShowOutputFailure(Context, error);
        return;
    }
    const auto file = AskFileName(Context, {TText::BitmapFilter, TText::PngFilter}, kBitmapFormats);
    if (!file)
        return;
    // The name chosen picks the writer. A BMP cannot be transparent: its
    // writer paints white behind it then, and the program says so once it
    // is written.
    const bool png = kBitmapFormats[file->Format] == u"png";
    const std::optional<TBytes> bytes = png ? WritePng(Context.Symbol, picture, *dpi, Context.Black, &error)
                                            : WriteBitmap(Context.Symbol, picture, *dpi, Context.Black, &error);
    if (!bytes) {
        ShowOutputFailure(Context, error);
        return;
    }
    if (!Save(Context, std::wstring(file->Name.begin(), file->Name.end()), *bytes) || png)
        return;
    const std::u16string notice = tasselgrid::BitmapTransparencyNotice(Context.Settings, Context.Language);
    if (!notice.empty())
        MessageBoxW(Context.Main, Wide(notice), Tr(Context, TText::NoticeCaption).c_str(), MB_OK | MB_ICONINFORMATION);
}

void SaveMetafileOutput(const TOutputContext& Context)
{
    const std::optional<int> dpi = OutputDpi(Context);
    if (!dpi || !HasSymbol(Context))
        return;
    if (LayOutSymbol(Context.Symbol, *dpi).Result == 0) {
        ShowFormatted(Context, TText::SymbolTooLarge, {tasselgrid::DecimalText(*dpi)});
        return;
    }
    // What one format cannot hold another may: the name chosen first picks
    // the writer, whose refusal is then told.
    const auto file = AskFileName(
        Context, {TText::MetafileFilter, TText::SvgFilter, TText::PdfFilter, TText::EpsFilter}, kVectorFormats);
    if (!file)
        return;
    const std::u16string_view format = kVectorFormats[file->Format];
    std::optional<TBytes> bytes;
    if (format == u"emf") {
        bytes = RescaledMetafile(Context, *dpi);
        if (!bytes)
            return;
    } else {
        // The shared writers: the picture at its physical size at the resolution.
        TOutputError error;
        bytes = format == u"svg"   ? WriteSvg(Context.Symbol, *dpi, &error)
                : format == u"pdf" ? WritePdf(Context.Symbol, *dpi, &error)
                                   : WriteEps(Context.Symbol, *dpi, &error);
        if (!bytes) {
            ShowOutputFailure(Context, error);
            return;
        }
    }
    Save(Context, std::wstring(file->Name.begin(), file->Name.end()), *bytes);
}

void CopyMetafileOutput(const TOutputContext& Context)
{
    const std::optional<int> dpi = OutputDpi(Context);
    if (!dpi || !HasSymbol(Context))
        return;
    const std::optional<TBytes> bytes = RescaledMetafile(Context, *dpi);
    if (!bytes)
        return;
    // Loaded again, so that the rescaled header is the clipboard's.
    HENHMETAFILE rescaled = SetEnhMetaFileBits(static_cast<UINT>(bytes->size()), bytes->data());
    if (rescaled == nullptr) {
        ShowMetafileFailure(Context, GetLastError());
        return;
    }
    if (!OpenClipboard(Context.Main)) {
        DeleteEnhMetaFile(rescaled);
        return;
    }
    EmptyClipboard();
    // The clipboard owns the metafile once it took it.
    if (SetClipboardData(CF_ENHMETAFILE, rescaled) == nullptr)
        DeleteEnhMetaFile(rescaled);
    CloseClipboard();
    MessageBoxW(Context.Main, Tr(Context, TText::ClipboardNotice).c_str(), Tr(Context, TText::NoticeCaption).c_str(),
                MB_OK | MB_ICONINFORMATION);
}

bool HasPrinter()
{
    DWORD needed = 0, count = 0;
    EnumPrintersW(PRINTER_ENUM_LOCAL | PRINTER_ENUM_CONNECTIONS, nullptr, 4, nullptr, 0, &needed, &count);
    return needed > 0;
}

namespace {

std::wstring Inches(double Value)
{
    wchar_t text[32];
    swprintf(text, 32, L"%.2f", Value);
    return text;
}

void ShowPrintFailure(const TOutputContext& Context, const std::wstring& Printer, DWORD Code)
{
    // A spooler that fails without saying why still did not print.
    if (Code == 0)
        Code = ERROR_PRINT_CANCELLED;
    ShowFormatted(Context, TText::PrintFailed, {ToU16(Printer), ToU16(SystemMessage(Code))});
}

}  // namespace

void PrintOutput(const TOutputContext& Context)
{
    if (!FieldsAccepted(Context) || !HasSymbol(Context))
        return;
    // The button is on only if there was a printer at the start; it may have gone since.
    DWORD size = 0;
    GetDefaultPrinterW(nullptr, &size);
    std::wstring printer(size, L'\0');
    if (size == 0 || !GetDefaultPrinterW(printer.data(), &size)) {
        ShowError(Context, Tr(Context, TText::NoPrinter), TText::ApplicationTitle);
        return;
    }
    printer.resize(printer.find(L'\0') == std::wstring::npos ? printer.size() : printer.find(L'\0'));
    HDC dc = CreateDCW(L"WINSPOOL", printer.c_str(), nullptr, nullptr);
    if (dc == nullptr) {
        ShowPrintFailure(Context, printer, GetLastError());
        return;
    }
    const int dpi = GetDeviceCaps(dc, LOGPIXELSX);
    const TOutputLayout layout = LayOutSymbol(Context.Symbol, dpi);
    if (layout.Result == 0) {
        DeleteDC(dc);
        ShowFormatted(Context, TText::SymbolTooLarge, {tasselgrid::DecimalText(dpi)});
        return;
    }
    // The symbol's corner a quarter inch into the printable area, or its
    // quiet zone's where one is chosen (the paper is the designed margin);
    // cut off at the page edge a symbol reads as another one, or not at all.
    const int offset = dpi / 4;
    const int64_t quiet = Context.Symbol.QuietZone < 0 ? 0 : layout.Margin;
    const int64_t right = int64_t{offset} + layout.Width() - 2 * int64_t{layout.Margin} + 2 * quiet;
    const int64_t bottom = int64_t{offset} + layout.Height() - 2 * int64_t{layout.Margin} + 2 * quiet;
    const int printableX = GetDeviceCaps(dc, HORZRES), printableY = GetDeviceCaps(dc, VERTRES);
    if (right > printableX || bottom > printableY) {
        DeleteDC(dc);
        ShowFormatted(Context, TText::PageTooSmall,
                      {ToU16(Inches(double(right) / dpi)), ToU16(Inches(double(bottom) / dpi)),
                       ToU16(Inches(double(printableX) / dpi)), ToU16(Inches(double(printableY) / dpi))});
        return;
    }
    // Named after the program: the spooler lists the job by it, and wine's
    // CUPS port refuses a job without a name.
    const std::wstring title = Tr(Context, TText::ApplicationTitle);
    DOCINFOW document{};
    document.cbSize = sizeof document;
    document.lpszDocName = title.c_str();
    bool ok = StartDocW(dc, &document) > 0;
    DWORD error = ok ? 0 : GetLastError();
    if (ok) {
        ok = StartPage(dc) > 0;
        if (ok) {
            if (Context.Symbol.Background && !Context.Symbol.Transparent) {
                const RECT picture = {offset, offset, static_cast<LONG>(right), static_cast<LONG>(bottom)};
                TBrush background(CreateSolidBrush(*Context.Symbol.Background));
                FillRect(dc, &picture, background.Get());
            }
            PaintSymbol(Context.Symbol, layout, dc, static_cast<int32_t>(offset + quiet),
                        static_cast<int32_t>(offset + quiet));
            ok = EndPage(dc) > 0;
        }
        if (!ok)
            error = GetLastError();
        // The job ends in any case: aborted if a page failed.
        if (ok) {
            ok = EndDoc(dc) > 0;
            if (!ok)
                error = GetLastError();
        } else {
            AbortDoc(dc);
        }
    }
    DeleteDC(dc);
    if (!ok)
        ShowPrintFailure(Context, printer, error);
}
