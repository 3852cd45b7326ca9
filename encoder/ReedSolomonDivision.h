// Reed-Solomon division by one generator with a table: the generator times
// each of the 256 field elements, packed into words. Each data codeword then
// costs one row XORed onto the remainder shifted by a byte, where RSEncode
// multiplies coefficient by coefficient. The tables are constants, made at
// compile time for every degree that has a generator.
#pragma once

#include <cstdint>

namespace tarnwick {

class TRemainderTable {
public:
    static constexpr int kMaxDegree = 32;  // the version table needs 30 at most

    // Degree must have a generator and be at most kMaxDegree.
    explicit TRemainderTable(int Degree);

    int Degree() const { return FDegree; }

    // Writes the Degree() error-correction codewords of Data to Ec, as
    // RSEncode leaves them at the start of its block.
    void Divide(const uint8_t* Data, int DataLen, uint8_t* Ec) const;

    // Count blocks of DataLen codewords, one after another in Data, to
    // Count times Degree() codewords in Ec: with AVX2 where the processor has
    // it, else as DivideBlocksPortable.
    void DivideBlocks(const uint8_t* Data, int DataLen, int Count, uint8_t* Ec) const;
    void DivideBlocksPortable(const uint8_t* Data, int DataLen, int Count, uint8_t* Ec) const;
    // The same with the remainder in one 32-byte register; without AVX2
    // (in the processor or the build) it is DivideBlocksPortable.
    void DivideBlocksAvx2(const uint8_t* Data, int DataLen, int Count, uint8_t* Ec) const;

    // Both groups of a symbol's blocks: Count1 blocks of DataLen codewords,
    // then Count2 blocks of DataLen + 1, one after another in Data, to
    // (Count1 + Count2) times Degree() codewords in Ec. With AVX2 the shorter
    // blocks run beside the longer ones as if led by a zero codeword, which
    // leaves a remainder as it is, so that no block runs in a small group on
    // its own; else DivideGroupsPortable, DivideBlocksPortable on each group.
    void DivideGroups(const uint8_t* Data, int DataLen, int Count1, int Count2, uint8_t* Ec) const;
    void DivideGroupsPortable(const uint8_t* Data, int DataLen, int Count1, int Count2, uint8_t* Ec) const;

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
