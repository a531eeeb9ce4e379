/*
 * Checks the brute-force reduction in two ways. bruteForceAttempt must choose the same columns and
 * statuses as the plain covering reading when both start from the same seed. runBruteForce, run
 * over the 729 survivors developed from six full triples, must lower the share or raise the wanted
 * count after each spent budget. Each report passed to the callback must show the counter, share
 * and relaxation of its attempt, and the best set must be kept and marked with 'R'.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <random>

#include "app/Development.h"
#include "common/Hamming.h"
#include "reduction/BruteForce.h"
#include "support/Developed.h"
#include "support/PlainCovering.h"

using namespace trivenca;

namespace {

int distance(const std::string& a, const std::string& b, int limit) {
    return test::plainDistance(a, b, limit);
}

std::vector<std::string> triples(int count, int doubles = 0) {
    return test::developedTexts(count, doubles);
}

} // namespace

// Each case runs under four seeds, and the case index and seed are printed so a mismatch can be
// traced.
TEST(BruteForce, ChoosesExactlyAsThePlainReading) {
    struct Case {
        std::vector<std::string> rows;
        int radius, tolerance;
        double percent;
    };
    std::mt19937 pickRows(7);
    std::vector<std::string>
        scattered; // few rows, compared pairwise; a duplicate and odd characters
    for (const auto& c : triples(6))
        if (pickRows() % 5 == 0) scattered.push_back(c);
    // Appends a copy of the fourth picked row, so pairwise comparison meets two rows at distance
    // 0.
    scattered.push_back(scattered[3]);
    std::vector<std::string> withDuplicate = triples(5); // looked up through the outcome table
    withDuplicate.insert(withDuplicate.begin() + 100, withDuplicate[7]);
    // These two rows use characters outside 1X2 and differ only in their second sign.
    scattered.push_back("1x1111111111X1");
    scattered.push_back("1y1111111111X1");
    // Each case gives the rows, radius, tolerance and percent in that order; the triples(3) case
    // asks for a share of 0.
    const std::vector<Case> cases = {
        {triples(5), 1, 0, 100}, {triples(5), 1, 2, 100},    {triples(6), 1, 0, 90},
        {triples(6), 1, 5, 100}, {triples(4, 2), 2, 1, 95},  {scattered, 1, 0, 100},
        {scattered, 2, 1, 80},   {scattered, 3, 0, 100},     {scattered, 4, 3, 100},
        {triples(3), 1, 0, 0},   {withDuplicate, 1, 0, 100}, {withDuplicate, 1, 3, 97},
    };
    for (std::size_t i = 0; i < cases.size(); ++i) {
        const Case& c = cases[i];
        for (std::uint64_t seed : {1u, 2u, 3u, 42u}) {
            // Both generators get the same seed, so the fast and plain readings draw the same
            // random sequence.
            ReductionRng fast(seed), plain(seed);
            std::vector<char> status;
            const auto expected =
                test::plainCoveringAttempt(c.rows, c.radius, c.tolerance, c.percent, plain, status);
            const AttemptResult got =
                bruteForceAttempt(c.rows, c.radius, c.tolerance, c.percent, fast);
            ASSERT_EQ(got.chosen, expected) << "case " << i << " seed " << seed;
            // The per-row status must match as well, not only the chosen indices.
            ASSERT_EQ(got.status, status) << "case " << i << " seed " << seed;
        }
    }
}

TEST(BruteForce, RadiusOneAtFullShareCoversEverySurvivor) {
    const auto rows = triples(6);
    ReductionRng rng(11);
    const AttemptResult a = bruteForceAttempt(rows, 1, 0, 100, rng);
    for (std::size_t k = 0; k < rows.size(); ++k) {
        // 14 is the greatest possible distance between two 14-sign columns, so any chosen row can
        // only lower it.
        int nearest = 14;
        for (std::int32_t j : a.chosen)
            nearest = std::min(nearest, distance(rows[k], rows[static_cast<std::size_t>(j)], 14));
        EXPECT_LE(nearest, 1) << rows[k];
    }
    // A lone row must choose itself, index 0.
    const AttemptResult one = bruteForceAttempt({"11111111111111"}, 1, 0, 100, rng);
    EXPECT_EQ(one.chosen, std::vector<std::int32_t>{0});
}

TEST(BruteForce, BudgetAndRelaxation) {
    BaseForecast f;
    for (int m = 0; m < 6; ++m)
        f.boxes[m] = {true, true, true};
    ColumnStore store;
    RunControl rc;
    develop(f, store, rc);
    BruteForceSettings s;
    s.wanted = 1; // out of reach: the share is lowered after each spent budget
    s.percent = 100;
    s.timeBudget = false;
    s.budget = 2;
    s.step = 40;
    ReductionRng rng(5);
    const BruteForceOutcome out = runBruteForce(store, s, rng, rc, [] { return 0.0; });
    // attempts 1-3 at 100 %, relaxation after the third, 4-6 at 60 %, 7-9 at
    // 20 %, then at -20 % an attempt ends after its first pick
    EXPECT_EQ(out.percent, -20);
    // Nine attempts spend the three shares (100, 60, 20) and the tenth, at -20, reaches the wanted
    // count: 100-40=60, 60-40=20, 20-40=-20.
    EXPECT_EQ(out.attempts, 10);
    EXPECT_TRUE(out.reached());
    EXPECT_EQ(out.lastChosen, 1);
    // Six full triples develop into 3^6 = 729 survivors, indexed from 1.
    EXPECT_EQ(store.SurvivorCount, 729);
    EXPECT_EQ(store.BestReduction, 1);
    int marked = 0;
    // Only the reached set of one column stays marked 'R' in the status cell.
    for (std::int32_t r = 1; r <= store.SurvivorCount; ++r)
        marked += store.ReductionList[r][kStatusCell] == 'R';
    EXPECT_EQ(marked, 1);

    // With relaxColumns the wanted count is raised by the step instead of lowering the share, so
    // the run ends when wanted meets the best.
    BruteForceSettings columns = s;
    columns.relaxColumns = true;
    columns.step = 50;
    columns.percent = 100;
    ReductionRng again(5);
    const BruteForceOutcome wider = runBruteForce(store, columns, again, rc, [] { return 0.0; });
    EXPECT_TRUE(wider.reached());
    EXPECT_EQ(wider.wanted, wider.best);
    // lastChosen counts the columns of the final attempt, matching its chosen list.
    EXPECT_EQ(wider.chosen.size(), static_cast<std::size_t>(wider.lastChosen));
}

TEST(BruteForce, ReportsEachAttemptAndKeepsTheBest) {
    BaseForecast f;
    for (int m = 0; m < 6; ++m)
        f.boxes[m] = {true, true, true};
    ColumnStore store;
    RunControl rc;
    develop(f, store, rc);
    BruteForceSettings s;
    s.wanted = 1;
    s.percent = 100;
    s.timeBudget = false;
    s.budget = 2;
    s.step = 40;
    std::vector<BruteForceProgress> reports;
    ReductionRng rng(5);
    const BruteForceOutcome out = runBruteForce(
        store, s, rng, rc, [] { return 0.0; },
        [&](const BruteForceProgress& p) { reports.push_back(p); });
    // before the first attempt the best lies above every possible set
    ASSERT_FALSE(reports.empty());
    // 730 is one more than the 729 survivors, so the first real attempt always improves on it.
    EXPECT_EQ(reports.front().best, 730);
    EXPECT_EQ(reports.front().counter, 0);
    std::vector<int> counters, percents;
    std::vector<bool> relaxed;
    int attempts = 0;
    for (const auto& r : reports) {
        // Only the first report of each attempt is kept, so the vectors get one entry per attempt.
        if (r.attempts == attempts) continue; // a report between picks
        attempts = r.attempts;
        counters.push_back(r.counter);
        percents.push_back(r.percent);
        relaxed.push_back(r.relaxed);
    }
    // the third attempt spends the budget and relaxes, the counter starting again
    EXPECT_EQ(counters, (std::vector<int>{1, 2, 0, 1, 2, 0, 1, 2, 0, 1}));
    EXPECT_EQ(percents, (std::vector<int>{100, 100, 60, 60, 60, 20, 20, 20, -20, -20}));
    EXPECT_EQ(relaxed, (std::vector<bool>{false, false, true, false, false, true, false, false,
                                          true, false}));
    EXPECT_EQ(reports.back().lastChosen, 1);
    EXPECT_EQ(out.bestChosen.size(), 1u);
    EXPECT_EQ(std::count(out.bestStatus.begin(), out.bestStatus.end(), 'R'), 1);
}

TEST(BruteForce, SearchPastTheBudgetOnlyAimsAtTheBest) {
    // radius 1 at 100 % over six triples needs far more than 1 column; raising
    // the columns by a huge step reaches the best at once, and from there the
    // run only tries to meet the best again (the "OFF" state)
    BaseForecast f;
    for (int m = 0; m < 6; ++m)
        f.boxes[m] = {true, true, true};
    ColumnStore store;
    RunControl rc;
    develop(f, store, rc);
    BruteForceSettings s;
    s.wanted = 1;
    s.percent = 100;
    s.timeBudget = false;
    s.budget = 0;
    s.relaxColumns = true;
    // A step this large lifts the wanted count past the best in one relaxation, and the wanted
    // count then stays equal to the best.
    s.step = 1000000;
    s.tolerance = 5;
    std::vector<BruteForceProgress> reports;
    ReductionRng rng(3);
    const BruteForceOutcome out = runBruteForce(
        store, s, rng, rc, [] { return 0.0; },
        [&](const BruteForceProgress& p) { reports.push_back(p); });
    EXPECT_TRUE(out.reached());
    EXPECT_EQ(out.wanted, out.best);
    EXPECT_EQ(static_cast<std::int32_t>(out.bestChosen.size()), out.best);
    for (const auto& r : reports) {
        // Once the budget is spent, every report must aim exactly at the best found so far.
        if (r.budgetSpent) {
            EXPECT_EQ(r.wanted, r.best);
        }
    }
    // marking the best attempt leaves exactly its columns chosen
    markAttempt(store, out.bestStatus);
    int marked = 0;
    for (std::int32_t r = 1; r <= store.SurvivorCount; ++r)
        marked += store.ReductionList[r][kStatusCell] == 'R';
    EXPECT_EQ(marked, out.best);
}
