// The insides of the cover space and the cover counts, shared by their own
// code (OptimalCoverSpace.cpp) and the search of the optimal reduction
// (OptimalCover.cpp), which works on them directly; not for use elsewhere.
#pragma once

#include <array>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

#include "common/Sign.h"
#include "reduction/OptimalCover.h"

namespace trivenca {

struct CoverSpace::Impl {
    int radius = 1;
    std::array<std::uint32_t, kMatches> radix{};
    std::array<std::uint32_t, kMatches> stride{};
    std::array<std::string, kMatches> signs;
    std::vector<int> free; // matches with more than one sign
    std::uint32_t points = 1;
    std::uint32_t ball = 1;
    std::vector<std::int32_t> sid;
    std::vector<std::uint32_t> survivors;
    std::int32_t bound = 1;
    // ball lists, when they fit
    bool lists = false;
    std::vector<std::uint32_t> ballItems;

    template <class F> void enumerate(std::uint32_t point, F&& f) const {
        std::array<std::uint32_t, kMatches> digit{};
        for (const int m : free)
            digit[static_cast<std::size_t>(m)] =
                point / stride[static_cast<std::size_t>(m)] % radix[static_cast<std::size_t>(m)];
        f(point);
        step(point, digit, 0, radius, f);
    }

    template <class F>
    void step(std::uint32_t value, const std::array<std::uint32_t, kMatches>& digit,
              std::size_t from, int left, F& f) const {
        for (std::size_t j = from; j < free.size(); ++j) {
            const auto m = static_cast<std::size_t>(free[j]);
            const std::uint32_t base = value - digit[m] * stride[m];
            for (std::uint32_t alt = 0; alt < radix[m]; ++alt) {
                if (alt == digit[m]) continue;
                const std::uint32_t v = base + alt * stride[m];
                f(v);
                if (left > 1) step(v, digit, j + 1, left - 1, f);
            }
        }
    }

    template <class F> void forBall(std::uint32_t point, F&& f) const {
        if (lists) {
            const std::uint32_t* p = ballItems.data() + std::uint64_t{point} * ball;
            for (std::uint32_t i = 0; i < ball; ++i)
                f(p[i]);
            return;
        }
        enumerate(point, f);
    }

    std::uint32_t pointOf(const std::string& c) const {
        std::uint32_t p = 0;
        for (int m = 0; m < kMatches; ++m) {
            const auto mi = static_cast<std::size_t>(m);
            const std::size_t at = signs[mi].find(c[mi]);
            if (at == std::string::npos)
                throw std::invalid_argument("La columna " + c.substr(0, kMatches) +
                                            " no está en la base de la reducción.");
            p += static_cast<std::uint32_t>(at) * stride[mi];
        }
        return p;
    }
};

// Per survivor: count of covering slots and the sum of their numbers (the
// one slot when the count is 1); per slot: the survivors only it covers.
struct CoverCounts::Impl {
    const CoverSpace::Impl& space;
    std::vector<std::uint32_t> points;
    std::vector<std::uint16_t> count;
    std::vector<std::uint32_t> sole;
    std::vector<std::int32_t> loss;
    // the same loss with every survivor counted by its weight
    std::vector<std::int64_t> weight;
    std::vector<std::int64_t> wloss;
    std::vector<std::int32_t> uncovered;
    std::vector<std::int32_t> position; // in `uncovered`, -1 when covered

    explicit Impl(const CoverSpace::Impl& s)
        : space(s), count(s.survivors.size(), 0), sole(s.survivors.size(), 0),
          weight(s.survivors.size(), 1), position(s.survivors.size(), -1) {
        uncovered.reserve(s.survivors.size());
        for (std::size_t i = 0; i < s.survivors.size(); ++i) {
            position[i] = static_cast<std::int32_t>(i);
            uncovered.push_back(static_cast<std::int32_t>(i));
        }
    }

    // Survivors left uncovered weigh more after every move, so that the
    // search turns to those it keeps missing.
    void raiseUncovered() {
        for (const std::int32_t k : uncovered)
            ++weight[static_cast<std::size_t>(k)];
    }

    void cover(std::int32_t k) {
        const std::int32_t at = position[static_cast<std::size_t>(k)];
        const std::int32_t last = uncovered.back();
        uncovered[static_cast<std::size_t>(at)] = last;
        position[static_cast<std::size_t>(last)] = at;
        uncovered.pop_back();
        position[static_cast<std::size_t>(k)] = -1;
    }
    void uncover(std::int32_t k) {
        position[static_cast<std::size_t>(k)] = static_cast<std::int32_t>(uncovered.size());
        uncovered.push_back(k);
    }

    void add(std::uint32_t slot, std::uint32_t point) {
        space.forBall(point, [&](std::uint32_t q) {
            const std::int32_t k = space.sid[q];
            if (k < 0) return;
            const auto ki = static_cast<std::size_t>(k);
            const std::uint16_t c = count[ki];
            if (c == 0) {
                cover(k);
                ++loss[slot];
                wloss[slot] += weight[ki];
            } else if (c == 1) {
                --loss[sole[ki]];
                wloss[sole[ki]] -= weight[ki];
            }
            count[ki] = static_cast<std::uint16_t>(c + 1);
            sole[ki] += slot;
        });
    }
    void remove(std::uint32_t slot, std::uint32_t point) {
        space.forBall(point, [&](std::uint32_t q) {
            const std::int32_t k = space.sid[q];
            if (k < 0) return;
            const auto ki = static_cast<std::size_t>(k);
            const std::uint16_t c = --count[ki];
            sole[ki] -= slot;
            if (c == 0) {
                uncover(k);
                --loss[slot];
                wloss[slot] -= weight[ki];
            } else if (c == 1) {
                ++loss[sole[ki]];
                wloss[sole[ki]] += weight[ki];
            }
        });
    }
    // Slot `from` is numbered `to` from now on.
    void renumber(std::uint32_t from, std::uint32_t to) {
        space.forBall(points[from], [&](std::uint32_t q) {
            const std::int32_t k = space.sid[q];
            if (k < 0) return;
            sole[static_cast<std::size_t>(k)] += to - from;
        });
        points[to] = points[from];
        loss[to] = loss[from];
        wloss[to] = wloss[from];
    }
};

} // namespace trivenca
