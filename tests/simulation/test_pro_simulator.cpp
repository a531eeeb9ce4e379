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

TEST(ProSimulator, StopWhileDrawingCountsNothing) {
    SimulatorSettings s = caseSettings({"", 5, 0.8, 200000, 0});
    std::atomic<bool> stop{true};
    RunControl control({}, &stop);
    const ProResult r = runProSimulation(s, caseTables(), control);
    EXPECT_TRUE(r.run.stopped);
    EXPECT_EQ(r.run.draws, 0);
    EXPECT_EQ(r.run.counters.times[0] + r.run.counters.times[4], 0u);
}

} // namespace
} // namespace trivenca
