#include "OutputFailures.h"

#include <cctype>
#include <optional>
#include <utility>

namespace tasselgrid {

namespace {

std::u16string Widen(std::string_view Text)
{
    // The writers' reasons are ASCII but for what a library put in them.
    std::u16string wide;
    for (const unsigned char c : Text)
        wide.push_back(c < 0x80 ? char16_t{c} : u'?');
    return wide;
}

// The decimal number at the start of Text, and what follows it.
std::optional<std::pair<std::string_view, std::string_view>> Number(std::string_view Text)
{
    std::size_t n = 0;
    while (n < Text.size() && std::isdigit(static_cast<unsigned char>(Text[n])))
        ++n;
    if (n == 0)
        return std::nullopt;
    return std::pair{Text.substr(0, n), Text.substr(n)};
}

// "<Head>W x H<Tail>": W and H.
std::optional<std::pair<std::string_view, std::string_view>> Size(std::string_view Reason, std::string_view Head,
                                                                  std::string_view Tail)
{
    if (!Reason.starts_with(Head))
        return std::nullopt;
    const auto width = Number(Reason.substr(Head.size()));
    if (!width || !width->second.starts_with(" x "))
        return std::nullopt;
    const auto height = Number(width->second.substr(3));
    if (!height || height->second != Tail)
        return std::nullopt;
    return std::pair{width->first, height->first};
}

}  // namespace

std::u16string OutputFailureText(std::string_view Reason, TLanguage Language)
{
    constexpr std::string_view kLower = " pixels; lower the resolution or the module size.";
    if (const auto size = Size(Reason, "The bitmap of ", " pixels is too large to make; lower the resolution or the module size."))
        return FormatText(TText::BitmapTooLarge, Language, {Widen(size->first), Widen(size->second)});
    if (const auto size = Size(Reason, "There is not enough memory for a bitmap of ", kLower))
        return FormatText(TText::BitmapNoMemory, Language, {Widen(size->first), Widen(size->second)});
    if (Reason == "There is not enough memory to encode the PNG.")
        return std::u16string(Text(TText::PngNoMemory, Language));
    constexpr std::string_view kPng = "The PNG could not be encoded: ";
    if (Reason.starts_with(kPng))
        return FormatText(TText::PngFailed, Language, {Widen(Reason.substr(kPng.size()))});
    constexpr std::string_view kNoSymbol = "There is no symbol at ";
    if (Reason.starts_with(kNoSymbol))
        if (const auto dpi = Number(Reason.substr(kNoSymbol.size())); dpi && dpi->second.starts_with(" dpi"))
            return FormatText(TText::SymbolTooLarge, Language, {Widen(dpi->first)});
    return FormatText(TText::OutputFailed, Language, {Widen(Reason)});
}

}  // namespace tasselgrid
