#pragma once

#include <array>
#include <string>
#include <vector>

#include "common/Sign.h"

namespace trivenca {

// Share in percent of each sign (1, X, 2) at each match.
using SignPercentages = std::array<std::array<double, 3>, kMatches>;

// Share in percent of '1', 'X' (capital only) and '2' at each match over the
// lines of a column file; characters after the 14th are ignored and a line
// shorter than 14 characters counts only the characters it has. All 0 for
// an empty file.
SignPercentages signPercentages(const std::vector<std::string>& lines);

// The 14 lines of a percentage listing: when the fixture memo's first line
// is not empty, each match's fixture line padded with spaces to 23
// characters, or to the longest fixture line when one is longer, then the
// percentages of 1, X and 2, each "00.00" (two decimals, at least two
// integer digits, the system's separator) right-aligned in 7 characters,
// two spaces apart.
std::vector<std::string> percentageLines(const SignPercentages& pct,
                                         const std::vector<std::string>& fixtureMemo);

} // namespace trivenca
