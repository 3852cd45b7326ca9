// The matrix stage: function patterns, placement, and the mask, chosen by
// the lowest penalty (PenaltyRules.h) unless one is asked for; then the
// format information of the mask used.
#include <cstdint>
#include <type_traits>

#include "encoder/MaskPatterns.h"
#include "encoder/PenaltyRules.h"
#include "encoder/Stages.h"

namespace tarnwick {

int BuildMatrix(int Version, int Level, int Mask, TSymbolWorkspace& Symbol)
{
    const int n = Symbol.N;
    if (n <= 20)
        return -1;
    PutFunctionPatterns(Version, Symbol);
    PlaceCodewords(Symbol);
    for (int k = 0; k < n; ++k)
        Symbol.Matrix[k] = Symbol.Rows[k] = kEmptyLine;
    if (Mask < 0) {
        // The rules read the rows as well as the columns; the function
        // modules are the same either way.
        Transpose(Symbol.Base, n, Symbol.BaseRows);
        // Lowest penalty wins; on a tie the lower mask number. A mask is
        // scored only as far as it can still win.
        int32_t best = 0;
        for (int m = 0; m < 8; ++m) {
            ApplyMask(m, Symbol, true);
            PutFormatInfo(Level, m, Symbol, true);
            const int32_t score =
                PenaltyBelow(Symbol.Matrix, Symbol.Rows, n, m == 0 ? INT32_MAX : best, kSymbolFinderFloor);
            if (m == 0 || score < best) {
                best = score;
                Mask = m;
            }
        }
    }
    ApplyMask(Mask, Symbol, false);
    PutFormatInfo(Level, Mask, Symbol, false);
    return Mask;
}

// The masked symbol from Base: the mask pattern inverts the modules that
// are neither function modules nor outside the symbol. With Rows the rows
// too, from BaseRows. Writes only the words the symbol uses (BuildMatrix
// clears the others once).
void ApplyMask(int Mask, TSymbolWorkspace& Symbol, bool Rows)
{
    const int n = Symbol.N;
    // The mask's lines cut to the symbol, and only the words the symbol uses.
    const TBitLine inside = FirstBits(n);
    TBitLine columns[kMaskColumnPeriod], rows[kMaskRowPeriod];
    for (int p = 0; p < kMaskColumnPeriod; ++p)
        columns[p] = MaskLines.Column[Mask][p] & inside;
    for (int p = 0; p < kMaskRowPeriod; ++p)
        rows[p] = MaskLines.Row[Mask][p] & inside;
    const auto apply = [n](auto Words, TBitLine* Out, const TBitLine* Base, const TBitLine* Patterns, int Period,
                           const TBitLine* Function) {
        // A period at a time, so that the pattern line is a fixed offset.
        for (int k0 = 0; k0 < n; k0 += Period) {
            const int count = n - k0 < Period ? n - k0 : Period;
            for (int p = 0; p < count; ++p)
                for (int w = 0; w < decltype(Words)::value; ++w)
                    Out[k0 + p].W[w] = Base[k0 + p].W[w] ^ (Patterns[p].W[w] & ~Function[k0 + p].W[w]);
        }
    };
    const auto both = [&](auto Words) {
        apply(Words, Symbol.Matrix, Symbol.Base, columns, kMaskColumnPeriod, Symbol.Function);
        if (Rows)  // the function modules are symmetric: their columns are their rows
            apply(Words, Symbol.Rows, Symbol.BaseRows, rows, kMaskRowPeriod, Symbol.Function);
    };
    if (n <= 64)
        both(std::integral_constant<int, 1>());
    else if (n <= 128)
        both(std::integral_constant<int, 2>());
    else
        both(std::integral_constant<int, 3>());
}

}  // namespace tarnwick
