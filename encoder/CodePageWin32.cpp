// Text conversion on Windows: the system's own tables, with the process's
// ANSI code page taken once when the DLL loads.
#include <windows.h>

#include <climits>
#include <stdexcept>
#include <string>

#include "encoder/CodePage.h"
#include "unicode/Utf.h"

namespace tarnwick {

namespace {

// Initialised by the runtime's DLL entry, before the first call can arrive,
// so every call of the process sees the same code page.
const int kAnsiCodePage = static_cast<int>(GetACP());

}  // namespace

int AnsiCodePage() { return kAnsiCodePage; }

TLeadBytes LeadBytes(int CodePage)
{
    TLeadBytes lead = KnownLeadBytes(CodePage);
    CPINFO info;
    if (lead.Any() || CodePage <= 0 || !GetCPInfo(static_cast<UINT>(CodePage), &info) || info.MaxCharSize != 2)
        return lead;
    for (int c = 0x80; c <= 0xFF; ++c)
        if (IsDBCSLeadByteEx(static_cast<UINT>(CodePage), static_cast<BYTE>(c)))
            lead.Add(c, c);
    return lead;
}

// The system converts in one call; callers bound the text's length instead.
std::string ConvertText(std::u16string_view Text, int CodePage, size_t /*MaxBytes*/)
{
    if (Text.empty())
        return {};
    // Far beyond any symbol's capacity; the encoder refuses it either way.
    if (Text.size() > static_cast<size_t>(INT_MAX))
        throw std::length_error("text too long");
    const UINT codePage = CodePage > 0 && IsValidCodePage(static_cast<UINT>(CodePage)) ? static_cast<UINT>(CodePage)
                                                                                       : static_cast<UINT>(CP_UTF8);

    const std::u16string source = unicode::ReplaceLoneSurrogates(Text);
    const auto* wide = reinterpret_cast<const WCHAR*>(source.data());
    const int units = static_cast<int>(source.size());
    // No flags: the system's best-fit mapping and its default character.
    const int bytes = WideCharToMultiByte(codePage, 0, wide, units, nullptr, 0, nullptr, nullptr);
    if (bytes <= 0)
        throw std::runtime_error("WideCharToMultiByte failed");
    std::string result(static_cast<size_t>(bytes), '\0');
    if (WideCharToMultiByte(codePage, 0, wide, units, result.data(), bytes, nullptr, nullptr) != bytes)
        throw std::runtime_error("WideCharToMultiByte failed");
    return result;
}

}  // namespace tarnwick
