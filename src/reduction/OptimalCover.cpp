// The search of the optimal reduction: a local search over covers of a
// fixed size (moves, tabu list, restarts), its greedy start, the searches
// run side by side and the smaller box solved first. The space it searches
// is in OptimalCoverSpace.cpp.
#include "reduction/OptimalCover.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <limits>
#include <mutex>
#include <stdexcept>

#include "common/OutcomeIndex.h"
#include "common/ParallelFor.h"
#include "common/Sign.h"
#include "reduction/BruteForce.h"
#include "reduction/OptimalCoverSpace.h"

namespace trivenca {

namespace {

// Covers up to this many columns look at every slot for the one to give
// up; larger ones at this many drawn at random.
constexpr std::size_t kScanAll = 4096;
constexpr std::size_t kScanSample = 1024;

std::uint64_t splitMix(std::uint64_t& x) {
    std::uint64_t z = (x += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

// Uniform in 0..n-1 (n > 0) from one draw.
std::uint64_t below(ReductionRng& rng, std::uint64_t n) {
    return static_cast<std::uint64_t>(
        (static_cast<unsigned __int128>(rng()) * static_cast<unsigned __int128>(n)) >> 64);
}

} // namespace

namespace {

using Clock = std::chrono::steady_clock;

// What the searches share: the best cover, the flags that end them, the
// progress reports.
struct Shared {
    Shared(const CoverSpace& space, const OptimalSettings& settings, RunControl& control,
           const std::function<void(const OptimalProgress&)>& onProgress)
        : space(space), settings(settings), control(control), onProgress(onProgress) {}

    const CoverSpace& space;
    const OptimalSettings& settings;
    RunControl& control;
    const std::function<void(const OptimalProgress&)>& onProgress;
    Clock::time_point started = Clock::now();
    std::mutex mutex;
    std::vector<std::uint32_t> best; // guarded by mutex
    std::atomic<std::int32_t> bestSize{0};
    std::atomic<bool> over{false};
    std::atomic<int> end{static_cast<int>(OptimalResult::End::Moves)};
    std::atomic<std::int64_t> moves{0};
    std::atomic<std::int64_t> lastReport{0}; // milliseconds since the start
    bool quiet = false;                      // a search for a first cover: text only
    std::atomic<double> lastBetter{0};       // seconds, when the best last shrank

    double seconds() const { return std::chrono::duration<double>(Clock::now() - started).count(); }
    void finish(OptimalResult::End e) {
        bool expected = false;
        if (over.compare_exchange_strong(expected, true)) end = static_cast<int>(e);
    }
    // Takes a full cover when it is the smallest so far.
    void offer(const std::vector<std::uint32_t>& cover) {
        {
            std::lock_guard lock(mutex);
            if (!best.empty() && cover.size() >= best.size()) return;
            best = cover;
            bestSize = static_cast<std::int32_t>(cover.size());
            lastBetter = seconds();
        }
        const auto n = static_cast<std::int32_t>(cover.size());
        if (n <= space.lowerBound()) finish(OptimalResult::End::Optimal);
        if (settings.wanted > 0 && n <= settings.wanted) finish(OptimalResult::End::Wanted);
    }
    std::vector<std::uint32_t> bestCover() {
        std::lock_guard lock(mutex);
        return best;
    }
    // Checks the clock and the stop flag; false once the search is over.
    bool goOn() {
        if (over) return false;
        if (control.stopRequested()) finish(OptimalResult::End::Stopped);
        const double now = seconds();
        if (settings.seconds > 0 && now >= settings.seconds) finish(OptimalResult::End::Time);
        if (settings.stallSeconds > 0 && now - lastBetter.load() >= settings.stallSeconds)
            finish(OptimalResult::End::Time);
        return !over;
    }
    void report(std::int32_t size, std::int64_t uncovered) {
        const double now = seconds();
        const auto ms = static_cast<std::int64_t>(now * 1000);
        std::int64_t last = lastReport.load();
        if (ms - last < 250 || !lastReport.compare_exchange_strong(last, ms)) return;
        OptimalProgress p;
        p.size = size;
        p.uncovered = uncovered;
        p.best = bestSize;
        p.seconds = now;
        p.moves = moves;
        p.preparing = quiet;
        std::lock_guard lock(mutex);
        if (onProgress) onProgress(p);
        if (quiet) {
            control.progress(optimalProgressText(p), 0.0);
            return;
        }
        control.progress(optimalProgressText(p),
                         settings.seconds > 0 ? std::min(0.99, now / settings.seconds) : 0.0);
    }
};

// A randomised greedy cover: an uncovered survivor at random, the point of
// its ball that covers most uncovered survivors; then slots that cover
// nothing alone go.
std::vector<std::uint32_t> greedyCover(const CoverSpace::Impl& s, ReductionRng& rng,
                                       Shared& shared) {
    std::vector<std::uint16_t> count(s.survivors.size(), 0);
    std::vector<std::int32_t> free(s.survivors.size()), position(s.survivors.size());
    for (std::size_t i = 0; i < free.size(); ++i)
        free[i] = position[i] = static_cast<std::int32_t>(i);
    std::vector<std::uint32_t> cover;
    std::int64_t steps = 0;
    while (!free.empty()) {
        if (++steps % 256 == 0 && !shared.goOn()) return {};
        const std::int32_t u = free[below(rng, free.size())];
        std::uint32_t pick = s.survivors[static_cast<std::size_t>(u)];
        std::int32_t most = -1;
        std::uint64_t ties = 0;
        s.forBall(s.survivors[static_cast<std::size_t>(u)], [&](std::uint32_t c) {
            std::int32_t gain = 0;
            s.forBall(c, [&](std::uint32_t q) {
                const std::int32_t k = s.sid[q];
                if (k >= 0 && count[static_cast<std::size_t>(k)] == 0) ++gain;
            });
            if (gain > most) {
                most = gain;
                pick = c;
                ties = 1;
            } else if (gain == most && below(rng, ++ties) == 0) {
                pick = c;
            }
        });
        cover.push_back(pick);
        s.forBall(pick, [&](std::uint32_t q) {
            const std::int32_t k = s.sid[q];
            if (k < 0) return;
            const auto ki = static_cast<std::size_t>(k);
            if (count[ki]++ == 0) {
                const std::int32_t at = position[ki];
                const std::int32_t last = free.back();
                free[static_cast<std::size_t>(at)] = last;
                position[static_cast<std::size_t>(last)] = at;
                free.pop_back();
            }
        });
    }
    return cover;
}

class Search {
public:
    Search(Shared& shared, std::uint64_t seed)
        : m_shared(shared), m_s(shared.space.impl()), m_counts(shared.space), m_c(m_counts.impl()),
          m_rng(seed), m_played(m_s.points, 0), m_overlap() {}

    void run(std::vector<std::uint32_t> start);

private:
    // Drops slots covering nothing alone, then offers the cover.
    void prune();
    void dropSlot(std::int32_t slot);
    void load(const std::vector<std::uint32_t>& cover);
    void restart(bool found = false);
    bool move();
    bool tabu(std::uint32_t point) const {
        return std::find(m_tabu.begin(), m_tabu.end(), point) != m_tabu.end();
    }

    Shared& m_shared;
    const CoverSpace::Impl& m_s;
    CoverCounts m_counts;
    CoverCounts::Impl& m_c;
    ReductionRng m_rng;
    std::vector<std::uint16_t> m_played;
    std::vector<std::int64_t> m_overlap; // per slot, zero between uses
    std::vector<std::int32_t> m_touched, m_minSlots;
    std::vector<std::uint32_t> m_tabu; // points recently dropped
    std::size_t m_tabuNext = 0, m_tenure = 1;
    std::vector<std::int64_t> m_slotTabu; // a filled slot stays until this move
    std::int64_t m_move = 0, m_lastBetter = 0, m_patience = 0, m_counted = 0;
    int m_sinceCheck = 0;
    std::int64_t m_bestUncovered = 0;
};

void Search::load(const std::vector<std::uint32_t>& cover) {
    for (const std::uint32_t p : m_c.points)
        --m_played[p];
    m_counts.assign(cover);
    for (const std::uint32_t p : cover)
        ++m_played[p];
    m_overlap.assign(cover.size(), 0);
    m_slotTabu.assign(cover.size(), 0);
    const std::size_t n = cover.size();
    m_tenure = std::clamp<std::size_t>(n / 8, 2, 10);
    m_tabu.assign(m_tenure, std::numeric_limits<std::uint32_t>::max());
    m_tabuNext = 0;
    m_patience = m_shared.settings.patience > 0
                     ? m_shared.settings.patience
                     : std::max<std::int64_t>(20000, static_cast<std::int64_t>(n) * 400);
    m_bestUncovered = m_counts.uncovered();
    m_lastBetter = m_move;
}

void Search::dropSlot(std::int32_t slot) {
    const auto si = static_cast<std::uint32_t>(slot);
    const auto last = static_cast<std::uint32_t>(m_c.points.size() - 1);
    --m_played[m_c.points[si]];
    m_c.remove(si, m_c.points[si]);
    if (si != last) {
        m_c.renumber(last, si);
        m_slotTabu[si] = m_slotTabu[last];
    }
    m_c.points.pop_back();
    m_c.loss.pop_back();
    m_c.wloss.pop_back();
    m_slotTabu.pop_back();
    m_overlap.pop_back();
}

void Search::prune() {
    for (std::int32_t i = static_cast<std::int32_t>(m_c.points.size()); i-- > 0;)
        if (m_c.loss[static_cast<std::size_t>(i)] == 0 && m_c.points.size() > 1) dropSlot(i);
}

void Search::restart(bool found) {
    if (found && m_c.uncovered.empty() &&
        static_cast<std::int32_t>(m_c.points.size()) == m_shared.bestSize &&
        m_c.points.size() > 1) {
        // fresh from a full cover: the column that alone covers least goes
        std::int32_t least = std::numeric_limits<std::int32_t>::max();
        std::int32_t slot = 0;
        std::uint64_t ties = 0;
        for (std::size_t i = 0; i < m_c.points.size(); ++i) {
            const std::int32_t l = m_c.loss[i];
            if (l < least) {
                least = l;
                slot = static_cast<std::int32_t>(i);
                ties = 1;
            } else if (l == least && below(m_rng, ++ties) == 0) {
                slot = static_cast<std::int32_t>(i);
            }
        }
        dropSlot(slot);
        m_bestUncovered = m_counts.uncovered();
        m_lastBetter = m_move;
        return;
    }
    std::vector<std::uint32_t> cover = m_shared.bestCover();
    if (cover.size() <= 1) {
        m_shared.finish(OptimalResult::End::Optimal);
        return;
    }
    load(cover);
    // one column fewer than the best; which one is left to chance, so that
    // restarts look at different neighbourhoods
    dropSlot(static_cast<std::int32_t>(below(m_rng, m_c.points.size())));
    m_bestUncovered = m_counts.uncovered();
    m_lastBetter = m_move;
}

// Swaps a played column for the best point of the ball of a random
// uncovered survivor (best: fewest survivors left uncovered once the best
// slot to give up goes). Points dropped lately stay out and slots filled
// lately stay in for a few moves.
bool Search::move() {
    const std::size_t n = m_c.points.size();
    const std::int32_t u = m_c.uncovered[below(m_rng, m_c.uncovered.size())];
    std::int64_t minLoss = std::numeric_limits<std::int64_t>::max();
    m_minSlots.clear();
    const auto consider = [&](std::size_t i) {
        if (m_slotTabu[i] > m_move) return;
        const std::int64_t l = m_c.wloss[i];
        if (l < minLoss) {
            minLoss = l;
            m_minSlots.clear();
        }
        if (l == minLoss) m_minSlots.push_back(static_cast<std::int32_t>(i));
    };
    // a large cover looks at a sample of its slots for the one to give up:
    // a full scan would cost more than the rest of the move
    if (n <= kScanAll) {
        for (std::size_t i = 0; i < n; ++i)
            consider(i);
    } else {
        for (std::size_t j = 0; j < kScanSample; ++j)
            consider(below(m_rng, n));
    }
    if (m_minSlots.empty()) return false;
    std::int64_t bestValue = std::numeric_limits<std::int64_t>::max();
    std::uint32_t bestPoint = 0;
    std::int32_t bestSlot = -1;
    std::uint64_t ties = 0;
    m_s.forBall(m_s.survivors[static_cast<std::size_t>(u)], [&](std::uint32_t c) {
        if (m_played[c] || tabu(c)) return;
        std::int64_t gain = 0;
        m_touched.clear();
        m_s.forBall(c, [&](std::uint32_t q) {
            const std::int32_t k = m_s.sid[q];
            if (k < 0) return;
            const auto ki = static_cast<std::size_t>(k);
            const std::uint16_t cnt = m_c.count[ki];
            if (cnt == 0) {
                gain += m_c.weight[ki];
            } else if (cnt == 1) {
                const std::uint32_t p = m_c.sole[ki];
                if (m_overlap[p] == 0) m_touched.push_back(static_cast<std::int32_t>(p));
                m_overlap[p] += m_c.weight[ki];
            }
        });
        std::int64_t drop = minLoss;
        std::int32_t slot = -1;
        for (const std::int32_t p : m_touched) {
            const auto pi = static_cast<std::size_t>(p);
            const std::int64_t l = m_c.wloss[pi] - m_overlap[pi];
            m_overlap[pi] = 0;
            if (m_slotTabu[pi] > m_move) continue;
            if (l < drop) {
                drop = l;
                slot = p;
            }
        }
        const std::int64_t value = drop - gain;
        if (value < bestValue) {
            bestValue = value;
            bestPoint = c;
            bestSlot = slot;
            ties = 1;
        } else if (value == bestValue && below(m_rng, ++ties) == 0) {
            bestPoint = c;
            bestSlot = slot;
        }
    });
    if (bestValue == std::numeric_limits<std::int64_t>::max()) return false;
    if (bestSlot < 0) bestSlot = m_minSlots[below(m_rng, m_minSlots.size())];
    const auto si = static_cast<std::size_t>(bestSlot);
    const std::uint32_t old = m_c.points[si];
    m_counts.replace(bestSlot, bestPoint);
    --m_played[old];
    ++m_played[bestPoint];
    m_tabu[m_tabuNext] = old;
    m_tabuNext = (m_tabuNext + 1) % m_tabu.size();
    m_slotTabu[si] = m_move + static_cast<std::int64_t>(m_tenure);
    // survivors left uncovered weigh more, so that the search turns to them
    m_c.raiseUncovered();
    return true;
}

void Search::run(std::vector<std::uint32_t> start) {
    load(start);
    prune();
    m_shared.offer(m_c.points);
    restart();
    if (!m_shared.goOn()) return;
    const std::int64_t maxMoves = m_shared.settings.maxMoves;
    while (!m_shared.over) {
        if (++m_sinceCheck >= 256) {
            m_sinceCheck = 0;
            if (!m_shared.goOn()) break;
            m_shared.moves.fetch_add(m_move - m_counted, std::memory_order_relaxed);
            m_counted = m_move;
            // another search found a cover at least as small: go on from it
            if (m_shared.bestSize <= static_cast<std::int32_t>(m_c.points.size())) restart();
            m_shared.report(static_cast<std::int32_t>(m_c.points.size()), m_bestUncovered);
        }
        if (maxMoves > 0 && m_move >= maxMoves) {
            m_shared.finish(OptimalResult::End::Moves);
            break;
        }
        if (m_shared.over) break;
        if (m_c.uncovered.empty()) {
            prune();
            m_shared.offer(m_c.points);
            restart(true);
            continue;
        }
        ++m_move;
        if (!move()) {
            restart();
            continue;
        }
        if (m_counts.uncovered() < m_bestUncovered) {
            m_bestUncovered = m_counts.uncovered();
            m_lastBetter = m_move;
        } else if (m_move - m_lastBetter > m_patience) {
            restart();
        }
    }
}

} // namespace

namespace {

// A whole box of at least this many free matches first covers the box with
// one match fewer, then plays that cover with every sign of the match.
constexpr std::size_t kLiftFrom = 7;
// The share of the time (or moves) that smaller search gets.
constexpr double kLiftShare = 0.3;
constexpr double kLiftStall = 0.05;

OptimalResult solve(const std::vector<std::string>& survivors, const OptimalSettings& settings,
                    RunControl& control,
                    const std::function<void(const OptimalProgress&)>& onProgress, bool quiet) {
    OptimalResult result;
    std::unique_ptr<CoverSpace> space;
    try {
        space = std::make_unique<CoverSpace>(survivors, settings.radius);
    } catch (const std::invalid_argument& e) {
        result.message = e.what();
        return result;
    }
    result.survivors = space->survivorCount();
    result.lowerBound = space->lowerBound();
    Shared shared(*space, settings, control, onProgress);
    shared.quiet = quiet;
    const CoverSpace::Impl& s = space->impl();

    std::uint64_t mix = settings.seed;
    ReductionRng rng(splitMix(mix));
    std::vector<std::uint32_t> start = productStart(*space);
    // outside a whole box both lose the columns that cover no survivor, so
    // only their kept columns compare
    std::vector<std::uint32_t> syndrome = syndromeStart(
        *space, start.empty() || !space->fullBox() ? std::numeric_limits<std::uint64_t>::max()
                                                   : start.size());
    const bool fromSyndrome =
        !syndrome.empty() && (start.empty() || syndrome.size() < start.size());
    if (fromSyndrome) start.swap(syndrome);
    // a known cover at the bound needs no other
    std::vector<std::uint32_t> greedy;
    if (start.empty() || static_cast<std::int32_t>(start.size()) > space->lowerBound())
        greedy = greedyCover(s, rng, shared);
    result.knownStart = !start.empty() && (greedy.empty() || start.size() <= greedy.size());
    if (!result.knownStart) start = greedy;
    const bool budget = settings.seconds > 0 || settings.maxMoves > 0;
    // A syndrome code smaller than three times the one of the smaller box
    // holds more than any product with a whole match does, so the time of
    // the smaller search goes to the search itself.
    const auto liftNeeded = [&] {
        return !(fromSyndrome && result.knownStart &&
                 start.size() <
                     3 * syndromeCode(static_cast<int>(s.free.size()) - 1, s.radius).size());
    };
    if (space->fullBox() && s.free.size() >= kLiftFrom && budget && liftNeeded() &&
        static_cast<std::int32_t>(start.size()) > space->lowerBound() && !shared.over) {
        // the direct product of a cover of the smaller box with a whole
        // match: often far smaller than a greedy cover
        const auto m = static_cast<std::size_t>(s.free.back());
        const char first = s.signs[m][0];
        std::vector<std::string> smaller;
        for (const auto& c : survivors)
            if (c[m] == first) smaller.push_back(c);
        OptimalSettings sub = settings;
        sub.seconds = settings.seconds * kLiftShare;
        // a smaller box settles fast: it ends once it stops improving
        sub.stallSeconds = std::max(1.0, settings.seconds * kLiftStall);
        sub.maxMoves =
            static_cast<std::int64_t>(static_cast<double>(settings.maxMoves) * kLiftShare);
        sub.wanted = settings.wanted / static_cast<std::int32_t>(s.radix[m]);
        sub.seed = splitMix(mix);
        const OptimalResult part = solve(smaller, sub, control, onProgress, true);
        if (!part.columns.empty() && part.columns.size() * s.radix[m] < start.size()) {
            start.clear();
            for (const auto& c : part.columns) {
                const std::uint32_t p = s.pointOf(c);
                for (std::uint32_t v = 0; v < s.radix[m]; ++v)
                    start.push_back(p + v * s.stride[m]);
            }
            result.knownStart = true;
        }
    }
    if (start.empty()) { // stopped before the first cover
        result.end = OptimalResult::End::Stopped;
        result.seconds = shared.seconds();
        return result;
    }
    result.start = static_cast<std::int32_t>(start.size());
    unsigned threads = settings.threads == 0 ? workerCount() : settings.threads;
    std::vector<std::uint64_t> seeds(threads);
    for (auto& v : seeds)
        v = splitMix(mix);
    // each search is as deterministic as its seed: they only meet through
    // the best cover, which one search alone always reads back as its own
    parallelFor(
        threads,
        [&](std::uint64_t begin, std::uint64_t end) {
            for (std::uint64_t i = begin; i < end; ++i) {
                Search search(shared, seeds[i]);
                search.run(start);
            }
        },
        threads);

    shared.finish(OptimalResult::End::Moves);
    result.end = static_cast<OptimalResult::End>(shared.end.load());
    const std::vector<std::uint32_t> best = shared.bestCover();
    for (const std::uint32_t p : best)
        result.columns.push_back(space->column(p));
    result.seconds = shared.seconds();
    result.moves = shared.moves;
    return result;
}

} // namespace

OptimalResult runOptimalCover(const std::vector<std::string>& survivors,
                              const OptimalSettings& settings, RunControl& control,
                              const std::function<void(const OptimalProgress&)>& onProgress) {
    return solve(survivors, settings, control, onProgress, false);
}

std::string optimalProgressText(const OptimalProgress& p) {
    return std::string(p.preparing ? "Preparando la primera cobertura: " : "") + "Buscando " +
           std::to_string(p.size) + " columnas: " + std::to_string(p.uncovered) +
           " sin cubrir · mejor " + std::to_string(p.best) + " · " +
           std::to_string(static_cast<long long>(p.seconds)) + " s";
}

} // namespace trivenca