/*
 * Compares played columns with possible results by hits (equal signs at the same position) and
 * turns the counts into prize reports. Both paths produce, for each result, how many played
 * columns reach each number of hits. One path counts every pair; the other, for large result sets,
 * builds neighbour tables of the played columns and reads them at each result. The best-prize
 * classes and ranges then feed the percentage lines and the classic report. The jump report groups
 * results by their whole profile and sorts the profiles with the exchange sort.
 */
#include "reduction/Guarantee.h"

#include <bit>
#include <cstdio>
#include <unordered_map>

#include "common/Numbers.h"
#include "common/OutcomeIndex.h"
#include "common/PackedColumn.h"
#include "common/Sign.h"
#include "reduction/ExchangeSort.h"

namespace trivenca {

namespace {

// Signs packed two bits a match; texts holding other characters (or shorter
// than 14) are compared character by character instead.
struct Packed {
    std::vector<std::uint32_t> codes;
    bool plain = true;
    explicit Packed(const std::vector<std::string>& rows) {
        codes.reserve(rows.size());
        for (const auto& r : rows)
            codes.push_back(packColumn(r, &plain));
    }
};

// A position missing from either text counts as a miss, so a short text simply has fewer hits.
int hitsOf(const std::string& a, const std::string& b) {
    int h = 0;
    for (std::size_t m = 0; m < kMatches; ++m)
        h += m < a.size() && m < b.size() && a[m] == b[m];
    return h;
}

// f(result index, counts of played columns by hits 0..14); false when stopped.
template <class F>
bool forEachProfile(const std::vector<std::string>& results, const std::vector<std::string>& played,
                    RunControl& control, const std::string& text, F&& f) {
    const Packed r(results), p(played);
    const bool plain = r.plain && p.plain;
    std::array<std::int32_t, 15> hits{};
    for (std::size_t i = 0; i < results.size(); ++i) {
        // Every 1024 results it polls the stop flag and shows how many results remain.
        if ((i & 1023) == 0) {
            if (control.stopRequested()) return false;
            control.progress(text + " : " + std::to_string(results.size() - i),
                             static_cast<double>(i) / static_cast<double>(results.size()));
        }
        hits.fill(0);
        if (plain) {
            const std::uint32_t a = r.codes[i];
            for (std::uint32_t b : p.codes)
                ++hits[static_cast<std::size_t>(kMatches - packedDistance(a, b))];
        } else {
            for (const auto& b : played)
                ++hits[static_cast<std::size_t>(hitsOf(results[i], b))];
        }
        f(i, hits);
    }
    control.progress(text, 1.0);
    return true;
}

} // namespace

namespace {

// Only the counts of 14 to 10 hits matter here. With many results, each
// played column marks the outcomes within 4 signs of it once, and every
// result reads its counts there: played x 19,321 steps instead of results x
// played comparisons.
template <class F>
bool forEachNearProfile(const std::vector<std::string>& results,
                        const std::vector<std::string>& played, RunControl& control, F&& f) {
    const Packed r(results), p(played);
    // Compares the work of both paths. With 1,000 played columns the tables cost 77,284,000 steps,
    // so they are used only above 77,284 results; unpackable texts always take the all-pairs path.
    const double pairs = static_cast<double>(results.size()) * static_cast<double>(played.size());
    const double marks = static_cast<double>(played.size()) * 19321.0 * 4.0;
    if (!(r.plain && p.plain) || pairs <= marks)
        return forEachProfile(results, played, control, "Calculando Porcentajes", f);
    // Level d counts, per outcome, the played columns d signs away; level 0 holds the exact
    // copies.
    std::array<std::vector<std::uint32_t>, 5> near;
    for (auto& level : near)
        level.assign(kOutcomeTableSize, 0);
    for (std::size_t i = 0; i < played.size(); ++i) {
        if ((i & 255) == 0) {
            if (control.stopRequested()) return false;
            // Marking takes the first half of the progress bar and reading takes the second.
            control.progress("Calculando Porcentajes",
                             0.5 * static_cast<double>(i) / static_cast<double>(played.size()));
        }
        const OutcomeIndex o = encodeOutcome(played[i].data());
        ++near[0][o];
        forEachWithin(o, 4, [&](OutcomeIndex n, int d) { ++near[static_cast<std::size_t>(d)][n]; });
    }
    std::array<std::int32_t, 15> hits{};
    for (std::size_t i = 0; i < results.size(); ++i) {
        if ((i & 4095) == 0) {
            if (control.stopRequested()) return false;
            control.progress("Calculando Porcentajes : " + std::to_string(results.size() - i),
                             0.5 + 0.5 * static_cast<double>(i) /
                                       static_cast<double>(results.size()));
        }
        const OutcomeIndex o = encodeOutcome(results[i].data());
        hits.fill(0);
        std::int64_t close = 0;
        for (int d = 0; d <= 4; ++d) {
            hits[static_cast<std::size_t>(14 - d)] =
                static_cast<std::int32_t>(near[static_cast<std::size_t>(d)][o]);
            close += near[static_cast<std::size_t>(d)][o];
        }
        // Every played column farther than 4 signs lands at 0 hits, so the counts of 1 to 9 stay 0
        // on this path; only the 10 to 14 counts are exact.
        hits[0] = static_cast<std::int32_t>(static_cast<std::int64_t>(played.size()) -
                                            close); // fewer than 10
        f(i, hits);
    }
    control.progress("Calculando Porcentajes", 1.0);
    return true;
}

} // namespace

PrizeEvaluation evaluatePrizes(const std::vector<std::string>& results,
                               const std::vector<std::string>& played, RunControl& control) {
    PrizeEvaluation e;
    e.results = static_cast<std::int64_t>(results.size());
    e.played = static_cast<std::int64_t>(played.size());
    // A least of 5000 and a most of 0 let the first result of a class set both ends.
    for (auto& cls : e.ranges)
        for (auto& r : cls)
            r = {5000, 0};
    const bool done = forEachNearProfile(results, played, control, [&](std::size_t, const auto& h) {
        // best is the first k whose count at 14-k hits is not zero; 5 means no played column
        // reaches 10 hits.
        int best = 5;
        for (int k = 0; k < 5; ++k)
            if (h[static_cast<std::size_t>(14 - k)] > 0) {
                best = k;
                break;
            }
        ++e.classes[static_cast<std::size_t>(best)];
        if (best >= 1 && best <= 4) {
            // For a best of 12 (k=2), the counts at 12, 11 and 10 hits widen the ranges of row 1,
            // columns 1 to 3.
            for (int k = best; k <= 4; ++k) {
                auto& r =
                    e.ranges[static_cast<std::size_t>(best - 1)][static_cast<std::size_t>(k - 1)];
                const int c = h[static_cast<std::size_t>(14 - k)];
                r[0] = std::min(r[0], c);
                r[1] = std::max(r[1], c);
            }
            // The loop starts at k = best, so the 13 column of this row is never reached; only its
            // least is set here.
            if (best == 2) { // the 13 count of a best-12 result is 0
                auto& r = e.ranges[1][0];
                r[0] = std::min(r[0], 0);
            }
        }
    });
    // A stop leaves the counts made so far in place.
    e.cancelled = !done;
    return e;
}

ReductionPercentages reductionPercentages(const PrizeEvaluation& e) {
    ReductionPercentages p;
    const double n = static_cast<double>(e.results);
    // With no results the share is 0 rather than a division by zero; 37 of 200 results give
    // 37*100/200 = 18.5 before formatting.
    const auto share = [&](std::int64_t c) {
        return formatDecimal(n > 0 ? static_cast<double>(c) * 100 / n : 0, 2);
    };
    // Survivors whose best prize is a 14: a nodriza that did not survive is
    // played without being one of them, so counting played columns could
    // pass 100 %.
    p.p14 = share(e.classes[0]);
    p.p13 = share(e.classes[1]);
    p.p12 = share(e.classes[2]);
    p.p11 = share(e.classes[3]);
    p.p10 = share(e.classes[4]);
    p.none = share(e.classes[5]) + "         Sin Premio";
    return p;
}

std::vector<std::string> classicGuaranteeLines(const PrizeEvaluation& e) {
    const double m = static_cast<double>(e.results);
    const auto pct = [&](std::int64_t c) {
        return formatPercent(m > 0 ? static_cast<double>(c) * 100 / m : 0);
    };
    const auto count = [](std::int64_t c) { return padLeft(std::to_string(c), 7); };
    const auto range = [&](int cls, int k) {
        const auto& r =
            e.ranges[static_cast<std::size_t>(cls - 1)][static_cast<std::size_t>(k - 1)];
        return padLeft(std::to_string(r[0]), 4) + " - " + padLeft(std::to_string(r[1]), 4);
    };
    const std::string pad(27, ' ');
    std::vector<std::string> out = {"Columnas  Por.    Acum.    Ac    Col.",
                                    "-------------------------------------"};
    // The running total starts with the results that get a 14, so each class line shows its own
    // share and the share up to it.
    std::int64_t cumulative = e.classes[0];
    out.push_back(count(e.classes[0]) + "\t  " + pct(e.classes[0]) + "\t  " + pct(e.classes[0]) +
                  "\t   14" + padLeft("1", 6));
    out.emplace_back();
    for (int cls = 1; cls <= 4; ++cls) {
        const std::int64_t c = e.classes[static_cast<std::size_t>(cls)];
        // The no-prize line hangs on the 10 block, so it is written only when some result's best
        // prize is 10.
        if (cls >= 3 && c == 0) continue; // the 11 and 10 blocks only when they have rows
        cumulative += c;
        // Only the 13 line keeps the whole percent text; the others are cut to 5 characters.
        const std::string own = cls == 1 ? pct(c) : pct(c).substr(0, 5);
        out.push_back(count(c) + "\t  " + own + "\t  " + pct(cumulative).substr(0, 5) + "\t   " +
                      std::to_string(14 - cls) + range(cls, cls));
        // The lower prizes of the same class follow on indented lines, one per prize down to 10.
        for (int k = cls + 1; k <= 4; ++k)
            out.push_back(pad + std::to_string(14 - k) + range(cls, k));
        out.emplace_back();
        if (cls == 4) {
            cumulative += e.classes[5];
            out.push_back(count(e.classes[5]) + "\t  " + pct(e.classes[5]).substr(0, 5) + "\t  " +
                          pct(cumulative) + "\t sin premio");
        }
    }
    out.emplace_back();
    return out;
}

std::vector<std::string> jumpGuaranteeLines(const std::vector<std::string>& results,
                                            const std::vector<std::string>& played,
                                            RunControl& control) {
    // mothers counts the results that share this profile.
    struct Profile {
        std::array<std::int32_t, 15> hits;
        std::int64_t mothers;
    };
    struct Hash {
        std::size_t operator()(const std::array<std::int32_t, 15>& h) const {
            std::size_t v = 1469598103934665603ull;
            for (int k = 1; k <= 14; ++k)
                v = (v ^ static_cast<std::size_t>(h[static_cast<std::size_t>(k)])) *
                    1099511628211ull;
            return v;
        }
    };
    std::vector<Profile> profiles;
    std::unordered_map<std::array<std::int32_t, 15>, std::size_t, Hash> where;
    const bool done =
        forEachProfile(results, played, control, "Calculando saltos", [&](std::size_t, auto h) {
            // Clearing the count of 0 hits makes profiles equal whenever their counts of 1 to 14
            // are equal, and the hash reads only those counts.
            h[0] = 0; // profiles are told apart by their counts of 1 to 14 hits
            // Profiles keep the order in which they first appear, which decides the order of equal
            // keys after the sort.
            const auto [it, added] = where.try_emplace(h, profiles.size());
            if (added) {
                profiles.push_back({h, 1});
            } else {
                ++profiles[it->second].mothers;
            }
        });
    if (!done) return {};
    std::vector<double> keys;
    for (const auto& p : profiles) {
        // 7 h9 + 7^2 h10 + ... + 7^6 h14
        double key = 0, weight = 7;
        for (int k = 9; k <= 14; ++k, weight *= 7)
            key += weight * p.hits[static_cast<std::size_t>(k)];
        keys.push_back(key);
    }
    // Every exchange of keys is mirrored in the profiles, so each key stays with its profile.
    exchangeSort(keys, 0, static_cast<std::ptrdiff_t>(keys.size()) - 1,
                 [&](std::ptrdiff_t i, std::ptrdiff_t j) {
                     std::swap(profiles[static_cast<std::size_t>(i)],
                               profiles[static_cast<std::size_t>(j)]);
                 });
    std::vector<std::string> out = {
        "   14    13    12    11    10     9  nCol       %       %Acum",
        "-------------------------------------------------------------"};
    const double m = static_cast<double>(results.size());
    double cumulative = 0;
    // Walks the sorted profiles backwards so the highest key comes first.
    for (std::size_t i = profiles.size(); i-- > 0;) {
        const Profile& p = profiles[i];
        std::string line;
        for (int k = 14; k >= 9; --k)
            line += padLeft(std::to_string(p.hits[static_cast<std::size_t>(k)]), 5) + " ";
        const double share = m > 0 ? static_cast<double>(p.mothers) * 100 / m : 0;
        // The cumulative share adds up the profiles already listed.
        cumulative += share;
        line += padLeft(std::to_string(p.mothers), 5) + padLeft(formatDecimal(share, 2), 10) +
                padLeft(formatDecimal(cumulative, 2), 10);
        out.push_back(line);
    }
    out.emplace_back();
    // The footer counts the distinct profiles.
    out.push_back("Saltos: " + std::to_string(profiles.size()));
    return out;
}

} // namespace trivenca
