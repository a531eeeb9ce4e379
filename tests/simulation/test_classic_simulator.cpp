/*
 * Checks the classic simulator by comparing its fast run, runSimulation, with plainSimulation over
 * the same seeded draws. The draws come from randomDraws and must equal plainRandomDraws for each
 * seed, even across block ends. Refresh callbacks fire at draw numbers 1, 2, 4 and so on while the
 * clock returns 0; they must show what a run cut at that point ends with, and a stop ends the run
 * at the next of them. Further tests cover fixed results, the em mode, how a winners file is read
 * and the results grid's totals, order and disk lines.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <random>
#include <set>
#include <vector>

#include "common/Nearest.h"
#include "simulation/ClassicSimulator.h"
#include "simulation/ResultsGrid.h"
#include "support/PlainSimulation.h"

namespace trivenca {
namespace {

// One parameter set: a name for the test label, the column count and keep value for nearColumns,
// the draw count, stopWhenAll14, and whether the first two columns are repeated.
struct SimCase {
    const char* name;
    int columns;
    double keep;
    std::int64_t draws;
    bool all14;
    bool duplicates;
};

class FastEqualsPlain : public testing::TestWithParam<SimCase> {};

TEST_P(FastEqualsPlain, CountsSumsAndCounters) {
    const SimCase& c = GetParam();
    SimulatorSettings s;
    s.columns = nearColumns(c.columns, 17, c.keep);
    if (c.duplicates) {
        // The repeated columns are tallied as rows of their own, and the fast and plain tally
        // counts must still agree.
        s.columns.push_back(s.columns[0]);
        s.columns.push_back(s.columns[1]);
    }
    s.plenoDigit = 1;
    s.publicPercents = shares(50, 30);
    s.realPercents = shares(70, 20);
    s.money.takings = 1e6; // small takings: small prizes, so some draws pay the stake
    s.draws = c.draws;
    s.seed = 99;
    s.stopWhenAll14 = c.all14;
    // A constant clock makes the refresh points depend only on the draw count, so runs repeat
    // exactly.
    s.clock = [] { return 0.0; };
    RunControl control;
    const PrizeTables t = simulatorTables(s);
    const SimulatorResult fast = runSimulation(s, t, control);
    // The reference run gets the same real shares, count and seed, so both runs see identical
    // draws.
    const auto draws = plainRandomDraws(simulatorRealShares(s), s.draws, s.seed);
    const PlainRun plain = plainSimulation(s, t, draws);

    EXPECT_EQ(fast.processedDraws, plain.processed);
    EXPECT_EQ(fast.draws, plain.draws);
    ASSERT_EQ(fast.tallies.size(), plain.tallies.size());
    for (std::size_t i = 0; i < plain.tallies.size(); ++i)
        for (int k = 0; k < 5; ++k) {
            EXPECT_EQ(fast.tallies[i].times[k], plain.tallies[i].times[k]) << i << " " << k;
            // The tolerance grows with the sum: a sum near 1e6 may differ by about 1e-3.
            EXPECT_NEAR(fast.tallies[i].sums[k], plain.tallies[i].sums[k],
                        1e-9 * (1 + plain.tallies[i].sums[k]));
        }
    const auto& a = fast.counters;
    const auto& b = plain.counters;
    for (int k = 0; k < 5; ++k) {
        EXPECT_EQ(a.times[k], b.times[k]) << k;
        EXPECT_NEAR(a.sums[k], b.sums[k], 1e-9 * (1 + b.sums[k])) << k;
        EXPECT_EQ(a.bestCategoryDraws[k], b.bestCategoryDraws[k]) << k;
    }
    EXPECT_NEAR(a.plenoSum, b.plenoSum, 1e-9 * (1 + b.plenoSum));
    EXPECT_EQ(a.profitableDraws, b.profitableDraws);
    EXPECT_EQ(a.reached14, b.reached14);
    // the case must exercise what it compares
    EXPECT_GT(b.times[0] + b.times[1], 0u);
    EXPECT_GT(b.profitableDraws, 0u);
    EXPECT_LT(b.profitableDraws, static_cast<std::uint64_t>(plain.processed));
}

INSTANTIATE_TEST_SUITE_P(Simulator, FastEqualsPlain,
                         testing::Values(SimCase{"few", 40, 0.8, 3000, false, false},
                                         SimCase{"duplicates", 25, 0.85, 2000, false, true},
                                         // more columns than the neighbour walk takes: sphere sums
                                         SimCase{"many", 45000, 0.7, 60, false, false},
                                         SimCase{"stop when all have 14", 3, 0.95, 100000, true,
                                                 false}),
                         [](const auto& info) {
                             // Non-alphanumeric characters become '_', so "stop when all have 14"
                             // is labelled stop_when_all_have_14.
                             std::string n = info.param.name;
                             for (char& ch : n)
                                 if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
                             return n;
                         });

// What a refresh point shows is what a run of just the draws counted so far
// ends with: the "14" row, "% Recuperado", "% Beneficio" and "con 14 ac.".
TEST(ClassicSimulator, RefreshPointsShowTheFiguresOfTheDrawsSoFar) {
    const struct {
        int columns;
        double keep;
        std::int64_t draws;
        bool duplicates;
    } cases[] = {{40, 0.8, 3000, false}, {25, 0.85, 2000, true}, {3, 0.95, 600, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.columns);
        SimulatorSettings s;
        s.columns = nearColumns(c.columns, 17, c.keep);
        if (c.duplicates) s.columns.push_back(s.columns[0]);
        s.plenoDigit = 1;
        s.publicPercents = shares(50, 30);
        s.realPercents = shares(70, 20);
        s.money.takings = 1e6;
        s.draws = c.draws;
        s.seed = 99;
        s.clock = [] { return 0.0; }; // refreshes at draws 1, 2, 4, 8 ...
        std::vector<SimulatorRefresh> seen;
        s.refresh = [&seen](const SimulatorRefresh& r) { seen.push_back(r); };
        RunControl control;
        const PrizeTables t = simulatorTables(s);
        runSimulation(s, t, control);
        // Even the 600-draw case passes refresh points 1 through 512, which is ten of them.
        ASSERT_GE(seen.size(), 8u);
        // the case must see some 14s
        EXPECT_GT(seen.back().times14, 0u);
        for (const SimulatorRefresh& r : seen) {
            // a few refresh points: each check is a run of its own
            if (r.draws != 3 && r.draws != 63 && r.draws != 1023) continue;
            SimulatorSettings prefix = s;
            // A fresh run of exactly r.draws draws with no callback; its final figures are what
            // the refresh texts must show.
            prefix.draws = r.draws;
            prefix.refresh = {};
            const SimulatorResult whole = runSimulation(prefix, t, control);
            const SimulatorRefreshTexts texts = refreshTexts(r, s.columns.size(), 0.5);
            // Looks a label up in the run's texts and returns "?" when it is absent, so a missing
            // label fails the comparison.
            const auto text = [&whole](const char* label) {
                for (const auto& [l, v] : whole.texts)
                    if (l == label) return v;
                return std::string("?");
            };
            SCOPED_TRACE(r.draws);
            // The three values of the 14 row match columns 1 to 3 of the first prize summary row.
            EXPECT_EQ(texts.row14[0], whole.prizeSummary[0][1]);
            EXPECT_EQ(texts.row14[1], whole.prizeSummary[0][2]);
            EXPECT_EQ(texts.row14[2], whole.prizeSummary[0][3]);
            EXPECT_EQ(texts.recovered, text("% Recuperado"));
            EXPECT_EQ(texts.profit, text("% Beneficio"));
            EXPECT_EQ(texts.reached14, text("con 14 ac."));
        }
    }
}

// The draws are made a block at a time now; a seed still gives the draws it
// gave when they were all made up front, across the ends of the blocks.
TEST(ClassicSimulator, StreamedDrawsAreTheDrawsOfTheSameSeed) {
    struct Case {
        std::uint64_t seed;
        double one, draw;
        std::int64_t count;
    };
    // 4097 and 12289 are one past multiples of 4096, and a count of 1 is the smallest possible.
    for (const Case& c : {Case{1, 55, 25, 10000}, Case{99, 70, 20, 4097}, Case{0, 34, 33, 1},
                          Case{123456789, 10, 80, 12289}}) {
        SimulatorSettings s;
        s.realPercents = shares(c.one, c.draw);
        // The fixed sign puts the forced-result path into the streamed draws as well.
        s.fixed[5] = '2';
        const SignShares real = simulatorRealShares(s);
        const auto streamed = randomDraws(real, c.count, c.seed);
        const auto plain = plainRandomDraws(real, c.count, c.seed);
        ASSERT_EQ(streamed.size(), plain.size());
        std::int64_t differ = 0;
        for (std::size_t i = 0; i < plain.size(); ++i)
            differ += streamed[i].index != plain[i].index || streamed[i].pleno != plain[i].pleno;
        EXPECT_EQ(differ, 0) << "seed " << c.seed;
    }
    // and the run counts exactly those draws
    SimulatorSettings s;
    s.columns = nearColumns(30, 5, 0.8);
    s.publicPercents = shares(50, 30);
    s.realPercents = shares(70, 20);
    s.draws = 9000; // two blocks and a part
    s.seed = 7;
    s.clock = [] { return 0.0; };
    RunControl control;
    const PrizeTables t = simulatorTables(s);
    const SimulatorResult fast = runSimulation(s, t, control);
    // The reference draws use the same count and seed as the run.
    const PlainRun plain = plainSimulation(s, t, plainRandomDraws(simulatorRealShares(s), 9000, 7));
    ASSERT_EQ(fast.tallies.size(), plain.tallies.size());
    for (std::size_t i = 0; i < plain.tallies.size(); ++i)
        EXPECT_EQ(fast.tallies[i].times, plain.tallies[i].times) << i;
    EXPECT_EQ(fast.counters.plenoSum, plain.counters.plenoSum);
}

// A billion draws asked for: nothing is made ahead, so the run starts at once
// and a stop ends it at the next refresh point.
TEST(ClassicSimulator, ABillionDrawsStopAtTheNextRefresh) {
    SimulatorSettings s;
    s.columns = nearColumns(20, 8, 0.8);
    s.publicPercents = shares(50, 30);
    s.realPercents = shares(60, 25);
    s.draws = 1000000000;
    s.seed = 3;
    std::atomic<bool> stop{false};
    int refreshes = 0;
    // refresh points 1, 2, 4 ...: the stop comes after the one at 2^16
    s.clock = [&] {
        // The clock is called once per refresh point, so the 17th call comes at 2^16. The stop
        // then ends the run at 2^17 = 131072, with 131071 draws processed.
        if (++refreshes == 17) stop = true;
        return 0.0;
    };
    RunControl control({}, &stop);
    const PrizeTables t = simulatorTables(s);
    const SimulatorResult r = runSimulation(s, t, control);
    EXPECT_TRUE(r.stopped);
    EXPECT_EQ(r.requestedDraws, 1000000000);
    EXPECT_EQ(r.draws, 1 << 17);
    EXPECT_EQ(r.processedDraws, (1 << 17) - 1);
    // The reference covers only the draws the stopped run processed.
    const PlainRun plain =
        plainSimulation(s, t, plainRandomDraws(simulatorRealShares(s), r.processedDraws, 3));
    for (std::size_t i = 0; i < plain.tallies.size(); ++i)
        EXPECT_EQ(r.tallies[i].times, plain.tallies[i].times) << i;
}

TEST(ClassicSimulator, SingleColumnStopsAtTheRefreshAfterItsFourteen) {
    SimulatorSettings s;
    s.columns = {0}; // fourteen '1'
    s.realPercents = shares(80, 10);
    s.publicPercents = shares(50, 30);
    s.draws = 1000000;
    s.seed = 4;
    s.stopWhenAll14 = true;
    s.clock = [] { return 0.0; };
    RunControl control;
    const SimulatorResult r = runSimulation(s, control);
    // Finds the first draw equal to the single column, index 0.
    const auto draws = randomDraws(simulatorRealShares(s), s.draws, s.seed);
    std::int64_t first = 0;
    while (draws[static_cast<std::size_t>(first)].index != 0)
        ++first;
    ++first; // draw numbers count from 1
    std::int64_t refresh = 1;
    // The smallest power of two above the first 14: a first 14 at draw 37 stops at 64, with 63
    // processed.
    while (refresh <= first)
        refresh *= 2;
    EXPECT_TRUE(r.stopped);
    EXPECT_EQ(r.draws, refresh);
    EXPECT_EQ(r.processedDraws, refresh - 1);
    EXPECT_EQ(r.counters.reached14, 1u);
}

TEST(ClassicSimulator, FixedResultForcesItsSignInEveryDraw) {
    SimulatorSettings s;
    s.realPercents = shares(60, 20);
    s.fixed[2] = 'X';
    s.fixed[14] = '2';
    const SignShares real = simulatorRealShares(s);
    // The fixed 'X' keeps a share of 1 for its sign and 1e-15 for the others, so decodeOutcome
    // gives 'X' there in every draw.
    EXPECT_EQ(real[2][0], 1e-15);
    EXPECT_EQ(real[2][1], 1.0);
    EXPECT_EQ(real[2][2], 1e-15);
    for (const Draw& d : randomDraws(real, 5000, 12)) {
        EXPECT_EQ(decodeOutcome(d.index)[2], 'X');
        // The sign fixed at 14 sets the pleno.
        EXPECT_EQ(d.pleno, 2);
    }
}

TEST(ClassicSimulator, EmModeListsEachColumnsOwnPrizes) {
    SimulatorSettings s;
    // 4782968 is 3^14 − 1, the last 14-sign outcome index.
    s.columns = {0, 5, 4782968};
    s.publicPercents = shares(50, 30);
    s.realPercents = shares(50, 30);
    s.emMode = true;
    s.draws = 1;
    RunControl control;
    const SimulatorResult r = runSimulation(s, control);
    // The prize parameters take the public 50 and 30 as 0.5 and 0.3.
    PrizeModelParams p = simulatorPrizeParams(s.money, 0.5, 0.3);
    ASSERT_EQ(r.records.size(), 3u);
    for (std::size_t i = 0; i < 3; ++i) {
        const OutcomePrize own =
            outcomePrize(s.columns[i], sharesFromPercents(s.publicPercents, 0.01), p);
        // Em mode fills each record from its own column's prizes and counts no draws, so times[0]
        // and prmacu stay 0.
        EXPECT_EQ(r.records[i].veces[0], static_cast<std::int64_t>(own.winners14));
        for (int k = 0; k < 5; ++k)
            EXPECT_NEAR(r.records[i].medio[k], std::round(own.prize[k] * 100) / 100, 0.006);
        EXPECT_EQ(r.records[i].prmacu, 0);
        EXPECT_EQ(r.counters.times[0], 0u);
    }
}

TEST(ClassicSimulator, WinnersFileKeepsThePreviousDigitOfOddCharacters) {
    // '?' takes the digit of the line before, and the short "2" takes its missing signs from it:
    // "1?…" gives "12…", and "2" gives "22…".
    const auto draws = winnersFromLines({"X2111111111111", "1?111111111111", "2"});
    ASSERT_EQ(draws.size(), 3u);
    EXPECT_EQ(columnText(decodeOutcome(draws[0].index)), "X2111111111111");
    EXPECT_EQ(columnText(decodeOutcome(draws[1].index)), "12111111111111");
    EXPECT_EQ(columnText(decodeOutcome(draws[2].index)), "22111111111111");
}

TEST(ResultsGrid, UntickingTenLowersTheTotals) {
    SimRecord r;
    r.veces = {1, 2, 3, 4, 5};
    r.premio = {1000, 200, 30, 4, 2.6};
    recomputeRecord(r, {true, true, true, true, true}, 0.5, 10);
    // nacu is 1+2+3+4+5 = 15, and prmacu is the ticked prizes 1000+200+30+4+2.6 = 1236.6, rounded.
    EXPECT_EQ(r.nacu, 15);
    EXPECT_EQ(r.prmacu, 1237); // 1236.6 rounded
    EXPECT_EQ(r.renta, 24740); // 1237 / 0.5 x 100 / 10
    recomputeRecord(r, {true, true, true, true, false}, 0.5, 10);
    EXPECT_EQ(r.nacu, 10);
    // Without the 10 prize the total is 1234 and nacu drops by 5 to 10.
    EXPECT_EQ(r.prmacu, 1234);
    recomputeRecord(r, {true, true, true, true, false}, 0.5, 1);
    EXPECT_EQ(r.renta, 0); // fewer than 2 draws
}

TEST(ResultsGrid, OrdersByAFieldHighestFirst) {
    std::vector<SimRecord> recs(4);
    const double p12[] = {5, 50, 7, 50};
    for (std::size_t i = 0; i < 4; ++i) {
        // The column texts end in 'd', 'c', 'b', 'a' for records 0 to 3.
        recs[i].columna = std::string(13, '1') + static_cast<char>('a' + 3 - i);
        recs[i].premio[2] = p12[i];
    }
    // The two 50s come first as 1 then 3, followed by 7 and 5; ordering by Columna puts the one
    // ending in 'a', record 3, first.
    EXPECT_EQ(gridOrder(recs, GridField::Premio12), (std::vector<std::size_t>{1, 3, 2, 0}));
    EXPECT_EQ(gridOrder(recs, GridField::Columna), (std::vector<std::size_t>{3, 2, 1, 0}));
    const auto lines = gridDiskLines(recs, gridOrder(recs, GridField::Premio12));
    // There is one line more than the four records.
    ASSERT_EQ(lines.size(), 5u);
    EXPECT_EQ(lines[1].substr(0, 11), "         1;");
    EXPECT_EQ(lines[1].size(), 11u + 15u + 20u * 11u); // the column overflows its 10
}

} // namespace
} // namespace trivenca
