#pragma once

#include <filesystem>
#include <string>

namespace trivenca {

inline constexpr const char* kProgramTitle = "Trivenca 6.4.6";
inline constexpr const char* kDefaultColumnFont = "Courier New";

// The program's folder: the folder named by TRIVENCA_HOME when that variable
// is set and not empty, otherwise the folder of the program file.
std::filesystem::path findCamino(const char* homeVariable,
                                 const std::filesystem::path& programFolder);

// A folder as text ending with a path separator, as messages show it.
std::string caminoText(const std::filesystem::path& camino);

} // namespace trivenca
