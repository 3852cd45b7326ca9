// The text conversion: UTF-16 in, the bytes of an 8-bit Windows code page out.
// One implementation per platform, chosen by the build.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace tarnwick {

inline constexpr int CodePageUtf8 = 65001;
inline constexpr int CodePageShiftJis = 932;
inline constexpr int CodePageGbk = 936;

inline constexpr int CodePageKorean = 949;
inline constexpr int CodePageBig5 = 950;

// The lead bytes of a double-byte code page: a lead byte and the byte after
// it are one character, which decoders convert as a whole, so the two must
// never land in different segments. Empty for single-byte code pages and
// UTF-8.
class TLeadBytes {
public:
    bool Has(uint8_t C) const { return ((FBits[C >> 6] >> (C & 63)) & 1) != 0; }
    bool Any() const { return (FBits[0] | FBits[1] | FBits[2] | FBits[3]) != 0; }
    void Add(int First, int Last)
    {
        for (int c = First; c <= Last; ++c)
            FBits[c >> 6] |= uint64_t{1} << (c & 63);
    }

private:
    uint64_t FBits[4] = {};
};

// The lead bytes of the double-byte code pages that every platform knows:
// Shift JIS, GBK, Unified Hangul and Big5.
inline TLeadBytes KnownLeadBytes(int CodePage)
{
    TLeadBytes lead;
    switch (CodePage) {
    case CodePageShiftJis:
        lead.Add(0x81, 0x9F);
        lead.Add(0xE0, 0xFC);
        break;
    case CodePageGbk:
    case CodePageKorean:
    case CodePageBig5:
        lead.Add(0x81, 0xFE);
        break;
    default:
        break;
    }
    return lead;
}

// The lead bytes of CodePage: the known ones above, and on Windows those the
// system reports for any other double-byte code page.
TLeadBytes LeadBytes(int CodePage);

// The process's code page, fixed when the library is loaded.
int AnsiCodePage();

// Converts Text to CodePage. A character the code page cannot represent
// becomes its best-fit character where there is one, else '?'; so does an
// unpaired surrogate. An unknown code page converts as UTF-8.
//
// With MaxBytes given, the conversion may stop as soon as it has made more
// than MaxBytes bytes: the result is then longer than MaxBytes but not
// necessarily complete. Callers that refuse such texts pay only for what
// they could accept.
std::string ConvertText(std::u16string_view Text, int CodePage, size_t MaxBytes = SIZE_MAX);

#if !defined(_WIN32)
// The iconv charset that implements CodePage, or nullptr for one the
// conversion does not know.
const char* IconvCharset(int CodePage);

// The code page named by the TARNWICK_CODEPAGE setting when it is a known
// Windows code page number, else by the charset of the first locale variable
// that is set (LC_ALL, LC_CTYPE, LANG), else UTF-8 (65001).
int CodePageFromSettings(const char* Setting, const char* LcAll, const char* LcCtype, const char* Lang);
#endif

}  // namespace tarnwick
