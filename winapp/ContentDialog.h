// The content dialog: a kind, its fields and the text they make, which OK
// puts into the text field. Modal over the main window, in its language, its
// font and its resolution. A password is masked until "Show" is checked, and
// is kept nowhere but in the controls and the caller's memory.
#pragma once

#include <windows.h>

#include <optional>
#include <string>
#include <string_view>

#include "program/Texts.h"
#include "program/content/ContentKinds.h"

struct TContentAccepted {
    std::string Text;              // UTF-8, line breaks as CR LF: what the text field takes
    tasselgrid::TContent Content;  // the kind and values that made it
};

// Opens the dialog on FieldText (the text field's data in UTF-8) and Made
// (what OK accepted last); returns what OK accepts, nothing when cancelled.
std::optional<TContentAccepted> RunContentDialog(HWND Owner, tasselgrid::TLanguage Language, HFONT Font, int Dpi,
                                                 std::string_view FieldText,
                                                 const std::optional<tasselgrid::TContent>& Made);
