/*
 * Chooses Chinese or English from locale variables read through a lookup function, so callers can
 * supply any environment; LanguageFromEnvironment supplies getenv. ChooseLanguage takes the first
 * set locale variable and, unless the locale is C, POSIX or unset, tries each LANGUAGE entry
 * through KnownLanguage. Everything not recognized as Chinese ends in English.
 */
#include "program/Language.h"

#include <cstdlib>
#include <optional>

namespace tasselgrid {

namespace {

bool StartsWithLanguage(std::string_view Locale, std::string_view Code)
{
    // When Locale is shorter than Code, the prefix differs from Code and this returns false, so
    // the index read below is always in range.
    if (Locale.substr(0, Code.size()) != Code)
        return false;
    // "zh", "zh_CN.UTF-8", "zh-Hans", "zh@variant"; not "zha".
    return Locale.size() == Code.size() || Locale[Code.size()] == '_' || Locale[Code.size()] == '-' ||
           Locale[Code.size()] == '.' || Locale[Code.size()] == '@';
}

std::optional<TLanguage> KnownLanguage(std::string_view Locale)
{
    if (StartsWithLanguage(Locale, "zh"))
        return TLanguage::Chinese;
    if (StartsWithLanguage(Locale, "en"))
        return TLanguage::English;
    return std::nullopt;
}

}  // namespace

TLanguage ChooseLanguage(const TEnvironment& Environment)
{
    const auto value = [&Environment](const char* name) -> std::string_view {
        const char* v = Environment(name);
        return v != nullptr ? std::string_view(v) : std::string_view();
    };
    std::string_view locale;
    // The first non-empty value wins. If all three are empty, locale stays empty, LANGUAGE is
    // skipped and the result is English.
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        locale = value(name);
        if (!locale.empty())
            break;
    }
    if (locale != "C" && locale != "POSIX" && !locale.empty()) {
        std::string_view preferences = value("LANGUAGE");
        while (!preferences.empty()) {
            const std::size_t colon = preferences.find(':');
            // For the last entry, substr(0, npos) takes the rest. "fr:zh_CN:en" stops at "zh_CN"
            // and gives Chinese. Empty entries from "::" match nothing.
            if (const auto language = KnownLanguage(preferences.substr(0, colon)))
                return *language;
            preferences = colon == std::string_view::npos ? std::string_view() : preferences.substr(colon + 1);
        }
    }
    // Reached when no LANGUAGE entry is known. "en_US", "de_DE" and an empty locale all give
    // English.
    return KnownLanguage(locale) == TLanguage::Chinese ? TLanguage::Chinese : TLanguage::English;
}

TLanguage LanguageFromEnvironment()
{
    return ChooseLanguage([](const char* name) { return std::getenv(name); });
}

}  // namespace tasselgrid
