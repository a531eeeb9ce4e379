/*
 * Checks the mapping between a 14-match column of signs and one integer index, the listing of
 * indices at a given Hamming distance, the rounding done by nearest, and the sign-by-sign
 * comparison of two columns. Every expected value is worked out by hand. An index reads the column
 * as a base-3 number with match one as the lowest digit. Neighbour counts come from choosing which
 * matches differ and, for each of them, one of the two other signs.
 */
#include <gtest/gtest.h>

#include <limits>

#include <set>
#include <vector>

#include "common/Hamming.h"
#include "common/Nearest.h"
#include "common/OutcomeIndex.h"

using namespace trivenca;

// '1' is digit 0, 'X' 1 and '2' 2, so an 'X' on match two is 3, a '2' on match fourteen alone is 2
// × 3^13, and all '2's give 3^14 − 1, the largest index.
TEST(OutcomeIndex, EncodesMatchOneAsTheLowestDigit) {
    struct Case {
        const char* column;
        OutcomeIndex index;
    };
    const Case cases[] = {
        {"11111111111111", 0}, {"X1111111111111", 1},           {"21111111111111", 2},
        {"1X111111111111", 3}, {"11111111111112", 2 * 1594323}, {"22222222222222", 4782968},
    };
    for (const auto& c : cases) {
        const Column col = columnFromText(c.column);
        EXPECT_EQ(encodeOutcome(col), c.index) << c.column;
        EXPECT_EQ(columnText(decodeOutcome(c.index)), c.column);
    }
    // kOutcomes is 3^14, and the table holds one entry more than that.
    EXPECT_EQ(kOutcomes, 4782969u);
    EXPECT_EQ(kOutcomeTableSize, 4782970u);
}

TEST(OutcomeIndex, RoundTripsEveryStridedIndex) {
    for (OutcomeIndex i = 0; i < kOutcomes; i += 7919)
        EXPECT_EQ(encodeOutcome(decodeOutcome(i)), i);
}

TEST(OutcomeIndex, NeighboursAtEachDistanceAreDistinctAndExact) {
    // At distance d there are C(14, d) × 2^d columns, so for d = 2 there are 91 × 4 = 364; each
    // must be reported once and lie exactly d away.
    const std::uint32_t expected[] = {1, 28, 364, 2912, 16016};
    for (OutcomeIndex centre : {0u, 1234567u, 4782968u}) {
        const Column c = decodeOutcome(centre);
        for (int d = 0; d <= 4; ++d) {
            std::set<OutcomeIndex> seen;
            std::uint32_t calls = 0;
            forEachNeighbour(centre, d, [&](OutcomeIndex n) {
                ++calls;
                seen.insert(n);
                EXPECT_EQ(hammingDistance(c, decodeOutcome(n)), d);
            });
            EXPECT_EQ(calls, expected[d]) << "distance " << d;
            EXPECT_EQ(seen.size(), calls) << "distance " << d;
            EXPECT_EQ(neighbourCount(d), expected[d]);
        }
    }
}

TEST(OutcomeIndex, WithinRadiusCountsCumulate) {
    // These are running sums of the distance counts without the centre: 28 + 364 = 392, then +
    // 2912 = 3304.
    const std::uint32_t expected[] = {28, 392, 3304, 19320};
    for (int r = 1; r <= 4; ++r) {
        std::uint32_t n = 0;
        forEachWithin(777u, r, [&](OutcomeIndex, int d) {
            EXPECT_GE(d, 1);
            EXPECT_LE(d, r);
            ++n;
        });
        EXPECT_EQ(n, expected[r - 1]);
    }
}

// An exact half goes to the even integer on either side of zero; anything off the half goes to the
// nearer integer.
TEST(Nearest, HalvesGoToTheEvenNeighbour) {
    struct Case {
        double x;
        std::int64_t n;
    };
    const Case cases[] = {{0.5, 0},   {1.5, 2},   {2.5, 2},    {3.5, 4},    {-0.5, 0},
                          {-1.5, -2}, {-2.5, -2}, {2.4999, 2}, {2.5001, 3}, {32381.97, 32382}};
    for (const auto& c : cases)
        EXPECT_EQ(nearest(c.x), c.n) << c.x;
}

TEST(Nearest, AnyDoubleGivesAnIntegerInRange) {
    constexpr auto kMax = std::numeric_limits<std::int64_t>::max();
    constexpr auto kMin = std::numeric_limits<std::int64_t>::min();
    struct Case {
        double x;
        std::int64_t n;
    };
    // NaN gives 0, and any value beyond the int64 range saturates, including 2^63 itself. The
    // double just below 2^63 and 2^52 + 1 are whole numbers and come back exact.
    const Case cases[] = {{std::numeric_limits<double>::quiet_NaN(), 0},
                          {std::numeric_limits<double>::infinity(), kMax},
                          {-std::numeric_limits<double>::infinity(), kMin},
                          {1e23, kMax},
                          {-1e23, kMin},
                          {9223372036854775808.0, kMax},
                          {-9223372036854775808.0, kMin},
                          {9223372036854774784.0, 9223372036854774784},
                          {-9223372036854774784.0, -9223372036854774784},
                          {4503599627370497.0, 4503599627370497}};
    for (const auto& c : cases)
        EXPECT_EQ(nearest(c.x), c.n) << c.x;
}

// The two columns differ only on match fourteen, so their distance is 1 and they share 13 hits.
TEST(Hamming, CountsDifferingMatchesAndHits) {
    const Column a = columnFromText("1X21X21X21X21X");
    const Column b = columnFromText("1X21X21X21X212");
    EXPECT_EQ(hammingDistance(a, a), 0);
    EXPECT_EQ(hammingDistance(a, b), 1);
    EXPECT_EQ(hits(a, b), 13);
}
