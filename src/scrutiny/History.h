#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "common/RunControl.h"
#include "conditions/ConditionSettings.h"
#include "settings/ProgramSettings.h"

namespace trivenca {

// One past winning column with its counts.
struct WinnerRow {
    std::optional<Date> date; // none for Ganadoras1x2.txt lines and unreadable dates
    std::string dateText;
    std::string column;
    int variants = 0;
    int draws = 0;
    int twos = 0;
};

// The past winners a player keeps: the live records of Estadistica.dat in
// date order or, when that file is missing or holds none, the lines of
// Ganadoras1x2.txt (first 14 characters) in file order, without dates. A
// record or line that is not 14 signs is left out and counted.
struct WinnerHistory {
    std::string source; // "Estadistica.dat", "Ganadoras1x2.txt" or empty
    std::vector<WinnerRow> rows;
    std::size_t skipped = 0;
};
WinnerHistory loadWinnerHistory(const std::filesystem::path& camino);
WinnerRow winnerRow(std::optional<Date> date, std::string dateText, std::string column);

bool dateBefore(const Date& a, const Date& b);

// The winning column stored for a date (the first, if several); nullopt when
// none is.
std::optional<std::string> winnerOn(const WinnerHistory& history, const Date& date);

// The rows dated within from..to (both included; either may be absent). With
// a bound given, rows without a date are left out.
std::vector<WinnerRow> rowsInRange(const std::vector<WinnerRow>& rows,
                                   const std::optional<Date>& from, const std::optional<Date>& to);

// How a set of winning columns spreads.
struct WinnerDistributions {
    std::int64_t columns = 0;
    std::array<std::array<std::int64_t, 3>, 14> signsByMatch{}; // match -> '1', 'X', '2'
    std::array<std::int64_t, 15> variants{};                    // count 0..14
    std::array<std::int64_t, 15> draws{};
    std::array<std::int64_t, 15> twos{};
    std::array<std::int64_t, 14> signChanges{}; // neighbours with different signs, 0..13
    std::array<std::int64_t, 15> longestRun{};  // longest run of one sign, 1..14
};
WinnerDistributions winnerDistributions(const std::vector<WinnerRow>& rows);

// Sign changes between neighbouring matches and the longest run of one sign.
int signChanges(const std::string& column);
int longestRun(const std::string& column);

// The table and the distributions as text lines.
std::vector<std::string> historyReport(const std::vector<WinnerRow>& rows,
                                       const WinnerDistributions& d);

// A condition set run over past winners.
struct Backtest {
    bool completed = false;
    std::string message; // why the run ended early
    std::size_t kept = 0;
    std::vector<std::int8_t> eliminatedBy; // per row: filter place, -1 kept
};

// Runs the conditions over the winners' columns through the condition run,
// each winner one column, and tells which filter eliminated each.
Backtest backtestConditions(const std::vector<WinnerRow>& rows, ConditionSettings settings,
                            RunControl& control);

// The back-test as lines: one per winner, then "conservadas: K de N".
std::vector<std::string> backtestReport(const std::vector<WinnerRow>& rows, const Backtest& b);

} // namespace trivenca
