// The two checksums a PNG carries: CRC-32 over each chunk, Adler-32 over the
// uncompressed data at the end of the zlib stream.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

// CRC-32 with the reflected polynomial 0xEDB88320, its table worked out by
// the compiler.
inline constexpr std::array<uint32_t, 256> kCrc32Table = [] {
    std::array<uint32_t, 256> table{};
    for (uint32_t n = 0; n < 256; ++n) {
        uint32_t c = n;
        for (int k = 0; k < 8; ++k)
            c = (c & 1) != 0 ? 0xEDB88320u ^ (c >> 1) : c >> 1;
        table[n] = c;
    }
    return table;
}();

// Crc continues an earlier value (0 to start).
inline uint32_t Crc32(const uint8_t* Bytes, size_t Length, uint32_t Crc = 0)
{
    uint32_t c = ~Crc;
    for (size_t i = 0; i < Length; ++i)
        c = kCrc32Table[(c ^ Bytes[i]) & 0xFF] ^ (c >> 8);
    return ~c;
}

struct TAdler32 {
    static constexpr uint32_t kBase = 65521;
    uint32_t A = 1;
    uint32_t B = 0;

    void Update(const uint8_t* Bytes, size_t Length)
    {
        // 5552 bytes is the most whose sums cannot overflow 32 bits before
        // they are reduced.
        while (Length > 0) {
            const size_t n = Length < 5552 ? Length : 5552;
            for (size_t i = 0; i < n; ++i) {
                A += Bytes[i];
                B += A;
            }
            A %= kBase;
            B %= kBase;
            Bytes += n;
            Length -= n;
        }
    }

    // Count copies of Length bytes, Lead then zeros (a PNG row filtered Up
    // that repeats the row above), without reading them: A grows by Lead a
    // copy, and B by Length times A as it stands before each byte's sum.
    void UpdateLeadThenZeros(uint8_t Lead, uint64_t Length, uint64_t Count)
    {
        const uint64_t lengthCount = (Length % kBase) * (Count % kBase) % kBase;
        const uint64_t triangle = (Count * (Count + 1) / 2) % kBase;  // Count < 2^31
        B = static_cast<uint32_t>((B + lengthCount * A + (Length % kBase) * triangle % kBase * Lead) % kBase);
        A = static_cast<uint32_t>((A + Count % kBase * Lead) % kBase);
    }

    uint32_t Value() const { return B << 16 | A; }
};
