#include "winapp/ContentDialog.h"

#include <commctrl.h>
#include <windowsx.h>

#include <algorithm>
#include <map>
#include <vector>

#include "program/CodePageConversion.h"
#include "program/Colors.h"
#include "program/TextData.h"
#include "program/content/ContentForm.h"
#include "unicode/Utf.h"
#include "winapp/ControlIds.h"
#include "winapp/DialogParts.h"
#include "winapp/Gdi.h"
#include "winapp/WinText.h"

namespace {

using tasselgrid::TContentField;
using tasselgrid::TContentKind;
using tasselgrid::TFieldType;
using tasselgrid::TFieldValues;
using tasselgrid::TLanguage;
using tasselgrid::TText;

constexpr COLORREF kRemarkBlue = tasselgrid::kLayoutColors.Heading.ColorRef();
constexpr COLORREF kRefusalRed = tasselgrid::kLayoutColors.Input.ColorRef();

// The controls of one field: its label (none for a switch, whose check box
// carries the caption), the control, and a secret's "Show".
struct TFieldControls {
    const TContentField* Field = nullptr;
    HWND Label = nullptr;
    HWND Control = nullptr;
    HWND Show = nullptr;
};

// Sizes at the dialog's resolution and in its font.
struct TMetrics {
    int Margin = 11;
    int Gap = 6;          // between a control and the next, and between columns
    int Section = 12;     // between the parts of the dialog
    int LabelGap = 2;     // between a label and its control
    int Line = 13;        // a line of text
    int Edit = 21;        // a one-line edit
    int Combo = 21;       // a drop-down list's field
    int ComboList = 200;  // its open list
    int Check = 17;       // a check box
    int CheckBox = 22;    // a check box's box and the space after it
    int Button = 25;
    int ButtonWidth = 75;
    int Width = 600;       // the client area's
    int FieldsHeight = 0;  // the fields' area: what the kind with the most fields takes
};

struct TDialog {
    TLanguage Language = TLanguage::English;
    HFONT Font = nullptr;
    int Dpi = 96;
    TMetrics Metrics;
    // Each kind's values, kept while another kind is chosen.
    std::map<TContentKind, TFieldValues> Values;
    TContentKind Kind = TContentKind::Text;
    bool Edited = false;  // the text field no longer holds what the fields made
    std::vector<TFieldControls> Fields;
    wchar_t PasswordChar = 0x25CF;  // the masked edit's own, put back when "Show" is unchecked
    bool Building = true;           // no change reaches the handler while the fields are made
    bool Tried = false;             // OK pressed on refused values: the refusal in red
    tasselgrid::TContentFormView View;
    std::optional<TContentAccepted> Accepted;
};

TDialog* StateOf(HWND Dialog) { return reinterpret_cast<TDialog*>(GetWindowLongPtrW(Dialog, DWLP_USER)); }

std::u16string Text(const TDialog& D, TText Name) { return std::u16string(tasselgrid::Text(Name, D.Language)); }

std::u16string Widen(std::string_view Utf8) { return unicode::Utf8ToUtf16(Utf8).value_or(std::u16string()); }

// Line breaks as a multi-line edit shows them: CR LF.
std::u16string ForEdit(std::string_view Utf8) { return tasselgrid::FieldTextToData(Widen(Utf8)); }

HWND Create(HWND Dialog, const TDialog& D, const wchar_t* Class, DWORD Style, int Id, std::u16string_view Caption,
            DWORD ExStyle = 0)
{
    return CreateControl(Dialog, D.Font, Class, Style, Id, Caption, ExStyle);
}

// Puts Control after Previous in the order of the dialog's children, which
// is the order of Tab and the one by which Windows names a control after the
// label before it.
void After(HWND Control, HWND Previous)
{
    SetWindowPos(Control, Previous, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
}

// The fields the dialog shows: all but the automatic ones, which it keeps.
std::vector<const TContentField*> ShownFields(TContentKind Kind)
{
    std::vector<const TContentField*> shown;
    for (const TContentField& field : tasselgrid::KindInfo(Kind).Fields)
        if (field.Type != TFieldType::Automatic)
            shown.push_back(&field);
    return shown;
}

// The fields in rows: one-line fields side by side, in as many columns as
// their number asks (a contact's twenty in three), a multi-line field in a
// row of its own across the dialog.
struct TFieldRow {
    std::vector<size_t> Cells;  // indexes into ShownFields
    bool Lines = false;
};

int Columns(const std::vector<const TContentField*>& Shown)
{
    const auto n =
        std::count_if(Shown.begin(), Shown.end(), [](const TContentField* F) { return F->Type != TFieldType::Lines; });
    return n >= 9 ? 3 : n >= 2 ? 2 : 1;
}

std::vector<TFieldRow> FieldRows(const std::vector<const TContentField*>& Shown)
{
    const size_t columns = static_cast<size_t>(Columns(Shown));
    std::vector<TFieldRow> rows;
    TFieldRow row;
    for (size_t i = 0; i < Shown.size(); ++i) {
        if (Shown[i]->Type == TFieldType::Lines) {
            if (!row.Cells.empty())
                rows.push_back(std::exchange(row, {}));
            rows.push_back({{i}, true});
            continue;
        }
        row.Cells.push_back(i);
        if (row.Cells.size() == columns)
            rows.push_back(std::exchange(row, {}));
    }
    if (!row.Cells.empty())
        rows.push_back(row);
    return rows;
}

int ControlHeight(const TMetrics& M, TFieldType Type)
{
    switch (Type) {
    case TFieldType::Choice:
        return M.Combo;
    case TFieldType::Switch:
        return M.Check;
    default:
        return M.Edit;
    }
}

// Lays the kind's fields out from Top: returns the height they take, their
// multi-line fields at three lines at least; or, given Fields (the kind's
// own controls), moves them there, the multi-line fields sharing what Height
// leaves over, and returns the height they then take.
int LayOutFields(const TDialog& D, HDC Dc, TContentKind Kind, int Top, int Height,
                 const std::vector<TFieldControls>* Fields)
{
    const TMetrics& M = D.Metrics;
    const std::vector<const TContentField*> shown = ShownFields(Kind);
    const std::vector<TFieldRow> rows = FieldRows(shown);
    const int full = M.Width - 2 * M.Margin;
    const int columns = Columns(shown);
    const int cell = (full - (columns - 1) * M.Gap) / columns;
    const int leastLines = 3 * M.Line + 8;

    std::vector<int> labelHeights;
    int taken = 0;
    int linesRows = 0;
    for (const TFieldRow& row : rows) {
        int label = 0;
        for (size_t i : row.Cells)
            if (shown[i]->Type != TFieldType::Switch)
                label = std::max(label, TextHeight(Dc, Text(D, shown[i]->Caption), row.Lines ? full : cell));
        labelHeights.push_back(label);
        int control = row.Lines ? leastLines : 0;
        for (size_t i : row.Cells)
            control = std::max(control, ControlHeight(M, shown[i]->Type));
        taken += (label > 0 ? label + M.LabelGap : 0) + control;
        linesRows += row.Lines ? 1 : 0;
    }
    taken += static_cast<int>(rows.size() > 0 ? rows.size() - 1 : 0) * M.Gap;
    if (Fields == nullptr)
        return taken;

    const int spare = linesRows > 0 ? std::max(0, Height - taken) : 0;
    int y = Top;
    int linesSeen = 0;
    for (size_t r = 0; r < rows.size(); ++r) {
        const TFieldRow& row = rows[r];
        const int label = labelHeights[r];
        int control = 0;
        if (row.Lines) {
            // The rows of lines share what is left, the last taking the rest.
            ++linesSeen;
            control = leastLines + spare / linesRows + (linesSeen == linesRows ? spare % linesRows : 0);
        } else {
            for (size_t i : row.Cells)
                control = std::max(control, ControlHeight(M, shown[i]->Type));
        }
        const int controlTop = y + (label > 0 ? label + M.LabelGap : 0);
        for (size_t c = 0; c < row.Cells.size(); ++c) {
            const TFieldControls& f = (*Fields)[row.Cells[c]];
            const int left = M.Margin + static_cast<int>(c) * (cell + M.Gap);
            const int width = row.Lines ? full : cell;
            if (f.Label != nullptr)
                Place(f.Label, left, y, width, label);
            switch (f.Field->Type) {
            case TFieldType::Choice:
                Place(f.Control, left, controlTop, width, M.ComboList);
                break;
            case TFieldType::Switch:
                Place(f.Control, left, controlTop + (control - M.Check) / 2, width, M.Check);
                break;
            case TFieldType::Secret: {
                const int show = TextWidth(Dc, Text(D, TText::ShowPassword)) + M.CheckBox;
                Place(f.Control, left, controlTop, width - show - M.Gap, M.Edit);
                Place(f.Show, left + width - show, controlTop + (M.Edit - M.Check) / 2, show, M.Check);
                break;
            }
            default:
                Place(f.Control, left, controlTop, width, row.Lines ? control : M.Edit);
                break;
            }
        }
        y = controlTop + control + M.Gap;
    }
    return rows.empty() ? 0 : y - M.Gap - Top;
}

// The field controls of the chosen kind, made from its values, in the order
// of Tab after the kind list.
void CreateFields(HWND Dialog, TDialog& D)
{
    const TFieldValues& values = D.Values[D.Kind];
    HWND previous = GetDlgItem(Dialog, IdContentKind);
    const std::vector<const TContentField*> shown = ShownFields(D.Kind);
    for (size_t i = 0; i < shown.size(); ++i) {
        const TContentField& field = *shown[i];
        const int id = IdContentFields + 3 * static_cast<int>(i);
        const std::string& value = tasselgrid::FieldValue(values, field.Name);
        TFieldControls f;
        f.Field = &field;
        const auto add = [&](HWND Control) {
            After(Control, previous);
            previous = Control;
            return Control;
        };
        if (field.Type != TFieldType::Switch)
            f.Label = add(Create(Dialog, D, WC_STATICW, SS_LEFT | SS_NOPREFIX, id, Text(D, field.Caption)));
        switch (field.Type) {
        case TFieldType::Choice: {
            f.Control = add(Create(Dialog, D, WC_COMBOBOXW, CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP, id + 1, u""));
            int selected = 0;
            for (size_t c = 0; c < field.Choices.size(); ++c) {
                const std::u16string caption = Text(D, field.Choices[c].Caption);
                SendMessageW(f.Control, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(caption.c_str()));
                if (field.Choices[c].Name == value)
                    selected = static_cast<int>(c);
            }
            SendMessageW(f.Control, CB_SETCURSEL, static_cast<WPARAM>(selected), 0);
            break;
        }
        case TFieldType::Switch:
            f.Control =
                add(Create(Dialog, D, WC_BUTTONW, BS_AUTOCHECKBOX | WS_TABSTOP, id + 1, Text(D, field.Caption)));
            Button_SetCheck(f.Control, tasselgrid::SwitchOn(value) ? BST_CHECKED : BST_UNCHECKED);
            break;
        case TFieldType::Lines:
            f.Control =
                add(Create(Dialog, D, WC_EDITW, ES_MULTILINE | ES_WANTRETURN | ES_AUTOVSCROLL | WS_VSCROLL | WS_TABSTOP,
                           id + 1, ForEdit(value), WS_EX_CLIENTEDGE));
            break;
        case TFieldType::Secret:
            f.Control = add(Create(Dialog, D, WC_EDITW, ES_AUTOHSCROLL | ES_PASSWORD | WS_TABSTOP, id + 1, Widen(value),
                                   WS_EX_CLIENTEDGE));
            if (const auto c = static_cast<wchar_t>(SendMessageW(f.Control, EM_GETPASSWORDCHAR, 0, 0)); c != 0)
                D.PasswordChar = c;
            f.Show =
                add(Create(Dialog, D, WC_BUTTONW, BS_AUTOCHECKBOX | WS_TABSTOP, id + 2, Text(D, TText::ShowPassword)));
            break;
        default:
            f.Control =
                add(Create(Dialog, D, WC_EDITW, ES_AUTOHSCROLL | WS_TABSTOP, id + 1, Widen(value), WS_EX_CLIENTEDGE));
            break;
        }
        D.Fields.push_back(f);
    }
}

void DestroyFields(TDialog& D)
{
    for (const TFieldControls& f : D.Fields)
        for (HWND h : {f.Label, f.Control, f.Show})
            if (h != nullptr)
                DestroyWindow(h);
    D.Fields.clear();
}

// The values as the controls hold them, each line break as CR LF (as the
// text field will hold it), into the chosen kind's.
void ReadFields(TDialog& D)
{
    TFieldValues& values = D.Values[D.Kind];
    for (const TFieldControls& f : D.Fields) {
        std::string& value = values[std::string(f.Field->Name)];
        switch (f.Field->Type) {
        case TFieldType::Choice: {
            const auto i = static_cast<size_t>(SendMessageW(f.Control, CB_GETCURSEL, 0, 0));
            value = i < f.Field->Choices.size() ? std::string(f.Field->Choices[i].Name) : std::string();
            break;
        }
        case TFieldType::Switch:
            value = Button_GetCheck(f.Control) == BST_CHECKED ? "true" : "";
            break;
        default:
            value = unicode::Utf16ToUtf8(tasselgrid::FieldTextToData(ToU16(WindowText(f.Control))));
            break;
        }
    }
}

int ViewLeast(const TMetrics& M) { return M.Line + M.LabelGap + 5 * M.Line + 8; }

// The text's view from Top down to the refusal: five lines at least, and
// what a kind of few fields leaves free.
void PlaceView(HWND Dialog, const TDialog& D, int Top)
{
    const TMetrics& M = D.Metrics;
    const int full = M.Width - 2 * M.Margin;
    RECT status;
    GetWindowRect(GetDlgItem(Dialog, IdContentStatus), &status);
    MapWindowPoints(HWND_DESKTOP, Dialog, reinterpret_cast<POINT*>(&status), 2);
    Place(GetDlgItem(Dialog, IdContentViewLabel), M.Margin, Top, full, M.Line);
    const int view = Top + M.Line + M.LabelGap;
    Place(GetDlgItem(Dialog, IdContentView), M.Margin, view, full, status.top - M.Gap - view);
}

// The refusal and the buttons below the text's view, which starts at Top;
// returns the client height.
int LayOutBelow(HWND Dialog, const TDialog& D, HDC Dc, int Top)
{
    const TMetrics& M = D.Metrics;
    const int full = M.Width - 2 * M.Margin;
    int y = Top + ViewLeast(M) + M.Gap;
    // Room for three lines: the longest refusal, or both remarks.
    Place(GetDlgItem(Dialog, IdContentStatus), M.Margin, y, full, 3 * M.Line);
    y += 3 * M.Line + M.Section;
    const int ok = std::max(M.ButtonWidth, TextWidth(Dc, Text(D, TText::DialogOk)) + 2 * M.Margin);
    const int cancel = std::max(M.ButtonWidth, TextWidth(Dc, Text(D, TText::DialogCancel)) + 2 * M.Margin);
    Place(GetDlgItem(Dialog, IDCANCEL), M.Width - M.Margin - cancel, y, cancel, M.Button);
    Place(GetDlgItem(Dialog, IDOK), M.Width - M.Margin - cancel - M.Gap - ok, y, ok, M.Button);
    return y + M.Button + M.Margin;
}

// The suggestion's button at the left of OK, as wide as its caption allows.
void PlaceSuggestion(HWND Dialog, const TDialog& D)
{
    const TMetrics& M = D.Metrics;
    HWND button = GetDlgItem(Dialog, IdContentSuggestion);
    RECT ok;
    GetWindowRect(GetDlgItem(Dialog, IDOK), &ok);
    MapWindowPoints(HWND_DESKTOP, Dialog, reinterpret_cast<POINT*>(&ok), 2);
    HDC dc = GetDC(Dialog);
    int width = 0;
    {
        TSelection selected(dc, D.Font);
        width = TextWidth(dc, ToU16(WindowText(button))) + 2 * M.Margin;
    }
    ReleaseDC(Dialog, dc);
    Place(button, M.Margin, ok.top, std::min(width, static_cast<int>(ok.left) - M.Gap - M.Margin), M.Button);
}

// The field of that name, or none (an automatic one).
const TFieldControls* FindControls(const TDialog& D, std::string_view Name)
{
    for (const TFieldControls& f : D.Fields)
        if (f.Field->Name == Name)
            return &f;
    return nullptr;
}

// The text the values make, or why not, and the remarks, as they change.
void Update(HWND Dialog, TDialog& D)
{
    ReadFields(D);
    D.View = tasselgrid::ViewContentForm(D.Kind, D.Values[D.Kind], D.Language, tasselgrid::ProcessCodePage());
    // A masked password is masked in the text shown too.
    std::string shown = D.View.Text.value_or(std::string());
    for (const TFieldControls& f : D.Fields)
        if (D.View.Text && f.Show != nullptr && Button_GetCheck(f.Show) != BST_CHECKED) {
            shown = tasselgrid::MaskedText(D.Kind, D.Values[D.Kind], *D.View.Text);
            break;
        }
    SetWindowTextW(GetDlgItem(Dialog, IdContentView), Wide(ForEdit(shown)));
    std::u16string status = D.View.Refusal;
    for (const std::u16string& note : D.View.Notes)
        status += (status.empty() ? u"" : u"\r\n") + note;
    SetWindowTextW(GetDlgItem(Dialog, IdContentStatus), Wide(status));
    HWND suggestion = GetDlgItem(Dialog, IdContentSuggestion);
    if (D.View.Suggestion) {
        SetWindowTextW(suggestion,
                       Wide(tasselgrid::FormatText(TText::UseSuggestion, D.Language, {Widen(*D.View.Suggestion)})));
        PlaceSuggestion(Dialog, D);
    }
    // Hidden with the focus on it: the focus goes on to OK, not nowhere.
    if (!D.View.Suggestion && GetFocus() == suggestion)
        SendMessageW(Dialog, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(GetDlgItem(Dialog, IDOK)), TRUE);
    ShowWindow(suggestion, D.View.Suggestion ? SW_SHOWNA : SW_HIDE);
    if (D.View.Text)
        D.Tried = false;
    InvalidateRect(GetDlgItem(Dialog, IdContentStatus), nullptr, TRUE);
}

void ChooseKind(HWND Dialog, TDialog& D, TContentKind Kind)
{
    ReadFields(D);
    D.Building = true;
    DestroyFields(D);
    D.Kind = Kind;
    tasselgrid::FillAutomaticFields(Kind, D.Values[Kind]);
    CreateFields(Dialog, D);
    HDC dc = GetDC(Dialog);
    {
        TSelection selected(dc, D.Font);
        RECT combo;
        GetWindowRect(GetDlgItem(Dialog, IdContentKind), &combo);
        MapWindowPoints(HWND_DESKTOP, Dialog, reinterpret_cast<POINT*>(&combo), 2);
        const int top = combo.bottom + D.Metrics.Section;
        const int height = LayOutFields(D, dc, Kind, top, D.Metrics.FieldsHeight, &D.Fields);
        PlaceView(Dialog, D, top + height + D.Metrics.Section);
    }
    ReleaseDC(Dialog, dc);
    D.Building = false;
    D.Tried = false;
    Update(Dialog, D);
    RedrawWindow(Dialog, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN);
}

// OK: the text into the text field, or the refusal with the focus in the
// refused field, the dialog staying open.
void Accept(HWND Dialog, TDialog& D)
{
    Update(Dialog, D);
    if (D.View.Text) {
        D.Accepted = TContentAccepted{*D.View.Text, {D.Kind, D.Values[D.Kind]}};
        EndDialog(Dialog, IDOK);
        return;
    }
    D.Tried = true;
    InvalidateRect(GetDlgItem(Dialog, IdContentStatus), nullptr, TRUE);
    MessageBeep(MB_ICONWARNING);
    const TFieldControls* refused = FindControls(D, D.View.RefusedField);
    HWND focus = refused != nullptr ? refused->Control : GetDlgItem(Dialog, IdContentKind);
    SendMessageW(Dialog, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(focus), TRUE);
}

void MeasureMetrics(HWND Dialog, TDialog& D, HDC Dc)
{
    TMetrics& M = D.Metrics;
    const auto scale = [&](int Pixels) { return MulDiv(Pixels, D.Dpi, 96); };
    TEXTMETRICW tm;
    GetTextMetricsW(Dc, &tm);
    M.Margin = scale(11);
    M.Gap = scale(6);
    M.Section = scale(12);
    M.LabelGap = scale(2);
    M.Line = tm.tmHeight;
    M.Edit = std::max(scale(21), static_cast<int>(tm.tmHeight) + scale(8));
    M.Check = std::max(scale(17), static_cast<int>(tm.tmHeight) + scale(4));
    M.CheckBox = scale(22);
    M.Button = std::max(scale(25), static_cast<int>(tm.tmHeight) + scale(10));
    M.ButtonWidth = scale(75);
    M.ComboList = scale(200);
    M.Width = scale(600);
    // A drop-down list's field takes its height from the font.
    HWND kind = GetDlgItem(Dialog, IdContentKind);
    SetWindowPos(kind, nullptr, 0, 0, M.ButtonWidth, M.ComboList, SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOMOVE);
    RECT combo;
    GetWindowRect(kind, &combo);
    M.Combo = combo.bottom - combo.top;
}

BOOL OnInitDialog(HWND Dialog, HWND, LPARAM Param)
{
    TDialog& D = *reinterpret_cast<TDialog*>(Param);
    SetWindowLongPtrW(Dialog, DWLP_USER, Param);
    SetWindowTextW(Dialog, Wide(Text(D, TText::ContentDialogCaption)));
    SendMessageW(Dialog, WM_SETFONT, reinterpret_cast<WPARAM>(D.Font), FALSE);

    // The order of creation is the order of Tab; each label comes just
    // before its control, which Windows then names after it.
    HWND edited = Create(Dialog, D, WC_STATICW, SS_LEFT | SS_NOPREFIX, IdContentEdited,
                         D.Edited ? Text(D, TText::ContentTextEdited) : u"");
    ShowWindow(edited, D.Edited ? SW_SHOWNA : SW_HIDE);
    Create(Dialog, D, WC_STATICW, SS_LEFT | SS_NOPREFIX, IdContentKindLabel, Text(D, TText::ContentKindCaption));
    HWND kind = Create(Dialog, D, WC_COMBOBOXW, CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP, IdContentKind, u"");
    for (const tasselgrid::TContentKindInfo& info : tasselgrid::ContentKinds()) {
        const std::u16string caption = Text(D, info.Caption);
        SendMessageW(kind, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(caption.c_str()));
    }
    SendMessageW(kind, CB_SETCURSEL, static_cast<WPARAM>(D.Kind), 0);
    Create(Dialog, D, WC_STATICW, SS_LEFT | SS_NOPREFIX, IdContentViewLabel, Text(D, TText::ContentTextCaption));
    Create(Dialog, D, WC_EDITW, ES_MULTILINE | ES_READONLY | ES_AUTOVSCROLL | WS_VSCROLL | WS_TABSTOP, IdContentView,
           u"", WS_EX_CLIENTEDGE);
    Create(Dialog, D, WC_STATICW, SS_LEFT | SS_NOPREFIX, IdContentStatus, u"");
    ShowWindow(Create(Dialog, D, WC_BUTTONW, BS_PUSHBUTTON | WS_TABSTOP, IdContentSuggestion, u""), SW_HIDE);
    Create(Dialog, D, WC_BUTTONW, BS_DEFPUSHBUTTON | WS_TABSTOP, IDOK, Text(D, TText::DialogOk));
    Create(Dialog, D, WC_BUTTONW, BS_PUSHBUTTON | WS_TABSTOP, IDCANCEL, Text(D, TText::DialogCancel));

    // One size for every kind: that of the kind with the most fields, so
    // that choosing another moves nothing below the fields.
    HDC dc = GetDC(Dialog);
    int height = 0;
    {
        TSelection selected(dc, D.Font);
        TMetrics& M = D.Metrics;
        MeasureMetrics(Dialog, D, dc);
        const int full = M.Width - 2 * M.Margin;
        int y = M.Margin;
        if (D.Edited) {
            const int lines = TextHeight(dc, Text(D, TText::ContentTextEdited), full);
            Place(edited, M.Margin, y, full, lines);
            y += lines + M.Section;
        }
        Place(GetDlgItem(Dialog, IdContentKindLabel), M.Margin, y, full, M.Line);
        y += M.Line + M.LabelGap;
        Place(kind, M.Margin, y, (full - M.Gap) / 2, M.ComboList);
        y += M.Combo + M.Section;
        for (const tasselgrid::TContentKindInfo& info : tasselgrid::ContentKinds())
            M.FieldsHeight = std::max(M.FieldsHeight, LayOutFields(D, dc, info.Kind, y, 0, nullptr));
        height = LayOutBelow(Dialog, D, dc, y + M.FieldsHeight + M.Section);
    }
    ReleaseDC(Dialog, dc);
    CentreOver(Dialog, GetWindow(Dialog, GW_OWNER), D.Metrics.Width, height);

    D.Building = false;
    ChooseKind(Dialog, D, D.Kind);
    // The kind first: what the dialog makes is chosen there.
    SendMessageW(Dialog, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(kind), TRUE);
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
    case IdContentKind:
        if (Code == CBN_SELCHANGE) {
            const auto kind = static_cast<size_t>(SendMessageW(Control, CB_GETCURSEL, 0, 0));
            if (kind < tasselgrid::ContentKinds().size() && tasselgrid::ContentKinds()[kind].Kind != D.Kind)
                ChooseKind(Dialog, D, tasselgrid::ContentKinds()[kind].Kind);
        }
        return;
    case IdContentSuggestion:
        // Put in at the user's word only, into the field it is for.
        if (Code == BN_CLICKED && D.View.Suggestion) {
            if (const TFieldControls* f = FindControls(D, D.View.RefusedField)) {
                SetWindowTextW(f->Control, Wide(ForEdit(*D.View.Suggestion)));
                Update(Dialog, D);
                SendMessageW(Dialog, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(f->Control), TRUE);
            }
        }
        return;
    default:
        break;
    }
    for (const TFieldControls& f : D.Fields) {
        if (Control == f.Show && Code == BN_CLICKED) {
            const bool shown = Button_GetCheck(f.Show) == BST_CHECKED;
            SendMessageW(f.Control, EM_SETPASSWORDCHAR, shown ? 0 : D.PasswordChar, 0);
            InvalidateRect(f.Control, nullptr, TRUE);
            Update(Dialog, D);
            return;
        }
        if (Control == f.Control && (Code == EN_CHANGE || Code == CBN_SELCHANGE || Code == BN_CLICKED)) {
            Update(Dialog, D);
            return;
        }
    }
}

HBRUSH OnColor(HWND Dialog, HDC Dc, HWND Control, int)
{
    const TDialog& D = *StateOf(Dialog);
    const int id = GetDlgCtrlID(Control);
    if (id == IdContentEdited || (id == IdContentStatus && D.Tried && !D.View.Refusal.empty())) {
        SetTextColor(Dc, id == IdContentEdited ? kRemarkBlue : kRefusalRed);
        SetBkColor(Dc, GetSysColor(COLOR_BTNFACE));
        return GetSysColorBrush(COLOR_BTNFACE);
    }
    return nullptr;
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
    case WM_CTLCOLORSTATIC:
        if (StateOf(Dialog) != nullptr)
            return reinterpret_cast<INT_PTR>(
                OnColor(Dialog, reinterpret_cast<HDC>(wParam), reinterpret_cast<HWND>(lParam), CTLCOLOR_STATIC));
        return FALSE;
    default:
        return FALSE;
    }
}

}  // namespace

std::optional<TContentAccepted> RunContentDialog(HWND Owner, TLanguage Language, HFONT Font, int Dpi,
                                                 std::string_view FieldText,
                                                 const std::optional<tasselgrid::TContent>& Made)
{
    TDialog dialog;
    dialog.Language = Language;
    dialog.Font = Font;
    dialog.Dpi = Dpi;
    tasselgrid::TContentFormStart start = tasselgrid::StartContentForm(FieldText, Made);
    dialog.Kind = start.Kind;
    dialog.Values[start.Kind] = std::move(start.Values);
    dialog.Edited = start.TextEdited;

    const INT_PTR result = RunDialog(Owner, DialogProc, reinterpret_cast<LPARAM>(&dialog));
    if (result != IDOK)
        return std::nullopt;
    return std::move(dialog.Accepted);
}
