#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "common/OutcomeIndex.h"
#include "common/RunControl.h"
#include "simulation/Money.h"
#include "simulation/PrizeModel.h"
#include "simulation/ResultsGrid.h"

namespace trivenca {

// One winning result: its index and the digit of the Pleno al 15 sign.
struct Draw {
    OutcomeIndex index = 0;
    std::uint8_t pleno = 0;
};

// The figures of the draws counted when a refresh point comes: the "14" row
// of the prize summary, "% Recuperado", "% Beneficio" and "con 14 ac." so far.
struct SimulatorRefresh {
    std::int64_t draws = 0;       // draws counted
    std::uint64_t times14 = 0;    // 14s over all columns
    double sum14 = 0;             // their prizes, whole euros
    std::uint64_t bestIs14 = 0;   // draws whose best category was 14
    double recovered = 0;         // every prize of every column, as the final sums count it
    std::uint64_t profitable = 0; // draws paying more than the stake
    std::uint64_t reached14 = 0;  // distinct column indexes that scored 14
};

// The texts a refresh shows: the "14" row (count, % with "0.00", mean prize),
// "% Recuperado" ("0.00 %  ", empty under 2 draws), "% Beneficio" ("0.00 %")
// and "con 14 ac.", formatted as the final figures are.
struct SimulatorRefreshTexts {
    std::array<std::string, 3> row14;
    std::string recovered, profit, reached14;
};
SimulatorRefreshTexts refreshTexts(const SimulatorRefresh& r, std::size_t columns, double price);

struct SimulatorSettings {
    std::vector<OutcomeIndex> columns;
    int plenoDigit = 0; // the file's Pleno sign
    Percents publicPercents{};
    Percents realPercents{};
    std::array<char, 15> fixed{' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ',
                               ' ', ' ', ' ', ' ', ' ', ' ', ' '}; // ' ', '1', 'X', '2'
    MoneySettings money;
    std::int64_t draws = 100000;              // random draws asked for
    std::optional<std::vector<Draw>> winners; // a winners file instead of random draws
    std::uint64_t seed = 0;
    bool emMode = false;                                          // "Calcular E.M.(14) + Premios"
    bool stopWhenAll14 = false;                                   // cbTodas14
    std::array<bool, 5> categories{true, true, true, true, true}; // 14..10
    // Seconds since the start of the draw loop; the refresh step doubles while
    // it is at most 14. The steady clock when empty.
    std::function<double()> clock;
    // Called at every refresh point of the draw loop, off the caller's thread
    // when the run is; outside E.M. mode it costs one pass over the outcome
    // space before the loop. Not called when empty.
    std::function<void(const SimulatorRefresh&)> refresh;
};

// What every column and the run as a whole collected.
struct ColumnTally {
    std::array<std::uint64_t, 5> times{}; // 14..10 hits
    std::array<double, 5> sums{};         // prizes, 14..11 in whole euros, 10 unrounded
    std::array<double, 5> ownPrizes{};    // E.M. mode: its own prizes, 2 decimals, per draw
    double winners14 = 0;                 // E.M. mode
};

struct SimulationCounters {
    std::array<std::uint64_t, 5> times{}; // over all columns
    std::array<double, 5> sums{};
    double plenoSum = 0;
    std::array<std::uint64_t, 5> bestCategoryDraws{}; // draws whose best category is 14..10
    std::uint64_t profitableDraws = 0;                // draws paying more than the stake
    std::uint64_t reached14 = 0;                      // distinct column indexes that scored 14
};

struct SimulatorResult {
    bool stopped = false; // by the stop flag or by cbTodas14
    std::int64_t requestedDraws = 0;
    std::int64_t draws = 0; // the draw count the figures use
    std::int64_t processedDraws = 0;
    std::vector<ColumnTally> tallies; // in column order
    SimulationCounters counters;
    std::optional<double> estimatedPrize14; // "Premio Prev.: "
    std::vector<SimRecord> records;
    std::array<std::int64_t, 5> prizeBuckets{}; // columns by their estimated 14 prize
    double meanDeviation = 0;                   // sign balance, x 100
    double maxDeviation = 0;
    std::vector<std::array<std::string, 4>> prizeSummary;   // "14".."10": count, %, mean prize
    std::vector<std::pair<std::string, std::string>> texts; // label, text
};

// The most draws a run takes: each outcome counts its draws in 32 bits.
inline constexpr std::int64_t kMaxSimulatorDraws = 4000000000;
// The message when more are asked for.
std::string maxDrawsText();

// Draws `count` results at random: match m gets '1' when u <= R1, 'X' when
// u <= R1 + RX, else '2', u uniform in [0, 1) from a generator seeded with
// `seed`. R are the real shares (fractions).
std::vector<Draw> randomDraws(const SignShares& real, std::int64_t count, std::uint64_t seed);

// A winners file: characters 1..14 of each line; a character that is not a
// sign keeps the digit of the line before ('1' at first); the Pleno sign is '1'.
std::vector<Draw> winnersFromLines(const std::vector<std::string>& lines);

// cgs.txt, the fixed results the classic simulator's window keeps between
// runs: the first line, one box per character for the 15 boxes; a sign 1, X
// or 2 fixes its box, anything else (or a missing character) leaves it blank
// (' ').
using FixedResults = std::array<char, 15>;
FixedResults fixedResultsFromLines(const std::vector<std::string>& lines);
// The line that saves them (what reads back as the same boxes).
std::string fixedResultsLine(const FixedResults& fixed);

// Real shares after the fixed results: a fixed sign gets 100, the other two 0,
// then values not above 0 become 1e-15.
SignShares simulatorRealShares(const SimulatorSettings& s);

// The classic simulation: the prize tables, the draws, every column against
// every draw, the records of the results grid and the summary. Instead of the
// draws x columns comparisons it counts the draws per outcome, walks each
// column's 19,321 neighbours (or, for many columns, sums over Hamming spheres
// for all outcomes) and finds each draw's total from the per-outcome counts of
// the columns at distance 0..4. The results equal the column-by-draw loop.
// Off the UI thread is fine; polls the stop flag at the refresh points.
SimulatorResult runSimulation(const SimulatorSettings& settings, RunControl& control);

// The same on tables already built by simulatorTables() for these settings.
SimulatorResult runSimulation(const SimulatorSettings& settings, const PrizeTables& tables,
                              RunControl& control);

// The tables the run builds, for the tests and the benchmarks.
PrizeTables simulatorTables(const SimulatorSettings& settings);

} // namespace trivenca
