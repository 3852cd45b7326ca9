// The files the tool writes: made by output/ exactly as the program's buttons
// make them, and saved all or nothing.
#pragma once

#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "Bytes.h"
#include "Metafile.h"
#include "Options.h"
#include "OutputSymbol.h"

// The program records metafiles against its screen; the tool has none, so it
// declares a 96-dpi device of its own (1920 pixels on 508 mm).
inline constexpr TReferenceDevice kToolReference{1920, 1080, 508, 286};

// The file's bytes; nothing, with Error set, when the picture cannot be made.
std::optional<TBytes> MakeFile(TFormat Format, const TOutputSymbol& Symbol, int Dpi, std::string* Error);
// The same from a picture already laid out for Dpi.
std::optional<TBytes> MakeFile(TFormat Format, const TOutputSymbol& Symbol, const TOutputPicture& Picture, int Dpi,
                               std::string* Error);

// A file's bytes in memory that grows by realloc: a large block is moved by
// remapping its pages rather than copied, so that reading holds what was
// read and no more, never an old and a new copy at once.
class TFileBytes {
public:
    // Appends Size bytes, growing to no more than Limit bytes in all.
    bool Append(const char* Bytes, size_t Size, size_t Limit);
    size_t Size() const { return Size_; }
    operator std::string_view() const { return {Data_.get(), Size_}; }

private:
    std::unique_ptr<char, void (*)(void*)> Data_{nullptr, std::free};
    size_t Size_ = 0, Capacity_ = 0;
};

// A file to check ("-": standard input), read whole but bounded: nothing,
// with Error set and Status 4 when it cannot be read, 3 when it is too large
// or plainly no picture.
std::optional<TFileBytes> ReadPictureFile(const std::string& Path, int* Status, std::string* Error);
