#include "winapp/Preview.h"

#include <windowsx.h>

#include <algorithm>
#include <ctime>
#include <random>

#include "Tarnwick.h"
#include "program/Colors.h"
#include "winapp/Gdi.h"

namespace {

using tasselgrid::TText;

const wchar_t kPreviewClass[] = L"TasselgridPreview";
const wchar_t kMarkClass[] = L"TasselgridOutOfDate";
constexpr COLORREF kFrameColor = tasselgrid::kLayoutColors.Frame.ColorRef();
constexpr COLORREF kOutOfDateGrey = RGB(0xC8, 0xC8, 0xC8);
constexpr COLORREF kStrikeRed = RGB(0xE0, 0x00, 0x00);
constexpr int kMarkMargin = 4;  // between the mark's border and its text

TPreviewState* StateOf(HWND Window)
{
    return reinterpret_cast<TPreviewState*>(GetWindowLongPtrW(Window, GWLP_USERDATA));
}

const wchar_t* Wide(const std::u16string& Text) { return reinterpret_cast<const wchar_t*>(Text.c_str()); }

void SetOutOfDate(HWND Window, TPreviewState& State, bool On);
void PlaceMark(HWND Preview, const TPreviewState& State);

// Width x Height, centred in the parent. Nothing of the old pixels is
// copied to the new place: the whole preview is painted again.
void PlacePreview(HWND Preview, int Width, int Height)
{
    RECT parent;
    GetClientRect(GetParent(Preview), &parent);
    SetWindowPos(Preview, nullptr, (parent.right - Width) / 2, (parent.bottom - Height) / 2, Width, Height,
                 SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOCOPYBITS);
    PlaceMark(Preview, *StateOf(Preview));
}

// The symbol's margin and a module's side on screen: the logical sizes at
// the window's resolution, so that the symbol grows with the window's fonts.
int Scaled(const TPreviewState& State, int32_t Logical) { return MulDiv(Logical, State.Dpi, 96); }
int Margin(const TPreviewState& State) { return Scaled(State, 8); }

// Encodes Data with Options; false (after the capacity message) when no
// symbol was made, the last one then staying, marked out of date.
bool BuildSymbol(HWND Window, TPreviewState& State)
{
    std::vector<RECT> rects(QR_MAX_RECTS_ANY);
    RECT bounds = {0, 0, 0, 0};
    const uint32_t result = DrawQRCode(nullptr, reinterpret_cast<const QRChar*>(State.Data.c_str()), &bounds,
                                       rects.data(), Scaled(State, State.ModuleSize), 0, State.Options);
    if (result == 0) {
        SetOutOfDate(Window, State, true);
        const std::u16string message(tasselgrid::Text(TText::CapacityMessage, State.Language));
        const std::u16string caption(tasselgrid::Text(TText::ErrorCaption, State.Language));
        MessageBoxW(GetAncestor(Window, GA_ROOT), Wide(message), Wide(caption), MB_OK | MB_ICONERROR);
        return false;
    }
    rects.resize(QRResultCount(result));
    const int margin = Margin(State);
    for (RECT& r : rects)
        OffsetRect(&r, margin, margin);
    State.RectList = std::move(rects);
    bounds.right += 2 * margin;
    bounds.bottom += 2 * margin;
    State.SymbolBounds = bounds;
    State.SymbolMask = static_cast<int>(QRResultMask(result));
    State.SymbolVersion = static_cast<int>(QRResultVersion(result));
    // Sized, centred and painted anew as a whole: pixels kept from the last
    // symbol would show parts of it over this one.
    PlacePreview(Window, bounds.right - bounds.left, bounds.bottom - bounds.top);
    InvalidateRect(Window, nullptr, FALSE);
    SetOutOfDate(Window, State, false);
    SendMessageW(GetParent(Window), WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(Window), kPreviewBuilt),
                 reinterpret_cast<LPARAM>(Window));
    return true;
}

void PaintSymbol(const TPreviewState& State, HDC DC)
{
    // An out-of-date symbol is painted from the kept rectangles: the text
    // and options now held make none.
    if (!State.ShowRects && !State.RandomColors && !State.OutOfDate) {
        // The library paints the symbol itself, with its brush, in this DC.
        RECT origin = {Margin(State), Margin(State), 0, 0};
        if (!State.Data.empty())
            DrawQRCode(DC, reinterpret_cast<const QRChar*>(State.Data.c_str()), &origin, nullptr,
                       Scaled(State, State.ModuleSize), State.DrawColor, State.Options);
        return;
    }
    // Reseeded at every paint, so that the colours change when uncovered.
    std::minstd_rand random(static_cast<unsigned>(std::time(nullptr)) ^ GetTickCount());
    std::uniform_int_distribution<COLORREF> colour(0, 0xDFDFDE);
    TSelection clear(DC, GetStockObject(NULL_BRUSH));
    for (const RECT& r : State.RectList) {
        // Greyed when out of date, so that no one takes it for the current text.
        const COLORREF c = State.OutOfDate ? kOutOfDateGrey : State.RandomColors ? colour(random) : State.DrawColor;
        if (State.ShowRects) {
            TPen pen(CreatePen(PS_SOLID, 1, c));
            TSelection selected(DC, pen.Get());
            Rectangle(DC, r.left, r.top, r.right, r.bottom);
        } else {
            TBrush brush(CreateSolidBrush(c));
            FillRect(DC, &r, brush.Get());
        }
    }
}

void OnPaint(HWND Window)
{
    TPaintScope paint(Window);
    const TPreviewState& state = *StateOf(Window);
    RECT client;
    GetClientRect(Window, &client);
    // Drawn off screen first, so that a rebuild does not flicker.
    TMemoryDC memory(paint.Get());
    TBitmap bitmap(CreateCompatibleBitmap(paint.Get(), client.right, client.bottom));
    TSelection selectedBitmap(memory.Get(), bitmap.Get());
    FillRect(memory.Get(), &client, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    PaintSymbol(state, memory.Get());
    TPen framePen(CreatePen(PS_SOLID, 1, kFrameColor));
    TSelection selectedPen(memory.Get(), framePen.Get());
    TSelection selectedBrush(memory.Get(), GetStockObject(NULL_BRUSH));
    const RECT& b = state.SymbolBounds;
    if (state.OutOfDate && !state.RectList.empty()) {
        TPen strikePen(CreatePen(PS_SOLID, 2, kStrikeRed));
        TSelection selectedStrike(memory.Get(), strikePen.Get());
        MoveToEx(memory.Get(), 0, 0, nullptr);
        LineTo(memory.Get(), b.right - b.left, b.bottom - b.top);
        MoveToEx(memory.Get(), b.right - b.left, 0, nullptr);
        LineTo(memory.Get(), 0, b.bottom - b.top);
    }
    Rectangle(memory.Get(), 0, 0, b.right - b.left, b.bottom - b.top);
    BitBlt(paint.Get(), 0, 0, client.right, client.bottom, memory.Get(), 0, 0, SRCCOPY);
}

LRESULT CALLBACK PreviewProc(HWND Window, UINT Message, WPARAM wParam, LPARAM lParam)
{
    switch (Message) {
    case WM_NCCREATE: {
        const auto* create = reinterpret_cast<const CREATESTRUCTW*>(lParam);
        SetWindowLongPtrW(Window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(create->lpCreateParams));
        break;
    }
    case WM_NCDESTROY:
        delete StateOf(Window);
        SetWindowLongPtrW(Window, GWLP_USERDATA, 0);
        break;
        HANDLE_MSG(Window, WM_PAINT, OnPaint);
    case WM_ERASEBKGND:
        return 1;
    default:
        break;
    }
    return DefWindowProcW(Window, Message, wParam, lParam);
}

// The out-of-date mark: its text in red on white inside a red border.
void OnMarkPaint(HWND Mark)
{
    TPaintScope paint(Mark);
    RECT client;
    GetClientRect(Mark, &client);
    FillRect(paint.Get(), &client, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    TPen pen(CreatePen(PS_SOLID, 1, kStrikeRed));
    TSelection selectedPen(paint.Get(), pen.Get());
    TSelection selectedBrush(paint.Get(), GetStockObject(NULL_BRUSH));
    Rectangle(paint.Get(), 0, 0, client.right, client.bottom);
    const auto font = reinterpret_cast<HFONT>(GetWindowLongPtrW(Mark, GWLP_USERDATA));
    TSelection selectedFont(paint.Get(), font != nullptr ? font : GetStockObject(DEFAULT_GUI_FONT));
    SetTextColor(paint.Get(), kStrikeRed);
    SetBkMode(paint.Get(), TRANSPARENT);
    std::wstring text(static_cast<size_t>(GetWindowTextLengthW(Mark)) + 1, L'\0');
    text.resize(static_cast<size_t>(GetWindowTextW(Mark, text.data(), static_cast<int>(text.size()))));
    DrawTextW(paint.Get(), text.c_str(), static_cast<int>(text.size()), &client,
              DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
}

LRESULT CALLBACK MarkProc(HWND Mark, UINT Message, WPARAM wParam, LPARAM lParam)
{
    switch (Message) {
        HANDLE_MSG(Mark, WM_PAINT, OnMarkPaint);
    case WM_ERASEBKGND:
        return 1;
    case WM_SETFONT:
        SetWindowLongPtrW(Mark, GWLP_USERDATA, static_cast<LONG_PTR>(wParam));
        return 0;
    case WM_GETFONT:
        return GetWindowLongPtrW(Mark, GWLP_USERDATA);
    default:
        break;
    }
    return DefWindowProcW(Mark, Message, wParam, lParam);
}

// Across the middle of the symbol; a sibling of the preview, not a child, so
// that the line stays whole over a symbol narrower than itself.
void PlaceMark(HWND Preview, const TPreviewState& State)
{
    if (State.OutOfDateMark == nullptr)
        return;
    HWND mark = State.OutOfDateMark;
    const std::wstring text(Wide(std::u16string(tasselgrid::Text(TText::OutOfDateMark, State.Language))));
    HDC dc = GetDC(mark);
    RECT size = {0, 0, 0, 0};
    {
        TSelection selectedFont(dc, State.Font != nullptr ? State.Font : GetStockObject(DEFAULT_GUI_FONT));
        DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &size, DT_CALCRECT | DT_SINGLELINE | DT_NOPREFIX);
    }
    ReleaseDC(mark, dc);
    const int w = size.right + 2 * kMarkMargin;
    const int h = size.bottom + 2 * kMarkMargin;
    RECT parent, own;
    GetClientRect(GetParent(Preview), &parent);
    GetWindowRect(Preview, &own);
    MapWindowPoints(nullptr, GetParent(Preview), reinterpret_cast<POINT*>(&own), 2);
    const int cx = State.RectList.empty() ? parent.right / 2 : (own.left + own.right) / 2;
    const int cy = State.RectList.empty() ? parent.bottom / 2 : (own.top + own.bottom) / 2;
    SetWindowTextW(mark, text.c_str());
    SetWindowPos(mark, HWND_TOP, std::max(0, cx - w / 2), std::max(0, cy - h / 2), w, h, SWP_NOACTIVATE);
    InvalidateRect(mark, nullptr, FALSE);
}

void SetOutOfDate(HWND Window, TPreviewState& State, bool On)
{
    if (State.OutOfDate == On)
        return;
    State.OutOfDate = On;
    InvalidateRect(Window, nullptr, FALSE);
    PlaceMark(Window, State);
    ShowWindow(State.OutOfDateMark, On ? SW_SHOWNA : SW_HIDE);
}

}  // namespace

void RegisterPreviewClass(HINSTANCE Instance)
{
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof wc;
    wc.lpfnWndProc = PreviewProc;
    // Painted whole after every change of size, not only where it grew.
    wc.style = CS_HREDRAW | CS_VREDRAW;
    wc.hInstance = Instance;
    wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    wc.lpszClassName = kPreviewClass;
    RegisterClassExW(&wc);
    wc.lpfnWndProc = MarkProc;
    wc.style = 0;
    wc.lpszClassName = kMarkClass;
    RegisterClassExW(&wc);
}

HWND CreatePreview(HWND Parent, int Id, int MarkId, tasselgrid::TLanguage Language, HFONT Font)
{
    auto* state = new TPreviewState;
    state->Language = Language;
    state->Font = Font;
    const auto instance = reinterpret_cast<HINSTANCE>(GetWindowLongPtrW(Parent, GWLP_HINSTANCE));
    // Clipped against each other: the mark lies over the preview.
    HWND preview = CreateWindowExW(0, kPreviewClass, L"", WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS, 0, 0, 0, 0, Parent,
                                   reinterpret_cast<HMENU>(static_cast<INT_PTR>(Id)), instance, state);
    if (preview == nullptr) {
        delete state;
        return nullptr;
    }
    // Above its siblings (the about panel's labels), as the symbol is drawn
    // over them; only the out-of-date mark goes higher.
    SetWindowPos(preview, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    state->OutOfDateMark = CreateWindowExW(0, kMarkClass, L"", WS_CHILD | WS_CLIPSIBLINGS, 0, 0, 0, 0, Parent,
                                           reinterpret_cast<HMENU>(static_cast<INT_PTR>(MarkId)), instance, nullptr);
    SendMessageW(state->OutOfDateMark, WM_SETFONT, reinterpret_cast<WPARAM>(Font), FALSE);
    return preview;
}

TPreviewState& PreviewState(HWND Preview) { return *StateOf(Preview); }

void CentrePreview(HWND Preview)
{
    RECT own;
    GetClientRect(Preview, &own);
    PlacePreview(Preview, own.right, own.bottom);
}

void SetPreviewDpi(HWND Preview, int Dpi)
{
    TPreviewState& state = *StateOf(Preview);
    if (Dpi <= 0 || std::exchange(state.Dpi, Dpi) == Dpi)
        return;
    if (!state.Data.empty() && !state.OutOfDate)
        BuildSymbol(Preview, state);
}

void SetPreviewFont(HWND Preview, HFONT Font)
{
    TPreviewState& state = *StateOf(Preview);
    state.Font = Font;
    SendMessageW(state.OutOfDateMark, WM_SETFONT, reinterpret_cast<WPARAM>(Font), FALSE);
    CentrePreview(Preview);
    InvalidateRect(Preview, nullptr, FALSE);
}

void SetPreviewData(HWND Preview, const std::u16string& Data)
{
    TPreviewState& state = *StateOf(Preview);
    if (state.Data == Data)
        return;
    state.Data = Data;
    if (Data.empty()) {
        // No symbol and no message: only the frame stays.
        state.RectList.clear();
        SetOutOfDate(Preview, state, false);
        InvalidateRect(Preview, nullptr, FALSE);
        return;
    }
    BuildSymbol(Preview, state);
}

void SetPreviewOptions(HWND Preview, uint32_t Options)
{
    TPreviewState& state = *StateOf(Preview);
    if (state.Options == Options)
        return;
    state.Options = Options;
    // Without a text there is nothing to build and nothing to complain about.
    if (!state.Data.empty())
        BuildSymbol(Preview, state);
}

void SetPreviewModuleSize(HWND Preview, int32_t ModuleSize)
{
    TPreviewState& state = *StateOf(Preview);
    if (state.ModuleSize == ModuleSize)
        return;
    // A new size stays even when the build fails.
    state.ModuleSize = ModuleSize;
    if (!state.Data.empty())
        BuildSymbol(Preview, state);
}

void SetPreviewColor(HWND Preview, COLORREF Color)
{
    TPreviewState& state = *StateOf(Preview);
    if (std::exchange(state.DrawColor, Color) != Color)
        InvalidateRect(Preview, nullptr, FALSE);
}

void SetPreviewShowRects(HWND Preview, bool On)
{
    TPreviewState& state = *StateOf(Preview);
    if (std::exchange(state.ShowRects, On) != On)
        InvalidateRect(Preview, nullptr, FALSE);
}

void SetPreviewRandomColors(HWND Preview, bool On)
{
    TPreviewState& state = *StateOf(Preview);
    if (std::exchange(state.RandomColors, On) != On)
        InvalidateRect(Preview, nullptr, FALSE);
}
