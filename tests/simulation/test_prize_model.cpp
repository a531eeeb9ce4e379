#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

#include "common/HammingSpheres.h"
#include "settings/ProgramSettings.h"
#include "simulation/Money.h"
#include "simulation/PrizeModel.h"

namespace trivenca {
namespace {

SignShares uniformShares(double v) {
    SignShares s{};
    for (auto& m : s)
        m = {v, v, v};
    return s;
}

MoneySettings money(double takings, double price, double share10 = 0.09) {
    MoneySettings m;
    m.takings = takings;
    m.betPrice = price;
    m.shares = {0.12, 0.08, 0.08, 0.08, share10};
    m.share15 = 0.10;
    return m;
}

// Every public share at 1/3 and 20,000,000 bets: 4.18 expected 14-hit winners.
// The figures were worked out by hand: e1..e4 = 28, 364, 2912, 16016 (C(14,k)
// x 2^k) times 20e6 / 3^14 = 4.18151 expected winners of 14.
struct VariantCase {
    const char* name;
    PrizeModelParams params;
    std::array<double, 5> winners;
    std::array<double, 5> prizes;
    double pleno;
};

std::vector<VariantCase> variantCases() {
    std::vector<VariantCase> v;
    // in bets, 2e7 bets from 1e7 / 0.5: pools are bets x share
    v.push_back(
        {"bets",
         betPrizeParams(money(1e7, 0.5), 1.5),
         {5, 118, 1523, 12178, 66972},
         {480000, 2e7 * 0.08 / 118, 2e7 * 0.08 / 1523, 2e7 * 0.08 / 12178, 2e7 * 0.09 / 66972},
         2e7 * 0.10});
    // the offset 0.5 of the expected value without "+1 acertantes"
    v.push_back(
        {"bets, offset 0.5",
         betPrizeParams(money(1e7, 0.5), 0.5),
         {4, 117, 1522, 12177, 66971},
         {600000, 2e7 * 0.08 / 117, 2e7 * 0.08 / 1522, 2e7 * 0.08 / 12177, 2e7 * 0.09 / 66971},
         2e7 * 0.10});
    // in money: pools are takings x share; 14 and Pleno prizes rounded
    // (Pleno: W15 = Int(5 x 0.3 + 1) = 2)
    v.push_back(
        {"money",
         simulatorPrizeParams(money(1e7, 0.5), 1.5, 0.3),
         {5, 118, 1523, 12178, 66972},
         {240000, 1e7 * 0.08 / 118, 1e7 * 0.08 / 1523, 1e7 * 0.08 / 12178, 1e7 * 0.09 / 66972},
         500000});
    // 1e7 x 0.01 / 66972 = 1.493 is below 1.5: not paid
    v.push_back({"money, small 10",
                 simulatorPrizeParams(money(1e7, 0.5, 0.01), 1.5, 0.3),
                 {5, 118, 1523, 12178, 66972},
                 {240000, 1e7 * 0.08 / 118, 1e7 * 0.08 / 1523, 1e7 * 0.08 / 12178, 0},
                 500000});
    // the same pool in bets pays 2.986 bets, above 2
    v.push_back(
        {"bets, small 10",
         betPrizeParams(money(1e7, 0.5, 0.01), 1.5),
         {5, 118, 1523, 12178, 66972},
         {480000, 2e7 * 0.08 / 118, 2e7 * 0.08 / 1523, 2e7 * 0.08 / 12178, 2e7 * 0.01 / 66972},
         2e7 * 0.10});
    // 2e7 x 0.0065 / 66972 = 1.94 bets is below 2: not paid
    v.push_back({"bets, 10 below 2",
                 betPrizeParams(money(1e7, 0.5, 0.0065), 1.5),
                 {5, 118, 1523, 12178, 66972},
                 {480000, 2e7 * 0.08 / 118, 2e7 * 0.08 / 1523, 2e7 * 0.08 / 12178, 0},
                 2e7 * 0.10});
    // a tiny pool: below one expected winner the count stays at 1; the Pleno
    // has one winner (Int(1 x 0.3 + 1)) and takes the whole pool
    v.push_back({"one winner",
                 simulatorPrizeParams(money(1000, 0.5), 1.5, 0.3),
                 {1, 1, 1, 2, 8},
                 {120, 80, 80, 40, 11.25},
                 100});
    return v;
}

class PrizeVariants : public testing::TestWithParam<VariantCase> {};

TEST_P(PrizeVariants, HandCheckedPrizes) {
    const auto& c = GetParam();
    const SignShares pub = uniformShares(1.0 / 3.0);
    for (OutcomeIndex w : {OutcomeIndex{0}, OutcomeIndex{1234567}, kOutcomes - 1}) {
        const OutcomePrize r = outcomePrize(w, pub, c.params);
        for (int k = 0; k < kCategories; ++k) {
            EXPECT_EQ(r.winners[k], c.winners[k]) << c.name << " k=" << k;
            EXPECT_NEAR(r.prize[k], c.prizes[k], 1e-9 * c.prizes[k]) << c.name << " k=" << k;
        }
        EXPECT_EQ(r.winners14, c.winners[0]);
        EXPECT_NEAR(r.pleno, c.pleno, 1e-9 * c.pleno) << c.name;
    }
}

INSTANTIATE_TEST_SUITE_P(Model, PrizeVariants, testing::ValuesIn(variantCases()));

TEST(PrizeModel, FloorsOfTheValuations) {
    std::array<std::array<double, 3>, 15> pct{};
    for (auto& m : pct)
        m = {50, 25, 25};
    pct[2] = {0, -3, 100};
    const SignShares pub = sharesFromPercents(pct, 0.01);
    EXPECT_EQ(pub[2][0], 0.01);
    EXPECT_EQ(pub[2][1], 0.01);
    EXPECT_EQ(pub[2][2], 1.0);
    EXPECT_EQ(pub[0][0], 0.5);
    EXPECT_EQ(sharesFromPercents(pct, 1e-15)[2][0], 1e-15);
}

TEST(PrizeModel, HalfPrizesRoundToEven) {
    // one winner of a pool of 2.5 euros gets 2; of 3.5, 4 rounded but capped
    // at the pool
    for (const auto& [takings, expected] : {std::pair{5.0, 2.0}, {7.0, 3.5}}) {
        MoneySettings m = money(takings, 1e9);
        m.shares[0] = 0.5;
        const OutcomePrize r =
            outcomePrize(0, uniformShares(1.0 / 3.0), simulatorPrizeParams(m, 1.5, 0));
        EXPECT_EQ(r.prize[k14], expected);
    }
}

// The symmetric sums against the plain sum over subsets of matches.
TEST(PrizeModel, SymmetricSumsMatchTheSubsets) {
    std::mt19937 rng(3);
    std::uniform_real_distribution<double> u(0.05, 0.9);
    SignShares pub{};
    for (auto& m : pub)
        m = {u(rng), u(rng), u(rng)};
    const PrizeModelParams p = betPrizeParams(money(1e7, 0.5), 1.5);
    for (OutcomeIndex w : {OutcomeIndex{0}, OutcomeIndex{4000000}, OutcomeIndex{98765}}) {
        const OutcomePrize r = outcomePrize(w, pub, p);
        const Column c = decodeOutcome(w);
        std::array<double, 5> e{};
        for (std::uint32_t mask = 0; mask < (1u << kMatches); ++mask) {
            const int k = std::popcount(mask);
            if (k > 4) continue;
            double prod = 1;
            for (int m = 0; m < kMatches; ++m)
                if (mask & (1u << m)) {
                    const double q = pub[m][signDigit(c[m])];
                    prod *= (1 - q) / q;
                }
            e[k] += prod;
        }
        for (int k = 0; k <= 4; ++k)
            EXPECT_NEAR(r.e[k], e[k], 1e-12 * e[k]) << w << " k=" << k;
    }
}

// With shares that add up to one per match, PublicProb x e_k is the public
// probability of all outcomes at distance k: the tables and the sphere sums
// must agree.
TEST(PrizeModel, TablesAgreeWithTheOutcomesAroundEachWinner) {
    std::mt19937 rng(8);
    std::uniform_real_distribution<double> u(0.1, 1.0);
    SignShares pub{}, real{};
    for (std::size_t m = 0; m < pub.size(); ++m) {
        const double a = u(rng), b = u(rng), c = u(rng);
        pub[m] = {a / (a + b + c), b / (a + b + c), c / (a + b + c)};
        real[m] = {0.5, 0.3, 0.2};
    }
    PrizeTables t;
    const PrizeModelParams p = betPrizeParams(money(1e7, 0.5), 1.5);
    ASSERT_TRUE(buildPrizeTables(pub, real, p, t));
    std::vector<std::vector<double>> spheres;
    sphereSums(t.publicProb.data(), 4, spheres);
    for (OutcomeIndex w : {OutcomeIndex{0}, OutcomeIndex{2222222}, OutcomeIndex{kOutcomes - 1}}) {
        const OutcomePrize r = outcomePrize(w, pub, p);
        for (int k = 0; k < kCategories; ++k) {
            EXPECT_EQ(t.prize[k][w], r.prize[k]);
            EXPECT_NEAR(t.publicProb[w] * r.e[k], spheres[k][w], 1e-9 * spheres[k][w]);
        }
        EXPECT_EQ(t.winners14[w], r.winners14);
        const Column c = decodeOutcome(w);
        double rp = 1;
        for (int m = 0; m < kMatches; ++m)
            rp *= real[m][signDigit(c[m])];
        EXPECT_DOUBLE_EQ(t.realProb[w], rp);
    }
    EXPECT_EQ(t.publicProb[kOutcomes], 0.0);
}

} // namespace
} // namespace trivenca

namespace trivenca {
namespace {

TEST(Money, FiguresThatAreNotNumbersOrAZeroPriceStopTheRun) {
    ProgramSettings s;
    s.takings = "11000000";
    s.betPrice = "0,5";
    s.share15 = "0,10";
    s.share14 = "0,12";
    s.share13 = s.share12 = s.share11 = "0,08";
    s.share10 = "0,09";
    const MoneySettings m = moneyFromSettings(s);
    EXPECT_EQ(m.takings, 11000000);
    EXPECT_EQ(m.betPrice, 0.5);
    EXPECT_EQ(m.shares[4], 0.09);
    EXPECT_EQ(moneyFromSettings(s, "2000").takings, 2000); // the window's own takings
    for (auto bad :
         {&ProgramSettings::betPrice, &ProgramSettings::share12, &ProgramSettings::takings}) {
        ProgramSettings b = s;
        b.*bad = "abc";
        EXPECT_THROW(moneyFromSettings(b), MoneyError);
    }
    ProgramSettings zero = s;
    zero.betPrice = "0";
    EXPECT_THROW(moneyFromSettings(zero), MoneyError);
    // the message says where the figure is set
    const struct {
        std::string ProgramSettings::*field;
        const char* text;
        const char* message;
    } messages[] = {
        {&ProgramSettings::betPrice, "",
         "El valor de Importe Apuesta está vacío. Indíquelo en Configurar > Programa."},
        {&ProgramSettings::share12, "abc",
         "El valor de Para el 12 ('abc') no es un número. Corríjalo en Configurar > Programa."},
    };
    for (const auto& c : messages) {
        ProgramSettings b = s;
        b.*(c.field) = c.text;
        try {
            moneyFromSettings(b);
            ADD_FAILURE() << c.message;
        } catch (const MoneyError& e) {
            EXPECT_EQ(std::string(e.what()), c.message);
        }
    }
    // an empty Pleno share is no share
    ProgramSettings noPleno = s;
    noPleno.share15 = "";
    EXPECT_EQ(moneyFromSettings(noPleno).share15, 0);
    // no takings: no bets, every prize 0, nothing divided by zero
    MoneySettings none = m;
    none.takings = 0;
    const OutcomePrize r =
        outcomePrize(77, uniformShares(1.0 / 3.0), simulatorPrizeParams(none, 1.5, 0.3));
    for (double p : r.prize)
        EXPECT_EQ(p, 0.0);
    EXPECT_EQ(r.winners14, 1);
}

} // namespace
} // namespace trivenca
