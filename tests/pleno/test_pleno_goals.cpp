#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <filesystem>

#include "common/Numbers.h"
#include "common/TextFile.h"
#include "pleno/PlenoGoals.h"
#include "support/TempFolder.h"

using namespace trivenca;

namespace {

PlenoSettings twoRows(std::array<double, 4> home, std::array<double, 4> away) {
    PlenoSettings s;
    for (auto& m : s.valuations)
        m = {50, 25, 25};
    s.goals[0] = home;
    s.goals[1] = away;
    return s;
}

std::string code(const std::string& line) {
    return line.substr(14);
}

TEST(PlenoGoals, SharesOfBothLayouts) {
    auto s = twoRows({50, 30, 15, 5}, {40, 30, 20, 10});
    const auto shares = goalShares(s);
    EXPECT_DOUBLE_EQ(shares[0], 20);
    EXPECT_DOUBLE_EQ(shares[15], 0.5);
    s.fourRows = true;
    s.goals[2][3] = 7;
    EXPECT_DOUBLE_EQ(goalShares(s)[11], 7);
    EXPECT_EQ(goalCode(3), "0M");
    EXPECT_EQ(goalCode(12), "M0");
}

TEST(PlenoGoals, ColumnProbability) {
    PlenoSettings s;
    for (auto& m : s.valuations)
        m = {50, 25, 25};
    s.valuations[0] = {0, 10, 90};
    // "1" at match 1 is valued 0: read as 0.01; "x" counts as "2"
    EXPECT_DOUBLE_EQ(columnProbability("11111111111111", s), 0.01 * std::pow(0.5, 13));
    EXPECT_DOUBLE_EQ(columnProbability("x1111111111111", s), 0.9 * std::pow(0.5, 13));
}

// Ten columns of falling probability, one goal share of 100: all take it.
std::vector<std::string> tenColumns() {
    std::vector<std::string> lines;
    for (int i = 0; i < 10; ++i) {
        std::string c(14, '1');
        for (int k = 0; k < i; ++k)
            c[static_cast<std::size_t>(k)] = 'X';
        lines.push_back(c);
    }
    return lines;
}

TEST(PlenoGoals, ByCountRemaindersAndOrder) {
    setDecimalSeparator(',');
    // shares 20, 12, 8 then 60 on 2-2: quotas 2, 1, 0, 6; remainders 0, .2,
    // .8, 0: the .8 of "0-2" takes the missing column before the .2
    PlenoSettings s;
    for (auto& m : s.valuations)
        m = {50, 25, 25};
    s.criterion = PlenoCriterion::ColumnCount;
    s.fourRows = true;
    s.goals[0] = {20, 12, 8, 0};
    s.goals[2][2] = 60;
    RunControl rc;
    auto r = assignPleno(plenoInputFromLines(tenColumns()), s, rc);
    EXPECT_EQ(r.counts[0], 2);
    EXPECT_EQ(r.counts[1], 1);
    EXPECT_EQ(r.counts[2], 1);
    EXPECT_EQ(r.counts[10], 6);
    // the most probable columns (file order here) take the largest quota
    ASSERT_EQ(r.lines.size(), 10u);
    EXPECT_EQ(r.lines[0], "11111111111111"
                          "22");
    EXPECT_EQ(code(r.lines[5]), "22");
    EXPECT_EQ(code(r.lines[6]), "00");
    EXPECT_EQ(r.memo1[0], "Número de columnas a tratar: 10");
    EXPECT_EQ(r.memo1[3], "2-2: 6");
    EXPECT_EQ(r.memo1[r.memo1.size() - 4], "0-0:20,00 0-1:12,00 0-2:08,00 0-M:00,00");
    EXPECT_EQ(r.memo2[4], "2-2: 6");
    EXPECT_EQ(r.memo2[5], "0-0: 2");
    // least likely first: the smallest quota above 0 goes first
    s.leastLikelyFirst = true;
    r = assignPleno(plenoInputFromLines(tenColumns()), s, rc);
    EXPECT_EQ(code(r.lines[0]), "01");
    EXPECT_EQ(r.counts[10], 6);

    // shares adding to 90: "0-0" takes what the remainders leave missing
    s.leastLikelyFirst = false;
    s.goals = {};
    s.goals[0][0] = 45;
    s.goals[1][1] = 45;
    std::vector<std::string> eleven = tenColumns();
    eleven.push_back("22222222222222");
    r = assignPleno(plenoInputFromLines(eleven), s, rc);
    EXPECT_EQ(r.counts[0], 6);
    EXPECT_EQ(r.counts[5], 5);
}

TEST(PlenoGoals, ByCumulativeProbability) {
    // four columns: probabilities 0.5^14 x (1, 1/2, 1/4, 1/8) relative
    PlenoSettings s;
    for (auto& m : s.valuations)
        m = {50, 25, 25};
    s.fourRows = true;
    const double unit = std::pow(0.5, 14);
    // a result share just above the first column, the rest on "M-M"
    s.goals[1][1] = unit * 100 * 1.2;
    s.goals[3][3] = unit * 100 * 0.5;
    const std::vector<std::string> cols = {"X1111111111111", "11111111111111", "XX111111111111",
                                           "XXX11111111111"};
    RunControl rc;
    const auto r = assignPleno(plenoInputFromLines(cols), s, rc);
    // the output goes from the most probable column down
    ASSERT_EQ(r.lines.size(), 4u);
    EXPECT_EQ(r.lines[0], "11111111111111"
                          "11");
    EXPECT_EQ(r.lines[1], "X1111111111111"
                          "MM"); // sum 1.5 units: past 1.2, within 1.7
    // the sum passes every share: the least likely result ("0-0" first
    // among the zero shares)
    EXPECT_EQ(code(r.lines[2]), "00");
    EXPECT_EQ(code(r.lines[3]), "00");
    EXPECT_EQ(r.memo1[0], "Total Cols: 4");
    EXPECT_EQ(r.memo1[4].substr(0, 5), "1-1: ");
    EXPECT_EQ(r.memo2[4], "0-0: 2");
    EXPECT_EQ(r.memo2[5], "M-M: 1");
    EXPECT_EQ(r.memo2[6], "1-1: 1");
    EXPECT_EQ(r.memo2[7], "M-2: 0");
}

// Goal shares and sign valuations have the bound of every valuation: beyond
// it, or a negative share, the window and the command refuse naming the field.
TEST(PlenoGoals, ValuesBeyondTheBoundAreRefusedNamingTheField) {
    struct Case {
        bool goal;
        std::size_t row, column;
        const char* text;
        const char* message; // empty: taken
    };
    const Case cases[] = {
        {true, 0, 0, "1000000000000000000000",
         "Goles, fila 1, columna 1: el valor (1000000000000000000000) está fuera de los límites, "
         "de -1000000000 a 1000000000."},
        {true, 1, 3, "1000000001",
         "Goles, fila 2, columna 4: el valor (1000000001) está fuera de los límites, de "
         "-1000000000 a 1000000000."},
        {true, 1, 3, "-5", "Goles, fila 2, columna 4: el porcentaje (-5) no puede ser negativo."},
        {false, 2, 1, "-1000000001",
         "Valoración del partido 3, signo X: el valor (-1000000001) está fuera de los límites, de "
         "-1000000000 a 1000000000."},
        {true, 0, 2, "1000000000", ""},
        {false, 2, 1, "-1000000000", ""},
    };
    for (const Case& c : cases) {
        PlenoValuationTexts t;
        for (auto& m : t.signs)
            m = {"50", "25", "25"};
        for (auto& r : t.goals)
            r = {"40", "30", "20", "10"};
        (c.goal ? t.goals[c.row][c.column] : t.signs[c.row][c.column]) = c.text;
        PlenoSettings s;
        try {
            setPlenoNumbers(s, t);
            EXPECT_EQ(std::string(c.message), "") << c.text;
        } catch (const std::invalid_argument& e) {
            EXPECT_EQ(std::string(e.what()), c.message) << c.text;
        }
    }
}

// Shares far past 100 (as an engine caller could still pass) give every
// column one result at most, without an overflowing count or an endless
// hand-out of remainders.
TEST(PlenoGoals, HugeSharesStillGiveEveryColumnOneResult) {
    for (const double huge : {1e21, 1e9, 150.0}) {
        PlenoSettings s;
        for (auto& m : s.valuations)
            m = {50, 25, 25};
        s.criterion = PlenoCriterion::ColumnCount;
        s.fourRows = true;
        s.goals[1][2] = huge;
        s.goals[3][0] = 0.5;
        RunControl rc;
        const auto r = assignPleno(plenoInputFromLines(tenColumns()), s, rc);
        ASSERT_EQ(r.lines.size(), 10u) << huge;
        EXPECT_EQ(r.counts[6], 10) << huge; // "1-2"
        EXPECT_EQ(r.memo1[3], "1-2: 10") << huge;
    }
}

TEST(PlenoGoals, AStopEndsTheWorkAndWritesNothing) {
    const auto dir = test::freshDir("pleno_stop");
    writeFileAtomic(dir / "in.txt", "11111111111111\r\n22222222222222\r\n");
    std::atomic<bool> stop{true};
    RunControl rc({}, &stop);
    for (const auto criterion :
         {PlenoCriterion::CumulativeProbability, PlenoCriterion::ColumnCount}) {
        PlenoSettings s = twoRows({50, 30, 15, 5}, {40, 30, 20, 10});
        s.criterion = criterion;
        const auto r = runPleno(dir / "in.txt", dir / "out.txt", s, rc);
        EXPECT_TRUE(r.stopped);
        EXPECT_TRUE(r.lines.empty());
        EXPECT_FALSE(std::filesystem::exists(dir / "out.txt"));
    }
    std::filesystem::remove_all(dir);
}

TEST(PlenoGoals, CopyFromInputAndFiles) {
    const auto dir = test::freshDir("pleno");
    writeFileAtomic(dir / "in.txt", "11111111111111M1\r\n22222222222222\r\n");
    writeFileAtomic(dir / "red.txt", "22222222222222\r\n");
    PlenoSettings s;
    s.criterion = PlenoCriterion::CopyFromInput;
    RunControl rc;
    try {
        runPleno(dir / "in.txt", dir / "red.txt", s, rc);
        FAIL();
    } catch (const std::invalid_argument& e) {
        EXPECT_EQ(std::string(e.what()), kPlenoNeedsCodesMessage);
    }
    EXPECT_EQ(readFileBytes(dir / "red.txt"), "22222222222222\r\n");
    writeFileAtomic(dir / "in.txt", "11111111111111M1\r\n2222222222222221\r\n2222222222222200\r\n");
    writeFileAtomic(dir / "red.txt", "22222222222222\r\n1X111111111111\r\n11111111111111MM\r\n");
    const auto r = runPleno(dir / "in.txt", dir / "red.txt", s, rc);
    EXPECT_EQ(readFileBytes(dir / "red.txt"),
              "2222222222222221\r\n1X111111111111\r\n11111111111111M1\r\n");
    EXPECT_EQ(r.notFound, 1u);
    EXPECT_EQ(r.memo1[0], "No encontrada 1: 1X111111111111");
    EXPECT_THROW(runPleno(dir / "in.txt", dir / "in.txt", s, rc), FileError);

    // valuation files: 16 or 18 lines
    std::string v;
    for (int m = 0; m < 14; ++m)
        v += "50;25;25\r\n";
    writeFileAtomic(dir / "v15.txt", v + "1;2;3\r\n");
    try {
        readPlenoValuations(dir / "v15.txt");
        FAIL();
    } catch (const FileError& e) {
        EXPECT_EQ(std::string(e.what()), kPlenoValuationLinesMessage);
    }
    writeFileAtomic(dir / "v16.txt", v + "50;30;15;5\r\n40;30;20;10\r\n");
    const auto texts = readPlenoValuations(dir / "v16.txt");
    EXPECT_FALSE(texts.fourRows);
    EXPECT_EQ(texts.goals[1][3], "10");
    PlenoSettings n;
    setPlenoNumbers(n, texts);
    EXPECT_DOUBLE_EQ(goalShares(n)[15], 0.5);
    auto bad = texts;
    bad.goals[0][1] = "abc";
    EXPECT_THROW(setPlenoNumbers(n, bad), std::invalid_argument);
    // a value with a NUL or another control character is quoted readably,
    // so the message is not cut short
    bad.goals[0][1] = std::string("2\0"
                                  "5\x1d",
                                  4);
    try {
        setPlenoNumbers(n, bad);
        FAIL();
    } catch (const std::invalid_argument& e) {
        EXPECT_EQ(std::string(e.what()).rfind("'2?5?' no es un número válido", 0), 0u) << e.what();
    }
    writeFileAtomic(dir / "v18.txt", v + "1;2;3;4\r\n5;6;7;8\r\n9;10;11;12\r\n13;14;15;16\r\n");
    EXPECT_TRUE(readPlenoValuations(dir / "v18.txt").fourRows);

    // criterion 0 on files: every output line carries a goal code
    s.criterion = PlenoCriterion::CumulativeProbability;
    setPlenoNumbers(s, texts);
    const auto out = runPleno(dir / "in.txt", dir / "out.txt", s, rc);
    for (const auto& line : splitLines(readFileBytes(dir / "out.txt")))
        EXPECT_EQ(line.size(), 16u);
    std::filesystem::remove_all(dir);
}

} // namespace
