/*
 * Tests the helpers behind the simulation results grid: filters built from pairs of texts, the
 * order and count of saved column lines, the 14-prize bucket summary, the points field names, and
 * the rounding of the mean prizes of 12 to 10 in a finished result. The records helper builds rows
 * whose renta rises and puntos falls with the index, so each filter or order picks rows that can
 * be worked out by hand. Filter texts come in the grid's field order, one closed range per field.
 */
#include <gtest/gtest.h>

#include "common/Numbers.h"
#include "simulation/Points.h"
#include "simulation/ResultsGrid.h"
#include "simulation/SimulationCore.h"

namespace trivenca {
namespace {

// Row i has renta i, medio[2] = i x 0.5 and puntos 10 - i, and a column of thirteen '1' ending in
// '1', 'X' or '2' by i mod 3; row 4, for example, has renta 4, Medio12 2.0 and puntos 6.
std::vector<SimRecord> records(int count) {
    std::vector<SimRecord> v(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) {
        auto& r = v[static_cast<std::size_t>(i)];
        r.columna = std::string(13, '1') + "1X2"[i % 3];
        r.renta = i;
        r.medio[2] = i * 0.5;
        r.puntos = 10 - i;
    }
    return v;
}

// Fourteen ranges of 0 to 999999999 that every row from records passes, so a test changes only the
// filters it checks.
std::vector<std::pair<std::string, std::string>> defaults() {
    return std::vector<std::pair<std::string, std::string>>(14, {"0", "999999999"});
}

TEST(GridFilterTexts, RangesFollowTheFiltersOrderAndAreClosed) {
    auto texts = defaults();
    texts[0] = {"2", "5"};     // RENTA
    texts[9] = {"1,5", "2.0"}; // MEDIO12, either separator
    texts[13] = {" 6 ", "8"};  // PUNTOS
    const GridFilter f = gridFilterFromTexts(texts);
    const auto recs = records(10);
    std::vector<std::int64_t> kept;
    // Ranges are closed at both ends: row 5 passes RENTA but its Medio12 of 2.5 is above 2.0, and
    // row 2 has Medio12 1.0, so only rows 3 and 4 pass all three filters.
    for (const auto& r : recs)
        if (f.accepts(r)) kept.push_back(r.renta);
    // RENTA 2..5, Medio12 1.5..2 (i 3, 4), puntos 6..8 (i 2..4)
    EXPECT_EQ(kept, (std::vector<std::int64_t>{3, 4}));
}

TEST(GridFilterTexts, TextThatIsNoNumberIsNamed) {
    auto texts = defaults();
    // The error names the field by its label and quotes the rejected text as it was typed.
    texts[10] = {"0", "1e"}; // EP
    try {
        gridFilterFromTexts(texts);
        FAIL() << "a filter of text was taken";
    } catch (const GridFilterError& e) {
        EXPECT_EQ(std::string(e.what()), "El filtro de E.M. tiene \"1e\", que no es un número.");
    }
}

TEST(SavedColumns, UpToANumberInTheOrderGivenWithThePleno) {
    const auto recs = records(20);
    // Ordered by renta, the highest comes first, so the first line is row 19; each line is the
    // column with the given suffix appended, no count means every row, and a count of 0 means
    // none.
    const std::vector<std::size_t> order = gridOrder(recs, GridField::Renta);
    const auto five = savedColumnLines(recs, order, "M1", std::size_t{5});
    ASSERT_EQ(five.size(), 5u);
    EXPECT_EQ(five[0], recs[19].columna + "M1");
    EXPECT_EQ(five[4], recs[15].columna + "M1");
    EXPECT_EQ(savedColumnLines(recs, order, "").size(), 20u);
    EXPECT_TRUE(savedColumnLines(recs, order, "", std::size_t{0}).empty());
}

TEST(PrizeBuckets, SummaryLinesWithShares) {
    setDecimalSeparator(',');
    // Each share is the bucket's count over the total, 1 of 4 giving 25,0% with a comma separator;
    // all counts at zero give 0,0% in every line.
    EXPECT_EQ(prizeBucketLines({1, 2, 0, 0, 1}),
              (std::vector<std::string>{
                  "RESUMEN DE ESTIMACIÓN DE PREMIOS DE 14", std::string(38, '-'),
                  "      0 a  20.000 - 1 cols (25,0%)", " 20.000 a 100.000 - 2 cols (50,0%)",
                  "100.000 a 300.000 - 0 cols (0,0%)", "300.000 a 500.000 - 0 cols (0,0%)",
                  "  Mayor a 500.000 - 1 cols (25,0%)"}));
    EXPECT_EQ(prizeBucketLines({0, 0, 0, 0, 0})[2], "      0 a  20.000 - 0 cols (0,0%)");
}

TEST(PointsFields, EveryNumericFieldIsOfferedAndFoundByItsHeading) {
    const auto names = pointsFieldNames();
    // The offered names start at the second grid field and follow the enum order; a lookup also
    // takes the lower-case field name, but not the column or the per-category prize fields.
    ASSERT_EQ(names.size(), static_cast<std::size_t>(kGridFields - 1));
    for (int i = 1; i < kGridFields; ++i)
        EXPECT_EQ(pointsField(names[static_cast<std::size_t>(i - 1)]), static_cast<GridField>(i));
    EXPECT_EQ(pointsField("Total PRM"), GridField::Prmacu);
    EXPECT_EQ(pointsField("prmacu"), GridField::Prmacu);
    EXPECT_EQ(pointsField("COLUMNA"), std::nullopt);
    EXPECT_EQ(pointsField("Premio 14"), std::nullopt);
}

} // namespace
} // namespace trivenca

namespace trivenca {
// Medio12..Medio10 are the mean prize to two decimals as the mean reads:
// halves a double only comes near round up like the exact ones.
TEST(ResultsRecords, MeanPrizesOfTwelveToTenRoundTheDecimalHalvesUp) {
    // The mean is sum over times: 2169 / 200 = 10.845 must give 10.85, 201 / 200 = 1.005 gives
    // 1.01 and 2.675 gives 2.68, although none of these halves is exact in a double.
    const struct {
        std::size_t category; // 2..4: 12..10
        double sum;
        std::uint64_t times;
        double medio;
    } cases[] = {
        {2, 2169, 200, 10.85},                       // 10.845
        {3, 2169, 200, 10.85}, {4, 21.69, 2, 10.85}, // 10.845, an unrounded 10 sum
        {2, 2168, 200, 10.84}, {3, 201, 200, 1.01},  // 1.005
        {4, 2.675, 1, 2.68},
    };
    SimulatorSettings s;
    s.columns = {0};
    for (auto& m : s.publicPercents)
        m = {50, 25, 25};
    s.realPercents = s.publicPercents;
    const PrizeTables t = simulatorTables(s);
    RunControl control;
    for (const auto& c : cases) {
        SimulatorResult res;
        // finishResult builds one record per column from the tallies, which are filled by hand
        // here; only the category under test has a count and a sum.
        res.requestedDraws = res.draws = res.processedDraws = 1000;
        res.tallies.assign(1, {});
        res.tallies[0].times[c.category] = c.times;
        res.tallies[0].sums[c.category] = c.sum;
        finishResult(s, t, res, control);
        ASSERT_EQ(res.records.size(), 1u);
        EXPECT_EQ(res.records[0].medio[c.category], c.medio) << c.category << " " << c.sum;
    }
}
} // namespace trivenca
