#include "reduction/BruteForce.h"

#include <algorithm>
#include <bit>
#include <chrono>
#include <cstring>

#include "common/OutcomeIndex.h"
#include "common/PackedColumn.h"

namespace trivenca {

namespace {

// Maximum over rows with a fanout-64 tree: values only fall, so an update
// climbs only while it lowered its node's maximum, and each node counts the
// children holding its maximum so that most updates stop at once. Answers
// the largest value and the first row in a range holding at least a value.
class MaxIndex {
public:
    explicit MaxIndex(const std::vector<std::int32_t>& values) {
        m_levels.push_back(values);
        m_ties.emplace_back(values.size(), 1);
        while (m_levels.back().size() > 1) {
            const auto& below = m_levels.back();
            std::vector<std::int32_t> up((below.size() + 63) / 64, -1);
            std::vector<std::int32_t> ties(up.size(), 0);
            for (std::size_t i = 0; i < below.size(); ++i) {
                std::int32_t& m = up[i / 64];
                if (below[i] > m) {
                    m = below[i];
                    ties[i / 64] = 1;
                } else if (below[i] == m) {
                    ++ties[i / 64];
                }
            }
            m_levels.push_back(std::move(up));
            m_ties.push_back(std::move(ties));
        }
    }

    std::int32_t value(std::size_t i) const { return m_levels[0][i]; }
    std::int32_t max() const { return m_levels.back()[0]; }

    void lower(std::size_t i, std::int32_t v) {
        std::int32_t old = m_levels[0][i];
        if (v >= old) return;
        m_levels[0][i] = v;
        for (std::size_t l = 1; l < m_levels.size(); ++l) {
            const std::size_t p = i / 64;
            std::int32_t& parent = m_levels[l][p];
            if (parent != old) return;      // the maximum lies elsewhere
            if (--m_ties[l][p] > 0) return; // another child still holds it
            const std::size_t first = p * 64;
            const std::size_t last = std::min(first + 64, m_levels[l - 1].size());
            std::int32_t m = -1, ties = 0;
            for (std::size_t k = first; k < last; ++k) {
                const std::int32_t c = m_levels[l - 1][k];
                if (c > m) {
                    m = c;
                    ties = 1;
                } else if (c == m) {
                    ++ties;
                }
            }
            parent = m;
            m_ties[l][p] = ties;
            i = p;
        }
    }

    // First index in [from, to] whose value is at least v; npos when none.
    static constexpr std::size_t npos = static_cast<std::size_t>(-1);
    std::size_t firstAtLeast(std::size_t from, std::size_t to, std::int32_t v) const {
        if (from > to) return npos;
        return find(m_levels.size() - 1, 0, from, to, v);
    }

private:
    std::size_t find(std::size_t level, std::size_t node, std::size_t from, std::size_t to,
                     std::int32_t v) const {
        if (m_levels[level][node] < v) return npos;
        if (level == 0) return (node >= from && node <= to) ? node : npos;
        const std::size_t span = std::size_t{1} << (6 * level); // rows under one node of this level
        const std::size_t childSpan = span / 64;
        const std::size_t first = node * 64;
        const std::size_t last = std::min(first + 64, m_levels[level - 1].size());
        for (std::size_t c = first; c < last; ++c) {
            const std::size_t lo = c * childSpan, hi = lo + childSpan - 1;
            if (hi < from) continue;
            if (lo > to) break;
            if (m_levels[level - 1][c] < v) continue;
            const std::size_t r = find(level - 1, c, from, to, v);
            if (r != npos) return r;
        }
        return npos;
    }

    std::vector<std::vector<std::int32_t>> m_levels;
    std::vector<std::vector<std::int32_t>> m_ties; // children holding the node's maximum
};

// Finds the survivors within the radius of a survivor (itself excluded):
// through the outcome table when that is cheaper than looking at every
// survivor, otherwise by comparing with every survivor.
class Neighbours {
public:
    Neighbours(const std::vector<std::string>& survivors, int radius) : m_radius(radius) {
        const std::size_t n = survivors.size();
        m_packed.resize(n);
        bool plain = true;
        for (std::size_t i = 0; i < n; ++i)
            m_packed[i] = packColumn(survivors[i], &plain);
        const bool odd = !plain;
        std::uint64_t ball = 0;
        for (int d = 1; d <= radius; ++d)
            ball += neighbourCount(d);
        m_byOutcome = !odd && n > 4 * ball;
        if (odd) m_text = &survivors;
        if (!m_byOutcome) return;
        m_head.assign(kOutcomeTableSize, -1);
        m_next.assign(n, -1);
        m_outcome.resize(n);
        for (std::size_t i = n; i-- > 0;) {
            const OutcomeIndex o = encodeOutcome(survivors[i].data());
            m_outcome[i] = o;
            m_unique = m_unique && m_head[o] < 0;
            m_next[i] = m_head[o];
            m_head[o] = static_cast<std::int32_t>(i);
        }
    }

    // f(k) for every survivor k != i within the radius of i.
    template <class F> void forEach(std::size_t i, F&& f) const {
        if (m_byOutcome) {
            for (std::int32_t k = m_head[m_outcome[i]]; k >= 0;
                 k = m_next[static_cast<std::size_t>(k)])
                if (static_cast<std::size_t>(k) != i) f(static_cast<std::size_t>(k));
            if (m_unique) { // one survivor an outcome: no chain to follow
                forEachWithin(m_outcome[i], m_radius, [&](OutcomeIndex o, int) {
                    const std::int32_t k = m_head[o];
                    if (k >= 0) f(static_cast<std::size_t>(k));
                });
                return;
            }
            forEachWithin(m_outcome[i], m_radius, [&](OutcomeIndex o, int) {
                for (std::int32_t k = m_head[o]; k >= 0; k = m_next[static_cast<std::size_t>(k)])
                    f(static_cast<std::size_t>(k));
            });
            return;
        }
        const std::size_t n = m_packed.size();
        if (m_text) {
            const std::string& a = (*m_text)[i];
            for (std::size_t k = 0; k < n; ++k) {
                if (k == i) continue;
                int d = 0;
                for (int m = 0; m < kMatches && d <= m_radius; ++m)
                    d +=
                        a[static_cast<std::size_t>(m)] != (*m_text)[k][static_cast<std::size_t>(m)];
                if (d <= m_radius) f(k);
            }
            return;
        }
        const std::uint32_t a = m_packed[i];
        for (std::size_t k = 0; k < n; ++k)
            if (k != i && packedDistance(a, m_packed[k]) <= m_radius) f(k);
    }

private:
    int m_radius;
    bool m_byOutcome = false;
    bool m_unique = true; // no two survivors share an outcome
    std::vector<std::uint32_t> m_packed;
    const std::vector<std::string>* m_text = nullptr;
    std::vector<std::int32_t> m_head, m_next;
    std::vector<OutcomeIndex> m_outcome;
};

} // namespace

// What every attempt over the same survivors shares: how to find the
// neighbours of a survivor and how many it has.
struct CoveringIndex::Impl {
    Neighbours near;
    std::vector<std::int32_t> counts;
    Impl(const std::vector<std::string>& survivors, int radius)
        : near(survivors, radius), counts(survivors.size(), 0) {
        for (std::size_t i = 0; i < survivors.size(); ++i)
            near.forEach(i, [&](std::size_t) { ++counts[i]; });
    }
};

CoveringIndex::CoveringIndex(const std::vector<std::string>& survivors, int radius)
    : m_impl(std::make_unique<Impl>(survivors, radius)) {}
CoveringIndex::~CoveringIndex() = default;
std::size_t CoveringIndex::size() const {
    return m_impl->counts.size();
}

AttemptResult bruteForceAttempt(const std::vector<std::string>& survivors, int radius,
                                int tolerance, double percent, ReductionRng& rng,
                                const std::atomic<bool>* stop) {
    return bruteForceAttempt(CoveringIndex(survivors, radius), tolerance, percent, rng, stop);
}

AttemptResult bruteForceAttempt(const CoveringIndex& covering, int tolerance, double percent,
                                ReductionRng& rng, const std::atomic<bool>* stop,
                                const std::function<void(std::int32_t)>& onPick) {
    const std::size_t n = covering.size();
    AttemptResult r;
    r.status.assign(n, '0');
    if (n == 0) return r;
    const Neighbours& near = covering.m_impl->near;
    MaxIndex index(covering.m_impl->counts);

    double covered = 0;
    const double target = percent * static_cast<double>(n) / 100.0;
    // a survivor that stops being free: its free neighbours lose it
    const auto take = [&](std::size_t i, char mark) {
        r.status[i] = mark;
        index.lower(i, -1);
        covered += 1;
        near.forEach(i, [&](std::size_t k) {
            if (r.status[k] == '0') index.lower(k, index.value(k) - 1);
        });
    };

    std::int32_t previous = -1;
    // at least one pick, then until the share is covered
    do {
        if (stop && stop->load(std::memory_order_relaxed)) break;
        // The scan in row order stops at the first row reaching the previous
        // pick's best count (counts only fall, none can be higher); rows past
        // it count 0.
        std::size_t scanned = n - 1;
        std::int32_t best = index.max();
        if (previous >= 0) {
            const std::size_t stopAt = index.firstAtLeast(0, n - 1, previous);
            if (stopAt != MaxIndex::npos) {
                scanned = stopAt;
                best = previous;
            }
        }
        if (best > 0) {
            const std::int32_t threshold = tolerance < best ? best - tolerance : best;
            std::uniform_int_distribution<std::size_t> start(0, n - 1);
            const std::size_t j = start(rng);
            std::size_t pick =
                j <= scanned ? index.firstAtLeast(j, scanned, threshold) : MaxIndex::npos;
            if (pick == MaxIndex::npos)
                pick = index.firstAtLeast(0, std::min(j == 0 ? 0 : j - 1, scanned), threshold);
            r.chosen.push_back(static_cast<std::int32_t>(pick));
            std::vector<std::size_t> newlyCovered;
            near.forEach(pick, [&](std::size_t k) {
                if (r.status[k] == '0') newlyCovered.push_back(k);
            });
            take(pick, 'R');
            for (std::size_t k : newlyCovered)
                take(k, 'N');
            previous = best;
            if (onPick) onPick(static_cast<std::int32_t>(r.chosen.size()));
        } else {
            // nothing free has a free neighbour: the free rows are chosen in
            // order while the share is not reached, and the attempt ends
            for (std::size_t i = 0; i < n; ++i) {
                if (r.status[i] != '0') continue;
                if (covered <= target) {
                    r.status[i] = 'R';
                    covered += 1;
                    r.chosen.push_back(static_cast<std::int32_t>(i));
                }
            }
            break;
        }
    } while (covered < static_cast<double>(n) && covered < target);
    return r;
}

void packSurvivors(ColumnStore& store) {
    std::int32_t next = 0;
    for (std::int32_t r = 1; r <= store.DevelopedCount; ++r) {
        ColumnRow& row = store.ReductionList[r];
        std::memset(&row[1], '0', 15);
    }
    for (std::int32_t r = 1; r <= store.DevelopedCount; ++r) {
        if (!store.isLive(r)) continue;
        ++next;
        std::memcpy(&store.ReductionList[next][1], &store.DevelopedList[r][1], kMatches);
    }
    store.SurvivorCount = next;
}

void markAttempt(ColumnStore& store, const std::vector<char>& status) {
    for (std::size_t i = 0; i < status.size(); ++i)
        store.ReductionList[static_cast<std::int32_t>(i + 1)][kStatusCell] = status[i];
}

BruteForceOutcome runBruteForce(ColumnStore& store, const BruteForceSettings& s, ReductionRng& rng,
                                RunControl& control, const std::function<double()>& secondsElapsed,
                                const std::function<void(const BruteForceProgress&)>& report) {
    BruteForceOutcome out;
    out.wanted = s.wanted;
    out.percent = s.percent;
    const int budget = s.timeBudget ? s.budget * 60 : s.budget; // Evueltas
    int counter = 0;                                            // AttemptCounter
    double relaxedAt = 0;

    packSurvivors(store);
    // Above any attempt: a fixed start (200000) would never be beaten by a set
    // needing more columns, and such a run could neither relax nor end.
    out.best = store.SurvivorCount + 1;
    store.BestReduction = out.best;
    std::vector<std::string> survivors;
    survivors.reserve(static_cast<std::size_t>(store.SurvivorCount));
    for (std::int32_t r = 1; r <= store.SurvivorCount; ++r)
        survivors.emplace_back(&store.ReductionList[r][1], kMatches);
    // the survivors and their neighbours stay the same from attempt to attempt
    const CoveringIndex covering(survivors, s.radius);

    BruteForceProgress state;
    state.best = out.best;
    state.wanted = out.wanted;
    state.percent = out.percent;
    const auto tell = [&] {
        if (report) report(state);
        state.relaxed = false;
    };
    tell();
    // between picks only now and then: a pick can take microseconds
    auto lastPickReport = std::chrono::steady_clock::now();
    const std::function<void(std::int32_t)> onPick = [&](std::int32_t) {
        ++state.picks;
        if (!report || (state.picks & 63) != 0) return;
        const auto now = std::chrono::steady_clock::now();
        if (now - lastPickReport < std::chrono::milliseconds(100)) return;
        lastPickReport = now;
        if (s.timeBudget && !state.budgetSpent)
            state.counter = static_cast<int>((secondsElapsed() - relaxedAt) / 5) * 5;
        tell();
    };

    while (true) {
        // F7 ends the search after the attempt in progress
        const AttemptResult a =
            bruteForceAttempt(covering, s.tolerance, out.percent, rng, nullptr, onPick);
        out.lastChosen = static_cast<std::int32_t>(a.chosen.size());
        ++out.attempts;
        if (!s.timeBudget) ++counter;
        if (s.timeBudget) counter = static_cast<int>((secondsElapsed() - relaxedAt) / 5) * 5;
        out.chosen.clear();
        for (std::int32_t i : a.chosen)
            out.chosen.push_back(survivors[static_cast<std::size_t>(i)]);
        if (out.lastChosen < out.best) {
            out.best = out.lastChosen;
            out.bestChosen = out.chosen;
            out.bestStatus = a.status;
        }
        store.BestReduction = out.best;
        markAttempt(store, a.status);
        state.relaxed = false;
        if (counter > budget && out.wanted < out.best) {
            if (s.relaxColumns) {
                out.wanted += s.step;
            } else {
                out.percent -= s.step;
            }
            counter = 0;
            relaxedAt = secondsElapsed();
            state.relaxed = true;
        }
        if (out.wanted > out.best) out.wanted = out.best;
        state.counter = counter;
        state.attempts = out.attempts;
        state.best = out.best;
        state.lastChosen = out.lastChosen;
        state.wanted = out.wanted;
        state.percent = out.percent;
        // past the budget the search only tries to reach the best again
        state.budgetSpent = counter > budget;
        tell();
        control.progress(state.budgetSpent
                             ? "Encontrando las " + std::to_string(out.best) + " columnas."
                             : "Buscando " + std::to_string(out.wanted) + " columnas; mejor " +
                                   std::to_string(out.best),
                         std::min(0.99, static_cast<double>(counter) / std::max(1, budget)));
        if (out.wanted >= out.lastChosen) break;
        if (control.stopRequested()) {
            out.cancelled = true;
            break;
        }
    }
    control.progress("Reducción terminada", 1.0);
    return out;
}

} // namespace trivenca
