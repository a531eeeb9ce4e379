/*
 * Tests the progressive reduction on packed survivor columns. The helper `packed` develops a
 * forecast, packs its survivors, and each test runs `runProgressive` with `camino` pointed at a
 * fresh folder. The checks cover the minimum pairwise Hamming distance among chosen columns, the
 * 'R' marks left in each row's `kStatusCell`, the status, listing and progress texts, the None and
 * Prize orderings, stopping, and how `stageBand` picks one of three bands from `stage1`, `stage2`
 * and the count accepted so far. The statistics file helpers that the Prize ordering reads are
 * tested here as well.
 */
#include <gtest/gtest.h>

#include "support/TempFolder.h"

#include <algorithm>
#include <cstring>
#include <filesystem>

#include <unistd.h>

#include "app/Development.h"
#include "common/Hamming.h"
#include "common/TextFile.h"
#include "reduction/BruteForce.h"
#include "reduction/Progressive.h"
#include "scrutiny/Statistics.h"

using namespace trivenca;
namespace fs = std::filesystem;

namespace {

// Builds a store whose survivors are every column of a forecast with `triples` free matches.
ColumnStore packed(int triples) {
    BaseForecast f;
    for (int m = 0; m < kMatches; ++m)
        f.boxes[m] = {true, m < triples, m < triples};
    ColumnStore s;
    RunControl rc;
    develop(f, s, rc);
    // Packing comes after developing because the tests then read `SurvivorCount` and
    // `ReductionList` from this store.
    packSurvivors(s);
    return s;
}

} // namespace

using trivenca::test::freshDir;

// With default settings every chosen column must be at least three signs from every other, and the
// first chosen is the all-1 column.
TEST(Progressive, DefaultsKeepAcceptedColumnsThreeApart) {
    ColumnStore s = packed(6);
    ProgressiveSettings settings;
    settings.camino = freshDir("defaults");
    RunControl rc;
    const ProgressiveResult r = runProgressive(s, settings, rc);
    ASSERT_GT(r.chosen.size(), 2u);
    EXPECT_EQ(r.chosen.front(), "11111111111111");
    for (std::size_t a = 0; a < r.chosen.size(); ++a)
        for (std::size_t b = a + 1; b < r.chosen.size(); ++b)
            EXPECT_GE(hammingDistance(columnFromText(r.chosen[a]), columnFromText(r.chosen[b])), 3);
    // Each accepted column must leave exactly one 'R' mark in the store, so the mark count equals
    // the number chosen.
    int marked = 0;
    for (std::int32_t i = 1; i <= s.SurvivorCount; ++i)
        marked += s.ReductionList[i][kStatusCell] == 'R';
    EXPECT_EQ(marked, static_cast<int>(r.chosen.size()));
    EXPECT_EQ(r.status, "99999 Dist. 3 / 99999 Dist. 4 / Resto Dist. 5\r\nOrdenación: Proximidad a "
                        "Columna Nodriza");
}

// None of the three rows is the all-1 column, so the run has to write that column into one of the
// survivor rows.
TEST(Progressive, MissingNodrizaReplacesTheMostPreferredUnchosenSurvivor) {
    ColumnStore s;
    s.prepare(3, 10);
    // Row 1 and row 2 each carry one sign outside the all-1 pattern, while row 3 differs from the
    // all-1 column in its first match only.
    std::memcpy(&s.DevelopedMaster[1][1], "X1111111111111", 14);
    std::memcpy(&s.DevelopedMaster[2][1], "2222222222222X", 14);
    std::memcpy(&s.DevelopedMaster[3][1], "21111111111111", 14);
    s.restore();
    packSurvivors(s);
    ProgressiveSettings settings;
    settings.camino = freshDir("nodriza");
    settings.limit = 0; // only the nodriza
    RunControl rc;
    const ProgressiveResult r = runProgressive(s, settings, rc);
    EXPECT_EQ(r.chosen, std::vector<std::string>{"11111111111111"});
    // most preferred last after the ordering: the two close to the nodriza
    std::vector<std::string> marked;
    for (std::int32_t i = 1; i <= 3; ++i)
        if (s.ReductionList[i][kStatusCell] == 'R') marked.emplace_back(&s.ReductionList[i][1], 14);
    EXPECT_EQ(marked, std::vector<std::string>{"11111111111111"});
    // Row 3, the row one sign from the all-1 column, is the one overwritten.
    EXPECT_EQ(std::string(&s.ReductionList[3][1], 14), "11111111111111");
}

// With no ordering the walk follows the survivor rows as stored, so row 1 is taken first. The
// Prize ordering must fail with a message until a statistics file exists.
TEST(Progressive, NoOrderWalksTheSurvivingOrderAndPrizeOrderReadsWinners) {
    ColumnStore s = packed(3);
    ProgressiveSettings settings;
    settings.order = ProgressiveOrder::None;
    settings.camino = freshDir("none");
    settings.listOrdered = true;
    RunControl rc;
    const ProgressiveResult r = runProgressive(s, settings, rc);
    EXPECT_EQ(r.chosen.front(), "11111111111111"); // row 1, most preferred with no order
    ASSERT_GE(r.listing.size(), 3u);
    EXPECT_EQ(r.listing[0], "Ordenación: No Ordenar");
    EXPECT_EQ(r.listing[2].substr(0, 24), "000001. 11111111111111 -");
    EXPECT_TRUE(fs::exists(settings.camino / "ficheros" / "colOrden.txt"));

    ColumnStore p = packed(3);
    ProgressiveSettings prize;
    prize.order = ProgressiveOrder::Prize;
    prize.camino = freshDir("prize");
    EXPECT_EQ(runProgressive(p, prize, rc).message,
              "No se ha encontrado fichero de columnas ganadoras");
    // Fixing today's date keeps the age limit on winners independent of the real clock.
    prize.today = {2026, 12, 12};
    appendStatistic(prize.camino / "Estadistica.dat", {"01/12/2026", "22222222222222"});
    appendStatistic(prize.camino / "Estadistica.dat",
                    {"01/01/2015", "11111111111111"}); // older than 1850 days
    // Only winners with 13 or 14 hits are read.
    prize.fromHits = 13;
    prize.toHits = 14;
    prize.listOrdered = true;
    ColumnStore q = packed(3);
    const ProgressiveResult w = runProgressive(q, prize, rc);
    EXPECT_EQ(w.message, "");
    EXPECT_EQ(w.winningKind, "DAT");
    // one winner read (the other is older than 1850 days): no line counting them
    EXPECT_EQ(w.listing[0], "Ordenación: Probabilidad de Premio");
    EXPECT_EQ(w.listing[1], "");
    EXPECT_EQ(w.listing[2].substr(0, 8), "000001. ");
    // Two lines, the ordering header and a blank line, come before one line for each of the 27
    // survivors.
    EXPECT_EQ(w.listing.size(), 2u + 27u);
}

// Statistics records are fixed-size entries of a date and a column. Deleting a record keeps its
// slot, and history sorts by date rather than by file order.
TEST(Statistics, AddChangeDeleteAndReopen) {
    const fs::path file = freshDir("stats") / "Estadistica.dat";
    appendStatistic(file, {"12/03/2024", "1X21X21X21X21X"});
    appendStatistic(file, {"05/01/2024", "11111111111111"});
    auto history = statisticsHistory(readStatisticRecords(file));
    ASSERT_EQ(history.size(), 2u);
    EXPECT_EQ(history[0].line(), "05/01/2024  11111111111111");
    EXPECT_EQ(history[1].line(), "12/03/2024  1X21X21X21X21X");
    // Two records take 52 bytes, so each record is 26 bytes.
    EXPECT_EQ(readFileBytes(file).size(), 52u);

    EXPECT_TRUE(
        replaceStatistic(file, "12/03/2024  1X21X21X21X21X", {"13/03/2024", "22222222222222"}));
    auto records = readStatisticRecords(file);
    // Replacing a record rewrites it in its own slot, so the file order is kept.
    EXPECT_EQ(records[0].column, "22222222222222"); // same place in the file
    EXPECT_TRUE(deleteStatistic(file, "05/01/2024  11111111111111"));
    // A second delete of the same line finds nothing and returns false.
    EXPECT_FALSE(deleteStatistic(file, "05/01/2024  11111111111111"));
    records = readStatisticRecords(file);
    ASSERT_EQ(records.size(), 2u);
    EXPECT_TRUE(records[1].deleted());
    // Byte 26 is the first byte of the second record, which a delete sets to zero.
    EXPECT_EQ(static_cast<int>(readFileBytes(file)[26]), 0);
    history = statisticsHistory(records);
    EXPECT_FALSE(history[0].date.has_value());
    EXPECT_EQ(history[1].line(), "13/03/2024  22222222222222");

    // Only the signs 1, X and 2 give a key, and lowercase x is folded to X.
    EXPECT_EQ(statisticColumnKey('x'), 'X');
    EXPECT_EQ(statisticColumnKey('2'), '2');
    EXPECT_EQ(statisticColumnKey('3'), std::nullopt);
    EXPECT_EQ(statisticColumnKey('\b'), std::nullopt);
}

// The stop flag is already set when the run starts, so the walk reports itself cancelled.
TEST(Progressive, StopEndsTheWalk) {
    ColumnStore s = packed(8);
    ProgressiveSettings settings;
    settings.camino = freshDir("stop");
    std::atomic<bool> stop{true};
    RunControl rc({}, &stop);
    EXPECT_TRUE(runProgressive(s, settings, rc).cancelled);
}

// From the cases, band 0 is used while accepted < stage1, band 1 while accepted < stage1 + stage2,
// and band 2 otherwise. For example, with stages 2 and 3, accepted counts 0–1 give band 0, 2–4
// give band 1 and 5 gives band 2.
TEST(Progressive, StageSizesAreSigned) {
    struct Case {
        int stage1, stage2;
        std::size_t accepted;
        int band; // 0, 1, 2: first, second, last stage
    };
    // A negative first stage shortens the second: with -5 and 3, zero accepted already falls past
    // -5 + 3 = -2, so band 2 is used. With both stages at the largest int, 5 accepted must still
    // give band 0, so adding the stages must not wrap.
    const Case cases[] = {
        {99999, 99999, 0, 0}, {2, 3, 1, 0},      {2, 3, 2, 1},  {2, 3, 4, 1},
        {2, 3, 5, 2},         {-5, 99999, 0, 1}, {-5, 3, 0, 2}, {-5, -5, 0, 2},
        {0, 0, 0, 2},         {3, -1, 2, 0},     {3, -1, 3, 2}, {2147483647, 2147483647, 5, 0},
    };
    ProgressiveSettings s;
    // Only the identity of each band is checked, by comparing addresses, so the band values just
    // need to be distinct.
    s.bands = {{{1, 11}, {2, 12}, {3, 13}}};
    for (const Case& c : cases) {
        s.stage1 = c.stage1;
        s.stage2 = c.stage2;
        EXPECT_EQ(&stageBand(s, c.accepted), &s.bands[static_cast<std::size_t>(c.band)])
            << c.stage1 << " " << c.stage2 << " " << c.accepted;
    }
}

TEST(Progressive, NegativeFirstStageUsesTheLastBand) {
    // bands of 1 for the first two stages, 5 for the last: a negative first
    // stage with a second of 0 leaves only the last one
    ProgressiveSettings settings;
    settings.camino = freshDir("negative");
    settings.order = ProgressiveOrder::None;
    settings.stage1 = -5;
    settings.stage2 = 0;
    // The first value of each band is the minimum distance, as the pairwise check with 5 below
    // shows.
    settings.bands = {{{1, 14}, {1, 14}, {5, 14}}};
    RunControl rc;
    ColumnStore s = packed(6);
    const ProgressiveResult r = runProgressive(s, settings, rc);
    ASSERT_GT(r.chosen.size(), 1u);
    for (std::size_t a = 0; a < r.chosen.size(); ++a)
        for (std::size_t b = a + 1; b < r.chosen.size(); ++b)
            ASSERT_GE(hammingDistance(columnFromText(r.chosen[a]), columnFromText(r.chosen[b])), 5);
    settings.stage1 = 5; // the first band for five: more columns kept
    ColumnStore t = packed(6);
    EXPECT_GT(runProgressive(t, settings, rc).chosen.size(), r.chosen.size());
}

// The progress callback collects every text and the status callback every status. Only the final
// status may be sent.
TEST(Progressive, StatusAndProgressTextsCarryTheirCounts) {
    ColumnStore s = packed(4);
    ProgressiveSettings settings;
    settings.camino = freshDir("texts");
    settings.order = ProgressiveOrder::None;
    std::vector<std::string> texts;
    RunControl rc([&](const std::string& t, double) { texts.push_back(t); });
    // A zero interval lets every progress report through instead of being throttled.
    rc.interval = std::chrono::milliseconds(0);
    std::vector<std::string> statuses;
    const ProgressiveResult r =
        runProgressive(s, settings, rc, [&](const std::string& st) { statuses.push_back(st); });
    EXPECT_EQ(statuses, std::vector<std::string>{r.status});
    EXPECT_TRUE(r.sorted);
    ASSERT_FALSE(texts.empty());
    // The last text shows the accepted count over the 81 rows of `packed(4)`.
    EXPECT_EQ(texts.back(), "Calculando Distancias... " + std::to_string(r.chosen.size()) + "/81");
    // while walking: accepted so far / rows walked
    EXPECT_NE(std::find_if(texts.begin(), texts.end(),
                           [](const std::string& t) {
                               return t.rfind("Calculando Distancias... 2/", 0) == 0;
                           }),
              texts.end());
    // Even with no ordering, the first progress text comes from the data-gathering phase.
    EXPECT_EQ(texts.front().rfind("Obteniendo datos para ordenar... ", 0), 0u);
}
