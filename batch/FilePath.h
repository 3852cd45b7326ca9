// Paths as a batch's request holds them, UTF-8 on Windows and the file
// system's bytes elsewhere, opened and looked at the same way by the engine
// and by the programs' batch dialogs.
#pragma once

#include <cstdio>
#include <filesystem>
#include <string>

// The path as the file system takes it.
std::filesystem::path FileSystemPath(const std::string& Path);

// And back, for messages and requests.
std::string PathText(const std::filesystem::path& Path);

// std::fopen of such a path. Mode is "rb", "wb", or "wbx": made anew, never
// an existing file (EEXIST then).
std::FILE* OpenFile(const std::string& Path, const char* Mode);

// std::remove of such a path: whether it was removed.
bool RemoveFile(const std::string& Path);
