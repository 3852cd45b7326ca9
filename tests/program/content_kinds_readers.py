#!/usr/bin/python3
"""Our content kinds' texts read back by parsers we did not write.

Reads JSON lines {"why", "kind", "values", "text"} from the file named by the
first argument and prints, for each, "ok" or what the outside parser read
differently from the values the text was built from:
  contact  python3-vobject (vCard 3.0)
  event    python3-icalendar (iCalendar)
  email    urllib.parse.unquote (RFC 6068: "+" is literal, a space is %20)
  wifi     a parser written here from the format's grammar:
           WIFI: then fields K:V; closed by an empty field; "\\" takes the
           next character literally; a value in unescaped double quotes is
           the text between them
  place    the numbers of geo:lat,lon[,alt] (RFC 5870)
"""
import datetime
import json
import sys
from urllib.parse import unquote

import icalendar
import vobject


def lf(text):
    return text.replace("\r\n", "\n").replace("\r", "\n")


def crlf(text):
    return lf(text).replace("\n", "\r\n")


def expect(problems, what, got, wanted):
    if got != wanted:
        problems.append(f"{what}: read {got!r}, built from {wanted!r}")


def check_contact(values, text, problems):
    card = vobject.readOne(text)
    v = lambda name: values.get(name, "")
    expect(problems, "version", card.version.value, "3.0")
    n = card.n.value
    for part, name in (("family", "family"), ("given", "given"), ("additional", "middle"),
                       ("prefix", "prefix"), ("suffix", "suffix")):
        expect(problems, "N " + part, getattr(n, part), v(name))
    if v("name"):
        expect(problems, "FN", card.fn.value, v("name"))
    if v("org"):
        expect(problems, "ORG", card.org.value, [v("org")])
    if v("title"):
        expect(problems, "TITLE", card.title.value, v("title"))
    phones = {}
    for tel in card.contents.get("tel", []):
        phones[",".join(tel.params["TYPE"]).upper()] = tel.value
    wanted = {}
    for name, types in (("mobile", "CELL"), ("work-phone", "WORK,VOICE"), ("home-phone", "HOME,VOICE")):
        if v(name):
            wanted[types] = "".join(c for c in v(name) if c != " ")
    expect(problems, "TEL", phones, wanted)
    emails = {}
    for email in card.contents.get("email", []):
        emails[",".join(email.params["TYPE"]).upper()] = email.value
    wanted = {}
    for name, types in (("email", "INTERNET"), ("work-email", "INTERNET,WORK")):
        if v(name):
            wanted[types] = v(name)
    expect(problems, "EMAIL", emails, wanted)
    if v("url"):
        expect(problems, "URL", card.url.value, v("url"))
    if any(v(p) for p in ("street", "city", "region", "postcode", "country")):
        adr = card.adr.value
        for part, name in (("street", "street"), ("city", "city"), ("region", "region"),
                           ("code", "postcode"), ("country", "country")):
            expect(problems, "ADR " + part, getattr(adr, part), v(name))
    if v("note"):
        expect(problems, "NOTE", lf(card.note.value), lf(v("note")))


def moment(text, utc):
    if len(text) == 10:
        return datetime.date.fromisoformat(text)
    value = datetime.datetime.fromisoformat(text.replace(" ", "T"))
    return value.replace(tzinfo=datetime.timezone.utc) if utc else value


def check_event(values, text, problems):
    calendar = icalendar.Calendar.from_ical(text)
    expect(problems, "VERSION", str(calendar["VERSION"]), "2.0")
    expect(problems, "PRODID present", "PRODID" in calendar, True)
    events = [c for c in calendar.walk() if c.name == "VEVENT"]
    expect(problems, "VEVENT count", len(events), 1)
    event = events[0]
    v = lambda name: values.get(name, "")
    expect(problems, "UID", str(event["UID"]), v("uid"))
    expect(problems, "DTSTAMP", event["DTSTAMP"].dt.strftime("%Y%m%dT%H%M%SZ"), v("dtstamp"))
    expect(problems, "DTSTAMP in UTC", event["DTSTAMP"].dt.utcoffset(), datetime.timedelta(0))
    all_day = v("all-day") in ("true", "yes", "1")
    utc = v("times") != "floating"
    start = moment(v("start"), utc)
    end = moment(v("end") or v("start"), utc)
    expect(problems, "DTSTART", event["DTSTART"].dt, start)
    if all_day:
        expect(problems, "DTEND", event["DTEND"].dt, end + datetime.timedelta(days=1))
    elif end == start:
        expect(problems, "no DTEND", "DTEND" in event, False)
    else:
        expect(problems, "DTEND", event["DTEND"].dt, end)
    # vobject reads the same event as a second opinion. icalendar 4.0.3
    # unescapes "\\n" before "\\\\" (parser.unescape_char), so it takes an
    # escaped backslash followed by "n" for a line break: vobject alone
    # judges those values (fixed upstream later, collective/icalendar#935).
    second = vobject.readOne(text).vevent
    for prop, name in (("SUMMARY", "summary"), ("LOCATION", "location"), ("DESCRIPTION", "description")):
        if v(name):
            if "\\n" not in v(name) and "\\N" not in v(name):
                expect(problems, prop, lf(str(event[prop])), lf(v(name)))
            expect(problems, prop + " (vobject)", lf(getattr(second, name).value), lf(v(name)))
        else:
            expect(problems, prop + " absent", prop in event, False)


def check_email(values, text, problems):
    expect(problems, "scheme", text[:7], "mailto:")
    rest = text[7:]
    to, _, query = rest.partition("?")
    addresses = lambda typed: [a.strip() for a in typed.split(",")] if typed.strip() else []
    expect(problems, "to", [unquote(a) for a in to.split(",")], addresses(values.get("to", "")))
    fields = {}
    for pair in query.split("&") if query else []:
        name, _, value = pair.partition("=")
        fields[unquote(name)] = unquote(value)
    wanted = {}
    if addresses(values.get("cc", "")):
        wanted["cc"] = ",".join(addresses(values["cc"]))
    if values.get("subject"):
        wanted["subject"] = values["subject"]
    if values.get("body"):
        wanted["body"] = crlf(values["body"])
    expect(problems, "header fields", fields, wanted)
    expect(problems, "no raw space or plus", " " in text or "+" in text, False)


def parse_wifi(text):
    """WIFI:K:V;K:V;...; with backslash escapes and quoted values."""
    if not text.startswith("WIFI:"):
        raise ValueError("no WIFI: prefix")
    fields = {}
    i = 5
    while True:
        if i >= len(text):
            raise ValueError("no closing empty field")
        if text[i] == ";":
            if i + 1 != len(text):
                raise ValueError("text after the closing ;")
            return fields
        colon = text.index(":", i)
        key = text[i:colon]
        i = colon + 1
        chars = []  # (character, escaped)
        while text[i] != ";":
            if text[i] == "\\":
                chars.append((text[i + 1], True))
                i += 2
            else:
                chars.append((text[i], False))
                i += 1
        i += 1
        if len(chars) >= 2 and chars[0] == ('"', False) and chars[-1] == ('"', False):
            chars = chars[1:-1]
        fields[key] = "".join(c for c, _ in chars)


def check_wifi(values, text, problems):
    fields = parse_wifi(text)
    security = values.get("security") or "wpa"
    expect(problems, "T", fields.get("T"), {"wpa": "WPA", "sae": "SAE", "wep": "WEP", "none": "nopass"}[security])
    expect(problems, "S", fields.get("S"), values["ssid"])
    expect(problems, "P", fields.get("P"), values.get("password") if security != "none" else None)
    hidden = values.get("hidden") in ("true", "yes", "1")
    expect(problems, "H", fields.get("H"), "true" if hidden else None)


def check_place(values, text, problems):
    expect(problems, "scheme", text[:4], "geo:")
    numbers = [float(n) for n in text[4:].split(",")]
    wanted = [float(values["lat"]), float(values["lon"])]
    if abs(wanted[0]) == 90:
        wanted[1] = 0.0
    if values.get("alt"):
        wanted.append(float(values["alt"]))
    expect(problems, "coordinates", numbers, wanted)


CHECKS = {"contact": check_contact, "event": check_event, "email": check_email,
          "wifi": check_wifi, "place": check_place}

with open(sys.argv[1], encoding="utf-8") as cases:
    for line in cases:
        case = json.loads(line)
        problems = []
        try:
            CHECKS[case["kind"]](case["values"], case["text"], problems)
        except Exception as error:  # a parser refusing the text is a finding too
            problems.append(f"{type(error).__name__}: {error}")
        print("ok" if not problems else "; ".join(problems), flush=True)
