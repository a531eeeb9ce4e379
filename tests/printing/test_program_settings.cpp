/*
 * Tests the config.txt settings file. Reading a missing file creates it with four default lines,
 * and twelve written lines read back unchanged. incomplete() reports empty money fields, and short
 * day/month/year dates are parsed, formatted and shifted by days.
 */
#include <gtest/gtest.h>

#include "support/TempFolder.h"

#include <filesystem>

#include <unistd.h>

#include "common/TextFile.h"
#include "printing/ProgramSettings.h"

using namespace trivenca;
namespace fs = std::filesystem;

using trivenca::test::freshDir;

// The created out-parameter reports whether this read wrote the file. The first four lines are
// written with CRLF ends, and the money fields stay empty, so the settings are incomplete.
TEST(ProgramSettings, FirstReadCreatesFourLinesAndLeavesMoneyEmpty) {
    const fs::path dir = freshDir("config_first");
    bool created = false;
    const ProgramSettings s = readProgramSettings(dir, &created);
    EXPECT_TRUE(created);
    EXPECT_EQ(readFileBytes(dir / "config.txt"), "147\r\n365\r\n01/01/2000\r\nCourier New\r\n");
    EXPECT_EQ(s.leftMargin, "147");
    EXPECT_EQ(s.fontName, "Courier New");
    EXPECT_EQ(s.takings, "");
    EXPECT_TRUE(s.incomplete());
    readProgramSettings(dir, &created);
    EXPECT_FALSE(created);
}

// The four first lines come first, then takings at index 4, the bet price, and the shares from 15
// down to 10, ending at index 11.
TEST(ProgramSettings, TwelveLinesRoundTrip) {
    const fs::path dir = freshDir("config_save");
    ProgramSettings s;
    s.takings = "11000000";
    s.betPrice = "0,5";
    s.share15 = "0,10";
    s.share14 = "0,12";
    s.share13 = "0,08";
    s.share12 = "0,08";
    s.share11 = "0,08";
    s.share10 = "0,09";
    s.fontName = "DejaVu Sans Mono";
    EXPECT_FALSE(s.incomplete());
    writeProgramSettings(dir, s);
    const auto lines = readTextLines(dir / "config.txt");
    ASSERT_EQ(lines.size(), 12u);
    EXPECT_EQ(lines[4], "11000000");
    EXPECT_EQ(lines[11], "0,09");
    const ProgramSettings back = readProgramSettings(dir);
    EXPECT_EQ(back.lines(), s.lines());
}

// Index 6 is share15, which can be empty without making the settings incomplete; emptying any of
// the other seven money fields through a member pointer must make them incomplete.
TEST(ProgramSettings, EachEmptyMoneyFieldIsReported) {
    ProgramSettings full = ProgramSettings::fromLines(
        {"147", "365", "01/01/2000", "Courier New", "1", "1", "", "1", "1", "1", "1", "1"});
    EXPECT_FALSE(full.incomplete()); // the Pleno share is not checked
    for (std::string ProgramSettings::*f :
         {&ProgramSettings::takings, &ProgramSettings::betPrice, &ProgramSettings::share14,
          &ProgramSettings::share13, &ProgramSettings::share12, &ProgramSettings::share11,
          &ProgramSettings::share10}) {
        ProgramSettings s = full;
        s.*f = "";
        EXPECT_TRUE(s.incomplete());
    }
}

// Parsing checks leap years and refuses words and trailing characters, and addDays accepts
// negative counts across year boundaries.
TEST(ProgramSettings, ShortDates) {
    EXPECT_EQ(parseShortDate("01/01/2000"), (Date{2000, 1, 1}));
    EXPECT_EQ(parseShortDate("29/02/2024"), (Date{2024, 2, 29}));
    EXPECT_EQ(parseShortDate("29/02/2023"), std::nullopt);
    EXPECT_EQ(parseShortDate("hoy"), std::nullopt);
    EXPECT_EQ(parseShortDate("01/01/2000x"), std::nullopt);
    EXPECT_EQ(formatShortDate({2000, 1, 1}), "01/01/2000");
    EXPECT_EQ(addDays({2000, 1, 1}, -1000), (Date{1997, 4, 6}));
}
