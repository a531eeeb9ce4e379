#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "common/OutputFiles.h"
#include "common/TextFile.h"

namespace trivenca {

// Refuses an output that is one of the inputs (refuseOutputOverInputs).
// Throws FileError.
void refuseOutputOverInput(const std::filesystem::path& output,
                           const std::vector<std::filesystem::path>& inputs);

// Lines as column file bytes: each line, then CR LF.
std::string joinLines(const std::vector<std::string>& lines);

// The chosen output with its file name cut before the name's first ".txt",
// in any case; the whole name when it holds none, so numbered outputs never
// lose the folder and name the player chose. Only the file name is searched:
// the folder is kept as it is, whatever its name.
std::string outputPrefix(const std::filesystem::path& output);

// The chosen output with the last four characters of its file name cut when
// they are its ".txt" or other three-letter extension; a name without one is
// kept whole. The folder is kept as it is.
std::string outputWithoutLastFour(const std::filesystem::path& output);

} // namespace trivenca
