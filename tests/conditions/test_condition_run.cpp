/*
 * Tests runConditions, which marks columns of a ColumnStore as eliminated according to a
 * ConditionSettings. It also covers checkConditions, which refuses bad settings before a run, and
 * the figure and format helpers the run uses. Small cases pin each condition family on hand-picked
 * columns. keepReference then restates every filter directly, one column at a time, and is
 * compared with the run on 150 seeded random settings over developed columns and a few rows
 * holding characters that are not signs. Each run reads the full store again, so its result never
 * depends on an earlier run.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "app/Development.h"
#include "conditions/ConditionRun.h"
#include "support/Developed.h"

using namespace trivenca;

namespace {

using Columns = std::vector<std::string>;

// survivorsOf reads DevelopedList, while the columns are copied into DevelopedMaster; restore is
// called once they are all in.
ColumnStore storeOf(const Columns& columns) {
    ColumnStore s;
    s.prepare(static_cast<std::int32_t>(columns.size()), 1);
    for (std::size_t i = 0; i < columns.size(); ++i)
        std::memcpy(&s.DevelopedMaster[static_cast<std::int32_t>(i + 1)][1], columns[i].data(), 14);
    s.restore();
    return s;
}

// A row counts only while isLive holds, and its 14 signs start at cell 1.
Columns survivorsOf(const ColumnStore& s) {
    Columns out;
    for (std::int32_t r = 1; r <= s.DevelopedCount; ++r)
        if (s.isLive(r)) out.emplace_back(&s.DevelopedList[r][1], 14);
    return out;
}

// Also checks that the count the run reports equals the number of rows left live.
Columns survivors(ConditionSettings settings, const Columns& columns) {
    ColumnStore s = storeOf(columns);
    RunControl rc;
    const ConditionOutcome out = runConditions(settings, s, rc);
    EXPECT_TRUE(out.completed) << out.message;
    EXPECT_EQ(out.conditioned, static_cast<std::int32_t>(survivorsOf(s).size()));
    return survivorsOf(s);
}

bool passes(const ConditionSettings& settings, const std::string& column) {
    return survivors(settings, {column}).size() == 1;
}

// Every column of n triples (the remaining matches '1').
Columns developedColumns(int triples) {
    return test::developedTexts(triples);
}

SignBoxes boxesOf(const std::string& ticks) { // per match a set of signs, '.' for none
    SignBoxes b{};
    int m = 0;
    for (std::size_t i = 0; i < ticks.size(); ++i) {
        const char c = ticks[i];
        // A comma moves on to the next match, and characters other than 1, X, 2 and ',' are
        // ignored.
        if (c == ',') {
            ++m;
            continue;
        }
        if (c == '1') b[m][0] = true;
        if (c == 'X') b[m][1] = true;
        if (c == '2') b[m][2] = true;
    }
    return b;
}

} // namespace

TEST(ConditionRun, NothingActiveKeepsEveryColumn) {
    const Columns all = developedColumns(5);
    EXPECT_EQ(survivors({}, all), all);
}

// Each family is tried with the slot at the true count and with one slot either side, within 0 to
// 14, and only the true slot may keep the column. In "1X2X2111111111" the longest run of non-ones
// is X2X2, length 4, and the sign changes five times.
TEST(ConditionRun, CountAndRunFamiliesAcceptExactlyTheMarkedCount) {
    struct Case {
        const char* column;
        CountFlags ConditionSettings::*family;
        int count;
    };
    const Case cases[] = {
        {"11111111111111", &ConditionSettings::VariantsAccepted, 0},
        {"11111111111111", &ConditionSettings::InterruptionsAccepted, 0},
        {"11111111111111", &ConditionSettings::RunOnesAccepted, 14},
        {"11111111111111", &ConditionSettings::RunEquisAccepted, 0}, // no X: only slot 0
        {"11111111111111", &ConditionSettings::RunDosAccepted, 0},
        {"11111111111111", &ConditionSettings::RunVariantsAccepted, 0},
        {"1X1X1X1X1X1X1X", &ConditionSettings::VariantsAccepted, 7},
        {"1X1X1X1X1X1X1X", &ConditionSettings::EquisAccepted, 7},
        {"1X1X1X1X1X1X1X", &ConditionSettings::InterruptionsAccepted, 13},
        {"1X1X1X1X1X1X1X", &ConditionSettings::RunOnesAccepted, 1},
        {"1X1X1X1X1X1X1X", &ConditionSettings::RunEquisAccepted, 1},
        {"1X1X1X1X1X1X1X", &ConditionSettings::RunVariantsAccepted, 1},
        {"1X2X2111111111", &ConditionSettings::RunVariantsAccepted, 4},
        {"1X2X2111111111", &ConditionSettings::RunEquisAccepted, 1},
        {"1X2X2111111111", &ConditionSettings::RunDosAccepted, 1},
        {"1X2X2111111111", &ConditionSettings::InterruptionsAccepted, 5},
        {"1X2X2111111111", &ConditionSettings::DosAccepted, 2},
        {"X2X22222222222", &ConditionSettings::RunVariantsAccepted, 14},
    };
    for (const Case& c : cases) {
        for (int marked : {c.count - 1, c.count, c.count + 1}) {
            if (marked < 0 || marked > 14) continue;
            ConditionSettings s;
            (s.*c.family)[marked] = 1;
            EXPECT_EQ(passes(s, c.column), marked == c.count) << c.column << " slot " << marked;
        }
    }
}

// Fourteen matches have only 13 neighbouring pairs, so no column can have 14 interruptions, and
// that slot keeps nothing.
TEST(ConditionRun, OnlyVar0KeepsTheColumnWithoutVariants) {
    ConditionSettings s;
    s.VariantsAccepted[0] = 1;
    EXPECT_EQ(survivors(s, developedColumns(6)), Columns{"11111111111111"});
    ConditionSettings runs;
    runs.RunVariantsAccepted[0] = 1;
    EXPECT_EQ(survivors(runs, developedColumns(6)), Columns{"11111111111111"});
    ConditionSettings never;
    never.InterruptionsAccepted[14] = 1;
    EXPECT_TRUE(survivors(never, developedColumns(4)).empty());
}

TEST(ConditionRun, Symmetries) {
    ConditionSettings s;
    // Pairs are matches 1 and 14, and 2 and 13, accepting 0 or 1 coinciding pairs. The first
    // column coincides on neither pair, and the second on both.
    s.symmetryMatches[0] = "1";
    s.symmetryMatches[1] = "14";
    s.symmetryMatches[2] = "2";
    s.symmetryMatches[3] = "13";
    s.SymmetryAccepted[0] = s.SymmetryAccepted[1] = 1;
    EXPECT_TRUE(passes(s, "1X11111111112X"));
    EXPECT_FALSE(passes(s, "1X1111111111X1"));

    ConditionSettings second; // only the second pair: counted, nothing eliminated
    second.symmetryMatches[2] = "1";
    second.symmetryMatches[3] = "2";
    EXPECT_EQ(survivors(second, developedColumns(3)).size(), 27u);

    ConditionSettings all;
    // This makes seven pairs, (1,2), (3,4) and so on; "1X111111111111" coincides on six of them.
    for (int i = 0; i < 14; ++i)
        all.symmetryMatches[i] = std::to_string(i + 1);
    for (int c = 0; c <= 6; ++c)
        all.SymmetryAccepted[c] = 1;
    EXPECT_FALSE(passes(all, "11111111111111")); // 7 coinciding pairs: slot 7 is never set
    EXPECT_TRUE(passes(all, "1X111111111111"));
}

TEST(ConditionRun, SymmetryNumbersAreChecked) {
    ConditionSettings outside;
    outside.symmetryMatches[0] = "15";
    outside.symmetryMatches[1] = "2";
    EXPECT_EQ(checkConditions(outside),
              "Simetría 1: el partido 15 no existe; escriba un número de partido del 1 al 14.");
    EXPECT_EQ(checkConditions(ConditionSettings{}), "");

    ConditionSettings text;
    text.VariantsAccepted[0] = 1;
    text.symmetryMatches[0] = "uno";
    text.symmetryMatches[1] = "2";
    ColumnStore store = storeOf({"11111111111111", "X1111111111111"});
    store.ConditionedCount = 7;
    RunControl rc;
    // The run cannot read "uno" as a match number and fails. The X column is already gone,
    // eliminated by the variants condition, so that condition is applied before the symmetry
    // numbers are read.
    const ConditionOutcome out = runConditions(text, store, rc);
    EXPECT_FALSE(out.completed);
    EXPECT_EQ(out.message, "'uno' no es un número entero válido.");
    EXPECT_EQ(store.ConditionedCount, 7);     // count of the previous run stays
    EXPECT_EQ(survivorsOf(store).size(), 1u); // eliminations made before stay
}

// Bounds outside what their edits hold are refused before the run, naming
// the field; a text that is no number is left to the run to report.
TEST(ConditionRun, BoundsOutsideTheirRangeAreRefused) {
    struct Case {
        std::function<void(ConditionSettings&)> set;
        std::string message;
    };
    // Group X bounds run from 0 to 14 and variant bounds from −99999 to 99999. Hits run from 0 to
    // 14 and valuation bounds from −3000 to 3000. A leading '+' does not make 15 a match.
    const std::vector<Case> cases = {
        {[](ConditionSettings& s) { s.groups[0].bounds[2] = "15"; },
         "Grupo A, mínimo de equis: '15' no vale; escriba un número entero del 0 al 14."},
        {[](ConditionSettings& s) { s.groups[2].bounds[1] = "-100000"; },
         "Grupo C, máximo de variantes: '-100000' no vale; escriba un número entero del -99999 "
         "al 99999."},
        {[](ConditionSettings& s) { s.baseColumns[1].maximum = "15"; },
         "C.B B, aciertos máximos: '15' no vale; escriba un número entero del 0 al 14."},
        {[](ConditionSettings& s) { s.valuations[2].maximum = "5000"; },
         "Valoración C, máximo: '5000' no vale; escriba un número entero del -3000 al 3000."},
        {[](ConditionSettings& s) { s.symmetryMatches[3] = "+15"; },
         "Simetría 4: el partido +15 no existe; escriba un número de partido del 1 al 14."},
        {[](ConditionSettings& s) { s.groups[1].bounds[0] = "abc"; }, ""},
        {[](ConditionSettings& s) { s.groups[1].bounds[0] = "-99999"; }, ""},
        {[](ConditionSettings& s) { s.valuations[0].minimum = "-3000"; }, ""},
    };
    for (const Case& c : cases) {
        ConditionSettings s;
        c.set(s);
        EXPECT_EQ(checkConditions(s), c.message);
    }
}

TEST(ConditionRun, FormatCountsAndFigures) {
    struct Case {
        const char* column;
        std::array<int, kPairFormats> formats; // 1X X1 12 X2 21 2X 11 XX 22
        const char* pairs;
        const char* trios;
    };
    const Case cases[] = {
        {"11111111111111", {0, 0, 0, 0, 0, 0, 7, 0, 0}, "7", "5"},
        {"1111111111111X", {1, 0, 0, 0, 0, 0, 6, 0, 0}, "61", "41"},
        {"1X21X21X21X21X", {5, 0, 0, 4, 4, 0, 0, 0, 0}, "322", "41"},
        {"X11111X1111111", {1, 2, 0, 0, 0, 0, 5, 0, 0}, "52", "221"},
        {"1X1X1X1X1X1X1X", {7, 6, 0, 0, 0, 0, 0, 0, 0}, "7", "32"},
    };
    // For each column, ticking only its own pair figure keeps it, and ticking every trio figure
    // but its own drops it. Format 11 at its own count keeps it, until format 1X is also required
    // at a wrong count. (count + 1) % 8 stays inside the eight slots and always differs from the
    // count.
    for (const Case& c : cases) {
        EXPECT_EQ(formatCounts(c.column), c.formats) << c.column;
        EXPECT_EQ(pairFigure(c.column), c.pairs) << c.column;
        EXPECT_EQ(trioFigure(c.column), c.trios) << c.column;
        ConditionSettings pairs;
        pairs.pairFiguresActive = true;
        for (std::size_t i = 0; i < kPairFigures.size(); ++i)
            pairs.pairFigures[i] = kPairFigures[i] == std::string(c.pairs);
        EXPECT_TRUE(passes(pairs, c.column)) << c.column;
        ConditionSettings trios;
        trios.trioFiguresActive = true;
        for (std::size_t i = 0; i < kTrioFigures.size(); ++i)
            trios.trioFigures[i] = kTrioFigures[i] != std::string(c.trios);
        EXPECT_FALSE(passes(trios, c.column)) << c.column;
        ConditionSettings formats;
        formats.PairFormatAccepted[6][static_cast<std::size_t>(c.formats[6])] = 1;
        EXPECT_TRUE(passes(formats, c.column)) << c.column;
        formats.PairFormatAccepted[0][static_cast<std::size_t>((c.formats[0] + 1) % 8)] = 1;
        EXPECT_FALSE(passes(formats, c.column)) << c.column;
    }
    // Pair figures switched on with none ticked keep nothing.
    ConditionSettings none;
    none.pairFiguresActive = true;
    EXPECT_TRUE(survivors(none, developedColumns(3)).empty());
}

TEST(ConditionRun, Groups) {
    ConditionSettings s;
    // Group A covers matches 1 to 5 and allows 2 or 3 variants among them: "1X211" has 2, "1X2X1"
    // has 3 and "12XX2" has 4.
    s.groups[0].boxes = boxesOf("1,X,2,1X2,1");
    s.groups[0].bounds[0] = "2";
    s.groups[0].bounds[1] = "3";
    EXPECT_TRUE(passes(s, "1X21112222XXXX"));
    EXPECT_TRUE(passes(s, "1X2X111111111X"));
    EXPECT_FALSE(passes(s, "12XX211111111X"));

    ConditionSettings defaults; // ticked matches with default bounds take no part
    defaults.groups[1].boxes = boxesOf("1,1,1");
    EXPECT_EQ(survivors(defaults, developedColumns(3)).size(), 27u);

    ConditionSettings empty; // no member matches: the X count is 0
    empty.groups[1].bounds[2] = "1";
    EXPECT_TRUE(survivors(empty, developedColumns(3)).empty());

    ConditionSettings typed; // "00" counts as changed and keeps everything
    typed.groups[2].bounds[0] = "00";
    ASSERT_TRUE(typed.groups[2].active());
    EXPECT_EQ(survivors(typed, developedColumns(3)).size(), 27u);
}

TEST(ConditionRun, BaseColumns) {
    ConditionSettings ones;
    // With a '1' box on every match and a minimum of 14 hits, only the all-1 column is left.
    ones.baseColumns[0].boxes = boxesOf("1,1,1,1,1,1,1,1,1,1,1,1,1,1");
    ones.baseColumns[0].minimum = "14";
    EXPECT_EQ(survivors(ones, developedColumns(4)), Columns{"11111111111111"});

    ConditionSettings first;
    // Boxes 1, X and 2 on match 1 give every column exactly one hit, so bounds of 1 to 1 keep all
    // 27.
    first.baseColumns[3].boxes = boxesOf("1X2");
    first.baseColumns[3].minimum = "1";
    first.baseColumns[3].maximum = "1";
    EXPECT_EQ(survivors(first, developedColumns(3)).size(), 27u);

    ConditionSettings bad;
    // The letter O in place of a zero makes the maximum unreadable, and the run reports it.
    bad.baseColumns[1].maximum = "1O";
    ColumnStore store = storeOf({"11111111111111"});
    RunControl rc;
    EXPECT_EQ(runConditions(bad, store, rc).message, "'1O' no es un número entero válido.");
}

TEST(ConditionRun, RelatedBaseColumnsPairInAnyOrder) {
    const std::string all1 = "1,1,1,1,1,1,1,1,1,1,1,1,1,1";
    const std::string all2 = "2,2,2,2,2,2,2,2,2,2,2,2,2,2";
    ConditionSettings one;
    // "11111111112222" hits the all-1 list 10 times; one more '1', as in the second column, makes
    // 11.
    one.relatedColumns[0] = boxesOf(all1);
    one.relatedColumns[1] = boxesOf(all2); // ignored: only list 1 is marked
    one.RelatedListAccepted[0][10] = 1;
    EXPECT_TRUE(passes(one, "11111111112222"));
    EXPECT_FALSE(passes(one, "11111111111222"));

    ConditionSettings cross;
    cross.relatedColumns[0] = boxesOf("1X,1X,1X,1X,1X,1X,1X,1X,1X,1X,1X,1X,1X,1X");
    cross.relatedColumns[1] = boxesOf("X2,X2,X2,X2,X2,X2,X2,X2,X2,X2,X2,X2,X2,X2");
    cross.RelatedListAccepted[0][10] = 1;
    cross.RelatedListAccepted[1][8] = 1;
    EXPECT_TRUE(passes(cross, "1111XXXX222222"));  // H1 = 8, H2 = 10: paired crosswise
    EXPECT_FALSE(passes(cross, "1111XXXXXX2222")); // H1 = H2 = 10
    cross.relatedActive = false;
    EXPECT_TRUE(passes(cross, "1111XXXXXX2222"));

    ConditionSettings gap; // list 2 empty below list 3: no pairing exists
    gap.RelatedListAccepted[0][0] = 1;
    gap.RelatedListAccepted[2][0] = 1;
    EXPECT_TRUE(survivors(gap, developedColumns(3)).empty());
}

TEST(ConditionRun, SumValuations) {
    ConditionSettings s;
    // Each '1' adds 1 and the other signs 0, so the sum is the number of ones, and the bounds keep
    // columns with 10 to 14 ones.
    for (auto& row : s.valuations[0].values)
        row = {"1", "0", "0"};
    s.valuations[0].minimum = "10";
    s.valuations[0].maximum = "14";
    const Columns all = developedColumns(5);
    Columns expected;
    for (const auto& c : all)
        if (std::count(c.begin(), c.end(), '1') >= 10) expected.push_back(c);
    EXPECT_EQ(survivors(s, all), expected);

    ConditionSettings negative;
    for (auto& row : negative.valuations[1].values)
        row = {"-1", "0", "0"};
    negative.valuations[1].minimum = "-14";
    negative.valuations[1].maximum = "-14";
    EXPECT_EQ(survivors(negative, all), Columns{"11111111111111"});
}

// Fourteen large whole numbers add up past 32 bits; the sum is compared as
// it is, never wrapped round to a small or negative number.
TEST(ConditionRun, SumValuationsOfLargeNumbers) {
    struct Case {
        const char* onOne; // valuation of every sign 1 (X and 2 are 0)
        const char* minimum;
        const char* maximum;
        const char* column;
        bool passes;
    };
    const Case cases[] = {
        {"306783378", "-10", "0", "11111111111111", false}, // 4294967292, not -4
        {"306783378", "-10", "0", "XXXXXXXXXXXXXX", true},
        {"306783378", "-3000", "3000", "X1111111111111", false}, // 3988183914
        {"1000000000", "-3000", "0", "11111111111111", false},   // 14000000000
        {"-1000000000", "-3000", "3000", "11111111111111", false},
        {"-1000000000", "-3000", "3000", "1XXXXXXXXXXXXX", false},
        {"-1000000000", "-3000", "3000", "XXXXXXXXXXXXXX", true},
    };
    for (const Case& c : cases) {
        ConditionSettings s;
        for (auto& row : s.valuations[1].values)
            row = {c.onOne, "0", "0"};
        s.valuations[1].minimum = c.minimum;
        s.valuations[1].maximum = c.maximum;
        EXPECT_EQ(passes(s, c.column), c.passes) << c.onOne << " " << c.column;
    }
}

// A valuation has one bound wherever it is written (a valuation file, a
// combination, the window): beyond it the run is refused before it starts,
// naming the table, the match and the sign.
TEST(ConditionRun, ValuationsBeyondTheBoundAreRefusedNamingTheField) {
    struct Case {
        std::size_t table, match, sign;
        const char* text;
        bool sums;
        const char* checked; // checkConditions
        const char* run;     // the run's message; empty when it completes
    };
    const char* beyond9 = "Valoración B, partido 3, signo X: el valor (9999999999) está fuera de "
                          "los límites, de -1000000000 a 1000000000.";
    const char* beyond1 = "Valoración A, partido 14, signo 2: el valor (1000000001) está fuera de "
                          "los límites, de -1000000000 a 1000000000.";
    const char* below = "Valoración C, partido 1, signo 1: el valor (-1000000001) está fuera de "
                        "los límites, de -1000000000 a 1000000000.";
    const char* product = "Valoración C, partido 2, signo 2: el valor (1000000000,5) está fuera "
                          "de los límites, de -1000000000 a 1000000000.";
    // Each table is made active with a bound inside ±3000, and one value is replaced by the text
    // under test. A value beyond ±1000000000 gets the same message from checkConditions and from
    // the run. "1,5" in a sums table passes the check and is refused by the run as no whole
    // number. In a product table "1000000000,5" is refused for its size alone.
    const Case cases[] = {
        {1, 2, 1, "9999999999", true, beyond9, beyond9},
        {0, 13, 2, "1000000001", true, beyond1, beyond1},
        {2, 0, 0, "-1000000001", true, below, below},
        {2, 1, 2, "1000000000,5", false, product, product},
        {0, 13, 2, "1000000000", true, "", ""},
        {2, 1, 2, "-1000000000", false, "", ""},
        {0, 0, 0, "1,5", true, "",
         "Valoración A, partido 1, signo 1: '1,5' no es un número entero válido."},
    };
    for (const Case& c : cases) {
        ConditionSettings s;
        auto& v = s.valuations[c.table];
        v.setSums(c.sums);
        for (auto& row : v.values)
            row = {"50", "30", "20"};
        if (c.sums)
            v.maximum = "2999"; // active
        else
            v.minimum = "-2999";
        v.values[c.match][c.sign] = c.text;
        EXPECT_EQ(checkConditions(s), c.checked) << c.text;
        ColumnStore store = storeOf({"11111111111111"});
        RunControl rc;
        const ConditionOutcome out = runConditions(s, store, rc);
        EXPECT_EQ(out.completed, std::string(c.run).empty()) << c.text;
        EXPECT_EQ(out.message, c.run) << c.text;
    }
    // a table that is not in use is not read
    ConditionSettings idle;
    // The table's bounds stay at their defaults, so its values are not checked.
    idle.valuations[1].values[2][1] = "9999999999";
    EXPECT_EQ(checkConditions(idle), "");
}

TEST(ConditionRun, ProductValuations) {
    ConditionSettings s;
    // The product table is active but has no values written, so the run fills them in, 33 for each
    // sign as match 14's X shows, writes them back into s and reports that it did. Every column
    // then scores 14 ln 0.33 ≈ −15.52, inside −16 to −15, so all 9 survive.
    s.valuations[2].setSums(false);
    s.valuations[2].minimum = "-16";
    s.valuations[2].maximum = "-15";
    ColumnStore store = storeOf(developedColumns(2));
    RunControl rc;
    const ConditionOutcome out = runConditions(s, store, rc);
    ASSERT_TRUE(out.completed);
    EXPECT_TRUE(out.productSubstituted[2]);
    EXPECT_EQ(s.valuations[2].values[13][1], "33");
    EXPECT_EQ(out.conditioned, 9); // 14 x ln 0.33 = -15.52 for every column
    EXPECT_NEAR(14 * std::log(0.33), -15.52, 0.01);

    ConditionSettings zero; // a valuation of 0 eliminates without a message
    zero.valuations[0].setSums(false);
    zero.valuations[0].minimum = "-3000";
    zero.valuations[0].maximum = "1";
    zero.valuations[0].values[0] = {"50", "0", "50"};
    EXPECT_EQ(survivors(zero, developedColumns(1)), (Columns{"11111111111111", "21111111111111"}));

    ConditionSettings text;
    text.VariantsAccepted[0] = text.VariantsAccepted[1] = 1;
    text.valuations[1].setSums(false);
    text.valuations[1].maximum = "1";
    // With "abc" on the X of match one, the run refuses the settings with its message and leaves
    // the previous ConditionedCount untouched.
    text.valuations[1].values[0] = {"50", "abc", "25"};
    ColumnStore before = storeOf(developedColumns(2));
    before.ConditionedCount = 5;
    const ConditionOutcome failed = runConditions(text, before, rc);
    EXPECT_FALSE(failed.completed);
    EXPECT_EQ(failed.message,
              "Si ha marcado un signo en el pronóstico debe darle como mínimo 1 como valoración.");
    EXPECT_EQ(before.ConditionedCount, 5);
}

TEST(ConditionRun, DrawingsAndTheirNeighbours) {
    ConditionSettings s;
    s.drawingActive = true;
    // Only slot 0, no X and no 2, is accepted, which leaves the all-1 column. DrawingPresent
    // records the drawings among the columns before this filter, and three triples allow three X
    // but never four.
    s.DrawingAccepted[0] = 1;
    ColumnStore store = storeOf(developedColumns(3));
    RunControl rc;
    const ConditionOutcome out = runConditions(s, store, rc);
    EXPECT_EQ(survivorsOf(store), Columns{"11111111111111"});
    EXPECT_EQ(out.DrawingPresent[3 * 15 + 0], 1); // present before the drawing filter
    EXPECT_EQ(out.DrawingPresent[4 * 15 + 0], 0);

    // Every drawing with x + y ≤ 14 is present, and only 2 X with 3 twos is accepted. The lines
    // list, by variant count, the present drawings one step away: one fewer X or 2, one X turned
    // into a 2 or back, or one more X or 2. "1+3" means one X and three 2s.
    std::array<std::uint8_t, kDrawingSlots> present{}, accepted{};
    for (int x = 0; x <= 14; ++x)
        for (int y = 0; x + y <= 14; ++y)
            present[x * 15 + y] = 1;
    accepted[2 * 15 + 3] = 1;
    EXPECT_EQ(drawingNeighbourLines(present, accepted),
              (std::vector<std::string>{"4  var.:  1+3  2+2", "5  var.:  1+4  3+2",
                                        "6  var.:  2+4  3+3"}));
    // The accepted drawing, 0 X and 14 twos, has neither present drawing within one step, so
    // nothing is listed.
    std::array<std::uint8_t, kDrawingSlots> far{};
    far[0 * 15 + 14] = 1;
    present = {};
    present[1 * 15 + 0] = present[0] = 1;
    EXPECT_TRUE(drawingNeighbourLines(present, far).empty());
}

// A row whose first cell is '0' is an eliminated one, however it came in
// (a loaded column file may hold one): it is neither counted nor kept.
TEST(ConditionRun, ARowWithZeroInItsFirstCellIsNoSurvivor) {
    const Columns rows{"01111111111111", "11111111111111", "X1111111111111"};
    EXPECT_EQ(survivors({}, rows), (Columns{"11111111111111", "X1111111111111"}));
    ConditionSettings s;
    s.EquisAccepted[0] = 1;
    EXPECT_EQ(survivors(s, rows), Columns{"11111111111111"});
}

TEST(ConditionRun, RunsDoNotAccumulate) {
    ConditionSettings s;
    s.EquisAccepted[0] = 1;
    // Four triples develop 81 columns. Each run starts again from all of them, so the same
    // settings give 16 again. 16 columns have no X and 32 have one, 48 in all.
    ColumnStore store = storeOf(developedColumns(4));
    RunControl rc;
    EXPECT_EQ(runConditions(s, store, rc).conditioned, 16);
    EXPECT_EQ(runConditions(s, store, rc).conditioned, 16);
    s.EquisAccepted[1] = 1;
    EXPECT_EQ(runConditions(s, store, rc).conditioned, 48);
    EXPECT_EQ(store.ConditionedCount, 48);
    // eliminated rows keep their signs after cell 1
    s.EquisAccepted = {};
    s.VariantsAccepted[14] = 1;
    EXPECT_EQ(runConditions(s, store, rc).conditioned, 0);
    // Row 81 is the last developed column, with '2' on every triple. After elimination, cells 2 to
    // 14 still hold its signs.
    EXPECT_EQ(std::string(&store.DevelopedList[81][2], 13), "2221111111111");
}

// ---------------------------------------------------------------------------
// The straightforward reading of every filter, one column at a time, for
// comparison with the table-driven run on random settings.
namespace {

int countOf(const std::string& c, char sign) {
    return static_cast<int>(std::count(c.begin(), c.end(), sign));
}

// A character that is not a sign gives −1, which the callers treat as no sign.
int signIndex(char c) {
    return c == '1' ? 0 : c == 'X' ? 1 : c == '2' ? 2 : -1;
}

// Classes 0 to 2 are single signs and class 3 is any variant. present says whether the class
// occurs at all, because the run length starts at 1 even when it does not. For class 3, neighbours
// join whenever neither of them is '1'.
int longestRunOf(const std::string& s, int cls, bool& present) {
    const auto in = [&](char c) { return cls == 3 ? (c == 'X' || c == '2') : c == "1X2"[cls]; };
    present = false;
    for (char c : s)
        present = present || in(c);
    int current = 1, best = 1;
    for (int p = 1; p < 14; ++p) {
        const bool both = cls == 3 ? (s[p - 1] != '1' && s[p] != '1') : (in(s[p - 1]) && in(s[p]));
        if (both)
            best = std::max(best, ++current);
        else
            current = 1;
    }
    return best;
}

// The first six formats count every adjacent pair, overlapping ones included. The three doubles
// count pairs that share no match, greedily from match one, so "111" holds one "11" and "1111"
// two.
std::array<int, 9> formatsReference(const std::string& s) {
    const std::string kinds[9] = {"1X", "X1", "12", "X2", "21", "2X", "11", "XX", "22"};
    std::array<int, 9> counts{};
    for (int k = 0; k < 6; ++k)
        for (int p = 1; p < 14; ++p)
            counts[k] += s[p - 1] == kinds[k][0] && s[p] == kinds[k][1];
    for (int k = 6; k < 9; ++k) {
        int p = 1;
        while (p < 14) {
            if (s[p - 1] == kinds[k][0] && s[p] == kinds[k][0]) {
                ++counts[k];
                p += 2;
            } else {
                p += 1;
            }
        }
    }
    return counts;
}

// A hit is a match whose sign is ticked, and a character that is no sign never hits.
int hitsReference(const SignBoxes& b, const std::string& s) {
    int h = 0;
    for (int m = 0; m < 14; ++m) {
        const int i = signIndex(s[m]);
        h += i >= 0 && b[m][i];
    }
    return h;
}

// Each family takes part only when one of its flags is set, or when its own switch or bounds make
// it active. Its count must then fall on an accepted slot.
bool keepReference(const ConditionSettings& st, const std::string& c) {
    const int xs = countOf(c, 'X'), ds = countOf(c, '2');
    if (anySet(st.VariantsAccepted) && !st.VariantsAccepted[xs + ds]) return false;
    if (anySet(st.EquisAccepted) && !st.EquisAccepted[xs]) return false;
    if (anySet(st.DosAccepted) && !st.DosAccepted[ds]) return false;
    const CountFlags* runs[4] = {&st.RunOnesAccepted, &st.RunEquisAccepted, &st.RunDosAccepted,
                                 &st.RunVariantsAccepted};
    for (int cls = 0; cls < 4; ++cls) {
        if (!anySet(*runs[cls])) continue;
        bool present = false;
        const int run = longestRunOf(c, cls, present);
        if (!(*runs[cls])[present ? run : 0]) return false;
    }
    // Symmetry takes part only when the first pair is filled in. After that, each pair counts only
    // when both of its numbers are filled.
    if (!st.symmetryMatches[0].empty() && !st.symmetryMatches[1].empty()) {
        int same = 0;
        for (int p = 0; p < 7; ++p) {
            const auto& a = st.symmetryMatches[2 * p];
            const auto& b = st.symmetryMatches[2 * p + 1];
            if (!a.empty() && !b.empty()) same += c[std::stoi(a) - 1] == c[std::stoi(b) - 1];
        }
        if (!st.SymmetryAccepted[same]) return false;
    }
    const auto formats = formatsReference(c);
    for (int k = 0; k < 9; ++k) {
        bool active = false;
        for (auto f : st.PairFormatAccepted[k])
            active = active || f;
        if (active && !st.PairFormatAccepted[k][formats[k]]) return false;
    }
    for (const auto& g : st.groups) {
        if (!g.active()) continue;
        int gx = 0, gd = 0;
        for (int m = 0; m < 14; ++m) {
            if (!(g.boxes[m][0] || g.boxes[m][1] || g.boxes[m][2])) continue;
            gx += c[m] == 'X';
            gd += c[m] == '2';
        }
        const auto b = [&](int i) { return std::stoi(g.bounds[i]); };
        // The bounds come in order: minimum and maximum of variants, then of X, then of 2.
        if (gx + gd < b(0) || gx + gd > b(1) || gx < b(2) || gx > b(3) || gd < b(4) || gd > b(5))
            return false;
    }
    for (const auto& bc : st.baseColumns) {
        if (!bc.active()) continue;
        const int h = hitsReference(bc.boxes, c);
        if (h < std::stoi(bc.minimum) || h > std::stoi(bc.maximum)) return false;
    }
    if (anySet(st.InterruptionsAccepted)) {
        int i = 0;
        for (int p = 1; p < 14; ++p)
            i += c[p] != c[p - 1];
        if (!st.InterruptionsAccepted[i]) return false;
    }
    for (const auto& v : st.valuations) {
        if (!v.active()) continue;
        int sum = 0;
        for (int m = 0; m < 14; ++m) {
            const int i = signIndex(c[m]);
            sum += i >= 0 ? std::stoi(v.values[m][i]) : 0;
        }
        if (sum < std::stoi(v.minimum) || sum > std::stoi(v.maximum)) return false;
    }
    if (st.pairFiguresActive) {
        const std::string f = pairFigure(c.c_str());
        bool ticked = false;
        for (int i = 0; i < 15; ++i)
            ticked = ticked || (st.pairFigures[i] && f == kPairFigures[i]);
        if (!ticked) return false;
    }
    if (st.trioFiguresActive) {
        const std::string f = trioFigure(c.c_str());
        bool ticked = false;
        for (int i = 0; i < 7; ++i)
            ticked = ticked || (st.trioFigures[i] && f == kTrioFigures[i]);
        if (!ticked) return false;
    }
    // used is one past the last list with any accepted count, so no list after it holds a flag.
    int used = 0;
    for (int k = 0; k < 4; ++k)
        for (int n = 0; n < 15; ++n)
            if (st.RelatedListAccepted[k][n]) used = k + 1;
    if (used > 0 && st.relatedActive) {
        // Columns past used get 15 hits. Every assignment of the four columns to the four lists is
        // tried. sum reaches used only when each of the first used lists accepts the hits of the
        // column assigned to it.
        std::array<int, 4> h{15, 15, 15, 15};
        for (int j = 0; j < used; ++j)
            h[j] = hitsReference(st.relatedColumns[j], c);
        std::array<int, 4> order{0, 1, 2, 3};
        bool paired = false;
        do {
            int sum = 0;
            for (int k = 0; k < 4; ++k)
                sum += st.RelatedListAccepted[k][h[order[k]]];
            paired = paired || sum == used;
        } while (std::next_permutation(order.begin(), order.end()));
        if (!paired) return false;
    }
    // The drawing slot is X count × 15 + 2 count, as in the run.
    if (st.drawingActive && !st.DrawingAccepted[xs * 15 + ds]) return false;
    return true;
}

// Each family is switched on at random, with draws from fixed ranges. Group maxima are 2 to 7
// variants, 1 to 5 X and 14 twos. Base column minima are 0 to 5 and maxima 6 to 14. Valuation
// values are −2 to 4, with a minimum of 0 to 9 and a maximum of 10 to 29. Only digit text is
// written, so the reference's std::stoi calls all read a number.
ConditionSettings randomSettings(std::mt19937& rng) {
    const auto chance = [&](int percent) { return static_cast<int>(rng() % 100) < percent; };
    // Sets the first size slots to 1, each with the given chance, and the rest to 0.
    const auto flags = [&](auto& a, int size, int percent) {
        for (int i = 0; i < size; ++i)
            a[i] = chance(percent) ? 1 : 0;
    };
    const auto boxes = [&](SignBoxes& b) {
        for (auto& m : b)
            for (auto& x : m)
                x = chance(40);
    };
    ConditionSettings s;
    if (chance(30)) flags(s.VariantsAccepted, 15, 60);
    if (chance(30)) flags(s.EquisAccepted, 15, 60);
    if (chance(30)) flags(s.DosAccepted, 15, 60);
    for (CountFlags* f :
         {&s.RunOnesAccepted, &s.RunEquisAccepted, &s.RunDosAccepted, &s.RunVariantsAccepted})
        if (chance(25)) flags(*f, 15, 60);
    if (chance(25)) flags(s.InterruptionsAccepted, 15, 70);
    if (chance(30)) {
        for (int i = 0; i < 14; ++i)
            if (chance(70)) s.symmetryMatches[i] = std::to_string(1 + rng() % 14);
        flags(s.SymmetryAccepted, 7, 60);
    }
    for (auto& row : s.PairFormatAccepted)
        if (chance(20)) flags(row, 8, 70);
    for (auto& g : s.groups) {
        if (!chance(25)) continue;
        boxes(g.boxes);
        g.bounds = {"0",
                    std::to_string(2 + rng() % 6),
                    "0",
                    std::to_string(1 + rng() % 5),
                    std::to_string(rng() % 2),
                    "14"};
    }
    for (auto& b : s.baseColumns) {
        if (!chance(25)) continue;
        boxes(b.boxes);
        b.minimum = std::to_string(rng() % 6);
        b.maximum = std::to_string(6 + rng() % 9);
    }
    for (auto& v : s.valuations) {
        if (!chance(25)) continue;
        for (auto& row : v.values)
            for (auto& x : row)
                x = std::to_string(static_cast<int>(rng() % 7) - 2);
        v.minimum = std::to_string(rng() % 10);
        v.maximum = std::to_string(10 + rng() % 20);
    }
    if (chance(25)) {
        s.pairFiguresActive = true;
        for (auto& f : s.pairFigures)
            f = chance(70);
    }
    if (chance(25)) {
        s.trioFiguresActive = true;
        for (auto& f : s.trioFigures)
            f = chance(70);
    }
    if (chance(35)) {
        for (auto& r : s.relatedColumns)
            boxes(r);
        for (auto& list : s.RelatedListAccepted)
            if (chance(60)) flags(list, 15, 40);
        s.relatedActive = chance(80);
    }
    if (chance(25)) {
        s.drawingActive = true;
        for (int x = 0; x <= 14; ++x)
            for (int y = 0; x + y <= 14; ++y)
                s.DrawingAccepted[x * 15 + y] = chance(70);
    }
    return s;
}

} // namespace

TEST(ConditionRun, AgreesWithTheStraightforwardFiltersOnRandomSettings) {
    // Columns of 7 triples over varied fixed signs, and a few with characters
    // that are not signs, as a loaded file may hold.
    Columns columns;
    for (const auto& c : developedColumns(7)) {
        std::string shifted = c;
        // The second seven matches are rewritten from the character codes of earlier signs, so the
        // matches that would stay fixed vary among the columns.
        for (int m = 7; m < 14; ++m)
            shifted[m] = "1X2"[(m * 7 + c[m - 7] + c[m - 6]) % 3];
        columns.push_back(shifted);
    }
    columns.push_back("1x21X21X21X21X");
    columns.push_back("ab11111111111X");
    columns.push_back("2222222222222a");
    // The fixed seed makes every round repeat exactly.
    std::mt19937 rng(20261212);
    int partial = 0; // rounds that keep some columns and drop others
    for (int round = 0; round < 150; ++round) {
        const ConditionSettings s = randomSettings(rng);
        Columns expected;
        for (const auto& c : columns)
            if (keepReference(s, c)) expected.push_back(c);
        ASSERT_EQ(survivors(s, columns), expected) << "round " << round;
        partial += !expected.empty() && expected.size() < columns.size();
    }
    // More than 40 rounds must keep some columns and drop others, so the agreement does not come
    // only from settings that keep all or none.
    EXPECT_GT(partial, 40);
}
