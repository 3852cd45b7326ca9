// The code page and its conversion away from Windows: iconv with the
// library's own charsets, and its own rule for which code page.
#include <iconv.h>

#include <bit>
#include <cstdlib>

#include "encoder/CodePage.h"
#include "program/CodePageConversion.h"
#include "program/ReplacedCharacters.h"

namespace tasselgrid {

namespace {

constexpr const char* kUtf16 = std::endian::native == std::endian::little ? "UTF-16LE" : "UTF-16BE";

}  // namespace

// The choice is the library's own code, linked in (tarnwick_codepage), so
// that the two cannot drift apart.
int CodePageFromEnvironment(const TEnvironment& Environment)
{
    return tarnwick::CodePageFromSettings(Environment("TARNWICK_CODEPAGE"), Environment("LC_ALL"),
                                          Environment("LC_CTYPE"), Environment("LANG"));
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
    const char* charset = tarnwick::IconvCharset(CodePage);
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
