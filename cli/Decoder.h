/* The decoder that --verify and --check use, zxing-cpp behind a C interface
 * in a module of its own (tarnwick-decode.so). The tool loads it only when a
 * picture is to be read back: zxing-cpp alone takes longer to load than the
 * tool takes to make a file.
 *
 * Ownership: the module fills a TDecoded whose strings it allocates;
 * tarnwick_decoded_free releases them. No exception leaves the module. */
#pragma once

#include <stddef.h>
#include <stdint.h>

extern "C" {

typedef struct TDecoded {
    int Found;        /* a QR Code symbol was located */
    int Valid;        /* and decoded without error */
    char* Bytes;      /* the symbol's data bytes */
    size_t ByteCount;
    char* Text;       /* the bytes as UTF-8, decoded with the character set given */
    char* Level;      /* "L", "M", "Q" or "H" */
    char* Error;      /* why it could not be decoded, when Found and not Valid */
} TDecoded;

/* Decodes an 8-bit gray picture (0 black) of Width x Height, rows Stride
 * bytes apart, trying harder and turned; CharacterSet (may be empty) names
 * the character set for byte segments. Returns 0 when out of memory. */
typedef int (*TDecodeFunction)(const uint8_t* Pixels, int Width, int Height, int Stride, const char* CharacterSet,
                               TDecoded* Out);
typedef void (*TDecodedFreeFunction)(TDecoded* Decoded);

}

inline constexpr const char* kDecodeModule = "tarnwick-decode.so";
inline constexpr const char* kDecodeFunction = "tarnwick_decode";
inline constexpr const char* kDecodedFreeFunction = "tarnwick_decoded_free";
