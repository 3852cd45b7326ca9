/*
 * Holds the table of content kinds, each with its fields' names, captions and types, and routes
 * building and reading to each kind's own builder and reader. BuildContent first checks every
 * field of the kind against the rules its type shares with all kinds, then calls the builder.
 * ReadContentAs calls the reader and keeps its values only when rebuilding them gives the very
 * same text, and ReadContent tries the kinds in a fixed order with Text last. RefusalText turns a
 * refusal into a message in the user's language, naming the field by its caption. KindInfo indexes
 * the kind table by the enum's value, so the table's rows must follow the enum's order.
 */
#include "program/content/ContentKinds.h"

#include <iterator>

#include "program/content/KindBuilders.h"
#include "unicode/Utf.h"

namespace tasselgrid {

namespace {

using T = TFieldType;

// clang-format off
constexpr TFieldChoice kSecurities[] = {
    {"wpa", TText::SecurityWpa}, {"sae", TText::SecuritySae}, {"wep", TText::SecurityWep}, {"none", TText::SecurityNone},
};
// Choice fields accept only these names or an empty value; CheckField lists the names in this
// order when refusing another.
constexpr TFieldChoice kContactForms[] = {{"vcard", TText::FormVcard}, {"mecard", TText::FormMecard}};
constexpr TFieldChoice kTimes[] = {{"utc", TText::TimesUtc}, {"floating", TText::TimesFloating}};

// In each field table the order is the order CheckField runs in, so when several values break the
// shared rules the field listed first is the one refused.
constexpr TContentField kTextFields[] = {{"text", TText::FieldText, T::Lines, {}}};
constexpr TContentField kLinkFields[] = {{"url", TText::FieldUrl, T::Line, {}}};
// The password is this kind's one Secret field, which MaskedText masks; like every type but Lines,
// Secret may not hold a line break.
constexpr TContentField kWifiFields[] = {
    {"ssid",     TText::FieldSsid,     T::Line,   {}},
    {"security", TText::FieldSecurity, T::Choice, kSecurities},
    {"password", TText::FieldPassword, T::Secret, {}},
    {"hidden",   TText::FieldHidden,   T::Switch, {}},
};
constexpr TContentField kContactFields[] = {
    {"form",         TText::FieldContactForm,  T::Choice, kContactForms},
    {"family",       TText::FieldFamilyName,   T::Line,   {}},
    {"given",        TText::FieldGivenName,    T::Line,   {}},
    {"middle",       TText::FieldMiddleName,   T::Line,   {}},
    {"prefix",       TText::FieldNamePrefix,   T::Line,   {}},
    {"suffix",       TText::FieldNameSuffix,   T::Line,   {}},
    {"name",         TText::FieldDisplayName,  T::Line,   {}},
    {"org",          TText::FieldOrganisation, T::Line,   {}},
    {"title",        TText::FieldJobTitle,     T::Line,   {}},
    {"mobile",       TText::FieldMobilePhone,  T::Line,   {}},
    {"work-phone",   TText::FieldWorkPhone,    T::Line,   {}},
    {"home-phone",   TText::FieldHomePhone,    T::Line,   {}},
    {"email",        TText::FieldEmailAddress, T::Line,   {}},
    {"work-email",   TText::FieldWorkEmail,    T::Line,   {}},
    {"url",          TText::FieldWebAddress,   T::Line,   {}},
    {"street",       TText::FieldStreet,       T::Line,   {}},
    {"city",         TText::FieldCity,         T::Line,   {}},
    {"region",       TText::FieldRegion,       T::Line,   {}},
    {"postcode",     TText::FieldPostcode,     T::Line,   {}},
    {"country",      TText::FieldCountry,      T::Line,   {}},
    {"note",         TText::FieldNote,         T::Lines,  {}},
};
constexpr TContentField kEmailFields[] = {
    {"to",      TText::FieldTo,      T::Line,  {}},
    {"cc",      TText::FieldCc,      T::Line,  {}},
    {"subject", TText::FieldSubject, T::Line,  {}},
    {"body",    TText::FieldBody,    T::Lines, {}},
};
constexpr TContentField kPhoneFields[] = {{"number", TText::FieldPhoneNumber, T::Line, {}}};
constexpr TContentField kSmsFields[] = {
    {"number",  TText::FieldPhoneNumber, T::Line,  {}},
    {"message", TText::FieldMessage,     T::Lines, {}},
};
constexpr TContentField kPlaceFields[] = {
    {"lat", TText::FieldLatitude,  T::Line, {}},
    {"lon", TText::FieldLongitude, T::Line, {}},
    {"alt", TText::FieldAltitude,  T::Line, {}},
};
// The Automatic fields are filled by FillAutomaticFields when empty rather than typed.
constexpr TContentField kEventFields[] = {
    {"summary",     TText::FieldSummary,     T::Line,      {}},
    {"start",       TText::FieldStart,       T::Line,      {}},
    {"end",         TText::FieldEnd,         T::Line,      {}},
    {"all-day",     TText::FieldAllDay,      T::Switch,    {}},
    {"times",       TText::FieldTimes,       T::Choice,    kTimes},
    {"location",    TText::FieldLocation,    T::Line,      {}},
    {"description", TText::FieldDescription, T::Lines,     {}},
    {"uid",         TText::FieldUid,         T::Automatic, {}},
    {"dtstamp",     TText::FieldStamp,       T::Automatic, {}},
};

// KindInfo picks a row by the enum's numeric value, so each row must sit at its kind's value; a
// row out of that order makes later kinds look up the wrong fields.
const TContentKindInfo kKinds[] = {
    {TContentKind::Text,    "text",    TText::KindText,    kTextFields},
    {TContentKind::Link,    "link",    TText::KindLink,    kLinkFields},
    {TContentKind::Wifi,    "wifi",    TText::KindWifi,    kWifiFields},
    {TContentKind::Contact, "contact", TText::KindContact, kContactFields},
    {TContentKind::Email,   "email",   TText::KindEmail,   kEmailFields},
    {TContentKind::Phone,   "phone",   TText::KindPhone,   kPhoneFields},
    {TContentKind::Sms,     "sms",     TText::KindSms,     kSmsFields},
    {TContentKind::Place,   "place",   TText::KindPlace,   kPlaceFields},
    {TContentKind::Event,   "event",   TText::KindEvent,   kEventFields},
};
// clang-format on

// Kinds tried when reading a text back, the most particular first: a link's
// reader takes any scheme, so it comes after the kinds with a scheme of their
// own.
constexpr TContentKind kReadOrder[] = {TContentKind::Wifi,  TContentKind::Contact, TContentKind::Email,
                                       TContentKind::Phone, TContentKind::Sms,     TContentKind::Place,
                                       TContentKind::Event, TContentKind::Link};

// The rules every kind shares, from the field's type.
std::optional<TContentRefusal> CheckField(const TContentField& Field, const std::string& Value)
{
    // UTF-8 is checked first, so a value with bad bytes is refused as such even when it also
    // breaks another rule.
    if (!unicode::IsValidUtf8(Value))
        return TContentRefusal{std::string(Field.Name), TContentRule::NotUtf8, {}};
    // Only Lines fields may hold line breaks; Line, Choice, Switch, Secret and Automatic values
    // must be one line.
    if (Field.Type != TFieldType::Lines && content::HasLineBreak(Value))
        return TContentRefusal{std::string(Field.Name), TContentRule::OneLine, {}};
    // An empty choice passes and leaves the default to the builder (an empty contact form gives a
    // vCard); an unlisted value is refused with the names joined, e.g. "wpa, sae, wep, none" for
    // security "wpa2".
    if (Field.Type == TFieldType::Choice && !Value.empty()) {
        std::string names;
        for (const TFieldChoice& choice : Field.Choices) {
            if (choice.Name == Value)
                return std::nullopt;
            names += (names.empty() ? "" : ", ") + std::string(choice.Name);
        }
        return TContentRefusal{std::string(Field.Name), TContentRule::UnknownChoice, names};
    }
    if (Field.Type == TFieldType::Switch) {
        // Compared exactly, so "True" or "on" is refused; an empty value counts as a valid switch.
        constexpr std::string_view kKnown[] = {"", "true", "yes", "1", "false", "no", "0"};
        for (const std::string_view known : kKnown)
            if (Value == known)
                return std::nullopt;
        return TContentRefusal{std::string(Field.Name), TContentRule::NotSwitch, {}};
    }
    return std::nullopt;
}

// Bytes that are not UTF-8 give an empty text rather than a failure.
std::u16string Widen(std::string_view Utf8) { return unicode::Utf8ToUtf16(Utf8).value_or(std::u16string()); }

}  // namespace

std::span<const TContentKindInfo> ContentKinds() { return kKinds; }

// No range check: Kind must be one of the table's kinds.
const TContentKindInfo& KindInfo(TContentKind Kind) { return kKinds[static_cast<std::size_t>(Kind)]; }

std::optional<TContentKind> FindKind(std::string_view Name)
{
    for (const TContentKindInfo& kind : kKinds)
        if (kind.Name == Name)
            return kind.Kind;
    return std::nullopt;
}

// Null when the kind has no such field; RefusalText then shows the raw field name instead of a
// caption.
const TContentField* FindField(TContentKind Kind, std::string_view Name)
{
    for (const TContentField& field : KindInfo(Kind).Fields)
        if (field.Name == Name)
            return &field;
    return nullptr;
}

// Every field in the kind's table is checked, set or not, in table order, and the first refusal
// returns at once without running the builder; values under names the table does not list are left
// to the builders.
TContentResult BuildContent(TContentKind Kind, const TFieldValues& Values)
{
    for (const TContentField& field : KindInfo(Kind).Fields)
        if (auto refusal = CheckField(field, content::Value(Values, field.Name)))
            return {std::nullopt, std::move(refusal)};
    switch (Kind) {
    case TContentKind::Text:
        return content::Made(content::Value(Values, "text"));
    case TContentKind::Link:
        return content::BuildLink(Values);
    case TContentKind::Wifi:
        return content::BuildWifi(Values);
    case TContentKind::Contact:
        return content::BuildContact(Values);
    case TContentKind::Email:
        return content::BuildEmail(Values);
    case TContentKind::Phone:
        return content::BuildPhone(Values);
    case TContentKind::Sms:
        return content::BuildSms(Values);
    case TContentKind::Place:
        return content::BuildPlace(Values);
    case TContentKind::Event:
        return content::BuildEvent(Values);
    }
    // Reached only for a Kind no case names; such a value is built as plain text.
    return content::Made(content::Value(Values, "text"));
}

std::u16string RefusalText(TContentKind Kind, const TContentRefusal& Refusal, TLanguage Language)
{
    const TContentField* field = FindField(Kind, Refusal.Field);
    const std::u16string caption =
        field != nullptr ? std::u16string(Text(field->Caption, Language)) : Widen(Refusal.Field);
    const std::u16string detail = Widen(Refusal.Detail);
    // RefuseRequired stands for any rule the switch below does not list.
    TText pattern = TText::RefuseRequired;
    switch (Refusal.Rule) {
    case TContentRule::NotUtf8:
        pattern = TText::RefuseNotUtf8;
        break;
    case TContentRule::OneLine:
        pattern = TText::RefuseOneLine;
        break;
    case TContentRule::Required:
        pattern = TText::RefuseRequired;
        break;
    case TContentRule::UnknownChoice:
        pattern = TText::RefuseChoice;
        break;
    case TContentRule::NotSwitch:
        pattern = TText::RefuseSwitch;
        break;
    case TContentRule::LinkNoScheme:
        pattern = TText::RefuseLinkScheme;
        break;
    case TContentRule::LinkSpaces:
        pattern = TText::RefuseLinkSpaces;
        break;
    case TContentRule::WifiNameTooLong:
        pattern = TText::RefuseWifiName;
        break;
    case TContentRule::WifiWpaPassword:
        pattern = TText::RefuseWpaPassword;
        break;
    case TContentRule::WifiWepKey:
        pattern = TText::RefuseWepKey;
        break;
    case TContentRule::WifiNoPassword:
        pattern = TText::RefuseNoPassword;
        break;
    case TContentRule::ContactNoName:
        pattern = TText::RefuseContactName;
        break;
    case TContentRule::ContactNotCompact:
        pattern = TText::RefuseNotCompact;
        break;
    case TContentRule::EmailAddress:
        pattern = TText::RefuseEmailAddress;
        break;
    case TContentRule::PhoneNumber:
        pattern = TText::RefusePhone;
        break;
    case TContentRule::PlaceNumber:
        pattern = TText::RefusePlaceNumber;
        break;
    case TContentRule::PlaceRange:
        pattern = TText::RefusePlaceRange;
        break;
    case TContentRule::EventTime:
        pattern = TText::RefuseEventTime;
        break;
    case TContentRule::EventDate:
        pattern = TText::RefuseEventDate;
        break;
    case TContentRule::EventEndBeforeStart:
        pattern = TText::RefuseEventEnd;
        break;
    case TContentRule::EventStamp:
        pattern = TText::RefuseEventStamp;
        break;
    }
    // The caption and the refusal's detail, such as the accepted choices, fill the pattern's two
    // places.
    return FormatText(pattern, Language, {caption, detail});
}

std::optional<TFieldValues> ReadContentAs(TContentKind Kind, std::string_view Text)
{
    std::optional<TFieldValues> values;
    switch (Kind) {
    case TContentKind::Text:
        // Any text reads as the Text kind; the rebuild below still refuses it when it is not valid
        // UTF-8.
        values = TFieldValues{{"text", std::string(Text)}};
        break;
    case TContentKind::Link:
        values = content::ReadLink(Text);
        break;
    case TContentKind::Wifi:
        values = content::ReadWifi(Text);
        break;
    case TContentKind::Contact:
        values = content::ReadContact(Text);
        break;
    case TContentKind::Email:
        values = content::ReadEmail(Text);
        break;
    case TContentKind::Phone:
        values = content::ReadPhone(Text);
        break;
    case TContentKind::Sms:
        values = content::ReadSms(Text);
        break;
    case TContentKind::Place:
        values = content::ReadPlace(Text);
        break;
    case TContentKind::Event:
        values = content::ReadEvent(Text);
        break;
    }
    if (!values)
        return std::nullopt;
    // Only values that give the very same text back count.
    const TContentResult rebuilt = BuildContent(Kind, *values);
    // This rejects texts a reader understands but the builder would write differently: a vCard
    // whose TEL lines come in another order than kPhones, or an ADR with every part empty, which
    // the builder leaves out.
    if (!rebuilt.Text || *rebuilt.Text != Text)
        return std::nullopt;
    return values;
}

std::optional<TContent> ReadContent(std::string_view Text)
{
    // The first kind whose read succeeds wins, so a text a more particular kind accepts never
    // reaches Link; Text is tried only after every other kind has failed.
    for (const TContentKind kind : kReadOrder)
        if (auto values = ReadContentAs(kind, Text))
            return TContent{kind, std::move(*values)};
    if (auto values = ReadContentAs(TContentKind::Text, Text))
        return TContent{TContentKind::Text, std::move(*values)};
    return std::nullopt;
}

bool HoldsNonAscii(TContentKind Kind, const TFieldValues& Values)
{
    // Looks only at the kind's own fields; any byte of 0x80 or more, which in UTF-8 starts or
    // continues a non-ASCII character, counts.
    for (const TContentField& field : KindInfo(Kind).Fields)
        for (const unsigned char c : content::Value(Values, field.Name))
            if (c >= 0x80)
                return true;
    return false;
}

std::optional<TText> ContentNote(TContentKind Kind, const TFieldValues& Values)
{
    // Only a Wi-Fi network with "sae" security gets a remark; every other kind and value gets
    // none.
    if (Kind == TContentKind::Wifi && content::Value(Values, "security") == "sae")
        return TText::NoteWpa3Only;
    return std::nullopt;
}

}  // namespace tasselgrid
