// A calendar event as an iCalendar object (RFC 5545): one VEVENT in a
// VCALENDAR with VERSION and PRODID, its UID and DTSTAMP, the start and the
// end, the summary, location and description.
//
// Times are typed as YYYY-MM-DD HH:MM[:SS] and written in UTC ("Z") or
// floating, as the user picks. An all-day event takes dates and writes the
// day after its last day as the exclusive DTEND;VALUE=DATE. A timed event
// whose end equals its start has no DTEND (RFC 5545 3.6.1: it ends when it
// starts).
#include "program/content/ContentLines.h"
#include "program/content/KindBuilders.h"

#include <chrono>
#include <cstdio>
#include <random>

namespace tasselgrid::content {

namespace {

// The PRODID value written into every calendar this builder makes.
constexpr std::string_view kProductId = "-//Tasselgrid//Tasselgrid//EN";

// A date, with a time only when HasTime; the defaulted <=> compares the fields in declaration
// order, year first, so two moments of the same form order by time.
struct TMoment {
    int Year = 0, Month = 0, Day = 0, Hour = 0, Minute = 0, Second = 0;
    bool HasTime = false;
    auto operator<=>(const TMoment&) const = default;
};

// Reads Count decimal digits starting at At into Out; false when the text is too short or a
// character is not a digit, in which case Out may hold a partial number.
bool Digits(std::string_view Text, std::size_t At, std::size_t Count, int& Out)
{
    if (At + Count > Text.size())
        return false;
    Out = 0;
    for (std::size_t i = At; i < At + Count; ++i) {
        if (Text[i] < '0' || Text[i] > '9')
            return false;
        Out = Out * 10 + (Text[i] - '0');
    }
    return true;
}

int DaysInMonth(int Year, int Month)
{
    constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    // Gregorian rule: 2024 and 2000 are leap years, 1900 is not.
    const bool leap = (Year % 4 == 0 && Year % 100 != 0) || Year % 400 == 0;
    // Month must be 1 to 12; Valid checks that before calling this, as && stops early.
    return Month == 2 && leap ? 29 : kDays[Month - 1];
}

bool Valid(const TMoment& M)
{
    // Digits never yields a negative number, so only the upper bounds of the time fields are
    // checked.
    return M.Year >= 1 && M.Month >= 1 && M.Month <= 12 && M.Day >= 1 && M.Day <= DaysInMonth(M.Year, M.Month) &&
           M.Hour <= 23 && M.Minute <= 59 && M.Second <= 59;
}

// "YYYY-MM-DD", or with " HH:MM" or " HH:MM:SS" ("T" also separates).
std::optional<TMoment> ParseTyped(std::string_view Text)
{
    TMoment m;
    // Digits checks its own bounds, so the size check may follow the year; "2024-03-05" is the
    // shortest text that passes.
    if (!Digits(Text, 0, 4, m.Year) || Text.size() < 10 || Text[4] != '-' || !Digits(Text, 5, 2, m.Month) ||
        Text[7] != '-' || !Digits(Text, 8, 2, m.Day))
        return std::nullopt;
    if (Text.size() > 10) {
        m.HasTime = true;
        // "2024-03-05 14:30" has 16 characters and "2024-03-05T14:30:45" has 19; any other length
        // after the date is refused.
        if ((Text[10] != ' ' && Text[10] != 'T') || Text.size() < 16 || !Digits(Text, 11, 2, m.Hour) ||
            Text[13] != ':' || !Digits(Text, 14, 2, m.Minute))
            return std::nullopt;
        if (Text.size() != 16 && (Text.size() != 19 || Text[16] != ':' || !Digits(Text, 17, 2, m.Second)))
            return std::nullopt;
    }
    if (!Valid(m))
        return std::nullopt;
    return m;
}

std::string Typed(const TMoment& M)
{
    char text[32];
    // Seconds are dropped when zero, so "14:30:00" reads back as "14:30", which ParseTyped takes
    // to the same moment.
    if (!M.HasTime)
        std::snprintf(text, sizeof text, "%04d-%02d-%02d", M.Year, M.Month, M.Day);
    else if (M.Second == 0)
        std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d", M.Year, M.Month, M.Day, M.Hour, M.Minute);
    else
        std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d:%02d", M.Year, M.Month, M.Day, M.Hour, M.Minute,
                      M.Second);
    return text;
}

// iCalendar's DATE (YYYYMMDD) or DATE-TIME (YYYYMMDDTHHMMSS).
std::string Ical(const TMoment& M)
{
    char text[32];
    if (M.HasTime)
        std::snprintf(text, sizeof text, "%04d%02d%02dT%02d%02d%02d", M.Year, M.Month, M.Day, M.Hour, M.Minute,
                      M.Second);
    else
        std::snprintf(text, sizeof text, "%04d%02d%02d", M.Year, M.Month, M.Day);
    return text;
}

std::optional<TMoment> ParseIcal(std::string_view Text, bool Time)
{
    TMoment m;
    // A DATE has exactly 8 digits, a DATE-TIME 15 characters with "T" at index 8.
    if (!Digits(Text, 0, 4, m.Year) || !Digits(Text, 4, 2, m.Month) || !Digits(Text, 6, 2, m.Day))
        return std::nullopt;
    if (Time) {
        m.HasTime = true;
        if (Text.size() != 15 || Text[8] != 'T' || !Digits(Text, 9, 2, m.Hour) || !Digits(Text, 11, 2, m.Minute) ||
            !Digits(Text, 13, 2, m.Second))
            return std::nullopt;
    } else if (Text.size() != 8) {
        return std::nullopt;
    }
    if (!Valid(m))
        return std::nullopt;
    return m;
}

TMoment NextDay(TMoment M)
{
    // 2024-02-28 gives 2024-02-29, 2024-02-29 gives 2024-03-01 and 2024-12-31 gives 2025-01-01.
    if (++M.Day > DaysInMonth(M.Year, M.Month)) {
        M.Day = 1;
        if (++M.Month > 12) {
            M.Month = 1;
            ++M.Year;
        }
    }
    return M;
}

TMoment PreviousDay(TMoment M)
{
    // The reverse of NextDay: 2025-01-01 gives 2024-12-31, and the month is stepped back before
    // its length is looked up.
    if (--M.Day < 1) {
        if (--M.Month < 1) {
            M.Month = 12;
            --M.Year;
        }
        M.Day = DaysInMonth(M.Year, M.Month);
    }
    return M;
}

bool IsStamp(std::string_view Text)
{
    // 15 characters of DATE-TIME and a "Z", e.g. "20240501T090000Z".
    return Text.size() == 16 && Text.back() == 'Z' && ParseIcal(Text.substr(0, 15), true).has_value();
}

}  // namespace

std::string NowStamp()
{
    // system_clock counts UTC time since 1970, so the day and time found here are UTC.
    const auto now = std::chrono::floor<std::chrono::seconds>(std::chrono::system_clock::now());
    const auto days = std::chrono::floor<std::chrono::days>(now);
    const std::chrono::year_month_day date(days);
    // The time since midnight, split into hours, minutes and seconds.
    const std::chrono::hh_mm_ss time(now - days);
    TMoment m{static_cast<int>(date.year()),
              static_cast<int>(static_cast<unsigned>(date.month())),
              static_cast<int>(static_cast<unsigned>(date.day())),
              static_cast<int>(time.hours().count()),
              static_cast<int>(time.minutes().count()),
              static_cast<int>(time.seconds().count()),
              true};
    return Ical(m) + "Z";
}

// 128 random bits in the UUID form, with the host part that RFC 5545 suggests.
std::string NewUid()
{
    std::random_device random;
    char text[64];
    // The third group starts with the version digit 4, and the fourth has its top two bits set to
    // 10, as in a random UUID; the last group joins 16 and 32 random bits into 12 hex digits.
    std::snprintf(text, sizeof text, "%08x-%04x-4%03x-%04x-%04x%08x@tasselgrid", random(), random() & 0xFFFF,
                  random() & 0xFFF, (random() & 0x3FFF) | 0x8000, random() & 0xFFFF, random());
    return text;
}

TContentResult BuildEvent(const TFieldValues& Values)
{
    // Any value but "floating", empty included, writes UTC times.
    const bool allDay = SwitchOn(Value(Values, "all-day"));
    const bool utc = Value(Values, "times") != "floating";
    const std::string& typedStart = Value(Values, "start");
    const std::string& typedEnd = Value(Values, "end");
    if (typedStart.empty())
        return Refuse("start", TContentRule::Required);
    const TContentRule form = allDay ? TContentRule::EventDate : TContentRule::EventTime;
    const std::optional<TMoment> start = ParseTyped(typedStart);
    // HasTime equal to allDay means the wrong form: a date for a timed event or a time for an
    // all-day one.
    if (!start || start->HasTime == allDay)
        return Refuse("start", form);
    // Without an end, the end is the start: a one-day all-day event, or a timed event with no
    // DTEND.
    std::optional<TMoment> end = start;
    if (!typedEnd.empty()) {
        end = ParseTyped(typedEnd);
        if (!end || end->HasTime == allDay)
            return Refuse("end", form);
        // Both have the same form here, so "2024-05-01 09:00" as end with "2024-05-01 14:00" as
        // start is refused.
        if (*end < *start)
            return Refuse("end", TContentRule::EventEndBeforeStart);
    }
    const std::string& stamp = Value(Values, "dtstamp");
    // A given stamp must already be YYYYMMDDTHHMMSSZ; it is written unchanged.
    if (!stamp.empty() && !IsStamp(stamp))
        return Refuse("dtstamp", TContentRule::EventStamp);
    const std::string& uid = Value(Values, "uid");

    // The order is fixed: ReadEvent looks for BEGIN:VCALENDAR at the first line and BEGIN:VEVENT
    // at the fourth.
    std::string text = FoldLine("BEGIN:VCALENDAR") + FoldLine("VERSION:2.0") +
                       FoldLine("PRODID:" + std::string(kProductId)) + FoldLine("BEGIN:VEVENT") +
                       FoldLine("UID:" + EscapeText(uid.empty() ? NewUid() : uid)) +
                       FoldLine("DTSTAMP:" + (stamp.empty() ? NowStamp() : stamp));
    const std::string zone = utc ? "Z" : "";
    if (allDay) {
        text += FoldLine("DTSTART;VALUE=DATE:" + Ical(*start));
        // DTEND is exclusive: an all-day event from 2024-05-01 to 2024-05-03 writes
        // DTEND;VALUE=DATE:20240504.
        text += FoldLine("DTEND;VALUE=DATE:" + Ical(NextDay(*end)));
    } else {
        text += FoldLine("DTSTART:" + Ical(*start) + zone);
        if (*end != *start)
            text += FoldLine("DTEND:" + Ical(*end) + zone);
    }
    // Empty fields are left out; those set are always written in this order.
    for (const auto& [field, property] :
         {std::pair{"summary", "SUMMARY"}, std::pair{"location", "LOCATION"}, std::pair{"description", "DESCRIPTION"}})
        if (const std::string& value = Value(Values, field); !value.empty())
            text += FoldLine(std::string(property) + ":" + EscapeText(value));
    return Made(text + FoldLine("END:VEVENT") + FoldLine("END:VCALENDAR"));
}

std::optional<TFieldValues> ReadEvent(std::string_view Text)
{
    const std::vector<std::string> lines = UnfoldLines(Text);
    // At least the four opening lines and the two END lines. VERSION and PRODID are not read; the
    // caller rebuilds from the values and compares with the text.
    if (lines.size() < 6 || lines[0] != "BEGIN:VCALENDAR" || lines[3] != "BEGIN:VEVENT")
        return std::nullopt;
    TFieldValues values;
    std::optional<TMoment> start;
    // The last two lines, where the builder writes the END lines, are left out of the loop.
    for (std::size_t i = 4; i + 2 < lines.size(); ++i) {
        const std::string& line = lines[i];
        const std::size_t colon = line.find(':');
        if (colon == std::string::npos)
            return std::nullopt;
        const std::string name = line.substr(0, colon);
        const std::string_view value = std::string_view(line).substr(colon + 1);
        std::string_view moment = value;
        // "Z" is stripped only from the copy read as a moment; UID and the other properties use
        // the whole value.
        const bool zoned = moment.ends_with('Z');
        if (zoned)
            moment.remove_suffix(1);
        if (name == "UID") {
            values["uid"] = UnescapeText(value);
        } else if (name == "DTSTAMP") {
            // Kept with its "Z", the form IsStamp takes back.
            values["dtstamp"] = value;
        } else if (name == "DTSTART" || name == "DTSTART;VALUE=DATE") {
            const bool date = name != "DTSTART";
            start = ParseIcal(moment, !date);
            if (!start)
                return std::nullopt;
            values["start"] = Typed(*start);
            // An all-day start sets the switch; a timed one sets the times choice from whether it
            // ends in "Z".
            if (date) {
                values["all-day"] = "true";
            } else {
                values["times"] = zoned ? "utc" : "floating";
            }
        } else if (name == "DTEND" || name == "DTEND;VALUE=DATE") {
            const bool date = name != "DTEND";
            std::optional<TMoment> end = ParseIcal(moment, !date);
            if (!end)
                return std::nullopt;
            // An all-day DTEND is the day after the last day, so PreviousDay gives back the end as
            // typed.
            values["end"] = Typed(date ? PreviousDay(*end) : *end);
        } else if (name == "SUMMARY" || name == "LOCATION" || name == "DESCRIPTION") {
            values[name == "SUMMARY"    ? "summary"
                   : name == "LOCATION" ? "location"
                                        : "description"] = UnescapeText(value);
        } else {
            // Any property the builder does not write rejects the text.
            return std::nullopt;
        }
    }
    return values;
}

}  // namespace tasselgrid::content
