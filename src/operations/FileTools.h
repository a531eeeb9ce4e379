#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "common/RunControl.h"

namespace trivenca {

// "Invertir Fichero": the lines of the input from the last to the first,
// copied as they are (whatever they hold), each ended by CR LF. Returns the
// number of lines written; nullopt when stopped (nothing written). Refuses
// an output that is the input; throws FileError.
std::optional<std::size_t> invertFile(const std::filesystem::path& input,
                                      const std::filesystem::path& output, RunControl& control);

// "Pasar a ASCII": columns written down the page (line m holds the signs of
// match m, one character per column) turned into one line per column,
// followed by the Pleno sign. The number of columns is the length of the
// second line; a position whose characters are all blanks gives no line.
// Throws std::invalid_argument for fewer than two lines.
std::vector<std::string> verticalToLines(const std::vector<std::string>& rows, char pleno);

// The Pleno sign of an answer: its first character in capitals when that is
// "1", "X" or "2"; nullopt when the answer must be asked again.
std::optional<char> plenoSignFromAnswer(const std::string& answer);

} // namespace trivenca
