// A scratch folder of a test's own under /tmp, removed afterwards.
#pragma once

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include <gtest/gtest.h>

namespace tarnwick::test {

struct TScratchFolder {
    std::filesystem::path Path;
    TScratchFolder()
    {
        char name[] = "/tmp/tarnwick-test-XXXXXX";
        if (mkdtemp(name) == nullptr)
            ADD_FAILURE() << "mkdtemp: " << std::strerror(errno);
        Path = name;
    }
    ~TScratchFolder()
    {
        // A test may have taken its own rights away.
        std::error_code error;
        std::filesystem::permissions(Path, std::filesystem::perms::owner_all, error);
        std::filesystem::remove_all(Path, error);
    }
    TScratchFolder(const TScratchFolder&) = delete;
    TScratchFolder& operator=(const TScratchFolder&) = delete;
    std::string operator/(const std::string& Name) const { return (Path / Name).string(); }
    // The names in the folder, sorted.
    std::vector<std::string> Names() const
    {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(Path))
            names.push_back(entry.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }
};

}  // namespace tarnwick::test
