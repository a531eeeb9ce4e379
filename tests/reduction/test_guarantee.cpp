/*
 * Checks the guarantee figures for a reduction. exchangeSort's order for equal keys must stay
 * fixed. evaluatePrizes must sort each mother result by the best hits among the played daughter
 * columns and record the ranges of daughters per hit level. The classic, jump and percentage
 * reports must be formatted from those figures under the chosen decimal separator. The
 * outcome-table path for many results must match a plain comparison, and mother lists must be read
 * by the column-file rule.
 */
#include <gtest/gtest.h>

#include "support/TempFolder.h"

#include <fstream>

#include "common/ColumnFile.h"
#include "common/Numbers.h"
#include "reduction/ExchangeSort.h"
#include "reduction/Guarantee.h"

using namespace trivenca;

TEST(Guarantee, ExchangeSortKeepsItsOrderOfEqualKeys) {
    std::vector<int> keys = {3, 1, 3, 2, 1, 3};
    std::vector<char> rows = {'a', 'b', 'c', 'd', 'e', 'f'};
    // The sort runs over indices 0 to 5 inclusive and calls the swap callback for each exchange,
    // so rows move together with their keys.
    exchangeSort(keys, 0, 5,
                 [&](std::ptrdiff_t i, std::ptrdiff_t j) { std::swap(rows[i], rows[j]); });
    EXPECT_EQ(keys, (std::vector<int>{1, 1, 2, 3, 3, 3}));
    // equal keys do not keep their first order: this is the order the
    // listings and reports have always had
    EXPECT_EQ(std::string(rows.begin(), rows.end()), "ebdfac");
}

TEST(Guarantee, ClassicReport) {
    // The expected strings below use a comma as the decimal separator.
    setDecimalSeparator(',');
    RunControl rc;
    const std::vector<std::string> same = {"11111111111111", "X1111111111111"};
    const PrizeEvaluation all = evaluatePrizes(same, same, rc);
    const auto lines = classicGuaranteeLines(all);
    EXPECT_EQ(lines[0], "Columnas  Por.    Acum.    Ac    Col.");
    EXPECT_EQ(lines[2], "      2\t  100,00\t  100,00\t   14     1");
    EXPECT_EQ(lines[4], "      0\t  00,00\t  100,0\t   13"
                        "5000 -    0");
    for (const auto& l : lines)
        EXPECT_EQ(l.find("sin premio"), std::string::npos);

    const std::vector<std::string> mothers = {"11111111111111", "1111111111111X", "11111111111XXX",
                                              "1111111XXXXXXX"};
    const std::vector<std::string> daughters = {"11111111111111", "11111111111112"};
    const PrizeEvaluation e = evaluatePrizes(mothers, daughters, rc);
    // Classes count results by best hits: index 0 means 14, 1 means 13, up to 5 for fewer than 10.
    // The four mothers score 14, 13 (against both daughters), 11 and 7, giving 1,1,0,1,0,1.
    EXPECT_EQ(e.classes, (std::array<std::int64_t, 6>{1, 1, 0, 1, 0, 1}));
    EXPECT_EQ(e.ranges[0][0], (std::array<int, 2>{2, 2})); // best 13: both daughters hit 13
    EXPECT_EQ(e.ranges[2][2], (std::array<int, 2>{2, 2})); // best 11: both daughters hit 11
    const auto report = classicGuaranteeLines(e);
    // One column of four results is 25,00 %, and the cumulative share with the 14 class is 50,00.
    EXPECT_EQ(report[4], "      1\t  25,00\t  50,00\t   13   2 -    2");
    EXPECT_EQ(report[5], std::string(27, ' ') + "12   0 -    0");
    // no result falls in class 10: neither its block nor the no-prize line
    for (const auto& l : report)
        EXPECT_EQ(l.find("sin premio"), std::string::npos);
    // The report ends with an empty line.
    EXPECT_EQ(report.back(), "");

    const ReductionPercentages p =
        reductionPercentages(evaluatePrizes({"11111111111111"}, {"11111111111111"}, rc));
    EXPECT_EQ(p.p14, "100,00");
    EXPECT_EQ(p.none, "0,00         Sin Premio");
}

TEST(Guarantee, FourteenShareCountsResultsNotPlayedColumns) {
    setDecimalSeparator(',');
    RunControl rc;
    struct Case {
        std::vector<std::string> results, played;
        const char* p14;
    };
    // The p14 share divides by the number of results, so a duplicated result that hits counts
    // twice and an extra played column changes nothing.
    const Case cases[] = {
        // a nodriza outside the survivors beside the one survivor
        {{"1X21X21X21X21X"}, {"22222222222222", "1X21X21X21X21X"}, "100,00"},
        {{"11111111111111", "X1111111111111"}, {"11111111111111"}, "50,00"},
        {{"11111111111111", "11111111111111"}, {"11111111111111"}, "100,00"}, // twice survived
        {{"11111111111111"}, {"22222222222222"}, "0,00"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(reductionPercentages(evaluatePrizes(c.results, c.played, rc)).p14, c.p14)
            << c.results.size() << " " << c.played.size();
}

TEST(Guarantee, JumpsGroupEqualProfiles) {
    setDecimalSeparator('.');
    RunControl rc;
    const std::vector<std::string> mothers = {"11111111111111", "X1111111111111", "1X111111111111",
                                              "XX111111111111"};
    const std::vector<std::string> daughters = {"11111111111111"};
    const auto lines = jumpGuaranteeLines(mothers, daughters, rc);
    // Four mothers give three distinct hit profiles: one at 14, two at 13 and one at 12. Each
    // profile takes one line, with its count and percentage.
    ASSERT_EQ(lines.size(), 7u);
    EXPECT_EQ(lines[0], "   14    13    12    11    10     9  nCol       %       %Acum");
    EXPECT_EQ(lines[2], "    1     0     0     0     0     0     1     25.00     25.00");
    EXPECT_EQ(lines[3], "    0     1     0     0     0     0     2     50.00     75.00");
    EXPECT_EQ(lines[4], "    0     0     1     0     0     0     1     25.00    100.00");
    EXPECT_EQ(lines[6], "Saltos: 3");
    // Restores the comma separator so that tests run after this one see the default.
    setDecimalSeparator(',');
}

TEST(Guarantee, ManyResultsGiveTheSameFiguresThroughTheOutcomeTable) {
    // 11 triples: enough results for the played columns to mark their
    // surroundings instead of being compared with every result
    std::vector<std::string> results;
    // Decodes r as eleven base-3 digits over 1X2 in the first eleven signs and leaves the last
    // three as '1', so all 3^11 = 177147 combinations appear once.
    for (int r = 0; r < 177147; ++r) {
        std::string c(14, '1');
        int x = r;
        for (int m = 0; m < 11; ++m, x /= 3)
            c[m] = "1X2"[x % 3];
        results.push_back(c);
    }
    std::vector<std::string> played;
    for (int i = 0; i < 40; ++i)
        played.push_back(results[static_cast<std::size_t>(i * 4421 % 177147)]);
    played.push_back(played[3]); // a column played twice counts twice
    RunControl rc;
    const PrizeEvaluation fast = evaluatePrizes(results, played, rc);

    PrizeEvaluation plain;
    // Each range starts as the pair {5000, 0}, so the first real count replaces both the minimum
    // and the maximum.
    for (auto& cls : plain.ranges)
        for (auto& r : cls)
            r = {5000, 0};
    for (const auto& res : results) {
        // h[n] counts how many played columns share exactly n signs with this result.
        std::array<int, 15> h{};
        for (const auto& p : played) {
            int hits = 0;
            for (int m = 0; m < 14; ++m)
                hits += res[m] == p[m];
            ++h[hits];
        }
        // Best stays 5, the no-prize class, unless some column reaches 14, 13, 12, 11 or 10 hits.
        int best = 5;
        for (int k = 0; k < 5; ++k)
            if (h[14 - k] > 0) {
                best = k;
                break;
            }
        ++plain.classes[best];
        // The range is recorded only for prize classes 13 to 10. For each level k from the
        // result's own class down to 10 hits, the loop records the smallest and largest number of
        // columns hitting 14-k.
        for (int k = std::max(best, 1); best >= 1 && best <= 4 && k <= 4; ++k) {
            auto& r = plain.ranges[best - 1][k - 1];
            r[0] = std::min(r[0], h[14 - k]);
            r[1] = std::max(r[1], h[14 - k]);
        }
    }
    EXPECT_EQ(fast.classes, plain.classes);
    // Only the pairs with k at or after c are filled by the reference, so only those are compared.
    for (int c = 0; c < 4; ++c)
        for (int k = c; k < 4; ++k)
            EXPECT_EQ(fast.ranges[c][k], plain.ranges[c][k]) << c << " " << k;
}

// The mother and daughter lists are read by the column-file rule: a file that
// is not a column file is refused naming its line, not evaluated.
TEST(Guarantee, ListsAreReadByTheColumnFileRule) {
    const auto dir = test::freshDir("guarantee_files");
    // CRLF endings and trailing empty lines test how line ends and blank lines are read.
    std::ofstream(dir / "madre.txt", std::ios::binary)
        << "1X21X21X21X21X\r\n11111111111111\r\n\r\n";
    std::ofstream(dir / "nota.txt", std::ios::binary) << "Garantías\r\n135000\r\n";
    std::ofstream(dir / "cortas.txt", std::ios::binary) << "\r\n1X\r\n\r\n";
    const auto mothers = readColumnLines(dir / "madre.txt", 15);
    ASSERT_EQ(mothers.size(), 2u); // the empty last line is no column
    RunControl control;
    const PrizeEvaluation e = evaluatePrizes(mothers, mothers, control);
    // Each mother is also played, so both results land in the 14-hit class.
    EXPECT_EQ(e.results, 2);
    EXPECT_EQ(e.classes[0], 2);
    struct Case {
        const char* file;
        int line;
    };
    for (const Case c : {Case{"nota.txt", 1}, Case{"cortas.txt", 1}}) {
        try {
            readColumnLines(dir / c.file, 15);
            ADD_FAILURE() << c.file;
        } catch (const ColumnFileError& err) {
            EXPECT_EQ(std::string(err.what())
                          .rfind("La línea " + std::to_string(c.line) + " del fichero " + c.file +
                                     " tiene menos de 14 signos",
                                 0),
                      0u)
                << err.what();
        }
    }
}
