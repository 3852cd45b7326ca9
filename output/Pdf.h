// The symbol as PDF 1.4, written by us (a page of filled rectangles needs no
// library): a page the symbol's physical size at the output resolution, or
// pages of labels, each symbol's rectangles one path in its colour.
#pragma once

#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "output/Bytes.h"
#include "output/OutputError.h"
#include "output/OutputSymbol.h"

// Page lengths in ten-thousandths of a point, whole numbers throughout.
inline constexpr int64_t kPointUnits = 10000;

// One symbol on a page: its picture laid out for Dpi (a pixel is 72/Dpi
// points), its top-left corner Left and Top from the page's top-left.
struct TPagePlacement {
    const TOutputSymbol* Symbol = nullptr;
    const TOutputPicture* Picture = nullptr;
    int Dpi = 300;
    int64_t Left = 0;  // kPointUnits
    int64_t Top = 0;
};

struct TPdfPage {
    int64_t Width = 0;  // kPointUnits
    int64_t Height = 0;
    std::vector<TPagePlacement> Symbols;
};

// Pixels at Dpi in kPointUnits, rounded.
int64_t PixelsToPointUnits(int64_t Pixels, int Dpi);

// One page whose MediaBox is the picture (the symbol and its margin) at its
// physical size; its background unless transparent; the document's title the
// symbol's text.
std::optional<TBytes> WritePdf(const TOutputSymbol& Symbol, int Dpi, TOutputError* Error);
std::optional<TBytes> WritePdf(const TOutputSymbol& Symbol, const TOutputPicture& Picture, int Dpi,
                               TOutputError* Error);

// Pages as given, every placed symbol with its background unless transparent.
// Nothing, with Error set, when a placed symbol has none.
std::optional<TBytes> WritePdfPages(std::span<const TPdfPage> Pages, std::u16string_view Title, TOutputError* Error);
