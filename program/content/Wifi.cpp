// A Wi-Fi network as phones' cameras join it:
//   WIFI:T:<WPA|SAE|WEP|nopass>;S:<name>;P:<password>;H:true;;
// "\", ";", ",", ":" and '"' in the name and password are escaped with "\";
// a name or password made only of hexadecimal digits is put in double quotes,
// so that a reader does not take it for a hexadecimal key. A 64-digit WPA key
// and a 10- or 26-digit WEP key are hexadecimal and go in without quotes.
#include "program/content/KindBuilders.h"

namespace tasselgrid::content {

namespace {

bool IsHex(std::string_view Text)
{
    if (Text.empty())
        return false;
    for (const char c : Text)
        if (!((c >= '0' && c <= '9') || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f')))
            return false;
    return true;
}

bool IsPrintableAscii(std::string_view Text)
{
    for (const char c : Text)
        if (c < 0x20 || c > 0x7E)
            return false;
    return true;
}

std::string Escaped(std::string_view Value)
{
    std::string out;
    for (const char c : Value) {
        if (c == '\\' || c == ';' || c == ',' || c == ':' || c == '"')
            out += '\\';
        out += c;
    }
    return out;
}

std::string Field(std::string_view Value, bool HexKey)
{
    if (IsHex(Value) && !HexKey)
        return '"' + Escaped(Value) + '"';
    return Escaped(Value);
}

}  // namespace

TContentResult BuildWifi(const TFieldValues& Values)
{
    const std::string& ssid = Value(Values, "ssid");
    const std::string& password = Value(Values, "password");
    const std::string& security = Value(Values, "security");
    if (ssid.empty())
        return Refuse("ssid", TContentRule::Required);
    // The 802.11 SSID field holds 32 octets.
    if (ssid.size() > 32)
        return Refuse("ssid", TContentRule::WifiNameTooLong);

    std::string type;
    bool hexKey = false;
    if (security.empty() || security == "wpa") {
        // IEEE 802.11 (Annex J.4): a passphrase of 8 to 63 printable ASCII
        // characters, or the 256-bit key itself in 64 hexadecimal digits.
        hexKey = password.size() == 64 && IsHex(password);
        if (!hexKey && (password.size() < 8 || password.size() > 63 || !IsPrintableAscii(password)))
            return Refuse("password", TContentRule::WifiWpaPassword);
        type = "WPA";
    } else if (security == "sae") {
        // SAE takes a password of any length.
        if (password.empty())
            return Refuse("password", TContentRule::Required);
        type = "SAE";
    } else if (security == "wep") {
        hexKey = (password.size() == 10 || password.size() == 26) && IsHex(password);
        if (!hexKey && ((password.size() != 5 && password.size() != 13) || !IsPrintableAscii(password)))
            return Refuse("password", TContentRule::WifiWepKey);
        type = "WEP";
    } else {
        if (!password.empty())
            return Refuse("password", TContentRule::WifiNoPassword);
        type = "nopass";
    }

    std::string text = "WIFI:T:" + type + ";S:" + Field(ssid, false) + ";";
    if (type != "nopass")
        text += "P:" + Field(password, hexKey) + ";";
    if (SwitchOn(Value(Values, "hidden")))
        text += "H:true;";
    return Made(text + ";");
}

std::optional<TFieldValues> ReadWifi(std::string_view Text)
{
    if (!Text.starts_with("WIFI:"))
        return std::nullopt;
    TFieldValues values;
    std::size_t i = 5;
    while (i < Text.size() && Text[i] != ';') {
        const std::size_t colon = Text.find(':', i);
        if (colon == std::string_view::npos)
            return std::nullopt;
        const std::string_view key = Text.substr(i, colon - i);
        std::string value;
        bool quoted = false, escapes = false;
        for (i = colon + 1; i < Text.size() && Text[i] != ';'; ++i) {
            if (Text[i] == '\\' && i + 1 < Text.size()) {
                value += Text[++i];
                escapes = true;
            } else {
                value += Text[i];
            }
        }
        if (i == Text.size())
            return std::nullopt;
        ++i;
        // Quotes around hexadecimal digits only (the rebuild is compared anyway).
        quoted = !escapes && value.size() >= 2 && value.front() == '"' && value.back() == '"';
        if (quoted)
            value = value.substr(1, value.size() - 2);
        if (key == "T")
            values["security"] = value == "WPA" ? "wpa" : value == "SAE" ? "sae" : value == "WEP" ? "wep" : "none";
        else if (key == "S")
            values["ssid"] = value;
        else if (key == "P")
            values["password"] = value;
        else if (key == "H")
            values["hidden"] = value;
        else
            return std::nullopt;
    }
    return values;
}

}  // namespace tasselgrid::content
