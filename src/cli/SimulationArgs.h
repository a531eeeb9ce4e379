#pragma once

#include <array>
#include <string>
#include <vector>

#include "cli/Cli.h"
#include "simulation/Money.h"
#include "simulation/Points.h"
#include "simulation/PrizeModel.h"

namespace trivenca::cli {

// The percentages of a valuation file of 15 lines (1, X, 2 per match); a value
// that is not a number, or a file without the 14 matches' lines (the Pleno's
// may be missing), is a CliError naming the file.
Percents readPercents(const std::string& path);

// The money figures of config.txt in the program's folder (TRIVENCA_HOME
// first), as the windows read them.
MoneySettings readMoney();

// The points rules of a file like ficheros\puntos.txt, checked: a rule that
// cannot be used is a CliError naming it.
std::vector<PointsRule> readPointsArg(const std::string& path);

// "14,13,12" -> the ticked categories; empty text: all five.
std::array<bool, 5> parseCategories(const std::string& text, const std::string& option);

} // namespace trivenca::cli
