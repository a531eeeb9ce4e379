// The past winners: their table, how they spread and a condition set run
// over them.
#include <gtest/gtest.h>

#include "common/ColumnStore.h"
#include "common/TextFile.h"
#include "conditions/ConditionRun.h"
#include "scrutiny/History.h"
#include "scrutiny/Statistics.h"
#include "support/TempFolder.h"

using namespace trivenca;

namespace {

// A small Estadistica.dat: out of date order, a deleted record, a record that
// is not a column.
const std::vector<StatisticRecord> kRecords = {
    {"12/03/2023", "1X21X21X21X21X"},
    {"05/03/2023", "11111111111111"},
    {},
    {"19/03/2023", "X2X22222222222"},
    {"26/03/2023", "1X1X"},
    {"02/04/2023", "2211XX1122X1X1"},
};

std::filesystem::path homeWithRecords(const std::string& name) {
    const auto dir = test::freshDir(name);
    writeFileAtomic(dir / "Estadistica.dat", encodeStatisticRecords(kRecords));
    return dir;
}

// Of the six records, the deleted one and the four-sign one are left out, yet skipped is expected
// to be 1: only one of the two is counted there. The four that stay come back sorted by date, not
// in file order.
TEST(WinnerHistory, LiveRecordsInDateOrder) {
    const WinnerHistory h = loadWinnerHistory(homeWithRecords("history_order"));
    EXPECT_EQ(h.source, "Estadistica.dat");
    EXPECT_EQ(h.skipped, 1u);
    std::vector<std::string> dates;
    for (const auto& r : h.rows)
        dates.push_back(r.dateText);
    EXPECT_EQ(dates,
              (std::vector<std::string>{"05/03/2023", "12/03/2023", "19/03/2023", "02/04/2023"}));
    // rows[2] is 19/03/2023, X2X22222222222: 2 draws plus 12 twos make its 14 variants, the count
    // of signs that are not 1.
    EXPECT_EQ(h.rows[2].variants, 14);
    EXPECT_EQ(h.rows[2].draws, 2);
    EXPECT_EQ(h.rows[2].twos, 12);
}

// With no Estadistica.dat in the folder the winners come from Ganadoras1x2.txt. A line's first 14
// signs are its column and the text after them is ignored, the line "short" is skipped, and these
// rows carry no date.
TEST(WinnerHistory, GanadorasWhenNoRecords) {
    const auto dir = test::freshDir("history_txt");
    writeTextLines(dir / "Ganadoras1x2.txt",
                   {"1X21X21X21X21X jornada 1", "short", "22222222222222"});
    const WinnerHistory h = loadWinnerHistory(dir);
    EXPECT_EQ(h.source, "Ganadoras1x2.txt");
    ASSERT_EQ(h.rows.size(), 2u);
    EXPECT_EQ(h.rows[0].column, "1X21X21X21X21X");
    EXPECT_FALSE(h.rows[0].date);
    EXPECT_EQ(h.skipped, 1u);
    // A date range leaves out the winners without a date.
    EXPECT_TRUE(rowsInRange(h.rows, Date{2020, 1, 1}, std::nullopt).empty());
}

// One date-range check: an empty from or to leaves that end open, and rows is the number of the
// four dated winners expected inside.
struct RangeCase {
    std::optional<Date> from, to;
    std::size_t rows;
};

// The rows fall on 05/03, 12/03, 19/03 and 02/04. From 12/03 onwards gives 3 because 12/03 itself
// is in, up to 12/03 gives 2, and 13/03 to 18/03 falls between two draws and gives 0.
TEST(WinnerHistory, DateRangeIncludesBothEnds) {
    const WinnerHistory h = loadWinnerHistory(homeWithRecords("history_range"));
    const RangeCase cases[] = {
        {std::nullopt, std::nullopt, 4},           {Date{2023, 3, 12}, std::nullopt, 3},
        {std::nullopt, Date{2023, 3, 12}, 2},      {Date{2023, 3, 12}, Date{2023, 3, 19}, 2},
        {Date{2023, 3, 13}, Date{2023, 3, 18}, 0}, {Date{2023, 4, 2}, Date{2024, 1, 1}, 1},
    };
    for (const auto& c : cases)
        EXPECT_EQ(rowsInRange(h.rows, c.from, c.to).size(), c.rows);
}

TEST(WinnerDistributions, SmallFixture) {
    const WinnerHistory h = loadWinnerHistory(homeWithRecords("history_dist"));
    // Each array counts winners by a figure, indexed by that figure: variants[9] = 1 means one
    // winner has 9 signs other than 1.
    const WinnerDistributions d = winnerDistributions(h.rows);
    EXPECT_EQ(d.columns, 4);
    // Match 1: 1, 1, X, 2; match 14: 1, X, 2, 1.
    EXPECT_EQ(d.signsByMatch[0], (std::array<std::int64_t, 3>{2, 1, 1}));
    EXPECT_EQ(d.signsByMatch[13], (std::array<std::int64_t, 3>{2, 1, 1}));
    // Variants: 0 (all ones), 9 (1X2 x4 + 1X), 14, 8.
    EXPECT_EQ(d.variants[0], 1);
    EXPECT_EQ(d.variants[9], 1);
    EXPECT_EQ(d.variants[14], 1);
    EXPECT_EQ(d.variants[8], 1);
    EXPECT_EQ(d.draws[5], 1); // 1X21X21X21X21X
    EXPECT_EQ(d.twos[12], 1); // X2X22222222222
    // 11111111111111 has 0 sign changes. 1X21X21X21X21X changes sign at every one of its 13
    // neighbouring pairs.
    EXPECT_EQ(d.signChanges[0], 1);
    EXPECT_EQ(d.signChanges[13], 1);
    EXPECT_EQ(d.longestRun[14], 1);
    EXPECT_EQ(d.longestRun[11], 1); // X2X then eleven 2
    EXPECT_EQ(d.longestRun[2], 1);  // 2211XX1122X1X1
    EXPECT_EQ(d.longestRun[1], 1);
}

// signChanges counts neighbouring pairs with different signs: in 111XXX222111XX these are 1-X,
// X-2, 2-1 and 1-X, which gives 4. longestRun is the longest stretch of one sign, 3 here.
TEST(WinnerDistributions, ChangesAndRuns) {
    const struct {
        const char* column;
        int changes, run;
    } cases[] = {{"11111111111111", 0, 14},
                 {"1X1X1X1X1X1X1X", 13, 1},
                 {"111XXX222111XX", 4, 3},
                 {"12222222222221", 2, 12}};
    for (const auto& c : cases) {
        EXPECT_EQ(signChanges(c.column), c.changes) << c.column;
        EXPECT_EQ(longestRun(c.column), c.run) << c.column;
    }
}

// The back-test keeps exactly the winners that the condition run keeps when
// it gets each of them alone, and names the first filter that refuses the
// others.
TEST(Backtest, AgreesWithTheRunColumnByColumn) {
    // With variants up to 10, X counts up to 5 and runs of ones from 1 to 12 accepted, the
    // all-ones winner fails on its run of 14 and X2X22222222222 fails on its 14 variants.
    const WinnerHistory h = loadWinnerHistory(homeWithRecords("history_backtest"));
    ConditionSettings s;
    for (int v = 0; v <= 10; ++v)
        s.VariantsAccepted[static_cast<std::size_t>(v)] = 1;
    for (int x = 0; x <= 5; ++x)
        s.EquisAccepted[static_cast<std::size_t>(x)] = 1;
    for (int r = 1; r <= 12; ++r)
        s.RunOnesAccepted[static_cast<std::size_t>(r)] = 1;
    RunControl rc;
    const Backtest b = backtestConditions(h.rows, s, rc);
    ASSERT_TRUE(b.completed);
    std::size_t kept = 0;
    for (const auto& r : h.rows) {
        // Each winner is run through the conditions on its own: a store prepared for one column
        // gets the winner's signs at DevelopedMaster[1][1].
        ColumnStore one;
        one.prepare(1, 1);
        std::copy_n(r.column.data(), kMatches, &one.DevelopedMaster[1][1]);
        // Each run gets its own copy of the settings, so whatever runConditions does to them
        // leaves s unchanged for the next winner.
        ConditionSettings copy = s;
        RunControl c;
        kept += runConditions(copy, one, c).conditioned;
    }
    EXPECT_EQ(b.kept, kept);
    // 11111111111111: a run of 14 ones; 1X21X21X21X21X: kept; X2X22222222222:
    // 14 variants; 2211XX1122X1X1: kept.
    ASSERT_EQ(b.eliminatedBy.size(), 4u);
    EXPECT_EQ(std::string(conditionStageName(b.eliminatedBy[0])), "Seguidos de 1");
    EXPECT_EQ(b.eliminatedBy[1], -1);
    EXPECT_EQ(std::string(conditionStageName(b.eliminatedBy[2])), "Variantes");
    EXPECT_EQ(b.eliminatedBy[3], -1);
    // The report has one line per row, giving date, column and verdict, then a summary line last.
    const auto lines = backtestReport(h.rows, b);
    EXPECT_EQ(lines.back(), "conservadas: 2 de 4");
    EXPECT_EQ(lines[0], "05/03/2023  11111111111111  eliminada por Seguidos de 1");
}

TEST(Backtest, NothingActiveKeepsEveryWinner) {
    const WinnerHistory h = loadWinnerHistory(homeWithRecords("history_backtest_all"));
    RunControl rc;
    const Backtest b = backtestConditions(h.rows, ConditionSettings{}, rc);
    EXPECT_TRUE(b.completed);
    EXPECT_EQ(b.kept, h.rows.size());
}

} // namespace
