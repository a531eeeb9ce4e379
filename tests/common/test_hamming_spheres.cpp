#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <random>
#include <vector>

#include "common/HammingSpheres.h"
#include "common/OutcomeIndex.h"
#include "support/PlainSpheres.h"

namespace trivenca {
namespace {

// The plain reading: walk the neighbours of x at distance f and add them up.
template <class T> T plainSphere(const std::vector<T>& values, OutcomeIndex x, int f) {
    if (f == 0) return values[x];
    T sum{};
    forEachNeighbour(x, f, [&](OutcomeIndex y) { sum += values[y]; });
    return sum;
}

std::vector<OutcomeIndex> sampleOutcomes(std::mt19937& rng, int n) {
    std::vector<OutcomeIndex> s = {0, kOutcomes - 1, 1, kPow3[13], kPow3[7] * 2 + 5};
    std::uniform_int_distribution<OutcomeIndex> any(0, kOutcomes - 1);
    while (static_cast<int>(s.size()) < n)
        s.push_back(any(rng));
    return s;
}

TEST(HammingSpheres, DoubleSumsEqualTheNeighbourWalk) {
    std::mt19937 rng(11);
    std::uniform_real_distribution<double> u(0.0, 1.0);
    std::vector<double> values(kOutcomeTableSize, 0.0);
    for (OutcomeIndex i = 0; i < kOutcomes; ++i)
        values[i] = u(rng) * u(rng);
    values[kOutcomes] = 1e9; // the spare entry is never an outcome
    std::vector<std::vector<double>> levels;
    sphereSums(values.data(), 4, levels);
    ASSERT_EQ(levels.size(), 5u);
    for (OutcomeIndex x : sampleOutcomes(rng, 60))
        for (int f = 0; f <= 4; ++f) {
            const double plain = plainSphere(values, x, f);
            EXPECT_NEAR(levels[f][x], plain, 1e-11 * std::max(1.0, plain)) << x << " f=" << f;
        }
    for (const auto& l : levels)
        EXPECT_EQ(l[kOutcomes], 0.0);
}

// The tiled passes add the same figures in the same order as one pass per
// match and level, so every entry is the same double, on any thread count.
TEST(HammingSpheres, TiledSumsEqualOnePassPerMatchBitForBit) {
    std::mt19937 rng(23);
    std::uniform_real_distribution<double> u(0.0, 1.0);
    std::vector<double> values(kOutcomeTableSize, 0.0);
    for (OutcomeIndex i = 0; i < kOutcomes; ++i)
        values[i] = u(rng) < 0.3 ? 0.0 : u(rng) * 1e-6 / (1 + u(rng));
    std::vector<std::vector<double>> plain;
    plainSphereSums(values.data(), 4, plain);
    for (const unsigned threads : {1u, 2u, 3u}) {
        std::vector<std::vector<double>> tiled;
        sphereSums(values.data(), 4, tiled, threads);
        ASSERT_EQ(tiled.size(), plain.size());
        for (std::size_t f = 0; f < plain.size(); ++f) {
            std::size_t differ = 0;
            for (OutcomeIndex i = 0; i < kOutcomeTableSize; ++i)
                differ += tiled[f][i] != plain[f][i];
            EXPECT_EQ(differ, 0u) << "level " << f << ", " << threads << " threads";
        }
    }
}

TEST(HammingSpheres, CountsAreExactOnSparseTables) {
    // A few marked outcomes, as the user's columns of a simulation.
    std::vector<std::uint32_t> marks(kOutcomeTableSize, 0);
    const std::vector<OutcomeIndex> marked = {0, 1, 2, 3, 4782968, 1234567, 1234568, 99};
    for (OutcomeIndex m : marked)
        ++marks[m];
    ++marks[99];
    std::vector<std::vector<std::uint32_t>> levels;
    sphereSums(marks.data(), 3, levels, 3);
    std::mt19937 rng(5);
    auto probes = sampleOutcomes(rng, 40);
    for (OutcomeIndex m : marked) {
        probes.push_back(m);
        forEachNeighbour(m, 2, [&](OutcomeIndex y) {
            if (y % 97 == 0) probes.push_back(y);
        });
    }
    for (OutcomeIndex x : probes)
        for (int f = 0; f <= 3; ++f)
            EXPECT_EQ(levels[f][x], plainSphere(marks, x, f)) << x << " f=" << f;
}

TEST(HammingSpheres, OneValueSpreadsOverEachSphereSize) {
    // A single 1 is seen by exactly the C(14, f) x 2^f outcomes around it.
    std::vector<std::uint32_t> one(kOutcomeTableSize, 0);
    one[777777] = 1;
    std::vector<std::vector<std::uint32_t>> levels;
    sphereSums(one.data(), 4, levels);
    for (int f = 0; f <= 4; ++f) {
        std::uint64_t total = 0;
        for (OutcomeIndex i = 0; i < kOutcomeTableSize; ++i)
            total += levels[f][i];
        EXPECT_EQ(total, f == 0 ? 1u : neighbourCount(f)) << f;
    }
}

} // namespace
} // namespace trivenca
