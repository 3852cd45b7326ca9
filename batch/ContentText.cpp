#include "batch/ContentText.h"

#include "Tarnwick.h"
#include "program/CodePageConversion.h"
#include "program/content/ContentForm.h"
#include "unicode/Utf.h"

namespace {

using namespace tasselgrid;

// The core's message with the field's caption in its quotes; the tool names
// the option or column instead, which is what the user typed and can find.
// The name is no field's name ("--ssid", "column 'ssid'"), so the message
// takes it as it is, and its quotes go.
std::string RefusalNaming(TContentKind Kind, TContentRefusal Refusal, const std::string& Name)
{
    Refusal.Field = Name;
    std::string message = unicode::Utf16ToUtf8(RefusalText(Kind, Refusal, TLanguage::English));
    const std::string quoted = "\u201C" + Name + "\u201D";
    if (const size_t at = message.find(quoted); at != std::string::npos)
        message.replace(at, quoted.size(), Name);
    return message;
}

}  // namespace

TContentMade MakeContentText(TContentKind Kind, const TFieldValues& Values, const TFieldNamer& NameOf, int CodePage)
{
    TContentMade made;
    TContentFormView view = ViewContentForm(Kind, Values, TLanguage::English, CodePage);
    if (!view.Text) {
        // The refusal again for its rule and detail, which the view has only as words.
        const TContentResult refused = BuildContent(Kind, Values);
        if (refused.Refusal) {
            made.Refusal = RefusalNaming(Kind, *refused.Refusal, NameOf(refused.Refusal->Field));
            made.Refused = refused.Refusal;
        } else
            made.Refusal = unicode::Utf16ToUtf8(view.Refusal);
        return made;
    }
    made.Text = std::move(view.Text);
    for (const std::u16string& note : view.Notes)
        made.Warnings.push_back(unicode::Utf16ToUtf8(note));
    return made;
}

std::string FieldList(TContentKind Kind)
{
    std::string list;
    for (const TContentField& field : KindInfo(Kind).Fields)
        list += (list.empty() ? "" : ", ") + std::string(field.Name);
    return list;
}

int SymbolCodePage(uint32_t Options) { return (Options & QR_OPT_HANZI) != 0 ? 936 : tasselgrid::ProcessCodePage(); }
