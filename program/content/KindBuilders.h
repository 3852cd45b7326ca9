// Inside the content kinds: each kind's builder and reader, and what they
// share. ContentKinds.cpp has already checked the common rules (UTF-8, one
// line, choices and switches) when a builder runs. A reader only has to find
// values that may give the text: the caller rebuilds from them and keeps them
// only when the text comes back exactly.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "program/content/ContentKinds.h"

namespace tasselgrid::content {

// The value of a field, empty when missing.
inline const std::string& Value(const TFieldValues& Values, std::string_view Name) { return FieldValue(Values, Name); }
using tasselgrid::SwitchOn;
TContentResult Refuse(std::string_view Field, TContentRule Rule, std::string Detail = {});
TContentResult Made(std::string Text);

// Each line break (CR LF, LF or a lone CR) as CR LF.
std::string CrLf(std::string_view Text);
bool HasLineBreak(std::string_view Text);
// Each CR LF as LF, as readers give multi-line values back.
std::string Lf(std::string_view Text);

TContentResult BuildLink(const TFieldValues& Values);
TContentResult BuildWifi(const TFieldValues& Values);
TContentResult BuildContact(const TFieldValues& Values);
TContentResult BuildEmail(const TFieldValues& Values);
TContentResult BuildPhone(const TFieldValues& Values);
TContentResult BuildSms(const TFieldValues& Values);
TContentResult BuildPlace(const TFieldValues& Values);
TContentResult BuildEvent(const TFieldValues& Values);

std::optional<TFieldValues> ReadLink(std::string_view Text);
std::optional<TFieldValues> ReadWifi(std::string_view Text);
std::optional<TFieldValues> ReadContact(std::string_view Text);
std::optional<TFieldValues> ReadEmail(std::string_view Text);
std::optional<TFieldValues> ReadPhone(std::string_view Text);
std::optional<TFieldValues> ReadSms(std::string_view Text);
std::optional<TFieldValues> ReadPlace(std::string_view Text);
std::optional<TFieldValues> ReadEvent(std::string_view Text);

// The phone number rule that tel:, SMS and contacts share: an optional
// leading "+", digits and the visual separators - . ( ), at least one digit;
// spaces are dropped. Nothing when anything else is in it.
std::optional<std::string> PhoneNumber(std::string_view Typed);

// The "number" field of tel: and SMS by that rule: the number as Text, or
// the refusal of an empty or malformed one.
TContentResult NumberField(const TFieldValues& Values);

// An event's automatic fields: a new random UID, and the clock's time in UTC
// as YYYYMMDDTHHMMSSZ.
std::string NewUid();
std::string NowStamp();

// A URL's characters: no space or control character, ASCII or not.
bool IsPlainUrl(std::string_view Url);

// An e-mail address as far as a form can tell: one "@" with something on
// each side, and no space, control character or mailto separator.
bool IsEmailAddress(std::string_view Address);

}  // namespace tasselgrid::content
