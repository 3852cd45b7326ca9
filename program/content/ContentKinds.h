// What people make symbols for beside plain text: a link, a Wi-Fi network, a
// contact card, an e-mail, a phone number, an SMS, a place and an event.
// Each kind is a list of named fields; its builder turns their values into
// the exact text the symbol holds, or refuses with the field and the rule it
// breaks. The same names serve a dialog's controls, the tool's options
// (--ssid, --password, ...) and a CSV batch's columns.
//
// Every value and every text is UTF-8. A builder never throws, and keeps
// nothing: no value, the password least of all, is logged or written
// anywhere by this code.
#pragma once

#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "program/Texts.h"

namespace tasselgrid {

enum class TContentKind { Text, Link, Wifi, Contact, Email, Phone, Sms, Place, Event };

enum class TFieldType {
    Line,       // one line of text
    Lines,      // text that may hold line breaks (LF, CR LF or CR)
    Secret,     // one line, masked in a dialog
    Choice,     // one of Choices' names; empty means the first
    Switch,     // on: "true", "yes" or "1"; off: empty, "false", "no" or "0"
    Automatic,  // filled by the builder when empty; a dialog keeps it unseen
};

struct TFieldChoice {
    std::string_view Name;  // the value: "wpa", "vcard", ...
    TText Caption;
};

struct TContentField {
    std::string_view Name;  // the option's and the column's name: "ssid", "lat", ...
    TText Caption;          // what the field means, in both languages
    TFieldType Type;
    std::span<const TFieldChoice> Choices;  // for Choice only
};

struct TContentKindInfo {
    TContentKind Kind;
    std::string_view Name;  // "text", "link", "wifi", ...
    TText Caption;
    std::span<const TContentField> Fields;
};

// Every kind, Text first, in the order of TContentKind.
std::span<const TContentKindInfo> ContentKinds();
const TContentKindInfo& KindInfo(TContentKind Kind);
// The kind of that name ("wifi"), if there is one.
std::optional<TContentKind> FindKind(std::string_view Name);
// The kind's field of that name, or null.
const TContentField* FindField(TContentKind Kind, std::string_view Name);

// A field's value by name; a name missing from the map is an empty value.
// Names the kind does not have are ignored by the builders.
using TFieldValues = std::map<std::string, std::string, std::less<>>;

// The value of a field, empty when missing.
const std::string& FieldValue(const TFieldValues& Values, std::string_view Name);
// Whether a switch's value is on ("true", "yes" or "1").
bool SwitchOn(std::string_view Value);

// Why a builder refused: the field (its name in the kind), the rule, and
// what the rule's message quotes beside the field's caption.
enum class TContentRule {
    NotUtf8,
    OneLine,
    Required,
    UnknownChoice,  // Detail: the choices, comma-separated
    NotSwitch,
    LinkNoScheme,  // Detail: the link with https:// in front, as a suggestion
    LinkSpaces,
    WifiNameTooLong,
    WifiWpaPassword,
    WifiWepKey,
    WifiNoPassword,
    ContactNoName,
    ContactNotCompact,
    EmailAddress,  // Detail: the address
    PhoneNumber,
    PlaceNumber,
    PlaceRange,  // Detail: the range, "-90 … 90"
    EventTime,
    EventDate,
    EventEndBeforeStart,
    EventStamp,
};

struct TContentRefusal {
    std::string Field;
    TContentRule Rule = TContentRule::Required;
    std::string Detail;
};

// The text, or the refusal: exactly one of them is set.
struct TContentResult {
    std::optional<std::string> Text;
    std::optional<TContentRefusal> Refusal;
};

// The kind's text from the values. An event's "uid" and "dtstamp", when
// empty, are made here (a random UID, the clock's UTC time); give them to get
// the same text every time.
TContentResult BuildContent(TContentKind Kind, const TFieldValues& Values);

// The refusal as the window says it: the field's caption and the rule.
std::u16string RefusalText(TContentKind Kind, const TContentRefusal& Refusal, TLanguage Language);

struct TContent {
    TContentKind Kind;
    TFieldValues Values;
};

// The kind and values that give exactly Text, for a dialog opened again on a
// text a builder made; nothing when no builder makes it. Kinds other than
// Text are tried first, so that plain text that happens to be a link reads
// back as a link; any other text reads back as Text. Values read back hold
// their line breaks as LF; a text a builder made holds them as CR LF.
std::optional<TContent> ReadContent(std::string_view Text);
// The values of Kind that give exactly Text, or nothing.
std::optional<TFieldValues> ReadContentAs(TContentKind Kind, std::string_view Text);

// Whether a value of the kind's fields holds a character outside ASCII, which
// phones expect as UTF-8: under any other code page the symbol holds it
// wrongly for them.
bool HoldsNonAscii(TContentKind Kind, const TFieldValues& Values);

// A remark the dialog and the tool show beside valid values: a WPA3-only
// network that older phones do not join.
std::optional<TText> ContentNote(TContentKind Kind, const TFieldValues& Values);

}  // namespace tasselgrid
