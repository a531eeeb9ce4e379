#include <gtest/gtest.h>

#include <cstring>

#include "common/ColumnFile.h"
#include "common/ColumnStore.h"

using namespace trivenca;

TEST(ColumnStore, PrepareSizesListsAndFillsWithCodeZero) {
    ColumnStore s;
    EXPECT_EQ(s.DevelopedCount, 0);
    EXPECT_EQ(s.countLive(), 0);
    s.prepare(5, 1);
    EXPECT_EQ(s.DevelopedCount, 5);
    EXPECT_EQ(s.DevelopedMaster.size(), 6);
    EXPECT_EQ(s.DevelopedList.size(), 15);
    EXPECT_EQ(s.ReductionList.size(), 15);
    for (std::int32_t r = 0; r <= 15; ++r)
        for (char c : s.DevelopedList[r])
            EXPECT_EQ(c, '\0');
}

TEST(ColumnStore, EliminationKeepsSignsAndRestoreRevivesEveryRow) {
    ColumnStore s;
    s.prepare(3, 10);
    const char* cols[] = {"11111111111111", "X1111111111111", "21111111111111"};
    for (int r = 1; r <= 3; ++r)
        std::memcpy(&s.DevelopedMaster[r][1], cols[r - 1], 14);
    s.restore();
    EXPECT_EQ(s.countLive(), 3);
    s.DevelopedList[2][1] = kEmpty;
    s.DevelopedList[3][1] = kEmpty;
    EXPECT_EQ(s.countLive(), 1);
    EXPECT_EQ(s.DevelopedList[3][2], '1');
    s.restore();
    EXPECT_EQ(s.countLive(), 3);
    EXPECT_EQ(s.DevelopedList[2][1], 'X');
}

TEST(ColumnStore, PrepareDiscardsTheReduction) {
    ColumnStore s;
    s.prepare(2, 10);
    s.ReductionList[1][kStatusCell] = 'R';
    s.SurvivorCount = 1;
    s.prepare(2, 10);
    EXPECT_EQ(s.SurvivorCount, 0);
    EXPECT_EQ(s.ReductionList[1][kStatusCell], '\0');
}

TEST(ColumnFile, FourteenSignsPlenoAndCrLfPerRow) {
    ColumnStore s;
    s.prepare(2, 10);
    std::memcpy(&s.DevelopedMaster[1][1], "1X21X21X21X21X", 14);
    std::memcpy(&s.DevelopedMaster[2][1], "22222222222222", 14);
    EXPECT_EQ(columnFileBytes(s.DevelopedMaster, 2), "1X21X21X21X21X\r\n22222222222222\r\n");
    EXPECT_EQ(columnFileBytes(s.DevelopedMaster, 1, "1M"), "1X21X21X21X21X1M\r\n");
}
