// The content dialog without widgets, for both programs: what it starts with
// when opened on the text field, and what it shows for the values typed (the
// text OK would put in the text field, or why not, and the remarks).
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "program/Texts.h"
#include "program/content/ContentKinds.h"

namespace tasselgrid {

struct TContentFormStart {
    TContentKind Kind = TContentKind::Text;
    TFieldValues Values;
    // The text field no longer holds what the dialog last made: the fields
    // start empty, and the dialog says why.
    bool TextEdited = false;
};

// The dialog opened on FieldText (UTF-8), the dialog's last accepted content
// in Made. A text a builder makes reads back into its kind's fields (the last
// kind first); any other text starts the last kind empty, or the Text kind
// holding it when the dialog has not been used.
TContentFormStart StartContentForm(std::string_view FieldText, const std::optional<TContent>& Made);

// An event's UID and stamp, made once when empty, so that the text shown
// does not change with every key and OK puts in the text the user saw.
void FillAutomaticFields(TContentKind Kind, TFieldValues& Values);

struct TContentFormView {
    std::optional<std::string> Text;  // what OK puts in the text field; nothing when refused
    std::u16string Refusal;           // why not, naming the field; empty when Text is set
    std::string RefusedField;         // the refused field's name
    // A value for the refused field that the dialog may offer (a link with
    // https:// in front); never put in without the user's choice.
    std::optional<std::string> Suggestion;
    std::vector<std::u16string> Notes;  // remarks beside valid values
};

// CodePage is the one the symbol is made in (ProcessCodePage()): any other
// than UTF-8 (65001) gets the remark that phones read non-ASCII text wrongly.
TContentFormView ViewContentForm(TContentKind Kind, const TFieldValues& Values, TLanguage Language, int CodePage);

// Text (what Values make) as the dialog shows it while the secret fields
// (the password) stay masked: the password's characters as bullets, one a
// character, escapes and quotes included. Text itself when no secret field
// holds anything; empty when the masking cannot be worked out, so that a
// password is never shown by mistake.
std::string MaskedText(TContentKind Kind, const TFieldValues& Values, const std::string& Text);

}  // namespace tasselgrid
