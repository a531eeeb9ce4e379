#pragma once

#include <cstdint>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

#include "common/RunControl.h"
#include "simulation/ResultsGrid.h"

namespace trivenca {

// One points rule as the rule grid and puntos.txt hold it: five texts, read as
// numbers only when a column is scored, so a rule that is being typed stays
// as the player left it.
struct PointsRule {
    std::string campo;   // a numeric field of the results grid
    std::string inicial; // lower bound, inclusive
    std::string final_;  // upper bound, inclusive
    std::string puntos;  // whole points added when the value is in range
    std::string valor;   // "S": add the field's own value instead (PRO only)

    bool operator==(const PointsRule&) const = default;
};

// The rule grid has one heading row and room for 19 rules.
inline constexpr std::size_t kMaxPointsRules = 19;

// A rule that cannot be used or saved; what() names the rule.
class PointsError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// ficheros\puntos.txt in the program's folder.
std::filesystem::path pointsFilePath(const std::filesystem::path& camino);

// The rules of puntos.txt's lines: the text before the first ';' is CAMPO and
// the next four ';'-ended pieces (the last may end with the line) are
// INICIAL, FINAL, PUNTOS and VALOR(S/N); missing pieces are empty and what
// follows the fifth ';' is ignored. Lines whose CAMPO is empty give no rule.
// At most kMaxPointsRules are taken; `leftOut` gets how many were not.
std::vector<PointsRule> pointsRulesFromLines(const std::vector<std::string>& lines,
                                             std::size_t* leftOut = nullptr);

// One line per rule with a CAMPO, each of the five texts followed by ';'
// ("RENTA;0;100;5;N;"). A text holding ';' or a line break would not read
// back as it was: PointsError naming the rule.
std::vector<std::string> pointsRuleLines(const std::vector<PointsRule>& rules);

// Reads / replaces the file (FileError for the file, PointsError as above).
std::vector<PointsRule> readPointsFile(const std::filesystem::path& path,
                                       std::size_t* leftOut = nullptr);
void writePointsFile(const std::filesystem::path& path, const std::vector<PointsRule>& rules);

// The field a rule's CAMPO names: the field's name in any case ("RENTA",
// "veces13") or the heading the grid shows for it ("Veces PRM", "E.M.").
// nullopt for the column itself or a name that is none.
std::optional<GridField> pointsField(const std::string& campo);

// The names the field list of the points window offers: the grid's numeric
// fields in field order, by the heading the grid shows.
std::vector<std::string> pointsFieldNames();

// Checks every rule as scorePoints() does before it touches a record: throws
// PointsError naming the first rule that cannot be used.
void checkPointsRules(const std::vector<PointsRule>& rules, bool honourOwnValue);

// Scores every record: `puntos` starts at 0 and each rule with a CAMPO, in
// order, adds its PUNTOS when INICIAL <= value <= FINAL; with honourOwnValue a
// rule whose VALOR(S/N) is exactly "S" adds the field's value rounded to a
// whole number (halves to even) instead. Rules are checked before any record
// changes: a bound or points that is not a number, or a field that is none,
// throws PointsError naming the rule. Returns the sum of the points of all
// records, or nullopt when stopped (records already scored keep their
// points).
std::optional<std::int64_t> scorePoints(std::vector<SimRecord>& records,
                                        const std::vector<PointsRule>& rules, bool honourOwnValue,
                                        RunControl* control = nullptr);

} // namespace trivenca
