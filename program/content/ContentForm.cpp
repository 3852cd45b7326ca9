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

// The text is made again with every character of each secret changed to
// another of its kind (so that the same rules, escapes and quotes apply);
// what differs between the two texts is the secret, and shows as bullets.
std::string MaskedText(TContentKind Kind, const TFieldValues& Values, const std::string& Text)
{
    TFieldValues changed = Values;
    bool masked = false;
    for (const TContentField& field : KindInfo(Kind).Fields) {
        if (field.Type != TFieldType::Secret)
            continue;
        std::string& value = changed[std::string(field.Name)];
        for (char& c : value) {
            if (c >= '0' && c <= '9')
                c = c == '9' ? '0' : static_cast<char>(c + 1);
            else if ((c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'))
                c = (c == 'f' || c == 'F') ? static_cast<char>(c - 5) : static_cast<char>(c + 1);
            else if ((c >= 'g' && c <= 'z') || (c >= 'G' && c <= 'Z'))
                c = (c == 'z' || c == 'Z') ? static_cast<char>(c - 19) : static_cast<char>(c + 1);
            else
                c = c == '.' ? '-' : '.';
        }
        masked = masked || !value.empty();
    }
    if (!masked)
        return Text;
    const TContentResult other = BuildContent(Kind, changed);
    if (!other.Text || other.Text->empty())
        return std::string();
    const std::string& b = *other.Text;
    size_t prefix = 0;
    while (prefix < Text.size() && prefix < b.size() && Text[prefix] == b[prefix])
        ++prefix;
    size_t suffix = 0;
    while (suffix < Text.size() - prefix && suffix < b.size() - prefix &&
           Text[Text.size() - 1 - suffix] == b[b.size() - 1 - suffix])
        ++suffix;
    std::string shown = Text.substr(0, prefix);
    for (size_t i = prefix; i < Text.size() - suffix; ++i)
        if ((static_cast<unsigned char>(Text[i]) & 0xC0) != 0x80)  // one bullet a character
            shown += "\u2022";
    return shown + Text.substr(Text.size() - suffix);
}

}  // namespace tasselgrid
