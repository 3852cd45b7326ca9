// Byte buffers that the writers fill, and little-endian stores into them:
// every binary format here (BMP, EMF) is little-endian.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <limits>
#include <vector>

using TBytes = std::vector<std::uint8_t>;

// Low byte first: 0x1234 is stored as 34 12.
inline void PutU16(TBytes& Out, std::uint16_t Value)
{
    Out.push_back(static_cast<std::uint8_t>(Value));
    Out.push_back(static_cast<std::uint8_t>(Value >> 8));
}

inline void PutU32(TBytes& Out, std::uint32_t Value)
{
    // Shifts 0, 8, 16 and 24 give four bytes, low first: 0x11223344 is stored as 44 33 22 11.
    for (int shift = 0; shift < 32; shift += 8)
        Out.push_back(static_cast<std::uint8_t>(Value >> shift));
}

// Stores the two's-complement bit pattern, so -1 becomes FF FF FF FF.
inline void PutI32(TBytes& Out, std::int32_t Value) { PutU32(Out, static_cast<std::uint32_t>(Value)); }

inline void PutF32(TBytes& Out, float Value)
{
    // The float's IEEE 754 single-precision bits, copied rather than cast; the assert refuses to
    // build where float is anything else.
    static_assert(sizeof(float) == 4 && std::numeric_limits<float>::is_iec559);
    std::uint32_t bits;
    std::memcpy(&bits, &Value, 4);
    PutU32(Out, bits);
}

// Overwrites a field written earlier as a placeholder, once its value is known; Offset + 4 must
// not exceed Out.size(), as operator[] does no checking.
inline void PatchU32(TBytes& Out, std::size_t Offset, std::uint32_t Value)
{
    for (int i = 0; i < 4; ++i)
        Out[Offset + i] = static_cast<std::uint8_t>(Value >> (8 * i));
}

inline void PatchI32(TBytes& Out, std::size_t Offset, std::int32_t Value)
{
    PatchU32(Out, Offset, static_cast<std::uint32_t>(Value));
}

inline std::uint32_t GetU32(const std::uint8_t* In)
{
    // Reads four bytes at In, low first; the caller must ensure all four exist.
    return std::uint32_t{In[0]} | std::uint32_t{In[1]} << 8 | std::uint32_t{In[2]} << 16 | std::uint32_t{In[3]} << 24;
}

inline std::int32_t GetI32(const std::uint8_t* In) { return static_cast<std::int32_t>(GetU32(In)); }

inline std::uint16_t GetU16(const std::uint8_t* In) { return static_cast<std::uint16_t>(In[0] | In[1] << 8); }
