#pragma once

#include <array>
#include <stdexcept>
#include <string>
#include <vector>

#include "conditions/ConditionSettings.h"

namespace trivenca {

// Settings of the condition generator: the valuation table (15 rows of the
// texts of '1', 'X', '2'; row 15 takes no part) and how many matches go into
// base columns A, B, C and groups A (home wins) and B (variants).
struct GeneratorSettings {
    std::array<std::array<std::string, 3>, 15> values;
    int cba = 14, cbb = 7, cbc = 4, gra = 5, grb = 5;
    GeneratorSettings() {
        for (auto& row : values)
            row = {"50", "25", "25"};
    }
};

// Money figures of the prize estimate (programme settings).
struct PrizeSettings {
    double takings = 0;  // Recaudación
    double share14 = 0;  // share of the 14-hit category, a fraction of one
    double betPrice = 0; // Importe Apuesta
};

class GeneratorError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Ranks of 14 keys: the largest key has rank 1, and matches with equal keys
// all take the largest rank of their tie (three tied at the top all have 3).
std::array<int, kMatches> rankMatches(const std::array<double, kMatches>& keys);

struct GeneratorReport {
    std::vector<std::vector<std::string>> grid; // 15 x 10, row 0 and column 0 headings
    std::array<int, kMatches> predictabilityRank{};
    std::vector<std::string> lines; // the report memo
    double estimate = 0;
};

struct GeneratorResult {
    std::array<SignBoxes, 3> baseColumns{}; // A, B, C
    std::array<SignBoxes, 2> groups{};      // A, B
    std::vector<std::string> lines;         // the generation memo
};

// Probability table: each text / 100, a value <= 0 read as 0.01. Throws
// GeneratorError naming a text that is not a number or is above 100.
std::array<std::array<double, 3>, kMatches> probabilityTable(const GeneratorSettings& settings);

// Base columns A-C with the favourite sign of the most predictable matches
// and groups A and B with the matches likeliest to end in a home win and in a
// variant. Throws GeneratorError.
GeneratorResult generateConditions(const GeneratorSettings& settings);

// The report: the ranking grid (names from the fixture memo), the counts of
// likely signs, the expected variants and the prize estimate. Throws
// GeneratorError.
GeneratorReport generatorReport(const GeneratorSettings& settings,
                                const std::vector<std::string>& fixtureMemo,
                                const PrizeSettings& prizes);

} // namespace trivenca
