// Reed-Solomon error correction for one block: the error-correction
// codewords are the remainder of the data polynomial (first codeword the
// highest power) times x^Degree, divided by the generator polynomial of that
// degree (GeneratorTable, over the field of GaloisField.h). The division goes
// by table: row a holds the generator times field element a, packed into
// words, so that each data codeword costs one row XORed onto the remainder
// shifted by a byte. The tables are constants, made at compile time for
// every degree that has a generator.
#pragma once

#include <cstdint>

#include "encoder/Processor.h"

namespace tarnwick {

class TRemainderTable {
public:
    static constexpr int kMaxDegree = 32;  // the version table needs 30 at most

    // Degree must have a generator and be at most kMaxDegree.
    explicit TRemainderTable(int Degree);

    int Degree() const { return FDegree; }

    // Writes the Degree() error-correction codewords of Data to Ec, the
    // remainder's coefficients from x^(Degree - 1) down to x^0.
    void Divide(const uint8_t* Data, int DataLen, uint8_t* Ec) const;

    // Count blocks of DataLen codewords, one after another in Data, to
    // Count times Degree() codewords in Ec: DivideBlocksAvx2, with the
    // remainder in one 32-byte register, where the processor has AVX2
    // (HasAvx2), else DivideBlocksPortable, on 16-byte registers where the
    // build has SSE2 and on plain words otherwise.
    void DivideBlocks(const uint8_t* Data, int DataLen, int Count, uint8_t* Ec) const;
    void DivideBlocksPortable(const uint8_t* Data, int DataLen, int Count, uint8_t* Ec) const;

    // Both groups of a symbol's blocks: Count1 blocks of DataLen codewords,
    // then Count2 blocks of DataLen + 1, one after another in Data, to
    // (Count1 + Count2) times Degree() codewords in Ec. DivideGroupsAvx2
    // where the processor has AVX2: the shorter blocks run beside the longer
    // ones as if led by a zero codeword, which leaves a remainder as it is,
    // so that no block runs in a small group on its own; else
    // DivideGroupsPortable, DivideBlocksPortable on each group.
    void DivideGroups(const uint8_t* Data, int DataLen, int Count1, int Count2, uint8_t* Ec) const;
    void DivideGroupsPortable(const uint8_t* Data, int DataLen, int Count1, int Count2, uint8_t* Ec) const;

#if defined(TARNWICK_X86_PATHS)
    // Only where the processor has AVX2.
    void DivideBlocksAvx2(const uint8_t* Data, int DataLen, int Count, uint8_t* Ec) const;
    void DivideGroupsAvx2(const uint8_t* Data, int DataLen, int Count1, int Count2, uint8_t* Ec) const;
#endif

    // Divide on plain 64-bit words, as it runs where the processor has no
    // 16-byte registers; the tests hold the two paths to each other.
    void DivideWords(const uint8_t* Data, int DataLen, uint8_t* Ec) const;

private:
    static constexpr int kWords = kMaxDegree / 8;
    int FDegree;
    // Row a: byte j of the words is a times the coefficient of x^(Degree-1-j);
    // a constant table.
    const uint64_t (*FRows)[kWords];
};

}  // namespace tarnwick
