// The characters of a text that the symbol will not carry as typed. The
// library converts every text to an 8-bit code page before encoding it and,
// by design, puts a best-fit look-alike or "?" in place of a character that
// the code page cannot hold; this is what the programs and the tool warn
// about. The count converts each way with the same platform conversion:
// away from Windows, with the library's own code-page choice and iconv
// charsets, linked in as the tool links them; on Windows, with GetACP and
// the system's tables. The tests hold it to the library's bytes.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "program/Language.h"
#include "program/Texts.h"

namespace tasselgrid {

inline constexpr int kCodePageUtf8 = 65001;
inline constexpr int kCodePageGbk = 936;

// The code page DrawQRCode converts with in this process: GBK under the
// Hanzi switch of the option word, else the process's code page (on Windows
// GetACP(), elsewhere CodePageFromEnvironment over the process environment,
// read once, as the library reads it once when it loads).
int SymbolCodePage(uint32_t Options);

#if !defined(_WIN32)
// The library's rule away from Windows: TARNWICK_CODEPAGE when it names one
// of the Windows code pages the library knows, else the charset of the first
// of LC_ALL, LC_CTYPE and LANG that is set (UTF-8 when that charset is not
// known), else UTF-8 (65001).
int CodePageFromEnvironment(const TEnvironment& Environment);
#endif

struct TReplacedCharacters {
    int CodePage = kCodePageUtf8;
    // Characters (a surrogate pair is one) that do not come back unchanged
    // from CodePage: lacking from it, or only a best-fit look-alike there;
    // an unpaired surrogate too, which becomes "?".
    int Count = 0;
    // How many of those the Hanzi switch would keep (GBK holds them), when
    // at least one of those is a Chinese character; else 0, as is always
    // the case when CodePage is already GBK.
    int KeptByHanzi = 0;
};

// Text as DrawQRCode would convert it to CodePage. An unknown code page
// converts as UTF-8, as the library's does.
TReplacedCharacters CountReplacedCharacters(std::u16string_view Text, int CodePage);

// Text as DrawQRCode would convert it with this option word in this process.
TReplacedCharacters SymbolReplacedCharacters(std::u16string_view Text, uint32_t Options);

// What the window says beside its status labels: empty when nothing is
// replaced; else the count and the code page, and the Hanzi switch by its
// caption when it would keep some of them.
std::u16string ReplacedCharactersNote(const TReplacedCharacters& Replaced, TLanguage Language);

}  // namespace tasselgrid
