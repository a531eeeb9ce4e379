/*
 * Tests how analysed column files are ranked, written and read back, and how a multiple analysis
 * runs over a folder. rankAndWeigh gives each record a rank per field and a weighted position.
 * rankingCsvLines and readRankingCsv write and read that ranking as text lines. isColumnLine and
 * scanColumnFiles decide which files are offered. summariseFile turns per-repetition figures into
 * one record plus log and memo lines. runMultipleAnalysis drives files one by one, streaming log
 * lines, labels and the current best, honouring a stop flag and checking points rules before the
 * first file.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <fstream>

#include "common/TextFile.h"
#include "simulation/MultipleAnalysis.h"
#include "support/PlainSimulation.h"
#include "support/TempFolder.h"

namespace trivenca {
namespace {

// Only the input figures are set; the rank fields and the position keep their defaults, so each
// test sees what rankAndWeigh itself fills in.
RankRecord rec(const char* name, double renta, std::int64_t prm, double bene, double desv = 0) {
    RankRecord r;
    r.fichero = name;
    r.renta = renta;
    r.prm = prm;
    r.bene = bene;
    r.desv = desv;
    return r;
}

// The values feed renta, prm and bene alike, and ranks holds the rank expected for each value in
// the same order.
struct TieCase {
    std::vector<double> values;
    std::vector<std::int64_t> ranks;
};

class RankTies : public testing::TestWithParam<TieCase> {};

// Higher values rank first, and a tied value takes the count of values at least as large. With 5,
// 5, 7 the 7 ranks 1 and both 5s rank 3, so no record ranks 2.
TEST_P(RankTies, EqualValuesShareTheRankOfTheFirstInAscendingOrder) {
    const TieCase& c = GetParam();
    std::vector<RankRecord> records;
    for (double v : c.values)
        records.push_back(rec("f", v, static_cast<std::int64_t>(v), v));
    rankAndWeigh(records, {});
    for (std::size_t i = 0; i < records.size(); ++i) {
        EXPECT_EQ(records[i].prenta, c.ranks[i]) << i;
        EXPECT_EQ(records[i].pprm, c.ranks[i]) << i;
        EXPECT_EQ(records[i].pbene, c.ranks[i]) << i;
    }
}

INSTANTIATE_TEST_SUITE_P(Ranking, RankTies,
                         testing::Values(TieCase{{5, 5, 7}, {3, 3, 1}},
                                         TieCase{{7, 5, 5}, {1, 3, 3}},
                                         TieCase{{1, 2, 3, 4}, {4, 3, 2, 1}},
                                         TieCase{{9, 9, 9}, {3, 3, 3}},
                                         TieCase{{2, 8, 8, 1}, {3, 2, 2, 4}}));

// The position is the ranks weighted 30 for renta, 20 for prize and 50 for benefit, over 100. For
// b that is renta 2, prize 2 and benefit 3, giving 2.5; for c it is 1, 3 and 1, giving 1.4.
TEST(Ranking, PositionWeighsTheRanksAndCorrectsByTheDeviation) {
    std::vector<RankRecord> r = {rec("a", 10, 500, 20, 4), rec("b", 20, 400, 10, 2),
                                 rec("c", 30, 300, 30, 0)};
    RankOptions o;
    rankAndWeigh(r, o);
    // a: renta 3, prm 1, bene 2 -> (90 + 20 + 100) / 100
    EXPECT_DOUBLE_EQ(r[0].posicion, 2.1);
    EXPECT_DOUBLE_EQ(r[1].posicion, (2 * 30 + 2 * 20 + 3 * 50) / 100.0);
    EXPECT_DOUBLE_EQ(r[2].posicion, (1 * 30 + 3 * 20 + 1 * 50) / 100.0);
    o.correction = true;
    // Ranking the same records again recomputes the positions rather than adding to the earlier
    // ones, as a staying at 2.1 shows.
    rankAndWeigh(r, o);
    // reference 4.001: a gets (4 - 4.001) x 4 x 25 / 100 = -0.001 -> 2.10
    EXPECT_DOUBLE_EQ(r[0].posicion, 2.1);
    // For b, (2 - 4.001) x 2 x 0.25 = -1.0005 is added to 2.5, and the result is rounded to
    // hundredths.
    EXPECT_DOUBLE_EQ(r[1].posicion, std::round((2.5 + (2 - 4.001) * 2 * 0.25) * 100) / 100);
    // A zero deviation adds nothing, so c keeps 1.4.
    EXPECT_DOUBLE_EQ(r[2].posicion, 1.4);
}

TEST(Ranking, CsvWrittenAndIncorporatedGivesTheSameRanking) {
    std::vector<RankRecord> r = {rec("uno.txt", 55.25, 1200, 3.5, 1.25),
                                 rec("dos.txt", 61, 900, 3.5, 0.75),
                                 rec("tres_muy_largo_", 48.1, 1500, 2.25, 2)};
    RankOptions o;
    o.correction = true;
    rankAndWeigh(r, o);
    // Each line is a header plus one row per record, taken in the order rankOrder gives by
    // position.
    const auto lines = rankingCsvLines(r, rankOrder(r, RankField::Posicion));
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[0], "  K;  FICHERO;         RENTABIIDAD; PREMIO;    BENEFICIO;  POS. RENT;  "
                        "POS PREMIO;  POS. BENE;  POSICION;   DESV.;");
    // Each row opens with its order number right-aligned in ten characters, followed by "; ".
    EXPECT_EQ(lines[1].substr(0, 13), "         1;  ");
    // After that prefix come nine fields of eleven characters each: 13 + 99 = 112.
    EXPECT_EQ(lines[1].size(), 13u + 9 * 11);

    const auto dir = test::freshDir("ranking_csv");
    writeTextLines(dir / "r.csv", lines);
    const CsvReadResult back = readRankingCsv(readTextLines(dir / "r.csv"));
    ASSERT_FALSE(back.error) << *back.error;
    std::vector<RankRecord> again = back.records;
    ASSERT_EQ(again.size(), 3u);
    // Ranks come back as zero, so the ranks written in the file are not loaded; rankAndWeigh must
    // compute them again.
    EXPECT_EQ(again[0].prenta, 0);
    rankAndWeigh(again, o);
    // The rows were written in position order, so row k read back belongs to r[order[k]].
    const auto order = rankOrder(r, RankField::Posicion);
    for (std::size_t k = 0; k < 3; ++k) {
        const RankRecord& a = r[order[k]];
        const RankRecord& b = again[k];
        EXPECT_EQ(a.fichero, b.fichero);
        EXPECT_EQ(a.renta, b.renta);
        EXPECT_EQ(a.prm, b.prm);
        EXPECT_EQ(a.bene, b.bene);
        EXPECT_EQ(a.desv, b.desv);
        EXPECT_EQ(a.prenta, b.prenta);
        EXPECT_EQ(a.pprm, b.pprm);
        EXPECT_EQ(a.pbene, b.pbene);
        EXPECT_DOUBLE_EQ(a.posicion, b.posicion);
    }
}

// Figures of any size are written in full, never with an exponent the
// reader would refuse ("1e+20"), and read back as they were.
TEST(Ranking, CsvOfLargeAndSmallFiguresReadsBack) {
    // The second record keeps its default prize and deviation.
    std::vector<RankRecord> records(2);
    records[0].fichero = "grande.txt";
    records[0].renta = 1e20;
    records[0].prm = 12;
    records[0].bene = -3.5e18;
    records[0].desv = 1.5e-11;
    records[1].fichero = "chico.txt";
    records[1].renta = 0.00001;
    records[1].bene = 2;
    // The order is given by hand, so no ranking is needed before writing.
    const std::vector<std::size_t> order = {0, 1};
    const CsvReadResult back = readRankingCsv(rankingCsvLines(records, order));
    ASSERT_FALSE(back.error) << *back.error;
    ASSERT_EQ(back.records.size(), 2u);
    for (std::size_t k = 0; k < 2; ++k) {
        EXPECT_EQ(back.records[k].fichero, records[k].fichero);
        EXPECT_DOUBLE_EQ(back.records[k].renta, records[k].renta);
        EXPECT_DOUBLE_EQ(back.records[k].bene, records[k].bene);
        EXPECT_DOUBLE_EQ(back.records[k].desv, records[k].desv);
    }
}

// One bad figure rejects the whole text. The line number counts the header, so the third text line
// is "línea 3".
TEST(Ranking, CsvWithABadFigureNamesItsLine) {
    const auto r = readRankingCsv(
        {"header", "1; a; 5; 6; 7; 1; 1; 1; 1; 0;", "2; b; cinco; 6; 7; 1; 1; 1; 1; 0;"});
    ASSERT_TRUE(r.error);
    EXPECT_NE(r.error->find("línea 3"), std::string::npos);
    EXPECT_TRUE(r.records.empty()); // the good line before it is not taken either
    // A line with too few fields is refused the same way, and the good line before it is dropped
    // too.
    const auto shortLine =
        readRankingCsv({"header", "1; a; 5; 6; 7; 1; 1; 1; 1; 0;", "1; a; 5; 6"});
    ASSERT_TRUE(shortLine.error);
    EXPECT_TRUE(shortLine.records.empty());
}

struct ScanCase {
    const char* line;
    bool column;
};

class ColumnLineScan : public testing::TestWithParam<ScanCase> {};

// The cases show that the first min(11, length - 1) characters are checked, that 'x' and 'M' pass,
// that a line under two characters fails, and that a leading space fails.
TEST_P(ColumnLineScan, TestsUpToTheEleventhOrTheOneBeforeTheLast) {
    EXPECT_EQ(isColumnLine(GetParam().line), GetParam().column) << GetParam().line;
}

INSTANTIATE_TEST_SUITE_P(
    Scan, ColumnLineScan,
    testing::Values(ScanCase{"1X21X21X21X21X2", true}, ScanCase{"1x2M1X21X21???", true},
                    ScanCase{"1X21X21X21?1X2", false}, ScanCase{"1?X", false},
                    ScanCase{"1X2?", true}, // the last character is not looked at
                    ScanCase{"12", true}, ScanCase{"1", false}, ScanCase{"", false},
                    ScanCase{"COLUMNAS", false}, ScanCase{" 1X21X21X21X21X2", false}));

// Only files ending in .txt, in either case, whose line passes isColumnLine are listed, sorted by
// name; the csv is left out even though its content would pass.
TEST(Ranking, FolderScanOffersOnlyColumnFiles) {
    const auto dir = test::freshDir("ranking_scan");
    writeTextLines(dir / "b.txt", {"1X21X21X21X21X"});
    writeTextLines(dir / "a.TXT", {"11111111111111"});
    writeTextLines(dir / "notas.txt", {"Notas de la jornada"});
    writeTextLines(dir / "c.csv", {"11111111111111"});
    EXPECT_EQ(scanColumnFiles(dir), (std::vector<std::string>{"a.TXT", "b.txt"}));
}

// A renta mean of zero is replaced by 0.001 before its logarithm. The score is 30, 20 and 50 times
// the logs of renta, prize and benefit.
TEST(Ranking, ANonPositiveMeanScoresAsTheFloor) {
    RepetitionFigures f;
    f.metric = 0;
    f.prize14 = 1000;
    f.bene = 5;
    const FileSummary s = summariseFile("x.txt", {f}, RankMetric::Renta, false, {});
    EXPECT_DOUBLE_EQ(s.score, 30 * std::log(0.001) + 20 * std::log(1000.0) + 50 * std::log(5.0));
    EXPECT_EQ(s.log[0], std::string(15, ' ') + "RENTAB.: 0,00");
    EXPECT_EQ(s.memo[0], "x.txt:");
}

// The log and the csv show the same figures: means that end in a half
// round up in both (two repetitions of 44820 and 44821 give 44821).
TEST(Ranking, LogAndCsvRoundTheMeansAlike) {
    // The means are 44820.5 and 10.85, then 100.5 and 1.005, then 100.2 and 2.675. Halves go up,
    // so they give 44821, 101 and 100 for the prize, and 10,85, 1,01 and 2,68 in the log.
    const struct {
        double prize[2];
        double metric[2];
        std::int64_t prm;
        const char* prmLog;
        double renta;
        const char* rentaLog;
    } cases[] = {
        {{44820, 44821}, {10.84, 10.86}, 44821, "PREMIO : 44821", 10.85, "RENTAB.: 10,85"},
        {{100, 101}, {1.00, 1.01}, 101, "PREMIO : 101", 1.01, "RENTAB.: 1,01"},
        {{100, 100.4}, {2.67, 2.68}, 100, "PREMIO : 100", 2.68, "RENTAB.: 2,68"},
    };
    for (const auto& c : cases) {
        std::vector<RepetitionFigures> reps(2);
        for (int i = 0; i < 2; ++i) {
            reps[static_cast<std::size_t>(i)].prize14 = c.prize[i];
            reps[static_cast<std::size_t>(i)].metric = c.metric[i];
            reps[static_cast<std::size_t>(i)].bene = 5;
        }
        const FileSummary s = summariseFile("x.txt", reps, RankMetric::Renta, false, {});
        EXPECT_EQ(s.record.prm, c.prm);
        EXPECT_EQ(s.record.renta, c.renta);
        EXPECT_EQ(s.log[1], std::string(15, ' ') + c.prmLog);
        EXPECT_EQ(s.log[0], std::string(15, ' ') + c.rentaLog);
        const auto csv = rankingCsvLines({s.record}, {0});
        // The csv row carries the same whole prize that the log shows, followed by its separator.
        EXPECT_NE(csv[1].find(std::to_string(c.prm) + ";"), std::string::npos) << csv[1];
    }
}

TEST(Ranking, AnalysisRanksTheFilesAndCancelStopsAfterTheFileInProgress) {
    const auto dir = test::freshDir("ranking_run");
    writeTextLines(dir / "a.txt", {"11111111111111", "1111111111111X", "111111111111X1"});
    writeTextLines(dir / "b.txt", {"22222222222222"});
    writeTextLines(dir / "c.txt", {"1111111111111X"});
    AnalysisSettings a;
    a.simulator.publicPercents = shares(50, 30);
    a.simulator.realPercents = shares(80, 10);
    a.simulator.draws = 2000;
    a.simulator.seed = 3;
    a.folder = dir;
    a.files = {"a.txt", "b.txt", "c.txt"};
    a.repetitions = 2;
    // A fixed clock text makes the bracketed time in the log predictable.
    a.timeText = [] { return std::string("12:00:00"); };
    std::atomic<bool> stop{false};
    RunControl control({}, &stop);
    std::vector<std::string> streamed;
    std::vector<std::string> labels;
    a.onLabel = [&](const std::string& t) { labels.push_back(t); };
    // the best file shows while the analysis runs: (log lines so far, memo)
    std::vector<std::pair<std::size_t, std::vector<std::string>>> bests;
    // Each report of a best file stores how many log lines had streamed by then, together with its
    // memo.
    a.onBest = [&](const std::vector<std::string>& memo) {
        bests.emplace_back(streamed.size(), memo);
    };
    AnalysisResult r =
        runMultipleAnalysis(a, control, [&](const std::string& l) { streamed.push_back(l); });
    // Each file gives one "Procesando: k de 3" label, then one "Simulaciones" label per
    // repetition.
    const std::vector<std::string> perFile = {"Simulaciones: 2000", "Simulaciones: 2000"};
    std::vector<std::string> wanted;
    for (const char* k : {"1", "2", "3"}) {
        wanted.push_back(std::string("Procesando: ") + k + " de 3");
        wanted.insert(wanted.end(), perFile.begin(), perFile.end());
    }
    EXPECT_EQ(labels, wanted);
    ASSERT_FALSE(bests.empty());
    EXPECT_EQ(bests.back().second, r.best);
    // a.txt is the best at once, right after its own figures are logged
    EXPECT_EQ(bests.front().second.front(), "a.txt:");
    EXPECT_EQ(bests.front().first, 8u); // Tratando, 2 x Repetición, 5 figures
    EXPECT_FALSE(r.cancelled);
    ASSERT_EQ(r.records.size(), 3u);
    // The sink receives exactly the lines that end up in the returned log, in the same order.
    EXPECT_EQ(r.log, streamed);
    EXPECT_EQ(r.log[0], "[12:00:00] Tratando a.txt");
    EXPECT_EQ(r.log[1], "   Repetición 1");
    EXPECT_EQ(r.log.back(), "Fichero de Análisis en " + pathText(dir));
    // b is ranked last of three because its return is zero.
    EXPECT_EQ(r.records[1].renta, 0); // all '2' never scores with these shares
    EXPECT_EQ(r.records[1].prenta, 3);
    EXPECT_GT(r.records[0].renta, 0);
    EXPECT_EQ(r.best.front(), "a.txt:");

    // the flag raised while the second file runs: two files done and ranked
    int seen = 0;
    // The stop flag is raised from the progress callback the first time the second file's label
    // appears.
    RunControl cancelling(
        [&](const std::string& text, double) {
            if (text == "Procesando: 2 de 3" && ++seen == 1) stop = true;
        },
        &stop);
    cancelling.interval = std::chrono::milliseconds(0);
    a.repetitions = 1;
    r = runMultipleAnalysis(a, cancelling);
    EXPECT_TRUE(r.cancelled);
    // The file in progress when the flag rose is finished, so two records remain and are ranked 1
    // and 2 in some order.
    ASSERT_EQ(r.records.size(), 2u);
    EXPECT_EQ(r.records[0].prenta + r.records[1].prenta, 3);
}

// The runs are scored with the rules given, own values included, and a rule
// that cannot be used stops the analysis before its first file.
TEST(Ranking, AnalysisScoresWithItsRulesAndChecksThemFirst) {
    const auto dir = test::freshDir("ranking_points");
    writeTextLines(dir / "a.txt", {"11111111111111", "1111111111111X", "111111111111X1"});
    writeTextLines(dir / "b.txt", {"22222222222222"});
    AnalysisSettings a;
    a.simulator.publicPercents = shares(50, 30);
    a.simulator.realPercents = shares(80, 10);
    a.simulator.draws = 500;
    a.simulator.seed = 4;
    a.folder = dir;
    a.files = {"a.txt", "b.txt"};
    a.repetitions = 1;
    // With the points metric, the renta figure of each record holds the summed points of its
    // columns.
    a.metric = RankMetric::Puntos;
    // 2 points for any return, then the points so far added as their own value
    a.pointsRules = {{"RENTA", "-999999", "999999", "2", "N"}, {"Puntos", "0", "100", "0", "S"}};
    RunControl control;
    AnalysisResult r = runMultipleAnalysis(a, control);
    ASSERT_EQ(r.records.size(), 2u);
    // Each column gets 2 points from the first rule, then the second rule adds those 2 points as
    // its own value. That makes 4 per column: 12 for a's three columns and 4 for b's one.
    EXPECT_EQ(r.records[0].renta, 12); // 3 columns x 4
    EXPECT_EQ(r.records[1].renta, 4);

    struct BadRule {
        PointsRule rule;
        const char* named;
    };
    // Each bad rule sits in row 2, and the message must begin with the text given; rfind at 0
    // checks that prefix.
    const BadRule bad[] = {
        {{"RENTA", "cero", "100", "1", "N"}, "La regla 2 (RENTA) tiene un valor inicial"},
        {{"Veces14", "0", "9", "uno", "N"}, "La regla 2 (Veces14) tiene unos puntos"},
        {{"Nada", "0", "9", "1", "N"}, "La regla 2 (Nada) nombra un campo"},
    };
    for (const BadRule& b : bad) {
        a.pointsRules = {{"RENTA", "0", "100", "1", "N"}, b.rule};
        std::vector<std::string> log, labels;
        a.onLabel = [&](const std::string& t) { labels.push_back(t); };
        try {
            runMultipleAnalysis(a, control, [&](const std::string& l) { log.push_back(l); });
            ADD_FAILURE() << b.named;
        } catch (const PointsError& e) {
            EXPECT_EQ(std::string(e.what()).rfind(b.named, 0), 0u) << e.what();
        }
        // The rules are checked before the first file, so no log line or label is produced.
        EXPECT_TRUE(log.empty()) << b.named;
        EXPECT_TRUE(labels.empty()) << b.named;
    }
}

} // namespace
} // namespace trivenca
