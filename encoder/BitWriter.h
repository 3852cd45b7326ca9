// Writing the data bit stream a field at a time: bits gather in a 64-bit
// word and leave as whole bytes, most significant bit first.
#pragma once

#include <bit>
#include <cstdint>
#include <cstring>

namespace tarnwick {

class TBitWriter {
public:
    explicit TBitWriter(uint8_t* Out) : FOut(Out) {}

    // The low Count bits of Value, Count from 1 to 32.
    void PutBits(uint32_t Value, int Count)
    {
        FPending = (FPending << Count) | (Value & ((uint64_t{1} << Count) - 1));
        FPendingBits += Count;
        FCount += Count;
        while (FPendingBits >= 8) {
            FPendingBits -= 8;
            *FOut++ = static_cast<uint8_t>(FPending >> FPendingBits);
        }
    }

    // Whole bytes, eight at a time where there are eight.
    void PutBytes(const uint8_t* Data, int32_t Count)
    {
        // Fewer than 8 bits wait, so each byte in lets one byte out.
        int32_t i = 0;
        for (; i + 8 <= Count; i += 8) {
            uint64_t word;
            std::memcpy(&word, Data + i, sizeof word);
            if constexpr (std::endian::native == std::endian::little)
                word = __builtin_bswap64(word);
            uint64_t out = FPendingBits == 0 ? word : (FPending << (64 - FPendingBits)) | (word >> FPendingBits);
            FPending = word;
            if constexpr (std::endian::native == std::endian::little)
                out = __builtin_bswap64(out);
            std::memcpy(FOut, &out, sizeof out);
            FOut += 8;
        }
        for (; i < Count; ++i) {
            FPending = (FPending << 8) | Data[i];
            *FOut++ = static_cast<uint8_t>(FPending >> FPendingBits);
        }
        FCount += 8 * Count;
    }

    // Writes the last, partial byte with its unused low bits 0.
    void Finish() const
    {
        if (FPendingBits > 0)
            *FOut = static_cast<uint8_t>(FPending << (8 - FPendingBits));
    }

    int32_t Count() const { return FCount; }

private:
    uint8_t* FOut;
    uint64_t FPending = 0;
    int FPendingBits = 0;
    int32_t FCount = 0;
};

}  // namespace tarnwick
