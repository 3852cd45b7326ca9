/*
 * Turns a text field's contents into symbol data by rewriting each line break form (LF, CR, CR LF,
 * U+2028, U+2029) as one CR LF pair, copying all other code units unchanged.
 */
#include "program/TextData.h"

namespace tasselgrid {

std::u16string FieldTextToData(std::u16string_view FieldText)
{
    std::u16string data;
    data.reserve(FieldText.size() + FieldText.size() / 16);
    for (std::size_t i = 0; i < FieldText.size(); ++i) {
        const char16_t c = FieldText[i];
        if (c == u'\r' || c == u'\n' || c == u'\u2028' || c == u'\u2029') {
            if (c == u'\r' && i + 1 < FieldText.size() && FieldText[i + 1] == u'\n')
                ++i;
            data += u"\r\n";
        } else {
            data += c;
        }
    }
    return data;
}

}  // namespace tasselgrid
