#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <vector>

#include "common/OutcomeIndex.h"
#include "common/ParallelFor.h"

namespace trivenca {

namespace detail {

// The low matches fill blocks of 3^7 outcomes that stay in the core's cache
// for all seven; the high seven are walked in tiles of a few consecutive low
// positions across every combination of the high digits, which fits the cache
// as well. So each level crosses memory twice instead of fourteen times.
inline constexpr int kLowMatches = 7;
inline constexpr std::uint64_t kLowBlock = 2187; // 3^7
inline constexpr std::uint64_t kHighRows = kOutcomes / kLowBlock;
inline constexpr std::uint64_t kTileWidth = 8;

// One match on `count` consecutive triples from x0 (their digit at the match
// is 0 at x0 .. x0 + count - 1): every level from the top down reads the level
// below as it was before this match.
template <class T>
inline void sphereStep(T* const* lv, int top, std::uint64_t x0, std::uint64_t stride,
                       std::uint64_t count) {
    for (int f = top; f >= 1; --f) {
        T* up = lv[f];
        const T* down = lv[f - 1];
        for (std::uint64_t i = 0; i < count; ++i) {
            const std::uint64_t a = x0 + i, b = a + stride, c = b + stride;
            const T va = down[a], vb = down[b], vc = down[c];
            up[a] += vb + vc;
            up[b] += va + vc;
            up[c] += va + vb;
        }
    }
}

} // namespace detail

// Sums of a per-outcome value over Hamming spheres, for all 3^14 outcomes at
// once, in place: lv[0] holds the values and lv[1..top] are zero on entry;
// after the call, lv[f][x] is the sum of the values at every outcome y at
// exactly f signs from x (f = 0..top, 0..14). Each array has at least
// kOutcomes entries; entries past them are neither read nor written.
//
// Works one match at a time: after matches 1..j, lv[f][x] holds the sum over
// the y that agree with x past match j and differ from it in exactly f of
// matches 1..j. Every entry sees the same additions in the same order however
// the work is split, so the sums do not depend on the thread count.
template <class T> void sphereSumsInPlace(T* const* lv, int top, unsigned threads = 0) {
    using namespace detail;
    if (top <= 0) return;
    parallelFor(
        kHighRows,
        [&](std::uint64_t begin, std::uint64_t end) {
            for (std::uint64_t h = begin; h < end; ++h) {
                const std::uint64_t base = h * kLowBlock;
                for (int m = 0; m < kLowMatches; ++m) {
                    const std::uint64_t stride = kPow3[static_cast<std::size_t>(m)];
                    for (std::uint64_t hi = 0; hi < kLowBlock; hi += 3 * stride)
                        sphereStep(lv, top, base + hi, stride, stride);
                }
            }
        },
        threads);
    constexpr std::uint64_t tiles = (kLowBlock + kTileWidth - 1) / kTileWidth;
    parallelFor(
        tiles,
        [&](std::uint64_t begin, std::uint64_t end) {
            for (std::uint64_t tile = begin; tile < end; ++tile) {
                const std::uint64_t lo = tile * kTileWidth;
                const std::uint64_t width = std::min(kTileWidth, kLowBlock - lo);
                for (int m = kLowMatches; m < kMatches; ++m) {
                    const std::uint64_t rowStride =
                        kPow3[static_cast<std::size_t>(m - kLowMatches)];
                    const std::uint64_t stride = rowStride * kLowBlock;
                    for (std::uint64_t hi = 0; hi < kHighRows; hi += 3 * rowStride)
                        for (std::uint64_t r = 0; r < rowStride; ++r)
                            sphereStep(lv, top, (hi + r) * kLowBlock + lo, stride, width);
                }
            }
        },
        threads);
}

// The same into `levels` (resized to maxDistance + 1 tables of
// kOutcomeTableSize entries; the spare last entry is neither read nor summed,
// it stays 0). T is an arithmetic type; with integers the sums are exact,
// with doubles they differ from a neighbour walk only by the order of the
// additions. Cost: two passes over memory per level, spread over every core.
template <class T>
void sphereSums(const T* values, int maxDistance, std::vector<std::vector<T>>& levels,
                unsigned threads = 0) {
    const int top = maxDistance;
    levels.resize(static_cast<std::size_t>(top) + 1);
    std::vector<T*> lv(static_cast<std::size_t>(top) + 1);
    for (int f = 0; f <= top; ++f) {
        auto& l = levels[static_cast<std::size_t>(f)];
        l.assign(kOutcomeTableSize, T{});
        if (f == 0) std::copy(values, values + kOutcomes, l.begin());
        lv[static_cast<std::size_t>(f)] = l.data();
    }
    sphereSumsInPlace(lv.data(), top, threads);
}

} // namespace trivenca
