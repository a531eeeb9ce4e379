/*
 * Gives the reference for the random covering reduction: a capped 14-position distance and one
 * greedy attempt. The attempt marks each row in status as free '0', picked 'R' or covered 'N', and
 * returns the picked row indices in pick order. The caller supplies the generator, so the same
 * seed reproduces the same picks.
 */
#pragma once

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "reduction/BruteForce.h"

namespace trivenca::test {

inline int plainDistance(const std::string& a, const std::string& b, int limit) {
    int d = 0;
    // The loop stops once d passes limit, so a far pair returns limit + 1 and only the test d <=
    // limit is meaningful.
    for (int m = 0; m < 14 && d <= limit; ++m)
        d += a[static_cast<std::size_t>(m)] != b[static_cast<std::size_t>(m)];
    return d;
}

// The plain reading of one attempt of the random covering: every pick
// recounts, for each free candidate in row order, the free rows within the
// radius (all pairs), stopping at the previous pick's maximum. The fast
// engine must choose exactly as this does for the same random stream.
inline std::vector<std::int32_t> plainCoveringAttempt(const std::vector<std::string>& rows,
                                                      int radius, int tolerance, double percent,
                                                      ReductionRng& rng,
                                                      std::vector<char>& status) {
    const std::size_t n = rows.size();
    status.assign(n, '0');
    std::vector<std::int32_t> chosen;
    if (n == 0) return chosen;
    std::vector<int> counts(n);
    double covered = 0;
    int previous = -1;
    do {
        std::fill(counts.begin(), counts.end(), 0);
        int best = 0;
        for (std::size_t j = 0; j < n; ++j) {
            if (status[j] != '0') continue;
            int c = 0;
            for (std::size_t k = 0; k < n; ++k)
                if (status[k] == '0' && plainDistance(rows[j], rows[k], radius) <= radius) ++c;
            // Minus one because a row is always within the radius of itself.
            counts[j] = c - 1;
            best = std::max(best, counts[j]);
            // The free set only shrinks, so no count can exceed the previous maximum; reaching it
            // ends the scan, and later rows keep count 0.
            if (counts[j] == previous) break;
        }
        if (best > 0) {
            // With best 5 and tolerance 2, any count of 3 or more qualifies; a tolerance of best
            // or more leaves only the best.
            const int threshold = tolerance < best ? best - tolerance : best;
            std::uniform_int_distribution<std::size_t> start(0, n - 1);
            std::size_t j = start(rng);
            while (counts[j] < threshold)
                j = (j + 1) % n;
            status[j] = 'R';
            covered += 1;
            chosen.push_back(static_cast<std::int32_t>(j));
            for (std::size_t k = 0; k < n; ++k)
                if (status[k] == '0' && plainDistance(rows[j], rows[k], radius) <= radius) {
                    status[k] = 'N';
                    covered += 1;
                }
            previous = best;
        } else {
            for (std::size_t i = 0; i < n; ++i)
                if (status[i] == '0' && covered <= percent * static_cast<double>(n) / 100.0) {
                    status[i] = 'R';
                    covered += 1;
                    chosen.push_back(static_cast<std::int32_t>(i));
                }
            break;
        }
    } while (covered < static_cast<double>(n) &&
             covered < percent * static_cast<double>(n) / 100.0);
    return chosen;
}

} // namespace trivenca::test
