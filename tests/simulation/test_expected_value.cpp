#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <vector>

#include "common/ColumnFile.h"
#include "common/Numbers.h"
#include "common/PackedColumn.h"
#include "common/TextFile.h"
#include "simulation/ExpectedValue.h"
#include "simulation/SimulationColumns.h"

namespace trivenca {
namespace {

EmSettings settings() {
    EmSettings s;
    std::mt19937 rng(21);
    std::uniform_int_distribution<int> pick(0, 3);
    const double ones[] = {40, 50, 60, 70};
    for (std::size_t m = 0; m < 15; ++m) {
        const double a = ones[pick(rng)], b = ones[pick(rng)] - 25;
        s.publicPercents[m] = {a, b / 2, 100 - a - b / 2};
        s.realPercents[m] = {a - 5, b / 2 + 5, 100 - a - b / 2};
    }
    s.money.takings = 11000000;
    s.money.betPrice = 0.5;
    return s;
}

std::vector<OutcomeIndex> someColumns(int n) {
    std::mt19937 rng(6);
    std::uniform_int_distribution<OutcomeIndex> any(0, kOutcomes - 1);
    std::vector<OutcomeIndex> v = {0, kOutcomes - 1};
    while (static_cast<int>(v.size()) < n)
        v.push_back(any(rng));
    return v;
}

// The tables are the same for every case: built once.
class ExpectedValue : public testing::Test {
protected:
    static void SetUpTestSuite() {
        tables = new PrizeTables;
        RunControl rc;
        computeExpectedValue(settings(), {0}, {}, *tables, rc);
    }
    static void TearDownTestSuite() { delete tables; }
    static EmData run(const EmSettings& s, const std::vector<OutcomeIndex>& cols, EmMethod m) {
        RunControl rc;
        return computeExpectedValue(s, cols, {}, *tables, rc, m);
    }
    static PrizeTables* tables;
};
PrizeTables* ExpectedValue::tables = nullptr;

struct Ticks {
    const char* name;
    std::array<bool, 5> categories;
    std::array<bool, 5> distances;
};

const Ticks kTicks[] = {
    {"all", {true, true, true, true, true}, {true, true, true, true, true}},
    {"14 and 12, distance 3", {true, false, true, false, false}, {false, true, false, true, true}},
    {"only 13", {false, true, false, false, false}, {true, true, true, false, false}},
};

// The plain reading: every outcome of the 3^14 by its distance to the column.
EmRow plainRow(const PrizeTables& t, OutcomeIndex s, const Ticks& ticks) {
    int depth = 5;
    for (int k = 4; k >= 0; --k)
        if (ticks.categories[k]) {
            depth = k + 1;
            break;
        }
    EmRow row{};
    const auto ps = packColumn(columnSigns(s));
    for (OutcomeIndex w = 0; w < kOutcomes; ++w) {
        const int f = packedDistance(ps, packColumn(columnSigns(w)));
        if (f == 0) {
            row[0] += t.prize[0][w] * t.realProb[w];
            if (ticks.distances[0]) row[5] += t.realProb[w];
        } else if (f < depth) {
            row[f] += t.prize[f][w] * t.realProb[w];
            if (ticks.distances[f]) row[5] += t.realProb[w];
        }
    }
    row[6] = t.prize[0][s];
    row[8] = t.winners14[s];
    return row;
}

TEST_F(ExpectedValue, SphereSumsEqualTheNeighbourWalk) {
    const auto cols = someColumns(300);
    for (const Ticks& ticks : kTicks) {
        EmSettings s = settings();
        s.categories = ticks.categories;
        s.distances = ticks.distances;
        const EmData walk = run(s, cols, EmMethod::NeighbourWalk);
        const EmData spheres = run(s, cols, EmMethod::SphereSums);
        for (std::size_t i = 0; i < cols.size(); ++i)
            for (std::size_t k = 0; k < 9; ++k)
                EXPECT_NEAR(spheres.rows[i][k], walk.rows[i][k], 1e-9 * std::abs(walk.rows[i][k]))
                    << ticks.name << " column " << i << " row " << k;
        for (int j = 0; j < 3; ++j) {
            EXPECT_NEAR(spheres.mean[j], walk.mean[j], 1e-9 * std::abs(walk.mean[j]));
            EXPECT_NEAR(spheres.sd[j], walk.sd[j], 1e-9 * std::abs(walk.sd[j]));
        }
    }
}

TEST_F(ExpectedValue, WalkEqualsTheScanOfEveryOutcome) {
    for (const Ticks& ticks : kTicks) {
        EmSettings s = settings();
        s.categories = ticks.categories;
        s.distances = ticks.distances;
        const std::vector<OutcomeIndex> cols = {1234567};
        const EmData walk = run(s, cols, EmMethod::NeighbourWalk);
        const EmRow plain = plainRow(*tables, cols[0], ticks);
        for (std::size_t k = 0; k < 9; ++k)
            EXPECT_NEAR(walk.rows[0][k], plain[k], 1e-9 * std::abs(plain[k]))
                << ticks.name << " row " << k;
    }
}

TEST_F(ExpectedValue, OnlyFourteenVisitsNoNeighbour) {
    EmSettings s = settings();
    s.categories = {true, false, false, false, false};
    s.distances = {true, true, true, true, true};
    const auto cols = someColumns(20);
    for (EmMethod m : {EmMethod::NeighbourWalk, EmMethod::SphereSums}) {
        const EmData d = run(s, cols, m);
        for (std::size_t i = 0; i < cols.size(); ++i) {
            const OutcomeIndex x = cols[i];
            EXPECT_EQ(d.rows[i][0], tables->prize[0][x] * tables->realProb[x]);
            EXPECT_EQ(emValue(d.rows[i], s.categories), d.rows[i][0]);
            for (int f = 1; f <= 4; ++f)
                EXPECT_EQ(d.rows[i][f], 0.0);
            EXPECT_EQ(d.rows[i][5], tables->realProb[x]); // distance 0 only
        }
    }
}

EmData smallData(int n) {
    EmData d;
    std::mt19937 rng(2);
    std::uniform_real_distribution<double> u(0.001, 1);
    for (int i = 0; i < n; ++i) {
        d.columns.push_back(static_cast<OutcomeIndex>(i * 95651));
        // signs, goal codes and no Pleno at all, each kept through the data file
        const char* plenos[] = {"1", "X", "2", "21", "M0", ""};
        d.plenos.add(plenos[i % 6]);
        EmRow r{};
        for (int k = 0; k < 7; ++k)
            r[k] = u(rng) * (k == 6 ? 1e5 : 1);
        r[8] = std::floor(u(rng) * 50) + 1;
        d.rows.push_back(r);
    }
    emStatistics(d, {true, true, true, true, true});
    return d;
}

TEST(EmOutput, MaximumColumnsWritesTheFirstAndRejectsTheRest) {
    const EmData d = smallData(50);
    EmOutput out;
    out.maxColumns = 10;
    const EmWritten w = rankAndWrite(d, out);
    EXPECT_EQ(w.input, 50);
    EXPECT_EQ(w.written, 10);
    EXPECT_EQ(w.rejected, 40);
    EXPECT_EQ(splitLines(w.bytes).size(), 10u);
    // the first ten of the unlimited order
    out.maxColumns.reset();
    const auto all = splitLines(rankAndWrite(d, out).bytes);
    const auto ten = splitLines(w.bytes);
    EXPECT_TRUE(std::equal(ten.begin(), ten.end(), all.begin()));
}

TEST(EmOutput, FiltersAndOrder) {
    const EmData d = smallData(40);
    EmOutput out;
    out.orderProb = out.orderPrize = false; // by E.M. alone
    out.emLow = 2;
    out.winnersHigh = 30;
    out.positiveProbOnly = true;
    const EmWritten w = rankAndWrite(d, out);
    std::int64_t expected = 0;
    std::vector<double> ems;
    for (const EmRow& r : d.rows) {
        const double c = emValue(r, out.categories);
        const double z1 = (std::log(r[5]) - d.mean[0]) / d.sd[0];
        if (c >= 2 && r[8] <= 30 && z1 >= 0) ++expected;
    }
    EXPECT_EQ(w.written, expected);
    EXPECT_EQ(w.written + w.rejected, 40);
    // highest E.M. first
    double last = 1e300;
    for (const auto& line : splitLines(w.bytes)) {
        OutcomeIndex x = encodeOutcome(columnFromText(line));
        for (std::size_t i = 0; i < d.columns.size(); ++i)
            if (d.columns[i] == x) {
                const double c = emValue(d.rows[i], out.categories);
                EXPECT_LE(c, last);
                last = c;
            }
    }
}

TEST(EmOutput, DataFileJoinedBackGivesTheSameOutput) {
    for (char sep : {',', '.'}) {
        setDecimalSeparator(sep);
        const EmData d = smallData(30);
        EmOutput out;
        out.dataFile = true;
        out.addInformation = true;
        const EmWritten first = rankAndWrite(d, out);
        EmData joined;
        appendDataFile(first.dataBytes, "a.dce", joined);
        ASSERT_EQ(joined.rows.size(), 30u);
        emStatistics(joined, out.categories);
        const EmWritten again = rankAndWrite(joined, out);
        EXPECT_EQ(again.bytes, first.bytes);
        EXPECT_EQ(again.dataBytes, first.dataBytes);
    }
    setDecimalSeparator(',');
}

TEST(EmOutput, DataFileNameAndBadLines) {
    EXPECT_EQ(dataFilePath("/a/b/cols.txt"), std::filesystem::path("/a/b/cols.dce"));
    EmData d;
    EXPECT_THROW(appendDataFile("111111111111110;1;2;\r\n", "x.dce", d), FileError);
}

TEST(ExpectedValueFiles, ADataLineWithANumberThatIsNotFiniteIsRefused) {
    for (const char* value : {"nan", "inf", "-inf", "NaN", "infinity"}) {
        EmData d;
        const std::string bytes = "111111111111110;1;2;3;4;5;6;7;8;9;\r\n111111111111110;1;2;3;4;" +
                                  std::string(value) + ";6;7;8;9;\r\n";
        try {
            appendDataFile(bytes, "x.dce", d);
            ADD_FAILURE() << value << " taken";
        } catch (const FileError& e) {
            EXPECT_STREQ(e.what(), "La línea 2 del fichero x.dce no es una línea de datos de E.M.");
        }
    }
}

TEST(SimulationColumns, OddCharactersCountAsOneAndAreReported) {
    const auto c =
        parseSimulationColumns("11110111111111\r\n1X2111111111X1\r\n2222222222222X2\r\n");
    ASSERT_EQ(c.indexes.size(), 3u);
    EXPECT_EQ(columnSigns(c.indexes[0]), "11111111111111");
    EXPECT_EQ(columnSigns(c.indexes[1]), "1X2111111111X1");
    EXPECT_EQ(c.plenoDigit, 2);
    ASSERT_EQ(c.faults.size(), 1u);
    EXPECT_EQ(c.faults[0].line, 1);
    EXPECT_EQ(c.faults[0].position, 5);
    EXPECT_EQ(signFaultMessage(c.faults[0]),
              "Línea 1, partido 5: el carácter '0' no es 1, X ni 2; se toma como 1.");
}

// The E.M. and the simulators read columns by the common rule: a line that is
// no column refuses the file naming it (it never turns into a column of 1s),
// blank lines at the end are an editor's and are dropped.
TEST(SimulationColumns, ALineThatIsNoColumnRefusesTheFile) {
    struct Case {
        std::string bytes;
        std::string refusal; // empty when taken
        std::size_t columns;
    };
    const std::string refused =
        " del fichero cols.txt tiene menos de 14 signos; no se ha cargado nada.";
    const Case cases[] = {
        {"1X2\r\n11111111111111\r\n", "La línea 1" + refused, 0},
        {"11111111111111\r\n\r\n11111111111111\r\n", "La línea 2" + refused, 0},
        {"11111111111111\r\n              \r\n22222222222222\r\n", "La línea 2" + refused, 0},
        {"11111111111111\r\n1111111111111\r\n", "La línea 2" + refused, 0},
        {"11111111111111\r\n\r\n  \r\n\t\r\n", "", 1},
        {"11111111111111", "", 1},
        {"\r\n\r\n", "", 0},
        {"", "", 0},
    };
    for (const auto& c : cases) {
        try {
            const auto got = parseSimulationColumns(c.bytes, "cols.txt");
            EXPECT_EQ(c.refusal, "") << c.bytes;
            EXPECT_EQ(got.indexes.size(), c.columns) << c.bytes;
            EXPECT_EQ(got.plenos.ofColumn.size(), c.columns) << c.bytes;
        } catch (const ColumnFileError& e) {
            EXPECT_EQ(e.what(), c.refusal) << c.bytes;
        }
    }
}

// Each line's Pleno al 15 as written: a goal code, a sign or nothing; what
// follows it (an E.M.'s figures) is not part of it.
TEST(SimulationColumns, EachLineKeepsItsPlenoAsWritten) {
    const auto c = parseSimulationColumns("1111111111111121\r\n11111111111111M0\r\n"
                                          "11111111111111X\r\n11111111111111\r\n"
                                          "111111111111112\t0,5\r\n11111111111111x\r\n"
                                          "1111111111111121\r\n");
    const std::vector<std::string> expected = {"21", "M0", "X", "", "2", "", "21"};
    ASSERT_EQ(c.plenos.ofColumn.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i)
        EXPECT_EQ(c.plenos.of(i), expected[i]) << i;
    EXPECT_EQ(c.plenos.codes.size(), 5u); // each code once
}

// The E.M. writes each column with its own Pleno, also through the data file.
TEST_F(ExpectedValue, GoalCodePlenosAreWrittenBack) {
    RunControl rc;
    const auto cols = parseSimulationColumns("111X11111211X121\r\n11111111111111M0\r\n"
                                             "2222222222222X\r\n");
    EmSettings s = settings();
    s.categories = {true, false, false, false, false};
    const EmData d = computeExpectedValue(s, cols.indexes, cols.plenos, *tables, rc);
    EmOutput out;
    out.dataFile = true;
    const EmWritten w = rankAndWrite(d, out);
    auto lines = splitLines(w.bytes);
    std::sort(lines.begin(), lines.end());
    EXPECT_EQ(lines,
              (std::vector<std::string>{"11111111111111M0", "111X11111211X121", "2222222222222X"}));
    EmData joined;
    appendDataFile(w.dataBytes, "a.dce", joined);
    emStatistics(joined, out.categories);
    out.dataFile = false;
    EXPECT_EQ(rankAndWrite(joined, out).bytes, w.bytes);
}

} // namespace
} // namespace trivenca

namespace trivenca {
// With no output chosen, one computed file is named by the three weights and
// joined data files by the probability and prize weights, "F" and the lowest
// E.M. typed.
TEST(EmOutput, DefaultNames) {
    EmOutput out;
    out.weightProb = 58;
    out.weightEm = 32;
    out.weightPrize = 10;
    const std::filesystem::path data = std::filesystem::path("/datos") / "parcial.dce";
    EXPECT_EQ(emDefaultOutput(data, out), std::filesystem::path("/datos/58_32_10.txt"));
    const struct {
        const char* lowest;
        const char* name;
    } cases[] = {{"0", "5810F0.txt"}, {"1,5", "5810F1.5.txt"}, {"2.25", "5810F2.25.txt"}};
    for (const auto& c : cases)
        EXPECT_EQ(emFilesDefaultOutput(data, out, c.lowest),
                  std::filesystem::path("/datos") / c.name)
            << c.lowest;
}
} // namespace trivenca
