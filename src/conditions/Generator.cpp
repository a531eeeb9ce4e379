/*
 * Turns the generator's valuation table, the percentages of '1', 'X' and '2' for each match, into
 * base columns, groups and a report. percentTable checks and floors the texts. keys gives each
 * match one number per purpose: how concentrated its shares are, its home share or its variant
 * share. rankMatches orders those numbers, and each selection takes the matches ranked at or under
 * a set limit. generateConditions and generatorReport repeat the same ranking and limits, so the
 * grid's letters match the boxes a generation fills. The report adds sign counts, expected signs
 * and a prize estimate built from the entropy of each match.
 */
#include "conditions/Generator.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "common/Nearest.h"
#include "common/Numbers.h"
#include "common/TextFile.h"
#include "fixture/Fixture.h"

namespace trivenca {

namespace {

using Table = std::array<std::array<double, 3>, kMatches>;

// The keys are taken in percent, where whole percentages give whole squares
// and sums that are exact in a double; the three terms are added smallest
// first, so the same three values in any order give the same key. Without
// this 60/25/15 and 15/25/60 would not tie, and a mirrored pair of matches
// would be ranked apart.
std::array<double, kMatches> keys(const Table& percent, int which) {
    // A larger sum of squares means the shares gather on one sign. For example, 80/10/10 gives
    // 6,600 against 3,750 for 50/25/25, so the first match ranks as more predictable.
    std::array<double, kMatches> k{};
    for (std::size_t m = 0; m < kMatches; ++m) {
        const auto& pct = percent[m];
        if (which == 0) {
            std::array<double, 3> sq{pct[0] * pct[0], pct[1] * pct[1], pct[2] * pct[2]};
            std::sort(sq.begin(), sq.end());
            k[m] = (sq[0] + sq[1]) + sq[2];
        }
        // Key 1 ranks a match by its home share alone, and key 2 by the combined share of the two
        // variant signs X and 2.
        if (which == 1) k[m] = pct[0];
        if (which == 2) k[m] = pct[1] + pct[2];
    }
    return k;
}

// Index of the sign strictly above both others, -1 when the top is tied.
int favourite(const std::array<double, 3>& p) {
    // The comparison is strict, so 50/25/25 gives 0 and 40/40/20 gives -1. A match with -1 enters
    // no base column, and its grid cells stay empty.
    for (int s = 0; s < 3; ++s) {
        bool above = true;
        for (int o = 0; o < 3; ++o)
            if (o != s && !(p[static_cast<std::size_t>(s)] > p[static_cast<std::size_t>(o)]))
                above = false;
        if (above) return s;
    }
    return -1;
}

// Pads to two places for the JRQ. column, so rank 7 shows as 07.
std::string twoDigits(int n) {
    char buf[8];
    std::snprintf(buf, sizeof buf, "%02d", n);
    return buf;
}

} // namespace

// Counts the keys strictly below each one instead of sorting, so ties need no separate handling.
// If all keys are equal, every match gets rank kMatches, and only a limit of at least kMatches
// selects any of them.
std::array<int, kMatches> rankMatches(const std::array<double, kMatches>& k) {
    std::array<int, kMatches> rank{};
    for (std::size_t m = 0; m < kMatches; ++m) {
        // sorted ascending, position j gives rank 14 - j; ties take the
        // largest rank, that of their first position
        int below = 0;
        for (std::size_t o = 0; o < kMatches; ++o)
            below += k[o] < k[m];
        rank[m] = kMatches - below;
    }
    return rank;
}

namespace {

// The table as typed, in percent; a value <= 0 counts as 1 %. A share above
// 100 % means nothing here, and huge ones would carry the estimate past any
// number.
Table percentTable(const GeneratorSettings& settings) {
    Table pct{};
    for (std::size_t m = 0; m < kMatches; ++m) {
        for (std::size_t s = 0; s < 3; ++s) {
            const std::string& text = settings.values[m][s];
            const auto v = parseDecimal(text);
            if (!v) throw GeneratorError("'" + text + "' no es un número válido.");
            // Only the upper bound is checked, so the three shares of a match are not required to
            // add up to 100.
            if (*v > 100) {
                throw GeneratorError("Partido " + std::to_string(m + 1) + ", signo " +
                                     std::string(1, "1X2"[s]) + ": '" + text +
                                     "' no vale; escriba un porcentaje no mayor que 100.");
            }
            // The 1 % floor also keeps every fraction above zero, which the logarithms in
            // generatorReport need: q log q at q = 0 would give a NaN.
            pct[m][s] = *v <= 0 ? 1.0 : *v;
        }
    }
    return pct;
}

Table fractions(const Table& pct) {
    Table p{};
    for (std::size_t m = 0; m < kMatches; ++m)
        for (std::size_t s = 0; s < 3; ++s)
            p[m][s] = pct[m][s] / 100;
    return p;
}

} // namespace

Table probabilityTable(const GeneratorSettings& settings) {
    return fractions(percentTable(settings));
}

GeneratorResult generateConditions(const GeneratorSettings& settings) {
    const Table pct = percentTable(settings);
    const Table p = fractions(pct);
    GeneratorResult r;
    // Because tied matches share the largest rank, a tie that straddles a limit stays out as a
    // whole. With cbb 7 and three matches tied on positions 6-8, all three get rank 8 and none
    // enters base column B.
    const auto predictable = rankMatches(keys(pct, 0));
    const int limits[3] = {settings.cba, settings.cbb, settings.cbc};
    for (std::size_t m = 0; m < kMatches; ++m) {
        const int fav = favourite(p[m]);
        // A match without a single top sign gets no box in any base column, whatever its rank.
        if (fav < 0) continue;
        for (std::size_t b = 0; b < 3; ++b)
            if (predictable[m] <= limits[b])
                r.baseColumns[b][m][static_cast<std::size_t>(fav)] = true;
    }
    const auto home = rankMatches(keys(pct, 1));
    const auto variants = rankMatches(keys(pct, 2));
    for (std::size_t m = 0; m < kMatches; ++m) {
        // A chosen match gets all three signs marked in a group, whereas base columns mark only
        // the favourite.
        if (home[m] <= settings.gra) r.groups[0][m] = {true, true, true};
        if (variants[m] <= settings.grb) r.groups[1][m] = {true, true, true};
    }
    r.lines = {"CBA: Los " + std::to_string(settings.cba) + " partidos + fijos",
               "CBB: Los " + std::to_string(settings.cbb) + " partidos + fijos",
               "CBC: Los " + std::to_string(settings.cbc) + " partidos + fijos",
               "GRA: Los " + std::to_string(settings.gra) + " partidos + unos",
               "GRB: Los " + std::to_string(settings.grb) + " partidos con más variantes",
               "",
               "Proceso terminado"};
    return r;
}

GeneratorReport generatorReport(const GeneratorSettings& settings,
                                const std::vector<std::string>& fixtureMemo,
                                const PrizeSettings& prizes) {
    const Table pct = percentTable(settings);
    const Table p = fractions(pct);
    GeneratorReport rep;
    rep.predictabilityRank = rankMatches(keys(pct, 0));
    const auto home = rankMatches(keys(pct, 1));
    const auto variants = rankMatches(keys(pct, 2));
    // Rows 1-14 hold the matches and row 0 the headings, where each base limit is followed by F.
    rep.grid.assign(15, std::vector<std::string>(10));
    rep.grid[0] = {"",
                   "%1",
                   "%X",
                   "%2",
                   "JRQ.",
                   std::to_string(settings.cba) + "F",
                   std::to_string(settings.cbb) + "F",
                   std::to_string(settings.cbc) + "F",
                   std::to_string(settings.gra) + " +1",
                   std::to_string(settings.grb) + " +V"};
    const int limits[3] = {settings.cba, settings.cbb, settings.cbc};
    for (int m = 1; m <= kMatches; ++m) {
        const auto mi = static_cast<std::size_t>(m - 1);
        auto& row = rep.grid[static_cast<std::size_t>(m)];
        row[0] = paddedFixtureLine(fixtureMemo, m);
        for (std::size_t s = 0; s < 3; ++s)
            row[1 + s] = formatPercent(p[mi][s] * 100);
        row[4] = twoDigits(rep.predictabilityRank[mi]);
        const int fav = favourite(p[mi]);
        // This is the same test as in generateConditions, so each letter shown is a box that
        // generation sets.
        for (std::size_t b = 0; b < 3; ++b)
            if (fav >= 0 && rep.predictabilityRank[mi] <= limits[b])
                row[5 + b] = std::string(1, "1X2"[fav]);
        if (home[mi] <= settings.gra) row[8] = "U";
        if (variants[mi] <= settings.grb) row[9] = "V";
    }

    int above75 = 0, above60 = 0;
    double ones = 0, draws = 0, twos = 0, h = 0, v = 0;
    for (const auto& match : p) {
        // Each sign is counted on its own and the bands do not overlap: 0.80 adds only to above75,
        // and 0.70 only to above60.
        for (double q : match) {
            above75 += q > 0.75;
            above60 += q > 0.60 && q <= 0.75;
        }
        ones += match[0];
        draws += match[1];
        twos += match[2];
        // hn is the entropy of the match in nats, and sq is the q-weighted mean of the squared
        // log. When the three shares add to one, sq - hn*hn is the variance of -log q. h and v sum
        // these over all matches.
        double hn = 0, sq = 0;
        for (double q : match) {
            hn -= q * std::log(q);
            sq += q * std::log(q) * std::log(q);
        }
        h += hn;
        v += sq - hn * hn;
    }
    // Whole bets the takings buy, or 0 when no price is set: takings of 1000 at 0.75 a bet give
    // 1333. With no bets the estimate is 0, which avoids a division by zero.
    const double bets = prizes.betPrice > 0 ? std::trunc(prizes.takings / prizes.betPrice) : 0;
    // max(v, 0) keeps the square root defined if v comes out below zero.
    rep.estimate = bets > 0 ? std::sqrt(std::max(v, 0.0)) * prizes.takings * prizes.share14 *
                                  std::exp(h) / bets
                            : 0;
    // Expected variants are what is left of 14 after the expected ones pass through nearest. For
    // example, ones summing to 6.6 with nearest giving 7 leave 7 variants.
    const std::int64_t a = nearest(14 - static_cast<double>(nearest(ones)));
    rep.lines = {"Partidos con más del 75% de probabilidad: " + std::to_string(above75),
                 "Partidos con más del 60% de probabilidad: " + std::to_string(above60),
                 "",
                 "Se esperan: " + std::to_string(a) + " var.," + std::to_string(nearest(draws)) +
                     " equis y " + std::to_string(nearest(twos)) + " doses",
                 "",
                 "PREMIO ESTIMADO: " + std::to_string(nearest(rep.estimate))};
    return rep;
}

} // namespace trivenca
