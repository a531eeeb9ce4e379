/*
 * Tests sign percentages: signPercentages gives, for each of the 14 matches, the share of lines
 * with 1, X or 2 there, and percentageLines formats them as 14 fixed-width lines, optionally
 * behind fixture names, with the current decimal separator. The tests set the separator to '.' and
 * restore ',' at the end.
 */
#include <gtest/gtest.h>

#include "common/Numbers.h"
#include "operations/Percentages.h"

using namespace trivenca;

TEST(Percentages, LineFormats) {
    setDecimalSeparator('.');
    std::vector<std::string> lines = {"11111111111111", "11112111111111", "1111X111111111",
                                      "2111X1111111111M"};
    // Match 1 has three "1" and one "2", so 75, 0 and 25; match 5 has 1, 2, X, X, so 25, 50 and
    // 25; the Pleno "1M" on the last line is not counted.
    SignPercentages pct = signPercentages(lines);
    const auto out = percentageLines(pct, {});
    ASSERT_EQ(out.size(), 14u);
    // Each line is 25 characters; the figures are zero-padded to two whole digits, as in "00.00",
    // and 100.00 takes the leading blank's place.
    EXPECT_EQ(out[0], "  75.00    00.00    25.00");
    EXPECT_EQ(out[0].size(), 25u);
    EXPECT_EQ(out[4], "  25.00    50.00    25.00");
    EXPECT_EQ(out[5], " 100.00    00.00    00.00");

    // No lines give all zeros rather than a failure.
    const auto empty = percentageLines(signPercentages({}), {});
    EXPECT_EQ(empty[13], "  00.00    00.00    00.00");

    // lower-case x is not counted; a short line counts only what it has
    const auto odd = signPercentages({"x1", "X"});
    EXPECT_EQ(odd[0][1], 50.0);
    EXPECT_EQ(odd[1][0], 50.0);
    EXPECT_EQ(odd[2][0], 0.0);

    // 100/3 prints as 33.33 and 5.5 as 05.50; switching the separator to ',' changes only the
    // decimal mark.
    SignPercentages third{};
    third[0] = {100.0 / 3, 5.5, 0};
    EXPECT_EQ(percentageLines(third, {})[0], "  33.33    05.50    00.00");
    setDecimalSeparator(',');
    EXPECT_EQ(percentageLines(third, {})[0], "  33,33    05,50    00,00");
}

TEST(Percentages, FixtureNamesInFront) {
    setDecimalSeparator('.');
    std::vector<std::string> memo(17);
    memo[0] = "01 Athletic  - Real Soc";
    memo[5] = "05 Sevilla - Betis";
    memo[16] = "14 Un nombre muy largo de veras";
    // a name longer than 23 characters widens every line, so the figures
    // stay in their columns
    const struct {
        std::size_t line;
        const char* text;
    } cases[] = {
        {0, "01 Athletic  - Real Soc         100.00    00.00    00.00"},
        {4, "05 Sevilla - Betis              100.00    00.00    00.00"},
        {13, "14 Un nombre muy largo de veras 100.00    00.00    00.00"},
        {6, "                                100.00    00.00    00.00"},
    };
    // The longest name here is 31 characters, so every name is padded to that width plus a blank,
    // and a line without a name gets the same number of blanks.
    const auto out = percentageLines(signPercentages({"11111111111111"}), memo);
    for (const auto& c : cases)
        EXPECT_EQ(out[c.line], c.text) << c.line;
    // with names of the usual width the names take 23 characters, accents
    // counted as one
    memo[16] = "14 Cádiz - Málaga";
    EXPECT_EQ(percentageLines(signPercentages({"11111111111111"}), memo)[13],
              "14 Cádiz - Málaga       100.00    00.00    00.00");
    memo[0].clear();
    EXPECT_EQ(percentageLines(signPercentages({"11111111111111"}), memo)[4],
              " 100.00    00.00    00.00");
    setDecimalSeparator(',');
}
