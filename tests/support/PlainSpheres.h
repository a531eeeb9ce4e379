#pragma once

// The sphere sums as the engine first did them: one pass over every outcome
// per match and level. The tests hold the tiled sums to these bit for bit and
// the benchmarks time both.
#include <algorithm>
#include <cstdint>
#include <vector>

#include "common/OutcomeIndex.h"
#include "common/ParallelFor.h"

namespace trivenca {

template <class T>
void plainSphereSums(const T* values, int maxDistance, std::vector<std::vector<T>>& levels,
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
