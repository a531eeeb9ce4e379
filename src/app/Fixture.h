#pragma once

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "common/Sign.h"

namespace trivenca {

// Fourteen match names as the match-name edits hold them (index 0 = match 1).
using MatchNames = std::array<std::string, kMatches>;

// Remote file of a matchday: "partidos" + the second year of the season
// (characters 6 to 9) + the matchday text + ".txt"; "2016/2017" and "05" give
// "partidos201705.txt".
std::string fixtureRemoteName(std::string_view season, std::string_view matchday);

// One fixture line as shown: the two-digit match number, a space, the home
// team (text before the first '-'), " - " and the away team (text after the
// last '-'), both trimmed. When both together pass 17 characters the home
// team is cut to 9 and the away team to 8. A line without '-' is all home
// team and shows no " - " part.
std::string fixtureLine(int match, std::string_view line);

// The 17-line fixture memo from the first 14 lines of a fixture file: the
// fixture lines with an empty line after matches 4, 8 and 11. Missing lines
// leave their match empty.
std::vector<std::string> fixtureMemoFromFile(const std::vector<std::string>& fileLines);

// The fixture memo rebuilt from the names: names 1-4, empty line, 5-8, empty
// line, 9-11, empty line, 12-14.
std::vector<std::string> fixtureMemoFromNames(const MatchNames& names);

// Names from a 17-line memo: lines 0-3, 5-8, 10-12 and 14-16; missing lines
// give empty names.
MatchNames namesFromFixtureMemo(const std::vector<std::string>& memo);

// Memo line of each match (0..16 index of match 1..14).
int fixtureMemoLine(int match);

// The fixture line of a match (1..14) in a 17-line memo, padded with spaces
// to 23 characters (a longer line stays whole); listings put it in front.
std::string paddedFixtureLine(const std::vector<std::string>& memo, int match);

} // namespace trivenca
