// Scrutiny of column files against a result, decided or still being played.
#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "common/OutcomeIndex.h"
#include "common/PackedColumn.h"
#include "common/TextFile.h"
#include "scrutiny/Scrutiny.h"
#include "simulation/ClassicSimulator.h"

using namespace trivenca;

namespace {

const std::string kResult = "1X21X21X21X21X";

// A column line: the result with the given matches (1..14) turned to another
// sign, followed by a Pleno code.
std::string changed(std::initializer_list<int> matches, const std::string& pleno = {}) {
    std::string s = kResult;
    for (int m : matches) {
        char& c = s[static_cast<std::size_t>(m - 1)];
        c = c == '1' ? 'X' : (c == 'X' ? '2' : '1');
    }
    return s + pleno;
}

struct HitsCase {
    const char* name;
    std::string column;
    std::string plenoResult;
    int hits;
    std::string category; // boundsText
    std::int64_t plenoWinner;
};

const HitsCase kHitsCases[] = {
    {"fourteen with the Pleno", changed({}, "21"), "21", 14, "15", 1},
    {"fourteen, other Pleno", changed({}, "12"), "21", 14, "14", 0},
    {"fourteen, a sign as Pleno wins no 15", changed({}, "1"), "21", 14, "14", 0},
    {"fourteen, Pleno not given", changed({}, "21"), "", 14, "14+15", 0},
    {"fourteen without a Pleno, Pleno not given", changed({}), "", 14, "14", 0},
    {"Pleno right but 13 hits", changed({3}, "21"), "21", 13, "13", 0},
    {"thirteen", changed({14}), "", 13, "13", 0},
    {"twelve", changed({1, 9}), "", 12, "12", 0},
    {"eleven", changed({1, 2, 3}), "", 11, "11", 0},
    {"ten", changed({1, 5, 9, 14}), "", 10, "10", 0},
    {"nine is no prize", changed({1, 5, 9, 13, 14}), "", 9, "-", 0},
    {"none", changed({1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14}), "", 0, "-", 0},
    {"a cell that is no sign never hits", "0X21X21X21X21X", "", 13, "13", 0},
};

class Hits : public testing::TestWithParam<HitsCase> {};

TEST_P(Hits, CategoryAndPleno) {
    const auto& c = GetParam();
    const MatchResult result = parseMatchResult(kResult, c.plenoResult);
    const std::vector<ScrutinyFile> files{scrutinyFileFromLines("a.txt", {c.column})};
    const CategoryPrizes prizes{1000, 100, 10, 5, 2, 50000};
    const Scrutiny s = scrutinise(files, result, prizes);
    const ColumnBounds b = s.files[0].bounds[0];
    EXPECT_EQ(b.low, c.hits);
    EXPECT_EQ(b.high, c.hits);
    EXPECT_EQ(boundsText(b), c.category);
    EXPECT_EQ(s.winners[kPlenoCategory], c.plenoWinner);
    double expected = c.plenoWinner * 50000.0;
    if (const int k = categoryOfHits(c.hits); k >= 0) {
        EXPECT_EQ(s.winners[static_cast<std::size_t>(k)], 1);
        expected += prizes[static_cast<std::size_t>(k)];
    }
    EXPECT_DOUBLE_EQ(s.prize, expected);
}

INSTANTIATE_TEST_SUITE_P(Table, Hits, testing::ValuesIn(kHitsCases), [](const auto& info) {
    std::string n = info.param.name;
    for (char& ch : n)
        if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
    return n;
});

struct ResultTextCase {
    const char* signs;
    const char* pleno;
    const char* expectedSigns; // nullptr: refused
    const char* expectedPleno;
};

const ResultTextCase kResultTexts[] = {
    {"1x21X21X21X2??", "2-1", "1X21X21X21X2??", "21"},
    {"1-2.*X 1X21X21", "3-0", "1?2??X?1X21X21", "M0"},
    {"1X21X21X21X21X", "M2", "1X21X21X21X21X", "M2"},
    {"1X21X21X21X21X", "10-4", "1X21X21X21X21X", "MM"},
    {"1X21X21X21X21", "", nullptr, ""},
    {"1X21X21X21X213", "", nullptr, ""},
    {"1X21X21X21X21X", "2-", nullptr, ""},
    {"1X21X21X21X21X", "X", nullptr, ""},
};

TEST(ScrutinyResult, TypedTexts) {
    for (const auto& c : kResultTexts) {
        SCOPED_TRACE(std::string(c.signs) + " / " + c.pleno);
        if (!c.expectedSigns) {
            EXPECT_THROW(parseMatchResult(c.signs, c.pleno), ScrutinyError);
            continue;
        }
        const MatchResult r = parseMatchResult(c.signs, c.pleno);
        EXPECT_EQ(std::string(r.signs.begin(), r.signs.end()), c.expectedSigns);
        EXPECT_EQ(r.pleno, c.expectedPleno);
    }
}

// While the player types, what is in stands: missing signs are undecided,
// a half-typed Pleno is not given yet, and what cannot be taken is named.
TEST(ScrutinyResult, TypedSoFar) {
    const struct {
        const char* signs;
        const char* pleno;
        const char* expectedSigns;
        const char* expectedPleno;
        const char* named; // in the problem; nullptr: no problem
    } cases[] = {
        {"1X21X21X21X2", "", "1X21X21X21X2??", "", nullptr},
        {"1x21X21X21X21X", "2", "1X21X21X21X21X", "", nullptr},
        {"1X21X21X21X21X", "2-", "1X21X21X21X21X", "", nullptr},
        {"1X21X21X21X21X", " 10 - ", "1X21X21X21X21X", "", nullptr},
        {"1X21X21X21X21X", "m", "1X21X21X21X21X", "", nullptr},
        {"1X21X21X21X21X", "2-1", "1X21X21X21X21X", "21", nullptr},
        {"1X2Z1X", "", "1X2?1X????????", "", "Partido 4: el signo 'Z'"},
        {"1Y2Z", "1-0", "1?2???????????", "10", "Partido 2: el signo 'Y'"},
        {"1X21X21X21X21X", "2-x", "1X21X21X21X21X", "", "'2-x'"},
        {"1X21X21X21X21X", "X", "1X21X21X21X21X", "", "'X'"},
        {"1X21X21X21X21X", "-", "1X21X21X21X21X", "", "'-'"},
        {"1X21X21X21X21X2", "", "1X21X21X21X21X", "", "15 signos"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.signs) + " / " + c.pleno);
        const TypedResult t = readTypedResult(c.signs, c.pleno);
        EXPECT_EQ(std::string(t.result.signs.begin(), t.result.signs.end()), c.expectedSigns);
        EXPECT_EQ(t.result.pleno, c.expectedPleno);
        if (c.named)
            EXPECT_NE(t.problem.find(c.named), std::string::npos) << t.problem;
        else
            EXPECT_EQ(t.problem, "");
    }
}

TEST(LiveScrutiny, CategoryTexts) {
    const struct {
        ColumnBounds b;
        const char* text;
    } cases[] = {{{12, 14, 2}, "12..14+15"}, {{12, 14, 0}, "12..14"}, {{4, 12, 0}, "hasta 12"},
                 {{0, 9, 0}, "-"},           {{14, 14, 1}, "15"},     {{11, 11, 0}, "11"},
                 {{14, 14, 2}, "14+15"},     {{14, 14, 0}, "14"}};
    for (const auto& c : cases)
        EXPECT_EQ(boundsText(c.b), c.text);
}

TEST(ScrutinyPrizes, ParsedInCategoryOrder) {
    const CategoryPrizes p = parsePrizes("1000.5,200,30,4.25,1.5,80000");
    EXPECT_EQ(p, (CategoryPrizes{1000.5, 200, 30, 4.25, 1.5, 80000}));
    EXPECT_EQ(parsePrizes("10,5"), (CategoryPrizes{10, 5, 0, 0, 0, 0}));
    EXPECT_THROW(parsePrizes("1,2,3,4,5,6,7"), ScrutinyError);
    EXPECT_THROW(parsePrizes("1,dos"), ScrutinyError);
    EXPECT_THROW(parsePrizes("-3"), ScrutinyError);
}

// The live bounds against every way the undecided matches can still end: the
// hits of each ending give exactly the categories a column can reach.
TEST(LiveScrutiny, BoundsMatchEveryEnding) {
    std::mt19937 random(7);
    const char signs[] = {'1', 'X', '2'};
    for (int round = 0; round < 40; ++round) {
        std::vector<int> open; // at most 7, to keep the brute force small
        for (int m = 0; m < kMatches; ++m)
            if (random() % 3 == 0 && open.size() < 7) open.push_back(m);
        std::string partial = kResult;
        for (int m : open)
            partial[static_cast<std::size_t>(m)] = '?';
        std::vector<std::string> lines;
        for (int i = 0; i < 30; ++i) {
            std::string col(kMatches, '1');
            for (auto& ch : col)
                ch = random() % 20 == 0 ? '0' : signs[random() % 3];
            // Near the result, so the prize categories are reached.
            for (int m = 0; m < kMatches; ++m)
                if (random() % 3 != 0)
                    col[static_cast<std::size_t>(m)] = kResult[static_cast<std::size_t>(m)];
            lines.push_back(col + (random() % 2 ? "21" : "00"));
        }
        const std::vector<ScrutinyFile> files{scrutinyFileFromLines("f", lines)};
        const Scrutiny live = scrutinise(files, parseMatchResult(partial, ""), {});
        CategoryCounts reachable{};
        std::int64_t alive = 0;
        const std::size_t endings = static_cast<std::size_t>(std::pow(3, open.size()));
        for (std::size_t i = 0; i < lines.size(); ++i) {
            std::array<bool, kScrutinyCategories> can{};
            int low = kMatches, high = 0;
            for (std::size_t e = 0; e < endings; ++e) {
                std::string full = partial;
                std::size_t v = e;
                for (int m : open) {
                    full[static_cast<std::size_t>(m)] = signs[v % 3];
                    v /= 3;
                }
                int hits = 0;
                for (int m = 0; m < kMatches; ++m)
                    hits +=
                        lines[i][static_cast<std::size_t>(m)] == full[static_cast<std::size_t>(m)];
                low = std::min(low, hits);
                high = std::max(high, hits);
                if (const int k = categoryOfHits(hits); k >= 0)
                    can[static_cast<std::size_t>(k)] = true;
            }
            const ColumnBounds b = live.files[0].bounds[i];
            ASSERT_EQ(b.low, low) << lines[i] << " against " << partial;
            ASSERT_EQ(b.high, high) << lines[i] << " against " << partial;
            for (int k = 0; k < 5; ++k)
                reachable[static_cast<std::size_t>(k)] += can[static_cast<std::size_t>(k)];
            alive += high >= 10;
            // With the Pleno unknown, every column that can reach 14 with a
            // goal code may still win the 15.
            EXPECT_EQ(b.pleno, high == kMatches ? 2 : 0);
        }
        for (int k = 0; k < 5; ++k)
            EXPECT_EQ(live.reachable[static_cast<std::size_t>(k)],
                      reachable[static_cast<std::size_t>(k)]);
        EXPECT_EQ(live.alive, alive);
    }
}

// Once every match is decided the live scrutiny is the plain one: the counts
// per category of every outcome's columns agree with the hits counted sign by
// sign, over all 3^14 columns.
TEST(FullScrutiny, FourteenTriples) {
    ScrutinyFile all;
    all.name = "14T";
    all.packed.resize(kOutcomes);
    all.pleno.assign(kOutcomes, {0, 0});
    for (OutcomeIndex i = 0; i < kOutcomes; ++i)
        all.packed[i] = packColumn(columnText(decodeOutcome(i)));
    const Scrutiny s = scrutinise({all}, parseMatchResult("2X1X2112XX1221", ""), {});
    // C(14, k) x 2^(14 - k) columns have k hits.
    EXPECT_EQ(s.winners, (CategoryCounts{1, 28, 364, 2912, 16016, 0}));
    EXPECT_EQ(s.columns, kOutcomes);
}

} // namespace

namespace {

// The estimate is the simulators' prize model for the result's outcome; the
// Pleno prize follows the public share of the sign its goals make.
TEST(ScrutinyPrizes, EstimatedByThePrizeModel) {
    Percents p{};
    for (auto& row : p)
        row = {45, 30, 25};
    p[14] = {50, 30, 20};
    const MoneySettings money;
    const SignShares shares = sharesFromPercents(p, 0.001);
    const struct {
        const char* goals;
        double share;
    } cases[] = {{"2-1", 0.5}, {"1-1", 0.3}, {"0-M", 0.2}, {"M-2", 0.5}};
    for (const auto& c : cases) {
        const MatchResult r = parseMatchResult(kResult, c.goals);
        const CategoryPrizes got = estimatedPrizes(r, p, money);
        const OutcomePrize want = outcomePrize(encodeOutcome(columnFromText(kResult)), shares,
                                               simulatorPrizeParams(money, 1.5, c.share));
        for (int k = 0; k < 5; ++k)
            EXPECT_DOUBLE_EQ(got[static_cast<std::size_t>(k)],
                             want.prize[static_cast<std::size_t>(k)]);
        EXPECT_DOUBLE_EQ(got[kPlenoCategory], want.pleno) << c.goals;
    }
    EXPECT_EQ(estimatedPrizes(parseMatchResult(kResult, ""), p, money)[kPlenoCategory], 0);
    EXPECT_THROW(estimatedPrizes(parseMatchResult("1X21X21X21X2?X", ""), p, money), ScrutinyError);
}

// A public percentage of 0, for a sign of the result and for the Pleno sign
// its goals make: the estimate is still the simulators' own figure for that
// winning column.
TEST(ScrutinyPrizes, ZeroPublicPercentagesGiveTheSimulatorsFigure) {
    SimulatorSettings s;
    for (auto& row : s.publicPercents)
        row = {45, 30, 25};
    s.publicPercents[1] = {60, 0, 40};  // match 2 ends 'X' in the result
    s.publicPercents[14] = {50, 0, 50}; // 1-1 is an 'X'
    s.plenoDigit = 1;
    const PrizeTables t = simulatorTables(s);
    const OutcomeIndex winner = encodeOutcome(columnFromText(kResult));
    const CategoryPrizes got =
        estimatedPrizes(parseMatchResult(kResult, "1-1"), s.publicPercents, s.money);
    for (int k = 0; k < 5; ++k)
        EXPECT_NEAR(got[static_cast<std::size_t>(k)], t.prize[static_cast<std::size_t>(k)][winner],
                    1e-9 * t.prize[static_cast<std::size_t>(k)][winner])
            << categoryName(k);
    EXPECT_NEAR(got[kPlenoCategory], t.pleno[winner], 1e-9 * t.pleno[winner]);
    // the zeros matter: a smaller floor gives other prizes
    const OutcomePrize tiny = outcomePrize(winner, sharesFromPercents(s.publicPercents, 0.001),
                                           simulatorPrizeParams(s.money, 1.5, 0.001));
    EXPECT_GT(std::abs(tiny.prize[k13] - got[1]), 1.0);
}

} // namespace

// Line numbers of one and two digits, two files of different name lengths
// and decided and undecided hits: every field of the listing starts at the
// same place on every line.
TEST(ScrutinyListing, FieldsStayInTheirColumns) {
    std::vector<std::string> lines;
    for (int i = 0; i < 12; ++i)
        lines.push_back(changed({1 + i % 14}));
    const std::vector<ScrutinyFile> files{scrutinyFileFromLines("a.txt", lines),
                                          scrutinyFileFromLines("larga.txt", {changed({}, "21")})};
    for (const char* signs : {"1X21X21X21X21X", "1X21X21X21X2??"}) {
        const Scrutiny s = scrutinise(files, parseMatchResult(signs, ""), {});
        const std::vector<std::string> out = scrutinyListing(files, s);
        ASSERT_EQ(out.size(), 14u);
        // every line has its 14 signs where the heading says "Columna"
        // (counted in characters: the heading's "Línea" has an accent)
        const std::size_t at = out[0].find("Columna");
        ASSERT_NE(at, std::string::npos);
        const std::size_t column = utf8Length(out[0].substr(0, at));
        for (std::size_t i = 1; i < out.size(); ++i) {
            const std::string& l = out[i];
            SCOPED_TRACE(l);
            EXPECT_EQ(l[column - 1], ' ');
            EXPECT_EQ(l.substr(column, 14).find_first_not_of("1X2"), std::string::npos);
            EXPECT_EQ(l.substr(column + 14, 2), "  ");
        }
        EXPECT_EQ(out[1].substr(0, 9), "larga.txt");
        EXPECT_EQ(out[2].substr(0, 9), "a.txt    ");
    }
}
