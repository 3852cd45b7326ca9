// Why a writer made no picture, as a value: what failed, the numbers a
// message about it names, and words from elsewhere where there are any. The
// tool says it in English (Describe); the programs say it in the window's
// language from the kind and the numbers (program/OutputFailures), so that
// no one reads a sentence back.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <utility>

enum class TOutputFailure {
    NoSymbol,        // Dpi; Detail why
    BitmapTooLarge,  // Width x Height
    BitmapNoMemory,  // Width x Height
    PngNoMemory,
    PngFailed,         // Detail the encoder's reason
    MetafileTooLarge,  // Width x Height at Dpi: the header's 32-bit size fields would overflow
    MetafileTooLong,   // Width x Height at Dpi: more bytes than the header's byte count can say
    NoReferenceSize,   // the reference device (or the resolution) has no size
};

struct TOutputError {
    TOutputFailure Kind = TOutputFailure::NoSymbol;
    int64_t Width = 0;
    int64_t Height = 0;
    int Dpi = 0;
    std::string Detail;

    TOutputError() = default;
    TOutputError(TOutputFailure Kind, int64_t Width = 0, int64_t Height = 0, int Dpi = 0, std::string Detail = {})
        : Kind(Kind), Width(Width), Height(Height), Dpi(Dpi), Detail(std::move(Detail))
    {
    }
};

// No symbol at Dpi: the text is empty or does not fit, or the symbol would be
// too large at this resolution.
TOutputError NoSymbolError(int Dpi);

// The failure in English, as the tool prints it.
std::string Describe(const TOutputError& Error);

// Error, if it is wanted (not null), set to Failure; nothing, for a writer to return.
inline std::nullopt_t ReportFailure(TOutputError* Error, TOutputError Failure)
{
    if (Error != nullptr)
        *Error = std::move(Failure);
    return std::nullopt;
}
