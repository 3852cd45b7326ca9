#include "winapp/MainWindow.h"

#include <commctrl.h>
#include <shellapi.h>
#include <windowsx.h>

#include <algorithm>
#include <iterator>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "program/AccessKeys.h"
#include "program/AddedButtons.h"
#include "program/Colors.h"
#include "program/Controls.h"
#include "program/Numbers.h"
#include "program/OutputSettings.h"
#include "program/ReplacedCharacters.h"
#include "program/TextData.h"
#include "unicode/Utf.h"
#include "winapp/BatchDialog.h"
#include "winapp/ColorBox.h"
#include "winapp/ContentDialog.h"
#include "winapp/ControlIds.h"
#include "winapp/Gdi.h"
#include "winapp/OutputSettingsDialog.h"
#include "winapp/Outputs.h"
#include "winapp/Preview.h"
#include "winapp/WinText.h"

namespace {

using tasselgrid::TLanguage;
using tasselgrid::TText;

const wchar_t kMainClass[] = L"TasselgridMain";
const wchar_t kScrollBoxClass[] = L"TasselgridScrollBox";

// The added buttons' controls, in TAddedButton's order.
constexpr int kAddedButtonIds[] = {IdContentButton, IdOutputSettingsButton, IdBatchButton};
static_assert(std::size(kAddedButtonIds) == tasselgrid::kAddedButtonCount);

constexpr COLORREF kHeadingBlue = tasselgrid::kLayoutColors.Heading.ColorRef();
constexpr COLORREF kInputRed = tasselgrid::kLayoutColors.Input.ColorRef();
constexpr COLORREF kLinkHover = tasselgrid::kLayoutColors.Input.ColorRef();

struct TMainWindow {
    TLanguage Language = TLanguage::English;
    int Dpi = 96;
    TFont Font;
    TFont LinkFont;      // underlined, while the mouse is over the link
    bool Ready = false;  // no change reaches the handler while the window is built
    bool LinkHot = false;
    bool ModuleSizeRefused = false;  // the module size field holds a refused value
    HWND Preview = nullptr;
    HWND Focus = nullptr;         // the control that had the focus when the window was last left
    std::u16string LastFileName;  // of the save dialogs, empty before the first save
    // What the content dialog's OK put into the text field last, which it
    // reads the field back as when opened again.
    std::optional<tasselgrid::TContent> LastContent;
    // The output settings dialog's, for the run; unchosen, every output as designed.
    tasselgrid::TOutputSettings Settings;
    int ColourIndex = 0;                     // the colour list's selection before "More colours…"
    COLORREF CustomColours[16] = {};         // the colour dialog's row of custom colours
    tasselgrid::TBatchChoices BatchChoices;  // the batch dialog's, for its next use
};

// Posted when "More colours…" is chosen, so that its dialog opens once the list has closed.
constexpr UINT kMoreColoursMessage = WM_APP;

TMainWindow* StateOf(HWND Window) { return reinterpret_cast<TMainWindow*>(GetWindowLongPtrW(Window, GWLP_USERDATA)); }

HWND Child(HWND Main, int Id)
{
    if (HWND h = GetDlgItem(Main, Id))
        return h;
    return GetDlgItem(GetDlgItem(Main, IdScrBox), Id);
}

int Scale(const TMainWindow& State, int Pixels) { return MulDiv(Pixels, State.Dpi, 96); }

RECT Bounds(HWND Control)
{
    RECT r;
    GetWindowRect(Control, &r);
    MapWindowPoints(HWND_DESKTOP, GetParent(Control), reinterpret_cast<POINT*>(&r), 2);
    return r;
}

int WidthOf(HWND Control)
{
    const RECT r = Bounds(Control);
    return r.right - r.left;
}

int HeightOf(HWND Control)
{
    const RECT r = Bounds(Control);
    return r.bottom - r.top;
}

int BottomOf(HWND Control) { return Bounds(Control).bottom; }

void Place(HWND Control, int Left, int Top, int Width, int Height)
{
    SetWindowPos(Control, nullptr, Left, Top, Width, Height, SWP_NOZORDER | SWP_NOACTIVATE);
}

SIZE TextSize(HWND Control, HFONT Font)
{
    const std::wstring text = WindowText(Control);
    HDC dc = GetDC(Control);
    SIZE size{0, 0};
    {
        TSelection selected(dc, Font);
        GetTextExtentPoint32W(dc, text.c_str(), static_cast<int>(text.size()), &size);
        if (size.cy == 0) {
            TEXTMETRICW tm;
            GetTextMetricsW(dc, &tm);
            size.cy = tm.tmHeight;
        }
    }
    ReleaseDC(Control, dc);
    return size;
}

// A label's own size: its text.
void AutoSize(HWND Label, HFONT Font)
{
    const SIZE size = TextSize(Label, Font);
    SetWindowPos(Label, nullptr, 0, 0, size.cx, size.cy, SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOMOVE);
}

void SetCaption(HWND Control, std::u16string_view Text) { SetWindowTextW(Control, Wide(std::u16string(Text))); }

HWND Create(HWND Parent, const wchar_t* Class, DWORD Style, int Id, std::u16string_view Text, int Width, int Height,
            HFONT Font, DWORD ExStyle = 0)
{
    HWND h = CreateWindowExW(ExStyle, Class, Wide(std::u16string(Text)), WS_CHILD | WS_VISIBLE | Style, 0, 0, Width,
                             Height, Parent, reinterpret_cast<HMENU>(static_cast<INT_PTR>(Id)),
                             reinterpret_cast<HINSTANCE>(GetWindowLongPtrW(Parent, GWLP_HINSTANCE)), nullptr);
    SendMessageW(h, WM_SETFONT, reinterpret_cast<WPARAM>(Font), FALSE);
    return h;
}

// The numeric fields take digits and control characters only; the text
// field takes no Return (line breaks come with pasted text only) and leaves
// Tab to the window, which moves the focus on (a pasted tab stays).
LRESULT CALLBACK FieldProc(HWND Window, UINT Message, WPARAM WParam, LPARAM LParam, UINT_PTR, DWORD_PTR Numeric)
{
    if (Message == WM_GETDLGCODE && Numeric == 0) {
        LRESULT code = DefSubclassProc(Window, Message, WParam, LParam);
        const MSG* key = reinterpret_cast<const MSG*>(LParam);
        if (key != nullptr && key->message == WM_KEYDOWN && key->wParam == VK_TAB)
            code &= ~(DLGC_WANTALLKEYS | DLGC_WANTMESSAGE);
        return code & ~DLGC_WANTTAB;
    }
    if (Message == WM_CHAR) {
        if (Numeric != 0 && !tasselgrid::IsAcceptedKey(static_cast<char16_t>(WParam))) {
            MessageBeep(0);
            return 0;
        }
        if (Numeric == 0 && (WParam == L'\r' || WParam == L'\n'))
            return 0;
    }
    return DefSubclassProc(Window, Message, WParam, LParam);
}

// The link: red and underlined while the mouse is over it, blue and plain otherwise.
LRESULT CALLBACK LinkProc(HWND Link, UINT Message, WPARAM wParam, LPARAM lParam, UINT_PTR, DWORD_PTR MainWindow)
{
    TMainWindow* state = StateOf(reinterpret_cast<HWND>(MainWindow));
    const auto setHot = [&](bool Hot) {
        state->LinkHot = Hot;
        SendMessageW(Link, WM_SETFONT, reinterpret_cast<WPARAM>(Hot ? state->LinkFont.Get() : state->Font.Get()), TRUE);
    };
    if (Message == WM_MOUSEMOVE && state != nullptr && !state->LinkHot) {
        TRACKMOUSEEVENT track{sizeof track, TME_LEAVE, Link, 0};
        TrackMouseEvent(&track);
        setHot(true);
    } else if (Message == WM_MOUSELEAVE && state != nullptr) {
        setHot(false);
    } else if (Message == WM_GETDLGCODE) {
        // Enter opens the page, as Space does, instead of going to the window.
        const MSG* key = reinterpret_cast<const MSG*>(lParam);
        if (key != nullptr && key->message == WM_KEYDOWN && key->wParam == VK_RETURN)
            return DLGC_WANTMESSAGE;
    } else if (Message == WM_KEYDOWN && (wParam == VK_RETURN || wParam == VK_SPACE)) {
        SendMessageW(GetParent(Link), WM_COMMAND, MAKEWPARAM(IdLabel17, STN_CLICKED), reinterpret_cast<LPARAM>(Link));
        return 0;
    } else if (Message == WM_SETFOCUS || Message == WM_KILLFOCUS) {
        InvalidateRect(Link, nullptr, TRUE);
    } else if (Message == WM_PAINT) {
        // A static draws no focus of its own: the dotted frame shows where Tab left it.
        const LRESULT painted = DefSubclassProc(Link, Message, wParam, lParam);
        if (GetFocus() == Link) {
            HDC dc = GetDC(Link);
            RECT r;
            GetClientRect(Link, &r);
            DrawFocusRect(dc, &r);
            ReleaseDC(Link, dc);
        }
        return painted;
    }
    return DefSubclassProc(Link, Message, wParam, lParam);
}

void CreateControls(HWND Main, TMainWindow& State)
{
    const TLanguage lang = State.Language;
    const HFONT font = State.Font.Get();
    const auto text = [lang](TText Name) { return tasselgrid::Text(Name, lang); };
    const DWORD list = CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP;
    const auto fillList = [](HWND Box, const std::vector<std::u16string>& Items) {
        for (const std::u16string& item : Items)
            SendMessageW(Box, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(item.c_str()));
        SendMessageW(Box, CB_SETCURSEL, 0, 0);
    };
    // Created without sizes: SizeControls gives them theirs.
    const auto create = [&](HWND Parent, const wchar_t* Class, DWORD Style, int Id, std::u16string_view Caption,
                            DWORD ExStyle = 0) {
        return Create(Parent, Class, Style, Id, Caption, 0, 0, font, ExStyle);
    };

    // The creation order is the Tab order, and each label comes just before
    // its control, which Windows' accessibility then names after it: the text
    // field, the column from the top, the buttons row by row, then the link.
    const auto caption = [&](TText Name) { return WithAccessKey(Name, std::u16string(text(Name)), lang); };
    // The text field has no caption on the screen. A label that is never
    // shown names it all the same: Windows' accessibility (MSAA and UI
    // Automation alike) takes a hidden label before a field as its name,
    // and shows the label itself to no one.
    ShowWindow(create(Main, WC_STATICW, SS_LEFT | SS_NOPREFIX, IdMemo1Label, text(TText::TextFieldName)), SW_HIDE);
    HWND memo =
        create(Main, WC_EDITW, ES_MULTILINE | ES_AUTOVSCROLL | WS_VSCROLL | WS_TABSTOP, IdMemo1, u"", WS_EX_CLIENTEDGE);
    SetWindowSubclass(memo, FieldProc, 1, 0);
    // Far above the default 32,767 characters, so that a long paste reaches
    // the capacity check instead of being dropped.
    SendMessageW(memo, EM_SETLIMITTEXT, 0x7FFFFFFE, 0);
    SetCaption(memo, tasselgrid::InitialText(lang));
    const auto labelled = [&](int LabelId, TText Label, const wchar_t* Class, DWORD Style, int Id,
                              std::u16string_view Initial = u"", DWORD ExStyle = 0) {
        create(Main, WC_STATICW, SS_LEFT, LabelId, caption(Label));
        return create(Main, Class, Style, Id, Initial, ExStyle);
    };
    fillList(labelled(IdLabel1, TText::LevelHeading, WC_COMBOBOXW, list, IdComboBox1), tasselgrid::LevelItems(lang));
    fillList(labelled(IdLabel4, TText::MaskHeading, WC_COMBOBOXW, list, IdComboBox3), tasselgrid::MaskItems(lang));
    fillList(labelled(IdLabel5, TText::VersionHeading, WC_COMBOBOXW, list, IdComboBox4),
             tasselgrid::VersionItems(lang));
    FillColorBox(
        labelled(IdLabel2, TText::ColourHeading, WC_COMBOBOXW, list | CBS_OWNERDRAWFIXED | CBS_HASSTRINGS, IdClBox1),
        lang);
    fillList(labelled(IdLabel3, TText::RotationHeading, WC_COMBOBOXW, list, IdComboBox2),
             tasselgrid::RotationItems(lang));
    const auto field = [&](int LabelId, TText Label, int Id, const char16_t* Initial) {
        HWND edit = labelled(LabelId, Label, WC_EDITW, ES_AUTOHSCROLL | WS_TABSTOP, Id, Initial, WS_EX_CLIENTEDGE);
        SendMessageW(edit, EM_LIMITTEXT, 4, 0);
        SetWindowSubclass(edit, FieldProc, 1, 1);
    };
    field(IdEdit4Label, TText::ModuleSizeCaption, IdEdit4, u"6");
    for (auto [id, name] :
         {std::pair{IdCkBox2, TText::HanziMode}, {IdCkBox3, TText::ShowRects}, {IdCkBox1, TText::RandomColours}})
        create(Main, WC_BUTTONW, BS_AUTOCHECKBOX | WS_TABSTOP, id, caption(name));
    field(IdEdit6Label, TText::OutputDpiCaption, IdEdit6, u"300");
    for (auto [id, name] : {std::pair{IdButton1, TText::SaveBitmap},
                            {IdButton2, TText::SaveMetafile},
                            {IdButton3, TText::CopyToClipboard},
                            {IdContentButton, TText::ContentButton},
                            {IdButton4, TText::Print},
                            {IdOutputSettingsButton, TText::OutputSettingsButton},
                            {IdBatchButton, TText::BatchButton}})
        create(Main, WC_BUTTONW, BS_PUSHBUTTON | WS_TABSTOP, id, caption(name));

    // A control parent: Tab goes on into it, to the link.
    HWND box = CreateWindowExW(WS_EX_CONTROLPARENT, kScrollBoxClass, L"", WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN, 0, 0,
                               0, 0, Main, reinterpret_cast<HMENU>(static_cast<INT_PTR>(IdScrBox)),
                               reinterpret_cast<HINSTANCE>(GetWindowLongPtrW(Main, GWLP_HINSTANCE)), nullptr);
    // The about panel's labels lie under the preview: clipped, they leave the symbol whole.
    HWND link = create(box, WC_STATICW, SS_LEFT | SS_NOPREFIX | SS_NOTIFY | WS_CLIPSIBLINGS | WS_TABSTOP, IdLabel17,
                       text(TText::HomePageLink));
    SetWindowSubclass(link, LinkProc, 1, reinterpret_cast<DWORD_PTR>(Main));
    for (auto [id, name] : {std::pair{IdLabel21, TText::AboutInvitation},
                            {IdLabel18, TText::AboutHelp},
                            {IdLabel19, TText::AboutOutputs},
                            {IdLabel20, TText::AboutVersion}})
        create(box, WC_STATICW, SS_LEFT | SS_NOPREFIX | WS_CLIPSIBLINGS, id, text(name));
    ShowWindow(create(box, WC_STATICW, SS_LEFT | SS_NOPREFIX | WS_CLIPSIBLINGS, IdReplacedNote, u""), SW_HIDE);
    for (int id : {IdOutputSizeNote, IdContrastNote})
        create(box, WC_STATICW, SS_RIGHT | SS_NOPREFIX | WS_CLIPSIBLINGS, id, u"");
}

// The controls' own sizes at the window's resolution and in its font, at the
// start and after every change of resolution; LayOut then places them.
void SizeControls(HWND Main, const TMainWindow& State)
{
    const auto c = [Main](int Id) { return Child(Main, Id); };
    const HFONT font = State.Font.Get();
    const auto size = [](HWND Control, int Width, int Height) {
        SetWindowPos(Control, nullptr, 0, 0, Width, Height, SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOMOVE);
    };
    const int comboWidth = Scale(State, 160);
    // A drop-down list's height is that of its open list.
    for (int id : {IdComboBox1, IdComboBox3, IdComboBox4, IdComboBox2, IdClBox1})
        size(c(id), comboWidth, Scale(State, 300));
    // The colour box's field and items, measured once when it was made.
    for (WPARAM item : {static_cast<WPARAM>(-1), WPARAM{0}})
        SendMessageW(c(IdClBox1), CB_SETITEMHEIGHT, item, Scale(State, 16));
    for (int id : {IdEdit4, IdEdit6})
        size(c(id), comboWidth, Scale(State, 21));
    for (int id : {IdCkBox2, IdCkBox3, IdCkBox1})
        size(c(id), TextSize(c(id), font).cx + Scale(State, 22), Scale(State, 17));
    for (int id : {IdButton1, IdButton2, IdButton3, IdButton4, IdContentButton, IdOutputSettingsButton, IdBatchButton})
        size(c(id), Scale(State, 75), Scale(State, 25));
    for (int id : {IdLabel1, IdLabel4, IdLabel5, IdLabel2, IdLabel3, IdEdit4Label, IdEdit6Label, IdLabel17, IdLabel21,
                   IdLabel18, IdLabel19, IdLabel20})
        AutoSize(c(id), id == IdLabel17 && State.LinkHot ? State.LinkFont.Get() : font);
}

// The layout table, in its order.
void LayOut(HWND Main)
{
    const auto c = [Main](int Id) { return Child(Main, Id); };
    RECT client;
    GetClientRect(Main, &client);
    const int comboWidth = WidthOf(c(IdComboBox1));
    const int comboHeight = HeightOf(c(IdComboBox1));
    const int col = client.right - comboWidth - 4;
    const auto own = [](HWND h, int Left, int Top) {
        SetWindowPos(h, nullptr, Left, Top, 0, 0, SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOSIZE);
    };
    own(c(IdLabel1), col, 8);
    own(c(IdComboBox1), col, BottomOf(c(IdLabel1)) + 2);
    own(c(IdLabel4), col, BottomOf(c(IdComboBox1)) + 5);
    Place(c(IdComboBox3), col, BottomOf(c(IdLabel4)) + 2, comboWidth, HeightOf(c(IdComboBox3)));
    own(c(IdLabel5), col, BottomOf(c(IdComboBox3)) + 5);
    Place(c(IdComboBox4), col, BottomOf(c(IdLabel5)) + 2, comboWidth, HeightOf(c(IdComboBox4)));
    own(c(IdLabel2), col, BottomOf(c(IdComboBox4)) + 5);
    Place(c(IdClBox1), col, BottomOf(c(IdLabel2)) + 2, comboWidth, HeightOf(c(IdClBox1)));
    own(c(IdLabel3), col, BottomOf(c(IdClBox1)) + 5);
    Place(c(IdComboBox2), col, BottomOf(c(IdLabel3)) + 2, comboWidth, HeightOf(c(IdComboBox2)));
    const int edit4Label = HeightOf(c(IdEdit4Label));
    Place(c(IdEdit4), col, BottomOf(c(IdComboBox2)) + edit4Label + 8, comboWidth, comboHeight);
    own(c(IdEdit4Label), col, Bounds(c(IdEdit4)).top - edit4Label - 2);
    own(c(IdCkBox2), col, BottomOf(c(IdEdit4)) + 3);
    own(c(IdCkBox3), col, BottomOf(c(IdCkBox2)) + 2);
    own(c(IdCkBox1), col, BottomOf(c(IdCkBox3)) + 2);
    const int edit6Label = HeightOf(c(IdEdit6Label));
    Place(c(IdEdit6), col, BottomOf(c(IdCkBox1)) + edit6Label + 8, comboWidth, HeightOf(c(IdEdit6)));
    own(c(IdEdit6Label), col, Bounds(c(IdEdit6)).top - edit6Label - 2);
    const int buttonWidth = WidthOf(c(IdEdit4)) / 2 - 3;
    Place(c(IdButton1), col - 1, BottomOf(c(IdEdit6)) + 3, buttonWidth, HeightOf(c(IdButton1)));
    const RECT b1 = Bounds(c(IdButton1));
    Place(c(IdButton2), Bounds(c(IdEdit6)).right - buttonWidth + 1, b1.top, buttonWidth, b1.bottom - b1.top);
    Place(c(IdButton3), b1.left, b1.bottom + 3, WidthOf(c(IdEdit6)) + 2, HeightOf(c(IdButton3)));
    const RECT b2 = Bounds(c(IdButton2));
    Place(c(IdButton4), b2.left, BottomOf(c(IdButton3)) + 3, b2.right - b2.left, HeightOf(c(IdButton4)));
    // The added buttons: a half as Bitmap… and Vector… are, or the whole
    // width as Copy is, from the free place left of Print down; the text field goes below the last row, keeping
    // its height in the window grown by those rows.
    const RECT b4 = Bounds(c(IdButton4));
    int bottom = b4.bottom;
    const RECT b3 = Bounds(c(IdButton3));
    for (int i = 0; i < tasselgrid::kAddedButtonCount; ++i) {
        const tasselgrid::TButtonPlace place = tasselgrid::AddedButtonPlace(static_cast<tasselgrid::TAddedButton>(i));
        const int top = b4.top + place.Row * (b4.bottom - b4.top + 3);
        const RECT& like = place.Span == tasselgrid::TButtonSpan::Whole   ? b3
                           : place.Span == tasselgrid::TButtonSpan::Right ? b2
                                                                          : b1;
        Place(c(kAddedButtonIds[i]), like.left, top, like.right - like.left, b4.bottom - b4.top);
        bottom = std::max(bottom, static_cast<int>(top + b4.bottom - b4.top));
    }
    Place(c(IdMemo1), 4, bottom + 16, client.right - 8, client.bottom - bottom - 20);
    const int top = Bounds(c(IdLabel1)).top;
    Place(c(IdScrBox), 4, top, Bounds(c(IdComboBox1)).left - 12, Bounds(c(IdMemo1)).top - top - 4);
    RECT box;
    GetClientRect(c(IdScrBox), &box);
    own(c(IdLabel17), box.right - WidthOf(c(IdLabel17)) - 4, 4);
    own(c(IdOutputSizeNote), box.right - WidthOf(c(IdOutputSizeNote)) - 4, BottomOf(c(IdLabel17)) + 2);
    own(c(IdContrastNote), box.right - WidthOf(c(IdContrastNote)) - 4, BottomOf(c(IdOutputSizeNote)) + 2);
    own(c(IdLabel20), 4, box.bottom - HeightOf(c(IdLabel20)) - 2);
    own(c(IdLabel19), 4, Bounds(c(IdLabel20)).top - HeightOf(c(IdLabel19)) - 2);
    own(c(IdLabel18), 4, Bounds(c(IdLabel19)).top - HeightOf(c(IdLabel18)) - 2);
    own(c(IdLabel21), 4, 4);
}

int Selection(HWND Main, int Id) { return static_cast<int>(SendMessageW(Child(Main, Id), CB_GETCURSEL, 0, 0)); }

uint32_t GetOptions(HWND Main)
{
    tasselgrid::TOptionIndexes indexes;
    indexes.Level = Selection(Main, IdComboBox1);
    indexes.Mask = Selection(Main, IdComboBox3);
    indexes.Version = Selection(Main, IdComboBox4);
    indexes.Rotation = Selection(Main, IdComboBox2);
    indexes.Hanzi = Button_GetCheck(Child(Main, IdCkBox2)) == BST_CHECKED;
    return tasselgrid::GetOptions(indexes);
}

void OpenHomePage(HWND)
{
    const std::wstring page = HelpPagePath();
    ShellExecuteW(nullptr, L"open", page.c_str(), nullptr, nullptr, SW_SHOWMAXIMIZED);
}

void ShowOutputNotes(HWND Main, TMainWindow& State);

void PreviewChange(HWND Main, TMainWindow& State)
{
    const TPreviewState& preview = PreviewState(State.Preview);
    HWND mask = Child(Main, IdLabel4);
    HWND version = Child(Main, IdLabel5);
    SetCaption(mask, WithAccessKey(TText::MaskStatus, tasselgrid::MaskStatus(State.Language, preview.SymbolMask),
                                   State.Language));
    SetCaption(version,
               WithAccessKey(TText::VersionStatus, tasselgrid::VersionStatus(State.Language, preview.SymbolVersion),
                             State.Language));
    AutoSize(mask, State.Font.Get());
    AutoSize(version, State.Font.Get());
    ShowOutputNotes(Main, State);
}

// The characters the symbol will not carry as typed, for the preview's text
// and option word, whether or not they made a symbol: the note in the
// invitation's place, as wide as the strip left of the link.
void ShowReplacedNote(HWND Main, const TMainWindow& State)
{
    const TPreviewState& preview = PreviewState(State.Preview);
    const std::u16string note = tasselgrid::ReplacedCharactersNote(
        tasselgrid::SymbolReplacedCharacters(preview.Data, preview.Options), State.Language);
    HWND label = Child(Main, IdReplacedNote);
    HWND invitation = Child(Main, IdLabel21);
    SetCaption(label, note);
    const RECT at = Bounds(invitation);
    RECT lines = {0, 0, Bounds(Child(Main, IdLabel17)).left - at.left - Scale(State, 16), 0};
    HDC dc = GetDC(label);
    {
        TSelection selected(dc, State.Font.Get());
        DrawTextW(dc, Wide(note), -1, &lines, DT_CALCRECT | DT_WORDBREAK | DT_NOPREFIX);
    }
    ReleaseDC(label, dc);
    Place(label, at.left, at.top, lines.right, lines.bottom);
    ShowWindow(label, note.empty() ? SW_HIDE : SW_SHOWNA);
    ShowWindow(invitation, note.empty() ? SW_SHOWNA : SW_HIDE);
}

TOutputContext OutputContext(HWND Main, TMainWindow& State);

// What the files will measure at the resolution field's value, under the
// link, and the colours' warning under it while there is one; each as wide
// as its text, at the box's right edge.
void ShowOutputNotes(HWND Main, TMainWindow& State)
{
    if (State.Preview == nullptr)
        return;
    const TOutputContext context = OutputContext(Main, State);
    const std::optional<int> dpi = tasselgrid::ReadOutputDpi(context.DpiText);
    const bool shown = dpi && context.HasRects && !context.OutOfDate && !context.Symbol.Text.empty();
    const std::u16string notes[] = {shown ? tasselgrid::OutputSizeText(context.Symbol, *dpi, State.Language)
                                          : std::u16string(),
                                    tasselgrid::ContrastWarning(context.Symbol.Color, State.Settings, State.Language)};
    const int ids[] = {IdOutputSizeNote, IdContrastNote};
    HWND box = Child(Main, IdScrBox);
    RECT client;
    GetClientRect(box, &client);
    int top = BottomOf(Child(Main, IdLabel17)) + 2;
    for (int i = 0; i < 2; ++i) {
        HWND label = Child(Main, ids[i]);
        SetCaption(label, notes[i]);
        AutoSize(label, State.Font.Get());
        const int width = std::min(WidthOf(label), static_cast<int>(client.right) - 8);
        Place(label, client.right - width - 4, top, width, HeightOf(label));
        top = BottomOf(label) + 2;
        ShowWindow(label, notes[i].empty() ? SW_HIDE : SW_SHOWNA);
        InvalidateRect(label, nullptr, TRUE);
    }
}

void ShowError(HWND Main, const TMainWindow& State, TText Message)
{
    MessageBoxW(Main, Wide(std::u16string(tasselgrid::Text(Message, State.Language))),
                Wide(std::u16string(tasselgrid::Text(TText::ErrorCaption, State.Language))), MB_OK | MB_ICONERROR);
}

// The one change handler of the window.
void Change(HWND Main, TMainWindow& State, int Id)
{
    if (!State.Ready)
        return;
    switch (Id) {
    case IdComboBox1:
    case IdComboBox2:
    case IdComboBox3:
    case IdComboBox4:
    case IdCkBox2:
        SetPreviewOptions(State.Preview, GetOptions(Main));
        if (Id == IdCkBox2)
            ShowReplacedNote(Main, State);
        break;
    case IdClBox1:
        if (IsMoreColours(Child(Main, IdClBox1), Selection(Main, IdClBox1))) {
            PostMessageW(Main, kMoreColoursMessage, 0, 0);
            break;
        }
        State.ColourIndex = Selection(Main, IdClBox1);
        SetPreviewColor(State.Preview, SelectedColor(Child(Main, IdClBox1)));
        ShowOutputNotes(Main, State);
        break;
    case IdEdit6:
        ShowOutputNotes(Main, State);
        break;
    case IdEdit4: {
        HWND edit = Child(Main, IdEdit4);
        const tasselgrid::TModuleSizeField field = tasselgrid::ReadModuleSize(ToU16(WindowText(edit)));
        // Said when the value becomes refused, not again at every key that
        // mends it; the field keeps the focus, and the outputs refuse meanwhile.
        const bool wasRefused = std::exchange(State.ModuleSizeRefused, !field.Valid);
        if (!field.Valid && !wasRefused) {
            ShowError(Main, State, TText::ModuleSizeMessage);
            SetFocus(edit);
        } else if (field.Value) {
            SetPreviewModuleSize(State.Preview, *field.Value);
        }
        break;
    }
    case IdCkBox1:
        SetPreviewRandomColors(State.Preview, Button_GetCheck(Child(Main, IdCkBox1)) == BST_CHECKED);
        break;
    case IdCkBox3:
        SetPreviewShowRects(State.Preview, Button_GetCheck(Child(Main, IdCkBox3)) == BST_CHECKED);
        break;
    case IdMemo1:
        SetPreviewData(State.Preview, tasselgrid::FieldTextToData(ToU16(WindowText(Child(Main, IdMemo1)))));
        ShowReplacedNote(Main, State);
        break;
    case IdLabel17:
        OpenHomePage(Main);
        break;
    default:
        break;
    }
}

TOutputContext OutputContext(HWND Main, TMainWindow& State)
{
    const TPreviewState& preview = PreviewState(State.Preview);
    TOutputContext context;
    context.Main = Main;
    context.Language = State.Language;
    // The module size in logical pixels, 96 an inch at every scaling: the
    // same settings make the same files on every monitor.
    context.Symbol = {preview.Data, preview.Options, preview.ModuleSize, SelectedColor(Child(Main, IdClBox1)), 96};
    tasselgrid::ApplyOutputSettings(State.Settings, context.Symbol);
    context.Settings = State.Settings;
    context.Black = Selection(Main, IdClBox1) == 0;
    context.HasRects = !preview.RectList.empty();
    // The symbol shown is not that of the text and options shown.
    context.OutOfDate = preview.OutOfDate;
    context.ModuleSizeText = ToU16(WindowText(Child(Main, IdEdit4)));
    context.DpiText = ToU16(WindowText(Child(Main, IdEdit6)));
    context.LastFileName = &State.LastFileName;
    return context;
}

// Every symbol's settings but the text, as the window's options and fields
// give them: what a batch makes each row with. Nothing, the field's message
// shown, while the module size or the output resolution is refused.
std::optional<TSymbolSettings> SymbolSettings(HWND Main, TMainWindow& State)
{
    if (!tasselgrid::ReadModuleSize(ToU16(WindowText(Child(Main, IdEdit4)))).Valid) {
        ShowError(Main, State, TText::ModuleSizeMessage);
        return std::nullopt;
    }
    const std::optional<int> dpi = tasselgrid::ReadOutputDpi(ToU16(WindowText(Child(Main, IdEdit6))));
    if (!dpi) {
        ShowError(Main, State, TText::OutputDpiMessage);
        return std::nullopt;
    }
    TSymbolSettings settings;
    settings.Options = GetOptions(Main);
    settings.Level = static_cast<uint32_t>(std::max(0, Selection(Main, IdComboBox1)));
    // The module size in logical pixels, as the outputs take it.
    settings.ModuleSize = PreviewState(State.Preview).ModuleSize;
    settings.Dpi = *dpi;
    settings.Color = SelectedColor(Child(Main, IdClBox1));
    // The quiet zone and background the output buttons' files get.
    settings.QuietZone = State.Settings.QuietZone;
    settings.Background = State.Settings.Background;
    settings.Transparent = State.Settings.Transparent;
    HDC screen = GetDC(nullptr);
    settings.Reference = ScreenReference(screen);
    ReleaseDC(nullptr, screen);
    return settings;
}

// The content dialog on the text field's data; its OK's text into the field,
// which shows exactly what is encoded.
void OpenContent(HWND Main, TMainWindow& State)
{
    HWND memo = Child(Main, IdMemo1);
    const std::u16string data = tasselgrid::FieldTextToData(ToU16(WindowText(memo)));
    std::optional<TContentAccepted> accepted = RunContentDialog(Main, State.Language, State.Font.Get(), State.Dpi,
                                                                unicode::Utf16ToUtf8(data), State.LastContent);
    if (!accepted)
        return;
    State.LastContent = std::move(accepted->Content);
    SetCaption(memo, unicode::Utf8ToUtf16(accepted->Text).value_or(std::u16string()));
    // A multi-line edit sends no EN_CHANGE for a text set by the program.
    Change(Main, State, IdMemo1);
}

// The output settings dialog on the window's settings and symbol; its OK's
// settings kept for the run, and a size typed into the module size field.
void OpenOutputSettings(HWND Main, TMainWindow& State)
{
    const TOutputContext context = OutputContext(Main, State);
    const std::optional<TOutputSettingsAccepted> accepted =
        RunOutputSettingsDialog(Main, State.Language, State.Font.Get(), State.Dpi, State.Settings, context.Symbol,
                                context.DpiText, State.CustomColours);
    if (!accepted)
        return;
    State.Settings = accepted->Settings;
    if (accepted->ModuleSize) {
        SetCaption(Child(Main, IdEdit4), tasselgrid::DecimalText(*accepted->ModuleSize));
        Change(Main, State, IdEdit4);
    }
    ShowOutputNotes(Main, State);
}

// "More colours…" chosen in the colour list: the system's colour dialog;
// cancelled, the colour before stays.
void MoreColours(HWND Main, TMainWindow& State)
{
    HWND box = Child(Main, IdClBox1);
    ChooseMoreColours(Main, box, State.ColourIndex, State.Language, State.CustomColours);
    State.ColourIndex = Selection(Main, IdClBox1);
    SetPreviewColor(State.Preview, SelectedColor(box));
    ShowOutputNotes(Main, State);
}

void OnCommand(HWND Main, int Id, HWND Control, UINT Code)
{
    TMainWindow& state = *StateOf(Main);
    // A shortcut does what its button does, and nothing while the button is
    // disabled (Print without a printer).
    if (Control == nullptr && Code == 1) {
        if (Id != IdLabel17 && !IsWindowEnabled(Child(Main, Id)))
            return;
        Code = BN_CLICKED;
    }
    // The preview's own notification shares its code with CBN_SELCHANGE.
    if (Id == IdPreview) {
        if (Code == kPreviewBuilt)
            PreviewChange(Main, state);
        return;
    }
    switch (Code) {
    case CBN_SELCHANGE:
    case EN_CHANGE:
        Change(Main, state, Id);
        return;
    case BN_CLICKED:  // also STN_CLICKED of the link
        break;
    default:
        return;
    }
    switch (Id) {
    case IdButton1:
        SaveBitmapOutput(OutputContext(Main, state));
        break;
    case IdButton2:
        SaveMetafileOutput(OutputContext(Main, state));
        break;
    case IdButton3:
        CopyMetafileOutput(OutputContext(Main, state));
        break;
    case IdButton4:
        PrintOutput(OutputContext(Main, state));
        break;
    case IdContentButton:
        OpenContent(Main, state);
        break;
    case IdOutputSettingsButton:
        OpenOutputSettings(Main, state);
        break;
    case IdBatchButton:
        RunBatchDialog(Main, state.Language, state.Font.Get(), state.Dpi, state.BatchChoices,
                       [Main, &state] { return SymbolSettings(Main, state); });
        break;
    default:
        Change(Main, state, Id);
        break;
    }
}

HBRUSH OnColor(HWND Main, HDC DC, HWND Control, int)
{
    const int id = GetDlgCtrlID(Control);
    SetBkColor(DC, RGB(255, 255, 255));
    switch (id) {
    case IdEdit4:
    case IdEdit6:
    case IdMemo1:
    case IdLabel21:
    case IdReplacedNote:
    case IdContrastNote:
    case IdComboBox1:
    case IdComboBox2:
    case IdComboBox3:
    case IdComboBox4:
        SetTextColor(DC, kInputRed);
        break;
    case IdLabel17:
        SetTextColor(DC, StateOf(Main)->LinkHot ? kLinkHover : kHeadingBlue);
        break;
    case IdCkBox1:
    case IdCkBox2:
    case IdCkBox3:
        break;
    default:
        if (GetParent(Control) != Main || id < IdPreview)
            SetTextColor(DC, kHeadingBlue);
        break;
    }
    return static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
}

// The icon-title font at the window's resolution, named "Segoe UI" (every
// system this runs on is Vista or later); and the link's, underlined.
void MakeFonts(TMainWindow& State)
{
    LOGFONTW font{};
    SystemParametersInfoW(SPI_GETICONTITLELOGFONT, sizeof font, &font, 0);
    // The system gives it at the system's resolution.
    HDC screen = GetDC(nullptr);
    font.lfHeight = MulDiv(font.lfHeight, State.Dpi, GetDeviceCaps(screen, LOGPIXELSY));
    ReleaseDC(nullptr, screen);
    lstrcpynW(font.lfFaceName, L"Segoe UI", LF_FACESIZE);
    State.Font.Reset(CreateFontIndirectW(&font));
    font.lfUnderline = TRUE;
    State.LinkFont.Reset(CreateFontIndirectW(&font));
}

BOOL OnCreate(HWND Main, LPCREATESTRUCTW Create)
{
    auto* state = static_cast<TMainWindow*>(Create->lpCreateParams);
    SetWindowLongPtrW(Main, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(state));
    MakeFonts(*state);
    SetWindowTextW(Main, Wide(std::u16string(tasselgrid::Text(TText::WindowCaption, state->Language))));
    CreateControls(Main, *state);
    SizeControls(Main, *state);
    LayOut(Main);
    HWND box = Child(Main, IdScrBox);
    state->Preview = CreatePreview(box, IdPreview, IdOutOfDateMark, state->Language, state->Font.Get());
    SetPreviewDpi(state->Preview, state->Dpi);
    SetPreviewColor(state->Preview, SelectedColor(Child(Main, IdClBox1)));
    SetPreviewModuleSize(state->Preview, 6);
    SetPreviewData(state->Preview, tasselgrid::FieldTextToData(ToU16(WindowText(Child(Main, IdMemo1)))));
    SetPreviewOptions(state->Preview, GetOptions(Main));
    // Its name for screen readers.
    SetCaption(state->Preview, tasselgrid::Text(TText::PreviewName, state->Language));
    ShowReplacedNote(Main, *state);
    ShowOutputNotes(Main, *state);
    // Printers added later are not noticed.
    EnableWindow(Child(Main, IdButton4), HasPrinter());
    state->Ready = true;
    return TRUE;
}

// A move to a monitor of another resolution, or a new scale on this one: the
// window takes the rectangle the system suggests, and its fonts, controls,
// layout and preview follow the new resolution. The symbol grows with them;
// the outputs, which read logical pixels, stay as they were.
void OnDpiChanged(HWND Main, int Dpi, const RECT& Suggested)
{
    TMainWindow& state = *StateOf(Main);
    if (Dpi <= 0)
        return;
    state.Dpi = Dpi;
    // The old fonts live until every control has let go of them.
    const TFont oldFont(std::move(state.Font));
    const TFont oldLinkFont(std::move(state.LinkFont));
    MakeFonts(state);
    HWND box = Child(Main, IdScrBox);
    for (HWND parent : {Main, box})
        for (HWND c = GetWindow(parent, GW_CHILD); c != nullptr; c = GetWindow(c, GW_HWNDNEXT)) {
            const bool link = GetDlgCtrlID(c) == IdLabel17 && state.LinkHot;
            SendMessageW(c, WM_SETFONT, reinterpret_cast<WPARAM>(link ? state.LinkFont.Get() : state.Font.Get()),
                         FALSE);
        }
    SetPreviewFont(state.Preview, state.Font.Get());
    SetPreviewDpi(state.Preview, Dpi);
    SizeControls(Main, state);
    SetWindowPos(Main, nullptr, Suggested.left, Suggested.top, Suggested.right - Suggested.left,
                 Suggested.bottom - Suggested.top, SWP_NOZORDER | SWP_NOACTIVATE);
    LayOut(Main);
    ShowReplacedNote(Main, state);
    ShowOutputNotes(Main, state);
    CentrePreview(state.Preview);
    RedrawWindow(Main, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN);
}

UINT OnNCHitTest(HWND Main, int X, int Y)
{
    // A press on any free spot of the client area drags the window.
    const UINT hit = static_cast<UINT>(DefWindowProcW(Main, WM_NCHITTEST, 0, MAKELPARAM(X, Y)));
    return hit == HTCLIENT ? HTCAPTION : hit;
}

void OnMeasureItem(HWND Main, MEASUREITEMSTRUCT* Item) { MeasureColorItem(*Item, Scale(*StateOf(Main), 16)); }

void OnDrawItem(HWND, const DRAWITEMSTRUCT* Item) { DrawColorItem(*Item); }

void OnDestroy(HWND) { PostQuitMessage(0); }

LRESULT CALLBACK MainProc(HWND Main, UINT Message, WPARAM wParam, LPARAM lParam)
{
    switch (Message) {
        HANDLE_MSG(Main, WM_CREATE, OnCreate);
        HANDLE_MSG(Main, WM_COMMAND, OnCommand);
        HANDLE_MSG(Main, WM_CTLCOLORSTATIC, OnColor);
        HANDLE_MSG(Main, WM_CTLCOLOREDIT, OnColor);
        HANDLE_MSG(Main, WM_CTLCOLORLISTBOX, OnColor);
        HANDLE_MSG(Main, WM_CTLCOLORBTN, OnColor);
        HANDLE_MSG(Main, WM_NCHITTEST, OnNCHitTest);
        HANDLE_MSG(Main, WM_MEASUREITEM, OnMeasureItem);
        HANDLE_MSG(Main, WM_DRAWITEM, OnDrawItem);
        HANDLE_MSG(Main, WM_DESTROY, OnDestroy);
    case WM_ACTIVATE:
        // The focus goes back where it was when the window was left; at the
        // start, into the text field.
        if (TMainWindow* state = StateOf(Main); state != nullptr) {
            if (LOWORD(wParam) == WA_INACTIVE) {
                if (HWND focus = GetFocus(); focus != nullptr && IsChild(Main, focus))
                    state->Focus = focus;
            } else if (HIWORD(wParam) == 0) {
                SetFocus(state->Focus != nullptr && IsWindow(state->Focus) ? state->Focus : Child(Main, IdMemo1));
                return 0;
            }
        }
        break;
    case WM_DPICHANGED:
        OnDpiChanged(Main, HIWORD(wParam), *reinterpret_cast<const RECT*>(lParam));
        return 0;
    case kMoreColoursMessage:
        if (TMainWindow* state = StateOf(Main); state != nullptr)
            MoreColours(Main, *state);
        return 0;
    case WM_NCDESTROY:
        delete StateOf(Main);
        SetWindowLongPtrW(Main, GWLP_USERDATA, 0);
        break;
    default:
        break;
    }
    return DefWindowProcW(Main, Message, wParam, lParam);
}

// The scroll box: white, clips the preview, and passes its children's
// notifications and colours on to the main window.
BOOL OnBoxSetCursor(HWND Box, HWND Under, UINT HitTest, UINT Message)
{
    if (GetDlgCtrlID(Under) == IdLabel17) {
        SetCursor(LoadCursorW(nullptr, IDC_HAND));
        return TRUE;
    }
    return FORWARD_WM_SETCURSOR(Box, Under, HitTest, Message, DefWindowProcW);
}

LRESULT CALLBACK ScrollBoxProc(HWND Box, UINT Message, WPARAM wParam, LPARAM lParam)
{
    switch (Message) {
    case WM_COMMAND:
    case WM_CTLCOLORSTATIC:
        return SendMessageW(GetParent(Box), Message, wParam, lParam);
        HANDLE_MSG(Box, WM_SETCURSOR, OnBoxSetCursor);
    default:
        break;
    }
    return DefWindowProcW(Box, Message, wParam, lParam);
}

}  // namespace

void RegisterMainWindowClasses(HINSTANCE Instance)
{
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof wc;
    wc.lpfnWndProc = MainProc;
    wc.hInstance = Instance;
    wc.hIcon = LoadIconW(Instance, MAKEINTRESOURCEW(1));
    wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    wc.hbrBackground = static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
    wc.lpszClassName = kMainClass;
    RegisterClassExW(&wc);
    wc.lpfnWndProc = ScrollBoxProc;
    wc.hIcon = nullptr;
    wc.lpszClassName = kScrollBoxClass;
    RegisterClassExW(&wc);
    RegisterPreviewClass(Instance);
}

HACCEL CreateShortcuts()
{
    // The same keys in both languages; Ctrl+C stays the fields' copy.
    ACCEL keys[] = {
        {FVIRTKEY, VK_F1, IdLabel17},
        {FVIRTKEY | FCONTROL, 'P', IdButton4},
        {FVIRTKEY | FCONTROL, 'S', IdButton1},
        {FVIRTKEY | FCONTROL | FSHIFT, 'S', IdButton2},
        {FVIRTKEY | FCONTROL | FSHIFT, 'C', IdButton3},
    };
    return CreateAcceleratorTableW(keys, static_cast<int>(std::size(keys)));
}

HWND CreateMainWindow(HINSTANCE Instance, TLanguage Language)
{
    auto* state = new TMainWindow;
    state->Language = Language;
    HDC screen = GetDC(nullptr);
    state->Dpi = GetDeviceCaps(screen, LOGPIXELSY);
    ReleaseDC(nullptr, screen);
    // Client area 720 x 520 at 96 dpi, fixed single border, minimise only.
    const DWORD style = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX | WS_CLIPCHILDREN;
    // Taller by the rows of the added buttons (a 25-pixel button and its
    // 3-pixel gap each), the whole height scaled at once: the size a change
    // of resolution suggests, not a pixel or two off it.
    const int addedRows = tasselgrid::AddedButtonRows();
    RECT frame = {0, 0, Scale(*state, 720), Scale(*state, 520 + addedRows * (25 + 3))};
    AdjustWindowRectEx(&frame, style, FALSE, WS_EX_APPWINDOW);
    const int width = frame.right - frame.left;
    const int height = frame.bottom - frame.top;
    const int left = (GetSystemMetrics(SM_CXSCREEN) - width) / 2;
    const int top = (GetSystemMetrics(SM_CYSCREEN) - height) / 2;
    HWND main = CreateWindowExW(WS_EX_APPWINDOW, kMainClass, L"", style, left, top, width, height, nullptr, nullptr,
                                Instance, state);
    if (main == nullptr)
        delete state;
    return main;
}
