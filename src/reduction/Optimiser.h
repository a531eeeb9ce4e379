#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "common/OutcomeIndex.h"
#include "common/RunControl.h"
#include "simulation/PrizeModel.h"

namespace trivenca {

// The optimiser improves a combination of N columns by swapping columns in
// and out. Its engine keeps, for every outcome, what the combination wins if
// that outcome is the result, and updates it for the 19,321 outcomes within 4
// signs of a column that comes in or goes out.

// What adding or removing a column reads and writes for one outcome, in one
// cache line: a swap then costs about one memory access per outcome touched.
struct alignas(64) OptimiserCell {
    std::array<double, 4> prize{}; // 13, 12, 11, 10 hits, in bets
    double realProb = 0;
    std::int64_t totalPrize = 0; // what the combination wins on this outcome, in prize units
    std::int32_t coverage10 = 0; // columns with 10 or more hits on it
    std::int32_t coverageK = 0;  // columns with K or more hits on it
    std::uint8_t inCombination = 0;
    std::uint8_t inSelectable = 0;
};
static_assert(sizeof(OptimiserCell) == 64);

// A column's share of the figures, kept per slot of the combination.
struct SlotValues {
    double ret = 0;        // prizes x real probability over its 14..10-hit outcomes
    double firstValue = 0; // its 14-hit prize x real probability
    double firstProb = 0;  // its real probability
};

// The figures of the scan over every outcome where the combination scores 10
// or more.
struct ScanFigures {
    std::int64_t count = 0; // outcomes with K or more hits (that count)
    double benefitProb = 0; // real probability of the outcomes whose prizes exceed N
    double kProb = 0;       // real probability of the outcomes with K or more hits
};

// The inclusive ranges the scan gives to 1..6 threads.
std::vector<std::pair<OutcomeIndex, OutcomeIndex>> scanRanges(int threads);

class OptimiserTables {
public:
    OptimiserTables(); // allocates every table once (about 420 MB, kBytes)
    ~OptimiserTables();

    // What one set of tables takes, and what all those alive take together.
    static const std::size_t kBytes;
    static std::size_t bytesInUse();
    OptimiserTables(const OptimiserTables&) = delete;
    OptimiserTables& operator=(const OptimiserTables&) = delete;

    // Probabilities and prizes of every outcome. Clears the coverage. Returns
    // false when the run control asked to stop.
    bool build(const SignShares& publicShares, const SignShares& realShares,
               const PrizeModelParams& params, RunControl* control = nullptr);

    // The selectable columns (InSelectable); the rest of the tables stay.
    void setSelectable(const std::vector<OutcomeIndex>& columns);

    // Empties the combination: coverage, prizes won and the running figures.
    // The hit level K, the cost N (prizes must exceed it for the benefit) and
    // whether only selectable outcomes count hold until the next clear.
    void clearCoverage(int level, double cost, bool internalOnly);

    // Adds one column and returns its slot values; remove is its exact inverse
    // on every table and figure, to the bit. Both keep the scan's figures up
    // to date (tracked()).
    SlotValues add(OutcomeIndex column);
    void remove(OutcomeIndex column);

    // The scan over all 4,782,970 slots on 1..6 threads (more use 6, fewer
    // than 1 scan nothing and give zeros).
    ScanFigures scan(int threads) const;
    // The same figures, kept up to date by add and remove.
    ScanFigures tracked() const;

    // Prizes are added up as whole prize units (a power of two per bet, as
    // fine as the largest prize allows) and probabilities as whole units of
    // 2^-62: integer sums are exact in any order, so a column removed gives
    // back every total and figure to the bit, and a total equal to the cost
    // stays equal to it.
    std::int64_t prizeUnits(double bets) const {
        return static_cast<std::int64_t>(bets * m_unitsPerBet + 0.5);
    }
    double unitsPerBet() const { return m_unitsPerBet; }
    std::int64_t probabilityUnits(double p) const {
        return static_cast<std::int64_t>(p * m_unitsPerProb + 0.5);
    }

    const OptimiserCell& cell(OutcomeIndex o) const { return m_cells[o]; }
    double prize14(OutcomeIndex o) const { return m_prize14[o]; }
    double publicProb(OutcomeIndex o) const { return m_publicProb[o]; }
    double winners14(OutcomeIndex o) const { return m_winners14[o]; }
    int level() const { return m_level; }

    // For tests: writable access to one outcome's prizes.
    OptimiserCell& cellForTest(OutcomeIndex o) { return m_cells[o]; }
    void setPrize14ForTest(OutcomeIndex o, double v) { m_prize14[o] = v; }

private:
    bool benefits(const OptimiserCell& c) const {
        return c.coverage10 > 0 && c.totalPrize > m_costUnits &&
               (c.inSelectable || !m_internalOnly);
    }
    bool counts(const OptimiserCell& c) const { return c.inSelectable || !m_internalOnly; }
    template <int Sign> void touch(OptimiserCell& c, int hits, double prize);
    // Index << 3 | distance of every outcome within 4 signs of a column.
    const std::vector<std::uint32_t>& neighbours(OutcomeIndex column);

    std::unique_ptr<OptimiserCell[]> m_cells;
    std::vector<double> m_prize14, m_publicProb, m_winners14;
    int m_level = 12;
    double m_cost = 0;
    double m_unitsPerBet = 1;
    double m_unitsPerProb = 0x1.0p62;
    std::int64_t m_costUnits = 0;
    bool m_internalOnly = false;
    struct NeighbourList {
        OutcomeIndex column = 0;
        std::vector<std::uint32_t> list;
    };
    std::array<NeighbourList, 2> m_neighbours;
    int m_nextList = 0;
    std::int64_t m_count = 0;
    std::int64_t m_kProb = 0, m_benefitProb = 0; // probability units
};

// The six figures of a combination.
struct OptimiserMetrics {
    double returnSum = 0;    // sum of the slots' returns
    double rentabilidad = 0; // returnSum / N x 100
    double premio = 0;       // expected first prize in money
    double beneficio = 0;
    double desvMedia = 0, desvMax = 0;
    std::int64_t cobertura = 0;
    double probabilidad = 0;
};

// The six lines as the window writes them (K is the hit level).
std::vector<std::string> metricLines(const OptimiserMetrics& m, int level);

using SignCounts = std::array<std::array<int, 3>, kMatches>;
// Per match and sign, fractions of one (0..1).
using SignTargets = std::array<std::array<double, 3>, kMatches>;

// Sign codes 0, 1, 2 of a column ('1', 'X', '2').
std::array<int, kMatches> columnDigits(OutcomeIndex column);

// The mean and largest difference between the combination's share of each
// sign and its target.
std::pair<double, double> deviation(const SignCounts& counts, int columns,
                                    const SignTargets& target);

// Which signs the selectable columns carry at each match.
using SignPresence = std::array<std::array<bool, 3>, kMatches>;
SignPresence signPresence(const std::vector<OutcomeIndex>& selectable);

// True when the combination fails: a sign the selectable columns carry at a
// match is missing, or its share is below MínT % (matches with three signs)
// or MínD % (the others) when that minimum is not 0.
bool representationFails(const SignCounts& counts, int columns, const SignPresence& presence,
                         double minT, double minD);

// What the search reads from the window or the command line.
struct OptimiserSettings {
    int level = 12;            // K: 14, 13, 12, 11 or 10
    bool internalOnly = false; // "Mejoras en Internas"
    int threads = 1;           // "Hilos:"
    int needed = 2;            // M: improvements needed to accept a swap
    bool improveRenta = true, improvePremio = true, improveBeneficio = true;
    bool improveDesviacion = false, improveCobertura = false, improveProbabilidad = false;
    bool deviationMax = false;                  // "Máx." (else "Med.")
    double minBeneficio = 0;                    // fraction
    double maxDesvMedia = 9.99, maxDesv = 9.99; // fractions
    double minPremio = 0;
    double minRenta = 0; // %
    bool applyMinDistance = false;
    int minDistance = 3;
    std::int64_t minCobertura = 0;
    int frozen = 0; // the first F slots never move
    bool noOrphans = false;
    double minT = 0, minD = 0; // %
    double betPrice = 0.5;
    std::optional<SignTargets> objective; // else the real valuation
    SignTargets real{};
    std::int64_t maxIterations = 9999999;
    // The search rescans every outcome after each swap instead of using the
    // tracked figures (to compare the two).
    bool fullScanEachSwap = false;

    bool needsScan() const {
        return improveBeneficio || improveCobertura || improveProbabilidad || minBeneficio > 0;
    }
};

// The combination being improved and its tables.
class Optimiser {
public:
    explicit Optimiser(OptimiserTables& tables) : m_tables(tables) {}

    // Clears the coverage and adds the columns in slot order. Returns false
    // when stopped.
    bool load(const std::vector<OutcomeIndex>& columns, const OptimiserSettings& s,
              RunControl* control = nullptr);
    // Replaces the column of a slot.
    void swap(std::size_t slot, OutcomeIndex column);
    // The six figures now; `fullScan` rescans on the settings' threads.
    OptimiserMetrics metrics(const OptimiserSettings& s, bool fullScan) const;

    const std::vector<OutcomeIndex>& columns() const { return m_columns; }
    const SignCounts& signCounts() const { return m_signs; }
    OptimiserTables& tables() { return m_tables; }

private:
    OptimiserTables& m_tables;
    std::vector<OutcomeIndex> m_columns;
    std::vector<SlotValues> m_slots;
    SignCounts m_signs{};
};

using OptimiserRng = std::mt19937_64;

// The starting combination picked from the selectable columns: from offset 0
// onward, the next columns in file order (with the minimum distance, only
// those at that distance from every one taken); the next offset when the
// representation check fails. nullopt when N columns cannot be found.
std::optional<std::vector<OutcomeIndex>>
selectStartColumns(const std::vector<OutcomeIndex>& selectable, int n, const OptimiserSettings& s);

// Some two columns closer than the minimum distance.
bool breaksMinDistance(const std::vector<OutcomeIndex>& columns, int minDistance);

// The information messages when the starting combination already breaks a
// limit; the run goes on after them.
std::vector<std::string> startWarnings(const OptimiserMetrics& m, const OptimiserSettings& s,
                                       bool representationFailed);

struct OptimiserHooks {
    // Every few hundred iterations and at the end: iterations so far.
    std::function<void(std::int64_t)> progress;
    // After each accepted swap: the new best and the number of improvements.
    // Returning a text ends the search with it (a mail that could not go).
    std::function<std::optional<std::string>(const OptimiserMetrics&, std::int64_t)> improved;
    // After every swap tried (slot, column tried), for tests.
    std::function<void(const Optimiser&, std::size_t, OutcomeIndex, bool accepted)> decided;
};

struct OptimiserSearchResult {
    std::int64_t iterations = 0;
    std::int64_t improvements = 0;
    OptimiserMetrics best;
    std::string error; // why the search ended early, if it did
};

// The random search from the loaded combination, whose figures are `start`,
// until `stop`, the iteration cap or a hook's error. Drawn from `rng`, which
// the caller seeds once per run.
OptimiserSearchResult searchOptimiser(Optimiser& optimiser, const OptimiserMetrics& start,
                                      const std::vector<OutcomeIndex>& selectable,
                                      const OptimiserSettings& s, OptimiserRng& rng,
                                      const std::atomic<bool>* stop, const OptimiserHooks& hooks);

// Messages.
std::string selectionFailedText(int n);
std::string minDistanceBrokenText(int minDistance);

} // namespace trivenca
