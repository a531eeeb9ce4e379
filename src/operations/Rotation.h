#pragma once

#include <array>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "common/RunControl.h"
#include "common/Sign.h"

namespace trivenca {

// Sign rotation: a sign change per match and a transposition of matches.
struct RotationSettings {
    // change[m][s]: the output sign of output match m + 1 for input sign s
    // (0 '1', 1 'X', 2 '2'). Looked up with the destination match.
    std::array<std::array<char, 3>, kMatches> change{};
    // target[a]: the output match (1..14) that receives input match a + 1.
    std::array<int, kMatches> target{};

    RotationSettings() {
        for (int m = 0; m < kMatches; ++m) {
            change[static_cast<std::size_t>(m)] = {kHome, kDraw, kAway};
            target[static_cast<std::size_t>(m)] = m + 1;
        }
    }
};

// The first match (1..14) whose three cells give the same output sign twice;
// nullopt when every match keeps three different signs.
std::optional<int> repeatedSignMatch(const RotationSettings& settings);

// Whether the transposition sends the 14 matches to 14 different matches.
bool validTransposition(const RotationSettings& settings);

// Whole-number share of each sign at each match (count x 100 / n to the
// nearest, halves to the even neighbour; 0 for no lines).
using RotationPercentages = std::array<std::array<int, 3>, kMatches>;
RotationPercentages rotationPercentages(const std::vector<std::string>& lines);

// One rotated line: the sign at input match a goes, changed, to output
// match target[a]; a cell that holds no sign is carried as it is. The line's
// Pleno al 15 follows as written (linePlenoCode): a goal code whole, a sign,
// or nothing; cutting "21" to "2" would turn a home win into an away one.
std::string rotateLine(const std::string& line, const RotationSettings& settings);

// The tool on files: reads the input, refuses an output that is the input
// and an invalid transposition (std::invalid_argument), writes the rotated
// lines and returns how many; nullopt when stopped, with nothing written.
// Throws FileError.
std::optional<std::size_t> runRotation(const std::filesystem::path& input,
                                       const std::filesystem::path& output,
                                       const RotationSettings& settings, RunControl& control);

} // namespace trivenca
