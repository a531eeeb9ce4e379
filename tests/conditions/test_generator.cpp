/*
 * Tests the match-condition generator through its public calls: rankMatches on raw keys,
 * generateConditions for the base columns, groups and log lines, and generatorReport for the
 * ranks, text grid and summary lines, fed either blank names or a fixture memo. Several tests
 * switch the shared decimal separator to '.' first and set it back to ',' at their end, so later
 * tests see it unchanged. Percentages are given as strings in GeneratorSettings.values, one row of
 * three signs per match.
 */
#include <gtest/gtest.h>

#include "common/Numbers.h"
#include "conditions/Generator.h"
#include "fixture/Fixture.h"

using namespace trivenca;

namespace {
// Shared by every generatorReport call, so the estimated-prize lines checked below depend on these
// values.
const PrizeSettings kPrizes{11000000, 0.12, 0.5};
}

// Keys rank from largest (rank 1) down, and a tied group takes the largest rank among its places.
TEST(Generator, RanksGiveTiesTheLargestRank) {
    std::array<double, kMatches> keys{};
    for (int m = 0; m < kMatches; ++m)
        keys[m] = m;                  // match 14 largest
    // The three 20s fill places 1 to 3 and all get 3; key 13 is next at rank 4, and key 3, now the
    // smallest, is last at 14.
    keys[0] = keys[1] = keys[2] = 20; // three tied at the top
    const auto rank = rankMatches(keys);
    EXPECT_EQ(rank[0], 3);
    EXPECT_EQ(rank[1], 3);
    EXPECT_EQ(rank[2], 3);
    EXPECT_EQ(rank[13], 4);
    EXPECT_EQ(rank[3], 14);
    // With all fourteen keys equal, every match ties for places 1 to 14 and so gets 14.
    std::array<double, kMatches> equal{};
    for (int r : rankMatches(equal))
        EXPECT_EQ(r, 14);
}

// With untouched settings, only base column A is filled, with sign 1 on every match.
TEST(Generator, DefaultTable) {
    setDecimalSeparator('.');
    const GeneratorSettings s;
    const GeneratorResult r = generateConditions(s);
    for (int m = 0; m < kMatches; ++m) {
        EXPECT_EQ(r.baseColumns[0][m], (std::array<bool, 3>{true, false, false}));
        EXPECT_EQ(r.baseColumns[1][m], (std::array<bool, 3>{}));
        EXPECT_EQ(r.baseColumns[2][m], (std::array<bool, 3>{}));
        EXPECT_EQ(r.groups[0][m], (std::array<bool, 3>{}));
        EXPECT_EQ(r.groups[1][m], (std::array<bool, 3>{}));
    }
    EXPECT_EQ(r.lines.front(), "CBA: Los 14 partidos + fijos");
    EXPECT_EQ(r.lines.back(), "Proceso terminado");

    // An empty memo leaves the name cells as 23 spaces; the default rows tie, so every match ranks
    // 14.
    const GeneratorReport rep = generatorReport(s, {}, kPrizes);
    for (int rank : rep.predictabilityRank)
        EXPECT_EQ(rank, 14);
    EXPECT_EQ(rep.grid[0], (std::vector<std::string>{"", "%1", "%X", "%2", "JRQ.", "14F", "7F",
                                                     "4F", "5 +1", "5 +V"}));
    EXPECT_EQ(rep.grid[1][1], "50.00");
    EXPECT_EQ(rep.grid[1][2], "25.00");
    EXPECT_EQ(rep.grid[1][4], "14");
    EXPECT_EQ(rep.grid[1][5], "1");
    EXPECT_EQ(rep.grid[1][6], "");
    EXPECT_EQ(rep.grid[1][0], std::string(23, ' '));
    EXPECT_EQ(rep.lines, (std::vector<std::string>{"Partidos con más del 75% de probabilidad: 0",
                                                   "Partidos con más del 60% de probabilidad: 0",
                                                   "", "Se esperan: 7 var.,4 equis y 4 doses", "",
                                                   "PREMIO ESTIMADO: 163170"}));
    setDecimalSeparator(',');
}

// Match 1 has no single favourite, so no base column ticks it; match 2's favourite is 1 and match
// 3's is 2.
TEST(Generator, FavouritesZeroesAndEqualThirds) {
    setDecimalSeparator('.');
    GeneratorSettings s;
    s.values[0] = {"40", "40", "20"}; // no favourite
    s.values[1] = {"90", "0", "10"};  // 0 read as 1 %
    s.values[2] = {"10", "20", "70"};
    s.cbb = 2;
    const GeneratorResult r = generateConditions(s);
    for (const auto& bc : r.baseColumns)
        EXPECT_EQ(bc[0], (std::array<bool, 3>{}));
    EXPECT_EQ(r.baseColumns[1][1], (std::array<bool, 3>{true, false, false}));
    EXPECT_EQ(r.baseColumns[1][2], (std::array<bool, 3>{false, false, true}));
    const GeneratorReport rep = generatorReport(s, {}, kPrizes);
    EXPECT_EQ(rep.predictabilityRank[1], 1);
    EXPECT_EQ(rep.lines[0], "Partidos con más del 75% de probabilidad: 1");
    EXPECT_EQ(rep.lines[1], "Partidos con más del 60% de probabilidad: 1");
    EXPECT_EQ(rep.grid[2][2], "01.00");
    EXPECT_EQ(rep.grid[2][8], "U");

    // Equal thirds on every match give an estimated prize of 0.
    GeneratorSettings thirds;
    for (auto& row : thirds.values)
        row = {"33,33333333333333", "33,33333333333333", "33,33333333333333"};
    EXPECT_EQ(generatorReport(thirds, {}, kPrizes).lines.back(), "PREMIO ESTIMADO: 0");

    // Text that is not a number makes generateConditions throw GeneratorError.
    GeneratorSettings bad;
    bad.values[4][1] = "mucho";
    EXPECT_THROW(generateConditions(bad), GeneratorError);
    setDecimalSeparator(',');
}

// Each name cell starts with the two-digit match number; both rows come out 23 characters wide, so
// long names are cut and short ones padded.
TEST(Generator, NamesFromTheFixture) {
    const auto memo = fixtureMemoFromFile({"Athletic Club - Real Sociedad", "Real Madrid - Betis"});
    const GeneratorReport rep = generatorReport(GeneratorSettings{}, memo, kPrizes);
    EXPECT_EQ(rep.grid[1][0], "01 Athletic  - Real Soc");
    EXPECT_EQ(rep.grid[2][0], "02 Real Madrid - Betis ");
}

// A match and its mirror (1 and 2 swapped) are equally predictable: over every
// triple of whole percentages they share their rank, and with base column A
// limited to the single most predictable match neither of a tied pair is
// ticked. The other twelve matches are the least predictable triple there is.
TEST(Generator, MirroredMatchesTie) {
    setDecimalSeparator('.');
    int triples = 0;
    for (int a = 1; a <= 98; ++a) {
        // b stops where a + b = 99, so c is at least 1; over a = 1..98 that is 98 + 97 + ... + 1 =
        // 4851 triples.
        for (int b = 1; a + b <= 99; ++b) {
            const int c = 100 - a - b;
            GeneratorSettings s;
            for (auto& row : s.values)
                row = {"34", "33", "33"};
            s.values[0] = {std::to_string(a), std::to_string(b), std::to_string(c)};
            s.values[1] = {std::to_string(c), std::to_string(b), std::to_string(a)};
            // Base column A may take only one match; a tie for that one place must select neither.
            s.cba = 1;
            const GeneratorReport rep = generatorReport(s, {}, kPrizes);
            ASSERT_EQ(rep.predictabilityRank[0], rep.predictabilityRank[1])
                << a << "/" << b << "/" << c;
            // A tie at the top takes the larger rank, 2, never 1.
            ASSERT_GE(rep.predictabilityRank[0], 2) << a << "/" << b << "/" << c;
            const GeneratorResult r = generateConditions(s);
            for (int m = 0; m < kMatches; ++m)
                ASSERT_EQ(r.baseColumns[0][m], (std::array<bool, 3>{}))
                    << a << "/" << b << "/" << c << " match " << m + 1;
            ++triples;
        }
    }
    EXPECT_EQ(triples, 4851);
    setDecimalSeparator(',');
}

// Different percentages whose keys are equal in whole numbers tie as well:
// the pair is put at the top of its ranking, so a selection of one match
// takes neither of them.
TEST(Generator, EqualKeysOfDifferentTablesTie) {
    setDecimalSeparator('.');
    struct Case {
        std::array<std::string, 3> first, second;
        int ranking; // 0 predictability, 1 home wins, 2 variants
    };
    // Sums of squares match in the first case: 2500 + 900 + 400 = 3800 = 3600 + 100 + 100;
    // likewise 1 + 324 + 6561 = 6886 = 81 + 81 + 6724.
    const Case cases[] = {
        {{"50", "30", "20"}, {"60", "10", "10"}, 0}, // 2500 + 900 + 400 = 3600 + 100 + 100
        {{"1", "18", "81"}, {"9", "9", "82"}, 0},    {{"70", "10", "20"}, {"20", "70", "10"}, 0},
        {{"0", "30", "70"}, {"1", "70", "30"}, 0}, // 0 counts as 1 %
        {{"45", "10", "45"}, {"45", "30", "25"}, 1}, {{"45", "1", "54"}, {"45", "8", "47"}, 2},
        {{"40", "0", "59"}, {"40", "1", "59"}, 2}, // 0 counts as 1 %
    };
    // One filler row per ranking, used for the other twelve matches so that the tested pair sits
    // at the top of that ranking.
    const std::array<std::string, 3> others[] = {
        {"34", "33", "33"}, {"10", "45", "45"}, {"90", "5", "5"}};
    for (const Case& c : cases) {
        GeneratorSettings s;
        for (auto& row : s.values)
            row = others[c.ranking];
        s.values[0] = c.first;
        s.values[1] = c.second;
        // Each base column and group is limited to one match, so a tied pair cannot fill it.
        s.cba = s.cbb = s.cbc = s.gra = s.grb = 1;
        const GeneratorReport rep = generatorReport(s, {}, kPrizes);
        const GeneratorResult r = generateConditions(s);
        const std::string what = c.first[0] + "/" + c.first[1] + "/" + c.first[2];
        // For predictability the pair shares rank 2 and every base column treats both matches
        // alike.
        if (c.ranking == 0) {
            EXPECT_EQ(rep.predictabilityRank[0], 2) << what;
            EXPECT_EQ(rep.predictabilityRank[1], 2) << what;
            for (const auto& bc : r.baseColumns)
                EXPECT_EQ(bc[0], bc[1]) << what;
            continue;
        }
        // For the other two rankings no group picks either match and the last two cells of row 1
        // stay blank.
        for (const auto& group : r.groups)
            for (const auto& match : group)
                EXPECT_EQ(match, (std::array<bool, 3>{})) << what;
        EXPECT_EQ(rep.grid[1][8], "") << what;
        EXPECT_EQ(rep.grid[1][9], "") << what;
    }
    setDecimalSeparator(',');
}

// Shares above 100 % are refused, naming the match and the sign; 100 itself
// and values below 0 (read as 1 %) are taken.
TEST(Generator, SharesAbove100AreRefused) {
    setDecimalSeparator('.');
    struct Case {
        std::size_t match, sign;
        const char* text;
        const char* message; // empty: taken
    };
    // "100,01" is refused as above 100 even with '.' as separator, so the comma is also read as a
    // decimal mark here; huge negatives are taken as 1 %.
    const Case cases[] = {
        {2, 1, "150", "Partido 3, signo X: '150' no vale; escriba un porcentaje no mayor que 100."},
        {0, 0, "100000000000000000000000",
         "Partido 1, signo 1: '100000000000000000000000' no vale; escriba un porcentaje no mayor "
         "que 100."},
        {13, 2, "100,01",
         "Partido 14, signo 2: '100,01' no vale; escriba un porcentaje no mayor que 100."},
        {4, 0, "100", ""},
        {4, 2, "-100000000000000000000000", ""},
    };
    for (const Case& c : cases) {
        GeneratorSettings s;
        s.values[c.match][c.sign] = c.text;
        // An empty message marks input that must be taken by generatorReport.
        if (*c.message == 0) {
            EXPECT_NO_THROW(generatorReport(s, {}, kPrizes)) << c.text;
            continue;
        }
        // Both entry points must refuse the value with the same message naming the 1-based match
        // and the sign.
        for (int pass = 0; pass < 2; ++pass) {
            try {
                if (pass == 0) generateConditions(s);
                if (pass == 1) generatorReport(s, {}, kPrizes);
                // Reached only when the call did not throw.
                ADD_FAILURE() << c.text << " taken";
            } catch (const GeneratorError& e) {
                EXPECT_EQ(e.what(), std::string(c.message));
            }
        }
    }
    setDecimalSeparator(',');
}
