// The syndrome construction of a first cover for the optimal reduction:
// the words whose syndrome under a small parity matrix falls in a set that
// reaches every syndrome within the radius. Found by a short random search
// over matrices and a greedy over the syndromes, or the perfect Golay code
// (11 triples al 12); kept per length and radius.
#include <algorithm>
#include <map>
#include <mutex>
#include <random>
#include <utility>

#include "reduction/OptimalCoverSpace.h"

namespace trivenca {

namespace {

// Syndromes of up to this many digits: beyond, the greedy over them costs
// more than it saves the search.
constexpr int kMaxChecks = 8;
// Matrices tried per number of checks, and the work (syndrome times ball
// entries) one number of checks may take before the next one.
constexpr int kTries = 3000;
constexpr int kFewTries = 8;
constexpr std::uint64_t kWork = 2'000'000;

// A vector of digits 0..2 packed two bits a digit (01 for 1, 10 for 2), so
// that the sum is a handful of bit operations and the packed value indexes
// a table directly.
using Packed = std::uint32_t;
constexpr Packed kLow = 0x55555555u;

Packed add(Packed a, Packed b) {
    const Packed al = a & kLow, ah = (a >> 1) & kLow;
    const Packed bl = b & kLow, bh = (b >> 1) & kLow;
    const Packed az = kLow & ~(al | ah), bz = kLow & ~(bl | bh);
    const Packed l = (al & bz) | (az & bl) | (ah & bh);
    const Packed h = (ah & bz) | (az & bh) | (al & bl);
    return l | (h << 1);
}
Packed negate(Packed a) {
    return ((a & kLow) << 1) | ((a >> 1) & kLow);
}
Packed pack(const std::vector<int>& d) {
    Packed p = 0;
    for (std::size_t i = 0; i < d.size(); ++i)
        p |= static_cast<Packed>(d[i]) << (2 * i);
    return p;
}
std::vector<int> unpack(Packed p, int digits) {
    std::vector<int> d(static_cast<std::size_t>(digits));
    for (int i = 0; i < digits; ++i)
        d[static_cast<std::size_t>(i)] = static_cast<int>((p >> (2 * i)) & 3u);
    return d;
}

std::uint64_t power3(int e) {
    std::uint64_t p = 1;
    for (int i = 0; i < e; ++i)
        p *= 3;
    return p;
}

// Words of n digits within distance `radius` of one word.
std::uint64_t ballVolume(int n, int radius) {
    std::uint64_t v = 0, choose = 1, twos = 1;
    for (int i = 0; i <= radius && i <= n; ++i) {
        v += choose * twos;
        choose = choose * static_cast<std::uint64_t>(n - i) / static_cast<std::uint64_t>(i + 1);
        twos *= 2;
    }
    return v;
}

// The search for one number of checks r: the parity matrix is [A | I],
// which loses nothing (any full-rank matrix is one after row operations and
// a reordering of the matches, neither of which changes the sizes).
class ChecksSearch {
public:
    ChecksSearch(int length, int radius, int checks, std::mt19937_64& rng)
        : m_n(length), m_radius(radius), m_r(checks), m_rng(rng),
          m_gain(std::size_t{1} << (2 * checks)), m_covered(std::size_t{1} << (2 * checks)),
          m_reach(std::size_t{1} << (2 * checks)) {
        // every syndrome, and the nonzero ones whose last nonzero digit is 1,
        // one per line through the origin, units left out (I has them)
        for (std::uint64_t v = 0; v < power3(checks); ++v) {
            std::vector<int> d(static_cast<std::size_t>(checks));
            std::uint64_t x = v;
            for (auto& digit : d) {
                digit = static_cast<int>(x % 3);
                x /= 3;
            }
            const Packed p = pack(d);
            m_all.push_back(p);
            int nonzero = 0, last = 0;
            for (const int digit : d)
                if (digit != 0) {
                    ++nonzero;
                    last = digit;
                }
            if (last == 1 && nonzero > 1) m_lines.push_back(p);
        }
    }

    // One matrix at random (distinct lines while there are enough, so that
    // no column repeats another's reach) and a greedy set of syndromes for
    // it; true when the set has fewer than `best` syndromes, then kept as
    // columns() and set().
    bool tryOnce(std::size_t best) {
        const auto k = static_cast<std::size_t>(m_n - m_r);
        std::shuffle(m_lines.begin(), m_lines.end(), m_rng);
        std::vector<Packed> columns;
        for (std::size_t j = 0; j < k; ++j)
            columns.push_back(j < m_lines.size() ? m_lines[j]
                                                 : m_all[1 + m_rng() % (m_all.size() - 1)]);
        std::vector<Packed> all = columns;
        for (int i = 0; i < m_r; ++i)
            all.push_back(Packed{1} << (2 * i));
        ball(all);
        const std::vector<Packed> set = greedy(best);
        if (set.empty() || set.size() >= best) return false;
        m_columns = std::move(columns);
        m_set = set;
        return true;
    }

    std::size_t ballSize() const { return m_ball.size(); }
    const std::vector<Packed>& columns() const { return m_columns; }
    const std::vector<Packed>& set() const { return m_set; }

private:
    // Every sum of at most `radius` distinct columns, each once or twice.
    void ball(const std::vector<Packed>& columns) {
        std::vector<std::uint8_t> seen(m_gain.size(), 0);
        m_ball.clear();
        const auto put = [&](Packed p) {
            if (!seen[p]) {
                seen[p] = 1;
                m_ball.push_back(p);
            }
        };
        put(0);
        const auto walk = [&](auto&& self, Packed sum, std::size_t from, int left) -> void {
            for (std::size_t j = from; j < columns.size(); ++j)
                for (const Packed term : {columns[j], negate(columns[j])}) {
                    const Packed next = add(sum, term);
                    put(next);
                    if (left > 1) self(self, next, j + 1, left - 1);
                }
        };
        walk(walk, 0, 0, m_radius);
    }

    // Syndromes whose balls (translates of the ball) reach every syndrome,
    // each the one reaching most still unreached, ties drawn at random;
    // then those that reach nothing alone go. Empty once it reaches `best`.
    std::vector<Packed> greedy(std::size_t best) {
        for (const Packed p : m_all) {
            m_gain[p] = static_cast<std::int32_t>(m_ball.size());
            m_covered[p] = 0;
        }
        std::vector<Packed> back(m_ball.size());
        std::transform(m_ball.begin(), m_ball.end(), back.begin(), negate);
        std::vector<Packed> set;
        std::size_t left = m_all.size();
        Packed pick = 0; // every syndrome is alike at first
        while (true) {
            set.push_back(pick);
            for (const Packed b : m_ball) {
                const Packed u = add(pick, b);
                if (m_covered[u]) continue;
                m_covered[u] = 1;
                --left;
                for (const Packed nb : back)
                    --m_gain[add(u, nb)];
            }
            if (left == 0) break;
            if (set.size() + 1 >= best) return {};
            std::int32_t most = -1;
            std::uint64_t ties = 0;
            for (const Packed p : m_all) {
                const std::int32_t g = m_gain[p];
                if (g > most) {
                    most = g;
                    pick = p;
                    ties = 1;
                } else if (g == most && m_rng() % ++ties == 0) {
                    pick = p;
                }
            }
        }
        // reach counts, then the syndromes that only repeat others go
        std::fill(m_reach.begin(), m_reach.end(), 0);
        for (const Packed s : set)
            for (const Packed b : m_ball)
                ++m_reach[add(s, b)];
        std::vector<Packed> kept;
        for (std::size_t i = set.size(); i-- > 0;) {
            bool alone = false;
            for (const Packed b : m_ball)
                alone = alone || m_reach[add(set[i], b)] == 1;
            if (alone) {
                kept.push_back(set[i]);
            } else {
                for (const Packed b : m_ball)
                    --m_reach[add(set[i], b)];
            }
        }
        return kept;
    }

    int m_n, m_radius, m_r;
    std::mt19937_64& m_rng;
    std::vector<std::int32_t> m_gain;
    std::vector<std::uint8_t> m_covered;
    std::vector<std::int32_t> m_reach;
    std::vector<Packed> m_all, m_lines, m_ball, m_columns, m_set;
};

// The perfect ternary Golay code: 729 words of 11 digits, every word within
// distance 2 of exactly one. Cyclic, with generator g = x^5 + x^4 + 2x^3 +
// x^2 + 2; its words in systematic form have the remainders of x^5..x^10 by
// g as the columns of A.
SyndromeCode golayCode() {
    SyndromeCode code;
    code.length = 11;
    code.radius = 2;
    code.checks = 5;
    const int g[5] = {2, 0, 1, 2, 1};     // g below x^5, lowest first
    std::vector<int> rest{1, 0, 0, 0, 0}; // x^0 mod g
    for (int e = 1; e <= 10; ++e) {
        // times x, then x^5 = -(g below x^5)
        const int top = rest[4];
        for (int i = 4; i > 0; --i)
            rest[static_cast<std::size_t>(i)] = rest[static_cast<std::size_t>(i - 1)];
        rest[0] = 0;
        for (int i = 0; i < 5; ++i)
            rest[static_cast<std::size_t>(i)] =
                ((rest[static_cast<std::size_t>(i)] - top * g[i]) % 3 + 3) % 3;
        if (e >= 5) code.columns.push_back(rest);
    }
    code.syndromes = {{0, 0, 0, 0, 0}};
    return code;
}

// `shorter` is the code found for one digit fewer: with a zero column
// added (that digit played whole) it is a code of this length.
SyndromeCode search(int length, int radius, const SyndromeCode* shorter) {
    SyndromeCode code;
    code.length = length;
    code.radius = radius;
    if (shorter != nullptr) {
        code.checks = shorter->checks;
        code.columns = shorter->columns;
        code.columns.emplace_back(static_cast<std::size_t>(code.checks), 0);
        code.syndromes = shorter->syndromes;
    } else { // every word of all but one digit, the last one free
        code.checks = length > 0 ? 1 : 0;
        code.columns.assign(static_cast<std::size_t>(std::max(0, length - 1)), {1});
        code.syndromes = {std::vector<int>(static_cast<std::size_t>(code.checks), 0)};
    }
    if (length == 11 && radius == 2) code = golayCode();
    std::uint64_t best = code.size();
    const std::uint64_t volume = ballVolume(length, radius);
    for (int r = 1; r <= std::min(length, kMaxChecks); ++r) {
        // each number of checks draws its own matrices, whatever the others found
        std::mt19937_64 rng(0x5EED0000u + static_cast<unsigned>((length * 8 + radius) * 16 + r));
        const std::uint64_t syndromes = power3(r);
        const std::uint64_t words = power3(length - r);
        // no set of syndromes is smaller than they over the ball
        const std::uint64_t least =
            (syndromes + std::min(volume, syndromes) - 1) / std::min(volume, syndromes);
        if (least * words >= best) continue;
        ChecksSearch checks(length, radius, r, rng);
        // a set of `found` syndromes or more is no better than the best
        std::size_t found = static_cast<std::size_t>((best - 1) / words) + 1;
        std::uint64_t work = 0;
        for (int t = 0; t < kTries; ++t) {
            if (checks.tryOnce(found)) {
                found = checks.set().size();
                code.checks = r;
                code.columns.clear();
                for (const Packed c : checks.columns())
                    code.columns.push_back(unpack(c, r));
                code.syndromes.clear();
                for (const Packed s : checks.set())
                    code.syndromes.push_back(unpack(s, r));
                best = found * words;
                if (found <= least) break;
            }
            work += syndromes * checks.ballSize();
            if (work > kWork && t + 1 >= kFewTries) break;
        }
    }
    return code;
}

} // namespace

std::uint64_t SyndromeCode::size() const {
    return syndromes.size() * power3(length - checks);
}

std::vector<std::vector<int>> SyndromeCode::words() const {
    const int k = length - checks;
    std::vector<Packed> cols;
    for (const auto& c : columns)
        cols.push_back(pack(c));
    std::vector<Packed> set;
    for (const auto& s : syndromes)
        set.push_back(pack(s));
    std::vector<std::vector<int>> out;
    out.reserve(static_cast<std::size_t>(size()));
    std::vector<int> head(static_cast<std::size_t>(k), 0);
    for (std::uint64_t w = 0; w < power3(k); ++w) {
        std::uint64_t x = w;
        Packed sum = 0; // A times the head
        for (int j = 0; j < k; ++j, x /= 3) {
            const auto d = static_cast<int>(x % 3);
            head[static_cast<std::size_t>(j)] = d;
            if (d == 1) sum = add(sum, cols[static_cast<std::size_t>(j)]);
            if (d == 2) sum = add(sum, negate(cols[static_cast<std::size_t>(j)]));
        }
        // the tail makes the syndrome s: A head + tail = s
        for (const Packed s : set) {
            std::vector<int> word = head;
            const std::vector<int> tail = unpack(add(s, negate(sum)), checks);
            word.insert(word.end(), tail.begin(), tail.end());
            out.push_back(std::move(word));
        }
    }
    return out;
}

SyndromeCode syndromeCode(int length, int radius) {
    static std::mutex mutex;
    static std::map<std::pair<int, int>, SyndromeCode> found;
    std::lock_guard lock(mutex);
    const SyndromeCode* shorter = nullptr;
    for (int n = 1; n <= length; ++n) {
        const auto key = std::make_pair(n, radius);
        auto at = found.find(key);
        if (at == found.end()) at = found.emplace(key, search(n, radius, shorter)).first;
        shorter = &at->second;
    }
    if (shorter == nullptr) return search(length, radius, nullptr);
    return *shorter;
}

std::vector<std::uint32_t> syndromeStart(const CoverSpace& space, std::uint64_t below) {
    const CoverSpace::Impl& s = space.impl();
    for (const int m : s.free)
        if (s.radix[static_cast<std::size_t>(m)] != 3) return {};
    if (s.free.empty()) return {};
    const SyndromeCode code = syndromeCode(static_cast<int>(s.free.size()), s.radius);
    if (code.size() >= below) return {};
    std::vector<std::uint32_t> out;
    for (const auto& w : code.words()) {
        std::uint32_t p = 0;
        for (std::size_t i = 0; i < w.size(); ++i)
            p += static_cast<std::uint32_t>(w[i]) * s.stride[static_cast<std::size_t>(s.free[i])];
        if (!space.fullBox()) {
            bool any = false;
            s.forBall(p, [&](std::uint32_t q) { any = any || s.sid[q] >= 0; });
            if (!any) continue;
        }
        out.push_back(p);
    }
    return out;
}

} // namespace trivenca
