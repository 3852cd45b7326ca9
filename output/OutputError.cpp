/*
 * Builds the one error whose words come from here, NoSymbolError, and turns any error into the
 * English sentence the tool prints. The wording is chosen by Kind and filled in with the numbers
 * and Detail that kind carries.
 */
#include "output/OutputError.h"

TOutputError NoSymbolError(int Dpi)
{
    // Width and Height stay 0, since no symbol has no size; the Detail is what Describe puts after
    // the resolution.
    return {TOutputFailure::NoSymbol, 0, 0, Dpi,
            "the text is empty or does not fit, or the symbol would be too large at this resolution"};
}

std::string Describe(const TOutputError& Error)
{
    // Built for every kind, though only the bitmap and size-overflow messages use it: 400 by 300
    // gives "400 x 300 pixels".
    const std::string size = std::to_string(Error.Width) + " x " + std::to_string(Error.Height) + " pixels";
    switch (Error.Kind) {
    case TOutputFailure::NoSymbol:
        return "There is no symbol at " + std::to_string(Error.Dpi) + " dpi: " + Error.Detail + ".";
    case TOutputFailure::BitmapTooLarge:
        return "The bitmap of " + size + " is too large to make; lower the resolution or the module size.";
    case TOutputFailure::BitmapNoMemory:
        return "There is not enough memory for a bitmap of " + size + "; lower the resolution or the module size.";
    case TOutputFailure::PngNoMemory:
        return "There is not enough memory to encode the PNG.";
    case TOutputFailure::PngFailed:
        return "The PNG could not be encoded: " + Error.Detail;
    case TOutputFailure::MetafileTooLarge:
        // Names both the size and the resolution, the fields MetafileFrame fills in for this kind.
        return "the metafile's header cannot hold a picture of " + size + " at " + std::to_string(Error.Dpi) +
               " dpi: its 32-bit size fields would overflow; lower the resolution or the module size";
    case TOutputFailure::MetafileTooLong:
        return "the metafile would be larger than its header can say";
    case TOutputFailure::NoReferenceSize:
        return "the reference device has no size";
    }
    // Reached only by a Kind outside the enumerators, such as one cast from an out-of-range
    // integer.
    return "the picture could not be made";
}
