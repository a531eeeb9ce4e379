#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "common/TextFile.h"
#include "fixture/Fixture.h"
#include "printing/CombinationPrintout.h"

using namespace trivenca;

namespace {

CountFlags flags(std::initializer_list<int> set) {
    CountFlags f{};
    for (int i : set)
        f[static_cast<std::size_t>(i)] = 1;
    return f;
}

struct ListCase {
    std::vector<int> set;
    const char* expected;
};

class NumberListTest : public ::testing::TestWithParam<ListCase> {};

TEST_P(NumberListTest, AcceptedCountsInOrderWithoutATrailingComma) {
    CountFlags f{};
    for (int i : GetParam().set)
        f[static_cast<std::size_t>(i)] = 1;
    EXPECT_EQ(numberList(f.data(), f.size()), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Lists, NumberListTest,
                         ::testing::Values(ListCase{{}, ""}, ListCase{{0}, "0"},
                                           ListCase{{14}, "14"}, ListCase{{3, 1, 2}, "1,2,3"},
                                           ListCase{{0, 7, 10, 14}, "0,7,10,14"}));

struct PatternCase {
    std::array<bool, 3> boxes;
    const char* pattern;
};

class SignPatternTest : public ::testing::TestWithParam<PatternCase> {};

TEST_P(SignPatternTest, BlankForEachSignNotTickedEmptyForNone) {
    EXPECT_EQ(signPattern(GetParam().boxes), GetParam().pattern);
    EXPECT_EQ(forecastPattern(GetParam().boxes), GetParam().pattern);
}

INSTANTIATE_TEST_SUITE_P(Patterns, SignPatternTest,
                         ::testing::Values(PatternCase{{true, true, true}, "1X2"},
                                           PatternCase{{true, true, false}, "1X "},
                                           PatternCase{{true, false, true}, "1 2"},
                                           PatternCase{{false, true, true}, " X2"},
                                           PatternCase{{false, false, true}, "  2"},
                                           PatternCase{{false, false, false}, ""}));

TEST(Printout, GroupWithDefaultRangesPrintsItsMatchesOnly) {
    GroupSettings g;
    g.boxes[0] = {true, true, true};
    g.boxes[9] = {true, false, false};
    bool headed = true;
    EXPECT_EQ(groupLines(g, headed),
              (std::vector<std::string>{"Partido 1:  1X2", "Partido 10: 1  "}));
    EXPECT_FALSE(headed);
    g.bounds = {"0", "14", "1", "3", "0", "14"};
    EXPECT_EQ(groupLines(g, headed),
              (std::vector<std::string>{"Partido 1:  1X2", "Partido 10: 1  ", "------", "X:1-3"}));
    EXPECT_TRUE(headed);
    EXPECT_TRUE(groupLines(GroupSettings{}, headed).empty());
}

TEST(Printout, ValuationLinesSpaceBySizeAndRangesByMode) {
    ValuationSettings t;
    t.values[0] = {"50", "30", "20"};
    t.values[9] = {"5", "10", "85"};
    EXPECT_EQ(valuationLines(t),
              (std::vector<std::string>{"Partido 1:   50 30 20", "Partido 10:  5  10 85"}));
    EXPECT_EQ(valuationRange(t, 0), (std::array<std::string, 2>{}));
    t.minimum = "100";
    EXPECT_EQ(valuationRange(t, 1), (std::array<std::string, 2>{"SUMAS B:", "100 -> 3000"}));
    t.setSums(false);
    EXPECT_EQ(valuationRange(t, 0), (std::array<std::string, 2>{}));
    t.maximum = "-5";
    EXPECT_EQ(valuationRange(t, 0), (std::array<std::string, 2>{"PROD. A:", "-3000 -> -5"}));
    EXPECT_EQ(valuationRange(t, 2), (std::array<std::string, 2>{"PROD. C:", "-3000 - -5"}));
}

TEST(Printout, DrawingsListSelectedThenNeighboursFourAnEntryLine) {
    std::array<std::uint8_t, kDrawingSlots> accepted{}, present{};
    const auto at = [](int a, int b) { return static_cast<std::size_t>(a * 15 + b); };
    for (const auto& [a, b] : {std::pair{2, 3}, {3, 3}, {4, 10}, {10, 1}, {11, 2}}) {
        accepted[at(a, b)] = 1;
        present[at(a, b)] = 1;
    }
    accepted[at(0, 0)] = 1; // selected but not among the columns: left out
    present[at(2, 4)] = 1;  // one sign change from (2,3)
    present[at(7, 7)] = 1;  // present, far from every selection
    EXPECT_EQ(drawingLines(accepted, present),
              (std::vector<std::string>{"14: 2+3  3+3  4+10 10+1 ", "    11+2 13: 2+4  "}));
    EXPECT_TRUE(drawingLines(std::array<std::uint8_t, kDrawingSlots>{}, present).empty());
}

TEST(Printout, ReductionSummaryPadsPercentagesAndSkipsEmptyGuarantees) {
    ReductionFigures f;
    f.percent14 = "100";
    f.percent13 = "95,5";
    f.hits13 = {"1", "3"};
    f.hits12of13 = {"2", "9"};
    f.hits11of13 = {"10", "30"};
    f.hits10of13 = {"40", "90"};
    f.percent12 = "100,00";
    f.hits12 = {"1", "2"};
    f.hits11of12 = {"3", "4"};
    f.hits10of12 = {"5", "6"};
    f.percent11 = "0,00";
    f.percent10 = "0,00";
    EXPECT_EQ(reductionSummaryLines(f),
              (std::vector<std::string>{
                  " %     Ac.  Col.", "----------------", "  100  14    1", " 95,5  13  1   3",
                  "       12  2   9", "       11  10   30", "       10  40   90",
                  "100,00  12  1   2", "       11  3   4", "       10  5   6"}));
}

TEST(Printout, ListingStripsOfNinetyWithAsterisksAndStopAtAForeignCharacter) {
    std::vector<std::string> lines(17, std::string(200, '1'));
    lines[1][5] = '*';
    const auto out = listingStrips(lines);
    ASSERT_EQ(out.size(), 17u * 3 + 4);
    EXPECT_EQ(out[0], std::string(90, '1'));
    EXPECT_EQ(out[1], "11111");
    EXPECT_EQ(out[17], std::string(76, '*'));
    EXPECT_EQ(out[19], std::string(90, '1'));
    EXPECT_EQ(out[19 + 17 + 2], std::string(20, '1'));
    // Exactly 91 characters: no second strip.
    EXPECT_EQ(listingStrips(std::vector<std::string>(17, std::string(91, 'X'))).size(), 17u);
    EXPECT_TRUE(listingStrips({}).empty());
}

TEST(Printout, ColumnBlocksOfEightWithBlankLinesAfterFourEightAndEleven) {
    std::vector<std::string> columns(9, std::string(14, '1'));
    columns[8] = "X2X2X2X2X2X2X2";
    const auto lines = columnBlockLines(columns);
    ASSERT_EQ(lines.size(), 17u);
    EXPECT_EQ(lines[0], " 11111111 X");
    EXPECT_EQ(lines[1], " 11111111 2");
    EXPECT_EQ(lines[4], " ");
    EXPECT_EQ(lines[16], " 11111111 2");
}

PrintoutInput fixedInput() {
    PrintoutInput in;
    in.title = "Jornada 12";
    MatchNames names;
    for (int m = 0; m < kMatches; ++m)
        names[static_cast<std::size_t>(m)] =
            fixtureLine(m + 1, "Local" + std::to_string(m + 1) + "-Visitante");
    in.fixture = fixtureMemoFromNames(names);
    for (auto& m : in.forecast)
        m = {true, false, false};
    in.forecast[0] = {true, true, true};
    in.forecast[1] = {true, true, false};
    in.conditions.VariantsAccepted = flags({2, 3, 4});
    in.conditions.InterruptionsAccepted = flags({1, 2});
    in.conditions.baseColumns[0].boxes[0] = {true, false, false};
    in.conditions.baseColumns[0].minimum = "1";
    in.conditions.groups[0].boxes[0] = {true, true, true};
    in.conditions.groups[0].bounds[1] = "1";
    in.conditions.symmetryMatches[0] = "1";
    in.conditions.symmetryMatches[1] = "2";
    in.conditions.pairFiguresActive = true;
    in.conditions.pairFigures[14] = true;
    in.comment = {"Primera línea", "Segunda"};
    in.columns = {"1X111111111111", "11111111111111", "X1111111111111"};
    return in;
}

TEST(Printout, TextExportOfAFixedCombination) {
    const auto text = reportTextLines(combinationPages(fixedInput()));
    const auto expected =
        readTextLines(std::string(TRIVENCA_TEST_DATA) + "/printing/data/printout_expected.txt");
    EXPECT_EQ(text, expected);
}

TEST(Printout, NoConditionShowsNoHeading) {
    PrintoutInput in = fixedInput();
    in.conditions = ConditionSettings{};
    const auto pages = combinationPages(in);
    for (const auto& t : pages[0].texts)
        for (const auto& l : t.lines)
            EXPECT_EQ(l.rfind("* ", 0), std::string::npos) << l;
}

TEST(Printout, OneSummaryPageThenWholeListingPages) {
    PrintoutInput in = fixedInput();
    struct Case {
        std::size_t columns;
        std::size_t pages;
    };
    // 17 lines and a gap a strip of 80 columns; three strips a page.
    for (const Case c : {Case{0, 1}, Case{1, 2}, Case{240, 2}, Case{241, 3}, Case{800, 5}}) {
        in.columns.assign(c.columns, std::string(14, '1'));
        EXPECT_EQ(combinationPages(in).size(), c.pages) << c.columns;
    }
}

TEST(Printout, ListingPagesAreCountedWithoutLayingThemOut) {
    PrintoutInput in = fixedInput();
    struct Case {
        std::size_t columns;
        std::size_t listingPages;
    };
    for (const Case c : {Case{0, 0}, Case{1, 1}, Case{80, 1}, Case{240, 1}, Case{241, 2},
                         Case{800, 4}, Case{24000, 100}, Case{24001, 101}}) {
        EXPECT_EQ(listingPageCount(c.columns), c.listingPages) << c.columns;
        in.columns.assign(c.columns, std::string(14, 'X'));
        in.listing = true;
        EXPECT_EQ(combinationPages(in).size(), 1 + c.listingPages) << c.columns;
        in.listing = false;
        EXPECT_EQ(combinationPages(in).size(), 1u) << c.columns;
    }
    // Leaving the listing out keeps the summary of the reduced columns.
    in.reduced = true;
    in.columns.assign(24001, std::string(14, '1'));
    in.listing = false;
    const auto lines = reportTextLines(combinationPages(in));
    EXPECT_TRUE(std::any_of(lines.begin(), lines.end(), [](const std::string& l) {
        return l.find("Porcentajes jugados a cada signo.") != std::string::npos;
    }));
}

TEST(Printout, ReducedPrintsSummaryAndPercentagesOnlyWithColumns) {
    PrintoutInput in = fixedInput();
    in.reduced = true;
    in.reduction = ReductionFigures{};
    in.reduction->percent12 = in.reduction->percent11 = in.reduction->percent10 = "0,00";
    in.percentages[0] = {50, 25, 25};
    const auto has = [](const std::vector<ReportPage>& pages, const std::string& text) {
        for (const auto& l : reportTextLines(pages))
            if (l.find(text) != std::string::npos) return true;
        return false;
    };
    EXPECT_TRUE(has(combinationPages(in), "Porcentajes jugados a cada signo."));
    EXPECT_TRUE(has(combinationPages(in), " %     Ac.  Col."));
    in.columns.clear();
    EXPECT_FALSE(has(combinationPages(in), "Porcentajes jugados a cada signo."));
    EXPECT_FALSE(has(combinationPages(in), " %     Ac.  Col."));
}

TEST(Printout, PdfHasOnePageObjectAPage) {
    const auto pages = combinationPages(fixedInput());
    const std::string pdf = reportPdf(pages, "x");
    EXPECT_EQ(pdf.rfind("%PDF-1.4", 0), 0u);
    EXPECT_NE(pdf.find("/Count 2"), std::string::npos);
}

} // namespace
