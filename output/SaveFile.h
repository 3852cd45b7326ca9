// Saving a file whole or not at all.
#pragma once

#include <cstdint>
#include <span>
#include <string>

// Saved, or why not: the reason alone ("Permission denied", "it is a
// folder"), for the caller to say in its own words with the path.
struct TSaveResult {
    bool Saved = true;
    std::string Reason;
    explicit operator bool() const { return Saved; }
};

// Writes Bytes to Path (UTF-8 on Windows, the file system's bytes elsewhere).
// The bytes go to a temporary file in the same folder, which is closed with
// every error checked and then renamed over the target, so the target's name
// only ever holds a whole file (a reader watching the folder never sees half
// of one); the temporary name's length does not depend on the target's, so
// any name the file system takes can be saved. A failure leaves what was
// there whole and nothing behind. An existing file's permissions are kept; a
// symbolic link stays a link and its target is replaced, or made when the link
// points at nothing yet (a target that cannot be made, as in a missing folder,
// is a failure). A target that exists and is no regular file (a
// terminal, /dev/null, a FIFO) is written in place and never replaced. No
// fsync: as with other tools, lasting across a power loss is left to the
// file system.
TSaveResult SaveFile(const std::string& Path, std::span<const std::uint8_t> Bytes);
