/*
 * Checks that prepare sizes and clears ColumnStore, that restore copies DevelopedMaster into
 * DevelopedList, and how the live count reads the result. It then checks the bytes columnFileBytes
 * writes and the one rule readColumnLines applies to every file. Rows count from 1, and the 14
 * signs of a row sit at cells 1 to 14.
 */
#include <gtest/gtest.h>

#include "support/TempFolder.h"

#include <cstring>
#include <fstream>

#include "common/ColumnFile.h"
#include "common/ColumnStore.h"

using namespace trivenca;

TEST(ColumnStore, PrepareSizesListsAndFillsWithCodeZero) {
    ColumnStore s;
    EXPECT_EQ(s.DevelopedCount, 0);
    EXPECT_EQ(s.countLive(), 0);
    // After prepare(5, 1) the master holds row 0 plus rows 1 to 5, hence size 6, and every cell of
    // DevelopedList starts as the zero byte.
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
    // restore fills DevelopedList from the master, so all three rows count as live.
    s.restore();
    EXPECT_EQ(s.countLive(), 3);
    // Setting the first sign of rows 2 and 3 to kEmpty takes them out of the live count, while row
    // 3 keeps its other signs.
    s.DevelopedList[2][1] = kEmpty;
    s.DevelopedList[3][1] = kEmpty;
    EXPECT_EQ(s.countLive(), 1);
    EXPECT_EQ(s.DevelopedList[3][2], '1');
    // A second restore copies the master again, so the 'X' overwritten in the working list comes
    // back.
    s.restore();
    EXPECT_EQ(s.countLive(), 3);
    EXPECT_EQ(s.DevelopedList[2][1], 'X');
}

TEST(ColumnStore, PrepareDiscardsTheReduction) {
    ColumnStore s;
    s.prepare(2, 10);
    s.ReductionList[1][kStatusCell] = 'R';
    s.SurvivorCount = 1;
    // A second prepare must drop the survivor count and the reduction status cells left from the
    // previous run.
    s.prepare(2, 10);
    EXPECT_EQ(s.SurvivorCount, 0);
    EXPECT_EQ(s.ReductionList[1][kStatusCell], '\0');
}

TEST(ColumnFile, FourteenSignsPlenoAndCrLfPerRow) {
    ColumnStore s;
    s.prepare(2, 10);
    std::memcpy(&s.DevelopedMaster[1][1], "1X21X21X21X21X", 14);
    std::memcpy(&s.DevelopedMaster[2][1], "22222222222222", 14);
    // Each row is its 14 signs plus CR LF; the optional third argument goes after the signs, and a
    // count of 1 writes only the first row.
    EXPECT_EQ(columnFileBytes(s.DevelopedMaster, 2), "1X21X21X21X21X\r\n22222222222222\r\n");
    EXPECT_EQ(columnFileBytes(s.DevelopedMaster, 1, "1M"), "1X21X21X21X21X1M\r\n");
}

TEST(ColumnFile, OneReadingRuleForEveryReader) {
    const auto dir = trivenca::test::freshDir("column_rule");
    const std::string a = "1X21X21X21X21X";
    const std::string b = "11111111111111";
    struct Case {
        std::string bytes;
        std::vector<std::string> lines; // when read
        int badLine;                    // when refused: the line named, else 0
    };
    const Case cases[] = {
        {a + "\r\n" + b + "\r\n", {a, b}, 0},
        {a + "\r\n" + b, {a, b}, 0},                              // last line without its end
        {a + "\n" + b + "\n", {a, b}, 0},                         // LF alone
        {a + "1M\r\n" + b + "X  \r\n", {a + "1M", b + "X  "}, 0}, // Pleno and blanks kept
        {a + "\r\n\r\n", {a}, 0},                                 // an editor's empty last line
        {a + "\r\n  \r\n\t\r\n\r\n", {a}, 0},                     // blank lines at the end
        {"", {}, 0},
        {"\r\n", {}, 0},
        {a + "\r\n\r\n" + b + "\r\n", {}, 2}, // an empty line among columns
        {"1X\r\n2X\r\n\r\n", {}, 1},
        {a + "\r\n1X21X21X21X21\r\n", {}, 2},                            // 13 signs
        {"Madre de la combinación\r\n", {"Madre de la combinación"}, 0}, // signs not checked
        {"hola\r\n" + a + "\r\n", {}, 1},
        {"\t\t\r\r\r\r\t\t\t\t\r\r\r\r\t?\t\r\n", {}, 1}, // 14 blanks, then text
        {a + "\r\n" + std::string(14, ' ') + "1M\r\n", {}, 2},
    };
    for (const auto& c : cases) {
        std::ofstream(dir / "c.txt", std::ios::binary | std::ios::trunc) << c.bytes;
        // A case expecting lines that throws, or expecting a refusal that reads, fails the badLine
        // check, so each case passes one way only.
        try {
            const auto lines = readColumnLines(dir / "c.txt");
            EXPECT_EQ(c.badLine, 0) << c.bytes;
            EXPECT_EQ(lines, c.lines) << c.bytes;
        } catch (const ColumnFileError& e) {
            EXPECT_EQ(e.what(), "La línea " + std::to_string(c.badLine) +
                                    " del fichero c.txt tiene menos de 14 signos; no se ha "
                                    "cargado nada.")
                << c.bytes;
        }
    }
    std::ofstream(dir / "c.txt", std::ios::binary | std::ios::trunc) << a << "1M\r\n";
    // A width cuts each line to that many characters: 15 keeps the '1' of the Pleno "1M", 14 drops
    // it.
    EXPECT_EQ(readColumnLines(dir / "c.txt", 15), std::vector<std::string>{a + "1"});
    EXPECT_EQ(readColumnLines(dir / "c.txt", 14), std::vector<std::string>{a});
}
