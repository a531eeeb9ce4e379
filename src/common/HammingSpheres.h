#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "common/OutcomeIndex.h"
#include "common/ParallelFor.h"

namespace trivenca {

// Sums of a per-outcome value over Hamming spheres, for all 3^14 outcomes at
// once: after the call, levels[f][x] is the sum of values[y] over every
// outcome y at exactly f signs from x, f = 0..maxDistance (0..14; 4 in
// practice). `values` and each level have kOutcomeTableSize entries; the spare
// last entry is neither read nor summed (it stays 0).
//
// Works one match at a time: after matches 1..j, levels[f][x] holds the sum
// over the y that agree with x past match j and differ from it in exactly f of
// matches 1..j. Cost: 14 passes over the index space per level, spread over
// every core; memory: the levels themselves. T is an arithmetic type; with
// integers the sums are exact, with doubles they differ from a neighbour walk
// only by the order of the additions.
template <class T>
void sphereSums(const T* values, int maxDistance, std::vector<std::vector<T>>& levels,
                unsigned threads = 0) {
    const int top = maxDistance;
    levels.resize(static_cast<std::size_t>(top) + 1);
    for (int f = 0; f <= top; ++f) {
        auto& l = levels[static_cast<std::size_t>(f)];
        l.assign(kOutcomeTableSize, T{});
        if (f == 0) std::copy(values, values + kOutcomes, l.begin());
    }
    if (top == 0) return;
    std::vector<T*> lv(static_cast<std::size_t>(top) + 1);
    for (int f = 0; f <= top; ++f)
        lv[static_cast<std::size_t>(f)] = levels[static_cast<std::size_t>(f)].data();

    constexpr std::uint64_t triples = kOutcomes / 3;
    for (int m = 0; m < kMatches; ++m) {
        const std::uint64_t stride = kPow3[static_cast<std::size_t>(m)];
        parallelFor(
            triples,
            [&](std::uint64_t begin, std::uint64_t end) {
                std::uint64_t hi = begin / stride, lo = begin % stride;
                for (std::uint64_t t = begin; t < end;) {
                    // one run of consecutive triples sharing the higher digits
                    const std::uint64_t run = std::min(stride - lo, end - t);
                    const std::uint64_t x0 = hi * 3 * stride + lo;
                    // higher levels first: each reads the level below as it
                    // was before this match
                    for (int f = top; f >= 1; --f) {
                        T* up = lv[static_cast<std::size_t>(f)];
                        const T* down = lv[static_cast<std::size_t>(f) - 1];
                        for (std::uint64_t i = 0; i < run; ++i) {
                            const std::uint64_t a = x0 + i, b = a + stride, c = b + stride;
                            const T va = down[a], vb = down[b], vc = down[c];
                            up[a] += vb + vc;
                            up[b] += va + vc;
                            up[c] += va + vb;
                        }
                    }
                    t += run;
                    lo += run;
                    if (lo == stride) {
                        lo = 0;
                        ++hi;
                    }
                }
            },
            threads);
    }
}

} // namespace trivenca
