// Text conversion on platforms without Windows code pages: iconv, with the
// code page chosen once when the library loads.
#include <iconv.h>

#include <bit>
#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "encoder/CodePage.h"
#include "unicode/Utf.h"

namespace tarnwick {

namespace {

struct CodePageName {
    int Number;
    const char* Iconv;
};

// Windows code pages and the iconv charsets that implement them.
constexpr CodePageName kCodePages[] = {
    {437, "CP437"},   {850, "CP850"},   {852, "CP852"},   {866, "CP866"},   {874, "CP874"},
    {932, "CP932"},   {936, "CP936"},   {949, "CP949"},   {950, "CP950"},   {1250, "CP1250"},
    {1251, "CP1251"}, {1252, "CP1252"}, {1253, "CP1253"}, {1254, "CP1254"}, {1255, "CP1255"},
    {1256, "CP1256"}, {1257, "CP1257"}, {1258, "CP1258"}, {65001, "UTF-8"},
};

const char* IconvName(int CodePage)
{
    for (const auto& entry : kCodePages)
        if (entry.Number == CodePage)
            return entry.Iconv;
    return nullptr;
}

// A locale charset, upper-cased without punctuation, and its code page.
struct CharsetCodePage {
    const char* Charset;
    int Number;
};

constexpr CharsetCodePage kCharsets[] = {
    {"UTF8", 65001},  {"GBK", 936},       {"GB2312", 936},    {"GB18030", 936},   {"EUCCN", 936},
    {"CP936", 936},   {"SJIS", 932},      {"SHIFTJIS", 932},  {"CP932", 932},     {"EUCKR", 949},
    {"CP949", 949},   {"BIG5", 950},      {"CP950", 950},     {"ISO88591", 1252}, {"ISO885915", 1252},
    {"CP1252", 1252}, {"ISO88592", 1250}, {"CP1250", 1250},   {"ISO88595", 1251}, {"KOI8R", 1251},
    {"CP1251", 1251}, {"ISO88597", 1253}, {"ISO88599", 1254}, {"ISO88598", 1255}, {"ISO88596", 1256},
    {"TIS620", 874},
};

int CodePageOfLocale(const char* Locale)
{
    const char* dot = std::strchr(Locale, '.');
    if (dot == nullptr)
        return 0;
    std::string charset;
    for (const char* p = dot + 1; *p != '\0' && *p != '@'; ++p)
        if (std::isalnum(static_cast<unsigned char>(*p)))
            charset += static_cast<char>(std::toupper(static_cast<unsigned char>(*p)));
    for (const auto& entry : kCharsets)
        if (charset == entry.Charset)
            return entry.Number;
    return 0;
}

}  // namespace

const char* IconvCharset(int CodePage) { return IconvName(CodePage); }

int CodePageFromSettings(const char* Setting, const char* LcAll, const char* LcCtype, const char* Lang)
{
    if (Setting != nullptr && *Setting != '\0') {
        char* end = nullptr;
        const long number = std::strtol(Setting, &end, 10);
        if (*end == '\0' && number > 0 && number < 100000 && IconvName(static_cast<int>(number)) != nullptr)
            return static_cast<int>(number);
    }
    // The first of these that is set names the locale, as in setlocale().
    for (const char* locale : {LcAll, LcCtype, Lang}) {
        if (locale != nullptr && *locale != '\0') {
            const int number = CodePageOfLocale(locale);
            return number != 0 ? number : CodePageUtf8;
        }
    }
    return CodePageUtf8;
}

namespace {

const int kAnsiCodePage = CodePageFromSettings(std::getenv("TARNWICK_CODEPAGE"), std::getenv("LC_ALL"),
                                               std::getenv("LC_CTYPE"), std::getenv("LANG"));

// Whether every unit is below 0x80, eight units at a time.
bool IsAscii(const char16_t* Units, size_t N)
{
    size_t i = 0;
#if defined(__SSE2__)
    __m128i any = _mm_setzero_si128();
    for (; i + 8 <= N; i += 8)
        any = _mm_or_si128(any, _mm_loadu_si128(reinterpret_cast<const __m128i*>(Units + i)));
    // Any unit at 0x80 or above has a bit among 0xFF80 set.
    if (_mm_movemask_epi8(_mm_cmpeq_epi16(_mm_and_si128(any, _mm_set1_epi16(static_cast<short>(0xFF80))),
                                          _mm_setzero_si128())) != 0xFFFF)
        return false;
#endif
    char16_t rest = 0;
    for (; i < N; ++i)
        rest |= Units[i];
    return rest < 0x80;
}

// The low byte of each unit.
void NarrowAscii(const char16_t* Units, size_t N, char* Out)
{
    size_t i = 0;
#if defined(__SSE2__)
    for (; i + 16 <= N; i += 16) {
        const __m128i low = _mm_loadu_si128(reinterpret_cast<const __m128i*>(Units + i));
        const __m128i high = _mm_loadu_si128(reinterpret_cast<const __m128i*>(Units + i + 8));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(Out + i), _mm_packus_epi16(low, high));
    }
#endif
    for (; i < N; ++i)
        Out[i] = static_cast<char>(Units[i]);
}

std::string ToUtf8(std::u16string_view Text)
{
    // Plain ASCII, the common case, is a straight copy.
    const char16_t* units = Text.data();
    const size_t n = Text.size();
    if (IsAscii(units, n)) {
        std::string out(n, '\0');
        NarrowAscii(units, n, out.data());
        return out;
    }
    // Three bytes per unit at most (a surrogate pair makes four from two);
    // written through a pointer, then cut to length.
    std::string out(n * 3, '\0');
    char* p = out.data();
    for (size_t i = 0; i < n;)
        p = unicode::PutUtf8(unicode::DecodeUtf16(Text, i), p);
    out.resize(static_cast<size_t>(p - out.data()));
    return out;
}

class Converter {
public:
    Converter(const char* To, const char* From) : FHandle(iconv_open(To, From)) {}
    ~Converter()
    {
        if (Valid())
            iconv_close(FHandle);
    }
    Converter(const Converter&) = delete;
    Converter& operator=(const Converter&) = delete;
    bool Valid() const { return FHandle != reinterpret_cast<iconv_t>(-1); }
    iconv_t Handle() const { return FHandle; }

private:
    iconv_t FHandle;
};

constexpr const char* kUtf16 = std::endian::native == std::endian::little ? "UTF-16LE" : "UTF-16BE";

// Best fit for one character: iconv's transliteration, where it gives a
// single byte. Translit is opened once per conversion, by the caller.
char BestFit(Converter& Translit, const char16_t* Unit, size_t Units)
{
    if (!Translit.Valid())
        return '?';
    // Back to the initial state: an earlier character may have failed halfway.
    iconv(Translit.Handle(), nullptr, nullptr, nullptr, nullptr);
    char buffer[16];
    char* in = reinterpret_cast<char*>(const_cast<char16_t*>(Unit));
    size_t inLeft = Units * sizeof(char16_t);
    char* out = buffer;
    size_t outLeft = sizeof buffer;
    if (iconv(Translit.Handle(), &in, &inLeft, &out, &outLeft) == static_cast<size_t>(-1) || inLeft != 0)
        return '?';
    return out - buffer == 1 ? buffer[0] : '?';
}

}  // namespace

int AnsiCodePage() { return kAnsiCodePage; }

TLeadBytes LeadBytes(int CodePage) { return KnownLeadBytes(CodePage); }

std::string ConvertText(std::u16string_view Text, int CodePage, size_t MaxBytes)
{
    const char* charset = IconvName(CodePage);
    if (charset == nullptr || CodePage == CodePageUtf8)
        return ToUtf8(Text);
    Converter converter(charset, kUtf16);
    if (!converter.Valid())
        return ToUtf8(Text);
    // Opened at the first character the code page lacks, and only once.
    std::unique_ptr<Converter> translit;

    std::u16string source = unicode::ReplaceLoneSurrogates(Text);
    std::string result;
    // No supported code page needs more than 4 bytes per unit; past MaxBytes
    // one more character shows that the text is too long.
    const size_t room = source.size() * 4 + 16;
    result.resize(MaxBytes < room - 8 ? MaxBytes + 8 : room);
    char* in = reinterpret_cast<char*>(source.data());
    size_t inLeft = source.size() * sizeof(char16_t);
    char* out = result.data();
    size_t outLeft = result.size();
    while (inLeft > 0) {
        if (iconv(converter.Handle(), &in, &inLeft, &out, &outLeft) != static_cast<size_t>(-1))
            break;
        if (errno != EILSEQ && errno != EINVAL)
            break;  // E2BIG: the limit is passed
        // An unrepresentable character (one unit, or a surrogate pair).
        const auto* unit = reinterpret_cast<const char16_t*>(in);
        const size_t units = unicode::IsHighSurrogate(unit[0]) && inLeft >= 4 ? 2 : 1;
        if (outLeft == 0)
            break;
        if (translit == nullptr)
            translit = std::make_unique<Converter>((std::string(charset) + "//TRANSLIT").c_str(), kUtf16);
        *out++ = BestFit(*translit, unit, units);
        --outLeft;
        in += units * sizeof(char16_t);
        inLeft -= units * sizeof(char16_t);
    }
    // Return to the initial shift state; a no-op for these code pages.
    iconv(converter.Handle(), nullptr, nullptr, &out, &outLeft);
    result.resize(result.size() - outLeft);
    return result;
}

}  // namespace tarnwick
