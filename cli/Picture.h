// Pictures read back for --verify and --check, without a toolkit: PNG through
// libpng in the decoder module, the BMPs and Enhanced Metafiles this system writes through readers
// of our own. Every reader is bounded, so that no file makes it run out of
// memory or time.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The limits on a file to check: its size, its pixels, and an EMF's records.
inline constexpr uint64_t kMaxPictureBytes = uint64_t{256} << 20;
inline constexpr uint64_t kMaxPicturePixels = uint64_t{1} << 28;
inline constexpr uint32_t kMaxMetafileRecords = 1000000;
// The most pixels an EMF may paint, counted over all its fills, as a multiple
// of the picture's own: a symbol's fills do not overlap, so 16 times is far
// more than any honest metafile paints.
inline constexpr uint64_t kMaxMetafileOverdraw = 16;
// A metafile is painted no larger than this a side.
inline constexpr int kMaxMetafileSide = 4000;

// Eight bits a pixel, 0 black and 255 white, rows from the top.
struct TGrayImage {
    int Width = 0;
    int Height = 0;
    std::vector<uint8_t> Pixels;
};

// A PNG, BMP or EMF by its content. Nothing, with Error set, when it is none
// of them, is malformed, or is over a limit.
std::optional<TGrayImage> LoadPicture(std::string_view Bytes, std::string* Error);

// Whether the first bytes are those of a picture LoadPicture may read, so that
// reading can stop early for anything else.
bool MayBePicture(std::string_view Start);

std::optional<TGrayImage> ReadPng(std::string_view Bytes, std::string* Error);
std::optional<TGrayImage> ReadBmp(std::string_view Bytes, std::string* Error);
std::optional<TGrayImage> ReadMetafile(std::string_view Bytes, std::string* Error);
