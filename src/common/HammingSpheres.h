#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <vector>

#include "common/OutcomeIndex.h"
#include "common/ParallelFor.h"

namespace trivenca {

namespace detail {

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

// The same with the stride and count known when compiling (the lowest
// matches, whose runs are too short for a loop to pay).
template <std::uint64_t Stride, class T>
inline void sphereStepFixed(T* const* lv, int top, std::uint64_t x0) {
    for (int f = top; f >= 1; --f) {
        T* up = lv[f];
        const T* down = lv[f - 1];
        for (std::uint64_t i = 0; i < Stride; ++i) {
            const std::uint64_t a = x0 + i, b = a + Stride, c = b + Stride;
            const T va = down[a], vb = down[b], vc = down[c];
            up[a] += vb + vc;
            up[b] += va + vc;
            up[c] += va + vb;
        }
    }
}

// Matches [first, last) on the tables, whose outcomes below match `first`
// have already seen every lower match. An outcome reads as top, row, low: low
// the digits below `first` (3^first values), row those of these matches and
// top the ones above. Each piece of work is a tile of `width` consecutive low
// values across every row of one top value: the rows of the tile stay in the
// core's cache while all of these matches go over them.
template <class T>
void sphereTiles(T* const* lv, int top, int first, int last, std::uint64_t width,
                 unsigned threads) {
    const std::uint64_t low = kPow3[static_cast<std::size_t>(first)];
    const std::uint64_t rows = kPow3[static_cast<std::size_t>(last - first)];
    const std::uint64_t tops = kOutcomes / (low * rows);
    const std::uint64_t lowTiles = (low + width - 1) / width;
    parallelFor(
        tops * lowTiles,
        [&](std::uint64_t begin, std::uint64_t end) {
            for (std::uint64_t tile = begin; tile < end; ++tile) {
                const std::uint64_t t = tile / lowTiles;
                const std::uint64_t lo = (tile % lowTiles) * width;
                const std::uint64_t w = std::min(width, low - lo);
                const std::uint64_t base = t * low * rows + lo;
                for (int m = first; m < last; ++m) {
                    const std::uint64_t rowStride = kPow3[static_cast<std::size_t>(m - first)];
                    for (std::uint64_t hi = 0; hi < rows; hi += 3 * rowStride)
                        for (std::uint64_t r = 0; r < rowStride; ++r)
                            sphereStep(lv, top, base + (hi + r) * low, rowStride * low, w);
                }
            }
        },
        threads);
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
// matches 1..j. The matches go in three groups (1-5, 6-10, 11-14), each over
// pieces small enough to stay in a core's cache, so every level crosses
// memory three times instead of fourteen. Every entry sees the same additions
// in the same order however the work is split, so the sums do not depend on
// the thread count.
template <class T> void sphereSumsInPlace(T* const* lv, int top, unsigned threads = 0) {
    using namespace detail;
    if (top <= 0) return;
    // matches 1-5: blocks of 243 consecutive outcomes
    constexpr std::uint64_t block = 243;
    parallelFor(
        kOutcomes / block,
        [&](std::uint64_t begin, std::uint64_t end) {
            for (std::uint64_t h = begin; h < end; ++h) {
                const std::uint64_t base = h * block;
                for (std::uint64_t x = 0; x < block; x += 3)
                    sphereStepFixed<1>(lv, top, base + x);
                for (std::uint64_t x = 0; x < block; x += 9)
                    sphereStepFixed<3>(lv, top, base + x);
                for (std::uint64_t x = 0; x < block; x += 27)
                    sphereStepFixed<9>(lv, top, base + x);
                for (std::uint64_t x = 0; x < block; x += 81)
                    sphereStep(lv, top, base + x, 27, 27);
                sphereStep(lv, top, base, 81, 81);
            }
        },
        threads);
    // a tile's rows stay near 512 KB for five levels of doubles
    sphereTiles(lv, top, 5, 10, 27, threads);
    sphereTiles(lv, top, 10, kMatches, 128, threads);
}

// The same into `levels` (resized to maxDistance + 1 tables of
// kOutcomeTableSize entries; the spare last entry is neither read nor summed,
// it stays 0). T is an arithmetic type; with integers the sums are exact,
// with doubles they differ from a neighbour walk only by the order of the
// additions. Cost: three passes over memory per level, spread over every core.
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
