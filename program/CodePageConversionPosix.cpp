// The code page and its conversion away from Windows: iconv, and the
// library's rule for which code page (include/Tarnwick.h).
#include <iconv.h>

#include <bit>
#include <cctype>
#include <cstdlib>
#include <cstring>

#include "CodePageConversion.h"
#include "ReplacedCharacters.h"

namespace tasselgrid {

namespace {

struct TCodePageName {
    int Number;
    const char* Iconv;
};

// The Windows code pages the library converts to, and their iconv charsets.
constexpr TCodePageName kCodePages[] = {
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

struct TCharsetCodePage {
    const char* Charset;  // upper case, without punctuation
    int Number;
};

// Locale charsets and the code pages the library takes for them.
constexpr TCharsetCodePage kCharsets[] = {
    {"UTF8", 65001},    {"GBK", 936},        {"GB2312", 936},    {"GB18030", 936},   {"EUCCN", 936},
    {"CP936", 936},     {"SJIS", 932},       {"SHIFTJIS", 932},  {"CP932", 932},     {"EUCKR", 949},
    {"CP949", 949},     {"BIG5", 950},       {"CP950", 950},     {"ISO88591", 1252}, {"ISO885915", 1252},
    {"CP1252", 1252},   {"ISO88592", 1250},  {"CP1250", 1250},   {"ISO88595", 1251}, {"KOI8R", 1251},
    {"CP1251", 1251},   {"ISO88597", 1253},  {"ISO88599", 1254}, {"ISO88598", 1255}, {"ISO88596", 1256},
    {"TIS620", 874},
};

int CodePageOfLocale(std::string_view Locale)
{
    const std::size_t dot = Locale.find('.');
    if (dot == std::string_view::npos)
        return kCodePageUtf8;
    std::string charset;
    for (const char c : Locale.substr(dot + 1)) {
        if (c == '@')
            break;
        if (std::isalnum(static_cast<unsigned char>(c)))
            charset += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    }
    for (const auto& entry : kCharsets)
        if (charset == entry.Charset)
            return entry.Number;
    return kCodePageUtf8;
}

constexpr const char* kUtf16 = std::endian::native == std::endian::little ? "UTF-16LE" : "UTF-16BE";

}  // namespace

int CodePageFromEnvironment(const TEnvironment& Environment)
{
    if (const char* setting = Environment("TARNWICK_CODEPAGE"); setting != nullptr && *setting != '\0') {
        char* end = nullptr;
        const long number = std::strtol(setting, &end, 10);
        if (*end == '\0' && number > 0 && number < 100000 && IconvName(static_cast<int>(number)) != nullptr)
            return static_cast<int>(number);
    }
    for (const char* name : {"LC_ALL", "LC_CTYPE", "LANG"})
        if (const char* locale = Environment(name); locale != nullptr && *locale != '\0')
            return CodePageOfLocale(locale);
    return kCodePageUtf8;
}

int ProcessCodePage()
{
    static const int codePage = CodePageFromEnvironment([](const char* name) { return std::getenv(name); });
    return codePage;
}

struct TCodePageConversion::TState {
    iconv_t To = reinterpret_cast<iconv_t>(-1);
    iconv_t From = reinterpret_cast<iconv_t>(-1);
};

TCodePageConversion::TCodePageConversion(int CodePage) : FState(std::make_unique<TState>())
{
    const char* charset = IconvName(CodePage);
    // UTF-8 is written by the library itself, without iconv.
    if (charset == nullptr || CodePage == kCodePageUtf8)
        return;
    FState->To = iconv_open(charset, kUtf16);
    FState->From = iconv_open(kUtf16, charset);
}

TCodePageConversion::~TCodePageConversion()
{
    for (iconv_t handle : {FState->To, FState->From})
        if (handle != reinterpret_cast<iconv_t>(-1))
            iconv_close(handle);
}

bool TCodePageConversion::Converts() const
{
    return FState->To != reinterpret_cast<iconv_t>(-1) && FState->From != reinterpret_cast<iconv_t>(-1);
}

std::optional<std::string> TCodePageConversion::Encode(std::u16string_view Text)
{
    // No supported code page takes more than 4 bytes for a UTF-16 unit.
    std::string out(Text.size() * 4 + 4, '\0');
    char* in = reinterpret_cast<char*>(const_cast<char16_t*>(Text.data()));
    size_t inLeft = Text.size() * sizeof(char16_t);
    char* to = out.data();
    size_t toLeft = out.size();
    iconv(FState->To, nullptr, nullptr, nullptr, nullptr);
    if (iconv(FState->To, &in, &inLeft, &to, &toLeft) == static_cast<size_t>(-1) || inLeft != 0)
        return std::nullopt;
    out.resize(out.size() - toLeft);
    return out;
}

std::u16string TCodePageConversion::Decode(std::string_view Bytes)
{
    std::u16string out(Bytes.size() + 4, u'\0');
    char* in = const_cast<char*>(Bytes.data());
    size_t inLeft = Bytes.size();
    char* to = reinterpret_cast<char*>(out.data());
    size_t toLeft = out.size() * sizeof(char16_t);
    iconv(FState->From, nullptr, nullptr, nullptr, nullptr);
    // A byte sequence that does not decode leaves the result short, which
    // then differs from the text it came from.
    iconv(FState->From, &in, &inLeft, &to, &toLeft);
    out.resize(out.size() - toLeft / sizeof(char16_t));
    return out;
}

}  // namespace tasselgrid
