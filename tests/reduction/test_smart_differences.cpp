/*
 * Tests the smart-differences reducer end to end. First comes parsing: expected-value lines are
 * read into 14 signs and three figures, and "percent%Ddistance" pattern lines into four stages.
 * Then stage sizing, the adjustment walker that moves a pattern's percentages one point at a time,
 * and `selectSmart`, which walks columns in blocks of nearly equal probability and keeps one per
 * block within each stage's distance limits. `runSmartDifferences` is checked for its file names,
 * logs, input checks and messages when nothing can run. The last part checks `nearestDistances`'
 * histogram of nearest-neighbour distances against a brute-force count, and `textDistance` and
 * stopping as well.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>

#include "support/TempFolder.h"

#include <filesystem>
#include <functional>
#include <random>

#include "common/PackedColumn.h"
#include "common/TextFile.h"
#include "reduction/DistanceInfo.h"
#include "reduction/SmartDifferences.h"

using namespace trivenca;
namespace fs = std::filesystem;

namespace {

// A line as the expected-value tool writes it with its figures.
std::string emLine(const std::string& signs, double em, double prob, double dev) {
    // `std::to_string` writes six decimals with a point, so 1.5 becomes "1.500000" and then
    // "1,500000", the comma form the tool writes.
    auto num = [](double v) {
        std::string t = std::to_string(v);
        for (char& c : t)
            if (c == '.') c = ',';
        return t;
    };
    // The extra "1" makes the sign field 15 characters, as the tool writes it; the parser keeps
    // the first 14. The three figures after the first tab are the ones read, and the trailing
    // fields only fill the line out.
    return signs + "1\t" + num(em) + "\t" + num(prob) + "\t" + num(dev) + "\t5\t0,1234\t1.000";
}

// Columns that differ from "11111111111111" in the first k matches.
std::string away(int k, char sign = 'X') {
    // `k` may run from 0, the all-1 column, up to 14, a column that differs in every match.
    std::string s(14, '1');
    for (int m = 0; m < k; ++m)
        s[static_cast<std::size_t>(m)] = sign;
    return s;
}

// Each tuple is signs, E.M., probability and deviation, written out as a real line and parsed
// back.
SmartInput input(const std::vector<std::tuple<std::string, double, double, double>>& rows) {
    std::vector<std::string> lines;
    for (const auto& [s, em, p, d] : rows)
        lines.push_back(emLine(s, em, p, d));
    return parseSmartInput(lines);
}

// A point is also accepted as the decimal mark ("0.5"), and the first 14 signs are kept from a
// 15-character field.
TEST(SmartInput, ReadsTheThreeFiguresAfterTheFirstTab) {
    const SmartInput in = parseSmartInput(
        {"1X21X21X21X2111\t1,5\t0,001\t3,25\t5", "22222222222222X\t0.5\t1,5e-05\t7"});
    ASSERT_EQ(in.size(), 2u);
    EXPECT_EQ(in.signs[0], "1X21X21X21X211");
    EXPECT_DOUBLE_EQ(in.em[0], 1.5);
    EXPECT_DOUBLE_EQ(in.probability[0], 0.001);
    EXPECT_DOUBLE_EQ(in.deviation[0], 3.25);
    EXPECT_DOUBLE_EQ(in.probability[1], 1.5e-05); // the shortest form of tiny figures
    EXPECT_DOUBLE_EQ(in.deviation[1], 7);         // the last value may end the line
    // Rejected lines have, in order: no tab; only two figures; a character that is not a sign; and
    // a figure that is not a number.
    for (const char* bad : {"11111111111111", "11111111111111\t1\t2", "1111111111111a\t1\t2\t3",
                            "11111111111111\t1\tx\t3\t"})
        EXPECT_THROW(parseSmartInput({bad}), SmartError) << bad;
}

struct PatternCase {
    const char* line;
    bool valid;
    const char* label;
    std::array<int, 4> percent, distance;
};

class PatternTable : public ::testing::TestWithParam<PatternCase> {};

TEST_P(PatternTable, ParsesPatternLines) {
    const PatternCase& c = GetParam();
    const auto p = parsePattern(c.line);
    ASSERT_EQ(p.has_value(), c.valid) << c.line;
    if (!p) return;
    EXPECT_EQ(p->label, c.label);
    EXPECT_EQ(p->percent, c.percent);
    EXPECT_EQ(p->distance, c.distance);
}

// A valid pattern has exactly four parts, each a percentage and a distance of 1 or more, with an
// optional label before a colon. Surrounding spaces and a trailing semicolon are allowed; a fifth
// part, an empty percentage or a distance of 0 make the line invalid.
INSTANTIATE_TEST_SUITE_P(
    Cases, PatternTable,
    ::testing::Values(
        PatternCase{"25%D3;25%D4;40%D5;10%D7", true, "", {25, 25, 40, 10}, {3, 4, 5, 7}},
        PatternCase{" A1:0%D4;0%D5;1%D6;99%D7; ", true, "A1", {0, 0, 1, 99}, {4, 5, 6, 7}},
        PatternCase{"100%D1;0%D2;0%D3;0%D9", true, "", {100, 0, 0, 0}, {1, 2, 3, 9}},
        PatternCase{"25%D3;25%D4;40%D5", false, "", {}, {}},
        PatternCase{"25%D0;25%D4;40%D5;10%D7", false, "", {}, {}},
        PatternCase{"x%D3;25%D4;40%D5;10%D7", false, "", {}, {}},
        PatternCase{"25%D3;25%D4;40%D5;10%D7;5%D8", false, "", {}, {}},
        PatternCase{"%D3;25%D4;40%D5;10%D7", false, "", {}, {}},
        PatternCase{"", false, "", {}, {}}));

// For 10 columns, 25 % is 2.5, which rounds to the even 2, and 40 % is 4. The last stage is then
// set to what is left, 10 − 8 = 2. For 30 columns, 7.5 rounds to 8 twice and 40 % is 12, so the
// last stage's 10 % (3) is corrected to 30 − 28 = 2.
TEST(SmartPatterns, StageSizesRoundHalvesToEvenAndCorrectTheLast) {
    const auto p = *parsePattern("25%D3;25%D4;40%D5;10%D7");
    EXPECT_EQ(patternSizes(p, 10), (std::array<std::int64_t, 4>{2, 2, 4, 2}));
    EXPECT_EQ(patternSizes(p, 30), (std::array<std::int64_t, 4>{8, 8, 12, 2}));
}

// `AdjustCounters(start)` begins at 100 % on distance `start` over the three distances below it,
// and each `shift` moves one point towards the next lower distance. The counts here are 100 ×
// (start − 3): 400 for 7, 200 for 5, 100 for 4, and a start of 1 gives no pattern at all.
TEST(SmartPatterns, AdjustmentMovesThePercentageDownOnePointAtATime) {
    struct Case {
        int start;
        const char* first;
        const char* second;
        int count;
    };
    for (const Case& c :
         {Case{7, "0%D4;0%D5;0%D6;100%D7;", "0%D4;0%D5;1%D6;99%D7;", 400},
          Case{5, "0%D2;0%D3;0%D4;100%D5;", "0%D2;0%D3;1%D4;99%D5;", 200},
          Case{4, "0%D1;0%D2;0%D3;100%D4;", "0%D1;0%D2;1%D3;99%D4;", 100}, Case{1, "", "", 0}}) {
        AdjustCounters a(c.start);
        EXPECT_EQ(a.pattern(), c.first);
        int count = 0;
        // The bound of 2000 stops the loop if the pattern never becomes empty.
        for (; !a.pattern().empty() && count < 2000; a.shift()) {
            if (count == 1) {
                EXPECT_EQ(a.pattern(), c.second);
            }
            ++count;
        }
        EXPECT_EQ(count, c.count) << c.start;
    }
}

// A minimum of 1 at every stage means distance never rejects a column, so only the block rule
// decides.
SmartRun anyDistance(std::int64_t wanted, double variation) {
    SmartRun r;
    r.wanted = wanted;
    r.variation = variation;
    r.minimum = {1, 1, 1, 1};
    return r;
}

// Column 0 is taken alone. Columns 1 and 2 share probability 4 and form a block, from which column
// 2 wins by its E.M. of 2; choosing it over the block's first member counts as one order change.
// Column 3 follows.
TEST(SmartSelection, BlockOfNearlyEqualColumnsGivesItsGreatestEm) {
    // B and C are as probable as each other; C has the greater E.M.
    const SmartInput in = input({{away(1), 1, 5, 1},
                                 {away(2), 1, 4, 1},
                                 {away(3), 2, 4, 1},
                                 {away(4), 1, 3, 1},
                                 {away(5), 9, 1, 1}});
    // A variation of 0 makes a block only of exactly equal probabilities.
    const SmartSelection s = selectSmart(in, anyDistance(3, 0));
    EXPECT_EQ(s.accepted, (std::vector<std::size_t>{0, 2, 3}));
    EXPECT_EQ(s.orderChanges, 1);
    EXPECT_EQ(s.maxPosition, 4u);
    // W = 1: the first column alone
    EXPECT_EQ(selectSmart(in, anyDistance(1, 0)).accepted, (std::vector<std::size_t>{0}));
    // a width above 100 makes every following column but the last a member
    const SmartSelection wide = selectSmart(in, anyDistance(2, 150));
    // With the wide block {1, 2, 3}, column 2 again wins by E.M., and with W = 2 the walk stops
    // there.
    EXPECT_EQ(wide.accepted, (std::vector<std::size_t>{0, 2}));
}

// Columns 1 to 3 form one block at probability 4.
TEST(SmartSelection, LeastDeviationAndBlocksWithoutAUsableFigure) {
    const SmartInput in = input({{away(1), 1, 5, 1},
                                 {away(2), 0, 4, 120},
                                 {away(3), -1, 4, 30},
                                 {away(4), 0, 4, 20},
                                 {away(5), 0, 1, 1}});
    SmartRun r = anyDistance(2, 0);
    r.leastDeviation = true;
    // Taking the least deviation picks column 3, deviation 20, over 120 and 30.
    EXPECT_EQ(selectSmart(in, r).accepted, (std::vector<std::size_t>{0, 3}));
    // no E.M. above 0: the block's first column
    r.leastDeviation = false;
    const SmartSelection s = selectSmart(in, r);
    EXPECT_EQ(s.accepted, (std::vector<std::size_t>{0, 1}));
    // Taking the block's first member is no change of order.
    EXPECT_EQ(s.orderChanges, 0);
}

TEST(SmartSelection, StagesSetTheDistancesKept) {
    // one column one match away, then two, three, six away
    const SmartInput in = input({{away(0), 1, 9, 1},
                                 {away(1), 1, 8, 1},
                                 {away(3), 1, 7, 1},
                                 {away(6), 1, 6, 1},
                                 {away(6, '2'), 1, 5, 1},
                                 {away(14), 1, 1, 1}});
    SmartRun r;
    r.wanted = 10;
    r.variation = 0;
    // Stage 1 holds two columns; the later stages are sized 99999 so they never fill here.
    r.sizes = {2, 99999, 99999, 99999};
    r.minimum = {4, 2, 1, 1};
    r.maximum = {14, 5, 14, 14};
    // stage 1 (one accepted) wants 4 or more: away(1) and away(3) fail,
    // away(6) is taken; stage 2 wants 2..5 from both, which the others are
    // not (6 and 14 from the first)
    EXPECT_EQ(selectSmart(in, r).accepted, (std::vector<std::size_t>{0, 3}));
    // without the upper bound they are; the last column opens its own block
    r.maximum = {14, 14, 14, 14};
    // Column 4 is six signs from column 3 (X against 2 in the same matches), so both distance
    // limits are met.
    EXPECT_EQ(selectSmart(in, r).accepted, (std::vector<std::size_t>{0, 3, 4, 5}));
}

// Sixty columns from a fixed seed with probabilities falling by one keep the run repeatable. The
// blank variation is skipped, so two variations times two patterns give four runs.
TEST(SmartRuns, AutomaticNamesPatternsAndLog) {
    const fs::path dir = test::freshDir("smart_runs");
    std::vector<std::tuple<std::string, double, double, double>> rows;
    std::mt19937 rng(7);
    for (int i = 0; i < 60; ++i) {
        std::string s(14, '1');
        for (char& c : s)
            c = "1X2"[rng() % 3];
        rows.emplace_back(s, 1.0 + i % 3, 100.0 - i, 5.0);
    }
    const SmartInput in = input(rows);
    SmartSettings s;
    s.columnsText = "10";
    s.automatic = true;
    s.variations = {"1,5", "  ", "2"};
    s.byPatterns = true;
    s.patterns = {"A:25%D3;25%D4;40%D5;10%D7", "B:100%D1;0%D1;0%D1;0%D1"};
    s.input = dir / "entrada.txt";
    s.autoFolder = dir;
    RunControl rc;
    // The clock is injected so the "Proceso Terminado" log line has a fixed time.
    const SmartOutcome out = runSmartDifferences(in, s, rc, {}, [] { return "12:00:00"; });
    ASSERT_EQ(out.runs.size(), 4u);
    // The automatic name is "C", the pattern label, the input stem, an underscore and the
    // variation without its comma, so "1,5" gives "_15".
    EXPECT_TRUE(fs::exists(dir / "CAentrada_15.txt"));
    EXPECT_TRUE(fs::exists(dir / "CBentrada_2.txt"));
    EXPECT_EQ(out.runs[0].run.sizes, (std::array<std::int64_t, 4>{2, 2, 4, 2}));
    // Each run's stage minimums are the pattern's four distances.
    EXPECT_EQ(out.runs[0].run.minimum, (std::array<int, 4>{3, 4, 5, 7}));
    EXPECT_EQ(out.runs[0].log[0], "Fichero: CAentrada_15.txt");
    EXPECT_EQ(out.runs[0].log[1], "Variacion: 1,5");
    EXPECT_EQ(out.runs[1].log[2], "Columnas Grabadas: 10");
    EXPECT_EQ(out.runs[1].log[5], "Proceso Terminado - 12:00:00");
    EXPECT_EQ(out.runs[1].log[6], "------------------------------------");
    EXPECT_EQ(readTextLines(dir / "CBentrada_2.txt").size(), 10u);
    EXPECT_EQ(out.log.back(), "*** F I N ***");
}

// Adjustment starts from the last minimum, 5, so it walks the 200 patterns that
// `AdjustCounters(5)` yields.
TEST(SmartRuns, AdjustmentRelaxesUntilTheCountIsReached) {
    const fs::path dir = test::freshDir("smart_adjust");
    // three columns 14 apart cannot give 40
    std::vector<std::tuple<std::string, double, double, double>> rows;
    for (int i = 0; i < 3; ++i)
        rows.emplace_back(std::string(14, "1X2"[i]), 1.0, 10.0 - i, 1.0);
    SmartSettings s;
    s.columnsText = "40";
    s.variationText = "1";
    s.byPatterns = true;
    s.adjust = true;
    s.minimum = {3, 4, 5, 5};
    s.input = dir / "in.txt";
    s.output = dir / "out.txt";
    RunControl rc;
    const SmartOutcome out = runSmartDifferences(input(rows), s, rc);
    EXPECT_EQ(out.runs.size(), 200u); // 100 x (5 - 3) patterns, none reaches 40
    ASSERT_GE(out.patternsAfter.size(), 2u);
    EXPECT_EQ(out.patternsAfter[1], "0%D2;0%D3;1%D4;99%D5;");
    EXPECT_EQ(out.runs.back().log[6], "SE HAN GRABADO MENOS COLUMNAS DE LAS INDICADAS");

    // enough columns: the first pattern already reaches W and ends it
    s.columnsText = "2";
    // Two columns are within reach of the first pattern, so the walk ends after one run.
    EXPECT_EQ(runSmartDifferences(input(rows), s, rc).runs.size(), 1u);
}

struct AdjustVariationsCase {
    const char* name;
    std::vector<std::tuple<std::string, double, double, double>> rows;
    const char* wanted;
    std::size_t runsPerVariation;
    std::size_t patternLines; // the list at the end
};

// Both variations must walk the same pattern list line by line, and each run's sizes must be
// `patternSizes` of its list line.
TEST(SmartRuns, AdjustmentWalksThePatternListAgainInEachVariation) {
    const AdjustVariationsCase cases[] = {
        // two columns four apart: the pattern with 75 % at distance 4 is the
        // first that keeps both (stage 3 then holds two places); the second
        // variation walks the same 76 lines while the list grows on
        {"reached", {{away(0), 1, 10, 1}, {away(4), 1, 9, 1}}, "2", 76, 152},
        // never reached: the first variation uses up every pattern, and the
        // second one still runs through all of them
        {"exhausted",
         {{std::string(14, '1'), 1, 10, 1},
          {std::string(14, 'X'), 1, 9, 1},
          {std::string(14, '2'), 1, 8, 1}},
         "40",
         200,
         200},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path dir = test::freshDir(std::string("smart_adjust_vars_") + c.name);
        SmartSettings s;
        s.columnsText = c.wanted;
        s.automatic = true;
        s.variations = {"1", "2"};
        s.byPatterns = true;
        s.adjust = true;
        s.minimum = {3, 4, 5, 5};
        s.input = dir / "in.txt";
        s.autoFolder = dir;
        RunControl rc;
        const SmartOutcome out = runSmartDifferences(input(c.rows), s, rc);
        ASSERT_EQ(out.runs.size(), 2 * c.runsPerVariation);
        EXPECT_EQ(out.patternsAfter.size(), c.patternLines);
        EXPECT_EQ(out.patternsAfter.front(), "0%D2;0%D3;0%D4;100%D5;");
        for (std::size_t k = 0; k < c.runsPerVariation; ++k) {
            const auto& first = out.runs[k];
            const auto& second = out.runs[c.runsPerVariation + k];
            ASSERT_EQ(first.variationText, "1");
            ASSERT_EQ(second.variationText, "2");
            // line k of the list in both variations
            ASSERT_EQ(first.run.sizes, second.run.sizes) << k;
            ASSERT_EQ(first.run.minimum, second.run.minimum) << k;
            // Re-deriving sizes from the listed pattern ties each run to the line it came from.
            ASSERT_EQ(patternSizes(*parsePattern(out.patternsAfter[k]), first.run.wanted),
                      first.run.sizes)
                << k;
        }
        const auto& last = out.runs.back();
        const bool reached = std::string(c.name) == "reached";
        EXPECT_EQ(last.log[2], std::string("Columnas Grabadas: ") + (reached ? "2" : "3"));
        // Adjusted patterns carry no label, so the automatic name is just "C", the input stem "in"
        // and the variation "2".
        EXPECT_EQ(readTextLines(dir / "Cin_2.txt").size(), reached ? 2u : 3u);
        if (reached) {
            // From "0%D2;0%D3;75%D4;25%D5;": 75 % of 2 is 1.5, which rounds to 2; 25 % is 0.5,
            // which rounds to 0; and the last stage is corrected to 2 − 2 = 0.
            EXPECT_EQ(last.run.sizes, (std::array<std::int64_t, 4>{0, 0, 2, 0}));
        }
    }
}

// `message` runs the reducer and returns the `SmartError` text, or an empty string when nothing is
// thrown.
TEST(SmartRuns, ChecksAndTheInputAsOutput) {
    const fs::path dir = test::freshDir("smart_checks");
    const SmartInput in = input({{away(1), 1, 5, 1}});
    SmartSettings s;
    s.variationText = "1";
    s.output = dir / "o.txt";
    RunControl rc;
    auto message = [&] {
        try {
            runSmartDifferences(in, s, rc);
        } catch (const SmartError& e) {
            return std::string(e.what());
        }
        return std::string();
    };
    EXPECT_EQ(message(), "Indique número de columnas que desea.");
    s.columnsText = "3";
    // A variation that is not a number falls under the same 1-to-100 range message.
    s.variationText = "uno";
    EXPECT_EQ(message(), "El Bloque de Columnas será entre 1 y 100");
    s.variationText = "1";
    writeTextLines(dir / "in.txt", {emLine(away(1), 1, 5, 1)});
    s.input = dir / "in.txt";
    // "./in.txt" names the input file by another path, so the comparison must be on the file
    // itself, not the text; the input must stay untouched.
    s.output = dir / "./in.txt";
    EXPECT_NE(message().find("no puede ser el de entrada"), std::string::npos);
    EXPECT_EQ(readTextLines(dir / "in.txt").size(), 1u);
    // nor over a file a list came from, where an automatic name falls on it
    writeTextLines(dir / "Cin_1.txt", {"25%D3;25%D4;40%D5;10%D7"});
    s.automatic = true;
    s.variations = {"1"};
    s.autoFolder = dir;
    // With variation "1" and no label, the automatic name "Cin_1.txt" falls on this list file,
    // which must be refused and left as it was.
    s.listFiles = {dir / "Cin_1.txt"};
    EXPECT_NE(message().find("Cin_1.txt es también de entrada"), std::string::npos) << message();
    EXPECT_EQ(readTextLines(dir / "Cin_1.txt"),
              std::vector<std::string>{"25%D3;25%D4;40%D5;10%D7"});
}

// Lists that give no run end with a message and nothing written, never with
// "Columnas grabadas: 0" and no file.
TEST(SmartRuns, ListsThatGiveNoRunSayWhy) {
    // In each case, the directory must still be empty afterwards, proving the check fires before
    // any file is written.
    const fs::path dir = test::freshDir("smart_nothing");
    const SmartInput in = input({{away(1), 1, 5, 1}, {away(5), 1, 4, 1}});
    struct Case {
        const char* name;
        std::function<void(SmartSettings&)> set;
        const char* message; // its beginning
    };
    const Case cases[] = {
        {"blank variations",
         [](SmartSettings& s) {
             s.automatic = true;
             s.variations = {"", "  ", "\t"};
         },
         "La lista de variaciones no tiene ninguna línea con valor"},
        {"no variations",
         [](SmartSettings& s) {
             s.automatic = true;
             s.variations = {};
         },
         "La lista de variaciones no tiene ninguna línea con valor"},
        {"blank patterns",
         [](SmartSettings& s) {
             s.byPatterns = true;
             s.patterns = {" ", ""};
         },
         "La lista de distancias por porcentajes no tiene ninguna línea"},
        {"no patterns",
         [](SmartSettings& s) {
             s.byPatterns = true;
             s.patterns = {};
         },
         "La lista de distancias por porcentajes no tiene ninguna línea"},
        {"adjustment from 3",
         [](SmartSettings& s) {
             s.adjust = true;
             // Adjustment starts from the last minimum, 3, and no line can be formed from it.
             s.minimum = {1, 2, 3, 3};
         },
         "El ajuste automático de distancias no puede formar ninguna línea con una distancia "
         "mínima de 3"},
    };
    for (const Case& c : cases) {
        SmartSettings s;
        s.columnsText = "2";
        s.output = dir / "o.txt";
        s.input = dir / "in.txt";
        s.autoFolder = dir;
        c.set(s);
        RunControl rc;
        std::string message;
        try {
            runSmartDifferences(in, s, rc);
        } catch (const SmartError& e) {
            message = e.what();
        }
        EXPECT_EQ(message.rfind(c.message, 0), 0u) << c.name << ": " << message;
        EXPECT_TRUE(fs::is_empty(dir)) << c.name;
    }
}

// ---- nearest distances ----

DistanceCounts pairwise(const std::vector<std::string>& cols) {
    DistanceCounts c{};
    for (std::size_t i = 0; i < cols.size(); ++i) {
        int best = 99;
        for (std::size_t j = 0; j < cols.size(); ++j) {
            if (i == j) continue;
            int d = 0;
            for (int m = 0; m < 14; ++m)
                d += cols[i][static_cast<std::size_t>(m)] != cols[j][static_cast<std::size_t>(m)];
            best = std::min(best, d);
        }
        // A lone column keeps `best` at 99 and adds nothing, matching the empty histogram expected
        // for one column.
        if (best <= 14) ++c[static_cast<std::size_t>(best)];
    }
    return c;
}

// Suffixes "M1" lie past the 14 signs. Sizes 2 and 3 skip the repeat because index 5 does not
// exist, and one run and two threads must give the same counts.
TEST(DistanceInfo, HistogramEqualsThePairwiseCount) {
    std::mt19937 rng(11);
    for (int size : {2, 3, 50, 700}) {
        std::vector<std::string> cols;
        for (int i = 0; i < size; ++i) {
            std::string s(14, '1');
            for (char& c : s)
                c = "1X2"[rng() % 3];
            cols.push_back(s + "M1");
        }
        if (size > 3) cols.push_back(cols[5]); // a repeated column
        // A '0' sign makes one column fall back to the letter-by-letter comparison.
        if (size == 50) cols[7][3] = '0';      // a character that is not a sign
        for (unsigned threads : {1u, 2u}) {
            RunControl rc;
            const DistanceInfo info = nearestDistances(cols, rc, threads);
            EXPECT_EQ(info.counts, pairwise(cols)) << size << " " << threads;
        }
    }
    RunControl rc;
    // Two equal columns are each other's nearest at distance 0.
    const DistanceInfo twins = nearestDistances({away(3), away(3)}, rc);
    EXPECT_EQ(twins.counts[0], 2);
    EXPECT_EQ(nearestDistances({away(3)}, rc).counts, DistanceCounts{});
}

struct TextDistanceCase {
    const char* a;
    const char* b;
    int distance;
};

// Texts that do not pack (other characters, short ones) are compared letter
// by letter over the first 14 characters only.
TEST(DistanceInfo, TextDistanceComparesTheFirstFourteenCharacters) {
    // Missing characters count as differences: a 10-character text differs from a 14-character one
    // in 4 places.
    const TextDistanceCase cases[] = {
        {"11111111111111", "11111111111111", 0},
        {"1X21X21X21X21X", "1X21X21X21X212", 1},
        {"0000000000000A", "0000000000000B", 1},     // both would pack as "other"
        {"11111111111111M1", "11111111111111M2", 0}, // marks past the columns
        {"1111111111", "11111111111111", 4},
        {"", "", 0},
        {"", "XXXXXXXXXXXXXX", 14},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(textDistance(c.a, c.b), c.distance) << c.a << " / " << c.b;
        EXPECT_EQ(textDistance(c.b, c.a), c.distance) << c.b << " / " << c.a;
    }
}

// The parts of the work end at different times: here the first half is one
// column repeated (each finds its twin at once) and the second half distinct
// columns, each measured against all. A stop raised while only the second
// half is still at work ends it, and the result says it was stopped.
TEST(DistanceInfo, AStopDuringTheLaterPartEndsTheWork) {
    // The first 4000 columns are identical and each finds its twin at distance 0. The next 4000
    // are distinct columns built from `k`.
    const std::size_t half = 4000;
    std::vector<std::string> cols(half, std::string(14, '1'));
    for (std::size_t k = 1; k <= half; ++k) {
        std::string c(14, '1');
        std::size_t v = k * 7919;
        for (char& s : c) {
            s = "1X2"[v % 3];
            v /= 3;
        }
        cols.push_back(c);
    }
    std::atomic<bool> stop{false};
    std::atomic<double> stoppedAt{0};
    RunControl rc(
        [&](const std::string&, double fraction) {
            // The stop is raised once from the first progress report above 0.9. The first
            // assertion then checks such a report came at all.
            if (fraction > 0.9 && !stop) {
                stoppedAt = fraction;
                stop = true;
            }
        },
        &stop);
    rc.interval = std::chrono::milliseconds(0);
    const DistanceInfo info = nearestDistances(cols, rc, 2);
    EXPECT_TRUE(stop) << "no progress was reported from the later part";
    EXPECT_TRUE(info.cancelled) << "stopped at " << stoppedAt << " and reported as finished";
    // A stopped run returns empty counts.
    EXPECT_EQ(info.counts, DistanceCounts{});
}

// One line per distance 0 to 14, the distance padded to two digits followed by its count.
TEST(DistanceInfo, ListingAndStop) {
    DistanceCounts c{};
    c[3] = 17;
    c[12] = 4;
    const auto lines = distanceLines(c);
    ASSERT_EQ(lines.size(), 15u);
    EXPECT_EQ(lines[3], "03 : 17");
    EXPECT_EQ(lines[0], "00 : 0");
    EXPECT_EQ(lines[12], "12 : 4");
    std::atomic<bool> stop{true};
    RunControl rc({}, &stop);
    EXPECT_TRUE(nearestDistances({away(1), away(2), away(3)}, rc).cancelled);
}

} // namespace
