// The E.M.'s computation: the prize tables, the sums over the neighbours of
// every column (walked for few columns, Hamming-sphere sums for many), the
// rows kept side by side and their statistics. Ranking and writing the
// files is in EmOutput.cpp.
#include "simulation/ExpectedValue.h"

#include <algorithm>
#include <atomic>
#include <charconv>
#include <cmath>
#include <condition_variable>
#include <cstring>
#include <ctime>
#include <exception>
#include <initializer_list>
#include <limits>
#include <memory>
#include <mutex>
#include <optional>
#include <stdexcept>

#include "common/AtomicFileWriter.h"
#include "common/HammingSpheres.h"
#include "common/Nearest.h"
#include "common/Numbers.h"
#include "common/ParallelFor.h"
#include "common/TextFile.h"

namespace trivenca {

SignShares emShares(const Percents& percents) {
    return publicShares(percents);
}

PrizeModelParams emPrizeParams(const EmSettings& s) {
    return betPrizeParams(s.money, s.plusOneWinner ? 1.5 : 0.5);
}

namespace {
// Depth of the walk: one more than the farthest category ticked.
int depthOf(const std::array<bool, 5>& categories) {
    for (int k = 4; k >= 0; --k)
        if (categories[k]) return k + 1;
    return 5;
}

// Beyond this many columns the sums over Hamming spheres for all outcomes cost
// less than walking 19,321 neighbours per column.
constexpr std::size_t kWalkLimit = 5000;

} // namespace

double emValue(const EmRow& row, const std::array<bool, 5>& categories) {
    double c = 0;
    for (std::size_t k = 0; k < 5; ++k)
        if (categories[k]) c += row[k];
    return c;
}

void emStatistics(EmData& data, const std::array<bool, 5>& categories) {
    // Over the columns whose figure has a logarithm: a figure of 0 (a column
    // of probability 0, or no category that pays) would make every mean -inf.
    // The logarithms are taken a stretch at a time on every core and added
    // in column order, so the sums are those of one loop.
    data.em(0, categories); // refuses categories the data cannot add, before any thread
    std::array<double, 3> sum{}, sq{};
    std::array<std::size_t, 3> n{};
    constexpr std::size_t kStretch = 1 << 16;
    const std::size_t total = data.size();
    std::vector<double> logs(3 * std::min(total, kStretch));
    const double none = std::numeric_limits<double>::quiet_NaN();
    for (std::size_t start = 0; start < total; start += kStretch) {
        const std::size_t size = std::min(kStretch, total - start);
        parallelFor(size, [&](std::uint64_t b, std::uint64_t e) {
            for (std::uint64_t k = b; k < e; ++k) {
                const std::size_t i = start + k;
                const double x[3] = {data.at(5, i), data.em(i, categories), data.at(6, i)};
                for (int i = 0; i < 3; ++i)
                    logs[3 * k + static_cast<std::size_t>(i)] =
                        x[i] > 0 && std::isfinite(x[i]) ? std::log(x[i]) : none;
            }
        });
        for (std::size_t k = 0; k < size; ++k)
            for (int i = 0; i < 3; ++i) {
                const double l = logs[3 * k + static_cast<std::size_t>(i)];
                if (std::isnan(l)) continue;
                sum[i] += l;
                sq[i] += l * l;
                ++n[i];
            }
    }
    for (int i = 0; i < 3; ++i) {
        const double count = static_cast<double>(n[i]);
        data.mean[i] = n[i] ? sum[i] / count : 0;
        // sample deviation; a single column has none
        const double var = n[i] > 1 ? (sq[i] - sum[i] * sum[i] / count) / (count - 1) : 0;
        data.sd[i] = std::sqrt(std::max(var, 0.0));
    }
}

namespace {

// The tables the E.M. reads (real probability, prizes, 14-hit winners), a
// quarter less than every prize table; false when stopped.
bool buildEmTables(const EmSettings& s, PrizeTables& t, RunControl& control) {
    t.realProb.assign(kOutcomeTableSize, 0.0);
    for (auto& v : t.prize)
        v.assign(kOutcomeTableSize, 0.0);
    t.winners14.assign(kOutcomeTableSize, 0.0);
    const bool done = forEachOutcomePrize(
        emShares(s.publicPercents), emShares(s.realPercents), emPrizeParams(s),
        [&t](OutcomeIndex c, double, double real, const OutcomePrize& r) {
            t.realProb[c] = real;
            for (int k = 0; k < kCategories; ++k)
                t.prize[k][c] = r.prize[k];
            t.winners14[c] = r.winners14;
        },
        &control);
    if (!done) t = PrizeTables{};
    return done;
}

} // namespace

void EmData::layout(std::size_t n, const std::vector<int>& kept, bool sum) {
    place.fill(-1);
    stride = 0;
    for (int q : kept)
        place[static_cast<std::size_t>(q)] = static_cast<int>(stride++);
    valuePlace = sum ? static_cast<int>(stride++) : -1;
    figures = EmFigures();
    figures.resize(n * stride);
}

EmRow EmData::row(std::size_t i) const {
    EmRow r{};
    for (std::size_t q = 0; q < r.size(); ++q)
        r[q] = at(q, i);
    return r;
}

void EmData::add(OutcomeIndex column, std::string_view pleno, const EmRow& row) {
    if (stride != row.size() || valuePlace >= 0) {
        // rows added after a calculation: every element kept from now on
        std::vector<EmRow> rows;
        for (std::size_t i = 0; i < size(); ++i)
            rows.push_back(this->row(i));
        layout(0, {0, 1, 2, 3, 4, 5, 6, 7, 8}, false);
        for (const EmRow& r : rows)
            figures.insert(figures.end(), r.begin(), r.end());
    }
    columns.push_back(column);
    plenos.add(pleno);
    figures.insert(figures.end(), row.begin(), row.end());
}

double EmData::em(std::size_t i, const std::array<bool, 5>& categories) const {
    if (valuePlace >= 0) {
        if (categories != valueCategories)
            throw std::logic_error("the E.M. was kept for other categories");
        return i < size() ? figures[i * stride + static_cast<std::size_t>(valuePlace)] : 0.0;
    }
    if (i >= size()) return 0;
    double c = 0;
    for (std::size_t k = 0; k < 5; ++k)
        if (categories[k]) c += at(k, i);
    return c;
}

namespace {

// Gives back to the system the whole pages of [from, to) of a large array
// (they read 0 afterwards).
void releasePages(const EmFigures& array, std::size_t from, std::size_t to) {
    if (array.size() * sizeof(double) < BigAllocator<double>::kMapped) return;
    constexpr std::uintptr_t kPage = 4096;
    const auto begin = reinterpret_cast<std::uintptr_t>(array.data() + from);
    const auto end = reinterpret_cast<std::uintptr_t>(array.data() + to);
    const std::uintptr_t first = (begin + kPage - 1) & ~(kPage - 1), last = end & ~(kPage - 1);
    if (first < last) ::madvise(reinterpret_cast<void*>(first), last - first, MADV_DONTNEED);
}

// Puts each column's figures side by side in `data` (laid out already),
// giving back each stretch of the arrays once it is copied, so the rows never
// take twice their room.
void sideBySide(EmData& data, std::array<EmFigures, 9>& part) {
    const std::size_t n = data.size(), stride = data.stride;
    double* rows = data.figures.data();
    parallelFor(n, [&](std::uint64_t b, std::uint64_t e) {
        constexpr std::size_t kStretch = 1 << 16;
        for (std::size_t from = b; from < e; from += kStretch) {
            const std::size_t to = std::min<std::size_t>(e, from + kStretch);
            for (std::size_t q = 0; q < part.size(); ++q) {
                if (data.place[q] < 0) continue;
                const auto at = static_cast<std::size_t>(data.place[q]);
                const double* src = part[q].data();
                for (std::size_t i = from; i < to; ++i)
                    rows[i * stride + at] = src[i];
                releasePages(part[q], from, to);
            }
        }
    });
    for (auto& p : part)
        p = EmFigures();
}

} // namespace

EmData computeExpectedValue(const EmSettings& s, std::vector<OutcomeIndex> columns,
                            ColumnPlenos plenos, PrizeTables& t, RunControl& control,
                            EmMethod method, bool releaseTables, bool keepCategories) {
    EmData data;
    const auto release = [releaseTables](std::vector<double>& table) {
        if (releaseTables) table = std::vector<double>();
    };
    if (t.realProb.empty()) {
        control.progress("Calculando la probabilidad de cada columna... ", 0);
        if (!buildEmTables(s, t, control)) {
            data.stopped = true;
            return data;
        }
    }
    const std::size_t n = columns.size();
    data.columns = std::move(columns);
    data.plenos = std::move(plenos);
    const std::vector<OutcomeIndex>& cols = data.columns;
    const int depth = depthOf(s.categories);
    // The categories whose E.M. is found: every one down to the depth when
    // each is kept (the data file writes them all), else only the ticked.
    std::array<bool, 5> found{};
    for (int f = 0; f < depth; ++f)
        found[f] = keepCategories || s.categories[f];
    std::vector<int> kept;
    if (keepCategories)
        for (int f = 0; f < depth; ++f)
            kept.push_back(f);
    kept.insert(kept.end(), {5, 6, 8});
    // With each category kept the run fills one array per element (pages
    // nobody has written yet cost nothing, so the rows grow as the tables
    // shrink) and puts them side by side at the end. The sum alone and the
    // other elements are all written by the first pass: they go straight
    // into their rows.
    const bool apart = keepCategories;
    std::array<EmFigures, 9> part;
    if (apart) {
        for (int q : kept)
            part[static_cast<std::size_t>(q)].resize(n);
    } else {
        data.layout(n, kept, true);
    }
    data.valueCategories = s.categories;
    const auto cell = [&](std::size_t q, std::size_t i) -> double& {
        return apart ? part[q][i] : data.cell(q, i);
    };
    // What a category adds to a column, in the order emValue adds it.
    const auto addCategory = [&](int f, std::size_t i, double v) {
        if (keepCategories)
            cell(static_cast<std::size_t>(f), i) = v;
        else if (s.categories[f])
            data.sumCell(i) += v;
    };
    if (method == EmMethod::Automatic)
        method = n > kWalkLimit ? EmMethod::SphereSums : EmMethod::NeighbourWalk;

    // the column itself as the winner
    parallelFor(n, [&](std::uint64_t b, std::uint64_t e) {
        for (std::uint64_t i = b; i < e; ++i) {
            const OutcomeIndex x = cols[i];
            const double prize = t.prize[k14][x], real = t.realProb[x];
            cell(6, i) = prize;
            cell(8, i) = t.winners14[x];
            double near = 0;
            if (s.distances[0]) near += real;
            cell(5, i) = near;
            if (!keepCategories) data.sumCell(i) = 0;
            addCategory(0, i, prize * real);
        }
    });
    release(t.prize[k14]);
    release(t.winners14);

    if (method == EmMethod::NeighbourWalk) {
        std::atomic<bool> stopped{false};
        parallelFor(n, [&](std::uint64_t b, std::uint64_t e) {
            for (std::uint64_t i = b; i < e; ++i) {
                if ((i & 0xFF) == 0) {
                    if (stopped.load(std::memory_order_relaxed)) return;
                    if (b == 0) {
                        if (control.stopRequested()) {
                            stopped = true;
                            return;
                        }
                        control.progress("Analizando columnas... " + std::to_string(i),
                                         static_cast<double>(i) / static_cast<double>(e));
                    }
                }
                for (int f = 1; f < depth; ++f) {
                    const double* prize = t.prize[f].data();
                    const bool near = s.distances[f];
                    double sum = 0, prob = 0;
                    forEachNeighbour(cols[i], f, [&](OutcomeIndex w) {
                        sum += prize[w] * t.realProb[w];
                        if (near) prob += t.realProb[w];
                    });
                    addCategory(f, i, sum);
                    cell(5, i) += prob;
                }
            }
        });
        data.stopped = stopped;
    } else {
        int farthest = 0;
        for (int f = 1; f < depth; ++f)
            if (s.distances[f]) farthest = f;
        std::vector<int> passes;
        for (int f = 1; f < depth; ++f)
            if (found[f]) passes.push_back(f);
        // The levels above 0 serve every sum in turn and grow with the
        // distance. Level 0 holds what is summed: with `releaseTables` the
        // prize table itself, weighted in place, then the real probabilities.
        std::vector<EmFigures> above;
        std::vector<double> zeroTable;
        EmFigures zeroCopy;
        const auto sums = [&](double* zero, int top) {
            while (static_cast<int>(above.size()) < top) {
                above.emplace_back();
                above.back().resize(kOutcomes);
            }
            std::vector<double*> lv{zero};
            for (int f = 1; f <= top; ++f)
                lv.push_back(above[static_cast<std::size_t>(f - 1)].data());
            parallelFor(kOutcomes, [&](std::uint64_t b, std::uint64_t e) {
                for (int f = 1; f <= top; ++f)
                    std::fill(lv[static_cast<std::size_t>(f)] + b,
                              lv[static_cast<std::size_t>(f)] + e, 0.0);
            });
            sphereSumsInPlace(lv.data(), top);
            return lv;
        };
        // level 0 of a category: prize(w) * real(w)
        const auto weighted = [&](int f) -> double* {
            const double* real = t.realProb.data();
            double* zero;
            if (releaseTables) {
                zeroTable = std::move(t.prize[f]);
                zero = zeroTable.data();
                parallelFor(kOutcomes, [&](std::uint64_t b, std::uint64_t e) {
                    for (std::uint64_t w = b; w < e; ++w)
                        zero[w] = zero[w] * real[w];
                });
            } else {
                zeroCopy.resize(kOutcomes);
                zero = zeroCopy.data();
                const double* prize = t.prize[f].data();
                parallelFor(kOutcomes, [&](std::uint64_t b, std::uint64_t e) {
                    for (std::uint64_t w = b; w < e; ++w)
                        zero[w] = prize[w] * real[w];
                });
            }
            return zero;
        };
        const auto freeZero = [&] {
            zeroTable = std::vector<double>();
            zeroCopy = EmFigures();
        };
        const auto category = [&](int f, double* zero) {
            const std::vector<double*> lv = sums(zero, f);
            // nothing below level f is read again: the figures take its room
            freeZero();
            above.resize(static_cast<std::size_t>(f));
            if (f == passes.back()) above.erase(above.begin(), above.end() - 1);
            const double* level = lv[static_cast<std::size_t>(f)];
            parallelFor(n, [&](std::uint64_t b, std::uint64_t e) {
                for (std::uint64_t i = b; i < e; ++i)
                    addCategory(f, i, level[cols[i]]);
            });
        };
        for (std::size_t p = 0; p + 1 < passes.size(); ++p)
            category(passes[p], weighted(passes[p]));
        // The deepest category goes last, when the fewest tables are alive;
        // its level 0 is made first, so that the distances can then use the
        // real probabilities in place.
        double* deepest = passes.empty() ? nullptr : weighted(passes.back());
        if (farthest > 0) {
            double* zero;
            EmFigures realCopy;
            if (releaseTables) {
                std::vector<double> real = std::move(t.realProb);
                zeroTable.swap(real); // the deepest level 0 stays alive in `real`
                zero = zeroTable.data();
                const std::vector<double*> lv = sums(zero, farthest);
                parallelFor(n, [&](std::uint64_t b, std::uint64_t e) {
                    for (std::uint64_t i = b; i < e; ++i)
                        for (int f = 1; f <= farthest; ++f)
                            if (s.distances[f]) cell(5, i) += lv[f][cols[i]];
                });
                zeroTable.swap(real);
            } else {
                realCopy.assign(t.realProb.begin(), t.realProb.begin() + kOutcomes);
                const std::vector<double*> lv = sums(realCopy.data(), farthest);
                parallelFor(n, [&](std::uint64_t b, std::uint64_t e) {
                    for (std::uint64_t i = b; i < e; ++i)
                        for (int f = 1; f <= farthest; ++f)
                            if (s.distances[f]) cell(5, i) += lv[f][cols[i]];
                });
            }
        }
        release(t.realProb);
        if (deepest) category(passes.back(), deepest);
    }
    if (releaseTables) t = PrizeTables{}; // what the ticks did not read
    if (apart) {
        data.layout(n, kept, false);
        sideBySide(data, part);
    }
    if (!data.stopped) emStatistics(data, s.categories);
    control.progress("", 1.0);
    return data;
}

} // namespace trivenca
