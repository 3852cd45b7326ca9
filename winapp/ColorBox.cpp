/*
 * Fills, draws and reads an owner-drawn combo box of colours: the program core's plain colours,
 * then twelve system colours, then a "More colours…" item that opens the common colour dialog.
 * Each item's data marks its kind in the top byte, and Resolve turns it into RGB when used, so
 * system entries follow the current settings. A colour picked in the dialog, or set by SelectColor
 * without a plain match, becomes one custom entry just before the last item. The other calls rely
 * on the order of items that FillColorBox gives.
 */
#include "winapp/ColorBox.h"

#include <commdlg.h>

#include <iterator>
#include <string>

#include "program/Colors.h"
#include "program/OutputSettings.h"
#include "winapp/Gdi.h"

namespace {

using tasselgrid::TText;

// Item data: 0x00BBGGRR, a GetSysColor index with the top byte set, the
// custom entry's 0x00BBGGRR with a top byte of its own, or the last item's mark.
constexpr LPARAM kSystemFlag = 0x7F000000;
constexpr LPARAM kCustomFlag = 0x7E000000;
constexpr LPARAM kMoreColours = 0x7D000000;
// The mask leaves bit 31 out, and the three kinds differ in the bits it keeps: 0x7F system, 0x7E
// custom, 0x7D the last item. RGB() values have zero there.
constexpr LPARAM kTopByte = 0x7F000000;

struct TColorItem {
    TText Name;
    LPARAM Value;
};

// The system colours, after the program core's plain ones.
const TColorItem kSystemColors[] = {
    {TText::ColourWindow, kSystemFlag | COLOR_WINDOW},
    {TText::ColourWindowText, kSystemFlag | COLOR_WINDOWTEXT},
    {TText::ColourBase, kSystemFlag | COLOR_BTNHIGHLIGHT},
    {TText::ColourText, kSystemFlag | COLOR_BTNTEXT},
    {TText::ColourButtonFace, kSystemFlag | COLOR_BTNFACE},
    {TText::ColourButtonText, kSystemFlag | COLOR_BTNTEXT},
    {TText::ColourHighlight, kSystemFlag | COLOR_HIGHLIGHT},
    {TText::ColourHighlightText, kSystemFlag | COLOR_HIGHLIGHTTEXT},
    {TText::ColourToolTip, kSystemFlag | COLOR_INFOBK},
    {TText::ColourToolTipText, kSystemFlag | COLOR_INFOTEXT},
    {TText::ColourLink, kSystemFlag | COLOR_HOTLIGHT},
    {TText::ColourShadow, kSystemFlag | COLOR_3DDKSHADOW},
};

// A system entry's low byte is its GetSysColor index, read anew on each call. Any other value
// gives its low 24 bits, e.g. 0x7E0080FF gives 0x0080FF.
COLORREF Resolve(LPARAM Value)
{
    if ((Value & kTopByte) == kSystemFlag)
        return GetSysColor(static_cast<int>(Value & 0xFF));
    return static_cast<COLORREF>(Value & 0xFFFFFF);
}

LPARAM ItemData(HWND Box, LRESULT Index)
{
    return static_cast<LPARAM>(SendMessageW(Box, CB_GETITEMDATA, static_cast<WPARAM>(Index), 0));
}

// The custom entry, made or renamed for Color, selected.
void SelectCustom(HWND Box, COLORREF Color, tasselgrid::TLanguage Language)
{
    const std::u16string name = tasselgrid::CustomColourName(Color & 0xFFFFFF, Language);
    const auto count = SendMessageW(Box, CB_GETCOUNT, 0, 0);
    // Before "More colours…", the last item.
    LRESULT at = count - 1;
    // At most one custom entry is kept. An earlier one at count - 2 is deleted and the new one
    // takes its place: with "More colours…" at 20, the old entry at 19 goes and the new one goes
    // in at 19.
    if (count >= 2 && (ItemData(Box, count - 2) & kTopByte) == kCustomFlag) {
        at = count - 2;
        SendMessageW(Box, CB_DELETESTRING, static_cast<WPARAM>(at), 0);
    }
    at = SendMessageW(Box, CB_INSERTSTRING, static_cast<WPARAM>(at), reinterpret_cast<LPARAM>(name.c_str()));
    SendMessageW(Box, CB_SETITEMDATA, static_cast<WPARAM>(at), kCustomFlag | static_cast<LPARAM>(Color & 0xFFFFFF));
    SendMessageW(Box, CB_SETCURSEL, static_cast<WPARAM>(at), 0);
}

}  // namespace

void FillColorBox(HWND Box, tasselgrid::TLanguage Language)
{
    const auto add = [&](TText Name, LPARAM Value) {
        const std::u16string name(tasselgrid::Text(Name, Language));
        const auto index = SendMessageW(Box, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(name.c_str()));
        SendMessageW(Box, CB_SETITEMDATA, static_cast<WPARAM>(index), Value);
    };
    for (const tasselgrid::TPlainColor& c : tasselgrid::kPlainColors)
        add(c.Name, RGB(c.Red, c.Green, c.Blue));
    for (const TColorItem& item : kSystemColors)
        add(item.Name, item.Value);
    add(TText::MoreColours, kMoreColours);
    SendMessageW(Box, CB_SETCURSEL, 0, 0);
}

// CB_GETCURSEL gives -1 with no selection, hence the check before reading item data.
bool IsMoreColours(HWND Box, int Index) { return Index >= 0 && ItemData(Box, Index) == kMoreColours; }

bool ChooseMoreColours(HWND Owner, HWND Box, int Previous, tasselgrid::TLanguage Language, COLORREF (&Custom)[16])
{
    CHOOSECOLORW choice{};
    choice.lStructSize = sizeof choice;
    choice.hwndOwner = Owner;
    // Opens on the colour at Previous, or black if there is none. The dialog reads and writes
    // Custom, so passing the same array keeps its sixteen custom colours between calls.
    choice.rgbResult = Previous >= 0 ? Resolve(ItemData(Box, Previous)) : 0;
    choice.lpCustColors = Custom;
    choice.Flags = CC_RGBINIT | CC_FULLOPEN | CC_ANYCOLOR;
    if (!ChooseColorW(&choice)) {
        // Cancelled: the item at Previous is selected again, and a Previous of -1 clears the
        // selection.
        SendMessageW(Box, CB_SETCURSEL, static_cast<WPARAM>(Previous), 0);
        return false;
    }
    SelectCustom(Box, choice.rgbResult, Language);
    return true;
}

void SelectColor(HWND Box, COLORREF Color, tasselgrid::TLanguage Language)
{
    const auto count = SendMessageW(Box, CB_GETCOUNT, 0, 0);
    for (LRESULT i = 0; i < count; ++i) {
        const LPARAM data = ItemData(Box, i);
        // Only plain entries match. A colour equal to a system colour's current value, or to the
        // custom entry, still goes to SelectCustom, which replaces the custom entry.
        if ((data & kTopByte) == 0 && static_cast<COLORREF>(data) == (Color & 0xFFFFFF)) {
            SendMessageW(Box, CB_SETCURSEL, static_cast<WPARAM>(i), 0);
            return;
        }
    }
    SelectCustom(Box, Color, Language);
}

COLORREF SelectedColor(HWND Box)
{
    const auto index = SendMessageW(Box, CB_GETCURSEL, 0, 0);
    // No selection reads as black (0).
    if (index < 0)
        return 0;
    return Resolve(SendMessageW(Box, CB_GETITEMDATA, static_cast<WPARAM>(index), 0));
}

void MeasureColorItem(MEASUREITEMSTRUCT& Item, int Height) { Item.itemHeight = static_cast<UINT>(Height); }

void DrawColorItem(const DRAWITEMSTRUCT& Item)
{
    const bool selected = (Item.itemState & ODS_SELECTED) != 0;
    FillRect(Item.hDC, &Item.rcItem, GetSysColorBrush(selected ? COLOR_HIGHLIGHT : COLOR_WINDOW));
    // itemID is -1 when there is no item to draw, e.g. an empty box with focus, so only the
    // background is painted.
    if (Item.itemID == static_cast<UINT>(-1))
        return;
    const int height = Item.rcItem.bottom - Item.rcItem.top;
    // A square swatch inset by 2 pixels: in a 20-pixel item it is 16 by 16.
    RECT swatch = {Item.rcItem.left + 2, Item.rcItem.top + 2, Item.rcItem.left + 2 + height - 4,
                   Item.rcItem.bottom - 2};
    // "More colours…" has no colour of its own: its name alone, in line with the others'.
    if (static_cast<LPARAM>(Item.itemData) != kMoreColours) {
        TBrush brush(CreateSolidBrush(Resolve(static_cast<LPARAM>(Item.itemData))));
        FillRect(Item.hDC, &swatch, brush.Get());
        FrameRect(Item.hDC, &swatch, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
    }
    wchar_t name[64] = L"";
    // A name that does not fit the 64-character buffer with its terminator is left blank and not
    // read.
    if (SendMessageW(Item.hwndItem, CB_GETLBTEXTLEN, Item.itemID, 0) < static_cast<LRESULT>(std::size(name)))
        SendMessageW(Item.hwndItem, CB_GETLBTEXT, Item.itemID, reinterpret_cast<LPARAM>(name));
    SetBkMode(Item.hDC, TRANSPARENT);
    SetTextColor(Item.hDC, GetSysColor(selected ? COLOR_HIGHLIGHTTEXT : COLOR_WINDOWTEXT));
    RECT text = Item.rcItem;
    // The text starts 4 pixels after the swatch's place, which is kept even for "More colours…",
    // so all names line up.
    text.left = swatch.right + 4;
    DrawTextW(Item.hDC, name, -1, &text, DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
}
