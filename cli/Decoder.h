/* What --verify and --check need to read a picture back, behind a C
 * interface in a module of its own (tarnwick-decode.so): zxing-cpp, which
 * decodes, and libpng, which reads PNGs. The tool loads it only when a
 * picture is to be read back: zxing-cpp alone takes longer to load than the
 * tool takes to make a file, and libpng with zlib add a fifth to every run.
 *
 * Ownership: the module fills a TDecoded whose strings it allocates;
 * tarnwick_decoded_free releases them. A PNG's pixels go into memory the
 * caller allocates. No exception leaves the module. */
#pragma once

#include <stddef.h>
#include <stdint.h>

extern "C" {

typedef struct TDecoded {
    int Found;   /* a QR Code symbol was located */
    int Valid;   /* and decoded without error */
    char* Bytes; /* the symbol's data bytes */
    size_t ByteCount;
    char* Text;  /* the bytes as UTF-8, decoded with the character set given */
    char* Level; /* "L", "M", "Q" or "H" */
    char* Error; /* why it could not be decoded, when Found and not Valid */
} TDecoded;

/* Decodes an 8-bit gray picture (0 black) of Width x Height, rows Stride
 * bytes apart, trying harder and turned; CharacterSet (may be empty) names
 * the character set for byte segments. Returns 0 when out of memory. */
typedef int (*TDecodeFunction)(const uint8_t* Pixels, int Width, int Height, int Stride, const char* CharacterSet,
                               TDecoded* Out);
typedef void (*TDecodedFreeFunction)(TDecoded* Decoded);

/* Called once a PNG's size is known, for Width x Height bytes of gray, rows
 * Width bytes apart; null refuses the picture. */
typedef uint8_t* (*TGrayAllocator)(void* Context, uint32_t Width, uint32_t Height);

/* Reads a PNG of any colour type as 8-bit gray (0 black) on white. Returns 1
 * when read; 0 when the PNG cannot be read, with libpng's reason in Error
 * (ErrorSize bytes, terminated); -1 when Allocate refused it. */
typedef int (*TReadPngFunction)(const uint8_t* Bytes, size_t Size, TGrayAllocator Allocate, void* Context, char* Error,
                                size_t ErrorSize);
}

inline constexpr const char* kDecodeModule = "tarnwick-decode.so";
inline constexpr const char* kDecodeFunction = "tarnwick_decode";
inline constexpr const char* kDecodedFreeFunction = "tarnwick_decoded_free";
inline constexpr const char* kReadPngFunction = "tarnwick_read_png";
