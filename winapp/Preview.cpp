#include "Preview.h"

#include <windowsx.h>

#include <ctime>
#include <random>

#include "Gdi.h"
#include "Tarnwick.h"

namespace {

using tasselgrid::TText;

const wchar_t kPreviewClass[] = L"TasselgridPreview";
constexpr COLORREF kFrameColor = RGB(0x10, 0x00, 0xDF);

TPreviewState* StateOf(HWND Window)
{
    return reinterpret_cast<TPreviewState*>(GetWindowLongPtrW(Window, GWLP_USERDATA));
}

const wchar_t* Wide(const std::u16string& Text) { return reinterpret_cast<const wchar_t*>(Text.c_str()); }

// Encodes Data with Options; false (after the capacity message) when no symbol was made.
bool BuildSymbol(HWND Window, TPreviewState& State)
{
    std::vector<RECT> rects(QR_MAX_RECTS_ANY);
    RECT bounds = {0, 0, 0, 0};
    const uint32_t result = DrawQRCode(nullptr, reinterpret_cast<const QRChar*>(State.Data.c_str()), &bounds,
                                       rects.data(), State.ModuleSize, 0, State.Options);
    if (result == 0) {
        const std::u16string message(tasselgrid::Text(TText::CapacityMessage, State.Language));
        const std::u16string caption(tasselgrid::Text(TText::ErrorCaption, State.Language));
        MessageBoxW(GetAncestor(Window, GA_ROOT), Wide(message), Wide(caption), MB_OK | MB_ICONERROR);
        return false;
    }
    rects.resize(QRResultCount(result));
    for (RECT& r : rects)
        OffsetRect(&r, 8, 8);
    State.RectList = std::move(rects);
    bounds.right += 16;
    bounds.bottom += 16;
    State.SymbolBounds = bounds;
    State.SymbolMask = static_cast<int>(QRResultMask(result));
    State.SymbolVersion = static_cast<int>(QRResultVersion(result));
    const int w = bounds.right - bounds.left;
    const int h = bounds.bottom - bounds.top;
    RECT now;
    GetClientRect(Window, &now);
    if (now.right == w && now.bottom == h)
        InvalidateRect(Window, nullptr, FALSE);
    else
        SetWindowPos(Window, nullptr, 0, 0, w, h, SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOMOVE);
    CentrePreview(Window);
    SendMessageW(GetParent(Window), WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(Window), kPreviewBuilt),
                 reinterpret_cast<LPARAM>(Window));
    return true;
}

void PaintSymbol(const TPreviewState& State, HDC DC)
{
    if (!State.ShowRects && !State.RandomColors) {
        // The library paints the symbol itself, with its brush, in this DC.
        RECT origin = {8, 8, 0, 0};
        if (!State.Data.empty())
            DrawQRCode(DC, reinterpret_cast<const QRChar*>(State.Data.c_str()), &origin, nullptr, State.ModuleSize,
                       State.DrawColor, State.Options);
        return;
    }
    // Reseeded at every paint, so that the colours change when uncovered.
    std::minstd_rand random(static_cast<unsigned>(std::time(nullptr)) ^ GetTickCount());
    std::uniform_int_distribution<COLORREF> colour(0, 0xDFDFDE);
    TSelection clear(DC, GetStockObject(NULL_BRUSH));
    for (const RECT& r : State.RectList) {
        const COLORREF c = State.RandomColors ? colour(random) : State.DrawColor;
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

}  // namespace

void RegisterPreviewClass(HINSTANCE Instance)
{
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof wc;
    wc.lpfnWndProc = PreviewProc;
    wc.hInstance = Instance;
    wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    wc.lpszClassName = kPreviewClass;
    RegisterClassExW(&wc);
}

HWND CreatePreview(HWND Parent, int Id, tasselgrid::TLanguage Language)
{
    auto* state = new TPreviewState;
    state->Language = Language;
    HWND preview = CreateWindowExW(0, kPreviewClass, L"", WS_CHILD | WS_VISIBLE, 0, 0, 0, 0, Parent,
                                   reinterpret_cast<HMENU>(static_cast<INT_PTR>(Id)),
                                   reinterpret_cast<HINSTANCE>(GetWindowLongPtrW(Parent, GWLP_HINSTANCE)), state);
    if (preview == nullptr)
        delete state;
    return preview;
}

TPreviewState& PreviewState(HWND Preview) { return *StateOf(Preview); }

void CentrePreview(HWND Preview)
{
    RECT parent, own;
    GetClientRect(GetParent(Preview), &parent);
    GetClientRect(Preview, &own);
    SetWindowPos(Preview, nullptr, (parent.right - own.right) / 2, (parent.bottom - own.bottom) / 2, 0, 0,
                 SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOSIZE);
}

void SetPreviewData(HWND Preview, const std::u16string& Data)
{
    TPreviewState& state = *StateOf(Preview);
    if (state.Data == Data)
        return;
    std::u16string previous = std::exchange(state.Data, Data);
    if (Data.empty()) {
        // No symbol and no message: only the frame stays.
        state.RectList.clear();
        InvalidateRect(Preview, nullptr, FALSE);
        return;
    }
    if (!BuildSymbol(Preview, state))
        state.Data = std::move(previous);
}

void SetPreviewOptions(HWND Preview, uint32_t Options)
{
    TPreviewState& state = *StateOf(Preview);
    if (state.Options == Options)
        return;
    const uint32_t previous = std::exchange(state.Options, Options);
    if (!BuildSymbol(Preview, state))
        state.Options = previous;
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
