/*
 * Tests the simulated annealing reduction: the fast neighbour coverage against a plain one, the
 * invariants held after every move, the ways a search ends, fixed and initial columns, and the
 * helpers for outside candidates, minimum distances and the coverage text. traced runs a search
 * with a move hook that records each move with a copy of its solution and sets control.stop once a
 * limit is reached, so runs can be compared or checked move by move. searchCases builds six
 * crystalliser and double reducer cases at several radii, and the third one gets its outside
 * candidates only after it is built.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <random>
#include <set>

#include "app/Development.h"
#include "reduction/Annealing.h"
#include "support/Developed.h"
#include "support/PlainAnnealing.h"

using namespace trivenca;

namespace {

std::vector<std::string> triples(int count, int doubles = 0) {
    return test::developedTexts(count, doubles);
}

// Every fifth column of a development: survivors that are not a whole
// development, so that some have few neighbours.
std::vector<std::string> scattered(int count, unsigned seed) {
    std::mt19937 pick(seed);
    std::vector<std::string> out;
    // The seeded generator keeps about one column in five, the same ones for the same seed, and in
    // the order triples gives them; the set_difference in searchCases relies on both lists sharing
    // that sorted order.
    for (const auto& c : triples(count))
        if (pick() % 5 == 0) out.push_back(c);
    return out;
}

struct Trace {
    // moves and solutions match index for index.
    std::vector<MoveRecord> moves;
    std::vector<std::vector<std::int32_t>> solutions;
};

// Runs a search and stops it after `limit` moves (trial moves included).
AnnealingResult traced(const AnnealingCandidates& candidates, const AnnealingSettings& settings,
                       CoverageModel& model, std::uint64_t seed, std::size_t limit, Trace& trace,
                       const std::function<void(const MoveRecord&)>& check = {}) {
    // The same seed gives the same random stream, which the move-by-move comparison relies on.
    ReductionRng rng(seed);
    AnnealingControl control;
    AnnealingHooks hooks;
    hooks.move = [&](const MoveRecord& r) {
        trace.moves.push_back(r);
        // A copy, so later moves do not change what was recorded for this one.
        trace.solutions.push_back(*r.solution);
        if (check) check(r);
        // Stop is only a request; the fixed-columns test expects it to be seen within 256 moves,
        // so a trace can run past the limit.
        if (trace.moves.size() >= limit) control.stop = true;
    };
    return runAnnealing(candidates, settings, model, rng, control, hooks);
}

struct SearchCase {
    const char* name;
    AnnealingCandidates candidates;
    AnnealingSettings settings;
};

std::vector<SearchCase> searchCases() {
    std::vector<SearchCase> cases;
    // Crystalliser cases get a short schedule: cooling 0.9, growth 1.1, at most 60 levels and 5
    // without improvement, acceptance 0.5; double reducer cases keep the default settings.
    const auto add = [&](const char* name, std::vector<std::string> internal,
                         std::vector<std::string> external, int columns, int radius, bool dbl,
                         int minDistance) {
        SearchCase c{name, {std::move(internal), std::move(external)}, {}};
        c.settings.columns = columns;
        c.settings.radius = radius;
        c.settings.doubleReducer = dbl;
        c.settings.minDistance = minDistance;
        if (!dbl) {
            c.settings.cooling = 0.9;
            c.settings.growth = 1.1;
            c.settings.maxLevels = 60;
            c.settings.maxLevelsWithoutImprovement = 5;
            c.settings.acceptance = 0.5;
        }
        cases.push_back(std::move(c));
    };
    add("crystal r1", triples(5), {}, 30, 1, false, 1);
    add("crystal r2 scattered", scattered(6, 3), {}, 12, 2, false, 1);
    add("crystal r1 external", scattered(5, 4), {}, 20, 1, false, 1);
    add("double r1", triples(5), {}, 28, 1, true, 1);
    add("double r2 min 3", triples(5), {}, 7, 2, true, 3);
    add("double r3 scattered min 2", scattered(6, 5), {}, 4, 3, true, 2);
    // outside candidates: the columns of the development that were not kept
    {
        // Both lists come from the same development, and the kept one is the seed-4 draw of the
        // third case, so outside holds every column that case left out.
        const auto all = triples(5);
        const auto kept = scattered(5, 4);
        std::vector<std::string> outside;
        std::set_difference(all.begin(), all.end(), kept.begin(), kept.end(),
                            std::back_inserter(outside));
        cases[2].candidates.external = outside;
    }
    return cases;
}

} // namespace

// The fast coverage and the plain one, fed the same random stream, make the
// same moves, the same decisions and end with the same solution.
TEST(Annealing, FastMovesMatchThePlainReadingMoveByMove) {
    // Each case runs three seeds, tracing up to 4000 moves in each model; the traces must be
    // equally long, exceed 100 moves and agree on slot, candidate, covered count and acceptance at
    // every step.
    for (const auto& c : searchCases()) {
        for (std::uint64_t seed : {1u, 7u, 2024u}) {
            Trace fastTrace, plainTrace;
            auto fast = makeNeighbourCoverage(c.candidates, c.settings.radius);
            test::PlainCoverage plain(c.candidates, c.settings.radius);
            const auto a = traced(c.candidates, c.settings, *fast, seed, 4000, fastTrace);
            const auto b = traced(c.candidates, c.settings, plain, seed, 4000, plainTrace);
            ASSERT_EQ(fastTrace.moves.size(), plainTrace.moves.size()) << c.name << " " << seed;
            ASSERT_GT(fastTrace.moves.size(), 100u) << c.name;
            for (std::size_t i = 0; i < fastTrace.moves.size(); ++i) {
                const MoveRecord& x = fastTrace.moves[i];
                const MoveRecord& y = plainTrace.moves[i];
                ASSERT_EQ(x.slot, y.slot) << c.name << " seed " << seed << " move " << i;
                ASSERT_EQ(x.candidate, y.candidate) << c.name << " move " << i;
                ASSERT_EQ(x.covered, y.covered) << c.name << " move " << i;
                ASSERT_EQ(x.accepted, y.accepted) << c.name << " move " << i;
            }
            EXPECT_EQ(a.best, b.best) << c.name;
            EXPECT_EQ(a.bestCovered, b.bestCovered) << c.name;
        }
    }
}

// After every decision the counters are those of the solution counted from
// nothing (an undone move leaves no trace), no column is in it twice, and
// the double reducer's solutions keep the minimum distance.
TEST(Annealing, CountsSolutionsAndDistancesHoldAfterEveryMove) {
    for (const auto& c : searchCases()) {
        auto fast = makeNeighbourCoverage(c.candidates, c.settings.radius);
        Trace trace;
        std::size_t checked = 0;
        traced(c.candidates, c.settings, *fast, 11, 1500, trace, [&](const MoveRecord& r) {
            const auto& slots = *r.solution;
            // A set of the slots as large as the list means no candidate appears twice in the
            // solution.
            ASSERT_EQ(std::set<std::int32_t>(slots.begin(), slots.end()).size(), slots.size())
                << c.name;
            if (++checked % 7 == 0) { // recounting is slow; every seventh move
                // Each survivor's count in the fast model must equal a count made from scratch for
                // the current solution.
                const auto counts = test::recount(c.candidates, slots, c.settings.radius);
                for (std::size_t k = 0; k < counts.size(); ++k)
                    ASSERT_EQ(fast->count(static_cast<std::int32_t>(k)), counts[k])
                        << c.name << " survivor " << k;
            }
            // Pairwise distances are checked only for double reducer cases whose minimum distance
            // is 2 or more.
            if (!c.settings.doubleReducer || c.settings.minDistance < 2) return;
            for (std::size_t i = 0; i < slots.size(); ++i)
                for (std::size_t j = i + 1; j < slots.size(); ++j)
                    ASSERT_GE(test::plainDistance(c.candidates[static_cast<std::size_t>(slots[i])],
                                                  c.candidates[static_cast<std::size_t>(slots[j])],
                                                  14),
                              c.settings.minDistance)
                        << c.name;
        });
        EXPECT_GT(checked, 100u) << c.name;
    }
}

TEST(Annealing, CrystalliserCoversFourTriplesWithNineColumns) {
    // With a 60 second deadline the search must reach the target: full coverage with nine columns
    // and every survivor within distance 1 of a chosen column.
    AnnealingCandidates c{triples(4), {}};
    AnnealingSettings s;
    s.columns = 9;
    s.cooling = 0.9;
    s.growth = 1.1;
    s.maxLevels = 60;
    s.maxLevelsWithoutImprovement = 5;
    s.acceptance = 0.5;
    ReductionRng rng(5);
    AnnealingControl control;
    control.deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    const AnnealingResult r = runAnnealing(c, s, rng, control);
    ASSERT_EQ(r.end, AnnealingResult::End::Reached);
    EXPECT_EQ(r.bestPercent, 100.0);
    ASSERT_EQ(r.best.size(), 9u);
    for (const auto& col : c.internal) {
        int nearest = 14;
        for (const auto& b : r.best)
            nearest = std::min(nearest, test::plainDistance(col, b, 14));
        EXPECT_LE(nearest, 1) << col;
    }
}

// "Diferencias de columnas en memoria" decides whether the neighbours are
// kept; the search is the same either way, and it says which it did.
TEST(Annealing, NeighboursInMemoryOrNotGiveTheSameSearch) {
    AnnealingCandidates c{triples(4), {}};
    std::vector<std::string> best[2];
    // Two runs with the same seed and settings, one keeping the coverage in memory and one not;
    // the coverage hook must report which, and both must end with the same nine columns.
    for (const bool inMemory : {true, false}) {
        AnnealingSettings s;
        s.columns = 9; // enough to cover all: the search ends on the target, not a clock
        s.cooling = 0.9;
        s.growth = 1.1;
        s.maxLevels = 60;
        s.maxLevelsWithoutImprovement = 5;
        s.acceptance = 0.5;
        s.coverageInMemory = inMemory;
        ReductionRng rng(5);
        AnnealingControl control;
        control.deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        std::optional<bool> reported;
        AnnealingHooks hooks;
        hooks.coverage = [&reported](bool kept) { reported = kept; };
        const AnnealingResult r = runAnnealing(c, s, rng, control, hooks);
        ASSERT_EQ(r.end, AnnealingResult::End::Reached);
        ASSERT_TRUE(reported.has_value());
        EXPECT_EQ(*reported, inMemory);
        best[inMemory ? 0 : 1] = r.best;
    }
    EXPECT_EQ(best[0], best[1]);
    EXPECT_EQ(best[0].size(), 9u);
}

TEST(Annealing, DoubleReducerKeepsTheMinimumDistanceFromTheFirstSolution) {
    // For both affinity orders, a distance-only run must give ten columns at least 3 apart
    // pairwise, and the last distance improvement it reports must equal the result.
    for (const bool affinity : {true, false}) {
        AnnealingCandidates c{triples(5), {}};
        AnnealingSettings s;
        s.doubleReducer = true;
        s.columns = 10;
        s.radius = 2;
        s.minDistance = 3;
        s.affinityOrder = affinity;
        s.distanceOnly = true;
        ReductionRng rng(3);
        AnnealingControl control;
        std::vector<std::string> improved;
        AnnealingHooks hooks;
        hooks.distanceImprovement = [&](const std::vector<std::string>& cols, int) {
            improved = cols;
        };
        const AnnealingResult r = runAnnealing(c, s, rng, control, hooks);
        ASSERT_EQ(r.best.size(), 10u);
        EXPECT_EQ(improved, r.best);
        for (std::size_t i = 0; i < r.best.size(); ++i)
            for (std::size_t j = i + 1; j < r.best.size(); ++j)
                EXPECT_GE(test::plainDistance(r.best[i], r.best[j], 14), 3);
    }
}

// Fixed columns keep the first slots through every move; with as many fixed
// columns as reducing ones nothing moves and the first evaluation is the
// result.
TEST(Annealing, FixedColumnsNeverMove) {
    const auto rows = triples(5);
    // Rows 0, 40 and 200 as fixed columns hold slots 0 to 2, so no move may touch a slot below 3.
    const std::vector<std::string> fixed = {rows[0], rows[40], rows[200]};
    AnnealingCandidates c{rows, {}};
    AnnealingSettings s;
    s.columns = 25;
    s.fixed = fixed;
    auto model = makeNeighbourCoverage(c, 1);
    Trace trace;
    traced(c, s, *model, 9, 3000, trace, [&](const MoveRecord& r) {
        ASSERT_GE(r.slot, 3);
        ASSERT_EQ((*r.solution)[0], 0);
        ASSERT_EQ((*r.solution)[1], 40);
        ASSERT_EQ((*r.solution)[2], 200);
    });
    EXPECT_GE(trace.moves.size(), 3000u); // the stop is seen within 256 moves

    // With as many columns as fixed ones the search makes no move and ends Reached; its covered
    // count must equal the survivors those three cover, counted from scratch at radius 1.
    s.columns = 3;
    Trace none;
    auto model2 = makeNeighbourCoverage(c, 1);
    const AnnealingResult r = traced(c, s, *model2, 9, 10, none);
    EXPECT_TRUE(none.moves.empty());
    EXPECT_EQ(r.end, AnnealingResult::End::Reached);
    EXPECT_EQ(r.best, fixed);
    const auto counts = test::recount(c, {0, 40, 200}, 1);
    EXPECT_EQ(r.bestCovered,
              std::count_if(counts.begin(), counts.end(), [](int n) { return n > 0; }));
}

TEST(Annealing, ColumnsThatAreNotSurvivorsStopTheRun) {
    const auto rows = triples(4);
    struct Case {
        bool dbl;
        std::vector<std::string> initial, fixed;
        int columns;
        std::string message;
    };
    // An initial column that is not a survivor, a fixed one that is not, and three fixed columns
    // for two places must each fail with their own message and an empty result.
    const std::vector<Case> cases = {
        {true, {rows[3], "22222222222222"}, {}, 5, kInitialNotSurvivor},
        {false, {}, {rows[3], "1111111111111X"}, 5, kFixedNotSurvivor},
        {false, {}, {rows[1], rows[2], rows[3]}, 2, kTooManyFixed},
    };
    for (const auto& k : cases) {
        AnnealingCandidates c{rows, {}};
        AnnealingSettings s;
        s.doubleReducer = k.dbl;
        s.columns = k.columns;
        s.initial = k.initial;
        s.fixed = k.fixed;
        ReductionRng rng(1);
        AnnealingControl control;
        const AnnealingResult r = runAnnealing(c, s, rng, control);
        EXPECT_EQ(r.end, AnnealingResult::End::Failed);
        EXPECT_EQ(r.message, k.message);
        EXPECT_TRUE(r.best.empty());
    }
}

// "CAPTURAR" ends the search at once with the best so far; a target lowered
// below the best ends it at the next check.
TEST(Annealing, CaptureAndALowerTargetEndTheSearch) {
    AnnealingCandidates c{triples(6), {}};
    AnnealingSettings s;
    // 60 columns are too few to cover everything, so only the hook can end the search: at move
    // 5000 it either captures or lowers the target to 50, and the run must end within 300 further
    // moves.
    s.columns = 60; // 73 are needed for all of them
    for (const bool capture : {true, false}) {
        ReductionRng rng(2);
        AnnealingControl control;
        AnnealingHooks hooks;
        std::size_t moves = 0;
        hooks.move = [&](const MoveRecord&) {
            if (++moves == 5000) {
                if (capture)
                    control.capture = true;
                else
                    control.target = 50;
            }
        };
        const AnnealingResult r = runAnnealing(c, s, rng, control, hooks);
        EXPECT_EQ(r.end, capture ? AnnealingResult::End::Captured : AnnealingResult::End::Reached);
        EXPECT_LT(moves, 5000u + 300u);
        EXPECT_TRUE(r.showResult());
        EXPECT_EQ(r.best.size(), 60u);
        // Each returned column is found by position in the survivors, and its coverage is
        // recounted so bestCovered and bestPercent can be checked.
        const auto counts = [&] {
            AnnealingCandidates chosen{c.internal, {}};
            std::vector<std::int32_t> slots;
            for (const auto& b : r.best)
                slots.push_back(static_cast<std::int32_t>(
                    std::find(c.internal.begin(), c.internal.end(), b) - c.internal.begin()));
            return test::recount(chosen, slots, 1);
        }();
        const auto covered =
            std::count_if(counts.begin(), counts.end(), [](int n) { return n > 0; });
        EXPECT_EQ(covered, r.bestCovered);
        EXPECT_DOUBLE_EQ(r.bestPercent, coveragePercent(covered, c.internal.size()));
    }
}

// Outside candidates: eliminated columns within the survivors' sign-count
// ranges widened by the radius and within the radius of a survivor.
TEST(Annealing, ExternalCandidatesComeFromTheWidenedRangesNearASurvivor) {
    BaseForecast f;
    for (int m = 0; m < kMatches; ++m)
        f.boxes[static_cast<std::size_t>(m)] = {true, m < 6, m < 6};
    ColumnStore store;
    RunControl rc;
    develop(f, store, rc);
    // keep only columns with exactly two draws and at most one '2'
    for (std::int32_t r = 1; r <= store.DevelopedCount; ++r) {
        const std::string col(&store.DevelopedList[r][1], kMatches);
        if (std::count(col.begin(), col.end(), 'X') != 2 ||
            std::count(col.begin(), col.end(), '2') > 1)
            store.DevelopedList[r][1] = '0';
    }
    const auto survivors = liveColumns(store);
    ASSERT_FALSE(survivors.empty());
    for (int radius : {1, 2}) {
        const auto got = externalCandidates(store, radius, rc);
        std::array<int, 3> lo{99, 99, 99}, hi{-1, -1, -1};
        const auto counts = [](const std::string& c) {
            return std::array<int, 3>{static_cast<int>(std::count(c.begin(), c.end(), '1')),
                                      static_cast<int>(std::count(c.begin(), c.end(), 'X')),
                                      static_cast<int>(std::count(c.begin(), c.end(), '2'))};
        };
        for (const auto& s : survivors) {
            const auto n = counts(s);
            for (std::size_t i = 0; i < 3; ++i) {
                lo[i] = std::min(lo[i], n[i]);
                hi[i] = std::max(hi[i], n[i]);
            }
        }
        // Expected list: eliminated columns read from the master copy in development order, with
        // every sign count inside the survivors' range widened by the radius and within the radius
        // of some survivor.
        std::vector<std::string> expected;
        for (std::int32_t r = 1; r <= store.DevelopedCount; ++r) {
            if (store.DevelopedList[r][1] != '0') continue;
            const std::string col(&store.DevelopedMaster[r][1], kMatches);
            const auto n = counts(col);
            bool ok = true;
            for (std::size_t i = 0; i < 3; ++i)
                ok = ok && n[i] >= lo[i] - radius && n[i] <= hi[i] + radius;
            bool near = false;
            for (const auto& s : survivors)
                near = near || test::plainDistance(col, s, radius) <= radius;
            if (ok && near) expected.push_back(col);
        }
        EXPECT_EQ(got, expected) << "radius " << radius;
        EXPECT_FALSE(got.empty());
        // Fewer than all the eliminated columns, so the filter must have dropped some.
        EXPECT_LT(got.size(), static_cast<std::size_t>(store.DevelopedCount) - survivors.size());
    }
}

TEST(Annealing, FileCandidatesSkipSurvivorsRepeatsAndBadLines) {
    const std::vector<std::string> survivors = {"11111111111111", "1111111111111X"};
    const std::vector<std::string> lines = {"1111111111111X", "2222222222222212",
                                            "22222222222222", "1X1",
                                            "2222222222222A", "11111111111112"};
    // The survivor, the 16-sign line, the 3-sign line and the line holding 'A' are dropped; the
    // two well-formed columns that are not survivors are kept in file order.
    EXPECT_EQ(fileCandidates(lines, survivors),
              (std::vector<std::string>{"22222222222222", "11111111111112"}));
}

TEST(Annealing, MinimumDistanceGoesWithTheRadius) {
    const struct {
        int radius, distance;
        const char* label;
    } cases[] = {{1, 1, "( - )"},
                 {2, 3, "Asegurar Máxima Cobertura al 13"},
                 {3, 5, "Asegurar Máxima Cobertura al 12"},
                 {4, 7, "Asegurar Máxima Cobertura al 11"},
                 {5, 9, "Asegurar Máxima Cobertura al 10"}};
    for (const auto& c : cases) {
        // The minimum distance is 2·radius − 1, so radius 3 gives 5; a distance with no label of
        // its own, such as 2, shows "( - )".
        EXPECT_EQ(minDistanceForRadius(c.radius), c.distance);
        EXPECT_EQ(minDistanceLabel(c.distance), c.label);
    }
    EXPECT_EQ(minDistanceLabel(2), "( - )");
}

// The share shown is never 100.00 while a survivor is left uncovered.
TEST(Annealing, CoverageTextNeverRoundsUpToTheWhole) {
    const struct {
        std::int64_t covered;
        std::size_t survivors;
        const char* shown;
    } cases[] = {{19999, 20000, "99.99"},  {199999, 200000, "99.99"},
                 {20000, 20000, "100.00"}, {6, 7, "85.71"},
                 {0, 7, "0.00"},           {0, 0, "0.00"}};
    // 19999 of 20000 is 99.995 percent, which plain rounding would show as 100.00, yet the text
    // must read 99.99; only full coverage shows 100.00, and zero survivors show 0.00.
    for (const auto& c : cases)
        EXPECT_EQ(coverageText(coveragePercent(c.covered, c.survivors), '.'), c.shown)
            << c.covered << " / " << c.survivors;
    // The second argument gives the decimal sign.
    EXPECT_EQ(coverageText(99.5, ','), "99,50");
}
