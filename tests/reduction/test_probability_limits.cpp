/*
 * Tests for two column filters over probabilities of the signs 1, X and 2. The first filter writes
 * the most probable columns until a cumulative percentage, a column count or a logarithm range
 * stops it, and it also writes a log, runs over files and folders, and refuses output paths. The
 * second filter scores columns by the probabilities of their neighbours and picks a block of them.
 * twoMatches and nineColumns give nine columns whose order by probability is known, and fiveScores
 * gives hand-made scores, so each expected number can be traced by hand.
 */
#include <gtest/gtest.h>

#include <set>

#include "support/Developed.h"
#include "support/TempFolder.h"

#include <array>
#include <cmath>
#include <filesystem>

#include "common/OutcomeIndex.h"
#include "common/TextFile.h"
#include "reduction/ProbabilityLimits.h"

using namespace trivenca;
namespace fs = std::filesystem;

namespace {

// Match 1 at 70/20/10, match 2 at 50/30/20, the rest sure '1': the nine
// columns of the first two matches have distinct probabilities
// 11 .35, 1X .21, 12 .14, X1 .10, XX .06, 21 .05, X2 .04, 2X .03, 22 .02.
SignProbabilities twoMatches() {
    SignProbabilities p{};
    for (auto& m : p)
        m = {1.0, 0.0, 0.0};
    p[0] = {0.7, 0.2, 0.1};
    p[1] = {0.5, 0.3, 0.2};
    return p;
}

// Encodes the columns developed over the first two matches; the limit tests assert that there are
// nine of them.
std::vector<OutcomeIndex> nineColumns() {
    std::vector<OutcomeIndex> v;
    for (const auto& t : test::developedTexts(2))
        v.push_back(encodeOutcome(t.data()));
    return v;
}

// Builds a full column from its first two signs and twelve '1's, the sure sign of twoMatches, so
// it matches the text of the written lines.
std::string col(const std::string& first2) {
    return first2 + std::string(12, '1');
}

// Each case holds the settings, the written columns from most probable down, the sum of their
// probabilities, and the probability whose logarithm lastLn must equal.
struct LimitCase {
    const char* name;
    LimitSettings settings;
    std::vector<std::string> firstTwo; // expected lines, first two signs
    double cumulative;
    double lastProbability; // of the column after the last one examined
};

class LimitTable : public ::testing::TestWithParam<LimitCase> {};

TEST_P(LimitTable, WritesTheMostProbableUntilTheLimit) {
    const LimitCase& c = GetParam();
    RunControl rc;
    // The expected order shows that output goes from most probable down, whatever order the input
    // columns are in.
    const LimitResult r = limitByProbability(nineColumns(), twoMatches(), c.settings, rc);
    std::vector<std::string> expected;
    for (const auto& f : c.firstTwo)
        expected.push_back(col(f));
    EXPECT_EQ(r.lines, expected);
    EXPECT_EQ(r.input, 9);
    EXPECT_EQ(r.written, static_cast<std::int64_t>(expected.size()));
    EXPECT_NEAR(r.cumulative, c.cumulative, 1e-12);
    EXPECT_NEAR(r.lastLn, std::log(c.lastProbability), 1e-12);
    EXPECT_FALSE(r.cancelled);
}

// The default range, from ln -3000 up to ln 1 = 0, takes in every column of these tests, so only
// percent and maxColumns limit unless a case narrows it.
LimitSettings limits(double percent, std::int64_t maxCols, double minLn = -3000, double maxLn = 0) {
    LimitSettings s;
    s.percent = percent;
    s.maxColumns = maxCols;
    s.minLn = minLn;
    s.maxLn = maxLn;
    return s;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, LimitTable,
    ::testing::Values(
        // the column that crosses the limit is written
        LimitCase{"Cumulative50", limits(50, 0), {"11", "1X"}, 0.56, 0.14},
        LimitCase{"MaxColumns3", limits(100, 3), {"11", "1X", "12"}, 0.70, 0.10},
        // "0" does not limit: the limit of 90 % ends it
        LimitCase{"NoMaxColumns", limits(90, 0), {"11", "1X", "12", "X1", "XX", "21"}, 0.91, 0.04},
        LimitCase{"BelowLnRangeStops",
                  limits(100, 0, std::log(0.055)),
                  {"11", "1X", "12", "X1", "XX"},
                  0.86,
                  0.05},
        // above the range is skipped; the walk runs off the end
        LimitCase{"AboveLnRangeSkipped",
                  limits(100, 0, -3000, std::log(0.2)),
                  {"12", "X1", "XX", "21", "X2", "2X", "22"},
                  0.44,
                  0.02}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ProbabilityLimits, ReportsTheCumulativeBeforeEachColumn) {
    LimitSettings s = limits(50, 0);
    // Each written line then carries the cumulative probability before that column, with a comma
    // decimal and eight places.
    s.reportCumulative = true;
    RunControl rc;
    const LimitResult r = limitByProbability(nineColumns(), twoMatches(), s, rc);
    ASSERT_EQ(r.lines.size(), 2u);
    EXPECT_EQ(r.lines[0], col("11") + "  0,00000000");
    EXPECT_EQ(r.lines[1], col("1X") + "  0,35000000");
    const auto log = limitLog(r, "sal.txt");
    ASSERT_EQ(log.size(), 12u);
    EXPECT_EQ(log[2], "Columnas Iniciales: 9");
    EXPECT_EQ(log[3], "Columnas Grabadas : 2");
    // 2 written of 9 input is 22,22 %.
    EXPECT_EQ(log[4], "% Cols. grabadas: 22,22");
    EXPECT_EQ(log[6], "Probabil. acumulada: 56,0000");
    // -1,9661 is ln .14, the lastLn of this run, printed with four decimals.
    EXPECT_EQ(log[7], "Máximo LN: " + std::string("-1,9661"));
    EXPECT_EQ(log[8], "Salida: sal.txt");
}

// A column of probability 0 (a sign valued 0), or a negative product, has no
// logarithm: the log says so in words, never "-inf" or "nan".
TEST(ProbabilityLimits, LogShowsAWordWhereTheLogarithmIsMissing) {
    struct Case {
        std::array<double, 3> firstMatch;
        const char* shown;
    };
    // The first match's values make some column probabilities exactly 0 or negative, and a limit
    // of 100 lets the walk reach such columns.
    const Case cases[] = {
        {{0.7, 0.3, 0.0}, "Máximo LN: ninguno (probabilidad 0)"},
        {{0.3, 0.3, -0.1}, "Máximo LN: ninguno (probabilidad negativa)"},
    };
    for (const Case& c : cases) {
        SignProbabilities p = twoMatches();
        p[0] = c.firstMatch;
        RunControl rc;
        const LimitResult r = limitByProbability(nineColumns(), p, limits(100, 0), rc);
        const auto log = limitLog(r, "sal.txt");
        ASSERT_EQ(log.size(), 12u);
        EXPECT_EQ(log[7], c.shown);
        // No log line may carry a raw infinite or not-a-number text.
        for (const auto& line : log) {
            EXPECT_EQ(line.find("inf"), std::string::npos) << line;
            EXPECT_EQ(line.find("nan"), std::string::npos) << line;
        }
    }
}

TEST(ProbabilityLimits, StopFlagEndsTheWalkWithACancelledLog) {
    // The flag is already set, so the walk reports cancellation and the log is that single line.
    std::atomic<bool> stop{true};
    RunControl rc({}, &stop);
    const LimitResult r = limitByProbability(nineColumns(), twoMatches(), limits(100, 0), rc);
    EXPECT_TRUE(r.cancelled);
    EXPECT_EQ(limitLog(r, "x"), std::vector<std::string>{"Proceso cancelado"});
}

TEST(ProbabilityLimits, FileRunRefusesItsInputAsOutputAndWritesTheRest) {
    const fs::path dir = test::freshDir("limits_file");
    const fs::path in = dir / "cols.txt";
    writeTextLines(in, test::developedTexts(2));
    RunControl rc;
    // dir/./cols.txt is spelled differently but names the input, so the run must compare the
    // resolved paths and throw before writing.
    EXPECT_THROW(limitFile(in, dir / "." / "cols.txt", twoMatches(), limits(50, 0), rc),
                 ProbabilityError);
    EXPECT_EQ(readTextLines(in).size(), 9u); // the input stays whole
    const LimitResult r = limitFile(in, dir / "out.txt", twoMatches(), limits(50, 0), rc);
    EXPECT_EQ(readTextLines(dir / "out.txt"), r.lines);
    // a line that is not a column of signs has no probability
    writeTextLines(dir / "bad.txt", {col("11"), "1X21X21X21X2a1"});
    EXPECT_THROW(limitFile(dir / "bad.txt", dir / "o2.txt", twoMatches(), limits(50, 0), rc),
                 ProbabilityError);
}

TEST(ProbabilityLimits, FolderOutputsTakeThePrefixAndTheInputName) {
    // The output keeps the prefix's folder, joins the prefix's stem with the input's file name,
    // and ignores the input's folder.
    EXPECT_EQ(folderOutputPath("/d/lim.txt", "/e/abc.txt"), fs::path("/d/limabc.txt"));
    EXPECT_EQ(folderOutputPath("/d/lim", "/e/x.txt"), fs::path("/d/limx.txt"));
}

TEST(ProbabilityLimits, FolderRunRefusesAnOutputThatIsAnyInputBeforeWriting) {
    const fs::path dir = test::freshDir("limits_folder_outputs");
    // The names are chosen so that the prefix "x" on b.txt gives xb.txt, which is another input.
    const std::vector<fs::path> inputs{dir / "b.txt", dir / "xb.txt", dir / "c.txt"};
    for (const auto& in : inputs)
        writeTextLines(in, test::developedTexts(2));
    struct Case {
        fs::path output;
        bool folder;
        const char* refusedName; // nullptr: accepted
    };
    const Case cases[] = {
        // "x" + "b" names the second input, which would be replaced before it is read
        {dir / "x.txt", true, "xb.txt"},
        {dir / "sub" / ".." / "x.txt", true, "xb.txt"},
        // an empty prefix names every input after itself
        {dir / ".txt", true, "b.txt"},
        {dir / "y.txt", true, nullptr},
        // one file: only its own output counts
        {dir / "." / "b.txt", false, "b.txt"},
        {dir / "xc.txt", false, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.output.string());
        // Folder cases check all three inputs, and single-file cases check only b.txt.
        const std::vector<fs::path> in = c.folder ? inputs : std::vector<fs::path>{inputs.front()};
        if (!c.refusedName) {
            const auto outs = limitOutputPaths(c.output, in, c.folder);
            ASSERT_EQ(outs.size(), in.size());
            if (c.folder) {
                // "y" + "xb.txt" shows that outputs follow the order of the inputs.
                EXPECT_EQ(outs[1], dir / "yxb.txt");
            }
            continue;
        }
        try {
            limitOutputPaths(c.output, in, c.folder);
            ADD_FAILURE() << "not refused";
        } catch (const ProbabilityError& e) {
            EXPECT_EQ(std::string(e.what()),
                      std::string("El fichero de salida no puede ser el de entrada: ") +
                          c.refusedName + ".");
        }
    }
    // nothing was written over the inputs, and no output was made
    for (const auto& in : inputs)
        EXPECT_EQ(readTextLines(in), test::developedTexts(2)) << in;
    // xxb.txt would be the output for xb.txt under the prefix "x"; its absence shows that
    // computing outputs writes nothing.
    EXPECT_FALSE(fs::exists(dir / "xxb.txt"));
}

TEST(ProbabilityLimits, ValuationTextsAreReadAsPercentages) {
    // One row per match, each holding the valuations of the signs 1, X and 2 in that order.
    std::vector<std::vector<std::string>> rows(14, {"50", "25", "25"});
    // Both comma and dot are read as the decimal mark, and the texts are percentages, so 33.333
    // becomes 0.33333.
    rows[3] = {"33,333", "33.333", "33,334"};
    const SignProbabilities p = probabilitiesFromTexts(rows);
    EXPECT_DOUBLE_EQ(p[0][0], 0.5);
    EXPECT_DOUBLE_EQ(p[3][1], 0.33333);
    rows[5][2] = "a";
    try {
        probabilitiesFromTexts(rows);
        FAIL();
    } catch (const ProbabilityError& e) {
        // rows[5][2] is reported as match 6, counted from 1, and sign 2, the third sign.
        EXPECT_NE(std::string(e.what()).find("partido 6, signo 2"), std::string::npos);
    }
    // the bound of every valuation, and the one message
    rows[5][2] = "1000000001";
    try {
        probabilitiesFromTexts(rows);
        FAIL();
    } catch (const ProbabilityError& e) {
        EXPECT_EQ(std::string(e.what()), "Partido 6, signo 2: el valor (1000000001) está fuera de "
                                         "los límites, de -1000000000 a 1000000000.");
    }
    // The bound is inclusive: 1000000000 is accepted and becomes 1e7 after dividing by 100.
    rows[5][2] = "1000000000";
    EXPECT_DOUBLE_EQ(probabilitiesFromTexts(rows)[5][2], 1e7);
}

// ---- selection ----

// Reference scores by visiting the neighbours of each column one by one.
double walkedScore(OutcomeIndex c, const SignProbabilities& p, const ScoreDistances& d) {
    // d[0] counts the column itself; each further chosen distance adds the probability of every
    // neighbour at that distance.
    double s = d[0] ? columnProbability(c, p) : 0.0;
    for (int f = 1; f <= 4; ++f)
        if (d[static_cast<std::size_t>(f)])
            forEachNeighbour(c, f, [&](OutcomeIndex w) { s += columnProbability(w, p); });
    return s;
}

// Each match's three values sum to 1 (0.40 + 0.35 + 0.25, changing by +0.02, -0.01 and -0.01 per
// match), and the values differ from match to match.
SignProbabilities uneven() {
    SignProbabilities p{};
    for (int m = 0; m < kMatches; ++m)
        p[static_cast<std::size_t>(m)] = {0.40 + 0.02 * m, 0.35 - 0.01 * m, 0.25 - 0.01 * m};
    return p;
}

// "Porcentaje procesado" moves on every 1 % of the input, whatever its size.
TEST(ProbabilitySelection, ProgressEveryOnePercent) {
    for (const std::size_t n : {std::size_t{50}, std::size_t{250}, std::size_t{1000}}) {
        std::vector<OutcomeIndex> columns(n);
        for (std::size_t i = 0; i < n; ++i)
            columns[i] = static_cast<OutcomeIndex>(i * 4099 % 4782969);
        std::set<int> seen;
        RunControl rc([&seen](const std::string& text, double) {
            const std::string key = "Porcentaje procesado: ";
            // Only progress texts that start with the key are kept, parsed as the whole percent
            // after it.
            if (text.rfind(key, 0) == 0) seen.insert(std::stoi(text.substr(key.size())));
        });
        rc.interval = std::chrono::milliseconds(0); // every report, not a few a second
        scoreColumns(columns, uneven(), ScoreDistances{true, true, false, false, false}, rc);
        // With 50 columns, each column is 2 % of the input, so only even percents are required.
        for (int pct = 0; pct < 100; pct += (n < 100 ? 2 : 1))
            EXPECT_TRUE(seen.count(pct)) << n << " columns, " << pct << " %";
    }
}

TEST(ProbabilitySelection, ScoresAreTheProbabilitiesOfTheResultsHit) {
    const SignProbabilities p = uneven();
    const std::vector<OutcomeIndex> columns{0, 1, 5, 4782968, 1234567, 3000000, 17};
    for (const ScoreDistances& d : {ScoreDistances{true, false, false, false, false},
                                    ScoreDistances{false, true, false, true, false}}) {
        RunControl rc;
        // Scores come back in ascending order, with the columns reordered alongside them.
        const ScoredColumns sc = scoreColumns(columns, p, d, rc);
        ASSERT_EQ(sc.columns.size(), columns.size());
        for (std::size_t i = 0; i < sc.columns.size(); ++i) {
            EXPECT_NEAR(sc.scores[i], walkedScore(sc.columns[i], p, d), 1e-12);
            if (i > 0) {
                EXPECT_LE(sc.scores[i - 1], sc.scores[i]);
            }
        }
        // running totals from the most probable down
        EXPECT_NEAR(sc.totals.back(), sc.scores.back(), 1e-15);
        EXPECT_NEAR(sc.totals.front() - sc.totals[1], sc.scores.front(), 1e-12);
        if (d[0]) { // only distance 0: the column's own probability
            for (std::size_t i = 0; i < sc.columns.size(); ++i) {
                EXPECT_DOUBLE_EQ(sc.scores[i], columnProbability(sc.columns[i], p));
            }
        }
    }
}

// The scores ascend 1, 2, 4, 6, 7, and totals holds their suffix sums. Blocks are counted from the
// most probable, so rank 1 is score 7 (column 50) and rank 5 is score 1.
ScoredColumns fiveScores() {
    ScoredColumns sc;
    sc.columns = {10, 20, 30, 40, 50};
    sc.scores = {1, 2, 4, 6, 7};
    sc.totals = {20, 19, 17, 13, 7};
    return sc;
}

struct BlockCase {
    const char* name;
    std::int64_t count;
    double max;
    int answer; // -1 no question expected, 0 no, 1 yes
    std::int64_t first, last;
    double total;
    const char* message;
};

class BlockTable : public ::testing::TestWithParam<BlockCase> {};

TEST_P(BlockTable, BlockRespectsItsMaximum) {
    const BlockCase& c = GetParam();
    bool asked = false;
    // The question quotes the sum of the top block of count columns: 7 + 6 = 13.
    const SelectionBlock b = selectBlock(fiveScores(), {c.count, c.max}, [&](const std::string& q) {
        asked = true;
        EXPECT_NE(q.find("La Probabilidad de las 2 primeras columnas más probables (13,00000000)"),
                  std::string::npos);
        return c.answer == 1;
    });
    EXPECT_EQ(asked, c.answer >= 0);
    EXPECT_EQ(b.message, c.message);
    // A message or a "no" answer leaves the block empty.
    if (*c.message || c.answer == 0) {
        EXPECT_EQ(b.size(), 0);
        return;
    }
    EXPECT_EQ(b.first, c.first);
    EXPECT_EQ(b.last, c.last);
    EXPECT_DOUBLE_EQ(b.total, c.total);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, BlockTable,
    ::testing::Values(
        BlockCase{"SlidesDownToTheMaximum", 2, 8, -1, 3, 4, 6, ""},
        BlockCase{"TopBlockEqualToTheMaximum", 2, 13, -1, 1, 2, 13, ""},
        BlockCase{"WholeFileCannotGoLower", 5, 10, -1, 0, 0, 0,
                  "Para ese número de columnas no puede bajarse de una probabilidad de "
                  "20,00000000"},
        BlockCase{"LowestBlockStillAbove", 2, 1, -1, 0, 0, 0,
                  "Para ese número de columnas no puede bajarse de una probabilidad de "
                  "3,00000000"},
        BlockCase{"GrowsWhenAsked", 2, 18, 1, 1, 4, 19, ""},
        BlockCase{"StopsWhenNotAsked", 2, 18, 0, 0, 0, 0, ""},
        BlockCase{"NoCountGrowsWithoutAsking", 0, 10, -1, 1, 2, 13, ""},
        BlockCase{"GrowsToTheEnd", 0, 100, -1, 1, 5, 20, ""}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ProbabilitySelection, ChecksAndOutputFormat) {
    const ScoreDistances none{};
    const ScoreDistances d0{true, false, false, false, false};
    // A count above the number of columns throws, as does choosing no distance; a count equal to
    // the number of columns passes.
    EXPECT_THROW(checkSelection(5, {6, 0}, d0), ProbabilityError);
    EXPECT_THROW(checkSelection(5, {2, 0}, none), ProbabilityError);
    EXPECT_NO_THROW(checkSelection(5, {5, 0}, d0));

    const ScoredColumns sc = fiveScores();
    SelectionBlock b;
    b.first = 2;
    b.last = 3;
    b.total = 10;
    // Ranks 2–3 are columns 40 and 30. With scores on, each line carries its score and running
    // total to nine decimals, and 13 is totals[3].
    const auto lines = selectionLines(sc, b, true);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0], columnText(decodeOutcome(40)) + ";6,000000000;13,000000000");
    EXPECT_EQ(selectionLines(sc, b, false)[1], columnText(decodeOutcome(30)));
    // Every scored column, from most probable down, each with its score and total.
    const auto all = scoredInputLines(sc);
    ASSERT_EQ(all.size(), 5u);
    EXPECT_EQ(all.front(), columnText(decodeOutcome(50)) + ";7,000000000;7,000000000");
    // The report holds the input count at 1, the block size at 4, the block total at 7 and the
    // range of ranks last.
    const auto report = selectionReport(5, b);
    EXPECT_EQ(report[1], "5");
    EXPECT_EQ(report[4], "2");
    EXPECT_EQ(report[7], "10,000000000");
    EXPECT_EQ(report.back(), "2 - 3");
}

} // namespace
