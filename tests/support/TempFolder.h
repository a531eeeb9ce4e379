#pragma once

#include <filesystem>
#include <string>

#include <unistd.h>

namespace trivenca::test {

// An empty folder of its own for a test, under the system's temporary folder.
inline std::filesystem::path freshDir(const std::string& name) {
    const auto dir = std::filesystem::temp_directory_path() /
                     ("trivenca_test_" + name + "_" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    return dir;
}

} // namespace trivenca::test
