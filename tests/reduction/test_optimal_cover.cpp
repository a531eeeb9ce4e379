/*
 * Tests the search for a small set of played columns that puts every survivor within a Hamming
 * radius of one of them. Each search result is checked against a brute-force pairwise count. The
 * incremental coverage counts are checked against a full recount, and the ball enumeration against
 * a plain distance filter. Perfect and syndrome codes are checked by marking every word they
 * reach. Survivors come from developed texts, thinned by a seeded draw so they have holes. Replay
 * tests fix one thread and one seed, and a move budget with zero seconds bounds the runs that
 * check coverage.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <set>
#include <unordered_map>

#include "common/Hamming.h"
#include "common/OutcomeIndex.h"
#include "reduction/OptimalCover.h"
#include "support/Developed.h"
#include "support/PlainCovering.h"

using namespace trivenca;

namespace {

// Every survivor within the radius of a played column: a plain count over
// all pairs.
std::size_t plainUncovered(const std::vector<std::string>& survivors,
                           const std::vector<std::string>& played, int radius) {
    // Counts the survivors that have no played column within the radius. Zero means the played set
    // covers them all. Each survivor is compared with played columns until one is close enough, so
    // the cost grows as survivors times played.
    std::size_t missing = 0;
    for (const auto& s : survivors) {
        bool covered = false;
        for (const auto& p : played)
            if (test::plainDistance(s, p, radius) <= radius) {
                covered = true;
                break;
            }
        // Adds one only when the inner loop found no played column within the radius.
        missing += !covered;
    }
    return missing;
}

// A share of a development picked at random: survivors as conditions leave
// them, with holes.
std::vector<std::string> conditioned(int triples, int doubles, unsigned seed, int keepOf10) {
    // The generator is seeded, so the same seed and arguments always give the same subset of the
    // development.
    std::mt19937 pick(seed);
    std::vector<std::string> out;
    for (const auto& c : test::developedTexts(triples, doubles))
        if (static_cast<int>(pick() % 10) < keepOf10) out.push_back(c);
    return out;
}

// One parameter set: the triples and doubles to develop, how many in ten to keep, and the covering
// radius. The name becomes the suffix of the instantiated test.
struct Case {
    const char* name;
    int triples, doubles, keepOf10, radius;
};

const Case kCases[] = {
    {"cuatro_triples_al_13", 4, 0, 10, 1}, {"cinco_triples_al_13", 5, 0, 10, 1},
    {"dobles_y_triples", 3, 3, 10, 1},     {"condicionadas_al_13", 6, 0, 4, 1},
    {"condicionadas_al_12", 6, 2, 5, 2},   {"mezcla_al_11", 5, 2, 10, 3},
    {"pocas_columnas", 7, 0, 0, 1}, // keepOf10 0: a single survivor is added below
};

class OptimalCases : public ::testing::TestWithParam<Case> {};

TEST_P(OptimalCases, EveryResultCoversEverySurvivor) {
    const Case& c = GetParam();
    // Seed 11 fixes the survivors for each case. When keepOf10 is 0 the draw keeps nothing, so one
    // literal survivor is supplied and the run has input.
    std::vector<std::string> survivors = conditioned(c.triples, c.doubles, 11, c.keepOf10);
    if (survivors.empty()) survivors.push_back("1X21X21X211111");
    OptimalSettings s;
    s.radius = c.radius;
    s.threads = 1;
    s.seed = 5;
    s.seconds = 0;
    s.maxMoves = 3000;
    RunControl control;
    const OptimalResult r = runOptimalCover(survivors, s, control);
    // Every end except Failed must carry a cover, and the following checks inspect it. On failure
    // the message is printed.
    ASSERT_NE(r.end, OptimalResult::End::Failed) << r.message;
    ASSERT_FALSE(r.columns.empty());
    // The search's own claim of coverage is checked independently by the pairwise count.
    EXPECT_EQ(plainUncovered(survivors, r.columns, c.radius), 0u);
    // The result can never be larger than the reported starting size, and never smaller than the
    // reported lower bound.
    EXPECT_LE(static_cast<std::int32_t>(r.columns.size()), r.start);
    EXPECT_GE(static_cast<std::int32_t>(r.columns.size()), r.lowerBound);
    // each column once
    EXPECT_EQ(std::set<std::string>(r.columns.begin(), r.columns.end()).size(), r.columns.size());
    // never more columns than survivors: playing the survivors is a cover
    EXPECT_LE(r.columns.size(), std::set<std::string>(survivors.begin(), survivors.end()).size());
}

// The lambda turns each Case name into the name of its instantiated test.
INSTANTIATE_TEST_SUITE_P(Coverage, OptimalCases, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

// The counts after any sequence of swaps are those a recount finds: per
// survivor the played columns within the radius, per slot the survivors
// only it covers, and the uncovered set.
TEST(OptimalCover, IncrementalCountsEqualARecount) {
    // Each radius needs its own space, because the balls and so every count depend on it.
    for (const int radius : {1, 2, 3}) {
        const auto survivors = conditioned(5, 2, 3, 6);
        const CoverSpace space(survivors, radius);
        CoverCounts counts(space);
        std::mt19937_64 rng(17);
        std::vector<std::uint32_t> cover;
        // Twelve random points form the first cover. Points may repeat, and the recount below then
        // counts each copy, so the incremental counts must count each copy too.
        for (int i = 0; i < 12; ++i)
            cover.push_back(static_cast<std::uint32_t>(rng() % space.pointCount()));
        counts.assign(cover);
        for (int step = 0; step < 400; ++step) {
            const auto slot = static_cast<std::int32_t>(rng() % cover.size());
            const auto point = static_cast<std::uint32_t>(rng() % space.pointCount());
            // Updates one slot incrementally. The mirror vector cover is updated in step, so the
            // recount knows what is played.
            counts.replace(slot, point);
            cover[static_cast<std::size_t>(slot)] = point;
            // Recounts only on steps 39, 79 and so on, ten checks per radius, so the brute-force
            // pass stays cheap.
            if (step % 40 != 39) continue;
            ASSERT_EQ(counts.points(), cover);
            std::vector<std::string> played;
            for (const auto p : cover)
                played.push_back(space.column(p));
            std::vector<std::int32_t> loss(cover.size(), 0);
            std::int64_t uncovered = 0;
            std::set<std::int32_t> open;
            // Brute-force recount. For survivor k, n is the number of played slots within the
            // radius, and last is the latest such slot.
            for (std::int32_t k = 0; k < space.survivorCount(); ++k) {
                const std::string s = space.column(space.survivorPoint(k));
                std::int32_t n = 0, last = -1;
                for (std::size_t j = 0; j < played.size(); ++j)
                    if (test::plainDistance(s, played[j], radius) <= radius) {
                        ++n;
                        last = static_cast<std::int32_t>(j);
                    }
                ASSERT_EQ(counts.count(k), n) << "radius " << radius << " step " << step;
                // A survivor covered by exactly one slot counts as that slot's loss: removing the
                // slot would uncover it.
                if (n == 1) ++loss[static_cast<std::size_t>(last)];
                if (n == 0) {
                    ++uncovered;
                    open.insert(k);
                }
            }
            ASSERT_EQ(counts.uncovered(), uncovered);
            std::set<std::int32_t> listed;
            // Compared as sets, so order does not matter. The count already equals the size of
            // open, so a repeated entry would leave listed smaller and fail the check.
            for (std::int64_t i = 0; i < counts.uncovered(); ++i)
                listed.insert(counts.uncoveredAt(i));
            ASSERT_EQ(listed, open);
            for (std::size_t j = 0; j < cover.size(); ++j)
                ASSERT_EQ(counts.loss(static_cast<std::int32_t>(j)), loss[j]) << "slot " << j;
        }
    }
}

// The box's ball is every box column within the radius, each once.
TEST(OptimalCover, BallIsThePlainBallInsideTheBox) {
    // The survivors do not depend on the radius, so one set serves all three spaces.
    const auto survivors = conditioned(4, 3, 8, 7);
    for (const int radius : {1, 2, 3}) {
        const CoverSpace space(survivors, radius);
        // Samples every seventh point, which keeps the quadratic plain ball affordable.
        for (std::uint32_t p = 0; p < space.pointCount(); p += 7) {
            // A multiset, so a point that forEachInBall visits twice shows up as a mismatch.
            std::multiset<std::string> ball;
            space.forEachInBall(p, [&](std::uint32_t q) { ball.insert(space.column(q)); });
            std::multiset<std::string> plain;
            // The plain ball is every point of the space within the radius, measured by
            // hammingDistance on the decoded columns.
            for (std::uint32_t q = 0; q < space.pointCount(); ++q)
                if (hammingDistance(columnFromText(space.column(p)),
                                    columnFromText(space.column(q))) <= radius)
                    plain.insert(space.column(q));
            ASSERT_EQ(ball, plain) << "point " << p << " radius " << radius;
            // Every sampled ball must have the size that ballSize reports.
            ASSERT_EQ(ball.size(), space.ballSize());
        }
    }
}

// One thread and one seed give the same columns and moves twice: from a
// conditioned set, and from the syndrome code of 8 triples.
TEST(OptimalCover, ASeedReplaysOnOneThread) {
    struct Case {
        const char* name;
        std::vector<std::string> survivors;
        std::uint64_t seed;
        std::int64_t maxMoves;
        std::size_t atMost; // 0: no bound
    };
    // The second case develops 8 triples and no doubles. Its result must also stay at or below 486
    // columns.
    const Case cases[] = {
        {"conditioned", conditioned(6, 0, 4, 6), 99, 4000, 0},
        {"syndrome code", test::developedTexts(8), 7, 3000, 486},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        OptimalSettings s;
        s.threads = 1;
        s.seed = c.seed;
        s.seconds = 0;
        s.maxMoves = c.maxMoves;
        RunControl control;
        // Two runs with the same settings on one thread. Their columns and move counts must match
        // exactly.
        const OptimalResult a = runOptimalCover(c.survivors, s, control);
        const OptimalResult b = runOptimalCover(c.survivors, s, control);
        ASSERT_FALSE(a.columns.empty());
        if (c.atMost) {
            EXPECT_LE(a.columns.size(), c.atMost);
        }
        EXPECT_EQ(a.columns, b.columns);
        EXPECT_EQ(a.moves, b.moves);
    }
}

// Every word of the length within distance 1 of exactly one code word.
void expectPerfect(int m, std::size_t length, std::size_t words) {
    const auto code = ternaryHammingCode(m);
    ASSERT_EQ(code.size(), words);
    // Computes all as 3 to the power length, the number of words of that length.
    std::uint64_t all = 1;
    for (std::size_t i = 0; i < length; ++i)
        all *= 3;
    // hits[x] counts the code words within distance 1 of word x.
    std::vector<std::uint8_t> hits(all, 0);
    for (const auto& w : code) {
        ASSERT_EQ(w.size(), length);
        std::uint64_t x = 0;
        // Reads the digits so that digit i has weight 3^i, which makes w[0] the least significant
        // digit.
        for (std::size_t i = length; i-- > 0;)
            x = x * 3 + static_cast<std::uint64_t>(w[i]);
        ++hits[x];
        std::uint64_t p = 1;
        // At each position the two other digit values give the words at distance 1. The old digit
        // times p is subtracted and the new one times p is added.
        for (std::size_t i = 0; i < length; ++i, p *= 3) {
            const auto d = static_cast<std::uint64_t>(w[i]);
            for (std::uint64_t alt = 0; alt < 3; ++alt)
                if (alt != d) ++hits[x - d * p + alt * p];
        }
    }
    // The code is perfect when no word is missed (0 hits) and none is reached twice.
    EXPECT_TRUE(std::all_of(hits.begin(), hits.end(), [](std::uint8_t h) { return h == 1; }));
}

TEST(OptimalCover, TheHammingCodesArePerfect) {
    // Length 4 gives balls of 1 + 4*2 = 9 words, and 9 code words times 9 = 81 = 3^4.
    expectPerfect(2, 4, 9);
    // Length 13 gives balls of 1 + 13*2 = 27 words, and 27 * 59049 = 1594323 = 3^13.
    expectPerfect(3, 13, 59049);
}

TEST(OptimalCover, PerfectCodesAreFoundAtOnce) {
    struct Perfect {
        int triples, radius;
        std::size_t size;
    };
    // four triples among fixed matches, then thirteen, al 13; eleven al 12
    for (const Perfect p : {Perfect{4, 1, 9}, Perfect{13, 1, 59049}, Perfect{11, 2, 729}}) {
        const auto survivors = test::developedTexts(p.triples);
        OptimalSettings s;
        s.threads = 1;
        // Sixty seconds is only a ceiling. The check below wants under 30, with a known start and
        // an Optimal end.
        s.seconds = 60;
        s.radius = p.radius;
        RunControl control;
        const OptimalResult r = runOptimalCover(survivors, s, control);
        EXPECT_EQ(r.end, OptimalResult::End::Optimal) << p.triples;
        EXPECT_TRUE(r.knownStart);
        EXPECT_EQ(r.columns.size(), p.size);
        EXPECT_LT(r.seconds, 30);
        // Only the smallest case is checked pairwise, because the 59049-column result would make
        // plainUncovered very slow.
        if (p.triples == 4) {
            EXPECT_EQ(plainUncovered(survivors, r.columns, 1), 0u);
        }
    }
}

TEST(OptimalCover, ProductStartsCoverTheBox) {
    struct Start {
        int triples, doubles, radius;
        std::size_t size;
    };
    // 9 x 27; 9 x 9; 2 x 2 (three doubles by two words, the fourth whole);
    // 9 x 1 x 1 x 2 (a code, one triple, one double, the other double whole)
    const Start starts[] = {{7, 0, 1, 243}, {8, 0, 2, 81}, {0, 4, 1, 4}, {5, 2, 3, 18}};
    for (const auto& st : starts) {
        const auto survivors = test::developedTexts(st.triples, st.doubles);
        const CoverSpace space(survivors, st.radius);
        // productStart builds a cover from the space alone, without search. Its size and its
        // coverage are both checked.
        const auto start = productStart(space);
        EXPECT_EQ(start.size(), st.size) << st.triples << "/" << st.doubles;
        std::vector<std::string> played;
        for (const auto p : start)
            played.push_back(space.column(p));
        EXPECT_EQ(plainUncovered(survivors, played, st.radius), 0u);
    }
}

TEST(OptimalCover, WantedSizeEndsTheSearch) {
    OptimalSettings s;
    s.threads = 2;
    // Two threads with wanted 80: the run must end as Wanted with at most 80 columns that still
    // cover everything.
    s.wanted = 80;
    s.seconds = 60;
    RunControl control;
    const auto survivors = test::developedTexts(6);
    const OptimalResult r = runOptimalCover(survivors, s, control);
    EXPECT_EQ(r.end, OptimalResult::End::Wanted);
    EXPECT_LE(r.columns.size(), 80u);
    EXPECT_EQ(plainUncovered(survivors, r.columns, 1), 0u);
}

// The stop flag ends the search with the best full cover found so far.
TEST(OptimalCover, AStopKeepsTheBestCover) {
    // The progress callback sets this flag, and control sees it through the pointer.
    std::atomic<bool> stop{false};
    RunControl control({}, &stop);
    OptimalSettings s;
    s.threads = 2;
    s.seconds = 60;
    const auto survivors = conditioned(7, 0, 2, 5);
    int reports = 0;
    const OptimalResult r = runOptimalCover(survivors, s, control, [&](const OptimalProgress& p) {
        EXPECT_GT(p.best, 0);
        // The flag is set on the second report, after p.best has already shown a cover in each
        // report.
        if (++reports == 2) stop = true;
    });
    EXPECT_EQ(r.end, OptimalResult::End::Stopped);
    ASSERT_FALSE(r.columns.empty());
    EXPECT_EQ(plainUncovered(survivors, r.columns, 1), 0u);
}

TEST(OptimalCover, RefusesWhatItCannotReduce) {
    OptimalSettings s;
    RunControl control;
    // An empty survivor list fails.
    EXPECT_EQ(runOptimalCover({}, s, control).end, OptimalResult::End::Failed);
    // A text holding 'A' fails, and the message quotes that text.
    const OptimalResult bad = runOptimalCover({"1X2A1X21X21X21"}, s, control);
    EXPECT_EQ(bad.end, OptimalResult::End::Failed);
    EXPECT_NE(bad.message.find("1X2A1X21X21X21"), std::string::npos);
    // With radius 4, even a well-formed column fails.
    s.radius = 4;
    EXPECT_EQ(runOptimalCover({"11111111111111"}, s, control).end, OptimalResult::End::Failed);
}

// Every word of n digits 0..2 within the radius of a code word: each code
// word marks its neighbours, by a plain walk over the digits.
std::size_t wordsMissed(const std::vector<std::vector<int>>& code, int n, int radius) {
    // power[i] holds 3^i, up to 3^n, which sizes the reached table.
    std::vector<std::uint64_t> power(static_cast<std::size_t>(n) + 1, 1);
    for (std::size_t i = 1; i < power.size(); ++i)
        power[i] = power[i - 1] * 3;
    std::vector<std::uint8_t> reached(power.back(), 0);
    // A recursive lambda that receives itself as self. It marks the current word, and then, for
    // each position at or after from, tries each other digit and recurses with one fewer change
    // left. Starting the recursion at i+1 means each set of changed positions is walked in
    // increasing order only.
    const auto mark = [&](auto&& self, std::vector<int>& w, int from, int left) -> void {
        std::uint64_t x = 0;
        for (int i = 0; i < n; ++i)
            x += static_cast<std::uint64_t>(w[static_cast<std::size_t>(i)]) *
                 power[static_cast<std::size_t>(i)];
        reached[x] = 1;
        if (left == 0) return;
        for (int i = from; i < n; ++i) {
            const int was = w[static_cast<std::size_t>(i)];
            for (int d = 0; d < 3; ++d) {
                if (d == was) continue;
                w[static_cast<std::size_t>(i)] = d;
                self(self, w, i + 1, left - 1);
            }
            // Restores the digit before the next position, so w is back to its value on entry.
            w[static_cast<std::size_t>(i)] = was;
        }
    };
    // Takes w by value, because mark edits it in place.
    for (auto w : code) {
        EXPECT_EQ(w.size(), static_cast<std::size_t>(n));
        mark(mark, w, 0, radius);
    }
    // Each entry still zero is a word that no code word reached.
    return static_cast<std::size_t>(std::count(reached.begin(), reached.end(), 0));
}

TEST(OptimalCover, SyndromeCodesCoverEveryWord) {
    struct Code {
        int length, radius;
        std::uint64_t most; // never larger than the product of known codes
    };
    // 486 for 8 triples al 13 is the best cover known; 729 for 11 al 12, the
    // perfect Golay code
    const Code codes[] = {{3, 1, 9},    {4, 1, 9},      {5, 1, 27},     {7, 1, 243},  {8, 1, 486},
                          {9, 1, 2187}, {12, 1, 59049}, {13, 1, 59049}, {11, 2, 729}, {4, 2, 9},
                          {6, 2, 27},   {8, 2, 81},     {12, 2, 6561},  {7, 3, 27},   {10, 3, 243}};
    for (const auto& c : codes) {
        // Builds the code for this length and radius. words lists it and size counts it, and the
        // two must agree.
        const SyndromeCode code = syndromeCode(c.length, c.radius);
        const auto words = code.words();
        EXPECT_EQ(words.size(), code.size()) << c.length << " al radio " << c.radius;
        EXPECT_LE(code.size(), c.most) << c.length << " al radio " << c.radius;
        // No code word may appear twice.
        EXPECT_EQ(std::set<std::vector<int>>(words.begin(), words.end()).size(), words.size());
        EXPECT_EQ(wordsMissed(words, c.length, c.radius), 0u)
            << c.length << " al radio " << c.radius;
    }
}

TEST(OptimalCover, EightTriplesStartFromTheSyndromeCode) {
    const auto survivors = test::developedTexts(8);
    OptimalSettings s;
    s.threads = 1;
    s.seconds = 60;
    // The wanted size 520 is at or above the 486-column syndrome start that the checks below
    // expect.
    s.wanted = 520;
    RunControl control;
    const OptimalResult r = runOptimalCover(survivors, s, control);
    EXPECT_EQ(r.end, OptimalResult::End::Wanted);
    EXPECT_TRUE(r.knownStart);
    EXPECT_EQ(r.start, 486);
    EXPECT_LE(r.columns.size(), 520u);
    EXPECT_LT(r.seconds, 10);
    EXPECT_EQ(plainUncovered(survivors, r.columns, 1), 0u);
}

} // namespace
