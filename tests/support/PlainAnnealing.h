#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "reduction/Annealing.h"
#include "support/PlainCovering.h"

namespace trivenca::test {

// The plain reading of a move's coverage: adding or removing a reducing
// column compares it with every survivor, position by position, stopping as
// soon as the distance passes the radius. The fast model must count exactly
// as this does.
class PlainCoverage final : public CoverageModel {
public:
    PlainCoverage(const AnnealingCandidates& candidates, int radius)
        : m_candidates(candidates), m_radius(radius), m_counts(candidates.internal.size(), 0) {}

    void add(std::int32_t candidate) override {
        const std::string& a = m_candidates[static_cast<std::size_t>(candidate)];
        for (std::size_t k = 0; k < m_counts.size(); ++k)
            if (plainDistance(a, m_candidates.internal[k], m_radius) <= m_radius)
                if (m_counts[k]++ == 0) ++m_covered;
    }
    void remove(std::int32_t candidate) override {
        const std::string& a = m_candidates[static_cast<std::size_t>(candidate)];
        for (std::size_t k = 0; k < m_counts.size(); ++k)
            if (plainDistance(a, m_candidates.internal[k], m_radius) <= m_radius)
                if (--m_counts[k] == 0) --m_covered;
    }
    std::int64_t covered() const override { return m_covered; }
    std::int32_t count(std::int32_t internal) const override {
        return m_counts[static_cast<std::size_t>(internal)];
    }

private:
    const AnnealingCandidates& m_candidates;
    int m_radius;
    std::vector<std::int32_t> m_counts;
    std::int64_t m_covered = 0;
};

// Coverage counts of a solution computed from nothing.
inline std::vector<std::int32_t> recount(const AnnealingCandidates& candidates,
                                         const std::vector<std::int32_t>& slots, int radius) {
    std::vector<std::int32_t> counts(candidates.internal.size(), 0);
    for (const std::int32_t s : slots)
        for (std::size_t k = 0; k < counts.size(); ++k)
            if (plainDistance(candidates[static_cast<std::size_t>(s)], candidates.internal[k],
                              radius) <= radius)
                ++counts[k];
    return counts;
}

} // namespace trivenca::test
