// The cover space of the optimal reduction (the box of the survivors, its
// points and their balls), the counts of a cover over it, and the exact
// first covers: the perfect ternary codes and their products with whole
// matches.
#include "reduction/OptimalCoverSpace.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <stdexcept>

#include "common/OutcomeIndex.h"
#include "common/Sign.h"

namespace trivenca {

namespace {

// Ball lists beyond this many entries (4 bytes each) are not kept: the
// points are enumerated again at every use.
constexpr std::uint64_t kMaxBallEntries = std::uint64_t{24} << 20;

} // namespace

// Checks the radius, then the survivors, then builds per match the signs seen, their count (radix)
// and stride, then the ball size, survivor ids, optional ball lists and the lower bound. For
// example, survivors "1…", "2…" and "X…" differing only in match 1 give that match radix 3 and
// every other match radix 1, so the box has 3 points.
CoverSpace::CoverSpace(const std::vector<std::string>& survivors, int radius)
    : m_impl(std::make_unique<Impl>()) {
    Impl& s = *m_impl;
    // The radius is tested first, so a bad radius is reported even when the survivor list is also
    // empty.
    if (radius < 1 || radius > 3)
        throw std::invalid_argument("El radio de la reducción óptima va de 1 (al 13) a 3 (al 11).");
    s.radius = radius;
    if (survivors.empty())
        throw std::invalid_argument(
            "No hay columnas que reducir: ninguna columna cumple las condiciones.");
    std::array<std::array<bool, 3>, kMatches> seen{};
    for (const auto& c : survivors) {
        bool plain = c.size() >= static_cast<std::size_t>(kMatches);
        for (int m = 0; plain && m < kMatches; ++m)
            plain = isSign(c[static_cast<std::size_t>(m)]);
        if (!plain)
            throw std::invalid_argument("La columna '" + c +
                                        "' no tiene 14 signos 1, X o 2: no se puede reducir.");
        // seen[m][d] records that some survivor has the sign of digit d at match m.
        for (int m = 0; m < kMatches; ++m)
            seen[static_cast<std::size_t>(m)]
                [static_cast<std::size_t>(signDigit(c[static_cast<std::size_t>(m)]))] = true;
    }
    for (int m = 0; m < kMatches; ++m) {
        const auto mi = static_cast<std::size_t>(m);
        // Signs are appended in digit order 0..2, so a sign's digit in the box is its rank among
        // the signs seen at that match.
        for (int d = 0; d < 3; ++d)
            if (seen[mi][static_cast<std::size_t>(d)]) s.signs[mi] += digitSign(d);
        s.radix[mi] = static_cast<std::uint32_t>(s.signs[mi].size());
        // Each stride is the product of the radices of the lower matches, so match 0 is the lowest
        // digit. Radices 3, 1, 2 give strides 1, 3, 3 and 6 points.
        s.stride[mi] = s.points;
        s.points *= s.radix[mi];
        // Matches with one sign are fixed: no point of the box differs there, so they never add to
        // a ball.
        if (s.radix[mi] > 1) s.free.push_back(m);
    }
    // points within the radius: sum over d of the d-subsets of free matches
    // times the other signs each could take
    std::vector<std::uint64_t> e(static_cast<std::size_t>(radius) + 1, 0);
    e[0] = 1;
    // e[d] counts the box points at exactly distance d. d runs downward so each match adds at most
    // one differing sign per count. With radius 2 and free radices 3, 3, 2: e1 = 2+2+1 = 5, e2 =
    // 2·2 + 2·1 + 2·1 = 8, ball = 14.
    for (const int m : s.free)
        for (int d = radius; d >= 1; --d)
            e[static_cast<std::size_t>(d)] +=
                e[static_cast<std::size_t>(d) - 1] * (s.radix[static_cast<std::size_t>(m)] - 1);
    std::uint64_t ball = 0;
    for (const auto v : e)
        ball += v;
    s.ball = static_cast<std::uint32_t>(ball);

    // Duplicate survivors map to the first id given to their point, so ids are dense and in
    // first-seen order.
    s.sid.assign(s.points, -1);
    for (const auto& c : survivors) {
        const std::uint32_t p = s.pointOf(c);
        if (s.sid[p] >= 0) continue;
        s.sid[p] = static_cast<std::int32_t>(s.survivors.size());
        s.survivors.push_back(p);
    }
    // Lists are stored only when the total fits kMaxBallEntries. The full box of 3^14 points at
    // radius 1 (ball 29) needs about 138 million entries, so forBall enumerates it on each call
    // instead.
    if (std::uint64_t{s.points} * s.ball <= kMaxBallEntries) {
        s.ballItems.resize(std::uint64_t{s.points} * s.ball);
        for (std::uint32_t p = 0; p < s.points; ++p) {
            std::uint32_t* out = s.ballItems.data() + std::uint64_t{p} * s.ball;
            // Point p's list fills the ball consecutive entries that start at p·ball.
            s.enumerate(p, [&](std::uint32_t q) { *out++ = q; });
        }
        s.lists = true;
    }
    // the most survivors one point covers, when cheap to count
    const auto n = static_cast<std::uint64_t>(s.survivors.size());
    std::uint64_t most = s.ball;
    // When the survivors are the whole box, every point covers exactly ball survivors, so nothing
    // needs counting.
    if (n == s.points) {
        most = s.ball;
    } else if (n * s.ball <= (std::uint64_t{64} << 20)) {
        std::vector<std::uint16_t> hits(s.points, 0);
        most = 1;
        for (const std::uint32_t p : s.survivors)
            s.forBall(p, [&](std::uint32_t q) { most = std::max<std::uint64_t>(most, ++hits[q]); });
    }
    // Ceiling of survivors over the most one point covers: 100 survivors with most 29 give 4.
    s.bound = static_cast<std::int32_t>((n + most - 1) / most);
}

CoverSpace::~CoverSpace() = default;

int CoverSpace::radius() const {
    return m_impl->radius;
}
std::uint32_t CoverSpace::pointCount() const {
    return m_impl->points;
}
std::int32_t CoverSpace::survivorCount() const {
    return static_cast<std::int32_t>(m_impl->survivors.size());
}
std::uint32_t CoverSpace::ballSize() const {
    return m_impl->ball;
}
std::int32_t CoverSpace::survivorId(std::uint32_t point) const {
    return m_impl->sid[point];
}
std::uint32_t CoverSpace::survivorPoint(std::int32_t id) const {
    return m_impl->survivors[static_cast<std::size_t>(id)];
}
std::uint32_t CoverSpace::pointOf(const std::string& column) const {
    return m_impl->pointOf(column);
}
std::string CoverSpace::column(std::uint32_t point) const {
    std::string c(kMatches, kHome);
    for (int m = 0; m < kMatches; ++m) {
        const auto mi = static_cast<std::size_t>(m);
        c[mi] = m_impl->signs[mi][point / m_impl->stride[mi] % m_impl->radix[mi]];
    }
    return c;
}
const std::string& CoverSpace::signs(int match) const {
    return m_impl->signs[static_cast<std::size_t>(match)];
}
bool CoverSpace::fullBox() const {
    return m_impl->survivors.size() == m_impl->points;
}
std::int32_t CoverSpace::lowerBound() const {
    return m_impl->bound;
}
void CoverSpace::forEachInBall(std::uint32_t point,
                               const std::function<void(std::uint32_t)>& f) const {
    m_impl->forBall(point, f);
}

CoverCounts::CoverCounts(const CoverSpace& space) : m_impl(std::make_unique<Impl>(space.impl())) {}
CoverCounts::~CoverCounts() = default;
CoverCounts::CoverCounts(CoverCounts&&) noexcept = default;

void CoverCounts::assign(const std::vector<std::uint32_t>& points) {
    Impl& s = *m_impl;
    // Every current slot is undone before the new points go in, so counts and the uncovered set
    // start from an empty cover; loss and wloss are then sized for the new slot count.
    for (std::size_t i = s.points.size(); i-- > 0;)
        s.remove(static_cast<std::uint32_t>(i), s.points[i]);
    s.points = points;
    s.loss.assign(points.size(), 0);
    s.wloss.assign(points.size(), 0);
    for (std::size_t i = 0; i < points.size(); ++i)
        s.add(static_cast<std::uint32_t>(i), points[i]);
}

void CoverCounts::replace(std::int32_t slot, std::uint32_t point) {
    Impl& s = *m_impl;
    const auto si = static_cast<std::uint32_t>(slot);
    // The old point is removed before the new one is added, so a survivor covered by both is never
    // counted twice in this slot.
    s.remove(si, s.points[si]);
    s.points[si] = point;
    s.add(si, point);
}

const std::vector<std::uint32_t>& CoverCounts::points() const {
    return m_impl->points;
}
std::int64_t CoverCounts::uncovered() const {
    return static_cast<std::int64_t>(m_impl->uncovered.size());
}
std::int32_t CoverCounts::count(std::int32_t survivor) const {
    return m_impl->count[static_cast<std::size_t>(survivor)];
}
std::int32_t CoverCounts::loss(std::int32_t slot) const {
    return m_impl->loss[static_cast<std::size_t>(slot)];
}
std::int32_t CoverCounts::uncoveredAt(std::int64_t i) const {
    return m_impl->uncovered[static_cast<std::size_t>(i)];
}

// Builds the code by brute force over all 3^n words: 81 for m = 2 and 1,594,323 for m = 3, keeping
// 9 and 59,049.
std::vector<std::vector<int>> ternaryHammingCode(int m) {
    // parity checks: the nonzero vectors of m digits whose first nonzero
    // digit is 1, one per match
    std::vector<std::vector<int>> checks;
    int total = 1;
    for (int i = 0; i < m; ++i)
        total *= 3;
    for (int v = 1; v < total; ++v) {
        std::vector<int> d(static_cast<std::size_t>(m));
        int x = v;
        for (int i = 0; i < m; ++i, x /= 3)
            d[static_cast<std::size_t>(i)] = x % 3;
        int first = 0;
        // The leading digit is read from the high end. Keeping only vectors whose leading digit is
        // 1 keeps one of each pair v, 2v, which leaves (3^m − 1) / 2 columns.
        for (int i = m - 1; i >= 0; --i)
            if (d[static_cast<std::size_t>(i)] != 0) {
                first = d[static_cast<std::size_t>(i)];
                break;
            }
        if (first == 1) checks.push_back(d);
    }
    const std::size_t n = checks.size();
    std::vector<std::vector<int>> code;
    std::vector<int> word(n, 0);
    std::uint64_t words = 1;
    for (std::size_t i = 0; i < n; ++i)
        words *= 3;
    // Digit i of the word is the i-th base-3 digit of w, lowest first. A word is kept only when
    // all m parity sums are 0 mod 3.
    for (std::uint64_t w = 0; w < words; ++w) {
        std::uint64_t x = w;
        for (std::size_t i = 0; i < n; ++i, x /= 3)
            word[i] = static_cast<int>(x % 3);
        bool zero = true;
        for (int r = 0; r < m && zero; ++r) {
            int sum = 0;
            for (std::size_t i = 0; i < n; ++i)
                sum += word[i] * checks[i][static_cast<std::size_t>(r)];
            zero = sum % 3 == 0;
        }
        if (zero) code.push_back(word);
    }
    return code;
}

// Each block's words within distance 1 reach every combination of its matches, so choosing one
// word per block within the radius budget reaches every box point.
std::vector<std::uint32_t> productStart(const CoverSpace& space) {
    const CoverSpace::Impl& s = space.impl();
    std::vector<int> triples, doubles;
    // Fixed matches are in neither list; they keep digit 0, their only sign, in every point built
    // below.
    for (const int m : s.free)
        (s.radix[static_cast<std::size_t>(m)] == 3 ? triples : doubles).push_back(m);
    // Blocks, each using one radius unit: a code over some matches whose
    // words cover all their signs within distance 1.
    struct Block {
        std::vector<int> matches;
        std::vector<std::vector<int>> words;
    };
    std::vector<Block> blocks;
    std::size_t t = 0, d = 0;
    // Each radius unit takes the largest block that still fits: 13 triples, then 4 triples, then 3
    // doubles, then one match.
    for (int unit = 0; unit < s.radius; ++unit) {
        Block b;
        const std::size_t left = triples.size() - t;
        if (left >= 13) {
            b.matches.assign(triples.begin() + static_cast<std::ptrdiff_t>(t),
                             triples.begin() + static_cast<std::ptrdiff_t>(t + 13));
            b.words = ternaryHammingCode(3);
            t += 13;
        } else if (left >= 4) {
            b.matches.assign(triples.begin() + static_cast<std::ptrdiff_t>(t),
                             triples.begin() + static_cast<std::ptrdiff_t>(t + 4));
            b.words = ternaryHammingCode(2);
            t += 4;
        } else if (doubles.size() - d >= 3) {
            // two opposite words cover three doubles within one sign
            b.matches.assign(doubles.begin() + static_cast<std::ptrdiff_t>(d),
                             doubles.begin() + static_cast<std::ptrdiff_t>(d + 3));
            // Of any three two-sign digits, at least two agree, so each of the 8 words is within
            // one sign of 000 or 111: 010 is one from 000.
            b.words = {{0, 0, 0}, {1, 1, 1}};
            d += 3;
        } else if (left >= 1) {
            b.matches = {triples[t++]};
            // One word over one match reaches every sign of that match with one change.
            b.words = {{0}};
        } else if (doubles.size() - d >= 1) {
            b.matches = {doubles[d++]};
            b.words = {{0}};
        } else {
            break;
        }
        blocks.push_back(std::move(b));
    }
    // the matches no block takes are played whole
    std::vector<int> whole(triples.begin() + static_cast<std::ptrdiff_t>(t), triples.end());
    whole.insert(whole.end(), doubles.begin() + static_cast<std::ptrdiff_t>(d), doubles.end());
    // With 14 triples at radius 1, a 13-match block of 3^10 words times the one whole triple gives
    // 177,147 points.
    std::uint64_t size = 1;
    for (const auto& b : blocks)
        size *= b.words.size();
    for (const int m : whole)
        size *= s.radix[static_cast<std::size_t>(m)];
    if (size > s.points) return {};
    // Starting from point 0 (digit 0 everywhere), each block adds stride × digit on its own
    // matches. Blocks and whole matches never share a match, so the offsets combine into distinct
    // digits.
    std::vector<std::uint32_t> out{0};
    for (const auto& b : blocks) {
        std::vector<std::uint32_t> next;
        next.reserve(out.size() * b.words.size());
        for (const std::uint32_t p : out)
            for (const auto& w : b.words) {
                std::uint32_t q = p;
                for (std::size_t i = 0; i < b.matches.size(); ++i)
                    q += static_cast<std::uint32_t>(w[i]) *
                         s.stride[static_cast<std::size_t>(b.matches[i])];
                next.push_back(q);
            }
        out.swap(next);
    }
    for (const int m : whole) {
        std::vector<std::uint32_t> next;
        const auto mi = static_cast<std::size_t>(m);
        next.reserve(out.size() * s.radix[mi]);
        for (const std::uint32_t p : out)
            for (std::uint32_t v = 0; v < s.radix[mi]; ++v)
                next.push_back(p + v * s.stride[mi]);
        out.swap(next);
    }
    // In a full box every point is a survivor, so no column can be dropped.
    if (space.fullBox()) return out;
    // columns that cover no survivor go
    std::vector<std::uint32_t> kept;
    for (const std::uint32_t p : out) {
        bool any = false;
        // A point stays if any box point in its ball is a survivor.
        s.forBall(p, [&](std::uint32_t q) { any = any || s.sid[q] >= 0; });
        if (any) kept.push_back(p);
    }
    return kept;
}

} // namespace trivenca
