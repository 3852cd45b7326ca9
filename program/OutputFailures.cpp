/*
 * Words an output writer's failure value in the window's language. The three numbers are formatted
 * up front, and the failure kind picks the text and which numbers fill it. Free-form detail from a
 * library is narrowed to ASCII before it is shown. A kind outside the listed cases gets the
 * generic failure text with its detail.
 */
#include "program/OutputFailures.h"

namespace tasselgrid {

namespace {

std::u16string Widen(std::string_view Text)
{
    // The encoder's reasons are ASCII but for what a library put in them.
    std::u16string wide;
    for (const unsigned char c : Text)
        wide.push_back(c < 0x80 ? char16_t{c} : u'?');
    return wide;
}

}  // namespace

std::u16string OutputFailureText(const TOutputError& Error, TLanguage Language)
{
    const std::u16string width = DecimalText(Error.Width), height = DecimalText(Error.Height),
                         dpi = DecimalText(Error.Dpi);
    switch (Error.Kind) {
    case TOutputFailure::NoSymbol:
        return FormatText(TText::SymbolTooLarge, Language, {dpi});
    case TOutputFailure::BitmapTooLarge:
        return FormatText(TText::BitmapTooLarge, Language, {width, height});
    case TOutputFailure::BitmapNoMemory:
        return FormatText(TText::BitmapNoMemory, Language, {width, height});
    case TOutputFailure::PngNoMemory:
        return std::u16string(Text(TText::PngNoMemory, Language));
    case TOutputFailure::PngFailed:
        return FormatText(TText::PngFailed, Language, {Widen(Error.Detail)});
    case TOutputFailure::MetafileTooLarge:
    case TOutputFailure::MetafileTooLong:
        // Both are a header field of 32 bits that cannot say the picture.
        return FormatText(TText::MetafileTooLarge, Language, {width, height, dpi});
    case TOutputFailure::NoReferenceSize:
        return std::u16string(Text(TText::NoReferenceSize, Language));
    }
    // Reached only for a Kind value that matches none of the cases above.
    return FormatText(TText::OutputFailed, Language, {Widen(Error.Detail)});
}

}  // namespace tasselgrid
