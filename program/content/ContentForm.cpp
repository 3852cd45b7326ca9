#include "program/content/ContentForm.h"

#include "program/content/KindBuilders.h"

namespace tasselgrid {

namespace {

// What a text begins with up to its first ':' ("WIFI:", "BEGIN:", "mailto:").
std::string_view Scheme(std::string_view Text)
{
    const size_t colon = Text.find(':');
    return colon == std::string_view::npos ? std::string_view() : Text.substr(0, colon + 1);
}

}  // namespace

TContentFormStart StartContentForm(std::string_view FieldText, const std::optional<TContent>& Made)
{
    if (Made && Made->Kind != TContentKind::Text) {
        if (std::optional<TFieldValues> values = ReadContentAs(Made->Kind, FieldText))
            return {Made->Kind, std::move(*values), false};
        // A text that still begins as the made one is that text edited by
        // hand (which a link would otherwise read back as any scheme).
        const TContentResult made = BuildContent(Made->Kind, Made->Values);
        const std::string_view scheme = made.Text ? Scheme(*made.Text) : std::string_view();
        if (!scheme.empty() && FieldText.starts_with(scheme))
            return {Made->Kind, {}, true};
    }
    std::optional<TContent> read = ReadContent(FieldText);
    if (read && read->Kind != TContentKind::Text)
        return {read->Kind, std::move(read->Values), false};
    if (Made && Made->Kind != TContentKind::Text)
        return {Made->Kind, {}, true};
    return {TContentKind::Text, {{"text", std::string(FieldText)}}, false};
}

void FillAutomaticFields(TContentKind Kind, TFieldValues& Values)
{
    if (Kind != TContentKind::Event)
        return;
    if (content::Value(Values, "uid").empty())
        Values["uid"] = content::NewUid();
    if (content::Value(Values, "dtstamp").empty())
        Values["dtstamp"] = content::NowStamp();
}

TContentFormView ViewContentForm(TContentKind Kind, const TFieldValues& Values, TLanguage Language, int CodePage)
{
    TContentFormView view;
    TContentResult result = BuildContent(Kind, Values);
    if (result.Refusal) {
        view.Refusal = RefusalText(Kind, *result.Refusal, Language);
        view.RefusedField = result.Refusal->Field;
        if (result.Refusal->Rule == TContentRule::LinkNoScheme)
            view.Suggestion = result.Refusal->Detail;
        return view;
    }
    view.Text = std::move(result.Text);
    if (const std::optional<TText> note = ContentNote(Kind, Values))
        view.Notes.emplace_back(Text(*note, Language));
    if (CodePage != 65001 && Kind != TContentKind::Text && HoldsNonAscii(Kind, Values))
        view.Notes.push_back(FormatText(TText::NoteNotUtf8, Language, {DecimalText(CodePage)}));
    return view;
}

}  // namespace tasselgrid
