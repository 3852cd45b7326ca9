#include "Outputs.h"

#include <commdlg.h>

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
    std::string error;
    const std::string path = ToUtf8(Path);
    if (::SaveFile(path, Bytes, &error))
        return;
    // The saver says "cannot write <path>: <reason>"; the window says it in its own language.
    const std::string prefix = "cannot write " + path + ": ";
    const std::string reason = error.starts_with(prefix) ? error.substr(prefix.size()) : error;
    const std::u16string text =
        tasselgrid::FormatText(TText::CannotWriteFile, Context.Language, {ToU16(Path), ToU16(FromUtf8(reason))});
    ShowError(Context, std::wstring(text.begin(), text.end()), TText::ApplicationTitle);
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
