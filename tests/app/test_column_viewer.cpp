/*
 * Tests the column viewer's paging of live developed columns into 17 text lines, the sign
 * percentages and save bytes of the chosen columns of a reduction, the pleno answer parser, and
 * saving, loading and refusing column files. Each store comes from storeOf, which writes
 * DevelopedMaster directly rather than developing a forecast, so every sign follows from its row
 * number. The file tests share one temporary folder from freshDir.
 */
#include <gtest/gtest.h>

#include "support/TempFolder.h"

#include <cstring>
#include <filesystem>

#include <unistd.h>

#include "app/ColumnViewer.h"
#include "common/ColumnFile.h"
#include "common/TextFile.h"

using namespace trivenca;
namespace fs = std::filesystem;

namespace {

// Row r holds "1X2"[r % 3] at match 1 and "1X2"[(r / 3) % 3] at match 14, so row 5 reads
// "2111111111111X". Each eliminated row gets kEmpty in its first DevelopedList cell, which the
// paging and countLive then skip.
ColumnStore storeOf(int n, const std::vector<int>& eliminated = {}) {
    ColumnStore s;
    s.prepare(n, 10);
    for (int r = 1; r <= n; ++r) {
        // row r: match 1 holds r % 3, the rest '1'
        std::string c(14, '1');
        c[0] = "1X2"[r % 3];
        c[13] = "1X2"[(r / 3) % 3];
        std::memcpy(&s.DevelopedMaster[r][1], c.data(), 14);
    }
    // The eliminations are written after restore(), so restore() cannot overwrite them.
    s.restore();
    for (int r : eliminated)
        s.DevelopedList[r][1] = kEmpty;
    return s;
}

// One folder for the whole test program, emptied once.
fs::path freshDir() {
    // The static builds the folder once per test program, so later tests reuse it without emptying
    // it again.
    static const fs::path dir = trivenca::test::freshDir("viewer");
    return dir;
}

} // namespace

TEST(ColumnViewer, PagesOf32LiveColumns) {
    // 75 rows less the 5 eliminated leave 70 live columns. Pages of 32 give 1-32, 33-64 and 65-70,
    // and every call after the last page returns first 71, last 70 and empty lines.
    ColumnStore s = storeOf(75, {3, 10, 11, 40, 75});
    Paging paging;
    struct Expect {
        std::int32_t first, last;
        std::size_t lineLength;
    };
    const Expect pages[] = {{1, 32, 36}, {33, 64, 36}, {65, 70, 7}, {71, 70, 0}, {71, 70, 0}};
    for (const Expect& e : pages) {
        const ViewerPage p = nextDevelopedPage(s, paging);
        EXPECT_EQ(p.total, 70);
        EXPECT_EQ(p.first, e.first);
        EXPECT_EQ(p.last, e.last);
        ASSERT_EQ(p.lines.size(), 17u);
        // A line is a leading space, then the signs, with a space after every eighth column that
        // has more after it: 1 + 32 + 3 = 36 and 1 + 6 = 7.
        EXPECT_EQ(p.lines[0].size(), e.lineLength);
        EXPECT_EQ(p.lines[4], " ");
        EXPECT_EQ(p.lines[9], " ");
        EXPECT_EQ(p.lines[13], " ");
    }
    paging.reset();
    const ViewerPage first = nextDevelopedPage(s, paging);
    // rows 1, 2, 4, 5 ...: row 3 is eliminated and leaves no gap
    EXPECT_EQ(first.lines[0].substr(0, 5), " X2X2");
}

TEST(ColumnViewer, NineColumnsMakeLinesOfEleven) {
    ColumnStore s = storeOf(9);
    Paging paging;
    const ViewerPage p = nextDevelopedPage(s, paging);
    // Rows 1 to 9 hold X, 2, 1 repeating at match 1, and the space after the eighth column splits
    // off row 9's '1'.
    EXPECT_EQ(p.lines[0], " X21X21X2 1");
    EXPECT_EQ(p.lines[1], " 11111111 1");
}

TEST(ColumnViewer, ReducedPagesAndPercentages) {
    ColumnStore s = storeOf(4);
    s.SurvivorCount = 4;
    for (int r = 1; r <= 4; ++r)
        std::memcpy(&s.ReductionList[r][1], &s.DevelopedMaster[r][1], 14);
    s.ReductionList[1][kStatusCell] = 'R';
    s.ReductionList[2][kStatusCell] = 'R';
    s.ReductionList[4][kStatusCell] = 'R';
    // Only rows with 'R' in their status cell count as chosen, so rows 1, 2 and 4 give 3.
    EXPECT_EQ(chosenCount(s), 3);
    const SignPercentages pct = reducedSignPercentages(s);
    EXPECT_EQ(pct[0][0], 0.0); // rows 1, 2 and 4 hold X, 2 and X at match 1
    EXPECT_NEAR(pct[0][1], 200.0 / 3, 1e-9);
    EXPECT_NEAR(pct[0][2], 100.0 / 3, 1e-9);
    EXPECT_EQ(pct[5][0], 100.0);

    Paging paging;
    // The reduced page takes its columns as strings and the total on its own, so a page can show 2
    // columns of 3.
    const ViewerPage p = nextReducedPage({"11111111111111", "X1111111111111"}, 3, paging);
    EXPECT_EQ(p.first, 1);
    EXPECT_EQ(p.last, 2);
    EXPECT_EQ(p.total, 3);
    EXPECT_EQ(p.lines[0], " 1X");

    ColumnStore none = storeOf(2);
    // A store whose reduction list was never filled gives 0 rather than a percentage.
    EXPECT_EQ(reducedSignPercentages(none)[0][0], 0.0);
}

TEST(ColumnViewer, ReducedSaveOrderAndChosenSummary) {
    ColumnStore s = storeOf(5);
    s.SurvivorCount = 5;
    for (int r = 1; r <= 5; ++r) {
        std::memcpy(&s.ReductionList[r][1], &s.DevelopedMaster[r][1], 14);
        s.ReductionList[r][kStatusCell] = r % 2 ? 'R' : '0';
    }
    // Rows 1, 3 and 5 are marked. Each saved line is the 14 signs, then the pleno code "1M", then
    // CR LF, and passing true reverses the order.
    const std::string up = chosenColumnBytes(s, "1M", false);
    const std::string down = chosenColumnBytes(s, "1M", true);
    EXPECT_EQ(up, "X11111111111111M\r\n1111111111111X1M\r\n2111111111111X1M\r\n");
    EXPECT_EQ(down, "2111111111111X1M\r\n1111111111111X1M\r\nX11111111111111M\r\n");

    const auto summary = chosenSummary(s, 1, 1);
    EXPECT_EQ(summary, (std::vector<std::string>{"Columnas seleccionadas:", "",
                                                 "1***3***5-", // rows 5, 3, 1 walked from the end
                                                 "", "Distancias entre ellas:", "", "0-2-2-"}));
    // onlyColumns keeps up to 15 characters from the ninth on, so "12345678X" gives "X" and a
    // 7-character line gives an empty one.
    EXPECT_EQ(onlyColumns({"123456789012345678901234567", "1234567", "12345678X"}),
              (std::vector<std::string>{"901234567890123", "", "X"}));
}

// A reducer that took columns from outside the survivors cannot mark them in
// the reduction list; saving must still write them, once each, after the
// marked ones.
TEST(ColumnFile, ChosenColumnsOutsideTheSurvivorsAreWritten) {
    ColumnStore s = storeOf(5);
    s.SurvivorCount = 5;
    for (int r = 1; r <= 5; ++r) {
        std::memcpy(&s.ReductionList[r][1], &s.DevelopedMaster[r][1], 14);
        s.ReductionList[r][kStatusCell] = r % 2 ? 'R' : '0';
    }
    const std::vector<std::string> chosen = {"X1111111111111", "22222222222222", "1111111111111X",
                                             "22222222222222", "2111111111111X", "XXXXXXXXXXXXXX"};
    // Only columns that match no marked row are written, each once, in the order first seen: the
    // 2s column appears twice in chosen but is written once.
    EXPECT_EQ(chosenOutsideBytes(s, chosen, "1M"), "222222222222221M\r\nXXXXXXXXXXXXXX1M\r\n");
    EXPECT_EQ(chosenOutsideBytes(s, {"X1111111111111", "1111111111111X"}, ""), "");
    // "Total Col." counts what is written: three marked rows and two from outside
    EXPECT_EQ(savedChosenCount(s, chosen), 5);
    EXPECT_EQ(savedChosenCount(s, {"X1111111111111", "1111111111111X"}), 3);
    EXPECT_EQ(savedChosenCount(s, {}), 3);
}

TEST(ColumnFile, PlenoPromptAnswers) {
    struct Case {
        const char* answer;
        std::optional<std::string> code;
    };
    const Case cases[] = {
        {"21", "21"},         {"21 a favor", "21"},
        {"x", "X"},           {"", ""},
        {"1", "1"},           {"2", "2"},
        {"m0", "M0"},         {"MM", "MM"},
        {"1m", "1M"},         {"2-1", std::nullopt},
        {"1X", std::nullopt}, {"3", std::nullopt},
        {"M", std::nullopt},  {"ñ", std::nullopt},
        {"03", std::nullopt},
    };
    // The cases show that only the first word of the answer is read and that letters are
    // upper-cased. An empty answer gives the empty code, and std::nullopt marks the answers that
    // are refused.
    for (const Case& c : cases)
        EXPECT_EQ(plenoCodeFromAnswer(c.answer), c.code) << c.answer;
}

TEST(ColumnFile, SaveAndLoadRoundTripWithPleno) {
    ColumnStore s = storeOf(6, {2});
    const fs::path file = freshDir() / "columnas.txt";
    writeFileAtomic(file, liveColumnBytes(s, "1M"));
    // Row 2 is eliminated, so 5 lines of 18 bytes are written: 14 signs, "1M" and CR LF.
    EXPECT_EQ(readFileBytes(file).size(), 5u * 18);

    ColumnStore loaded;
    loadColumnFile(file, loaded);
    EXPECT_EQ(loaded.DevelopedCount, 5);
    EXPECT_EQ(loaded.DevelopedMaster.size(), 6);
    // The loaded list holds ten entries beyond the 5 columns and the master one, the same ten
    // spare entries a developed store keeps.
    EXPECT_EQ(loaded.DevelopedList.size(), 15);
    // Loaded row 2 is the original row 3, because the eliminated row 2 was never saved.
    EXPECT_EQ(std::string(&loaded.DevelopedList[2][1], 14),
              std::string(&s.DevelopedList[3][1], 14));
    EXPECT_EQ(loaded.countLive(), 5);

    writeTextLines(freshDir() / "tres.txt", {"1X21X21X21X21X", "11111111111111", "22222222222222"});
    loadColumnFile(freshDir() / "tres.txt", loaded);
    const BaseForecast f = forecastFromColumns(loaded);
    // Across the three columns, match 1 reads 1, 1, 2, so only the X box stays unticked; match 2
    // reads X, 1, 2, so all three are ticked.
    EXPECT_EQ(f.boxes[0], (std::array<bool, 3>{true, false, true}));
    EXPECT_EQ(f.boxes[1], (std::array<bool, 3>{true, true, true}));
}

TEST(ColumnFile, ShortLineRefusesTheWholeFile) {
    ColumnStore s = storeOf(3);
    const fs::path file = freshDir() / "corta.txt";
    writeFileAtomic(file, "11111111111111\r\n\r\n1X2\r\n");
    try {
        loadColumnFile(file, s);
        FAIL() << "accepted";
    } catch (const ColumnFileError& e) {
        EXPECT_STREQ(
            e.what(),
            "La línea 2 del fichero corta.txt tiene menos de 14 signos; no se ha cargado nada.");
    }
    EXPECT_EQ(s.DevelopedCount, 3); // nothing replaced
    EXPECT_EQ(std::string(&s.DevelopedMaster[1][1], 14), "X111111111111"
                                                         "1");
}
