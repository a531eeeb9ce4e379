/*
 * Keeps, for every outcome of the pool, its prizes, real probability and coverage counters, and
 * keeps them in step with a combination of columns as columns come and go. Adding or removing a
 * column walks its 19,320 neighbours within distance 4 and updates each cell through touch, which
 * also keeps running totals so that tracked() matches the figures without a full scan. The tables
 * are built once from the sign shares, then Optimiser::load fills the coverage for a starting
 * combination, and each swap removes one column and adds another. searchOptimiser drives random
 * swaps, keeps those that are valid and improve enough criteria, and swaps the others back.
 */
#include "reduction/Optimiser.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <thread>

#include "common/Numbers.h"

namespace trivenca {

// Splits the outcome indices into at most six inclusive ranges, one per scanning thread; for
// example, 2 threads give {0, 2391484} and {2391485, kOutcomes}.
std::vector<std::pair<OutcomeIndex, OutcomeIndex>> scanRanges(int threads) {
    static const std::vector<std::vector<OutcomeIndex>> kStarts = {
        {0},
        {0, 2391485},
        {0, 1594324, 3188647},
        {0, 1195743, 2391485, 3587227},
        {0, 956594, 1913188, 2869782, 3826376},
        {0, 797162, 1594324, 2391485, 3188647, 3985808},
    };
    std::vector<std::pair<OutcomeIndex, OutcomeIndex>> ranges;
    // Zero or negative threads give no ranges, so scan then sums nothing and reports zeros.
    if (threads < 1) return ranges;
    // More than six threads still yield six ranges.
    const auto& starts = kStarts[static_cast<std::size_t>(std::min(threads, 6) - 1)];
    for (std::size_t i = 0; i < starts.size(); ++i) {
        // Each range ends one before the next start. The last range ends at kOutcomes itself, so
        // the spare slot falls inside it too.
        const OutcomeIndex end = i + 1 < starts.size() ? starts[i + 1] - 1 : kOutcomes;
        ranges.emplace_back(starts[i], end);
    }
    return ranges;
}

namespace {
// Number of OptimiserTables alive in the process; bytesInUse multiplies it by the bytes each one
// holds.
std::atomic<std::size_t> g_tablesAlive{0};
} // namespace

// One OptimiserCell plus the three double tables, for every slot of the outcome table.
const std::size_t OptimiserTables::kBytes =
    kOutcomeTableSize * (sizeof(OptimiserCell) + 3 * sizeof(double));

OptimiserTables::OptimiserTables()
    : m_cells(new OptimiserCell[kOutcomeTableSize]), m_prize14(kOutcomeTableSize, 0.0),
      m_publicProb(kOutcomeTableSize, 0.0), m_winners14(kOutcomeTableSize, 0.0) {
    ++g_tablesAlive;
}

OptimiserTables::~OptimiserTables() {
    --g_tablesAlive;
}

std::size_t OptimiserTables::bytesInUse() {
    return g_tablesAlive.load() * kBytes;
}

// Fills every outcome's prizes and probabilities in one pass, then picks the fixed-point units.
// Returns what forEachOutcomePrize returns, as reported through control.
bool OptimiserTables::build(const SignShares& publicShares, const SignShares& realShares,
                            const PrizeModelParams& params, RunControl* control) {
    OptimiserCell* cells = m_cells.get();
    const bool done = forEachOutcomePrize(
        publicShares, realShares, params,
        [&](OutcomeIndex o, double pub, double real, const OutcomePrize& r) {
            // Cell prize k holds entry k+1 of the outcome's prizes, so the prize paid at distance
            // d sits at index d-1. The 14-hit prize goes to its own table.
            OptimiserCell& c = cells[o];
            for (int k = 0; k < 4; ++k)
                c.prize[static_cast<std::size_t>(k)] = r.prize[static_cast<std::size_t>(k + 1)];
            c.realProb = real;
            m_prize14[o] = r.prize[k14];
            m_publicProb[o] = pub;
            m_winners14[o] = r.winners14;
        },
        control);
    // the spare slot is never an outcome
    cells[kOutcomes] = OptimiserCell{};
    // Zeroing the spare slot keeps it from adding anything to the unit bounds below or to any
    // scan.
    m_prize14[kOutcomes] = m_publicProb[kOutcomes] = m_winners14[kOutcomes] = 0;
    // The finest power-of-two unit that keeps every total within 2^62 when all
    // 19,321 outcomes around one are columns paying the largest prize (2^20
    // units per bet at most, 0.5 micro-bets).
    double largest = 0;
    for (OutcomeIndex o = 0; o < kOutcomes; ++o) {
        largest = std::max(largest, m_prize14[o]);
        for (const double p : cells[o].prize)
            largest = std::max(largest, p);
    }
    // For example, a largest prize of 1e9 gives 1e9 × 19321 × 2^20 ≈ 2.0e19, above 2^62 ≈ 4.6e18.
    // Three halvings reach 2^17, where the product is ≈ 2.5e18.
    m_unitsPerBet = 0x1.0p20;
    while (m_unitsPerBet > 0x1.0p-60 && largest * 19321.0 * m_unitsPerBet > 0x1.0p62)
        m_unitsPerBet /= 2;
    // Likewise for the real probabilities: their sum over every outcome
    // bounds any total. It is 1 when each match's real shares add up to 100 %,
    // but a player's valuations may add up to more.
    double allReal = 0;
    for (OutcomeIndex o = 0; o < kOutcomes; ++o)
        allReal += cells[o].realProb;
    // With allReal = 3 the unit halves from 2^62 to 2^60, since 3 × 2^61 still exceeds 2^62.
    m_unitsPerProb = 0x1.0p62;
    while (m_unitsPerProb > 0x1.0p-60 && allReal * m_unitsPerProb > 0x1.0p62)
        m_unitsPerProb /= 2;
    // Zeroes all coverage while keeping the level, cost and internalOnly already set, and takes
    // the cost again in the units just chosen.
    clearCoverage(m_level, m_cost, m_internalOnly);
    return done;
}

// Clears the flag on every slot, spare included, then marks the given columns. Indices at or past
// kOutcomes are ignored, and duplicates only mark the same cell twice.
void OptimiserTables::setSelectable(const std::vector<OutcomeIndex>& columns) {
    for (OutcomeIndex o = 0; o < kOutcomeTableSize; ++o)
        m_cells[o].inSelectable = 0;
    for (const OutcomeIndex c : columns)
        if (c < kOutcomes) m_cells[c].inSelectable = 1;
}

// Must run before a combination is added. It zeroes every cell and every running total, so the
// totals that touch keeps start consistent with an empty combination.
void OptimiserTables::clearCoverage(int level, double cost, bool internalOnly) {
    for (OutcomeIndex o = 0; o < kOutcomeTableSize; ++o) {
        OptimiserCell& c = m_cells[o];
        c.coverage10 = c.coverageK = 0;
        c.totalPrize = 0;
        c.inCombination = 0;
    }
    m_level = level;
    m_cost = cost;
    m_costUnits = prizeUnits(cost);
    m_internalOnly = internalOnly;
    m_count = 0;
    m_kProb = m_benefitProb = 0;
}

// An outcome changes what it adds to the scan only when its K-coverage moves
// between 0 and 1 or its prizes cross the cost, so the figures follow the
// outcomes that add and remove touch.
template <int Sign> void OptimiserTables::touch(OptimiserCell& c, int hits, double prize) {
    // The before and after states are read around the counter changes. The totals move only on a
    // transition, so an add followed by the matching remove leaves them exactly where they were.
    const bool kBefore = c.coverageK > 0;
    const bool bBefore = benefits(c);
    c.coverage10 += Sign;
    // Only columns with at least m_level hits at this outcome raise its K-coverage; coverage10
    // counts every column within reach.
    if (hits >= m_level) c.coverageK += Sign;
    c.totalPrize += Sign * prizeUnits(prize);
    const bool kAfter = c.coverageK > 0;
    if (kBefore != kAfter) {
        const std::int64_t p = probabilityUnits(c.realProb);
        m_kProb += kAfter ? p : -p;
        // The count changes only when the K-coverage crosses zero and the cell also passes
        // counts().
        if (counts(c)) m_count += kAfter ? 1 : -1;
    }
    const bool bAfter = benefits(c);
    if (bBefore != bAfter) {
        const std::int64_t p = probabilityUnits(c.realProb);
        m_benefitProb += bAfter ? p : -p;
    }
}

// The 19,320 neighbours of a column lie all over the tables: listing them
// first lets the cells be fetched ahead of their use, so the misses overlap.
// The lists of the last two columns are kept: a swap that is undone walks
// the same two columns again.
const std::vector<std::uint32_t>& OptimiserTables::neighbours(OutcomeIndex column) {
    for (auto& l : m_neighbours)
        if (l.column == column && !l.list.empty()) return l.list;
    // The two lists are replaced in turn, so a third column evicts the older of the two. A slot
    // whose list is empty never matches, whatever its column field holds.
    NeighbourList& l = m_neighbours[m_nextList];
    m_nextList ^= 1;
    l.column = column;
    l.list.clear();
    // Each entry packs the neighbour's index above three low bits that hold its distance d (1 to
    // 4). 19,320 = 28 + 364 + 2912 + 16016 words at distances 1 to 4 over 14 matches.
    forEachWithin(column, 4, [&l](OutcomeIndex e, int d) {
        l.list.push_back(e << 3 | static_cast<std::uint32_t>(d));
    });
    return l.list;
}

namespace {
// How many list entries ahead of the current one the cell prefetch runs.
constexpr std::size_t kAhead = 64;
inline void prefetch(const OptimiserCell* p) {
    // Prefetch for writing (1) with no temporal locality (0), since touch writes every cell it
    // visits.
    __builtin_prefetch(p, 1, 0);
}
} // namespace

// Adds a column: its own outcome counts as kMatches hits at the 14-hit prize, and each neighbour
// at distance d as kMatches - d hits. ret sums prize × real probability over all of them, that is,
// the column's expected return; firstValue and firstProb keep only its own outcome.
SlotValues OptimiserTables::add(OutcomeIndex column) {
    SlotValues v;
    OptimiserCell& self = m_cells[column];
    const double p14 = m_prize14[column];
    touch<1>(self, kMatches, p14);
    v.firstValue = p14 * self.realProb;
    v.firstProb = self.realProb;
    v.ret = v.firstValue;
    const auto& list = neighbours(column);
    OptimiserCell* cells = m_cells.get();
    const std::size_t n = list.size();
    // Primes the first kAhead cells before the loop; inside the loop each step then fetches the
    // cell kAhead places ahead.
    for (std::size_t i = 0; i < std::min(n, kAhead); ++i)
        prefetch(cells + (list[i] >> 3));
    for (std::size_t i = 0; i < n; ++i) {
        if (i + kAhead < n) prefetch(cells + (list[i + kAhead] >> 3));
        const int d = static_cast<int>(list[i] & 7);
        OptimiserCell& c = cells[list[i] >> 3];
        // For example, a neighbour at d = 2 is touched with 12 hits and the prize in its slot 1.
        const double prize = c.prize[static_cast<std::size_t>(d - 1)];
        touch<1>(c, kMatches - d, prize);
        v.ret += prize * c.realProb;
    }
    return v;
}

// Must mirror add exactly, with the same hits and prizes for the same column, so that every
// counter and running total returns to its value from before the add.
void OptimiserTables::remove(OutcomeIndex column) {
    touch<-1>(m_cells[column], kMatches, m_prize14[column]);
    const auto& list = neighbours(column);
    OptimiserCell* cells = m_cells.get();
    const std::size_t n = list.size();
    for (std::size_t i = 0; i < std::min(n, kAhead); ++i)
        prefetch(cells + (list[i] >> 3));
    for (std::size_t i = 0; i < n; ++i) {
        if (i + kAhead < n) prefetch(cells + (list[i + kAhead] >> 3));
        const int d = static_cast<int>(list[i] & 7);
        OptimiserCell& c = cells[list[i] >> 3];
        touch<-1>(c, kMatches - d, c.prize[static_cast<std::size_t>(d - 1)]);
    }
}

namespace {
struct RangeSums {
    std::int64_t count = 0;
    std::int64_t benefit = 0, kProb = 0; // probability units
};
} // namespace

// Recomputes the figures from scratch by walking every cell, with one thread per range. Each
// thread writes only its own RangeSums, and integer sums make the total the same for any thread
// count.
ScanFigures OptimiserTables::scan(int threads) const {
    const auto ranges = scanRanges(threads);
    std::vector<RangeSums> sums(ranges.size());
    auto run = [this](OutcomeIndex first, OutcomeIndex last, RangeSums& out) {
        RangeSums r;
        for (OutcomeIndex o = first; o <= last; ++o) {
            const OptimiserCell& c = m_cells[o];
            // Outcomes that no column reaches add nothing; this also skips the zeroed spare slot.
            if (c.coverage10 <= 0) continue;
            const bool counted = counts(c);
            if (c.coverageK > 0) {
                r.kProb += probabilityUnits(c.realProb);
                if (counted) ++r.count;
            }
            // An outcome benefits when the prize total of the columns reaching it exceeds the cost
            // of the combination, both in prize units.
            if (counted && c.totalPrize > m_costUnits) r.benefit += probabilityUnits(c.realProb);
        }
        out = r;
    };
    // A single range runs on the calling thread, so no thread is started.
    if (ranges.size() == 1) {
        run(ranges[0].first, ranges[0].second, sums[0]);
    } else {
        std::vector<std::thread> workers;
        for (std::size_t i = 0; i < ranges.size(); ++i)
            workers.emplace_back(run, ranges[i].first, ranges[i].second, std::ref(sums[i]));
        for (auto& w : workers)
            w.join();
    }
    RangeSums total;
    for (const auto& r : sums) { // in creation order
        total.count += r.count;
        total.benefit += r.benefit;
        total.kProb += r.kProb;
    }
    // Dividing by m_unitsPerProb turns the unit sums back into probabilities.
    return {total.count, static_cast<double>(total.benefit) / m_unitsPerProb,
            static_cast<double>(total.kProb) / m_unitsPerProb};
}

// Returns the totals kept by touch at the cost of a read, with no walk over the table.
ScanFigures OptimiserTables::tracked() const {
    return {m_count, static_cast<double>(m_benefitProb) / m_unitsPerProb,
            static_cast<double>(m_kProb) / m_unitsPerProb};
}

std::vector<std::string> metricLines(const OptimiserMetrics& m, int level) {
    const std::string k = std::to_string(level);
    return {
        "RENTABILIDAD : " + formatDecimal(m.rentabilidad, 2),
        "PREMIO       : " + formatDecimal(m.premio, 0),
        "BENEFICIO(%) : " + formatDecimal(m.beneficio * 100, 2),
        "DESVIACIÓN   : " + formatDecimal(m.desvMedia * 100, 2) + " / " +
            formatDecimal(m.desvMax * 100, 2),
        "COBERTURA>=" + k + ": " + std::to_string(m.cobertura),
        "PROBAB.>=" + k + "  : " + formatDecimal(m.probabilidad * 100, 4),
    };
}

// Base-3 digits, match 0 lowest: column 5 gives 2, 1, then zeros.
std::array<int, kMatches> columnDigits(OutcomeIndex column) {
    std::array<int, kMatches> d{};
    for (auto& v : d) {
        v = static_cast<int>(column % 3);
        column /= 3;
    }
    return d;
}

namespace {
// Counts the matches whose signs differ: 0 and 4 (digits 1, 1) are at distance 2.
int distanceOf(OutcomeIndex a, OutcomeIndex b) {
    int d = 0;
    for (int m = 0; m < kMatches; ++m) {
        d += (a % 3) != (b % 3);
        a /= 3;
        b /= 3;
    }
    return d;
}

// Adds `by` to the count of each match's sign; load and swap call it with 1 and -1.
void countSigns(SignCounts& counts, OutcomeIndex column, int by) {
    const auto d = columnDigits(column);
    for (std::size_t m = 0; m < kMatches; ++m)
        counts[m][static_cast<std::size_t>(d[m])] += by;
}

// For example, rounded(12.346, 2) gives 12.35. Used so that the warnings compare values at the
// precision shown.
double rounded(double v, int decimals) {
    const double f = std::pow(10.0, decimals);
    return std::round(v * f) / f;
}
} // namespace

// Compares each match's sign shares with the target. Returns the mean absolute difference over the
// 14 × 3 = 42 entries and the largest one. With no columns every share counts as 0.
std::pair<double, double> deviation(const SignCounts& counts, int columns,
                                    const SignTargets& target) {
    double sum = 0, largest = 0;
    for (std::size_t m = 0; m < kMatches; ++m)
        for (std::size_t k = 0; k < 3; ++k) {
            const double share = columns > 0 ? counts[m][k] / static_cast<double>(columns) : 0.0;
            const double diff = std::fabs(target[m][k] - share);
            sum += diff;
            largest = std::max(largest, diff);
        }
    return {sum / 42.0, largest};
}

// Marks which signs of each match appear in at least one selectable column.
SignPresence signPresence(const std::vector<OutcomeIndex>& selectable) {
    SignPresence p{};
    for (const OutcomeIndex c : selectable) {
        const auto d = columnDigits(c);
        for (std::size_t m = 0; m < kMatches; ++m)
            p[m][static_cast<std::size_t>(d[m])] = true;
    }
    return p;
}

// A sign present among the selectables fails when no column carries it, or when its share in
// percent falls below minT (all three signs present) or minD. For example, 1 of 10 columns is 10
// %, which fails a minimum of 15. A minimum of 0 checks presence only.
bool representationFails(const SignCounts& counts, int columns, const SignPresence& presence,
                         double minT, double minD) {
    for (std::size_t m = 0; m < kMatches; ++m) {
        const bool three = presence[m][0] && presence[m][1] && presence[m][2];
        const double minimum = three ? minT : minD;
        for (std::size_t k = 0; k < 3; ++k) {
            if (!presence[m][k]) continue;
            if (counts[m][k] == 0) return true;
            if (minimum != 0 && columns > 0 && minimum > counts[m][k] * 100.0 / columns)
                return true;
        }
    }
    return false;
}

// Rebuilds the coverage for a new combination, with the cost set to its number of columns. Returns
// false on a stop request, leaving only the columns added so far loaded.
bool Optimiser::load(const std::vector<OutcomeIndex>& columns, const OptimiserSettings& s,
                     RunControl* control) {
    m_tables.clearCoverage(s.level, static_cast<double>(columns.size()), s.internalOnly);
    m_columns.clear();
    m_slots.clear();
    m_signs = {};
    for (std::size_t i = 0; i < columns.size(); ++i) {
        if (control) {
            if (control->stopRequested()) return false;
            control->progress("Analizando columnas... " + std::to_string(i + 1),
                              static_cast<double>(i) / static_cast<double>(columns.size()));
        }
        m_slots.push_back(m_tables.add(columns[i]));
        m_tables.cellForTest(columns[i]).inCombination = 1;
        m_columns.push_back(columns[i]);
        countSigns(m_signs, columns[i], 1);
    }
    return true;
}

// Removing the old column before adding the new one keeps the tables equal to a combination that
// holds each slot once. Swapping back reuses both cached neighbour lists.
void Optimiser::swap(std::size_t slot, OutcomeIndex column) {
    const OutcomeIndex old = m_columns[slot];
    m_tables.cellForTest(old).inCombination = 0;
    m_tables.cellForTest(column).inCombination = 1;
    countSigns(m_signs, old, -1);
    countSigns(m_signs, column, 1);
    m_columns[slot] = column;
    m_tables.remove(old);
    m_slots[slot] = m_tables.add(column);
}

// Sums the per-slot values kept by add, then takes the coverage figures from a full scan or from
// the running totals.
OptimiserMetrics Optimiser::metrics(const OptimiserSettings& s, bool fullScan) const {
    OptimiserMetrics m;
    double firstValue = 0, firstProb = 0;
    for (const auto& v : m_slots) {
        m.returnSum += v.ret;
        firstValue += v.firstValue;
        firstProb += v.firstProb;
    }
    const double n = static_cast<double>(m_columns.size());
    // For example, a returnSum of 0.5 over 10 columns gives a rentabilidad of 5.
    m.rentabilidad = n > 0 ? m.returnSum / n * 100 : 0;
    // The first-prize value per unit of probability, times the bet price; 0 when no column's own
    // outcome has probability.
    m.premio = firstProb > 0 ? firstValue * s.betPrice / firstProb : 0;
    if (s.needsScan() && s.threads >= 1) { // no threads: nothing is scanned
        const ScanFigures f = fullScan ? m_tables.scan(s.threads) : m_tables.tracked();
        m.beneficio = f.benefitProb;
        m.cobertura = f.count;
        m.probabilidad = f.kProb;
    }
    const auto [mean, largest] =
        deviation(m_signs, static_cast<int>(m_columns.size()), s.objective ? *s.objective : s.real);
    m.desvMedia = mean;
    m.desvMax = largest;
    return m;
}

// Checks every pair, so the work grows with the square of the number of columns.
bool breaksMinDistance(const std::vector<OutcomeIndex>& columns, int minDistance) {
    for (std::size_t i = 0; i < columns.size(); ++i)
        for (std::size_t j = i + 1; j < columns.size(); ++j)
            if (distanceOf(columns[i], columns[j]) < minDistance) return true;
    return false;
}

// From each offset in turn, takes selectable columns in order and skips any closer than
// minDistance to one already taken, until n are held.
std::optional<std::vector<OutcomeIndex>>
selectStartColumns(const std::vector<OutcomeIndex>& selectable, int n, const OptimiserSettings& s) {
    if (n < 1) return std::nullopt;
    const SignPresence presence = signPresence(selectable);
    for (std::size_t offset = 0; offset < selectable.size(); ++offset) {
        std::vector<OutcomeIndex> rows;
        SignCounts counts{};
        for (std::size_t i = offset;
             i < selectable.size() && rows.size() < static_cast<std::size_t>(n); ++i) {
            const OutcomeIndex c = selectable[i];
            if (s.applyMinDistance && std::any_of(rows.begin(), rows.end(), [&](OutcomeIndex r) {
                    return distanceOf(r, c) < s.minDistance;
                }))
                continue;
            rows.push_back(c);
            countSigns(counts, c, 1);
        }
        // A pass that cannot gather n columns ends the whole selection; later offsets are not
        // tried.
        if (rows.size() < static_cast<std::size_t>(n)) return std::nullopt;
        // Only a failed sign representation moves on to the next offset.
        if (s.noOrphans && representationFails(counts, n, presence, s.minT, s.minD)) continue;
        return rows;
    }
    return std::nullopt;
}

// Warns for each limit the starting combination already breaks, comparing values rounded as they
// are shown.
std::vector<std::string> startWarnings(const OptimiserMetrics& m, const OptimiserSettings& s,
                                       bool representationFailed) {
    std::vector<std::string> w;
    if (rounded(s.minRenta, 2) > rounded(m.rentabilidad, 2))
        w.push_back("Atención, está poniéndo un límite de RENTABILIDAD que no cumple la "
                    "combinación(" +
                    formatGeneral(rounded(m.rentabilidad, 2)) +
                    "); primero aumente la RENTABILIDAD por encima del valor deseado, y luego "
                    "indique el valor mínimo para que no baje de él.");
    if (std::round(s.minPremio) > std::round(m.premio))
        w.push_back("Atención, está poniéndo un PREMIO MEDIO mínimo que no cumple la "
                    "combinación(" +
                    formatGeneral(std::round(m.premio)) +
                    "); primero aumente el PREMIO MEDIO por encima del valor deseado, y luego "
                    "indique el valor mínimo para que no baje de él.");
    if (rounded(s.minBeneficio, 4) > rounded(m.beneficio, 4))
        w.push_back("Atención, está poniéndo un BENEFICIO mínimo que no cumple la combinación(" +
                    formatGeneral(rounded(m.beneficio, 4) * 100) +
                    "); primero aumente el BENEFICIO por encima del valor deseado, y luego "
                    "indique el valor mínimo para que no baje de él.");
    if (rounded(m.desvMax, 4) > rounded(s.maxDesv, 4))
        w.push_back("Atención, está poniéndo una DESVIACIÓN MÁXIMA que no cumple la "
                    "combinación(" +
                    formatGeneral(rounded(m.desvMax, 4) * 100) +
                    "); primero disminuya la DESVIACIÓN MÁXIMA por debajo del valor deseado, y "
                    "luego indique el valor máximo para que no suba de él.");
    if (rounded(m.desvMedia, 4) > rounded(s.maxDesvMedia, 4))
        w.push_back("Atención, está poniéndo una DESVIACIÓN MEDIA que no cumple la "
                    "combinación(" +
                    formatGeneral(rounded(m.desvMedia, 4) * 100) +
                    "); primero disminuya la DESVIACIÓN MEDIA por debajo del valor deseado, y "
                    "luego indique el valor máximo para que no suba de él.");
    if (s.noOrphans && representationFailed)
        w.push_back("Atención, está metiendo una combinación inicial que no tiene representada "
                    "todos los signos de las Columnas Seleccionables. Desmarque el check, o meta "
                    "otra combinación inicial, en estas circunstancias, no habrá mejora en la "
                    "combinación. Pare el proceso. \r\nCon esta misma herramienta, ampliando "
                    "Cobertura o disminuyendo Desviación, puede obtener una combinación antes de "
                    "marcar el check de \"No permitir signos huerfanos\"");
    return w;
}

// Random hill-climb: the current combination is always the best, since only accepted swaps update
// r.best and the rest are swapped back. Ends after maxIterations, on a stop request or on an error
// from hooks.improved.
OptimiserSearchResult searchOptimiser(Optimiser& optimiser, const OptimiserMetrics& start,
                                      const std::vector<OutcomeIndex>& selectable,
                                      const OptimiserSettings& s, OptimiserRng& rng,
                                      const std::atomic<bool>* stop, const OptimiserHooks& hooks) {
    OptimiserSearchResult r;
    r.best = start;
    const std::size_t n = optimiser.columns().size();
    const std::size_t frozen = static_cast<std::size_t>(std::max(0, s.frozen));
    // nothing can move: no selectable column or every slot frozen
    if (selectable.empty() || frozen >= n) return r;
    const SignPresence presence = signPresence(selectable);
    std::uniform_int_distribution<std::size_t> pickCandidate(0, selectable.size() - 1);
    // The first `frozen` slots are never picked, so those columns stay put.
    std::uniform_int_distribution<std::size_t> pickSlot(frozen, n - 1);
    const OptimiserTables& tables = optimiser.tables();
    auto score = [&](const OptimiserMetrics& m) {
        return s.deviationMax ? m.desvMax : m.desvMedia;
    };
    for (std::int64_t it = 1; it <= s.maxIterations; ++it) {
        if (stop && stop->load(std::memory_order_relaxed)) break;
        r.iterations = it;
        // Reports every 256 iterations, and once more after the loop.
        if (hooks.progress && (it & 0xFF) == 0) hooks.progress(it);
        const OutcomeIndex candidate = selectable[pickCandidate(rng)];
        const std::size_t slot = pickSlot(rng);
        const OutcomeIndex old = optimiser.columns()[slot];
        // A candidate already in the combination would place a column twice; the iteration still
        // counts toward maxIterations.
        if (tables.cell(candidate).inCombination || candidate == old) continue;
        optimiser.swap(slot, candidate);
        const OptimiserMetrics m = optimiser.metrics(s, s.fullScanEachSwap);
        int better = 0;
        // Ties count as better, so a swap that merely matches the best on a criterion still adds
        // to `better`.
        if (s.improvePremio && m.premio >= r.best.premio) ++better;
        if (s.improveBeneficio && m.beneficio >= r.best.beneficio) ++better;
        if (s.improveDesviacion && score(m) <= score(r.best)) ++better;
        if (s.improveCobertura && m.cobertura >= r.best.cobertura) ++better;
        if (s.improveProbabilidad && m.probabilidad >= r.best.probabilidad) ++better;
        if (s.improveRenta && m.returnSum >= r.best.returnSum) ++better;
        // Every limit must hold. Beneficio must strictly exceed minBeneficio whenever it is being
        // improved or has a positive minimum.
        bool valid =
            !(m.desvMedia > s.maxDesvMedia) &&
            !((s.improveBeneficio || s.minBeneficio > 0) && m.beneficio <= s.minBeneficio) &&
            !(m.premio < s.minPremio) && !(m.rentabilidad < s.minRenta) &&
            !(m.desvMax > s.maxDesv) && !(m.cobertura < s.minCobertura) &&
            !(s.noOrphans && representationFails(optimiser.signCounts(), static_cast<int>(n),
                                                 presence, s.minT, s.minD));
        // The pairwise distance check runs only for a swap that would otherwise be accepted, and
        // only against the new column, since the others already kept the distance.
        if (valid && better >= s.needed && s.applyMinDistance) {
            const auto& cols = optimiser.columns();
            for (std::size_t i = 0; i < n && valid; ++i)
                if (i != slot && distanceOf(cols[i], candidate) < s.minDistance) valid = false;
        }
        const bool accepted = valid && better >= s.needed;
        if (accepted) {
            r.best = m;
            ++r.improvements;
        } else {
            // Undoing through swap restores every table counter and running total to the state
            // before the try.
            optimiser.swap(slot, old);
        }
        if (hooks.decided) hooks.decided(optimiser, slot, candidate, accepted);
        if (accepted && hooks.improved) {
            // A returned error stops the search with the accepted swap kept.
            if (auto error = hooks.improved(m, r.improvements)) {
                r.error = *error;
                break;
            }
        }
    }
    if (hooks.progress) hooks.progress(r.iterations);
    return r;
}

std::string selectionFailedText(int n) {
    return "No se han podido seleccionar las " + std::to_string(n) +
           " columnas dentro de las Columnas Seleccionables por la distancia exigida";
}

std::string minDistanceBrokenText(int minDistance) {
    return "La combinación introducida no cumple la distancia mínima indicada; cargue una "
           "combinación que cumpla mínimo de distancia o desmarque el check de aplicarlas en la "
           "pantalla" +
           std::to_string(minDistance);
}

} // namespace trivenca
