/*
 * Tests the combination printout, from its small text formatters up to the page model. The
 * formatters are checked against literal strings. combinationPages then turns a PrintoutInput into
 * ReportPage objects, and these are compared with a stored text export, counted by page and
 * searched for headings. The layout tests place every printed line by page, x, y and monospace
 * advance through placedLines. They check that each sign pattern sits on its match's row at one x
 * for every match, and that no ink reaches a frame or the page margins. fixedInput,
 * everyConditionInput and exampleInput supply the inputs that the tests then modify.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <sstream>
#include <string>
#include <vector>

#include "app/CombinationFile.h"
#include "common/TextFile.h"
#include "fixture/Fixture.h"
#include "printing/CombinationPrintout.h"

using namespace trivenca;

namespace {

// Sets the flag of each given count to 1 and leaves the rest at 0; order and repeats in the list
// make no difference, and each value is used directly as an index.
CountFlags flags(std::initializer_list<int> set) {
    CountFlags f{};
    for (int i : set)
        f[static_cast<std::size_t>(i)] = 1;
    return f;
}

// One numberList case: the counts switched on and the exact text expected for them.
struct ListCase {
    std::vector<int> set;
    const char* expected;
};

class NumberListTest : public ::testing::TestWithParam<ListCase> {};

// The set {3, 1, 2} expects "1,2,3": numberList walks the flags by index, so the output is
// ascending whatever order the flags were set in, and an empty set gives an empty string with no
// stray separator.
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

// signPattern and forecastPattern must give the same text: positions 1, X and 2 for the three
// boxes, a blank for each unticked box so the pattern stays three wide, and an empty string, not
// three blanks, when no box is ticked.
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

// groupLines lists only matches with a ticked box and gives "Partido 1:" one extra blank so its
// pattern lines up with the two-digit matches. It sets headed from the bounds on each call: false
// while all three bound pairs are 0-14, and true once one differs. Here only the second pair
// becomes 1-3, so a "------" separator and "X:1-3" follow the matches. A group with nothing ticked
// gives no lines.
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

// valuationLines left-aligns each value in a two-character field, so "5" takes "5 " before the
// next value. valuationRange gives two empty strings while a table's bounds are at their defaults.
// A sums table with minimum 100 prints against its default maximum of 3000. After setSums(false)
// the earlier minimum no longer shows, so that call resets the bounds to the product defaults,
// whose minimum is -3000. The second argument picks the letter A, B or C, and for 2 the separator
// is " - " rather than " -> ".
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

// Slots are indexed a * 15 + b. Pairs that are both accepted and present are listed under "14:",
// each padded to five characters and four to a line, with continuation lines indented four blanks.
// Present pairs that are one sign change from a listed pair follow under "13:" on the same line.
// (0,0) is accepted but absent, and (7,7) is present but near no selection, so neither appears.
// With nothing accepted there are no lines, whatever is present.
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

// The percentage is right-aligned in five characters ("  100", " 95,5"), and a wider one such as
// "100,00" shifts its row right. The rows for 12, 11 and 10 hits under a guarantee repeat without
// a percentage. The 11 and 10 guarantees, at "0,00", print no row at all.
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

// Each output row is one match: a leading blank, the signs of eight columns, a blank, then the
// next block's signs, here only those of the ninth column. A blank row after matches 4, 8 and 11
// makes 14 + 3 = 17 rows, so lines[16] is match 14, where the ninth column has "2".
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

// A small fixed combination: every match is forecast as 1 except a triple on match 1 and a double
// on match 2. It also sets a few accepted counts, one base column, one group with a changed bound,
// two symmetry matches, one pair figure, a two-line comment and three columns.
// TextExportOfAFixedCombination compares its export with a stored file, so changing any value here
// means changing that file too.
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

// Every line of the text export must equal the stored file line for line, so any layout change,
// even one blank, fails here.
TEST(Printout, TextExportOfAFixedCombination) {
    const auto text = reportTextLines(combinationPages(fixedInput()));
    const auto expected =
        readTextLines(std::string(TRIVENCA_TEST_DATA) + "/printing/data/printout_expected.txt");
    EXPECT_EQ(text, expected);
}

// Condition headings are the lines that start with "* ", and rfind at position 0 tests only that
// prefix. With default ConditionSettings the first page must have none.
TEST(Printout, NoConditionShowsNoHeading) {
    PrintoutInput in = fixedInput();
    in.conditions = ConditionSettings{};
    const auto pages = combinationPages(in);
    for (const auto& t : pages[0].texts)
        for (const auto& l : t.lines)
            EXPECT_EQ(l.rfind("* ", 0), std::string::npos) << l;
}

// With in.listing at its default the listing follows the summary page. 240 columns fill exactly
// one page of three strips, 241 need a second page, and 800 columns make 10 strips, so ⌈10 / 3⌉ =
// 4 listing pages plus the summary.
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

// listingPageCount is ⌈columns / 240⌉ and 0 for no columns, so 24000 columns give 100 pages and
// 24001 give 101. combinationPages adds exactly that many pages when listing is on, and none when
// it is off.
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

// A title that is no proper UTF-8 (typed on a Latin-1 terminal) loses only
// its bad byte in the text export, not the letters after it; a character cut
// off at the end of a line ends it.
TEST(Printout, TextExportKeepsWhatFollowsABadByte) {
    const struct {
        const char* line;
        const char* kept;
    } cases[] = {
        {"T\xe9stABCDEF", "stABCDEF"},
        {"\x80\x80"
         "Alav\xc3\xa9s",
         "Alav\xc3\xa9s"},
        {"ABC\xc3", "ABC"},
    };
    for (const auto& c : cases) {
        ReportPage page;
        page.texts.push_back({10, 10, {c.line}});
        const auto lines = reportTextLines({page});
        ASSERT_FALSE(lines.empty()) << c.line;
        EXPECT_NE(lines.front().find(c.kept), std::string::npos)
            << c.kept << " in " << lines.front();
    }
}

// The percentages and the reduction summary depend on the columns: clearing them, with reduced and
// the figures unchanged, drops both the percentages heading and the " %     Ac.  Col." header.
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

// Every condition switched on, each per-match column different from one
// match to the next, a long title and a 300-character comment.
PrintoutInput everyConditionInput() {
    PrintoutInput in = fixedInput();
    in.title = "Jornada de prueba con todas las condiciones encendidas y un título que no cabe "
               "en una sola línea de la página impresa";
    for (int m = 0; m < kMatches; ++m) {
        const auto u = static_cast<std::size_t>(m);
        const int bits = m % 7 + 1; // 1..7: never empty, never the same twice in a row
        in.forecast[u] = {(bits & 1) != 0, (bits & 2) != 0, (bits & 4) != 0};
        for (std::size_t k = 0; k < 4; ++k) {
            // Base column k has sign (m + k) % 3 at match m, so each base column changes sign from
            // one match to the next; column 3 repeats column 0's signs.
            const auto sign = static_cast<std::size_t>((m + static_cast<int>(k)) % 3);
            in.conditions.baseColumns[k].boxes[u] = {sign == 0, sign == 1, sign == 2};
            // Related columns use (m + 2k + 1) % 3, so they also change sign at every match.
            const auto other = static_cast<std::size_t>((m + 2 * static_cast<int>(k) + 1) % 3);
            in.conditions.relatedColumns[k][u] = {other == 0, other == 1, other == 2};
        }
        // Match m goes to group m % 3, with 1 ticked and X ticked only on even-indexed matches.
        in.conditions.groups[m % 3].boxes[u] = {true, m % 2 == 0, false};
    }
    for (auto& base : in.conditions.baseColumns) {
        base.minimum = "9";
        base.maximum = "14";
    }
    for (auto& list : in.conditions.RelatedListAccepted)
        list[3] = list[12] = 1;
    for (auto& g : in.conditions.groups)
        g.bounds = {"1", "5", "0", "3", "2", "14"};
    in.conditions.EquisAccepted = flags({3, 4, 5});
    in.conditions.DosAccepted = flags({2, 3});
    in.conditions.RunOnesAccepted = flags({1, 2, 3, 4});
    in.conditions.RunVariantsAccepted = flags({5, 6});
    for (std::size_t f = 0; f < in.conditions.PairFormatAccepted.size(); ++f)
        in.conditions.PairFormatAccepted[f][f % 7] =
            in.conditions.PairFormatAccepted[f][7 - f % 7] = 1;
    in.conditions.SymmetryAccepted[2] = in.conditions.SymmetryAccepted[5] = 1;
    for (int m = 0; m < kMatches; ++m)
        in.conditions.symmetryMatches[static_cast<std::size_t>(m)] = std::to_string(14 - m);
    // Every pair (a, b) with a + b ≤ 14 is present, and those with a + b divisible by 4 are
    // accepted, so the drawing list runs over several lines.
    for (int a = 0; a < 15; ++a)
        for (int b = 0; a + b <= 14; ++b) {
            in.drawingPresent[static_cast<std::size_t>(a * 15 + b)] = 1;
            if ((a + b) % 4 == 0)
                in.conditions.DrawingAccepted[static_cast<std::size_t>(a * 15 + b)] = 1;
        }
    for (int t = 0; t < 3; ++t) {
        auto& table = in.conditions.valuations[static_cast<std::size_t>(t)];
        for (auto& v : table.values)
            v = {"45,5", "30", "24,5"};
        // Table 1 becomes a product table with a negative range, and the other two stay sums from
        // 100 to 1500, so all three ranges differ from their defaults.
        if (t == 1) table.setSums(false);
        table.minimum = t == 1 ? "-16" : "100";
        table.maximum = t == 1 ? "-12" : "1500";
    }
    in.conditions.pairFiguresActive = in.conditions.trioFiguresActive = true;
    in.conditions.pairFigures.fill(true);
    in.conditions.trioFigures.fill(true);
    std::string comment;
    // Words "palabra1", "palabra2" and so on are joined until the text reaches 300 characters,
    // then cut to exactly 300, so the last word may be cut short.
    for (int w = 1; comment.size() < 300; ++w)
        comment += (w > 1 ? " " : "") + std::string("palabra") + std::to_string(w);
    in.comment = {comment.substr(0, 300), "Segunda línea"};
    in.reduced = true;
    in.reduction = ReductionFigures{};
    in.reduction->percent14 = "100";
    in.reduction->percent13 = in.reduction->percent12 = "95,5";
    in.reduction->percent11 = in.reduction->percent10 = "0,00";
    in.columns.clear();
    // Column c spells c in base 3, least significant digit first, with digits 0, 1 and 2 written
    // as 1, X and 2, so all 250 columns differ.
    for (int c = 0; c < 250; ++c) {
        std::string column;
        for (int m = 0, n = c; m < kMatches; ++m, n /= 3)
            column += "1X2"[n % 3];
        in.columns.push_back(column);
    }
    // The percentages are computed from the same columns, so the printed figures match the
    // listing.
    in.percentages = signPercentages(in.columns);
    return in;
}

// The shipped example as `trivenca-cli print` fills it.
PrintoutInput exampleInput() {
    // Only the fixture names, the forecast and the conditions come from the example file; every
    // other field keeps its default.
    const Combination c = readCombination(
        std::string(TRIVENCA_TEST_DATA) + "/../examples/ejemplo.trv", Combination{});
    PrintoutInput in;
    in.fixture = fixtureMemoFromNames(c.names);
    in.forecast = c.forecast.boxes;
    in.conditions = c.conditions;
    return in;
}

// One printed line where the page model puts it.
struct Placed {
    std::size_t page;
    // Position of the line, the width of one monospace character and the line height, all in the
    // page model's units, which the margin checks treat as millimetres.
    double x, y, advance, height;
    std::string text;
    // The ink: from the first to the last letter that is not a blank.
    double left() const { return x + static_cast<double>(text.find_first_not_of(' ')) * advance; }
    // utf8Length counts a multi-byte letter once, so accented letters do not widen the ink.
    // placedLines keeps only lines that have a non-blank, so both searches find one.
    double right() const {
        const std::size_t last = text.find_last_not_of(' ');
        const std::string ink = text.substr(0, last + 1);
        return x + static_cast<double>(utf8Length(ink)) * advance;
    }
};

// Line i of a text block sits at the block's y plus i line heights for its point size. Fully blank
// lines are skipped, so they are never treated as ink.
std::vector<Placed> placedLines(const std::vector<ReportPage>& pages) {
    std::vector<Placed> out;
    for (std::size_t p = 0; p < pages.size(); ++p)
        for (const auto& t : pages[p].texts)
            for (std::size_t i = 0; i < t.lines.size(); ++i)
                if (t.lines[i].find_first_not_of(' ') != std::string::npos)
                    out.push_back({p, t.x, t.y + static_cast<double>(i) * lineHeight(t.points),
                                   monoAdvance(t.points), lineHeight(t.points), t.lines[i]});
    return out;
}

// Text that is all blanks gives an empty string.
std::string trimmedText(const std::string& s) {
    const std::size_t first = s.find_first_not_of(' ');
    if (first == std::string::npos) return {};
    return s.substr(first, s.find_last_not_of(' ') - first + 1);
}

// The lines printed on the same row as `at` and to its right, left to right.
std::vector<const Placed*> rowAfter(const std::vector<Placed>& lines, const Placed& at) {
    std::vector<const Placed*> row;
    for (const auto& l : lines)
        if (l.page == at.page && std::abs(l.y - at.y) < 0.01 && l.x > at.x) row.push_back(&l);
    std::sort(row.begin(), row.end(), [](const Placed* a, const Placed* b) { return a->x < b->x; });
    return row;
}

// Each match's name (the nth time it is printed) with, on its row and in
// order, the expected sign patterns, each column at one x for every match.
void expectPatternsBesideTheirMatches(const std::vector<Placed>& lines, const PrintoutInput& in,
                                      std::size_t occurrence,
                                      const std::vector<const SignBoxes*>& columns) {
    const MatchNames names = namesFromFixtureMemo(in.fixture);
    std::vector<double> columnX(columns.size(), -1);
    for (int m = 0; m < kMatches; ++m) {
        const std::string& name = names[static_cast<std::size_t>(m)];
        std::size_t seen = 0;
        const Placed* at = nullptr;
        // Only lines whose whole text equals the name count, and seen++ == occurrence picks the
        // (occurrence + 1)-th of them in page and block order.
        for (const auto& l : lines)
            if (l.text == name && seen++ == occurrence) {
                at = &l;
                break;
            }
        // An ASSERT in a void helper returns from this helper only; the calling test goes on but
        // is marked failed.
        ASSERT_NE(at, nullptr) << name;
        const auto row = rowAfter(lines, *at);
        std::size_t next = 0;
        for (std::size_t c = 0; c < columns.size(); ++c) {
            const std::string pattern = signPattern((*columns[c])[static_cast<std::size_t>(m)]);
            // An empty pattern means nothing is printed for that column at this match, so it takes
            // no cell from the row.
            if (pattern.empty()) continue;
            ASSERT_LT(next, row.size()) << "nothing beside " << name << " for column " << c;
            const Placed& cell = *row[next++];
            EXPECT_EQ(trimmedText(cell.text), trimmedText(pattern))
                << "match " << m + 1 << ", column " << c;
            // The first match that prints a column fixes that column's x, and every later match
            // must place it within 0.01 of that x.
            if (columnX[c] < 0) columnX[c] = cell.x;
            EXPECT_NEAR(cell.x, columnX[c], 0.01) << "match " << m + 1 << ", column " << c;
        }
    }
}

// No letter outside the margins, none on a frame or within 0.3 mm of one.
void expectTextClearOfFramesAndMargins(const std::vector<ReportPage>& pages) {
    constexpr double gap = 0.3;
    const auto lines = placedLines(pages);
    for (const auto& l : lines) {
        // Ink must stay 8 mm from the sides and 10 mm from the top and bottom, with 1e-6 of slack
        // for rounding.
        EXPECT_GE(l.left(), 8.0 - 1e-6) << l.text;
        EXPECT_LE(l.right(), kA4Width - 8.0 + 1e-6) << l.text;
        EXPECT_GE(l.y, 10.0 - 1e-6) << l.text;
        EXPECT_LE(l.y + l.height, kA4Height - 10.0 + 1e-6) << l.text;
        for (const auto& b : pages[l.page].boxes) {
            // The ink rectangle and the frame, each widened by gap, must be apart on at least one
            // side; overlapping in both x and y fails.
            const bool apart = l.right() + gap <= b.x || b.x + b.width + gap <= l.left() ||
                               l.y + l.height + gap <= b.y || b.y + b.height + gap <= l.y;
            EXPECT_TRUE(apart) << "'" << l.text << "' on page " << l.page + 1
                               << " touches the frame at " << b.x << ", " << b.y;
        }
    }
    // Frames must lie inside the same margins, with no slack.
    for (const auto& page : pages)
        for (const auto& b : page.boxes) {
            EXPECT_GE(b.x, 8.0);
            EXPECT_LE(b.x + b.width, kA4Width - 8.0);
            EXPECT_GE(b.y, 10.0);
            EXPECT_LE(b.y + b.height, kA4Height - 10.0);
        }
}

// Occurrence 0 is the first printing of each name, with the forecast and the four base columns
// beside it. Occurrence 1 is the second printing, with the related columns beside it.
TEST(PrintoutLayout, EverySignOnItsMatchRowWithEveryConditionOn) {
    const PrintoutInput in = everyConditionInput();
    const auto lines = placedLines(combinationPages(in));
    const auto& c = in.conditions;
    expectPatternsBesideTheirMatches(lines, in, 0,
                                     {&in.forecast, &c.baseColumns[0].boxes,
                                      &c.baseColumns[1].boxes, &c.baseColumns[2].boxes,
                                      &c.baseColumns[3].boxes});
    // the related columns beside the names printed with them
    expectPatternsBesideTheirMatches(
        lines, in, 1,
        {&c.relatedColumns[0], &c.relatedColumns[1], &c.relatedColumns[2], &c.relatedColumns[3]});
}

// The helper skips columns whose pattern is empty at a match, so the example's sparsely filled
// base columns can be checked as well.
TEST(PrintoutLayout, EverySignOnItsMatchRowInTheShippedExample) {
    const PrintoutInput in = exampleInput();
    const auto lines = placedLines(combinationPages(in));
    std::vector<const SignBoxes*> columns{&in.forecast};
    for (const auto& base : in.conditions.baseColumns)
        columns.push_back(&base.boxes);
    expectPatternsBesideTheirMatches(lines, in, 0, columns);
}

TEST(PrintoutLayout, NoTextOnAFrameOrBeyondTheMargins) {
    // narrow has no title, and wide appends 150 letters to each non-empty fixture line, so the
    // layout is checked with both less and far more text than usual.
    PrintoutInput narrow = fixedInput();
    narrow.title.clear();
    // names typed far longer than any team's
    PrintoutInput wide = everyConditionInput();
    for (auto& line : wide.fixture)
        if (!line.empty()) line += " " + std::string(150, 'n');
    for (const PrintoutInput& in :
         {everyConditionInput(), exampleInput(), fixedInput(), narrow, wide})
        expectTextClearOfFramesAndMargins(combinationPages(in));
}

// squeezed removes blanks, so where lines wrap does not matter. The title must open the printed
// letters, and all comment lines, including the 400-character word, must appear in order and
// contiguous. The 120 extra lines must carry the comment past a page, giving more than two pages.
TEST(PrintoutLayout, LongTitleAndCommentArePrintedWhole) {
    PrintoutInput in = everyConditionInput();
    const std::string comment = in.comment[0];   // 300 characters of words
    in.comment.push_back(std::string(400, 'w')); // a word longer than a line
    // a comment longer than a page goes on on the next one
    for (int i = 0; i < 120; ++i)
        in.comment.push_back("renglón " + std::to_string(i));
    const auto pages = combinationPages(in);
    expectTextClearOfFramesAndMargins(pages);
    const auto lines = placedLines(pages);
    const auto squeezed = [](const std::string& s) {
        std::string out;
        for (const char c : s)
            if (c != ' ') out += c;
        return out;
    };
    std::string printed;
    for (const auto& l : lines)
        printed += squeezed(l.text);
    // every letter, in order
    EXPECT_EQ(printed.rfind(squeezed(in.title), 0), 0u);
    std::string typed;
    for (const auto& line : in.comment)
        typed += squeezed(line);
    EXPECT_NE(printed.find(typed), std::string::npos);
    // the 300 characters wrap between words, never inside one
    std::istringstream words(comment);
    for (std::string w; words >> w;) {
        // Padding both sides with a blank lets a word at either end of a line match " w ".
        const bool whole = std::any_of(lines.begin(), lines.end(), [&](const Placed& l) {
            const std::string padded = " " + l.text + " ";
            return padded.find(" " + w + " ") != std::string::npos;
        });
        EXPECT_TRUE(whole) << w;
    }
    EXPECT_GT(pages.size(), 2u);
}

// Every text block on the pages after the summary is taken as one strip of at least 17 lines. The
// first strip has no asterisks, and each later strip has exactly two asterisk lines, at its top.
// Three strips fill the first listing page and the fourth goes on a second one.
TEST(PrintoutLayout, EachStripAfterTheFirstStartsWithTwoLinesOfAsterisks) {
    PrintoutInput in = fixedInput();
    in.columns.assign(250, std::string(14, 'X')); // four strips: three on a page, one more
    const auto pages = combinationPages(in);
    ASSERT_EQ(pages.size(), 3u);
    const std::string stars(76, '*');
    std::size_t strips = 0;
    for (std::size_t p = 1; p < pages.size(); ++p)
        for (const auto& t : pages[p].texts) {
            ASSERT_GE(t.lines.size(), 17u);
            const bool marked = t.lines[0] == stars && t.lines[1] == stars;
            EXPECT_EQ(marked, strips > 0) << "strip " << strips;
            EXPECT_EQ(std::count(t.lines.begin(), t.lines.end(), stars), strips > 0 ? 2 : 0);
            ++strips;
        }
    EXPECT_EQ(strips, 4u);
}

// The "* VALORACIÓN:" heading depends on ranges, not values. Typed values alone, or a table
// switched to products at its product defaults, print no heading, while a minimum of -20 in any
// single table does.
TEST(Printout, ValuationHeadingOnlyForATableWhoseRangeFilters) {
    const auto headed = [](const PrintoutInput& in) {
        for (const auto& l : reportTextLines(combinationPages(in)))
            if (l.find("* VALORACIÓN:") != std::string::npos) return true;
        return false;
    };
    PrintoutInput in = fixedInput();
    for (auto& table : in.conditions.valuations)
        for (auto& v : table.values)
            v = {"50", "30", "20"};
    EXPECT_FALSE(headed(in)) << "values typed, ranges left at their defaults";
    in.conditions.valuations[1].setSums(false);
    EXPECT_FALSE(headed(in)) << "a product table at its own defaults";
    for (std::size_t t = 0; t < 3; ++t) {
        PrintoutInput one = in;
        one.conditions.valuations[t].minimum = "-20";
        EXPECT_TRUE(headed(one)) << "table " << t;
    }
}

// fixedInput gives the summary page plus one listing page, so the page tree must report /Count 2,
// and the output must start with the PDF 1.4 header.
TEST(Printout, PdfHasOnePageObjectAPage) {
    const auto pages = combinationPages(fixedInput());
    const std::string pdf = reportPdf(pages, "x");
    EXPECT_EQ(pdf.rfind("%PDF-1.4", 0), 0u);
    EXPECT_NE(pdf.find("/Count 2"), std::string::npos);
}

} // namespace
