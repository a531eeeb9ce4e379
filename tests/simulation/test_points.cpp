/*
 * Tests points rules, each made of five texts: field, lower bound, upper bound, points and an
 * own-value switch. Rules are read from and written to a file of semicolon-ended pieces with CRLF
 * lines, keeping at most kMaxPointsRules rows. scorePoints checks every rule before touching any
 * record, then resets each record's points and applies the rules in order. A rule adds its points
 * when the field lies within its inclusive bounds. When the third argument is true and the switch
 * is a capital S, it adds the field's rounded value instead.
 */
#include <gtest/gtest.h>

#include <atomic>

#include "common/TextFile.h"
#include "simulation/Points.h"
#include "support/TempFolder.h"

namespace trivenca {
namespace {

// veces[1] is the field scored as Veces13 and medio[2] the one scored as Medio12, as the rules in
// the tests below name them.
SimRecord record(std::int64_t renta, std::int64_t veces13, double medio12 = 0) {
    SimRecord r;
    r.columna = "11111111111111";
    r.renta = renta;
    r.veces[1] = veces13;
    r.medio[2] = medio12;
    r.puntos = 99; // scoring starts over
    return r;
}

TEST(PointsFile, ExampleLineReadsAsTheRuleAndWritesBackTheSame) {
    const auto rules = pointsRulesFromLines({"RENTA;0;100;5;N;"});
    ASSERT_EQ(rules.size(), 1u);
    EXPECT_EQ(rules[0], (PointsRule{"RENTA", "0", "100", "5", "N"}));
    EXPECT_EQ(pointsRuleLines(rules), std::vector<std::string>{"RENTA;0;100;5;N;"});
}

// The file keeps a trailing semicolon after every piece, even an empty switch, and ends each line
// with CRLF.
TEST(PointsFile, RoundTripThroughTheFileKeepsRulesInTheirRows) {
    const auto dir = test::freshDir("points_round_trip");
    const std::vector<PointsRule> rules = {{"RENTA", "0", "100", "5", "N"},
                                           {"Veces13", "2", "2", "7", "n"},
                                           {"E.M.", "0,25", "1,5", "0", "S"},
                                           {"Medio12", "-3", "99999", "-2", "s"},
                                           {"Veces PRM", "1", "9", "3", ""}};
    const auto file = pointsFilePath(dir);
    // The points file path may sit in a folder that does not exist yet, so that folder is made
    // first.
    std::filesystem::create_directories(file.parent_path());
    writePointsFile(file, rules);
    EXPECT_EQ(readFileBytes(file), "RENTA;0;100;5;N;\r\nVeces13;2;2;7;n;\r\nE.M.;0,25;1,5;0;S;\r\n"
                                   "Medio12;-3;99999;-2;s;\r\nVeces PRM;1;9;3;;\r\n");
    // leftOut starts nonzero to show that reading sets it rather than leaving it.
    std::size_t leftOut = 7;
    EXPECT_EQ(readPointsFile(file, &leftOut), rules);
    EXPECT_EQ(leftOut, 0u);
}

struct LineCase {
    const char* line;
    PointsRule rule;
    bool none;
};

class PointsLine : public testing::TestWithParam<LineCase> {};

// Missing pieces become empty texts, anything after the fifth piece is ignored, and a line with an
// empty field gives no rule.
TEST_P(PointsLine, PiecesAreTakenUpToTheFifthSemicolon) {
    const auto rules = pointsRulesFromLines({GetParam().line});
    if (GetParam().none) {
        EXPECT_TRUE(rules.empty());
        return;
    }
    ASSERT_EQ(rules.size(), 1u);
    EXPECT_EQ(rules[0], GetParam().rule);
}

INSTANTIATE_TEST_SUITE_P(
    Lines, PointsLine,
    testing::Values(LineCase{"RENTA;0;100;5;N", {"RENTA", "0", "100", "5", "N"}, false},
                    LineCase{"RENTA;0;100;5;N;extra;", {"RENTA", "0", "100", "5", "N"}, false},
                    LineCase{"RENTA;0", {"RENTA", "0", "", "", ""}, false},
                    LineCase{"RENTA", {"RENTA", "", "", "", ""}, false},
                    LineCase{";0;100;5;N;", {}, true}, LineCase{"", {}, true}));

// Twenty-one lines have a field; nineteen fit and the other two are counted in leftOut.
TEST(PointsFile, OnlyNineteenRulesFitAndTheRestIsCounted) {
    std::vector<std::string> lines(22, "RENTA;0;1;1;N;");
    lines[3] = ";;;;;"; // a line without a field takes no row
    std::size_t leftOut = 0;
    EXPECT_EQ(pointsRulesFromLines(lines, &leftOut).size(), kMaxPointsRules);
    EXPECT_EQ(leftOut, 2u);
}

// A rule with no field is dropped when saving, while a semicolon inside any piece throws, naming
// the 1-based rule and its field.
TEST(PointsFile, RulesWithoutAFieldAreNotSavedAndSemicolonsAreRefused) {
    EXPECT_EQ(pointsRuleLines({{"", "0", "1", "1", "N"}, {"NACU", "0", "1", "1", "N"}}),
              std::vector<std::string>{"NACU;0;1;1;N;"});
    try {
        pointsRuleLines({{"NACU", "0", "1", "1", "N"}, {"RENTA", "0;5", "1", "1", "N"}});
        FAIL() << "a semicolon inside a text was saved";
    } catch (const PointsError& e) {
        EXPECT_NE(std::string(e.what()).find("regla 2 (RENTA)"), std::string::npos) << e.what();
    }
}

// 50 and 100 fall in both ranges and get 8, 101 only in the second and gets 3, and -1 in neither:
// 8 + 8 + 3 + 0 = 19.
TEST(PointsScoring, OverlappingRulesBothAddAndBoundsAreInclusive) {
    std::vector<SimRecord> recs = {record(50, 0), record(100, 0), record(101, 0), record(-1, 0)};
    const std::vector<PointsRule> rules = {{"RENTA", "0", "100", "5", "N"},
                                           {"RENTA", "50", "200", "3", "N"}};
    EXPECT_EQ(scorePoints(recs, rules, false), 5 + 3 + 5 + 3 + 3 + 0);
    EXPECT_EQ(recs[0].puntos, 8);
    EXPECT_EQ(recs[1].puntos, 8);
    EXPECT_EQ(recs[2].puntos, 3);
    EXPECT_EQ(recs[3].puntos, 0);
}

TEST(PointsScoring, EqualBoundsScoreOnlyThatValue) {
    std::vector<SimRecord> recs = {record(0, 1), record(0, 2), record(0, 3)};
    EXPECT_EQ(scorePoints(recs, {{"Veces13", "2", "2", "4", "N"}}, false), 4);
    EXPECT_EQ(recs[0].puntos, 0);
    EXPECT_EQ(recs[1].puntos, 4);
    EXPECT_EQ(recs[2].puntos, 0);
}

struct OwnValueCase {
    const char* valor;
    bool honour;
    std::int64_t expected; // for Medio12 = 12.5 and 7 points
};

class PointsOwnValue : public testing::TestWithParam<OwnValueCase> {};

// The field's value replaces the rule's 7 points only for an exact "S" with the third argument
// true. 12.5 rounds to the even 12.
TEST_P(PointsOwnValue, OnlyACapitalSInThePROScoringAddsTheFieldsValue) {
    std::vector<SimRecord> recs = {record(0, 0, 12.5)};
    scorePoints(recs, {{"Medio12", "0", "99999", "7", GetParam().valor}}, GetParam().honour);
    EXPECT_EQ(recs[0].puntos, GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Switch, PointsOwnValue,
                         testing::Values(OwnValueCase{"S", true, 12}, // half to even
                                         OwnValueCase{"s", true, 7}, OwnValueCase{"S ", true, 7},
                                         OwnValueCase{"N", true, 7}, OwnValueCase{"S", false, 7}));

// 13.5 rounds to 14 and 13.49 to 13, a total of 27.
TEST(PointsScoring, OwnValueRoundsHalvesToEven) {
    std::vector<SimRecord> recs = {record(0, 0, 13.5), record(0, 0, 13.49)};
    EXPECT_EQ(scorePoints(recs, {{"Medio12", "0", "100", "0", "S"}}, true), 14 + 13);
}

// "Veces PRM" and "nacu" both reach the nacu field, and "E.M." reaches ep. The bounds accept a
// comma or a dot, so 0.75 lies in 0,5 to 0.8 and the total is 1 + 10 + 100.
TEST(PointsScoring, FieldsAreFoundByNameOrHeadingAndBoundsTakeEitherSeparator) {
    SimRecord r = record(0, 0);
    r.nacu = 3;
    r.ep = 0.75;
    std::vector<SimRecord> recs = {r};
    const std::vector<PointsRule> rules = {{"Veces PRM", "3", "3", "1", "N"},
                                           {"nacu", "3", "3", "10", "N"},
                                           {"E.M.", "0,5", "0.8", "100", "N"}};
    EXPECT_EQ(scorePoints(recs, rules, false), 111);
}

// After the first rule gives 5, the Puntos rule sees 5 and adds 1.
TEST(PointsScoring, ARuleOnPointsSeesWhatEarlierRulesGave) {
    std::vector<SimRecord> recs = {record(10, 0)};
    const std::vector<PointsRule> rules = {{"RENTA", "0", "100", "5", "N"},
                                           {"Puntos", "5", "5", "1", "N"}};
    EXPECT_EQ(scorePoints(recs, rules, false), 6);
}

struct BadRuleCase {
    PointsRule rule;
    const char* named;
};

class PointsBadRule : public testing::TestWithParam<BadRuleCase> {};

TEST_P(PointsBadRule, StopsBeforeAnyRecordWithAMessageNamingTheRule) {
    std::vector<SimRecord> recs = {record(50, 0), record(60, 0)};
    const std::vector<PointsRule> rules = {{"RENTA", "0", "100", "5", "N"}, GetParam().rule};
    try {
        scorePoints(recs, rules, true);
        FAIL() << "a bad rule scored";
    } catch (const PointsError& e) {
        const std::string text = e.what();
        EXPECT_NE(text.find(GetParam().named), std::string::npos) << text;
    }
    // Both records keep the 99 set by the helper, so the check came before any scoring.
    EXPECT_EQ(recs[0].puntos, 99);
    EXPECT_EQ(recs[1].puntos, 99);
}

// The cases refuse a word as a bound, an empty bound, points that are not whole, and missing
// points without a capital S. They also refuse COLUMNA and an unknown field name.
INSTANTIATE_TEST_SUITE_P(
    Rules, PointsBadRule,
    testing::Values(BadRuleCase{{"RENTA", "cero", "100", "5", "N"}, "regla 2 (RENTA)"},
                    BadRuleCase{{"RENTA", "0", "", "5", "N"}, "regla 2 (RENTA)"},
                    BadRuleCase{{"RENTA", "0", "100", "5,5", "N"}, "regla 2 (RENTA)"},
                    BadRuleCase{{"RENTA", "0", "100", "", "s"}, "regla 2 (RENTA)"},
                    BadRuleCase{{"COLUMNA", "0", "100", "5", "N"}, "regla 2 (COLUMNA)"},
                    BadRuleCase{{"Premio9", "0", "100", "5", "N"}, "regla 2 (Premio9)"}));

TEST(PointsScoring, OwnValueRulesNeedNoPointsInThePROScoring) {
    std::vector<SimRecord> recs = {record(40, 0)};
    // With an own-value rule in this scoring, empty points are accepted and the renta of 40 itself
    // is added.
    EXPECT_EQ(scorePoints(recs, {{"RENTA", "0", "100", "", "S"}}, true), 40);
}

// The flag is already raised, so the scoring returns a value that tests false.
TEST(PointsScoring, StopFlagEndsTheScoring) {
    std::vector<SimRecord> recs(10, record(1, 0));
    std::atomic<bool> stop{true};
    RunControl control({}, &stop);
    EXPECT_FALSE(scorePoints(recs, {{"RENTA", "0", "100", "5", "N"}}, false, &control));
}

} // namespace
} // namespace trivenca
