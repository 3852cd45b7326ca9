// The text field's contents as the symbol's data.
#pragma once

#include <string>
#include <string_view>

namespace tasselgrid {

// Every line break as CR LF, whichever way it came in: LF, CR LF, a lone CR,
// or the text document's paragraph (U+2029) and line (U+2028) separators.
// Every other code unit stays as it is, U+00A0 included.
std::u16string FieldTextToData(std::u16string_view FieldText);

}  // namespace tasselgrid
