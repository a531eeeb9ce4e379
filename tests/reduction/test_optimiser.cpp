/*
 * Tests the optimiser's precomputed outcome tables. Adding or removing a column must update
 * coverage counts, prize totals and tracked figures incrementally. Those figures must equal a full
 * scan, a plain reference from the support code, or their earlier values bit for bit. One
 * OptimiserTables is built for the whole suite and shared by every TEST_F. Tests that rebuild it
 * with other shares or set selectable columns restore the default build or clear the selection
 * before returning. Columns are drawn near one base column, so their spheres overlap and swaps
 * interact.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <random>
#include <set>
#include <vector>

#include "reduction/Optimiser.h"
#include "simulation/Money.h"
#include "support/PlainOptimiser.h"

namespace trivenca {
namespace {

// Public shares that differ from match to match, and a real estimate near them.
SignShares publicShares() {
    // The shares vary with the match index modulo 6 and 4. The third sign takes the rest, so each
    // match sums to 1; match 0 gives 0.35, 0.22 and 0.43.
    SignShares s{};
    for (std::size_t m = 0; m < s.size(); ++m) {
        const double one = 0.35 + 0.03 * static_cast<double>(m % 6);
        const double draw = 0.22 + 0.02 * static_cast<double>(m % 4);
        s[m] = {one, draw, 1 - one - draw};
    }
    return s;
}
SignShares realShares() {
    // Match 0 gets 0.40, 0.30 and 0.30. The one-share cycles modulo 5 and the draw-share modulo 3.
    SignShares s{};
    for (std::size_t m = 0; m < s.size(); ++m) {
        const double one = 0.40 + 0.02 * static_cast<double>(m % 5);
        const double draw = 0.30 - 0.01 * static_cast<double>(m % 3);
        s[m] = {one, draw, 1 - one - draw};
    }
    return s;
}
// Copies each match's shares into the targets the optimiser settings expect.
SignTargets targetsOf(const SignShares& s) {
    SignTargets t{};
    for (std::size_t m = 0; m < kMatches; ++m)
        t[m] = s[m];
    return t;
}

// Sets the takings and a bet price of 0.5, and leaves every other money setting at its default.
MoneySettings poolMoney(double takings) {
    MoneySettings m;
    m.takings = takings;
    m.betPrice = 0.5;
    return m;
}

// Columns within 3 signs of one base column, so that their spheres overlap.
std::vector<OutcomeIndex> nearColumns(std::size_t count, std::uint64_t seed) {
    std::mt19937_64 rng(seed);
    const OutcomeIndex base = 1234567;
    std::set<OutcomeIndex> seen;
    std::vector<OutcomeIndex> out;
    while (out.size() < count) {
        auto digits = columnDigits(base);
        // Makes zero to three random digit changes. A change may rewrite a digit with its own
        // value, so the distance from base is at most 3.
        const int changes = static_cast<int>(rng() % 4);
        for (int i = 0; i < changes; ++i)
            digits[rng() % kMatches] = static_cast<int>(rng() % 3);
        OutcomeIndex c = 0;
        // Re-encodes the digits with match m weighted 3^m, so match 0 is the least significant
        // digit.
        for (int m = kMatches - 1; m >= 0; --m)
            c = c * 3 + static_cast<OutcomeIndex>(digits[static_cast<std::size_t>(m)]);
        // Drops duplicates, so out holds count distinct columns.
        if (seen.insert(c).second) out.push_back(c);
    }
    return out;
}

// One set of tables for the whole program: they take 420 MB.
class OptimiserTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        tables = std::make_unique<OptimiserTables>();
        // Builds the default tables at 11,000,000 takings. Tests that rebuild with other shares
        // call build again at the end to restore this state.
        build(11000000);
    }
    static void TearDownTestSuite() { tables.reset(); }
    static void build(double takings) {
        ASSERT_TRUE(
            tables->build(publicShares(), realShares(), optimiserPrizeParams(poolMoney(takings))));
    }
    // The real targets come from realShares, and every other setting keeps its default.
    static OptimiserSettings settings() {
        OptimiserSettings s;
        s.real = targetsOf(realShares());
        return s;
    }
    static std::unique_ptr<OptimiserTables> tables;
};
// The one static instance shared by the fixture and its parameterised subclass.
std::unique_ptr<OptimiserTables> OptimiserTest::tables;

TEST(OptimiserRanges, ThreadRangesCoverEverySlotOnce) {
    // Zero threads give no ranges.
    EXPECT_TRUE(scanRanges(0).empty());
    for (int t = 1; t <= 7; ++t) {
        const auto r = scanRanges(t);
        // The number of ranges is capped at six, so seven requested threads still get six.
        ASSERT_EQ(r.size(), static_cast<std::size_t>(std::min(t, 6)));
        EXPECT_EQ(r.front().first, 0u);
        // The ranges are inclusive, and the last one ends on the last slot of the table.
        EXPECT_EQ(r.back().second, kOutcomeTableSize - 1);
        for (std::size_t i = 1; i < r.size(); ++i)
            EXPECT_EQ(r[i].first, r[i - 1].second + 1);
    }
    EXPECT_EQ(scanRanges(4)[1], std::make_pair(OutcomeIndex{1195743}, OutcomeIndex{2391484}));
    EXPECT_EQ(scanRanges(5)[3], std::make_pair(OutcomeIndex{2869782}, OutcomeIndex{3826375}));
}

TEST_F(OptimiserTest, AddVisitsTheColumnAndItsNeighboursOnceEach) {
    const OutcomeIndex column = 3000001;
    // Level 12 with a cost of 1 and no internal-only restriction.
    tables->clearCoverage(12, 1, false);
    tables->add(column);
    std::int64_t once = 0, atK = 0;
    for (OutcomeIndex o = 0; o < kOutcomeTableSize; ++o) {
        const OptimiserCell& c = tables->cell(o);
        // A single add may raise each cell by at most one.
        ASSERT_LE(c.coverage10, 1) << o;
        if (c.coverage10 == 0) continue;
        ++once;
        const int d = plainDistance(o, column);
        ASSERT_LE(d, 4) << o;
        // coverageK counts only hits at level 12 or above, which means distance 2 or less, since
        // 14 - d must be at least 12.
        ASSERT_EQ(c.coverageK, 14 - d >= 12 ? 1 : 0) << o;
        atK += c.coverageK;
        // At distance 0 the 14-hit prize applies. At distance d the cell's prize[d-1] applies, and
        // in whole units it must equal the cell's total.
        const double prize = d == 0 ? tables->prize14(o) : c.prize[static_cast<std::size_t>(d - 1)];
        ASSERT_EQ(c.totalPrize, tables->prizeUnits(prize)) << o;
    }
    // 19321 is the sum of C(14,d)*2^d for d from 0 to 4: 1 + 28 + 364 + 2912 + 16016.
    EXPECT_EQ(once, 19321);
    // Distance 0, 1 and 2 give 1, C(14,1)*2 = 28 and C(14,2)*4 = 364.
    EXPECT_EQ(atK, 1 + 28 + 364);
}

TEST_F(OptimiserTest, AddThenRemoveLeavesEveryTableAsBefore) {
    const auto columns = nearColumns(20, 3);
    // Level 11 with a cost of 19, the number of columns added first.
    tables->clearCoverage(11, 19, false);
    for (std::size_t i = 0; i + 1 < columns.size(); ++i)
        tables->add(columns[i]);
    // Copies the whole table as one contiguous array that starts at cell 0.
    std::vector<OptimiserCell> before(&tables->cell(0), &tables->cell(0) + kOutcomeTableSize);
    const ScanFigures figures = tables->tracked();
    // Adds the last column on top of the other nineteen, then removes it. Every field, including
    // the prize array and realProb, must come back.
    tables->add(columns.back());
    tables->remove(columns.back());
    for (OutcomeIndex o = 0; o < kOutcomeTableSize; ++o) {
        const OptimiserCell& a = before[o];
        const OptimiserCell& b = tables->cell(o);
        ASSERT_EQ(a.coverage10, b.coverage10) << o;
        ASSERT_EQ(a.coverageK, b.coverageK) << o;
        ASSERT_EQ(a.totalPrize, b.totalPrize) << o;
        ASSERT_EQ(a.prize, b.prize) << o;
        ASSERT_EQ(a.realProb, b.realProb) << o;
    }
    EXPECT_EQ(tables->tracked().count, figures.count);
    EXPECT_EQ(tables->tracked().kProb, figures.kProb);
    EXPECT_EQ(tables->tracked().benefitProb, figures.benefitProb);
}

// The tracked figures depend on the columns alone: swaps undone in reverse
// and the same columns added in another order give them back to the bit,
// so a swap that changes nothing ties with the best exactly.
TEST_F(OptimiserTest, TrackedFiguresDependOnlyOnTheColumns) {
    const auto pool = nearColumns(300, 17);
    // The starting combination is the first 25 columns of the pool. The rest of the pool only
    // supplies swap candidates.
    const std::vector<OutcomeIndex> combo(pool.begin(), pool.begin() + 25);
    struct Level {
        int level;
        double cost;
    };
    for (const Level l : {Level{12, 25}, Level{10, 3}}) {
        tables->clearCoverage(l.level, l.cost, false);
        for (const auto c : combo)
            tables->add(c);
        const ScanFigures start = tables->tracked();
        ASSERT_GT(start.benefitProb, 0);
        std::mt19937_64 rng(8);
        std::vector<std::pair<std::size_t, OutcomeIndex>> undo;
        std::vector<OutcomeIndex> now = combo;
        // Makes 3000 random swaps and records each slot with the column it held, so they can be
        // undone.
        for (int i = 0; i < 3000; ++i) {
            const std::size_t slot = rng() % now.size();
            const OutcomeIndex in = pool[rng() % pool.size()];
            tables->remove(now[slot]);
            tables->add(in);
            undo.emplace_back(slot, now[slot]);
            now[slot] = in;
        }
        // The swaps must have moved the figure, otherwise the restore check below would prove
        // nothing.
        EXPECT_NE(tables->tracked().benefitProb, start.benefitProb) << l.level;
        // Undoes the swaps in reverse order, which brings back the exact starting columns.
        for (auto u = undo.rbegin(); u != undo.rend(); ++u) {
            tables->remove(now[u->first]);
            tables->add(u->second);
            now[u->first] = u->second;
        }
        ASSERT_EQ(now, combo);
        EXPECT_EQ(tables->tracked().count, start.count) << l.level;
        EXPECT_EQ(tables->tracked().kProb, start.kProb) << l.level;
        EXPECT_EQ(tables->tracked().benefitProb, start.benefitProb) << l.level;
        // Builds the same columns again in reverse order from cleared coverage. The figures must
        // not depend on the order of the adds.
        tables->clearCoverage(l.level, l.cost, false);
        for (auto c = combo.rbegin(); c != combo.rend(); ++c)
            tables->add(*c);
        EXPECT_EQ(tables->tracked().kProb, start.kProb) << l.level;
        EXPECT_EQ(tables->tracked().benefitProb, start.benefitProb) << l.level;
        // and they are the scan's figures to the bit
        const ScanFigures scan = tables->scan(1);
        EXPECT_EQ(scan.count, start.count);
        EXPECT_EQ(scan.kProb, start.kProb);
        EXPECT_EQ(scan.benefitProb, start.benefitProb);
    }
}

// Prizes in whole units: a swap undone gives back every figure to the bit,
// after any number of swaps before it, and a total that sits exactly on the
// cost stays on it (no benefit), so ties stay ties. Swaps of columns far
// apart and near one another, at the levels whose totals cross the cost.
TEST_F(OptimiserTest, SwapUndoneRestoresEveryFigureBitForBit) {
    // The environment variable TRIVENCA_LONG_TESTS raises the run to 100000 swaps.
    const int swaps = std::getenv("TRIVENCA_LONG_TESTS") ? 100000 : 3000;
    const auto pool = nearColumns(500, 29);
    for (const int level : {12, 10}) {
        OptimiserSettings s = settings();
        s.level = level;
        s.improveCobertura = s.improveProbabilidad = true;
        Optimiser opt(*tables); // the cost is the 20 columns' bets
        // The first 20 pool columns are loaded as the combination.
        ASSERT_TRUE(opt.load(std::vector<OutcomeIndex>(pool.begin(), pool.begin() + 20), s));
        std::mt19937_64 rng(31);
        std::int64_t checked = 0;
        for (int i = 0; i < swaps; ++i) {
            const std::size_t slot = rng() % 20;
            OutcomeIndex in = pool[rng() % pool.size()];
            // Every third candidate is drawn uniformly over all outcomes, so it is usually far
            // from the combination.
            if (i % 3 == 0) in = static_cast<OutcomeIndex>(rng() % kOutcomes); // far away
            // A candidate already in the combination is skipped.
            if (tables->cell(in).inCombination) continue;
            const OutcomeIndex old = opt.columns()[slot];
            const OptimiserMetrics before = opt.metrics(s, false);
            const ScanFigures figures = tables->tracked();
            opt.swap(slot, in);
            // On even i the swap is kept. Odd i, when not skipped, swaps back and checks that
            // every metric matches exactly.
            if (i % 2 == 0) continue; // kept: the next swaps start from it
            opt.swap(slot, old);
            const OptimiserMetrics after = opt.metrics(s, false);
            ASSERT_EQ(after.returnSum, before.returnSum) << i;
            ASSERT_EQ(after.premio, before.premio) << i;
            ASSERT_EQ(after.beneficio, before.beneficio) << i;
            ASSERT_EQ(after.cobertura, before.cobertura) << i;
            ASSERT_EQ(after.probabilidad, before.probabilidad) << i;
            ASSERT_EQ(tables->tracked().kProb, figures.kProb) << i;
            ++checked;
        }
        // Only odd i count, minus the skips, so more than a third must have been checked.
        EXPECT_GT(checked, swaps / 3);
        EXPECT_GT(tables->tracked().benefitProb, 0) << level;
        // the kept figures are those of a scan of the columns now
        const ScanFigures scan = tables->scan(2);
        const ScanFigures tracked = tables->tracked();
        EXPECT_EQ(scan.count, tracked.count);
        EXPECT_EQ(scan.kProb, tracked.kProb);
        EXPECT_EQ(scan.benefitProb, tracked.benefitProb);
        // Alternates pool columns and random outcomes, comparing each cell with the plain
        // recomputation for the current columns.
        for (std::size_t i = 0; i < 200; ++i) {
            const OutcomeIndex o = i % 2 ? pool[i] : static_cast<OutcomeIndex>(rng() % kOutcomes);
            const PlainCell p = plainCell(*tables, opt.columns(), o, level);
            ASSERT_EQ(tables->cell(o).totalPrize, p.totalPrize) << o;
            ASSERT_EQ(tables->cell(o).coverage10, p.coverage10) << o;
        }
    }
}

// A total exactly on the cost is no benefit, one unit above it is.
TEST_F(OptimiserTest, TotalOnTheCostIsNoBenefit) {
    const OutcomeIndex column = 2222222;
    // The cost is the column's own 14-hit prize, so a single exact hit lands exactly on it.
    const double cost = tables->prize14(column);
    tables->clearCoverage(14, cost, false);
    tables->add(column);
    EXPECT_EQ(tables->cell(column).totalPrize, tables->prizeUnits(cost));
    EXPECT_EQ(tables->tracked().benefitProb, 0);
    EXPECT_EQ(tables->scan(1).benefitProb, 0);
    tables->remove(column);
    // Lowers the cost by 1/unitsPerBet, the value of one prize unit, so the same total now exceeds
    // it by one unit.
    tables->clearCoverage(14, cost - 1 / tables->unitsPerBet(), false);
    tables->add(column);
    EXPECT_GT(tables->tracked().benefitProb, 0);
    EXPECT_EQ(tables->scan(1).benefitProb, tables->tracked().benefitProb);
    tables->remove(column);
}

// Real valuations that add up to more than 100 % a match (here 150 %) make
// totals above 1: the figures stay those of the plain sums, positive.
TEST_F(OptimiserTest, RealSharesAddingToMoreThanOneKeepTheirFigures) {
    SignShares heavy{};
    for (auto& match : heavy)
        match = {0.5, 0.5, 0.5};
    // Rebuilds the shared tables with real shares of 0.5 for each sign. The end of the test
    // restores the default build.
    ASSERT_TRUE(tables->build(publicShares(), heavy, optimiserPrizeParams(poolMoney(11000000))));
    const auto pool = nearColumns(60, 3);
    tables->clearCoverage(10, 1, false);
    for (const auto c : pool)
        tables->add(c);
    // plainScan with a cost of 1 and no internal-only restriction is the reference.
    const ScanFigures plain = plainScan(*tables, 1, false);
    EXPECT_GT(plain.kProb, 2); // beyond what units of 2^-62 in 64 bits hold
    // Both the incremental figures and a two-thread scan must match the reference within a
    // relative 1e-9.
    for (const ScanFigures& got : {tables->tracked(), tables->scan(2)}) {
        EXPECT_EQ(got.count, plain.count);
        EXPECT_NEAR(got.kProb, plain.kProb, 1e-9 * plain.kProb);
        EXPECT_NEAR(got.benefitProb, plain.benefitProb, 1e-9 * plain.benefitProb);
        EXPECT_GT(got.benefitProb, 0);
    }
    // Removes every column and rebuilds at the default takings, so later tests find the usual
    // state.
    for (const auto c : pool)
        tables->remove(c);
    build(11000000);
}

TEST_F(OptimiserTest, ThreadedScanEqualsOneThread) {
    auto columns = nearColumns(40, 5);
    // Only the first 25 of the 40 columns are selectable. clearCoverage is called with
    // internalOnly set to true.
    tables->setSelectable(std::vector<OutcomeIndex>(columns.begin(), columns.begin() + 25));
    tables->clearCoverage(12, 40, true);
    for (const auto c : columns)
        tables->add(c);
    const ScanFigures one = tables->scan(1);
    EXPECT_GT(one.count, 0);
    EXPECT_GT(one.benefitProb, 0);
    // Every thread count from 2 to 6 must give exactly the one-thread figures.
    for (int t = 2; t <= 6; ++t) {
        const ScanFigures f = tables->scan(t);
        EXPECT_EQ(f.count, one.count) << t;
        EXPECT_EQ(f.kProb, one.kProb) << t;
        EXPECT_EQ(f.benefitProb, one.benefitProb) << t;
    }
    // A scan with zero threads has no ranges, so it reports zero count and zero probability.
    const ScanFigures none = tables->scan(0);
    EXPECT_EQ(none.count, 0);
    EXPECT_EQ(none.kProb, 0);
    // Clears the selection, which the shared tables would otherwise keep for later tests.
    tables->setSelectable({});
}

// One swap scenario: the hit level, whether only internal columns count, the combination size, and
// the cost.
struct SwapCase {
    const char* name;
    int level;
    bool internalOnly;
    std::size_t columns;
    double cost; // prizes must exceed it
};

// Shares the fixture's static tables while taking SwapCase parameters.
class OptimiserSwaps : public OptimiserTest, public ::testing::WithParamInterface<SwapCase> {};

// The figures kept by add and remove equal the plain scan after thousands of
// random swaps, and the coverage equals a count over the columns.
TEST_P(OptimiserSwaps, TrackedFiguresEqualTheFullScan) {
    const SwapCase& k = GetParam();
    const auto pool = nearColumns(400, 11);
    // The first 200 pool columns are selectable. Swaps may still bring in the other 200.
    tables->setSelectable(std::vector<OutcomeIndex>(pool.begin(), pool.begin() + 200));
    std::vector<OutcomeIndex> combo(pool.begin(), pool.begin() + static_cast<long>(k.columns));
    tables->clearCoverage(k.level, k.cost, k.internalOnly);
    for (const auto c : combo)
        tables->add(c);
    std::mt19937_64 rng(99);
    // ASSERT inside this lambda ends only the lambda, but the failure is still recorded.
    auto check = [&](int round) {
        const ScanFigures plain = plainScan(*tables, k.cost, k.internalOnly);
        const ScanFigures tracked = tables->tracked();
        ASSERT_EQ(tracked.count, plain.count) << round;
        ASSERT_NEAR(tracked.kProb, plain.kProb, 1e-9 * plain.kProb) << round;
        ASSERT_NEAR(tracked.benefitProb, plain.benefitProb, 1e-9 * plain.benefitProb) << round;
    };
    for (int i = 1; i <= 2000; ++i) {
        const std::size_t slot = rng() % combo.size();
        const OutcomeIndex in = pool[rng() % pool.size()];
        tables->remove(combo[slot]);
        tables->add(in);
        combo[slot] = in; // repeats allowed: coverage counts them twice
        // Compares with the plain scan every 500 swaps, four times in all.
        if (i % 500 == 0) check(i);
    }
    EXPECT_GT(tables->tracked().benefitProb, 0);
    std::mt19937_64 pick(5);
    for (int i = 0; i < 300; ++i) {
        auto o = static_cast<OutcomeIndex>(pick() % kOutcomes);
        if (i % 2 == 0) o = pool[pick() % pool.size()]; // near the combination
        // After the swaps, sampled cells must equal a plain recount over the current combination.
        const PlainCell p = plainCell(*tables, combo, o, k.level);
        ASSERT_EQ(tables->cell(o).coverage10, p.coverage10) << o;
        ASSERT_EQ(tables->cell(o).coverageK, p.coverageK) << o;
        ASSERT_EQ(tables->cell(o).totalPrize, p.totalPrize) << o;
    }
    // Clears the selection for later tests.
    tables->setSelectable({});
}

// Level 12, level 14 with internal columns only, and level 10 with a cost of 1.
const SwapCase kSwapCases[] = {
    {"level12", 12, false, 30, 30},
    {"level14_internal", 14, true, 12, 12},
    {"level10_lowCost", 10, false, 8, 1},
};
INSTANTIATE_TEST_SUITE_P(Cases, OptimiserSwaps, ::testing::ValuesIn(kSwapCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Every public share at 1/3 and 20,000,000 bets: 4.18 + 1.5 gives 5 winners of
// 14 on every outcome; a 10-hit prize under 2 bets is not paid.
TEST_F(OptimiserTest, PrizeModelEdges) {
    SignShares third{};
    for (auto& m : third)
        m = {1.0 / 3, 1.0 / 3, 1.0 / 3};
    // Takings of 10,000,000 at a bet price of 0.5 give the 20,000,000 bets in the comment above.
    ASSERT_TRUE(tables->build(third, realShares(), optimiserPrizeParams(poolMoney(10000000))));
    for (const OutcomeIndex o : {OutcomeIndex{0}, OutcomeIndex{2391484}, kOutcomes - 1}) {
        // Checks the first outcome, an interior one and the last outcome.
        EXPECT_EQ(tables->winners14(o), 5);
        // The 14-hit pool of 20,000,000 * 0.12 = 2,400,000 is split among 5 winners, 480,000 each.
        EXPECT_DOUBLE_EQ(tables->prize14(o), 20000000 * 0.12 / 5);
    }
    // 20 bets and a 10-hit pool of 1.9 bets: never paid, adds nothing
    MoneySettings small = poolMoney(10);
    // With 20 bets, a share of 0.095 makes this pool 1.9 bets.
    small.shares[4] = 0.095;
    ASSERT_TRUE(tables->build(publicShares(), realShares(), optimiserPrizeParams(small)));
    const OutcomeIndex column = 777777;
    tables->clearCoverage(12, 1, false);
    const SlotValues v = tables->add(column);
    // The expected return of the slot sums prize times real probability at distance 0 to 3.
    // Distance 4 must add nothing.
    double expected = tables->prize14(column) * tables->cell(column).realProb;
    forEachWithin(column, 3, [&](OutcomeIndex e, int d) {
        expected +=
            tables->cell(e).prize[static_cast<std::size_t>(d - 1)] * tables->cell(e).realProb;
    });
    // Every cell at distance 4 has a zero 10-hit prize and a zero total.
    forEachNeighbour(column, 4, [&](OutcomeIndex e) {
        ASSERT_EQ(tables->cell(e).prize[3], 0);
        ASSERT_EQ(tables->cell(e).totalPrize, 0);
    });
    EXPECT_NEAR(v.ret, expected, 1e-12 * expected);
    // Restores the default build for later tests.
    build(11000000);
}

} // namespace
} // namespace trivenca
