/*
 * Tests develop(), which expands a base forecast into every column it allows, one row each in
 * DevelopedMaster and DevelopedList from index 1, along with the forecast counts, the counter
 * panel texts, and parsing of sign sets and 42-digit forms. mixedRadixRow gives an independent
 * reading of the expected order: match 1 changes fastest, and each match runs through its ticked
 * signs in 1, X, 2 order.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/CounterPanel.h"
#include "app/Development.h"
#include "common/OutcomeIndex.h"

using namespace trivenca;

namespace {

// On a parse error the test fails with the message and carries on with an empty forecast.
BaseForecast forecast(const std::string& sets) {
    std::string error;
    auto f = forecastFromSignSets(sets, error);
    EXPECT_TRUE(f.has_value()) << error;
    return f.value_or(BaseForecast{});
}

std::string row(const ColumnStore& s, std::int32_t r) {
    return std::string(&s.DevelopedMaster[r][1], 14);
}

// A default RunControl has no stop set, so develop must return Done.
ColumnStore developed(const BaseForecast& f) {
    ColumnStore s;
    RunControl rc;
    EXPECT_EQ(develop(f, s, rc), DevelopOutcome::Done);
    return s;
}

// The straightforward reading of the development order: match 1 varies
// fastest, each match through its signs.
std::string mixedRadixRow(const BaseForecast& f, std::int32_t r) {
    std::string out;
    // Row r is r - 1 written as a mixed-radix number. For "1X,1X2,1,..." row 4 gives rest 3: match
    // 1 takes 3 % 2 = 1 (X) and leaves 1, then match 2 takes 1 % 3 = 1 (X), giving
    // "XX111111111111".
    std::int32_t rest = r - 1;
    for (int m = 0; m < kMatches; ++m) {
        const std::string signs = matchSigns(f.boxes[m]);
        out += signs[static_cast<std::size_t>(rest % static_cast<std::int32_t>(signs.size()))];
        rest /= static_cast<std::int32_t>(signs.size());
    }
    return out;
}

} // namespace

TEST(Development, SixRowExample) {
    ColumnStore s = developed(forecast("1X,1X2,1,1,1,1,1,1,1,1,1,1,1,1"));
    const std::vector<std::string> expected = {"11111111111111", "X1111111111111",
                                               "1X111111111111", "XX111111111111",
                                               "12111111111111", "X2111111111111"};
    ASSERT_EQ(s.DevelopedCount, 6);
    for (std::int32_t r = 1; r <= 6; ++r) {
        EXPECT_EQ(row(s, r), expected[r - 1]);
        EXPECT_EQ(std::string(&s.DevelopedList[r][1], 14), expected[r - 1]);
    }
    // List and master hold ten entries beyond the 6 rows; row 7 is never written and stays '\0'.
    EXPECT_EQ(s.DevelopedList.size(), 16);
    EXPECT_EQ(s.DevelopedMaster.size(), 16);
    EXPECT_EQ(s.DevelopedList[7][1], '\0');
}

TEST(Development, FourteenTriples) {
    BaseForecast all;
    for (auto& b : all.boxes)
        b = {true, true, true};
    ColumnStore s = developed(all);
    // 3^14 = 4782969 columns, and the list holds ten spare entries beyond them.
    ASSERT_EQ(s.DevelopedCount, 4782969);
    EXPECT_EQ(s.DevelopedList.size(), 4782979);
    EXPECT_EQ(row(s, 1), "11111111111111");
    EXPECT_EQ(row(s, 2), "X1111111111111");
    EXPECT_EQ(row(s, 3), "21111111111111");
    EXPECT_EQ(row(s, 4), "1X111111111111");
    EXPECT_EQ(row(s, 4782969), "22222222222222");
    // With every match a triple, row r is the column of OutcomeIndex r - 1.
    for (std::int32_t r = 1; r <= s.DevelopedCount; r += 4099)
        ASSERT_EQ(encodeOutcome(&s.DevelopedMaster[r][1]), static_cast<OutcomeIndex>(r - 1));
    EXPECT_EQ(s.countLive(), 4782969);
}

TEST(Development, MatchesTheMixedRadixOrder) {
    const char* cases[] = {
        "12,X2,1X,1X2,2,X,1,12,1,1,1,1,1,X2",
        "1,1,1,1,1,1,1,1,1,1,1,1,1,1",
        "X2,X2,X2,12,12,12,1X2,1X2,2,2,X,X,1,1X",
    };
    for (const char* c : cases) {
        const BaseForecast f = forecast(c);
        ColumnStore s = developed(f);
        // The first case has five doubles and one triple, so 2^5 * 3 = 96 rows, each compared in
        // full.
        ASSERT_EQ(s.DevelopedCount, countForecast(f).columns);
        for (std::int32_t r = 1; r <= s.DevelopedCount; ++r)
            ASSERT_EQ(row(s, r), mixedRadixRow(f, r)) << c;
    }
}

TEST(Development, CountsAndPanelTexts) {
    struct Case {
        BaseForecast f;
        int doubles, triples;
        std::int32_t columns;
        const char* label;
    };
    BaseForecast empty; // no box ticked: counts as neither, develops into '1'
    BaseForecast mixed = forecast("1X2,12,X2,1X,2,1,1,1,1,1,1,1,1,1");
    const Case cases[] = {
        {empty, 0, 0, 1, "0 dobles + 0 triples = "},
        {mixed, 3, 1, 24, "3 dobles + 1 triples = "},
    };
    for (const auto& c : cases) {
        const ForecastCounts k = countForecast(c.f);
        EXPECT_EQ(k.doubles, c.doubles);
        EXPECT_EQ(k.triples, c.triples);
        EXPECT_EQ(k.columns, c.columns);
        const CounterPanel p = developedPanel(k);
        EXPECT_EQ(p.label1, c.label);
        EXPECT_EQ(p.number1, std::to_string(c.columns));
        EXPECT_EQ(p.scheme, CounterPanel::Scheme::Developed);
    }
    ColumnStore s = developed(empty);
    EXPECT_EQ(row(s, 1), "11111111111111");
    EXPECT_EQ(filePanel(3).label1, "Fichero = ");
}

TEST(Development, DoublesNeverProduceTheMissingSign) {
    ColumnStore a = developed(forecast("12,1,1,1,1,1,1,1,1,1,1,1,1,1"));
    ColumnStore b = developed(forecast("X2,1,1,1,1,1,1,1,1,1,1,1,1,1"));
    // A double gives its two signs in 1, X, 2 order, so "12" yields 1 then 2 and never X.
    EXPECT_EQ(row(a, 1).substr(0, 1) + row(a, 2).substr(0, 1), "12");
    EXPECT_EQ(row(b, 1).substr(0, 1) + row(b, 2).substr(0, 1), "X2");
}

TEST(Development, DevelopingAgainGivesTheSameRowsAndDropsTheReduction) {
    const BaseForecast f = forecast("1X2,1X2,1X,1,1,1,1,1,1,1,1,1,1,1");
    ColumnStore s = developed(f);
    const std::string last = row(s, s.DevelopedCount);
    // Marks a reduction survivor and eliminates row 3, so the second develop can be seen to clear
    // both.
    s.ReductionList[1][kStatusCell] = 'R';
    s.SurvivorCount = 1;
    s.DevelopedList[3][1] = kEmpty;
    RunControl rc;
    ASSERT_EQ(develop(f, s, rc), DevelopOutcome::Done);
    EXPECT_EQ(row(s, s.DevelopedCount), last);
    EXPECT_EQ(s.SurvivorCount, 0);
    EXPECT_EQ(s.ReductionList[1][kStatusCell], '\0');
    // 3 * 3 * 2 = 18 columns, all live again after the second develop.
    EXPECT_EQ(s.countLive(), 18);
}

TEST(Development, StopLeavesAnEmptyStore) {
    // A stop flag that is already set makes develop return Cancelled and leave the store empty.
    std::atomic<bool> stop{true};
    RunControl rc({}, &stop);
    ColumnStore s;
    EXPECT_EQ(develop(forecast("1X2,1,1,1,1,1,1,1,1,1,1,1,1,1"), s, rc), DevelopOutcome::Cancelled);
    EXPECT_EQ(s.DevelopedCount, 0);
    EXPECT_EQ(s.DevelopedList.size(), 0);
}

TEST(Development, SignSetsAndDigitsParse) {
    struct Bad {
        const char* text;
        const char* message;
    };
    const Bad bad[] = {
        {"1X2,1", "El pronóstico debe tener 14 partidos separados por comas y tiene 2."},
        {"1,1,1,1,1,1,1,1,1,1,1,1,1,", "Partido 14: no tiene ningún signo."},
        {"1,1,3,1,1,1,1,1,1,1,1,1,1,1", "Partido 3: el signo '3' no es 1, X ni 2."},
        {"11,1,1,1,1,1,1,1,1,1,1,1,1,1", "Partido 1: el signo '1' está repetido."},
    };
    for (const auto& b : bad) {
        std::string error;
        EXPECT_FALSE(forecastFromSignSets(b.text, error).has_value()) << b.text;
        EXPECT_EQ(error, b.message);
    }
    // A lowercase x is accepted. The digits give three per match in 1, X, 2 order, so "x2" becomes
    // 011 and "1" becomes 100.
    const BaseForecast f = forecast("x2,1,1,1,1,1,1,1,1,1,1,1,1,1X2");
    const std::string digits = forecastDigits(f);
    EXPECT_EQ(digits.substr(0, 6), "011100");
    EXPECT_EQ(digits.substr(39), "111");
    // Text after the 42 digits is ignored, while 41 digits, or a digit other than 0 or 1, is
    // refused.
    ASSERT_TRUE(forecastFromDigits(digits + "extra").has_value());
    EXPECT_EQ(forecastDigits(*forecastFromDigits(digits)), digits);
    EXPECT_FALSE(forecastFromDigits(digits.substr(0, 41)).has_value());
    EXPECT_FALSE(forecastFromDigits(std::string(41, '1') + "2").has_value());
}
