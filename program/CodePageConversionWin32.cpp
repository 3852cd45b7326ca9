// The code page and its conversion on Windows: the process's ANSI code page
// and the system's own tables, with the flags the library uses (none), so
// that a best-fit look-alike shows as a character that does not come back.
#include <windows.h>

#include <climits>

#include "program/CodePageConversion.h"
#include "program/ReplacedCharacters.h"

namespace tasselgrid {

int ProcessCodePage() { return static_cast<int>(GetACP()); }

struct TCodePageConversion::TState {
    UINT CodePage = 0;  // 0: converted as UTF-8
};

TCodePageConversion::TCodePageConversion(int CodePage) : FState(std::make_unique<TState>())
{
    if (CodePage > 0 && CodePage != kCodePageUtf8 && IsValidCodePage(static_cast<UINT>(CodePage)))
        FState->CodePage = static_cast<UINT>(CodePage);
}

TCodePageConversion::~TCodePageConversion() = default;

bool TCodePageConversion::Converts() const { return FState->CodePage != 0; }

std::optional<std::string> TCodePageConversion::Encode(std::u16string_view Text)
{
    if (Text.empty())
        return std::string();
    if (Text.size() > static_cast<size_t>(INT_MAX / 4))
        return std::nullopt;
    const auto* wide = reinterpret_cast<const WCHAR*>(Text.data());
    const int units = static_cast<int>(Text.size());
    const int bytes = WideCharToMultiByte(FState->CodePage, 0, wide, units, nullptr, 0, nullptr, nullptr);
    if (bytes <= 0)
        return std::nullopt;
    std::string out(static_cast<size_t>(bytes), '\0');
    if (WideCharToMultiByte(FState->CodePage, 0, wide, units, out.data(), bytes, nullptr, nullptr) != bytes)
        return std::nullopt;
    return out;
}

std::u16string TCodePageConversion::Decode(std::string_view Bytes)
{
    if (Bytes.empty() || Bytes.size() > static_cast<size_t>(INT_MAX))
        return {};
    const int size = static_cast<int>(Bytes.size());
    const int units = MultiByteToWideChar(FState->CodePage, 0, Bytes.data(), size, nullptr, 0);
    if (units <= 0)
        return {};
    std::u16string out(static_cast<size_t>(units), u'\0');
    MultiByteToWideChar(FState->CodePage, 0, Bytes.data(), size, reinterpret_cast<WCHAR*>(out.data()), units);
    return out;
}

}  // namespace tasselgrid
