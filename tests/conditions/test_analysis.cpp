/*
 * Checks the analysis that runConditions fills in alongside its filtering. It builds per-survivor
 * histograms of variants, interruptions, pair and trio figures, drawings and signs per match, plus
 * the minimum and maximum of each active condition over the survivors. It also checks the text
 * grids, shares and labels made from those counts. Columns go straight into a ColumnStore, and the
 * conditions are chosen so that the surviving set, and so every count, can be worked out by hand.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "app/Development.h"
#include "common/Numbers.h"
#include "conditions/AnalysisReport.h"

using namespace trivenca;

namespace {

// Rows and cells are 1-based: column i goes into row i + 1 from cell 1, as 14 signs with no
// terminator.
ColumnStore storeOf(const std::vector<std::string>& columns) {
    ColumnStore s;
    s.prepare(static_cast<std::int32_t>(columns.size()), 1);
    for (std::size_t i = 0; i < columns.size(); ++i)
        std::memcpy(&s.DevelopedMaster[static_cast<std::int32_t>(i + 1)][1], columns[i].data(), 14);
    return s;
}

// Each call uses a fresh RunControl, and the outcome is copied out only when a pointer is given.
ConditionAnalysis analyse(ConditionSettings settings, ColumnStore& store,
                          ConditionOutcome* outcome = nullptr) {
    ConditionAnalysis a;
    RunControl rc;
    const ConditionOutcome out = runConditions(settings, store, rc, &a);
    if (outcome) *outcome = out;
    return a;
}

} // namespace

TEST(Analysis, AllOnesAndAllTwos) {
    setDecimalSeparator('.');
    ColumnStore store = storeOf({"11111111111111", "22222222222222", "1X21X21X21X21X"});
    ConditionSettings s;
    // Only columns with no change of sign survive: the all-1 column and the all-2 column.
    s.InterruptionsAccepted[0] = 1; // keeps the first two
    s.groups[0].boxes[0] = {true, false, false};
    ConditionOutcome out;
    const ConditionAnalysis a = analyse(s, store, &out);
    ASSERT_TRUE(out.completed);
    EXPECT_EQ(a.survivors, 2);
    const AnalysisGrids g = analysisGrids(a);
    // The all-1 column has 0 variants and the all-2 column 14, which falls under the last heading
    // "+12". Both have 0 interruptions, so the first interruption cell counts 2.
    EXPECT_EQ(g.SGG[0][1], "0");
    EXPECT_EQ(g.SGG[0][14], "+12");
    EXPECT_EQ(g.SGG[1], (std::vector<std::string>{"V", "1", "", "", "", "", "", "", "", "", "", "",
                                                  "", "", "1"}));
    EXPECT_EQ(g.SGI[0][0], "0-1");
    EXPECT_EQ(g.SGI[0][12], "13-14");
    EXPECT_EQ(g.SGI[1][0], "2");
    EXPECT_EQ(g.SgTrios[1][6], "2");
    for (const auto& cell : g.sgPares[1])
        EXPECT_EQ(cell, "");
    EXPECT_EQ(g.Label2, "Figura 61 y 7 : 2");
    EXPECT_EQ(g.SGseg[1][13], "1"); // a run of 14 ones goes under +11
    EXPECT_EQ(g.SGseg[1][1], "1");  // the all-2 column has no 1
    EXPECT_EQ(g.SGF1[1][7], "1");   // seven pairs "11"
    // the group's bounds are defaults: not active, its edits stay empty
    EXPECT_FALSE(a.groups[0][0].active);
    EXPECT_EQ(minMaxText(a.groups[0][0], true), "");
    // One survivor of two has '1' on match one, which gives 50 percent; a share of 0 is padded to
    // two characters.
    EXPECT_EQ(matchShareText(a.signsByMatch[0][0], a.survivors), "50");
    EXPECT_EQ(matchShareText(a.signsByMatch[0][1], a.survivors), " 0");
    // Drawings are indexed by X count × 15 + 2 count, so the all-1 column takes slot 0 and the
    // all-2 column slot 14.
    EXPECT_EQ(a.drawings[0], 1);
    EXPECT_EQ(a.drawings[14], 1);
    setDecimalSeparator(',');
}

TEST(Analysis, RangesOfActiveConditions) {
    setDecimalSeparator('.');
    ColumnStore store = storeOf({"11111111111111", "1X211111111111", "XX222111111111"});
    ConditionSettings s;
    // Group B covers matches 1 to 3 with every sign ticked and a maximum of 3 variants. All three
    // columns survive, with 0 to 3 variants and up to 2 X, as in "XX2".
    s.groups[1].boxes[0] = s.groups[1].boxes[1] = s.groups[1].boxes[2] = {true, true, true};
    s.groups[1].bounds[1] = "3";
    s.baseColumns[2].boxes[0] = {true, false, false};
    s.baseColumns[2].maximum = "1";
    s.valuations[0].setSums(false);
    s.valuations[0].minimum = "-100";
    for (auto& row : s.valuations[0].values)
        row = {"50", "25", "25"};
    const ConditionAnalysis a = analyse(s, store);
    EXPECT_EQ(a.survivors, 3);
    EXPECT_EQ(minMaxText(a.groups[1][0], true), "0");
    EXPECT_EQ(minMaxText(a.groups[1][0], false), "3");
    EXPECT_EQ(minMaxText(a.groups[1][1], false), "2");
    EXPECT_EQ(minMaxText(a.baseColumns[2], true), "0");
    EXPECT_EQ(minMaxText(a.baseColumns[2], false), "1");
    // The product valuation of 50, 25, 25 is largest for the all-1 column, 14 ln 0.5 ≈ −9.704, and
    // smallest for the column with five other signs.
    EXPECT_NEAR(a.valuations[0].maximum, 14 * std::log(0.5), 1e-9);
    EXPECT_NEAR(a.valuations[0].minimum, 9 * std::log(0.5) + 5 * std::log(0.25), 1e-9);
    EXPECT_EQ(minMaxText(a.valuations[0], false), "-9.70406052783923");
    setDecimalSeparator(',');
}

// The range of a valuation table runs from the smallest to the largest value
// of the survivors, wherever they lie: all below zero, all above zero, or
// past 32 bits, and as the filter adds them.
TEST(Analysis, ValuationRangeOfTheSurvivors) {
    setDecimalSeparator('.');
    struct Case {
        bool sums;
        std::array<const char*, 3> values; // of '1', 'X', '2' on every match
        const char* minimum;
        const char* maximum;
        std::vector<std::string> columns;
        std::int64_t survivors;
        const char* low;
        const char* high;
    };
    // With sums, "1X2111111111X2" gets 10 × −1 + 2 × −2 + 2 × −3 = −20. Fourteen ones at 306783378
    // make 4294967292, past 32 bits and far above 3000, so only the all-X column survives, at 0.
    // With −306783378 per '1', only the all-2 column stays inside, at 14. Products take the
    // natural log of each value in hundredths: ten 200s, two 100s and two 50s give 8 ln 2 ≈ 5.545.
    const Case cases[] = {
        {true,
         {"-1", "-2", "-3"},
         "-100",
         "-1",
         {"11111111111111", "1X2111111111X2"},
         2,
         "-20",
         "-14"},
        {true, {"5", "7", "9"}, "1", "3000", {"XXXXXXXXXXXXXX", "22222222222222"}, 2, "98", "126"},
        {true,
         {"306783378", "0", "0"},
         "-10",
         "3000",
         {"11111111111111", "X1111111111111", "XXXXXXXXXXXXXX"},
         1,
         "0",
         "0"},
        {true,
         {"-306783378", "0", "1"},
         "-3000",
         "3000",
         {"11111111111111", "X1111111111111", "22222222222222"},
         1,
         "14",
         "14"},
        {false,
         {"200", "100", "50"},
         "-3000",
         "100",
         {"11111111111111", "1X2111111111X2"},
         2,
         "5.54517744447956",
         "9.70406052783923"},
        {false,
         {"50", "25", "25"},
         "-100",
         "0",
         {"11111111111111"},
         1,
         "-9.70406052783923",
         "-9.70406052783923"},
    };
    for (const Case& c : cases) {
        ColumnStore store = storeOf(c.columns);
        ConditionSettings s;
        s.valuations[2].setSums(c.sums);
        for (auto& row : s.valuations[2].values)
            row = {c.values[0], c.values[1], c.values[2]};
        s.valuations[2].minimum = c.minimum;
        s.valuations[2].maximum = c.maximum;
        ConditionOutcome out;
        const ConditionAnalysis a = analyse(s, store, &out);
        ASSERT_TRUE(out.completed) << c.values[0] << ": " << out.message;
        EXPECT_EQ(a.survivors, c.survivors) << c.values[0];
        EXPECT_EQ(out.conditioned, c.survivors) << c.values[0];
        EXPECT_EQ(minMaxText(a.valuations[2], true), c.low) << c.values[0];
        EXPECT_EQ(minMaxText(a.valuations[2], false), c.high) << c.values[0];
    }
    setDecimalSeparator(',');
}

// percentageGrid keeps the first row and the "V" label, leaves empty cells empty and divides each
// count by the row total, so 1 of 4 gives 25.0. largestCount is the largest count cell, 3.
TEST(Analysis, PercentageRowsAndNoSurvivors) {
    setDecimalSeparator('.');
    const TextGrid counts = {{"", "0", "1", "2"}, {"V", "1", "", "3"}};
    EXPECT_EQ(percentageGrid(counts), (TextGrid{{"", "0", "1", "2"}, {"V", "25.0", "", "75.0"}}));
    const TextGrid flat = {{"0-1", "2"}, {"1", "1"}};
    EXPECT_EQ(percentageGrid(flat)[1], (std::vector<std::string>{"50.0", "50.0"}));
    EXPECT_EQ(largestCount(counts), 3);

    ColumnStore store = storeOf({"11111111111111"});
    ConditionSettings none;
    // The all-1 column has 0 variants, so accepting only 5 leaves none, and the run does not
    // complete.
    none.VariantsAccepted[5] = 1;
    ConditionOutcome out;
    analyse(none, store, &out);
    EXPECT_FALSE(out.completed);
    EXPECT_EQ(out.message,
              "Ha impuesto una o varias condiciones que dan como reesultado 0 columnas.");
    setDecimalSeparator(',');
}

TEST(Analysis, CountsAddUpToTheSurvivors) {
    // Eight matches with all three signs develop 3^8 columns, and accepting 2 to 6 variants keeps
    // part of them.
    BaseForecast f;
    for (int m = 0; m < 8; ++m)
        f.boxes[m] = {true, true, true};
    ColumnStore store;
    RunControl rc;
    develop(f, store, rc);
    ConditionSettings s;
    for (int v = 2; v <= 6; ++v)
        s.VariantsAccepted[v] = 1;
    const ConditionAnalysis a = analyse(s, store);
    std::int64_t expected = 0;
    for (std::int32_t r = 1; r <= store.DevelopedCount; ++r)
        expected += store.isLive(r);
    EXPECT_EQ(a.survivors, expected);
    // Each histogram gives every survivor exactly one entry, so each must add up to the survivor
    // count, and so must the three sign counts of match one.
    for (const auto* row : {&a.signCounts[0], &a.signCounts[1], &a.interruptions, &a.pairFigures}) {
        std::int64_t total = 0;
        for (auto c : *row)
            total += c;
        EXPECT_EQ(total, expected);
    }
    std::int64_t trios = 0, drawings = 0;
    for (auto c : a.trioFigures)
        trios += c;
    for (auto c : a.drawings)
        drawings += c;
    EXPECT_EQ(trios, expected);
    EXPECT_EQ(drawings, expected);
    EXPECT_EQ(a.signsByMatch[0][0] + a.signsByMatch[0][1] + a.signsByMatch[0][2], expected);
}
