#include "Outputs.h"

#include <commdlg.h>
#include <winspool.h>

#include <cmath>
#include <cstring>
#include <optional>
#include <vector>

#include "Bitmap.h"
#include "Numbers.h"
#include "SaveFile.h"
#include "WinText.h"

namespace {

using tasselgrid::TText;

std::wstring Tr(const TOutputContext& Context, TText Name)
{
    const std::u16string_view text = tasselgrid::Text(Name, Context.Language);
    return std::wstring(text.begin(), text.end());
}

void ShowError(const TOutputContext& Context, const std::wstring& Text, TText Caption = TText::ErrorCaption)
{
    MessageBoxW(Context.Main, Text.c_str(), Tr(Context, Caption).c_str(), MB_OK | MB_ICONERROR);
}

std::optional<int> OutputDpi(const TOutputContext& Context)
{
    if (const std::optional<int> dpi = tasselgrid::ReadOutputDpi(Context.DpiText))
        return dpi;
    ShowError(Context, Tr(Context, TText::OutputDpiMessage));
    return std::nullopt;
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

// The save dialog; empty when cancelled.
std::wstring AskFileName(const TOutputContext& Context, TText Filter, const wchar_t* Extension)
{
    // "Name (*.ext)" then the pattern, each ended by a zero, the list by another.
    std::wstring filter = Tr(Context, Filter);
    filter.push_back(L'\0');
    filter += L"*.";
    filter += Extension;
    filter.push_back(L'\0');
    std::vector<wchar_t> file(32768, L'\0');
    OPENFILENAMEW ofn{};
    ofn.lStructSize = sizeof ofn;
    ofn.hwndOwner = Context.Main;
    ofn.lpstrFilter = filter.c_str();
    ofn.lpstrFile = file.data();
    ofn.nMaxFile = static_cast<DWORD>(file.size());
    ofn.lpstrDefExt = Extension;
    ofn.Flags = OFN_EXPLORER | OFN_OVERWRITEPROMPT | OFN_PATHMUSTEXIST | OFN_HIDEREADONLY | OFN_ENABLESIZING;
    if (!GetSaveFileNameW(&ofn))
        return {};
    return file.data();
}

void Save(const TOutputContext& Context, const std::wstring& Path, const TBytes& Bytes)
{
    // The saver gives the reason; the window says the rest in its own language.
    const TSaveResult saved = ::SaveFile(ToUtf8(Path), Bytes);
    if (saved)
        return;
    const std::u16string text =
        tasselgrid::FormatText(TText::CannotWriteFile, Context.Language, {ToU16(Path), ToU16(FromUtf8(saved.Reason))});
    ShowError(Context, std::wstring(text.begin(), text.end()), TText::ApplicationTitle);
}

// The symbol recorded at Dpi on the screen as reference device; null on any
// failure, which stays silent.
HENHMETAFILE CreateMetafile(const TOutputContext& Context, int Dpi)
{
    const TOutputLayout layout = LayOutSymbol(Context.Symbol, Dpi);
    if (layout.Result == 0)
        return nullptr;
    HDC screen = GetDC(nullptr);
    const double mmx = GetDeviceCaps(screen, HORZSIZE), mmy = GetDeviceCaps(screen, VERTSIZE);
    const double px = GetDeviceCaps(screen, HORZRES), py = GetDeviceCaps(screen, VERTRES);
    // The frame in 0.01 mm of the screen, for the rectangle's pixels.
    const RECT frame = {0, 0, static_cast<LONG>(std::lround(layout.Width() * mmx * 100 / px)),
                        static_cast<LONG>(std::lround(layout.Height() * mmy * 100 / py))};
    HDC recorder = CreateEnhMetaFileW(screen, nullptr, &frame, nullptr);
    ReleaseDC(nullptr, screen);
    if (recorder == nullptr)
        return nullptr;
    PaintSymbol(Context.Symbol, layout, recorder, layout.Rect.left + 8, layout.Rect.top + 8);
    return CloseEnhMetaFile(recorder);
}

int32_t ReadI32(const TBytes& Bytes, size_t Offset)
{
    int32_t v;
    std::memcpy(&v, Bytes.data() + Offset, 4);
    return v;
}

void WriteI32(TBytes& Bytes, size_t Offset, int32_t Value) { std::memcpy(Bytes.data() + Offset, &Value, 4); }

// The metafile's bytes with the header declaring a reference device of Dpi
// dots per inch over the screen's millimetres, and the frame the symbol's
// physical size at that resolution.
std::optional<TBytes> WriteMetafile(HENHMETAFILE Metafile, int Dpi)
{
    const UINT size = GetEnhMetaFileBits(Metafile, 0, nullptr);
    if (size < 88)
        return std::nullopt;
    TBytes bytes(size);
    GetEnhMetaFileBits(Metafile, size, bytes.data());
    const double deviceX = ReadI32(bytes, 72), deviceY = ReadI32(bytes, 76);
    const double mmX = ReadI32(bytes, 80), mmY = ReadI32(bytes, 84);
    const double fx = Dpi / (deviceX * 25.4 / mmX);
    const double fy = Dpi / (deviceY * 25.4 / mmY);
    WriteI32(bytes, 72, static_cast<int32_t>(deviceX * fx));         // szlDevice.cx
    WriteI32(bytes, 76, static_cast<int32_t>(deviceY * fy));         // szlDevice.cy
    WriteI32(bytes, 32, static_cast<int32_t>(ReadI32(bytes, 32) / fx));  // rclFrame.right
    WriteI32(bytes, 36, static_cast<int32_t>(ReadI32(bytes, 36) / fy));  // rclFrame.bottom
    return bytes;
}

// The symbol recorded by GDI, as bytes with the header rescaled to Dpi.
std::optional<TBytes> RescaledMetafile(const TOutputContext& Context, int Dpi)
{
    HENHMETAFILE metafile = CreateMetafile(Context, Dpi);
    if (metafile == nullptr)
        return std::nullopt;
    std::optional<TBytes> bytes = WriteMetafile(metafile, Dpi);
    DeleteEnhMetaFile(metafile);
    return bytes;
}

}  // namespace

void SaveBitmapOutput(const TOutputContext& Context)
{
    const std::optional<int> dpi = OutputDpi(Context);
    if (!dpi || !HasSymbol(Context))
        return;
    if (LayOutSymbol(Context.Symbol, *dpi).Result == 0) {
        const std::u16string text =
            tasselgrid::FormatText(TText::SymbolTooLarge, Context.Language, {tasselgrid::DecimalText(*dpi)});
        ShowError(Context, std::wstring(text.begin(), text.end()), TText::ApplicationTitle);
        return;
    }
    const std::wstring path = AskFileName(Context, TText::BitmapFilter, L"bmp");
    if (path.empty())
        return;
    std::string error;
    const std::optional<TBytes> bytes = WriteBitmap(Context.Symbol, *dpi, Context.Black, &error);
    if (!bytes) {
        ShowError(Context, FromUtf8(error), TText::ApplicationTitle);
        return;
    }
    Save(Context, path, *bytes);
}

void SaveMetafileOutput(const TOutputContext& Context)
{
    const std::optional<int> dpi = OutputDpi(Context);
    if (!dpi || !HasSymbol(Context))
        return;
    const std::wstring path = AskFileName(Context, TText::MetafileFilter, L"emf");
    if (path.empty())
        return;
    if (const std::optional<TBytes> bytes = RescaledMetafile(Context, *dpi))
        Save(Context, path, *bytes);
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
    if (rescaled == nullptr)
        return;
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

void PrintOutput(const TOutputContext& Context)
{
    if (!HasSymbol(Context))
        return;
    DWORD size = 0;
    GetDefaultPrinterW(nullptr, &size);
    std::wstring printer(size, L'\0');
    if (size == 0 || !GetDefaultPrinterW(printer.data(), &size)) {
        ShowError(Context, L"GetDefaultPrinter: " + std::to_wstring(GetLastError()), TText::ApplicationTitle);
        return;
    }
    HDC dc = CreateDCW(L"WINSPOOL", printer.c_str(), nullptr, nullptr);
    if (dc == nullptr) {
        ShowError(Context, L"CreateDC: " + printer, TText::ApplicationTitle);
        return;
    }
    const int dpi = GetDeviceCaps(dc, LOGPIXELSX);
    const TOutputLayout layout = LayOutSymbol(Context.Symbol, dpi);
    DOCINFOW document{};
    document.cbSize = sizeof document;
    bool ok = StartDocW(dc, &document) > 0;
    if (ok) {
        ok = StartPage(dc) > 0;
        if (ok) {
            PaintSymbol(Context.Symbol, layout, dc, layout.Rect.left + dpi / 4, layout.Rect.top + dpi / 4);
            ok = EndPage(dc) > 0;
        }
        // The job ends in any case.
        ok = EndDoc(dc) > 0 && ok;
    }
    DeleteDC(dc);
    if (!ok)
        ShowError(Context, L"StartDoc/EndDoc: " + std::to_wstring(GetLastError()), TText::ApplicationTitle);
}
