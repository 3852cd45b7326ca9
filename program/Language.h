// Which language the program speaks: the Chinese texts under a Chinese
// locale, English under every other.
#pragma once

#include <functional>
#include <string_view>

#include "program/Texts.h"

namespace tasselgrid {

// The value of an environment variable; null or empty when unset.
using TEnvironment = std::function<const char*(const char* Name)>;

// As gettext reads the environment: the locale is the first set of LC_ALL,
// LC_MESSAGES and LANG; unless that is "C" or "POSIX", LANGUAGE, a
// colon-separated list of preferences, comes first, and its first entry in
// Chinese or English decides. A locale of "zh" or "zh_*" gives Chinese.
TLanguage ChooseLanguage(const TEnvironment& Environment);

// ChooseLanguage over the process environment.
TLanguage LanguageFromEnvironment();

}  // namespace tasselgrid
