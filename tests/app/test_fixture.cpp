/*
 * Checks the text helpers for a matchday's fixture: the remote file name built from season and
 * matchday, the shortened display form of one match, and the memo that lays out fourteen matches
 * with blank separator lines. Memo and per-match names convert both ways, and a memo rebuilt from
 * names must equal the one built from the file.
 */
#include <gtest/gtest.h>

#include "app/Fixture.h"

using namespace trivenca;

// Only the year after the slash enters the name, followed by the two-digit matchday.
TEST(Fixture, RemoteFileNameUsesTheSecondYear) {
    EXPECT_EQ(fixtureRemoteName("2016/2017", "05"), "partidos201705.txt");
    EXPECT_EQ(fixtureRemoteName("2023/2024", "12"), "partidos202412.txt");
}

// The cases show the rules: a line splits at its first and last hyphen and each side is trimmed.
// Only when the two names together pass 17 characters is the home side cut to 9 and the away side
// to 8. Match 4 has 14 + 10 = 24 and is cut; match 5 has 6 + 11 = 17 and is kept. A space left at
// the end of a cut home side stays.
TEST(Fixture, LineRules) {
    struct Case {
        int match;
        const char* line;
        const char* shown;
    };
    const Case cases[] = {
        {1, "Athletic Club - Real Sociedad", "01 Athletic  - Real Soc"},
        {2, "Real Madrid - Betis", "02 Real Madrid - Betis"},
        {3, "  Sevilla   -   Cádiz  ", "03 Sevilla - Cádiz"},
        {4, "Rayo Vallecano - Las Palmas", "04 Rayo Vall - Las Palm"},
        {10, "Club-A - Otro-Equipo B", "10 Club - Equipo B"},
        {12, "Osasuna-Girona", "12 Osasuna - Girona"},
        {13, "Descanso", "13 Descanso"},
        {14, "", "14 "},
        // 17 characters exactly are not cut; the count is in characters, not bytes
        {5, "Málaga - Deportivo B", "05 Málaga - Deportivo B"},
        {7, "Atlético de Madrid - Cádiz", "07 Atlético  - Cádiz"},
        {6, "Deportivo Alavés - Atlético", "06 Deportivo - Atlético"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(fixtureLine(c.match, c.line), c.shown) << c.line;
}

// Fifteen lines yield only fourteen matches, and the three blanks make 17 entries. So match 5 sits
// at index 5, match 11 at 12 and match 14 at 16, which the name lookups below rely on.
TEST(Fixture, MemoHasEmptyLinesAfterFourEightAndEleven) {
    std::vector<std::string> file;
    for (int i = 1; i <= 15; ++i)
        file.push_back("Local" + std::to_string(i) + " - Visitante");
    const auto memo = fixtureMemoFromFile(file);
    ASSERT_EQ(memo.size(), 17u);
    EXPECT_EQ(memo[0], "01 Local1 - Visitante");
    EXPECT_EQ(memo[4], "");
    EXPECT_EQ(memo[5], "05 Local5 - Visitante");
    EXPECT_EQ(memo[9], "");
    EXPECT_EQ(memo[13], "");
    EXPECT_EQ(memo[16], "14 Local14 - Visitante");

    const MatchNames names = namesFromFixtureMemo(memo);
    EXPECT_EQ(names[0], memo[0]);
    EXPECT_EQ(names[4], memo[5]);
    EXPECT_EQ(names[10], memo[12]);
    EXPECT_EQ(names[13], memo[16]);
    EXPECT_EQ(fixtureMemoFromNames(names), memo);
}

TEST(Fixture, ShortFileLeavesMissingMatchesEmpty) {
    const auto memo = fixtureMemoFromFile({"A - B", "C - D"});
    const MatchNames names = namesFromFixtureMemo(memo);
    EXPECT_EQ(names[1], "02 C - D");
    for (int m = 2; m < 14; ++m)
        EXPECT_EQ(names[m], "");
}
