/*
 * Tests raising the category: raiseCategoryLines keeps the lines of an all-columns file that lie
 * within distance d of some input, checked against the reference test::plainRaise.
 * nearestInputDistance builds a table of each column's distance to its nearest input, checked
 * against a direct count of differing positions. The full all-columns file is then written, raised
 * from at distance 1 and summarised, and a stop before writing leaves no file.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <random>

#include "common/OutcomeIndex.h"
#include "common/TextFile.h"
#include "operations/RaiseCategory.h"
#include "support/PlainRaise.h"
#include "support/TempFolder.h"

using namespace trivenca;

namespace {

// A small file of all columns: every column of the first five matches with
// the other nine at "1" (in development order), and a few odd lines.
std::vector<std::string> smallAll() {
    std::vector<std::string> all;
    // Indices 0 to 242 are the 243 columns the comment above describes, each turned into its
    // 14-character text.
    for (std::uint32_t i = 0; i < 243; ++i) {
        const Column c = decodeOutcome(i);
        all.push_back(columnText(c));
    }
    // A lower-case x, a line with a trailing suffix and a short line are mixed in so the odd lines
    // go through the same path.
    all.insert(all.begin() + 7, "1111x111111111");
    all.insert(all.begin() + 20, "11111111111111ZZ");
    all.push_back("111");
    return all;
}

// Only the first seven matches vary, so inputs stay close to the small file's columns; an odd
// input has one position replaced by 'x' or a blank.
std::string randomColumn(std::mt19937& gen, bool odd) {
    std::string s(14, '1');
    for (int m = 0; m < 7; ++m)
        s[static_cast<std::size_t>(m)] = "1X2"[gen() % 3];
    if (odd) s[gen() % 14] = "x "[gen() % 2];
    return s;
}

TEST(RaiseCategory, SameLinesAsThePlainLoop) {
    const auto all = smallAll();
    std::mt19937 gen(11);
    for (int round = 0; round < 30; ++round) {
        std::vector<std::string> inputs(1 + gen() % 6);
        for (auto& in : inputs)
            in = randomColumn(gen, gen() % 4 == 0);
        // Distances from 1 to the full 14 are all compared with the reference loop.
        for (int d : {1, 2, 3, 4, 9, 14}) {
            ASSERT_EQ(raiseCategoryLines(inputs, all, d), test::plainRaise(inputs, all, d))
                << "round " << round << " d " << d;
        }
    }
    // d = 14 keeps every line of the file, odd ones included
    EXPECT_EQ(raiseCategoryLines({"11111111111111"}, all, 14), all);
    // no inputs: nothing
    EXPECT_TRUE(raiseCategoryLines({}, all, 3).empty());
}

TEST(RaiseCategory, DistanceTableMatchesHamming) {
    RunControl rc;
    const std::vector<std::string> inputs = {"1X21X21X21X21X", "22222222222222", "x1111111111111"};
    // The table is indexed by OutcomeIndex over all kOutcomes columns.
    const auto dist = nearestInputDistance(inputs, 14, rc);
    std::mt19937 gen(5);
    for (int k = 0; k < 2000; ++k) {
        const OutcomeIndex i = gen() % kOutcomes;
        const auto col = columnText(decodeOutcome(i));
        // 99 stands above any distance of 14 positions, so the first input always lowers it.
        int best = 99;
        for (const auto& in : inputs) {
            int d = 0;
            for (int m = 0; m < 14; ++m)
                d += col[static_cast<std::size_t>(m)] != in[static_cast<std::size_t>(m)];
            best = std::min(best, d);
        }
        // The third input's 'x' equals no sign, so that position always counts as a difference.
        ASSERT_EQ(dist[i], best) << col;
    }
}

TEST(RaiseCategory, FullFileOfAllColumnsInSeconds) {
    const auto dir = test::freshDir("raise");
    RunControl rc;
    const auto start = std::chrono::steady_clock::now();
    // writeAllColumnsFile returns true once the whole file is written.
    ASSERT_TRUE(writeAllColumnsFile(dir / kAllColumnsFile, rc));
    EXPECT_EQ(std::filesystem::file_size(dir / kAllColumnsFile), 76527504u);
    writeFileAtomic(dir / "in.txt", "11111111111111\r\n");
    const auto result =
        raiseCategory(dir / "in.txt", dir / kAllColumnsFile, dir / "out.txt", 1, rc);
    ASSERT_TRUE(result);
    // At distance 1 the input keeps itself plus two other signs at each of 14 matches: 1 + 14 × 2
    // = 29 lines, from the input itself to the last change, "2" at match 14.
    EXPECT_EQ(result->written, 29u);
    EXPECT_EQ(result->linesRead, 4782969u);
    const auto lines = splitLines(readFileBytes(dir / "out.txt"));
    ASSERT_EQ(lines.size(), 29u);
    EXPECT_EQ(lines[0], "11111111111111");
    EXPECT_EQ(lines[1], "X1111111111111");
    EXPECT_EQ(lines[28], "11111111111112");
    EXPECT_EQ(raiseCategorySummary(*result)[1], "Columnas usadas para la generación: 4782969");
    EXPECT_EQ(raiseCategorySummary(*result)[4], std::string(42, '-'));
    // generous: a slow machine shared by others still does both in seconds
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(60));
    // the output may not be the input, nor the file of all columns
    EXPECT_THROW(raiseCategory(dir / "in.txt", dir / kAllColumnsFile, dir / "in.txt", 1, rc),
                 FileError);
    // The output may not be the input nor the all-columns file; both throw FileError.
    EXPECT_THROW(raiseCategory(dir / "in.txt", dir / kAllColumnsFile, dir / kAllColumnsFile, 1, rc),
                 FileError);
    std::filesystem::remove_all(dir);
}

TEST(RaiseCategory, StopLeavesNoOutput) {
    const auto dir = test::freshDir("raise_stop");
    // The stop is already set, so writing fails and no file is left behind.
    std::atomic<bool> stop{true};
    RunControl rc({}, &stop);
    EXPECT_FALSE(writeAllColumnsFile(dir / kAllColumnsFile, rc));
    EXPECT_FALSE(std::filesystem::exists(dir / kAllColumnsFile));
    std::filesystem::remove_all(dir);
}

} // namespace
