#pragma once

#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

#include "app/Development.h"
#include "conditions/ConditionSettings.h"
#include "fixture/Fixture.h"

namespace trivenca {

// A whole forecast as a combination file (.trv) keeps it: the fixture, the
// base forecast, every condition setting and the notes. Never columns.
struct Combination {
    MatchNames names{};
    BaseForecast forecast{};
    ConditionSettings conditions{};
    std::string notes;
    bool operator==(const Combination&) const = default;
};

// The file could not be taken; what() names the line and the fault.
class CombinationError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The 31 lines of the file (more when the notes hold line breaks, which are
// written as they are).
std::vector<std::string> combinationLines(const Combination& combination);

// Writes the file (Windows-1252, CR LF) through a temporary file. Throws FileError.
void writeCombination(const std::filesystem::path& path, const Combination& combination);

// Reads every line and checks every field before anything is taken: the
// result starts from `current` (the sums mode of table C and the switch of
// the related columns are not stored and keep their values) and takes every
// stored field from the file. Throws CombinationError for a short file, a
// line shorter or longer than its fields (blanks after the last field are
// allowed), a digit field that is not 0 or 1, or a numeric setting the
// window could not hold as written (see numberFields), and FileError when
// the file cannot be read. The window and the command line open files
// through here alike, so both take or refuse the same files.
Combination parseCombination(const std::vector<std::string>& lines, const Combination& current);
Combination readCombination(const std::filesystem::path& path, const Combination& current);

} // namespace trivenca
