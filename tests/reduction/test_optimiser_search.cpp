/*
 * Tests the optimiser's local search and its helpers. During searchOptimiser it checks frozen
 * slots, the minimum distance, seeding, tie rules and hook errors. It also checks the starting
 * metrics and their printed lines, the start warnings, start-column selection, sign
 * representation, and how plenos travel from input lines to result lines. The search fixture
 * builds one table set from uniform shares and makes the columns within distance 3 of a base
 * column, over the first eight matches, the selectable pool. Each run loads an Optimiser, takes
 * its starting metrics and passes them with a seeded generator and hooks to searchOptimiser. The
 * decided hook sees each proposed swap and whether it was accepted.
 */
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <set>
#include <vector>

#include "common/Numbers.h"
#include "reduction/Optimiser.h"
#include "reduction/OptimiserFiles.h"
#include "simulation/Money.h"
#include "support/PlainOptimiser.h"

namespace trivenca {
namespace {

// Every match gets the same shares, and the third sign takes the rest.
SignShares shares(double one, double draw) {
    SignShares s{};
    for (auto& m : s)
        m = {one, draw, 1 - one - draw};
    return s;
}

// Selectable columns around one base column: every column at distance 0..3
// over matches 1..8, the rest fixed.
std::vector<OutcomeIndex> selectableColumns() {
    std::vector<OutcomeIndex> out;
    // The base has all eight low digits zero, so low + base varies only matches 1 to 8.
    const OutcomeIndex base = 5 * kPow3[8] + 40 * kPow3[10];
    // Keeps 1 + 16 + 112 + 448 = 577 columns, which is C(8,d)*2^d for d from 0 to 3.
    for (OutcomeIndex low = 0; low < kPow3[8]; ++low)
        if (plainDistance(low + base, base) <= 3) out.push_back(low + base);
    return out;
}

class OptimiserSearchTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        tables = std::make_unique<OptimiserTables>();
        MoneySettings money;
        ASSERT_TRUE(
            tables->build(shares(0.5, 0.3), shares(0.45, 0.3), optimiserPrizeParams(money)));
        pool = selectableColumns();
        // The selectable set is fixed once for the whole suite and never cleared.
        tables->setSelectable(pool);
    }
    static void TearDownTestSuite() { tables.reset(); }
    static OptimiserSettings settings() {
        OptimiserSettings s;
        const SignShares real = shares(0.45, 0.3);
        for (std::size_t m = 0; m < kMatches; ++m)
            s.real[m] = real[m];
        // At most 800 iterations per search.
        s.maxIterations = 800;
        return s;
    }
    struct Run {
        OptimiserSearchResult result;
        std::vector<OutcomeIndex> start, end;
    };
    // Loads the start, takes the metrics with the flag set to true as the starting point, and runs
    // one seeded search over the fixture pool. The columns afterwards are returned in end.
    static Run search(const OptimiserSettings& s, std::vector<OutcomeIndex> start,
                      std::uint64_t seed, OptimiserHooks hooks = {}) {
        Optimiser opt(*tables);
        EXPECT_TRUE(opt.load(start, s));
        const OptimiserMetrics m = opt.metrics(s, true);
        OptimiserRng rng(seed);
        Run r;
        r.start = start;
        r.result = searchOptimiser(opt, m, pool, s, rng, nullptr, hooks);
        r.end = opt.columns();
        return r;
    }
    static std::unique_ptr<OptimiserTables> tables;
    static std::vector<OutcomeIndex> pool;
};
std::unique_ptr<OptimiserTables> OptimiserSearchTest::tables;
std::vector<OutcomeIndex> OptimiserSearchTest::pool;

TEST_F(OptimiserSearchTest, FrozenColumnsNeverMove) {
    for (const int frozen : {3, 9}) {
        OptimiserSettings s = settings();
        s.frozen = frozen;
        // needed = 1 lets a swap through on a single improved figure.
        s.needed = 1;
        const std::vector<OutcomeIndex> start(pool.begin() + 20, pool.begin() + 30);
        std::set<std::size_t> slots;
        OptimiserHooks hooks;
        // Checks on every decision, accepted or not, that the frozen leading slots still hold
        // their start columns.
        hooks.decided = [&](const Optimiser& o, std::size_t slot, OutcomeIndex, bool) {
            slots.insert(slot);
            for (int i = 0; i < frozen; ++i)
                ASSERT_EQ(o.columns()[static_cast<std::size_t>(i)],
                          start[static_cast<std::size_t>(i)]);
        };
        const Run r = search(s, start, 1, hooks);
        EXPECT_GT(r.result.improvements, 0) << frozen;
        ASSERT_FALSE(slots.empty());
        // The lowest slot ever proposed is at or after the frozen prefix.
        EXPECT_GE(*slots.begin(), static_cast<std::size_t>(frozen));
        if (frozen == 9) {
            // With 9 of the 10 slots frozen, only slot 9 can move.
            EXPECT_EQ(slots, std::set<std::size_t>{9});
        }
    }
}

TEST_F(OptimiserSearchTest, MinimumDistanceHoldsAfterEveryAcceptedSwap) {
    OptimiserSettings s = settings();
    s.applyMinDistance = true;
    s.minDistance = 3;
    s.needed = 1;
    // Picks 8 start columns from the pool that respect distance 3, so the search starts legal.
    const auto start = selectStartColumns(pool, 8, s);
    ASSERT_TRUE(start);
    ASSERT_FALSE(breaksMinDistance(*start, 3));
    int accepted = 0;
    OptimiserHooks hooks;
    // Every decision is checked, and rejected swaps must also leave the columns at distance 3 or
    // more.
    hooks.decided = [&](const Optimiser& o, std::size_t, OutcomeIndex, bool ok) {
        accepted += ok;
        ASSERT_FALSE(breaksMinDistance(o.columns(), 3));
    };
    const Run r = search(s, *start, 2, hooks);
    EXPECT_GT(accepted, 0);
    // Each accepted swap counts as exactly one improvement.
    EXPECT_EQ(r.result.improvements, accepted);
}

// The generator is seeded once per run: the draws of one run differ from one
// another and the same seed repeats the run.
TEST_F(OptimiserSearchTest, OneSeedPerRun) {
    OptimiserSettings s = settings();
    s.maxIterations = 300;
    const std::vector<OutcomeIndex> start(pool.begin(), pool.begin() + 10);
    std::vector<std::pair<std::size_t, OutcomeIndex>> first, second;
    OptimiserHooks a, b;
    a.decided = [&](const Optimiser&, std::size_t slot, OutcomeIndex c, bool) {
        first.emplace_back(slot, c);
    };
    b.decided = [&](const Optimiser&, std::size_t slot, OutcomeIndex c, bool) {
        second.emplace_back(slot, c);
    };
    // Two runs with seed 42 must propose the same slots and candidates in the same order.
    const Run r1 = search(s, start, 42, a);
    const Run r2 = search(s, start, 42, b);
    EXPECT_EQ(first, second);
    EXPECT_EQ(r1.end, r2.end);
    const std::set<std::pair<std::size_t, OutcomeIndex>> distinct(first.begin(), first.end());
    // More than half the proposals must be distinct. A generator reseeded on every iteration would
    // keep repeating one draw.
    EXPECT_GT(distinct.size(), first.size() / 2);
}

TEST_F(OptimiserSearchTest, TrackedSearchMatchesTheFullScanSearch) {
    OptimiserSettings s = settings();
    s.maxIterations = 200;
    s.improveCobertura = true;
    const std::vector<OutcomeIndex> start(pool.begin() + 5, pool.begin() + 17);
    const Run fast = search(s, start, 7);
    // The same search, but with a full scan after each swap instead of the tracked figures. Its
    // path and result must be the same.
    s.fullScanEachSwap = true;
    const Run slow = search(s, start, 7);
    EXPECT_EQ(fast.end, slow.end);
    EXPECT_EQ(fast.result.improvements, slow.result.improvements);
    EXPECT_EQ(fast.result.best.cobertura, slow.result.best.cobertura);
    EXPECT_NEAR(fast.result.best.beneficio, slow.result.best.beneficio, 1e-12);
}

TEST_F(OptimiserSearchTest, ImprovementHookErrorEndsTheSearch) {
    OptimiserSettings s = settings();
    s.needed = 1;
    OptimiserHooks hooks;
    int calls = 0;
    // The hook fails on the first improvement with a message, which must end the search and be
    // reported as its error.
    hooks.improved = [&](const OptimiserMetrics&, std::int64_t n) -> std::optional<std::string> {
        ++calls;
        EXPECT_EQ(n, 1);
        return std::string("Error al enviar el mensaje.");
    };
    const Run r = search(s, std::vector<OutcomeIndex>(pool.begin(), pool.begin() + 6), 3, hooks);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(r.result.error, "Error al enviar el mensaje.");
    // The search stopped before its iteration limit.
    EXPECT_LT(r.result.iterations, s.maxIterations);
}

TEST_F(OptimiserSearchTest, StartingMetricsAndLines) {
    OptimiserSettings s = settings();
    Optimiser opt(*tables);
    const std::vector<OutcomeIndex> start(pool.begin(), pool.begin() + 4);
    ASSERT_TRUE(opt.load(start, s));
    const OptimiserMetrics m = opt.metrics(s, true);
    double ret = 0;
    // The expected return per column is its 14-hit prize plus the prizes at distance 1 to 4, each
    // weighted by real probability.
    for (const auto c : start) {
        ret += tables->prize14(c) * tables->cell(c).realProb;
        forEachWithin(c, 4, [&](OutcomeIndex e, int d) {
            ret +=
                tables->cell(e).prize[static_cast<std::size_t>(d - 1)] * tables->cell(e).realProb;
        });
    }
    // Rentabilidad is the average return per column as a percentage: ret / 4 * 100.
    EXPECT_NEAR(m.rentabilidad, ret / 4 * 100, 1e-9 * m.rentabilidad);
    // A cover count with a cost of 4, one per loaded column, must equal the metric.
    const ScanFigures plain = plainScan(*tables, 4, false);
    EXPECT_EQ(m.cobertura, plain.count);
    // Sets a comma as the decimal separator for the printed lines that follow.
    setDecimalSeparator(',');
    OptimiserMetrics shown;
    shown.rentabilidad = 85.456;
    shown.premio = 123456.4;
    shown.beneficio = 0.12345;
    shown.desvMedia = 0.031;
    shown.desvMax = 0.25;
    shown.cobertura = 321;
    shown.probabilidad = 0.0123456;
    // 85.456 prints as 85,46. 0.12345 prints as a percentage, 12,35. 0.031 and 0.25 print as 3,10
    // / 25,00. 0.0123456 prints as 1,2346. The premio prints without decimals.
    const std::vector<std::string> expected = {
        "RENTABILIDAD : 85,46",        "PREMIO       : 123456", "BENEFICIO(%) : 12,35",
        "DESVIACIÓN   : 3,10 / 25,00", "COBERTURA>=12: 321",    "PROBAB.>=12  : 1,2346"};
    EXPECT_EQ(metricLines(shown, 12), expected);
}

// tweak adjusts the settings, the metrics and the failed flag of a base case.
struct WarningCase {
    const char* name;
    void (*tweak)(OptimiserSettings&, OptimiserMetrics&, bool&);
    std::string text; // empty: no warning
};

const WarningCase kWarnings[] = {
    {"none", [](OptimiserSettings&, OptimiserMetrics&, bool&) {}, ""},
    {"renta",
     [](OptimiserSettings& s, OptimiserMetrics& m, bool&) {
         // The minimum is above the value at two decimals, 80,01 against 80,00, so a warning is
         // given and its text shows the rounded 80.
         s.minRenta = 80.006;
         m.rentabilidad = 80.004;
     },
     "Atención, está poniéndo un límite de RENTABILIDAD que no cumple la combinación(80); "
     "primero aumente la RENTABILIDAD por encima del valor deseado, y luego indique el valor "
     "mínimo para que no baje de él."},
    {"rentaEqualRounded",
     [](OptimiserSettings& s, OptimiserMetrics& m, bool&) {
         // Both read 80,00 at two decimals, so no warning is expected even though the minimum is
         // higher.
         s.minRenta = 80.004;
         m.rentabilidad = 80.001;
     },
     ""},
    {"premio",
     [](OptimiserSettings& s, OptimiserMetrics& m, bool&) {
         s.minPremio = 5000;
         m.premio = 4321.4;
     },
     "Atención, está poniéndo un PREMIO MEDIO mínimo que no cumple la combinación(4321); primero "
     "aumente el PREMIO MEDIO por encima del valor deseado, y luego indique el valor mínimo para "
     "que no baje de él."},
    {"beneficio",
     [](OptimiserSettings& s, OptimiserMetrics& m, bool&) {
         s.minBeneficio = 0.2;
         // The message shows the combination's beneficio as a percentage, 15.
         m.beneficio = 0.15;
     },
     "Atención, está poniéndo un BENEFICIO mínimo que no cumple la combinación(15); primero "
     "aumente el BENEFICIO por encima del valor deseado, y luego indique el valor mínimo para que "
     "no baje de él."},
    {"desvMax",
     [](OptimiserSettings& s, OptimiserMetrics& m, bool&) {
         s.maxDesv = 0.1;
         m.desvMax = 0.25;
     },
     "Atención, está poniéndo una DESVIACIÓN MÁXIMA que no cumple la combinación(25); primero "
     "disminuya la DESVIACIÓN MÁXIMA por debajo del valor deseado, y luego indique el valor "
     "máximo para que no suba de él."},
    {"desvMedia",
     [](OptimiserSettings& s, OptimiserMetrics& m, bool&) {
         s.maxDesvMedia = 0.01;
         m.desvMedia = 0.05;
     },
     "Atención, está poniéndo una DESVIACIÓN MEDIA que no cumple la combinación(5); primero "
     "disminuya la DESVIACIÓN MEDIA por debajo del valor deseado, y luego indique el valor máximo "
     "para que no suba de él."},
    {"orphans",
     [](OptimiserSettings& s, OptimiserMetrics&, bool& failed) {
         // The orphan warning needs both the check and a failed representation. The case below
         // without the check gets no warning.
         s.noOrphans = true;
         failed = true;
     },
     "Atención, está metiendo una combinación inicial que no tiene representada todos los signos "
     "de las Columnas Seleccionables. Desmarque el check, o meta otra combinación inicial, en "
     "estas circunstancias, no habrá mejora en la combinación. Pare el proceso. \r\nCon esta "
     "misma herramienta, ampliando Cobertura o disminuyendo Desviación, puede obtener una "
     "combinación antes de marcar el check de \"No permitir signos huerfanos\""},
    {"orphansUnchecked", [](OptimiserSettings&, OptimiserMetrics&, bool& failed) { failed = true; },
     ""},
};

class OptimiserWarnings : public ::testing::TestWithParam<WarningCase> {};

TEST_P(OptimiserWarnings, Text) {
    setDecimalSeparator(',');
    OptimiserSettings s;
    OptimiserMetrics m;
    // These base metrics are the starting point each tweak changes.
    m.rentabilidad = 90;
    m.premio = 1000;
    m.beneficio = 0.5;
    bool failed = false;
    GetParam().tweak(s, m, failed);
    const auto w = startWarnings(m, s, failed);
    if (GetParam().text.empty()) {
        EXPECT_TRUE(w.empty());
    } else {
        ASSERT_EQ(w.size(), 1u);
        EXPECT_EQ(w[0], GetParam().text);
    }
}
INSTANTIATE_TEST_SUITE_P(Cases, OptimiserWarnings, ::testing::ValuesIn(kWarnings),
                         [](const auto& info) { return std::string(info.param.name); });

// Copies kMatches sign characters into a Column and encodes it. The text must hold at least that
// many characters.
OutcomeIndex col(const char* signs) {
    Column c{};
    for (int i = 0; i < kMatches; ++i)
        c[static_cast<std::size_t>(i)] = signs[i];
    return encodeOutcome(c);
}

TEST(OptimiserSelection, StartColumnsFromTheSelectable) {
    const std::vector<OutcomeIndex> sel = {
        col("11111111111111"), col("1111111111111X"), col("111111111111XX"),
        col("11111111111XXX"), col("2222222222222X"), col("X1111111111111"),
    };
    OptimiserSettings s;
    // With no constraint, the first three selectable columns are taken.
    EXPECT_EQ(selectStartColumns(sel, 3, s), (std::vector<OutcomeIndex>{sel[0], sel[1], sel[2]}));
    s.applyMinDistance = true;
    s.minDistance = 3;
    // With distance 3, sel[1] at distance 1 and sel[2] at distance 2 from sel[0] are passed over
    // for sel[3] and sel[4].
    EXPECT_EQ(selectStartColumns(sel, 3, s), (std::vector<OutcomeIndex>{sel[0], sel[3], sel[4]}));
    // No fourth column fits, because sel[5] is at distance 1 from sel[0].
    EXPECT_FALSE(selectStartColumns(sel, 4, s));
    EXPECT_EQ(selectionFailedText(4), "No se han podido seleccionar las 4 columnas dentro de las "
                                      "Columnas Seleccionables por la distancia exigida");
    // every sign the selectable columns carry must be in the combination:
    // from offsets 0 to 2 match 1 lacks 'X' or '2'
    s = OptimiserSettings{};
    s.noOrphans = true;
    EXPECT_EQ(selectStartColumns(sel, 3, s), (std::vector<OutcomeIndex>{sel[3], sel[4], sel[5]}));
    EXPECT_EQ(selectStartColumns(sel, 4, s),
              (std::vector<OutcomeIndex>{sel[2], sel[3], sel[4], sel[5]}));
    // Seven columns cannot be picked from six.
    EXPECT_FALSE(selectStartColumns(sel, 7, s));
}

TEST(OptimiserSelection, RepresentationCheck) {
    const std::vector<OutcomeIndex> sel = {col("11111111111111"), col("X2111111111111"),
                                           col("21111111111111")};
    // From these columns, match 1 carries 1, X and 2, and match 2 carries 1 and 2.
    const SignPresence p = signPresence(sel);
    SignCounts counts{};
    for (auto& m : counts)
        m = {4, 0, 0};
    counts[0] = {2, 1, 1}; // match 1 carries three signs, match 2 two
    counts[1] = {3, 0, 1};
    // Thresholds of 0 require only that each present sign appears.
    EXPECT_FALSE(representationFails(counts, 4, p, 0, 0));
    // A threshold of 25 passes, because 1 of 4 is exactly 25 percent.
    EXPECT_FALSE(representationFails(counts, 4, p, 25, 25));
    EXPECT_TRUE(representationFails(counts, 4, p, 26, 0)); // 1 of 4 on a triple
    EXPECT_TRUE(representationFails(counts, 4, p, 0, 26)); // 1 of 4 on a double
    counts[1] = {4, 0, 0};
    EXPECT_TRUE(representationFails(counts, 4, p, 0, 0)); // '2' missing at match 2
}

TEST(OptimiserSelection, MinimumDistanceMessage) {
    // A distance of 1 is below 2 and breaks the rule. A distance of 2 meets it.
    EXPECT_TRUE(breaksMinDistance({col("11111111111111"), col("1111111111111X")}, 2));
    EXPECT_FALSE(breaksMinDistance({col("11111111111111"), col("111111111111XX")}, 2));
    EXPECT_EQ(minDistanceBrokenText(3),
              "La combinación introducida no cumple la distancia mínima indicada; cargue una "
              "combinación que cumpla mínimo de distancia o desmarque el check de aplicarlas en "
              "la pantalla3");
}

// A 16-character line carries the Pleno al 15 ('M' stored as 3) and gets it
// back when saved; other lines and columns not among the selectable go bare.
TEST(OptimiserFiles, PlenosTravelFromTheSelectableToTheResult) {
    const OptimiserColumns sel = parseOptimiserColumns(
        {"1111111111111X1M", "22222222222222", "X1111111111111 0", "1A11111111111B"});
    ASSERT_EQ(sel.columns.size(), 4u);
    EXPECT_TRUE(sel.hasPlenos);
    EXPECT_EQ(sel.plenos[0], (std::array<int, 2>{1, 3}));
    // A 14-character line gets plenos {4, 4}, as does a line whose goal codes are not accepted.
    EXPECT_EQ(sel.plenos[1], (std::array<int, 2>{4, 4}));
    EXPECT_EQ(sel.plenos[2], (std::array<int, 2>{4, 4})); // ' ' is no goal code
    EXPECT_EQ(sel.badSigns, 2);
    EXPECT_EQ(sel.columns[3], col("11111111111111"));
    // Columns found among the selectable get back their original text with the plenos. A column
    // not among them is printed bare.
    EXPECT_EQ(optimiserResultLines({sel.columns[1], sel.columns[0], col("XXXXXXXXXXXXXX")}, sel),
              (std::vector<std::string>{"22222222222222", "1111111111111X1M", "XXXXXXXXXXXXXX"}));
    const OptimiserColumns bare = parseOptimiserColumns({"1111111111111X"});
    EXPECT_FALSE(bare.hasPlenos);
    EXPECT_EQ(optimiserResultLines(bare.columns, bare),
              (std::vector<std::string>{"1111111111111X"}));
}

// With M = 2 and Rentabilidad, Premio and Beneficio counted, a swap that
// leaves two of them exactly as they were and worsens the third is taken;
// with M = 3 it is not.
struct TieCase {
    const char* name;
    SignShares publicShares;
    double takings;
    std::vector<OutcomeIndex> start; // the last slot is the one that moves
    OutcomeIndex candidate;
    bool rentaWorse; // else Beneficio
};

SignShares even(double one, double draw, double two) {
    SignShares s{};
    for (auto& m : s)
        m = {one, draw, two};
    return s;
}

TEST(OptimiserTies, TwoUnchangedAndOneWorseIsAcceptedWithTwoNeeded) {
    const double third = 1.0 / 3;
    const TieCase cases[] = {
        // every outcome alike: the slot figures of any column are the same;
        // a column next to the other one covers fewer outcomes in all
        {"beneficio",
         even(third, third, third),
         11000000,
         {col("11111111111111"), col("22222222222222")},
         col("X1111111111111"),
         false},
        // one winner of 14 everywhere, every prize above the cost of one
        // column: Premio and the outcomes that win stay; the popular
        // column's prizes are lower
        {"rentabilidad",
         even(0.4, 0.3, 0.3),
         10000,
         {col("XXXXXXXXXXXXXX")},
         col("11111111111111"),
         true},
    };
    // One table set is rebuilt for each case with that case's public shares and takings.
    auto tables = std::make_unique<OptimiserTables>();
    const SignShares real = even(third, third, third);
    for (const TieCase& t : cases) {
        SCOPED_TRACE(t.name);
        MoneySettings money;
        money.takings = t.takings;
        ASSERT_TRUE(tables->build(t.publicShares, real, optimiserPrizeParams(money)));
        // Only the candidate is selectable, so the single iteration can only propose it.
        tables->setSelectable({t.candidate});
        for (const int needed : {2, 3}) {
            OptimiserSettings s;
            for (std::size_t m = 0; m < kMatches; ++m)
                s.real[m] = real[m];
            s.needed = needed;
            // Everything but the last slot is frozen, so only that slot can take the candidate.
            s.frozen = static_cast<int>(t.start.size()) - 1;
            s.maxIterations = 1;
            Optimiser opt(*tables);
            ASSERT_TRUE(opt.load(t.start, s));
            const OptimiserMetrics start = opt.metrics(s, true);
            // Metrics with the flag set to false are the ones compared before and after the swap.
            const OptimiserMetrics before = opt.metrics(s, false);
            ASSERT_GT(before.beneficio, 0);
            std::optional<OptimiserMetrics> after;
            bool accepted = false;
            OptimiserHooks hooks;
            hooks.decided = [&](const Optimiser& o, std::size_t, OutcomeIndex, bool ok) {
                accepted = ok;
                if (ok) after = o.metrics(s, false);
            };
            OptimiserRng rng(1);
            const OptimiserSearchResult r =
                searchOptimiser(opt, start, {t.candidate}, s, rng, nullptr, hooks);
            EXPECT_EQ(r.iterations, 1);
            // With three figures needed, the swap that worsens one of them is refused and the
            // columns stay as loaded.
            if (needed == 3) {
                EXPECT_FALSE(accepted);
                EXPECT_EQ(opt.columns(), t.start);
                continue;
            }
            ASSERT_TRUE(accepted);
            ASSERT_TRUE(after);
            EXPECT_EQ(opt.columns().back(), t.candidate);
            EXPECT_EQ(after->premio, before.premio);
            if (t.rentaWorse) {
                EXPECT_EQ(after->beneficio, before.beneficio);
                EXPECT_LT(after->returnSum, before.returnSum);
            } else {
                EXPECT_EQ(after->returnSum, before.returnSum);
                EXPECT_LT(after->beneficio, before.beneficio);
            }
        }
    }
}

} // namespace
} // namespace trivenca
