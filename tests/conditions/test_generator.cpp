#include <gtest/gtest.h>

#include "common/Numbers.h"
#include "conditions/Generator.h"
#include "fixture/Fixture.h"

using namespace trivenca;

namespace {
const PrizeSettings kPrizes{11000000, 0.12, 0.5};
}

TEST(Generator, RanksGiveTiesTheLargestRank) {
    std::array<double, kMatches> keys{};
    for (int m = 0; m < kMatches; ++m)
        keys[m] = m;                  // match 14 largest
    keys[0] = keys[1] = keys[2] = 20; // three tied at the top
    const auto rank = rankMatches(keys);
    EXPECT_EQ(rank[0], 3);
    EXPECT_EQ(rank[1], 3);
    EXPECT_EQ(rank[2], 3);
    EXPECT_EQ(rank[13], 4);
    EXPECT_EQ(rank[3], 14);
    std::array<double, kMatches> equal{};
    for (int r : rankMatches(equal))
        EXPECT_EQ(r, 14);
}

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

    GeneratorSettings thirds;
    for (auto& row : thirds.values)
        row = {"33,33333333333333", "33,33333333333333", "33,33333333333333"};
    EXPECT_EQ(generatorReport(thirds, {}, kPrizes).lines.back(), "PREMIO ESTIMADO: 0");

    GeneratorSettings bad;
    bad.values[4][1] = "mucho";
    EXPECT_THROW(generateConditions(bad), GeneratorError);
    setDecimalSeparator(',');
}

TEST(Generator, NamesFromTheFixture) {
    const auto memo = fixtureMemoFromFile({"Athletic Club - Real Sociedad", "Real Madrid - Betis"});
    const GeneratorReport rep = generatorReport(GeneratorSettings{}, memo, kPrizes);
    EXPECT_EQ(rep.grid[1][0], "01 Athletic  - Real Soc");
    EXPECT_EQ(rep.grid[2][0], "02 Real Madrid - Betis ");
}
