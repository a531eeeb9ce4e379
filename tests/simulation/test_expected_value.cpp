/*
 * Tests the expected-value (E.M.) engine, its ranked output writer and the readers of column and
 * data files. One set of prize tables is built per suite from seeded settings. The neighbour walk
 * and the sphere sums are checked against each other and against slow scans written out in the
 * test. Output tests build seeded rows with smallData, run emStatistics, then compare rankAndWrite
 * with plainWrite, a loop that ranks, filters and formats line by line. Tests that change the
 * global decimal separator set it back to ',' at their end, because later tests format text with
 * it.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <charconv>
#include <chrono>
#include <cmath>
#include <optional>
#include <random>
#include <stdexcept>
#include <thread>
#include <vector>

#include "common/ColumnFile.h"
#include "common/Nearest.h"
#include "common/Numbers.h"
#include "common/PackedColumn.h"
#include "common/TextFile.h"
#include "simulation/ExpectedValue.h"
#include "simulation/SimulationColumns.h"
#include "support/PlainSpheres.h"

namespace trivenca {
namespace {

// Seeded settings, so every run sees the same percents. For each of the 15 matches the public
// split is a, b/2 and the rest, and the real split moves 5 points from the first sign to the
// second; both still sum to 100.
EmSettings settings() {
    EmSettings s;
    std::mt19937 rng(21);
    std::uniform_int_distribution<int> pick(0, 3);
    const double ones[] = {40, 50, 60, 70};
    for (std::size_t m = 0; m < 15; ++m) {
        // Example: picks giving a = 50 and b = 60 - 25 = 35 make public {50, 17.5, 32.5} and real
        // {45, 22.5, 32.5}.
        const double a = ones[pick(rng)], b = ones[pick(rng)] - 25;
        s.publicPercents[m] = {a, b / 2, 100 - a - b / 2};
        s.realPercents[m] = {a - 5, b / 2 + 5, 100 - a - b / 2};
    }
    s.money.takings = 11000000;
    s.money.betPrice = 0.5;
    return s;
}

// The column's digits 0, 1, 2 as the data file writes them.
std::string columnDigits(OutcomeIndex x) {
    // Base-3 digits, least significant first, one per match. For example, x = 5 gives 5 % 3 = 2,
    // then 1 % 3 = 1, then zeros: "21000…".
    std::string d;
    for (int m = 0; m < kMatches; ++m, x /= 3)
        d += static_cast<char>('0' + x % 3);
    return d;
}

// The first and last outcome indexes are always included, so the edges of the table are covered;
// seeded random indexes fill up to n. With n below 2 the two edges are still returned.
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
    // The run over column 0 is discarded. What the suite keeps is the tables object passed in by
    // reference, which every later run and direct read in these tests uses.
    static void SetUpTestSuite() {
        tables = new PrizeTables;
        RunControl rc;
        computeExpectedValue(settings(), {0}, {}, *tables, rc);
    }
    static void TearDownTestSuite() { delete tables; }
    // Each run gets a fresh RunControl and no plenos, and reads the shared tables.
    static EmData run(const EmSettings& s, const std::vector<OutcomeIndex>& cols, EmMethod m) {
        RunControl rc;
        return computeExpectedValue(s, cols, {}, *tables, rc, m);
    }
    // Allocated in SetUpTestSuite and deleted in TearDownTestSuite, so it is valid only inside the
    // test cases of this fixture.
    static PrizeTables* tables;
};
PrizeTables* ExpectedValue::tables = nullptr;

// Indexes 0 to 4 of categories and distances: the highest ticked category sets how many distances
// carry prizes, and each ticked distance adds its outcomes' probability to row 5.
struct Ticks {
    const char* name;
    std::array<bool, 5> categories;
    std::array<bool, 5> distances;
};

// The three sets cover every box, gaps in both arrays, and distances ticked beyond the deepest
// category. For "only 13" the depth is 2, so distance 2 is ignored.
const Ticks kTicks[] = {
    {"all", {true, true, true, true, true}, {true, true, true, true, true}},
    {"14 and 12, distance 3", {true, false, true, false, false}, {false, true, false, true, true}},
    {"only 13", {false, true, false, false, false}, {true, true, true, false, false}},
};

// The plain reading: every outcome of the 3^14 by its distance to the column.
std::vector<EmRow> rowsOf(const EmData& d) {
    std::vector<EmRow> rows;
    for (std::size_t i = 0; i < d.size(); ++i)
        rows.push_back(d.row(i));
    return rows;
}

// Writes every figure of r into column i through cell(q, i), the quantity first and the column
// second, as the engine's storage is addressed.
void setRow(EmData& d, std::size_t i, const EmRow& r) {
    for (std::size_t q = 0; q < r.size(); ++q)
        d.cell(q, i) = r[q];
}

// Scans every outcome once, so it costs a full pass of the outcome table per column; the tests use
// it for a single column only. Row layout: 0 to 4 hold prize times real probability by distance, 5
// the probability of the ticked distances, 6 the column's own top prize, and 8 its winners14; 7
// stays 0.
EmRow plainRow(const PrizeTables& t, OutcomeIndex s, const Ticks& ticks) {
    // The depth is one past the highest ticked category. For "14 and 12, distance 3", categories
    // {T,F,T,F,F} give depth 3. Outcomes at distances 1 and 2 then both add prizes, even with
    // category 1 unticked. Of the ticked distances 1 and 3, only distance 1 reaches row 5, because
    // 3 is not below the depth.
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
        // Distance 0 is the column itself and is always summed into row 0; whether its probability
        // reaches row 5 depends on distances[0].
        if (f == 0) {
            row[0] += t.prize[0][w] * t.realProb[w];
            if (ticks.distances[0]) row[5] += t.realProb[w];
        } else if (f < depth) {
            row[f] += t.prize[f][w] * t.realProb[w];
            if (ticks.distances[f]) row[5] += t.realProb[w];
        }
    }
    // These two do not depend on neighbours: the column's own prize and winners are read straight
    // from the tables.
    row[6] = t.prize[0][s];
    row[8] = t.winners14[s];
    return row;
}

// A relative tolerance of 1e-9 allows the two methods to add in a different order. Where the walk
// gives exactly 0, the tolerance is 0 and the sphere value must be 0 as well.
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
                EXPECT_NEAR(spheres.row(i)[k], walk.row(i)[k], 1e-9 * std::abs(walk.row(i)[k]))
                    << ticks.name << " column " << i << " row " << k;
        for (int j = 0; j < 3; ++j) {
            EXPECT_NEAR(spheres.mean[j], walk.mean[j], 1e-9 * std::abs(walk.mean[j]));
            EXPECT_NEAR(spheres.sd[j], walk.sd[j], 1e-9 * std::abs(walk.sd[j]));
        }
    }
}

// The sphere rows as first written: a weighted table and a full set of level
// tables per category, one pass per match and level. The engine's rows are
// these to the bit.
std::vector<EmRow> plainSphereRows(const PrizeTables& t, const EmSettings& s,
                                   const std::vector<OutcomeIndex>& cols) {
    // Depth is found as in plainRow, so the two agree on which distances count.
    int depth = 5;
    for (int k = 4; k >= 0; --k)
        if (s.categories[k]) {
            depth = k + 1;
            break;
        }
    // The column's own terms come first. Row 5 starts with the distance-0 probability, and the
    // later distances are added to it in rising order; a bitwise match depends on this order of
    // additions.
    std::vector<EmRow> rows(cols.size(), EmRow{});
    for (std::size_t i = 0; i < cols.size(); ++i) {
        rows[i][0] = t.prize[0][cols[i]] * t.realProb[cols[i]];
        rows[i][6] = t.prize[0][cols[i]];
        rows[i][8] = t.winners14[cols[i]];
        if (s.distances[0]) rows[i][5] += t.realProb[cols[i]];
    }
    // Sized kOutcomeTableSize for plainSphereSums, while only the first kOutcomes entries are
    // filled. The buffer is reused for every distance, and each pass overwrites those entries.
    std::vector<double> weighted(kOutcomeTableSize, 0.0);
    std::vector<std::vector<double>> levels;
    // One pass per distance below the depth. levels[f] at the column is taken as the row-f sum for
    // that column, and each distance gets its own weighted table.
    for (int f = 1; f < depth; ++f) {
        for (OutcomeIndex w = 0; w < kOutcomes; ++w)
            weighted[w] = t.prize[f][w] * t.realProb[w];
        plainSphereSums(weighted.data(), f, levels);
        for (std::size_t i = 0; i < cols.size(); ++i)
            rows[i][f] = levels[f][cols[i]];
    }
    // The probability spheres are built once, up to the farthest ticked distance within the depth;
    // the levels up to it are then added only where that distance is ticked.
    int farthest = 0;
    for (int f = 1; f < depth; ++f)
        if (s.distances[f]) farthest = f;
    if (farthest > 0) {
        plainSphereSums(t.realProb.data(), farthest, levels);
        for (std::size_t i = 0; i < cols.size(); ++i)
            for (int f = 1; f <= farthest; ++f)
                if (s.distances[f]) rows[i][5] += levels[f][cols[i]];
    }
    return rows;
}

// Compares whole rows with !=, so any difference in any bit of any figure counts.
TEST_F(ExpectedValue, SphereRowsEqualTheFirstSphereSumsBitForBit) {
    const auto cols = someColumns(2000);
    for (const Ticks& ticks : kTicks) {
        EmSettings s = settings();
        s.categories = ticks.categories;
        s.distances = ticks.distances;
        const EmData spheres = run(s, cols, EmMethod::SphereSums);
        const std::vector<EmRow> plain = plainSphereRows(*tables, s, cols);
        std::size_t differ = 0;
        for (std::size_t i = 0; i < cols.size(); ++i)
            differ += spheres.row(i) != plain[i];
        EXPECT_EQ(differ, 0u) << ticks.name;
    }
}

// A run that frees each table after its last read gives the same rows and
// leaves no table behind.
TEST_F(ExpectedValue, ReleasingTheTablesKeepsEveryRow) {
    // 6000 columns, more than the other tests use.
    const auto cols = someColumns(6000);
    for (const Ticks& ticks : kTicks) {
        EmSettings s = settings();
        s.categories = ticks.categories;
        s.distances = ticks.distances;
        const EmData kept = run(s, cols, EmMethod::SphereSums);
        // Works on a copy, because the releasing run empties the tables it is given, and the
        // shared tables must stay whole for the other tests.
        PrizeTables copy = *tables;
        RunControl rc;
        // The trailing true asks the run to free each table after its last read; the rows must
        // still equal those of the run that keeps them.
        const EmData freed =
            computeExpectedValue(s, cols, {}, copy, rc, EmMethod::SphereSums, true);
        EXPECT_TRUE(rowsOf(freed) == rowsOf(kept)) << ticks.name;
        EXPECT_EQ(freed.mean, kept.mean) << ticks.name;
        // given back, not only emptied
        EXPECT_EQ(copy.realProb.capacity(), 0u) << ticks.name;
        EXPECT_EQ(copy.winners14.capacity(), 0u) << ticks.name;
        for (const auto& p : copy.prize)
            EXPECT_EQ(p.capacity(), 0u) << ticks.name;
    }
}

// Keeping only the sum of the ticked categories (all a file without data
// needs) gives that sum to the bit, the other figures and statistics as they
// are, and the same files; other categories are refused, not guessed.
TEST_F(ExpectedValue, KeepingOnlyTheSumGivesTheSameFiguresAndFiles) {
    // Each method gets its own column count: 300 for the slower walk and 6000 for the sphere sums.
    for (const auto& [method, count] :
         {std::pair{EmMethod::NeighbourWalk, 300}, std::pair{EmMethod::SphereSums, 6000}}) {
        const auto cols = someColumns(count);
        for (const Ticks& ticks : kTicks) {
            EmSettings s = settings();
            s.categories = ticks.categories;
            s.distances = ticks.distances;
            PrizeTables copy = *tables;
            RunControl rc;
            const EmData every = run(s, cols, method);
            // true frees the tables, as above; false keeps only the sum of the ticked categories
            // rather than every category.
            const EmData sum = computeExpectedValue(s, cols, {}, copy, rc, method, true, false);
            ASSERT_EQ(sum.size(), every.size()) << ticks.name;
            std::size_t differ = 0;
            for (std::size_t i = 0; i < cols.size(); ++i) {
                const EmRow r = every.row(i);
                // Only the sum and rows 5, 6 and 8 are read back from the reduced data; these are
                // the figures the output uses.
                differ += sum.em(i, s.categories) != emValue(r, s.categories);
                for (std::size_t q : {5u, 6u, 8u})
                    differ += sum.at(q, i) != r[q];
            }
            EXPECT_EQ(differ, 0u) << ticks.name;
            EXPECT_EQ(sum.mean, every.mean) << ticks.name;
            EXPECT_EQ(sum.sd, every.sd) << ticks.name;
            for (bool information : {false, true}) {
                EmOutput out;
                out.categories = s.categories;
                out.realPercents = s.realPercents;
                out.addInformation = information;
                out.emLow = 1e-3;
                EXPECT_EQ(rankAndWrite(sum, out).bytes, rankAndWrite(every, out).bytes)
                    << ticks.name << (information ? " with information" : "");
            }
            // Flipping the last box asks for a sum that was not kept, which must throw logic_error
            // rather than return a figure.
            std::array<bool, 5> other = s.categories;
            other[4] = !other[4];
            EXPECT_THROW(sum.em(0, other), std::logic_error) << ticks.name;
        }
    }
}

// A single column, because plainRow scans every outcome.
TEST_F(ExpectedValue, WalkEqualsTheScanOfEveryOutcome) {
    for (const Ticks& ticks : kTicks) {
        EmSettings s = settings();
        s.categories = ticks.categories;
        s.distances = ticks.distances;
        const std::vector<OutcomeIndex> cols = {1234567};
        const EmData walk = run(s, cols, EmMethod::NeighbourWalk);
        const EmRow plain = plainRow(*tables, cols[0], ticks);
        for (std::size_t k = 0; k < 9; ++k)
            EXPECT_NEAR(walk.row(0)[k], plain[k], 1e-9 * std::abs(plain[k]))
                << ticks.name << " row " << k;
    }
}

// With only category 0 ticked the depth is 1, so no neighbour is visited by either method. Exact
// equality holds because row 0 is a single product.
TEST_F(ExpectedValue, OnlyFourteenVisitsNoNeighbour) {
    EmSettings s = settings();
    s.categories = {true, false, false, false, false};
    s.distances = {true, true, true, true, true};
    const auto cols = someColumns(20);
    for (EmMethod m : {EmMethod::NeighbourWalk, EmMethod::SphereSums}) {
        const EmData d = run(s, cols, m);
        for (std::size_t i = 0; i < cols.size(); ++i) {
            const OutcomeIndex x = cols[i];
            EXPECT_EQ(d.row(i)[0], tables->prize[0][x] * tables->realProb[x]);
            EXPECT_EQ(emValue(d.row(i), s.categories), d.row(i)[0]);
            for (int f = 1; f <= 4; ++f)
                EXPECT_EQ(d.row(i)[f], 0.0);
            // All five distances are ticked, but only distance 0 lies below the depth of 1.
            EXPECT_EQ(d.row(i)[5], tables->realProb[x]); // distance 0 only
        }
    }
}

// Seeded rows without any engine run. The column indexes come from a 32-bit wrapping product, and
// the plenos cycle through signs, goal codes and none. Statistics over all five categories are
// taken at the end, so the data can be ranked at once.
EmData smallData(int n) {
    EmData d;
    std::mt19937 rng(2);
    std::uniform_real_distribution<double> u(0.001, 1);
    for (int i = 0; i < n; ++i) {
        // spread over the indexes; the product wraps round as unsigned arithmetic does
        const auto column = static_cast<OutcomeIndex>(static_cast<std::uint32_t>(i) * 95651u);
        // signs, goal codes and no Pleno at all, each kept through the data file
        const char* plenos[] = {"1", "X", "2", "21", "M0", ""};
        EmRow r{};
        // Indexes 0 to 6 are drawn in [0.001, 1), with row 6 scaled by 1e5; row 7 stays 0.
        for (int k = 0; k < 7; ++k)
            r[k] = u(rng) * (k == 6 ? 1e5 : 1);
        // Winners are whole numbers from 1 to 50, so filters on winners can split the set.
        r[8] = std::floor(u(rng) * 50) + 1;
        d.add(column, plenos[i % 6], r);
    }
    emStatistics(d, {true, true, true, true, true});
    return d;
}

// 50 columns with a cap of 10: ten are written and forty rejected.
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
    // With no cap the first ten lines are the same, so the cap is applied after ranking, not on
    // input order.
    const auto all = splitLines(rankAndWrite(d, out).bytes);
    const auto ten = splitLines(w.bytes);
    EXPECT_TRUE(std::equal(ten.begin(), ten.end(), all.begin()));
}

// The expected count repeats the three filters. The E.M. must be at least 2, the winners at most
// 30, and the probability's z at least 0; that z is the log probability minus the mean, over the
// sd.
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
    for (const EmRow& r : rowsOf(d)) {
        const double c = emValue(r, out.categories);
        const double z1 = (std::log(r[5]) - d.mean[0]) / d.sd[0];
        if (c >= 2 && r[8] <= 30 && z1 >= 0) ++expected;
    }
    EXPECT_EQ(w.written, expected);
    EXPECT_EQ(w.written + w.rejected, 40);
    // highest E.M. first
    double last = 1e300;
    for (const auto& line : splitLines(w.bytes)) {
        // Each written line is mapped back to its row by column index to check that E.M. never
        // rises down the file.
        OutcomeIndex x = encodeOutcome(columnFromText(line));
        for (std::size_t i = 0; i < d.columns.size(); ++i)
            if (d.columns[i] == x) {
                const double c = emValue(d.row(i), out.categories);
                EXPECT_LE(c, last);
                last = c;
            }
    }
}

// Run once per decimal separator, because the data file must read back under either.
TEST(EmOutput, DataFileJoinedBackGivesTheSameOutput) {
    for (char sep : {',', '.'}) {
        setDecimalSeparator(sep);
        const EmData d = smallData(30);
        EmOutput out;
        out.dataFile = true;
        out.addInformation = true;
        const EmWritten first = rankAndWrite(d, out);
        EmData joined;
        // The joined data has no statistics of its own; they are taken again before ranking, so
        // the second output is built from the file alone.
        appendDataFile(first.dataBytes, "a.dce", joined);
        ASSERT_EQ(joined.size(), 30u);
        emStatistics(joined, out.categories);
        const EmWritten again = rankAndWrite(joined, out);
        EXPECT_EQ(again.bytes, first.bytes);
        EXPECT_EQ(again.dataBytes, first.dataBytes);
    }
    // The separator is global: set back to ',' for the tests that follow.
    setDecimalSeparator(',');
}

// A column whose E.M. is 0, or a file whose figures are all equal, gives every
// other column a score that reads as a number: never -inf or nan.
TEST(EmOutput, ScoresReadAsNumbersWhenAFigureIsZeroOrAllAreEqual) {
    // The zeroEm and zeroProb fields hold a column index, or -1 when unused. wordScores is how
    // many lines should show kNoScoreText instead of a number.
    struct Case {
        const char* name;
        int zeroEm;     // column whose E.M. rows are 0, or -1
        int zeroProb;   // column whose probability is 0, or -1
        bool allEqual;  // every row the same
        int wordScores; // scores written as the word
    };
    // A 0 in E.M. or probability has no logarithm. In plainWrite such a figure gives a z of -inf,
    // so the weighted score is not finite and is written as the word. When all rows are equal the
    // sd is 0, every z is 0, and no word appears.
    for (const Case& c :
         {Case{"one E.M. of 0", 3, -1, false, 1}, Case{"one probability of 0", -1, 7, false, 1},
          Case{"all equal", -1, -1, true, 0}}) {
        EmData d = smallData(20);
        if (c.allEqual)
            for (std::size_t i = 0; i < d.size(); ++i)
                setRow(d, i, d.row(0));
        if (c.zeroEm >= 0)
            for (int k = 0; k < 5; ++k)
                d.cell(static_cast<std::size_t>(k), static_cast<std::size_t>(c.zeroEm)) = 0;
        if (c.zeroProb >= 0) d.cell(5, static_cast<std::size_t>(c.zeroProb)) = 0;
        emStatistics(d, {true, true, true, true, true});
        for (int j = 0; j < 3; ++j) {
            EXPECT_TRUE(std::isfinite(d.mean[j])) << c.name;
            EXPECT_TRUE(std::isfinite(d.sd[j])) << c.name;
        }
        EmOutput out;
        out.addInformation = true;
        const EmWritten w = rankAndWrite(d, out);
        const auto lines = splitLines(w.bytes);
        ASSERT_EQ(lines.size(), 20u) << c.name;
        int words = 0;
        for (const auto& line : lines) {
            for (const char* bad : {"inf", "nan", "INF", "NAN"})
                EXPECT_EQ(line.find(bad), std::string::npos) << c.name << ": " << line;
            // Takes the field before the last tab-separated one. The inner rfind finds the last
            // tab, and the outer one the tab before it; in plainWrite's layout that field is the
            // score, followed by the prize.
            const std::string score = line.substr(line.rfind('\t', line.rfind('\t') - 1) + 1);
            const std::string field = score.substr(0, score.find('\t'));
            if (field == kNoScoreText)
                ++words;
            else
                EXPECT_EQ(field.find_first_not_of("-0123456789,."), std::string::npos)
                    << c.name << ": " << line;
            if (c.allEqual) {
                // Equal figures give sd 0, so every z is 0 and the score reads as 0 with four
                // decimals.
                EXPECT_EQ(field, formatDecimal(0, 4)) << c.name;
            }
        }
        EXPECT_EQ(words, c.wordScores) << c.name;
        // the column with the 0 comes last
        if (c.wordScores > 0) {
            const int zero = c.zeroEm >= 0 ? c.zeroEm : c.zeroProb;
            EXPECT_EQ(encodeOutcome(columnFromText(lines.back())),
                      d.columns[static_cast<std::size_t>(zero)])
                << c.name;
        }
    }
}

// Large files are sorted in two halves side by side and merged: equal keys
// still keep the column order, and the lines made a stretch at a time come
// out as one.
TEST(EmOutput, LargeFilesKeepTheStableOrder) {
    // 70000 columns, enough to reach the two-half sort.
    EmData d = smallData(70000);
    for (std::size_t i = 0; i < d.size(); ++i) {
        // Distinct indexes, so each line maps back to exactly one row.
        d.columns[i] = static_cast<OutcomeIndex>(i * 68);
        // Rows repeat every 997 columns, so each key has many ties, and stable order must be
        // checked among them.
        setRow(d, i, d.row(i % 997)); // ties in every key
    }
    emStatistics(d, {true, true, true, true, true});
    EmOutput out;
    out.orderProb = out.orderPrize = false; // by E.M. alone
    out.addInformation = true;
    out.dataFile = true;
    // A cap of 69000 leaves exactly 1000 rejected, while the data file still lists all 70000.
    out.maxColumns = 69000;
    std::vector<std::size_t> pieces;
    std::string bytes, dataBytes;
    const EmWritten w = rankAndWrite(
        d, out,
        [&](std::string_view b) {
            pieces.push_back(b.size());
            bytes.append(b);
        },
        [&](std::string_view b) { dataBytes.append(b); });
    EXPECT_GT(pieces.size(), 1u);
    EXPECT_EQ(w.written, 69000);
    EXPECT_EQ(w.rejected, 1000);
    // Maps each column index back to its row position, to compare ranks and input order.
    std::vector<std::size_t> indexOf(kOutcomeTableSize, 0);
    for (std::size_t i = 0; i < d.columns.size(); ++i)
        indexOf[d.columns[i]] = i;
    const auto lines = splitLines(bytes);
    ASSERT_EQ(lines.size(), 69000u);
    const auto data = splitLines(dataBytes);
    ASSERT_EQ(data.size(), 70000u);
    // Down the file E.M. must not rise; among equal E.M. the earlier row in input must come first.
    for (std::size_t k = 1; k < lines.size(); ++k) {
        const std::size_t a = indexOf[encodeOutcome(columnFromText(lines[k - 1]))];
        const std::size_t b = indexOf[encodeOutcome(columnFromText(lines[k]))];
        const double ca = emValue(d.row(a), out.categories);
        const double cb = emValue(d.row(b), out.categories);
        ASSERT_GE(ca, cb) << k;
        if (ca == cb) {
            ASSERT_LT(a, b) << k;
        }
        // the data file lists every column in the same order
        ASSERT_EQ(data[k].substr(0, 14), columnDigits(d.columns[b])) << k;
    }
}

// The information columns read as formatDecimal writes them, and the 14
// prize as whole euros grouped by thousands, with both separators.
TEST(EmOutput, InformationFieldsAreTheProgramsNumbers) {
    // Each prize pairs the text expected with ',' as the decimal separator and the text expected
    // with '.'.
    struct Prize {
        double value;
        const char* comma; // with ',' as the decimal separator
        const char* point;
    };
    // Prizes are rounded to whole euros, padded to at least three digits, and grouped with the
    // separator that is not the decimal one. Examples: 0.4 gives "000"; 999.5 gives 1000, so
    // "1.000" under ','; 1234567 gives "1.234.567".
    const Prize prizes[] = {{0.4, "000", "000"},
                            {7, "007", "007"},
                            {999.5, "1.000", "1,000"},
                            {123456.49, "123.456", "123,456"},
                            {1234567, "1.234.567", "1,234,567"}};
    for (const char sep : {',', '.'}) {
        setDecimalSeparator(sep);
        EmData d = smallData(5);
        for (std::size_t i = 0; i < 5; ++i)
            d.cell(6, i) = prizes[i].value;
        emStatistics(d, {true, true, true, true, true});
        EmOutput out;
        out.addInformation = true;
        // With no order at all, lines keep file order, so line i belongs to row i.
        out.orderProb = out.orderEm = out.orderPrize = false; // file order
        const auto lines = splitLines(rankAndWrite(d, out).bytes);
        ASSERT_EQ(lines.size(), 5u);
        for (std::size_t i = 0; i < 5; ++i) {
            std::vector<std::string> f;
            std::size_t at = 0;
            // Splits on every tab. The seven fields are: signs with pleno, E.M., probability,
            // misses, winners, score and prize.
            for (std::size_t tab; (tab = lines[i].find('\t', at)) != std::string::npos;
                 at = tab + 1)
                f.push_back(lines[i].substr(at, tab - at));
            f.push_back(lines[i].substr(at));
            ASSERT_EQ(f.size(), 7u) << lines[i];
            EXPECT_EQ(f[1], formatDecimal(emValue(d.row(i), out.categories), 6));
            EXPECT_EQ(f[4], formatDecimal(d.row(i)[8], 0));
            EXPECT_EQ(f[6], sep == ',' ? prizes[i].comma : prizes[i].point);
        }
    }
    setDecimalSeparator(',');
}

// The statistics taken a stretch at a time on every core are those of one
// loop over the columns, to the bit, across stretches and with figures of 0.
TEST(EmOutput, StatisticsAreThoseOfOneLoop) {
    // Zero probabilities every 977 rows and zero E.M. every 1301 rows span many stretches, so zero
    // handling is checked across their edges.
    EmData d = smallData(150000);
    for (std::size_t i = 0; i < d.size(); i += 977)
        d.cell(5, i) = 0;
    for (std::size_t i = 0; i < d.size(); i += 1301)
        for (int k = 0; k < 5; ++k)
            d.cell(static_cast<std::size_t>(k), i) = 0;
    // A category subset, so the E.M. statistic depends on which boxes are ticked.
    const std::array<bool, 5> cats{true, false, true, true, false};
    emStatistics(d, cats);
    std::array<double, 3> sum{}, sq{};
    std::array<double, 3> n{};
    // Only positive figures enter, through their logarithm; each of the three statistics keeps its
    // own count.
    for (const EmRow& r : rowsOf(d)) {
        const double x[3] = {r[5], emValue(r, cats), r[6]};
        for (int i = 0; i < 3; ++i)
            if (x[i] > 0) {
                const double l = std::log(x[i]);
                sum[i] += l;
                sq[i] += l * l;
                n[i] += 1;
            }
    }
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(d.mean[i], sum[i] / n[i]) << i;
        // Sample sd with n - 1, clamped at 0 when rounding makes the variance slightly negative.
        EXPECT_EQ(d.sd[i], std::sqrt(std::max((sq[i] - sum[i] * sum[i] / n[i]) / (n[i] - 1), 0.0)))
            << i;
    }
}

// The files written the plain way: every key, a stable sort of the column
// numbers, the filters in ranked order with the cap, each line made with the
// program's own formatters.
std::string referenceShortest(double v) {
    // The shortest text that reads back as v, from std::to_chars, with '.' swapped for the current
    // separator. 64 bytes hold any double's shortest form.
    char buf[64];
    std::string t(buf, std::to_chars(buf, buf + sizeof buf, v).ptr);
    std::replace(t.begin(), t.end(), '.', decimalSeparator());
    return t;
}

std::pair<std::string, std::string> plainWrite(const EmData& d, const EmOutput& out) {
    // A figure that is not above 0 (zero, negative or NaN) gets -inf. An sd of 0, NaN or infinity
    // gives 0 for every column, and a NaN z becomes -inf.
    const auto zOf = [](double x, double mean, double sd) {
        if (!(x > 0)) return -HUGE_VAL;
        if (!(sd > 0) || !std::isfinite(sd)) return 0.0;
        const double z = (std::log(x) - mean) / sd;
        return std::isnan(z) ? -HUGE_VAL : z;
    };
    // Parts with weight 0 are left out, so a -inf z with no weight cannot spoil the result.
    // Weights 58, 32 and 10 with z values 1, -inf and 0.5 sum to -inf, and the score is written as
    // the word.
    const auto weighted = [](std::initializer_list<std::pair<double, double>> parts) {
        double w = 0, sum = 0;
        bool first = true;
        for (const auto& [weight, z] : parts)
            if (weight != 0) {
                w += weight;
                // The first product is assigned rather than added to 0, so a product of -0.0 stays
                // -0.0, where 0 + -0.0 would give +0.0.
                sum = first ? weight * z : sum + weight * z;
                first = false;
            }
        // All weights 0 give 0; a NaN, such as +inf plus -inf, becomes -inf.
        if (w == 0) return 0.0;
        const double v = sum / w;
        return std::isnan(v) ? -HUGE_VAL : v;
    };
    const std::size_t n = d.size();
    const double b = out.weightProb, a = out.weightEm, p = out.weightPrize;
    // The score always uses all three weights. The key uses only the ordered parts, and z1 is kept
    // for the positive-probability filter.
    std::vector<double> key(n), score(n), z1(n);
    for (std::size_t i = 0; i < n; ++i) {
        const EmRow r = d.row(i);
        const double x1 = zOf(r[5], d.mean[0], d.sd[0]);
        const double x2 = zOf(emValue(r, out.categories), d.mean[1], d.sd[1]);
        const double x3 = zOf(r[6], d.mean[2], d.sd[2]);
        z1[i] = x1;
        score[i] = weighted({{b, x1}, {a, x2}, {p, x3}});
        // With no order chosen the key is 0 for every column, so the stable sort keeps file order.
        double k = 0;
        if (out.orderProb && out.orderEm && out.orderPrize)
            k = score[i];
        else if (out.orderProb && out.orderEm)
            k = weighted({{b, x1}, {a, x2}});
        else if (out.orderProb && out.orderPrize)
            k = weighted({{b, x1}, {p, x3}});
        else if (out.orderEm && out.orderPrize)
            k = weighted({{a, x2}, {p, x3}});
        else if (out.orderProb)
            k = x1;
        else if (out.orderEm)
            k = x2;
        else if (out.orderPrize)
            k = x3;
        // A NaN key would break the ordering that sort requires, so it becomes -inf and sorts
        // last.
        key[i] = std::isnan(k) ? -HUGE_VAL : k;
    }
    std::vector<std::size_t> order(n);
    for (std::size_t i = 0; i < n; ++i)
        order[i] = i;
    // Stable and descending: equal keys keep the order of the columns in the data.
    std::stable_sort(order.begin(), order.end(),
                     [&](std::size_t x, std::size_t y) { return key[x] > key[y]; });
    const SignShares real = emShares(out.realPercents);
    std::string lines, data;
    std::int64_t written = 0;
    // Every column goes into the data file, before the filters, so rejected columns stay in it.
    for (std::size_t i : order) {
        const EmRow r = d.row(i);
        const OutcomeIndex x = d.columns[i];
        const std::string& pleno = d.plenos.of(i);
        data += columnDigits(x) + plenoDataText(pleno) + ";";
        for (double v : r)
            data += referenceShortest(v) + ";";
        data += "\r\n";
        const double c = emValue(r, out.categories);
        // The cap counts only lines already written in ranked order, so the first passing lines
        // are kept and later passing lines are rejected.
        const bool pass = c >= out.emLow && c <= out.emHigh && r[8] >= out.winnersLow &&
                          r[8] <= out.winnersHigh && (!out.minScore || score[i] >= *out.minScore) &&
                          (!out.maxColumns || written < *out.maxColumns) &&
                          (!out.positiveProbOnly || z1[i] >= 0);
        if (!pass) continue;
        ++written;
        lines += columnSigns(x) + pleno;
        if (out.addInformation) {
            // For each match, adds the real percents of the two signs the column does not hold.
            // The digits are read least significant first, as in columnDigits.
            double misses = 0;
            OutcomeIndex y = x;
            for (int m = 0; m < kMatches; ++m, y /= 3)
                for (int sg = 0; sg < 3; ++sg)
                    if (sg != static_cast<int>(y % 3)) misses += real[m][sg];
            // Rounds to whole euros and pads to three digits. Separators go in every three digits
            // from the right: "1234567" takes them at positions 4 and 1, giving "1.234.567" under
            // ','.
            std::string prize = std::to_string(nearest(r[6]));
            if (prize.size() < 3) prize.insert(0, 3 - prize.size(), '0');
            for (auto at = static_cast<std::ptrdiff_t>(prize.size()) - 3; at > 0; at -= 3)
                prize.insert(static_cast<std::size_t>(at), 1,
                             decimalSeparator() == ',' ? '.' : ',');
            lines += "\t" + formatDecimal(c, 6) + "\t" + referenceShortest(r[5]) + "\t" +
                     formatDecimal(misses, 4) + "\t" + formatDecimal(r[8], 0) + "\t" +
                     (std::isfinite(score[i]) ? formatDecimal(score[i], 4) : kNoScoreText) + "\t" +
                     prize;
        }
        lines += "\r\n";
    }
    return {lines, data};
}

// The ranked walk over two sorted halves, the filters found before the sort,
// the rows gathered a block at a time and the scores kept apart when they are
// not the key: the same bytes as the plain way, for every kind of order and
// filter, around the size where the halves start.
TEST(EmOutput, RankedFilesAreThoseOfThePlainWay) {
    // Each case sets the three order flags, the low E.M. and high winners filters, an optional
    // minimum score, an optional cap, and whether only positive probability z values pass.
    struct Case {
        const char* name;
        bool prob, em, prize;
        double emLow, winnersHigh;
        std::optional<double> minScore;
        std::optional<std::int64_t> maxColumns;
        bool positive;
    };
    // The cases cover every pair of order flags, one flag alone and none. With no order and a cap
    // of 0, every column is rejected and only the data file has lines.
    const Case cases[] = {
        {"every order", true, true, true, 0, 99999, {}, {}, false},
        {"probability and E.M., filtered", true, true, false, 1.2, 30, -0.5, {}, false},
        {"probability and prize, capped", true, false, true, 0, 99999, {}, 20000, true},
        {"E.M. and prize, score and cap", false, true, true, 0, 99999, 0.1, 5000, false},
        {"prize alone", false, false, true, 0.5, 40, {}, {}, false},
        {"no order", false, false, false, 0, 99999, {}, 0, false},
    };
    // One size below and one above the point where the two-half sort starts.
    for (int size : {3000, 70001}) {
        EmData d = smallData(size);
        for (std::size_t i = 0; i < d.size(); ++i) {
            d.columns[i] = static_cast<OutcomeIndex>(i * 67 % kOutcomes);
            if (i % 5 == 0) setRow(d, i, d.row(i / 5)); // ties
        }
        // Column 7 gets probability 0, so its z1 is -inf and its score is no number, testing the
        // word and the positive filter.
        d.cell(5, 7) = 0; // a score that is no number
        emStatistics(d, {true, true, true, true, true});
        for (const Case& c : cases)
            for (char sep : {',', '.'}) {
                setDecimalSeparator(sep);
                EmOutput out;
                out.orderProb = c.prob;
                out.orderEm = c.em;
                out.orderPrize = c.prize;
                out.emLow = c.emLow;
                out.winnersHigh = c.winnersHigh;
                out.minScore = c.minScore;
                out.maxColumns = c.maxColumns;
                out.positiveProbOnly = c.positive;
                out.addInformation = true;
                out.dataFile = true;
                out.realPercents = settings().realPercents;
                // Both sides are built under the same separator and options, so any byte
                // difference lies in the writer.
                const auto [lines, data] = plainWrite(d, out);
                const EmWritten w = rankAndWrite(d, out);
                EXPECT_TRUE(w.bytes == lines) << c.name << " " << size << " " << sep;
                EXPECT_TRUE(w.dataBytes == data) << c.name << " " << size << " " << sep;
                EXPECT_EQ(w.written, static_cast<std::int64_t>(splitLines(lines).size())) << c.name;
                // Without information or a data file the lines hold only signs and pleno, checked
                // separately.
                out.addInformation = out.dataFile = false;
                EXPECT_TRUE(rankAndWrite(d, out).bytes == plainWrite(d, out).first)
                    << c.name << " " << size << " without information";
            }
        setDecimalSeparator(',');
    }
}

// Far more stretches of lines than buffers: each buffer is made again only
// once it is written, the pieces reach the sinks in file order, one at a
// time, and a sink that fails stops the writing with its own error.
TEST(EmOutput, ManyStretchesReachTheSinksInOrderAndAFailureStopsThem) {
    // 330000 columns yield many more stretches of lines than there are buffers.
    EmData d = smallData(330000);
    for (std::size_t i = 0; i < d.size(); ++i)
        d.columns[i] = static_cast<OutcomeIndex>(i * 13 % kOutcomes);
    emStatistics(d, {true, true, true, true, true});
    EmOutput out;
    out.addInformation = true;
    out.dataFile = true;
    out.realPercents = settings().realPercents;
    const auto [lines, data] = plainWrite(d, out);
    std::string bytes, dataBytes;
    // inside counts callers within either sink. A second caller entering before the first leaves
    // sets overlapped, so sinks must never be called at the same time.
    std::atomic<int> inside{0};
    bool overlapped = false;
    std::size_t pieces = 0;
    // Builds a sink that appends to the given string. The first five pieces, counted over both
    // sinks, sleep 40 ms so that the formatting gets ahead of the writing.
    const auto sink = [&](std::string& to) {
        return [&](std::string_view b) {
            if (inside.fetch_add(1) != 0) overlapped = true;
            // a slow disk at first: the other cores run ahead of the writing
            if (++pieces < 6) std::this_thread::sleep_for(std::chrono::milliseconds(40));
            to.append(b);
            inside.fetch_sub(1);
        };
    };
    // The pieces joined must equal the plain text exactly, so order across buffers is kept.
    const EmWritten w = rankAndWrite(d, out, sink(bytes), sink(dataBytes));
    EXPECT_FALSE(overlapped);
    EXPECT_GE(pieces, 20u);
    EXPECT_TRUE(bytes == lines);
    EXPECT_TRUE(dataBytes == data);
    EXPECT_EQ(w.written, 330000);

    // The fifth call throws a FileError. The call count must stay at 5, so no further piece
    // reaches the failing sink after its error, and the error comes out of rankAndWrite.
    std::size_t calls = 0;
    const auto failing = [&](std::string_view) {
        if (++calls == 5) throw FileError("disco lleno");
    };
    EXPECT_THROW(rankAndWrite(d, out, failing, [](std::string_view) {}), FileError);
    EXPECT_EQ(calls, 5u);
}

// The fixed figures of the information columns are made without a string
// per figure: the text is formatDecimal's, rounding ties to even on the exact
// binary value, for both separators.
TEST(EmOutput, FixedFiguresAreThoseOfFormatDecimal) {
    // Includes signed zeros, halfway values, subnormals, and figures near and beyond the limits of
    // exact doubles.
    std::vector<double> values = {0.0,    -0.0,   0.5,    1.5,       2.5,        -0.5,
                                  0.125,  0.375,  1.0625, 0.0000005, 0.0000015,  2.0000025,
                                  1e-300, 5e-324, -1e-7,  99999.5,   1234567.89, 1e14 + 0.5,
                                  1e16,   1e17,   -3e18,  1e300,     0.1,        0.7};
    std::mt19937_64 rng(8);
    std::uniform_real_distribution<double> exponent(-12, 18), unit(-1, 1);
    // 20000 seeded values spread from 1e-12 to 1e18 in size, with either sign.
    for (int i = 0; i < 20000; ++i)
        values.push_back(unit(rng) * std::pow(10.0, exponent(rng)));
    // exact ties of every number of decimals used
    for (int k = 0; k < 2000; ++k)
        for (double scale : {2.0, 20.0, 20000.0, 2000000.0})
            values.push_back((2 * k + 1) / scale);
    // Only the first four mismatches are reported in full, to keep the log short; the count covers
    // all of them.
    for (char sep : {',', '.'}) {
        setDecimalSeparator(sep);
        std::size_t differ = 0;
        for (double v : values)
            for (int d : {0, 4, 6})
                if (fixedNumber(v, d) != formatDecimal(v, d)) {
                    if (++differ < 5)
                        ADD_FAILURE() << v << " with " << d << ": " << fixedNumber(v, d)
                                      << " against " << formatDecimal(v, d);
                }
        EXPECT_EQ(differ, 0u) << sep;
    }
    setDecimalSeparator(',');
}

// Whole figures take a shorter way to their text: it is the shortest text,
// in the form std::to_chars chooses (digits, or the exponent when shorter).
TEST(EmOutput, ShortestFiguresAreThoseOfToChars) {
    // Round numbers where an exponent form could be as short as the digits; the text must match
    // std::to_chars in each case.
    std::vector<double> values = {0, -0.0, 1, 7, 10, 100, 1000, 1e4, 1e5, 1e6, 120000, 1230000,
                                  528000, -5, -1e5, 1e14, 1e15, 1e15 + 2, 123456789, 1.5, 0.001,
                                  1e-5, 2.5e-7, 1e21, 4.5e15, 999999999999999.0,
                                  // as long either way: the digits
                                  1200000, -3400000, 12300000, 123400000};
    std::mt19937_64 rng(9);
    std::uniform_real_distribution<double> exponent(-8, 17), unit(-1, 1);
    for (int i = 0; i < 20000; ++i) {
        const double v = unit(rng) * std::pow(10.0, exponent(rng));
        values.push_back(v);
        values.push_back(std::round(v));
        values.push_back(std::round(v / 1000) * 1000);
    }
    // and the figures of the data file: any bits, powers of two (whose
    // neighbour below is nearer), short decimals, and the doubles either side
    // of each
    std::uniform_int_distribution<std::uint64_t> mantissa(0, (std::uint64_t{1} << 52) - 1);
    std::uniform_int_distribution<int> power(-28, 28);
    // Random mantissas over binary exponents -28 to 28, plus exact powers of two and short
    // decimals over several scales.
    for (int i = 0; i < 200000; ++i)
        values.push_back(
            std::ldexp(1.0 + std::ldexp(static_cast<double>(mantissa(rng)), -52), power(rng)));
    for (int k = -28; k <= 28; ++k)
        values.push_back(std::ldexp(1.0, k));
    for (int j = -9; j <= 8; ++j)
        for (int i = 1; i < 1000; i += 7)
            values.push_back(i * std::pow(10.0, j));
    for (double v : {1e-8, 1e8, 0.1, 0.3, 2.0 / 3, 1.0 / 3e5})
        values.push_back(v);
    // Only the first n values get neighbours. Each gains the next doubles toward 0 and upward, the
    // cases where the shortest text changes most often.
    for (std::size_t i = 0, n = values.size(); i < n; ++i) {
        values.push_back(std::nextafter(values[i], 0.0));
        values.push_back(std::nextafter(values[i], 1e300));
    }
    for (char sep : {',', '.'}) {
        setDecimalSeparator(sep);
        std::size_t differ = 0;
        for (double v : values) {
            char buf[64];
            std::string expected(buf, std::to_chars(buf, buf + sizeof buf, v).ptr);
            std::replace(expected.begin(), expected.end(), '.', sep);
            if (shortestNumber(v) != expected && ++differ < 5)
                ADD_FAILURE() << shortestNumber(v) << " against " << expected;
        }
        EXPECT_EQ(differ, 0u) << sep;
    }
    setDecimalSeparator(',');
}

TEST(EmOutput, DataFileNameAndBadLines) {
    // The data file sits beside the column file, with the extension replaced by ".dce".
    EXPECT_EQ(dataFilePath("/a/b/cols.txt"), std::filesystem::path("/a/b/cols.dce"));
    EmData d;
    // A line with too few figures is refused with FileError.
    EXPECT_THROW(appendDataFile("111111111111110;1;2;\r\n", "x.dce", d), FileError);
}

TEST(ExpectedValueFiles, ADataLineWithANumberThatIsNotFiniteIsRefused) {
    for (const char* value : {"nan", "inf", "-inf", "NaN", "infinity"}) {
        EmData d;
        // Spellings of non-finite values in upper and lower case, signed and long, are all placed
        // in the same field of the second line.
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

// A character other than 1, X or 2 counts as 1 and is reported with its 1-based line and match
// position.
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
    // An empty refusal means the file must be taken, giving the stated number of columns and one
    // pleno entry per column.
    struct Case {
        std::string bytes;
        std::string refusal; // empty when taken
        std::size_t columns;
    };
    const std::string refused =
        " del fichero cols.txt tiene menos de 14 signos; no se ha cargado nada.";
    // Blank or short lines in the middle refuse the whole file, and nothing is loaded. Blank or
    // whitespace lines at the end are dropped, a missing final line break is accepted, and an
    // empty file gives no columns.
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
    // A trailing tab and figure are not part of the pleno, so "2\t0,5" keeps "2". A lower-case "x"
    // gives no pleno, and a repeated "21" is kept for each line.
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
    // Only category 0 is ticked, so the run stays at distance 0.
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
    // Ranking decides the line order, so lines are sorted before comparing as a set.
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
    // The three weights name a single computed file: 58, 32 and 10 give "58_32_10.txt" beside the
    // data.
    EmOutput out;
    out.weightProb = 58;
    out.weightEm = 32;
    out.weightPrize = 10;
    const std::filesystem::path data = std::filesystem::path("/datos") / "parcial.dce";
    EXPECT_EQ(emDefaultOutput(data, out), std::filesystem::path("/datos/58_32_10.txt"));
    // Joined files use the probability and prize weights, "F" and the lowest E.M. as typed, with
    // ',' shown as '.'; "1,5" gives "5810F1.5.txt".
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
