#include <gtest/gtest.h>

#include <atomic>
#include <random>
#include <vector>

#include "common/Nearest.h"
#include "simulation/ProSimulator.h"
#include "support/PlainProSimulation.h"

namespace trivenca {
namespace {

struct ProCase {
    const char* name;
    int columns;
    double keep;
    std::int64_t draws;
    int stopAtRefresh; // 0: no stop; k: the stop flag is raised at the k-th refresh
};

SimulatorSettings caseSettings(const ProCase& c) {
    SimulatorSettings s;
    s.columns = nearColumns(c.columns, 23, c.keep);
    s.columns.push_back(s.columns[0]); // the same column twice
    s.publicPercents = shares(50, 30);
    s.realPercents = shares(75, 15); // strong favourites: many draws repeat
    s.money.takings = 1e6;
    s.draws = c.draws;
    s.seed = 5;
    s.clock = [] { return 0.0; };
    return s;
}

// Every case here has the same public shares and money: one set of tables.
const PrizeTables& caseTables() {
    static const PrizeTables t = simulatorTables(caseSettings({"", 1, 0.5, 1, 0}));
    return t;
}

class ProEqualsPlain : public testing::TestWithParam<ProCase> {};

TEST_P(ProEqualsPlain, WeightedLoopGivesTheSameCountsAndSums) {
    const ProCase& c = GetParam();
    const SimulatorSettings s = caseSettings(c);
    const PrizeTables& t = caseTables();
    std::atomic<bool> stop{false};
    int refreshes = 0;
    RunControl control(
        [&](const std::string& text, double) {
            if (text.rfind("Analizando", 0) == 0 && ++refreshes == c.stopAtRefresh) stop = true;
        },
        &stop);
    control.interval = std::chrono::milliseconds(0);
    const ProResult pro = runProSimulation(s, t, control);

    const ProDraws draws = proDraws(simulatorRealShares(s), s.draws, s.seed);
    ASSERT_LT(draws.distinct.size(), static_cast<std::size_t>(s.draws)); // repeats happen
    EXPECT_EQ(pro.distinctDraws, static_cast<std::int64_t>(draws.distinct.size()));
    // refresh points at distinct draws 1, 2, 4, 8 ...: a stop raised at the
    // k-th is seen there, before distinct draw 2^(k-1) is counted
    const std::size_t upTo =
        c.stopAtRefresh ? (std::size_t{1} << (c.stopAtRefresh - 1)) - 1 : draws.distinct.size();
    const PlainRun plain = plainProSimulation(s, t, draws, upTo);

    EXPECT_EQ(pro.run.stopped, c.stopAtRefresh > 0);
    EXPECT_EQ(pro.run.requestedDraws, s.draws);
    EXPECT_EQ(pro.run.draws, plain.draws);
    ASSERT_EQ(pro.run.tallies.size(), plain.tallies.size());
    for (std::size_t i = 0; i < plain.tallies.size(); ++i)
        for (int k = 0; k < 5; ++k) {
            EXPECT_EQ(pro.run.tallies[i].times[k], plain.tallies[i].times[k]) << i << " " << k;
            EXPECT_NEAR(pro.run.tallies[i].sums[k], plain.tallies[i].sums[k],
                        1e-9 * (1 + plain.tallies[i].sums[k]));
        }
    const auto& a = pro.run.counters;
    const auto& b = plain.counters;
    for (int k = 0; k < 5; ++k) {
        EXPECT_EQ(a.times[k], b.times[k]) << k;
        EXPECT_NEAR(a.sums[k], b.sums[k], 1e-9 * (1 + b.sums[k])) << k;
        EXPECT_EQ(a.bestCategoryDraws[k], b.bestCategoryDraws[k]) << k;
    }
    EXPECT_EQ(a.profitableDraws, b.profitableDraws);
    EXPECT_GT(b.times[0] + b.times[1], 0u);
    EXPECT_GT(b.profitableDraws, 0u);
    // the grid uses the draws counted
    for (const SimRecord& r : pro.run.records)
        EXPECT_EQ(r.renta, plain.draws < 2 ? 0
                                           : nearest(r.prmacu / s.money.betPrice * 100 /
                                                     static_cast<double>(plain.draws)));
}

INSTANTIATE_TEST_SUITE_P(Pro, ProEqualsPlain,
                         testing::Values(ProCase{"few", 40, 0.85, 5000, 0},
                                         ProCase{"many", 4000, 0.8, 300, 0},
                                         ProCase{"stopped", 30, 0.85, 5000, 6}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(ProSimulator, SameDrawsGiveTheClassicCounts) {
    SimulatorSettings s = caseSettings({"", 60, 0.85, 20000, 0});
    s.plenoDigit = 1;
    const PrizeTables& t = caseTables();
    RunControl a, b;
    const ProResult pro = runProSimulation(s, t, a);
    const SimulatorResult classic = runSimulation(s, t, b);
    ASSERT_EQ(pro.run.records.size(), classic.records.size());
    EXPECT_EQ(pro.run.draws, classic.draws);
    for (std::size_t i = 0; i < classic.records.size(); ++i) {
        EXPECT_EQ(pro.run.records[i].veces, classic.records[i].veces) << i;
        EXPECT_EQ(pro.run.records[i].premio, classic.records[i].premio) << i;
        EXPECT_EQ(pro.run.records[i].renta, classic.records[i].renta) << i;
    }
    EXPECT_EQ(pro.run.counters.profitableDraws, classic.counters.profitableDraws);
    EXPECT_EQ(pro.run.prizeSummary, classic.prizeSummary);
    // no Pleno figures: the classic simulator shows them
    EXPECT_EQ(pro.run.counters.plenoSum, 0);
    bool pleno = false, with14 = false;
    for (const auto& [label, text] : pro.run.texts) {
        if (label == "% Recuperado(15)") pleno = text.empty();
        if (label == "con 14 ac.") with14 = !text.empty();
    }
    EXPECT_TRUE(pleno);
    EXPECT_FALSE(with14);
}

TEST(ProSimulator, TwoDrawsOfTheSameResultCountTwice) {
    SimulatorSettings s;
    s.columns = {0, 1}; // fourteen '1', and an 'X' in match 1
    s.publicPercents = shares(50, 30);
    s.realPercents = shares(50, 30);
    for (int m = 0; m < 14; ++m)
        s.fixed[static_cast<std::size_t>(m)] = '1';
    s.money.takings = 1e6;
    s.draws = 2;
    RunControl control;
    const PrizeTables& t = caseTables();
    const ProResult r = runProSimulation(s, t, control);
    EXPECT_EQ(r.distinctDraws, 1);
    EXPECT_EQ(r.run.draws, 2);
    EXPECT_EQ(r.run.records[0].veces[0], 2);
    EXPECT_EQ(r.run.records[0].premio[0], 2.0 * static_cast<double>(nearest(t.prize[0][0])));
    EXPECT_EQ(r.run.records[1].veces[1], 2);
    EXPECT_EQ(r.run.records[1].premio[1], 2.0 * static_cast<double>(nearest(t.prize[1][0])));
}

// Where "Parar" is pressed: at the k-th report of a stage ("Generando" while
// drawing, "Rellenando" in the final tally).
struct StopCase {
    const char* stage;
    int atReport;
    std::int64_t counted; // draws the figures use
    bool stopped;
};

class ProStop : public testing::TestWithParam<StopCase> {};

// A stop while drawing keeps the draws already made and the figures are those
// of the plain weighted loop over exactly those draws; a stop during the final
// tally leaves the whole result, not marked as stopped.
TEST_P(ProStop, KeepsTheDrawsMadeAndCountsThemAll) {
    const StopCase& c = GetParam();
    const SimulatorSettings s = caseSettings({"", 30, 0.85, 200000, 0});
    const PrizeTables& t = caseTables();
    std::atomic<bool> stop{false};
    int reports = 0;
    RunControl control(
        [&](const std::string& text, double) {
            if (text.rfind(c.stage, 0) == 0 && ++reports == c.atReport) stop = true;
        },
        &stop);
    control.interval = std::chrono::milliseconds(0);
    const ProResult r = runProSimulation(s, t, control);

    // the drawing sees the flag every 65,536 draws
    const ProDraws kept = proDraws(simulatorRealShares(s), c.counted, s.seed);
    const PlainRun plain = plainProSimulation(s, t, kept);
    EXPECT_EQ(r.run.stopped, c.stopped);
    EXPECT_EQ(r.run.requestedDraws, s.draws);
    EXPECT_EQ(r.run.draws, c.counted);
    EXPECT_EQ(plain.draws, c.counted);
    EXPECT_EQ(r.distinctDraws, static_cast<std::int64_t>(kept.distinct.size()));
    ASSERT_EQ(r.run.tallies.size(), plain.tallies.size());
    for (std::size_t i = 0; i < plain.tallies.size(); ++i)
        for (int k = 0; k < 5; ++k) {
            EXPECT_EQ(r.run.tallies[i].times[k], plain.tallies[i].times[k]) << i << " " << k;
            EXPECT_NEAR(r.run.tallies[i].sums[k], plain.tallies[i].sums[k],
                        1e-9 * (1 + plain.tallies[i].sums[k]));
        }
    for (int k = 0; k < 5; ++k) {
        EXPECT_EQ(r.run.counters.times[k], plain.counters.times[k]) << k;
        EXPECT_EQ(r.run.counters.bestCategoryDraws[k], plain.counters.bestCategoryDraws[k]) << k;
    }
    EXPECT_EQ(r.run.counters.profitableDraws, plain.counters.profitableDraws);
    if (c.counted > 0) {
        EXPECT_GT(plain.counters.times[0] + plain.counters.times[1], 0u);
    }
    // the grid's return uses the draws counted
    for (const SimRecord& rec : r.run.records)
        EXPECT_EQ(rec.renta, c.counted < 2 ? 0
                                           : nearest(rec.prmacu / s.money.betPrice * 100 /
                                                     static_cast<double>(c.counted)));
}

INSTANTIATE_TEST_SUITE_P(
    Pro, ProStop,
    testing::Values(StopCase{"Generando", 1, 0, true},         // before the first draw
                    StopCase{"Generando", 2, 65536, true},     // after 65,536 draws
                    StopCase{"Generando", 3, 131072, true},    // after 131,072 draws
                    StopCase{"Rellenando", 1, 200000, false}), // all drawn and counted
    [](const auto& info) {
        return std::string(info.param.stage) + std::to_string(info.param.atReport);
    });

} // namespace
} // namespace trivenca
