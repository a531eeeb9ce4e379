#pragma once

#include <ostream>
#include <string>

namespace trivenca {

// --help and --version, answered alike by every program of the package
// before it opens a window or reads a file. Returns true when the first
// argument was one of them and its answer went to `out`.
bool answerStandardOption(int argc, char** argv, const std::string& program,
                          const std::string& usage, std::ostream& out);

} // namespace trivenca
