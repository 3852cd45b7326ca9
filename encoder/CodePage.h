// The text conversion: UTF-16 in, the bytes of an 8-bit Windows code page out.
// One implementation per platform, chosen by the build.
#pragma once

#include <string>
#include <string_view>

namespace tarnwick {

inline constexpr int CodePageUtf8 = 65001;
inline constexpr int CodePageShiftJis = 932;
inline constexpr int CodePageGbk = 936;

// The process's code page, fixed when the library is loaded.
int AnsiCodePage();

// Converts Text to CodePage. A character the code page cannot represent
// becomes its best-fit character where there is one, else '?'; so does an
// unpaired surrogate. An unknown code page converts as UTF-8.
std::string ConvertText(std::u16string_view Text, int CodePage);

#if !defined(_WIN32)
// The code page named by the TARNWICK_CODEPAGE setting when it is a known
// Windows code page number, else by the charset of the first locale variable
// that is set (LC_ALL, LC_CTYPE, LANG), else UTF-8 (65001).
int CodePageFromSettings(const char* Setting, const char* LcAll, const char* LcCtype, const char* Lang);
#endif

}  // namespace tarnwick
