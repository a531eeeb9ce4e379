#include <gtest/gtest.h>

#include "common/Numbers.h"
#include "reduction/ExchangeSort.h"
#include "reduction/Guarantee.h"

using namespace trivenca;

TEST(Guarantee, ExchangeSortKeepsItsOrderOfEqualKeys) {
    std::vector<int> keys = {3, 1, 3, 2, 1, 3};
    std::vector<char> rows = {'a', 'b', 'c', 'd', 'e', 'f'};
    exchangeSort(keys, 0, 5, [&](std::ptrdiff_t i, std::ptrdiff_t j) { std::swap(rows[i], rows[j]); });
    EXPECT_EQ(keys, (std::vector<int>{1, 1, 2, 3, 3, 3}));
    // equal keys do not keep their first order: this is the order the
    // listings and reports have always had
    EXPECT_EQ(std::string(rows.begin(), rows.end()), "ebdfac");
}

TEST(Guarantee, ClassicReport) {
    setDecimalSeparator(',');
    RunControl rc;
    const std::vector<std::string> same = {"11111111111111", "X1111111111111"};
    const PrizeEvaluation all = evaluatePrizes(same, same, rc);
    const auto lines = classicGuaranteeLines(all);
    EXPECT_EQ(lines[0], "Columnas  Por.    Acum.    Ac    Col.");
    EXPECT_EQ(lines[2], "      2\t  100,00\t  100,00\t   14     1");
    EXPECT_EQ(lines[4], "      0\t  00,00\t  100,0\t   13" "5000 -    0");
    for (const auto& l : lines) EXPECT_EQ(l.find("sin premio"), std::string::npos);

    const std::vector<std::string> mothers = {"11111111111111", "1111111111111X", "11111111111XXX",
                                              "1111111XXXXXXX"};
    const std::vector<std::string> daughters = {"11111111111111", "11111111111112"};
    const PrizeEvaluation e = evaluatePrizes(mothers, daughters, rc);
    EXPECT_EQ(e.classes, (std::array<std::int64_t, 6>{1, 1, 0, 1, 0, 1}));
    EXPECT_EQ(e.ranges[0][0], (std::array<int, 2>{2, 2})); // best 13: both daughters hit 13
    EXPECT_EQ(e.ranges[2][2], (std::array<int, 2>{2, 2})); // best 11: both daughters hit 11
    const auto report = classicGuaranteeLines(e);
    EXPECT_EQ(report[4], "      1\t  25,00\t  50,00\t   13   2 -    2");
    EXPECT_EQ(report[5], std::string(27, ' ') + "12   0 -    0");
    // no result falls in class 10: neither its block nor the no-prize line
    for (const auto& l : report) EXPECT_EQ(l.find("sin premio"), std::string::npos);
    EXPECT_EQ(report.back(), "");

    const ReductionPercentages p = reductionPercentages(evaluatePrizes({"11111111111111"}, {"11111111111111"}, rc));
    EXPECT_EQ(p.p14, "100,00");
    EXPECT_EQ(p.none, "0,00         Sin Premio");
}

TEST(Guarantee, JumpsGroupEqualProfiles) {
    setDecimalSeparator('.');
    RunControl rc;
    const std::vector<std::string> mothers = {"11111111111111", "X1111111111111", "1X111111111111",
                                              "XX111111111111"};
    const std::vector<std::string> daughters = {"11111111111111"};
    const auto lines = jumpGuaranteeLines(mothers, daughters, rc);
    ASSERT_EQ(lines.size(), 7u);
    EXPECT_EQ(lines[0], "   14    13    12    11    10     9  nCol       %       %Acum");
    EXPECT_EQ(lines[2], "    1     0     0     0     0     0     1     25.00     25.00");
    EXPECT_EQ(lines[3], "    0     1     0     0     0     0     2     50.00     75.00");
    EXPECT_EQ(lines[4], "    0     0     1     0     0     0     1     25.00    100.00");
    EXPECT_EQ(lines[6], "Saltos: 3");
    setDecimalSeparator(',');
}
