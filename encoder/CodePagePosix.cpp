// Text conversion on platforms without Windows code pages: iconv, with the
// code page chosen once when the library loads.
#include <iconv.h>

#include <bit>
#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>

#include "CodePage.h"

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
    {"UTF8", 65001},    {"GBK", 936},       {"GB2312", 936},    {"GB18030", 936},
    {"EUCCN", 936},     {"CP936", 936},     {"SJIS", 932},      {"SHIFTJIS", 932},
    {"CP932", 932},     {"EUCKR", 949},     {"CP949", 949},     {"BIG5", 950},
    {"CP950", 950},     {"ISO88591", 1252}, {"ISO885915", 1252}, {"CP1252", 1252},
    {"ISO88592", 1250}, {"CP1250", 1250},   {"ISO88595", 1251}, {"KOI8R", 1251},
    {"CP1251", 1251},   {"ISO88597", 1253}, {"ISO88599", 1254}, {"ISO88598", 1255},
    {"ISO88596", 1256}, {"TIS620", 874},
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


bool IsHighSurrogate(char16_t c) { return c >= 0xD800 && c <= 0xDBFF; }
bool IsLowSurrogate(char16_t c) { return c >= 0xDC00 && c <= 0xDFFF; }

// Replaces unpaired surrogates by '?', which every code page has.
std::u16string PairSurrogates(std::u16string_view Text)
{
    std::u16string out(Text);
    for (size_t i = 0; i < out.size(); ++i) {
        if (IsHighSurrogate(out[i]) && i + 1 < out.size() && IsLowSurrogate(out[i + 1]))
            ++i;
        else if (IsHighSurrogate(out[i]) || IsLowSurrogate(out[i]))
            out[i] = u'?';
    }
    return out;
}

std::string ToUtf8(std::u16string_view Text)
{
    std::string out;
    out.reserve(Text.size() * 3);
    for (size_t i = 0; i < Text.size(); ++i) {
        uint32_t c = Text[i];
        if (IsHighSurrogate(Text[i]) && i + 1 < Text.size() && IsLowSurrogate(Text[i + 1])) {
            c = 0x10000 + ((c - 0xD800) << 10) + (Text[i + 1] - 0xDC00u);
            ++i;
        } else if (IsHighSurrogate(Text[i]) || IsLowSurrogate(Text[i])) {
            c = '?';
        }
        if (c < 0x80) {
            out += static_cast<char>(c);
        } else if (c < 0x800) {
            out += static_cast<char>(0xC0 | c >> 6);
            out += static_cast<char>(0x80 | (c & 0x3F));
        } else if (c < 0x10000) {
            out += static_cast<char>(0xE0 | c >> 12);
            out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        } else {
            out += static_cast<char>(0xF0 | c >> 18);
            out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
            out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        }
    }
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
// single byte.
char BestFit(const char* Charset, const char16_t* Unit, size_t Units)
{
    const std::string target = std::string(Charset) + "//TRANSLIT";
    Converter translit(target.c_str(), kUtf16);
    if (!translit.Valid())
        return '?';
    char buffer[16];
    char* in = reinterpret_cast<char*>(const_cast<char16_t*>(Unit));
    size_t inLeft = Units * sizeof(char16_t);
    char* out = buffer;
    size_t outLeft = sizeof buffer;
    if (iconv(translit.Handle(), &in, &inLeft, &out, &outLeft) == static_cast<size_t>(-1) || inLeft != 0)
        return '?';
    return out - buffer == 1 ? buffer[0] : '?';
}

}  // namespace

int AnsiCodePage() { return kAnsiCodePage; }

std::string ConvertText(std::u16string_view Text, int CodePage)
{
    const char* charset = IconvName(CodePage);
    if (charset == nullptr || CodePage == CodePageUtf8)
        return ToUtf8(Text);
    Converter converter(charset, kUtf16);
    if (!converter.Valid())
        return ToUtf8(Text);

    std::u16string source = PairSurrogates(Text);
    std::string result;
    result.resize(source.size() * 4 + 16);  // no supported code page needs more per unit
    char* in = reinterpret_cast<char*>(source.data());
    size_t inLeft = source.size() * sizeof(char16_t);
    char* out = result.data();
    size_t outLeft = result.size();
    while (inLeft > 0) {
        if (iconv(converter.Handle(), &in, &inLeft, &out, &outLeft) != static_cast<size_t>(-1))
            break;
        if (errno != EILSEQ && errno != EINVAL)
            break;
        // An unrepresentable character (one unit, or a surrogate pair).
        const auto* unit = reinterpret_cast<const char16_t*>(in);
        const size_t units = IsHighSurrogate(unit[0]) && inLeft >= 4 ? 2 : 1;
        if (outLeft == 0)
            break;
        *out++ = BestFit(charset, unit, units);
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
