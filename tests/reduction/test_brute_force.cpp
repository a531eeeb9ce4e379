#include <gtest/gtest.h>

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
    scattered.push_back(scattered[3]);
    std::vector<std::string> withDuplicate = triples(5); // looked up through the outcome table
    withDuplicate.insert(withDuplicate.begin() + 100, withDuplicate[7]);
    scattered.push_back("1x1111111111X1");
    scattered.push_back("1y1111111111X1");
    const std::vector<Case> cases = {
        {triples(5), 1, 0, 100}, {triples(5), 1, 2, 100},    {triples(6), 1, 0, 90},
        {triples(6), 1, 5, 100}, {triples(4, 2), 2, 1, 95},  {scattered, 1, 0, 100},
        {scattered, 2, 1, 80},   {scattered, 3, 0, 100},     {scattered, 4, 3, 100},
        {triples(3), 1, 0, 0},   {withDuplicate, 1, 0, 100}, {withDuplicate, 1, 3, 97},
    };
    for (std::size_t i = 0; i < cases.size(); ++i) {
        const Case& c = cases[i];
        for (std::uint64_t seed : {1u, 2u, 3u, 42u}) {
            ReductionRng fast(seed), plain(seed);
            std::vector<char> status;
            const auto expected =
                test::plainCoveringAttempt(c.rows, c.radius, c.tolerance, c.percent, plain, status);
            const AttemptResult got =
                bruteForceAttempt(c.rows, c.radius, c.tolerance, c.percent, fast);
            ASSERT_EQ(got.chosen, expected) << "case " << i << " seed " << seed;
            ASSERT_EQ(got.status, status) << "case " << i << " seed " << seed;
        }
    }
}

TEST(BruteForce, RadiusOneAtFullShareCoversEverySurvivor) {
    const auto rows = triples(6);
    ReductionRng rng(11);
    const AttemptResult a = bruteForceAttempt(rows, 1, 0, 100, rng);
    for (std::size_t k = 0; k < rows.size(); ++k) {
        int nearest = 14;
        for (std::int32_t j : a.chosen)
            nearest = std::min(nearest, distance(rows[k], rows[static_cast<std::size_t>(j)], 14));
        EXPECT_LE(nearest, 1) << rows[k];
    }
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
    EXPECT_EQ(out.attempts, 10);
    EXPECT_TRUE(out.reached());
    EXPECT_EQ(out.lastChosen, 1);
    EXPECT_EQ(store.SurvivorCount, 729);
    EXPECT_EQ(store.BestReduction, 1);
    int marked = 0;
    for (std::int32_t r = 1; r <= store.SurvivorCount; ++r)
        marked += store.ReductionList[r][kStatusCell] == 'R';
    EXPECT_EQ(marked, 1);

    BruteForceSettings columns = s;
    columns.relaxColumns = true;
    columns.step = 50;
    columns.percent = 100;
    ReductionRng again(5);
    const BruteForceOutcome wider = runBruteForce(store, columns, again, rc, [] { return 0.0; });
    EXPECT_TRUE(wider.reached());
    EXPECT_EQ(wider.wanted, wider.best);
    EXPECT_EQ(wider.chosen.size(), static_cast<std::size_t>(wider.lastChosen));
}
