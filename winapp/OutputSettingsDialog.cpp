/*
 * Runs the modal output-settings dialog, in which the quiet zone, the background (designed, one
 * colour or transparent) and a size in millimetres are chosen. RunOutputSettingsDialog fills a
 * TDialog on its stack and hands its address to RunDialog. OnInitDialog stores that address in
 * DWLP_USER, creates the controls in Tab order and lays them out in one column. Each later edit or
 * list change goes through OnCommand to Update, which recomputes the notes from ChosenBackground
 * and ChosenSymbol. OK goes through Accept, which checks the fields in turn and only then stores
 * Accepted and ends the dialog with IDOK.
 */
#include "winapp/OutputSettingsDialog.h"

#include <commctrl.h>
#include <windowsx.h>

#include <algorithm>

#include "program/AccessKeys.h"
#include "program/Colors.h"
#include "program/Numbers.h"
#include "winapp/ColorBox.h"
#include "winapp/ControlIds.h"
#include "winapp/DialogParts.h"
#include "winapp/Gdi.h"
#include "winapp/WinText.h"

namespace {

using tasselgrid::TLanguage;
using tasselgrid::TOutputSettings;
using tasselgrid::TText;

// Text colours for the output-size note and the contrast warning, applied in OnColor.
constexpr COLORREF kNoteBlue = tasselgrid::kLayoutColors.Heading.ColorRef();
constexpr COLORREF kWarningRed = tasselgrid::kLayoutColors.Input.ColorRef();

// The background list's items, in order.
enum TBackgroundItem : int { Designed, Colour, Transparent };

// Per-run state. It lives on RunOutputSettingsDialog's stack for the whole modal loop, and every
// handler reaches it through StateOf.
struct TDialog {
    TLanguage Language = TLanguage::English;
    HFONT Font = nullptr;
    int Dpi = 96;
    TOutputSettings Settings;
    TOutputSymbol Symbol;
    std::optional<int> OutputDpi;      // the resolution field's, unless refused
    COLORREF (*Custom)[16] = nullptr;  // the window's, kept for its run
    int ColourIndex = 0;               // the colour list's selection before "More colours…"
    // True while OnInitDialog creates and places the controls; OnCommand ignores every command
    // until it turns false.
    bool Building = true;
    // Set only by Accept, just before EndDialog(IDOK).
    std::optional<TOutputSettingsAccepted> Accepted;
};

// Zero until OnInitDialog stores the pointer, which is why DialogProc checks it before using it.
TDialog* StateOf(HWND Dialog) { return reinterpret_cast<TDialog*>(GetWindowLongPtrW(Dialog, DWLP_USER)); }

std::u16string Text(const TDialog& D, TText Name) { return std::u16string(tasselgrid::Text(Name, D.Language)); }

// MulDiv rounds, so at 120 dpi Scale(11) is 11·120/96 = 13.75, giving 14; at 144 dpi the 380-pixel
// column becomes 570.
int Scale(const TDialog& D, int Pixels) { return MulDiv(Pixels, D.Dpi, 96); }

HWND Create(HWND Dialog, const TDialog& D, const wchar_t* Class, DWORD Style, int Id, std::u16string_view Caption,
            DWORD ExStyle = 0)
{
    return CreateControl(Dialog, D.Font, Class, Style, Id, Caption, ExStyle);
}

std::u16string FieldText(HWND Dialog, int Id) { return ToU16(WindowText(GetDlgItem(Dialog, Id))); }

// CB_GETCURSEL gives CB_ERR (-1) when nothing is selected; the callers treat that like Designed.
int Selection(HWND Dialog, int Id)
{
    return static_cast<int>(SendMessageW(GetDlgItem(Dialog, Id), CB_GETCURSEL, 0, 0));
}

// The background as the controls choose it; the quiet zone as it was.
TOutputSettings ChosenBackground(HWND Dialog, const TDialog& D)
{
    // Background and transparency are both cleared first, so only the list's current item sets one
    // of them; Designed or no selection leaves neither set.
    TOutputSettings settings = D.Settings;
    settings.Background.reset();
    settings.Transparent = false;
    switch (Selection(Dialog, IdSettingsBackground)) {
    case Colour:
        settings.Background = SelectedColor(GetDlgItem(Dialog, IdSettingsColour));
        break;
    case Transparent:
        settings.Transparent = true;
        break;
    default:
        break;
    }
    return settings;
}

// What the controls make of the symbol, as far as their fields are accepted:
// the quiet zone, the background, and the module size a size typed sets.
TOutputSymbol ChosenSymbol(HWND Dialog, const TDialog& D)
{
    TOutputSettings settings = ChosenBackground(Dialog, D);
    const tasselgrid::TQuietZoneField quiet =
        tasselgrid::ReadQuietZone(FieldText(Dialog, IdSettingsQuietZone), D.Language);
    // A refused quiet-zone field falls back to the stored quiet zone, so the notes still show a
    // size while the user is typing.
    settings.QuietZone = quiet.QuietZone.value_or(D.Settings.QuietZone);
    TOutputSymbol symbol = D.Symbol;
    // The settings are applied before the size field is read, so ModuleSizeFromField is given the
    // symbol with the chosen quiet zone and background. Without a known output resolution, or when
    // the size field gives no module size, the symbol keeps its module size.
    tasselgrid::ApplyOutputSettings(settings, symbol);
    if (D.OutputDpi) {
        const tasselgrid::TSizeChoice size =
            tasselgrid::ModuleSizeFromField(FieldText(Dialog, IdSettingsSize), symbol, *D.OutputDpi, D.Language);
        if (size.ModuleSize)
            symbol.ModuleSize = *size.ModuleSize;
    }
    return symbol;
}

// The notes that follow the controls: the colour list only for a colour,
// the note on transparency, what the files will measure, the colours' warning.
void Update(HWND Dialog, const TDialog& D)
{
    const int background = Selection(Dialog, IdSettingsBackground);
    // The colour list and its label are usable only while the background list shows Colour.
    EnableWindow(GetDlgItem(Dialog, IdSettingsColour), background == Colour);
    EnableWindow(GetDlgItem(Dialog, IdSettingsColourLabel), background == Colour);
    const TOutputSymbol symbol = ChosenSymbol(Dialog, D);
    // The output-size note stays empty when the resolution text could not be read.
    const std::u16string size =
        D.OutputDpi ? tasselgrid::OutputSizeText(symbol, *D.OutputDpi, D.Language) : std::u16string();
    SetWindowTextW(GetDlgItem(Dialog, IdSettingsOutputSize), Wide(size));
    const std::u16string warning = tasselgrid::ContrastWarning(D.Symbol.Color, ChosenBackground(Dialog, D), D.Language);
    SetWindowTextW(GetDlgItem(Dialog, IdSettingsWarning), Wide(warning));
}

// A refused field: said, and the focus put into it.
void Refuse(HWND Dialog, const TDialog& D, int Field, const std::u16string& Message)
{
    MessageBoxW(Dialog, Wide(Message), Wide(Text(D, TText::ErrorCaption)), MB_OK | MB_ICONERROR);
    // With TRUE, WM_NEXTDLGCTL takes wParam as the control's handle; the dialog manager then also
    // moves the default-button highlight, which a plain SetFocus would not do.
    SendMessageW(Dialog, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(GetDlgItem(Dialog, Field)), TRUE);
}

// Checks run in a fixed order: the quiet zone, then the size's syntax, then the resolution a size
// needs, then the module size itself. Each refusal leaves the dialog open and Accepted empty. When
// the size reader returns neither a refusal nor micrometres, the settings are accepted without a
// module size.
void Accept(HWND Dialog, TDialog& D)
{
    const tasselgrid::TQuietZoneField quiet =
        tasselgrid::ReadQuietZone(FieldText(Dialog, IdSettingsQuietZone), D.Language);
    if (!quiet.QuietZone) {
        Refuse(Dialog, D, IdSettingsQuietZone, quiet.Refusal);
        return;
    }
    TOutputSettings settings = ChosenBackground(Dialog, D);
    settings.QuietZone = *quiet.QuietZone;
    TOutputSettingsAccepted accepted{settings, std::nullopt};
    const std::u16string sizeText = FieldText(Dialog, IdSettingsSize);
    const tasselgrid::TSizeField size = tasselgrid::ReadSizeMillimetres(sizeText, D.Language);
    if (!size.Refusal.empty()) {
        Refuse(Dialog, D, IdSettingsSize, size.Refusal);
        return;
    }
    if (size.Micrometres) {
        // A size is made at the resolution the window writes at.
        if (!D.OutputDpi) {
            Refuse(Dialog, D, IdSettingsSize, Text(D, TText::OutputDpiMessage));
            return;
        }
        const tasselgrid::TSizeChoice choice =
            tasselgrid::ModuleSizeFromField(sizeText, D.Symbol, *D.OutputDpi, D.Language);
        if (!choice.ModuleSize) {
            Refuse(Dialog, D, IdSettingsSize, choice.Refusal);
            return;
        }
        accepted.ModuleSize = choice.ModuleSize;
    }
    D.Accepted = accepted;
    EndDialog(Dialog, IDOK);
}

BOOL OnInitDialog(HWND Dialog, HWND, LPARAM Param)
{
    // The LPARAM is taken as the TDialog address. It is stored before any control exists, so
    // messages sent during creation, such as WM_MEASUREITEM, already find the state.
    TDialog& D = *reinterpret_cast<TDialog*>(Param);
    SetWindowLongPtrW(Dialog, DWLP_USER, Param);
    SetWindowTextW(Dialog, Wide(Text(D, TText::OutputSettingsCaption)));
    SendMessageW(Dialog, WM_SETFONT, reinterpret_cast<WPARAM>(D.Font), FALSE);
    const auto caption = [&](TText Name) { return tasselgrid::WithAccessKey(Name, Text(D, Name), D.Language); };
    // SS_NOPREFIX makes the notes show an ampersand as written instead of as an access-key marker.
    const DWORD note = SS_LEFT | SS_NOPREFIX;
    const DWORD list = CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP;

    // The order of creation is the order of Tab; each label comes just
    // before its control, which Windows then names after it.
    Create(Dialog, D, WC_STATICW, SS_LEFT, IdSettingsQuietZoneLabel, caption(TText::QuietZoneCaption));
    HWND quiet =
        Create(Dialog, D, WC_EDITW, ES_AUTOHSCROLL | WS_TABSTOP, IdSettingsQuietZone,
               D.Settings.QuietZone < 0 ? u"" : tasselgrid::DecimalText(D.Settings.QuietZone), WS_EX_CLIENTEDGE);
    SendMessageW(quiet, EM_LIMITTEXT, 4, 0);
    Create(Dialog, D, WC_STATICW, note, IdSettingsQuietZoneNote, Text(D, TText::QuietZoneNote));
    Create(Dialog, D, WC_STATICW, SS_LEFT, IdSettingsBackgroundLabel, caption(TText::BackgroundCaption));
    HWND background = Create(Dialog, D, WC_COMBOBOXW, list, IdSettingsBackground, u"");
    for (TText item : {TText::BackgroundDesigned, TText::BackgroundColour, TText::BackgroundTransparent})
        SendMessageW(background, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(Text(D, item).c_str()));
    // Transparency takes precedence: settings with both a background colour and Transparent open
    // on the Transparent item.
    SendMessageW(background, CB_SETCURSEL,
                 D.Settings.Transparent  ? Transparent
                 : D.Settings.Background ? Colour
                                         : Designed,
                 0);
    Create(Dialog, D, WC_STATICW, SS_LEFT, IdSettingsColourLabel, caption(TText::BackgroundColourCaption));
    HWND colour = Create(Dialog, D, WC_COMBOBOXW, list | CBS_OWNERDRAWFIXED | CBS_HASSTRINGS, IdSettingsColour, u"");
    FillColorBox(colour, D.Language);
    // Without a stored background colour, the list starts on white, so a switch to Colour begins
    // there.
    SelectColor(colour, D.Settings.Background.value_or(0x00FFFFFF), D.Language);
    // Kept so that a cancelled "More colours…" can return to this item.
    D.ColourIndex = static_cast<int>(SendMessageW(colour, CB_GETCURSEL, 0, 0));
    Create(Dialog, D, WC_STATICW, note, IdSettingsTransparentNote, Text(D, TText::TransparentNote));
    Create(Dialog, D, WC_STATICW, SS_LEFT, IdSettingsSizeLabel, caption(TText::SizeCaption));
    HWND size = Create(Dialog, D, WC_EDITW, ES_AUTOHSCROLL | WS_TABSTOP, IdSettingsSize, u"", WS_EX_CLIENTEDGE);
    SendMessageW(size, EM_LIMITTEXT, 8, 0);
    const std::u16string now =
        D.OutputDpi ? tasselgrid::OutputSizeText(D.Symbol, *D.OutputDpi, D.Language, false) : std::u16string();
    // Without a readable resolution, the note is formatted with an empty current size.
    Create(Dialog, D, WC_STATICW, note, IdSettingsSizeNote, tasselgrid::FormatText(TText::SizeNote, D.Language, {now}));
    Create(Dialog, D, WC_STATICW, note, IdSettingsOutputSize, u"");
    Create(Dialog, D, WC_STATICW, note, IdSettingsWarning, u"");
    Create(Dialog, D, WC_BUTTONW, BS_DEFPUSHBUTTON | WS_TABSTOP, IDOK, Text(D, TText::DialogOk));
    Create(Dialog, D, WC_BUTTONW, BS_PUSHBUTTON | WS_TABSTOP, IDCANCEL, Text(D, TText::DialogCancel));

    // One column, each note wrapped to its width.
    HDC dc = GetDC(Dialog);
    // Filled in by the layout below and passed with the fixed width to CentreOver.
    int height = 0;
    const int width = Scale(D, 380);
    {
        TSelection selected(dc, D.Font);
        TEXTMETRICW tm;
        GetTextMetricsW(dc, &tm);
        const int margin = Scale(D, 11), gap = Scale(D, 6), section = Scale(D, 12), labelGap = Scale(D, 2);
        const int line = tm.tmHeight;
        // The larger of a fixed minimum and the font's height plus padding; with tmHeight 15 at 96
        // dpi, edit = max(21, 23) = 23 and button = max(25, 25) = 25.
        const int edit = std::max(Scale(D, 21), static_cast<int>(tm.tmHeight) + Scale(D, 8));
        const int button = std::max(Scale(D, 25), static_cast<int>(tm.tmHeight) + Scale(D, 10));
        // At 96 dpi: 380 − 2·11 = 358 pixels for every full-width control.
        const int full = width - 2 * margin;
        // The lists as wide as the column: the designed background's item is long.
        const int field = Scale(D, 80), combo = full;
        int y = margin;
        const auto label = [&](int Id) {
            Place(GetDlgItem(Dialog, Id), margin, y, full, line);
            y += line + labelGap;
        };
        const auto wrapped = [&](int Id, int Lines) {
            // Wrapped text gets its measured height, but at least the given number of lines.
            const int h = std::max(TextHeight(dc, FieldText(Dialog, Id), full), Lines * line);
            Place(GetDlgItem(Dialog, Id), margin, y, full, h);
            y += h;
        };
        // A combo box's placed height is its dropped list; y advances by the closed box's real
        // height, read back through GetWindowRect.
        const auto dropDown = [&](HWND Box) {
            Place(Box, margin, y, combo, Scale(D, 300));
            RECT r;
            GetWindowRect(Box, &r);
            y += r.bottom - r.top + gap;
        };
        label(IdSettingsQuietZoneLabel);
        Place(quiet, margin, y, field, edit);
        y += edit + gap;
        wrapped(IdSettingsQuietZoneNote, 1);
        y += section;
        label(IdSettingsBackgroundLabel);
        dropDown(background);
        label(IdSettingsColourLabel);
        // Index −1 sets the height of the selection field, index 0 the height of every list item.
        // Both are set before dropDown so the measured height includes them.
        SendMessageW(colour, CB_SETITEMHEIGHT, static_cast<WPARAM>(-1), Scale(D, 16));
        SendMessageW(colour, CB_SETITEMHEIGHT, 0, Scale(D, 16));
        dropDown(colour);
        wrapped(IdSettingsTransparentNote, 1);
        y += section;
        label(IdSettingsSizeLabel);
        Place(size, margin, y, field, edit);
        y += edit + gap;
        wrapped(IdSettingsSizeNote, 2);
        y += section;
        Place(GetDlgItem(Dialog, IdSettingsOutputSize), margin, y, full, line);
        y += line + gap;
        // Room for the longer warning, in both languages.
        int warning = 0;
        for (TText text : {TText::ContrastLighter, TText::ContrastLow})
            warning = std::max(warning, TextHeight(dc, Text(D, text), full));
        Place(GetDlgItem(Dialog, IdSettingsWarning), margin, y, full, warning);
        y += warning + section;
        const int ok = std::max(Scale(D, 75), TextWidth(dc, Text(D, TText::DialogOk)) + 2 * margin);
        const int cancel = std::max(Scale(D, 75), TextWidth(dc, Text(D, TText::DialogCancel)) + 2 * margin);
        // Cancel sits against the right margin and OK one gap to its left; each is at least 75
        // scaled pixels, or its text plus two margins.
        Place(GetDlgItem(Dialog, IDCANCEL), width - margin - cancel, y, cancel, button);
        Place(GetDlgItem(Dialog, IDOK), width - margin - cancel - gap - ok, y, ok, button);
        height = y + button + margin;
    }
    ReleaseDC(Dialog, dc);
    CentreOver(Dialog, GetWindow(Dialog, GW_OWNER), width, height);
    // Cleared before Update so that later notifications are handled; Update then fills the output
    // size and the warning for the first time.
    D.Building = false;
    Update(Dialog, D);
    SendMessageW(Dialog, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(quiet), TRUE);
    // FALSE because the focus was set above; TRUE would let the system move it to the first tab
    // stop.
    return FALSE;
}

void OnCommand(HWND Dialog, int Id, HWND Control, UINT Code)
{
    TDialog& D = *StateOf(Dialog);
    if (D.Building)
        return;
    switch (Id) {
    case IDOK:
        Accept(Dialog, D);
        return;
    case IDCANCEL:
        EndDialog(Dialog, IDCANCEL);
        return;
    case IdSettingsColour:
        if (Code != CBN_SELCHANGE)
            return;
        // Chosen after the list has closed, not while it is open.
        if (IsMoreColours(Control, Selection(Dialog, Id))) {
            PostMessageW(Dialog, WM_APP, 0, 0);
            return;
        }
        D.ColourIndex = Selection(Dialog, Id);
        Update(Dialog, D);
        return;
    case IdSettingsBackground:
        if (Code == CBN_SELCHANGE)
            Update(Dialog, D);
        return;
    case IdSettingsQuietZone:
    case IdSettingsSize:
        if (Code == EN_CHANGE)
            Update(Dialog, D);
        return;
    default:
        return;
    }
}

HBRUSH OnColor(HWND, HDC Dc, HWND Control, int)
{
    const int id = GetDlgCtrlID(Control);
    // Returning null lets every other static keep the default colours; DialogProc passes that back
    // as FALSE.
    if (id != IdSettingsWarning && id != IdSettingsOutputSize)
        return nullptr;
    SetTextColor(Dc, id == IdSettingsWarning ? kWarningRed : kNoteBlue);
    // The background is painted in the dialog face colour with the matching system brush, so only
    // the text colour differs.
    SetBkColor(Dc, GetSysColor(COLOR_BTNFACE));
    return GetSysColorBrush(COLOR_BTNFACE);
}

INT_PTR CALLBACK DialogProc(HWND Dialog, UINT Message, WPARAM wParam, LPARAM lParam)
{
    TDialog* state = StateOf(Dialog);
    switch (Message) {
    case WM_INITDIALOG:
        // SetDlgMsgResult returns WM_INITDIALOG's result directly instead of through
        // DWLP_MSGRESULT.
        return SetDlgMsgResult(Dialog, Message, HANDLE_WM_INITDIALOG(Dialog, wParam, lParam, OnInitDialog));
    case WM_COMMAND:
        if (state != nullptr)
            HANDLE_WM_COMMAND(Dialog, wParam, lParam, OnCommand);
        return TRUE;
    case WM_APP:
        // "More colours…": the system's colour dialog; cancelled, the colour before.
        if (state != nullptr) {
            HWND colour = GetDlgItem(Dialog, IdSettingsColour);
            // Custom points to the caller's array, so custom colours chosen here remain there for
            // later runs. Whatever the list shows afterwards, a new colour or the restored one,
            // becomes the new ColourIndex.
            ChooseMoreColours(Dialog, colour, state->ColourIndex, state->Language, *state->Custom);
            state->ColourIndex = Selection(Dialog, IdSettingsColour);
            Update(Dialog, *state);
        }
        return TRUE;
    case WM_MEASUREITEM:
        MeasureColorItem(*reinterpret_cast<MEASUREITEMSTRUCT*>(lParam),
                         MulDiv(16, state != nullptr ? state->Dpi : 96, 96));
        return TRUE;
    case WM_DRAWITEM:
        // Only the colour list is owner-drawn in this dialog, so every WM_DRAWITEM here belongs to
        // it.
        DrawColorItem(*reinterpret_cast<const DRAWITEMSTRUCT*>(lParam));
        return TRUE;
    case WM_CTLCOLORSTATIC:
        if (state != nullptr)
            return reinterpret_cast<INT_PTR>(
                OnColor(Dialog, reinterpret_cast<HDC>(wParam), reinterpret_cast<HWND>(lParam), CTLCOLOR_STATIC));
        return FALSE;
    default:
        return FALSE;
    }
}

}  // namespace

std::optional<TOutputSettingsAccepted> RunOutputSettingsDialog(HWND Owner, TLanguage Language, HFONT Font, int Dpi,
                                                               const TOutputSettings& Settings,
                                                               const TOutputSymbol& Symbol,
                                                               const std::u16string& DpiText, COLORREF (&Custom)[16])
{
    TDialog dialog;
    dialog.Language = Language;
    dialog.Font = Font;
    dialog.Dpi = Dpi;
    dialog.Settings = Settings;
    dialog.Symbol = Symbol;
    // Read once per run: a refused resolution leaves OutputDpi empty, which disables size entry
    // and the size notes.
    dialog.OutputDpi = tasselgrid::ReadOutputDpi(DpiText);
    dialog.Custom = &Custom;

    const INT_PTR result = RunDialog(Owner, DialogProc, reinterpret_cast<LPARAM>(&dialog));
    // Cancel, the close box or any result other than IDOK yield no settings. On IDOK, Accept has
    // just filled Accepted.
    if (result != IDOK)
        return std::nullopt;
    return dialog.Accepted;
}
