// The files the tool reads back: a picture to check, read whole but bounded.
#pragma once

#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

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
