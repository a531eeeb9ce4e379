#include "simulation/ExpectedValue.h"

#include <algorithm>
#include <atomic>
#include <charconv>
#include <cmath>
#include <ctime>
#include <initializer_list>
#include <limits>
#include <memory>
#include <optional>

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

void appendShortest(std::string& to, double v) {
    char buf[64];
    const auto [ptr, ec] = std::to_chars(buf, buf + sizeof buf, v);
    if (ec != std::errc()) {
        to += '0';
        return;
    }
    const char sep = decimalSeparator();
    for (char* c = buf; c != ptr; ++c)
        if (*c == '.') *c = sep;
    to.append(buf, ptr);
}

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
    std::array<double, 3> sum{}, sq{};
    std::array<std::size_t, 3> n{};
    constexpr std::size_t kStretch = 1 << 16;
    const std::size_t total = data.rows.size();
    std::vector<double> logs(3 * std::min(total, kStretch));
    const double none = std::numeric_limits<double>::quiet_NaN();
    for (std::size_t start = 0; start < total; start += kStretch) {
        const std::size_t size = std::min(kStretch, total - start);
        parallelFor(size, [&](std::uint64_t b, std::uint64_t e) {
            for (std::uint64_t k = b; k < e; ++k) {
                const EmRow& r = data.rows[start + k];
                const double x[3] = {r[5], emValue(r, categories), r[6]};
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

EmData computeExpectedValue(const EmSettings& s, const std::vector<OutcomeIndex>& columns,
                            const ColumnPlenos& plenos, PrizeTables& t, RunControl& control,
                            EmMethod method, bool releaseTables) {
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
    data.columns = columns;
    data.plenos = plenos;
    data.rows.assign(columns.size(), EmRow{});
    const int depth = depthOf(s.categories);
    if (method == EmMethod::Automatic)
        method = columns.size() > kWalkLimit ? EmMethod::SphereSums : EmMethod::NeighbourWalk;

    // the column itself as the winner
    parallelFor(columns.size(), [&](std::uint64_t b, std::uint64_t e) {
        for (std::uint64_t i = b; i < e; ++i) {
            const OutcomeIndex x = columns[i];
            EmRow& r = data.rows[i];
            r[0] = t.prize[k14][x] * t.realProb[x];
            r[6] = t.prize[k14][x];
            r[8] = t.winners14[x];
            if (s.distances[0]) r[5] += t.realProb[x];
        }
    });
    release(t.prize[k14]);
    release(t.winners14);

    if (method == EmMethod::NeighbourWalk) {
        std::atomic<bool> stopped{false};
        parallelFor(columns.size(), [&](std::uint64_t b, std::uint64_t e) {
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
                EmRow& r = data.rows[i];
                for (int f = 1; f < depth; ++f) {
                    const double* prize = t.prize[f].data();
                    const bool near = s.distances[f];
                    double sum = 0, prob = 0;
                    forEachNeighbour(columns[i], f, [&](OutcomeIndex w) {
                        sum += prize[w] * t.realProb[w];
                        if (near) prob += t.realProb[w];
                    });
                    r[f] += sum;
                    r[5] += prob;
                }
            }
        });
        data.stopped = stopped;
    } else {
        int farthest = 0;
        for (int f = 1; f < depth; ++f)
            if (s.distances[f]) farthest = f;
        // One set of level tables serves every sum in turn: level 0 holds
        // what is summed, so nothing is copied; the set grows with the
        // distance, to five tables at most.
        std::vector<std::unique_ptr<double[]>> owned;
        std::vector<double*> lv;
        const auto levels = [&](int top) {
            while (static_cast<int>(lv.size()) <= top) {
                owned.emplace_back(new double[kOutcomes]);
                lv.push_back(owned.back().get());
            }
        };
        // fills level 0 with value(w) and clears the levels above up to `upto`
        const auto prepare = [&](int upto, auto value) {
            parallelFor(kOutcomes, [&](std::uint64_t b, std::uint64_t e) {
                for (std::uint64_t w = b; w < e; ++w)
                    lv[0][w] = value(w);
                for (int f = 1; f <= upto; ++f)
                    std::fill(lv[f] + b, lv[f] + e, 0.0);
            });
        };
        for (int f = 1; f < depth; ++f) {
            if (control.stopRequested()) {
                data.stopped = true;
                return data;
            }
            control.progress("Analizando columnas... ", static_cast<double>(f) / depth);
            const double* prize = t.prize[f].data();
            const double* real = t.realProb.data();
            levels(f);
            prepare(f, [&](std::uint64_t w) { return prize[w] * real[w]; });
            release(t.prize[f]);
            if (f == depth - 1 && farthest == 0) release(t.realProb);
            sphereSumsInPlace(lv.data(), f);
            parallelFor(columns.size(), [&](std::uint64_t b, std::uint64_t e) {
                for (std::uint64_t i = b; i < e; ++i)
                    data.rows[i][f] = lv[f][columns[i]];
            });
        }
        if (farthest > 0) {
            const double* real = t.realProb.data();
            levels(farthest);
            prepare(farthest, [&](std::uint64_t w) { return real[w]; });
            release(t.realProb);
            sphereSumsInPlace(lv.data(), farthest);
            parallelFor(columns.size(), [&](std::uint64_t b, std::uint64_t e) {
                for (std::uint64_t i = b; i < e; ++i)
                    for (int f = 1; f <= farthest; ++f)
                        if (s.distances[f]) data.rows[i][5] += lv[f][columns[i]];
            });
        }
    }
    if (releaseTables) t = PrizeTables{}; // what the ticks did not read
    if (!data.stopped) emStatistics(data, s.categories);
    control.progress("", 1.0);
    return data;
}

std::string shortestNumber(double v) {
    std::string s;
    appendShortest(s, v);
    return s;
}

namespace {

// What formatDecimal writes, added in place: the large files write millions
// of figures, and a string for each costs more than the figure.
void appendFixed(std::string& to, double v, int decimals) {
    char buf[64];
    const auto [ptr, ec] =
        std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed, decimals);
    if (ec != std::errc()) {
        to += '0';
        return;
    }
    const char sep = decimalSeparator();
    for (char* c = buf; c != ptr; ++c)
        if (*c == '.') *c = sep;
    to.append(buf, ptr);
}

// "#,###,000": at least three digits, thousands grouped by the separator that
// is not the decimal one
void appendGroupedThreeDigits(std::string& to, double v) {
    const std::int64_t n = nearest(v);
    const std::uint64_t magnitude =
        n < 0 ? std::uint64_t{0} - static_cast<std::uint64_t>(n) : static_cast<std::uint64_t>(n);
    char digits[24];
    char* end = std::to_chars(digits, digits + sizeof digits, magnitude).ptr;
    std::size_t size = static_cast<std::size_t>(end - digits);
    char padded[24];
    const std::size_t pad = size < 3 ? 3 - size : 0;
    std::fill(padded, padded + pad, '0');
    std::copy(digits, end, padded + pad);
    size += pad;
    const char group = decimalSeparator() == ',' ? '.' : ',';
    if (v < -0.5) to += '-';
    for (std::size_t i = 0; i < size; ++i) {
        if (i > 0 && (size - i) % 3 == 0) to += group;
        to += padded[i];
    }
}

// The standard score of a figure: a figure of 0 stands below every other
// (-inf, ranked last and printed as a word); when every figure is the same
// (no deviation) each stands at the mean.
double zOf(double x, double mean, double sd) {
    if (!(x > 0)) return -std::numeric_limits<double>::infinity();
    if (!(sd > 0) || !std::isfinite(sd)) return 0;
    const double z = (std::log(x) - mean) / sd;
    return std::isnan(z) ? -std::numeric_limits<double>::infinity() : z;
}

// A weighted mean of scores where a weight of 0 leaves its score out (so a
// figure of 0 that does not count does not sink the column).
double weighted(std::initializer_list<std::pair<double, double>> parts) {
    double w = 0, sum = 0;
    bool first = true;
    for (const auto& [weight, z] : parts)
        if (weight != 0) {
            w += weight;
            sum = first ? weight * z : sum + weight * z;
            first = false;
        }
    if (w == 0) return 0;
    const double v = sum / w;
    return std::isnan(v) ? -std::numeric_limits<double>::infinity() : v;
}

// What "Puntuación" shows: the score, or the word for one below every figure.
void appendScore(std::string& to, double score) {
    if (std::isfinite(score))
        appendFixed(to, score, 4);
    else
        to += kNoScoreText;
}

} // namespace

EmWritten rankAndWrite(const EmData& data, const EmOutput& out) {
    EmWritten res;
    std::string bytes, dataBytes;
    const EmWritten counts = rankAndWrite(
        data, out, [&](std::string_view b) { bytes.append(b); },
        [&](std::string_view b) { dataBytes.append(b); });
    res = counts;
    res.bytes = std::move(bytes);
    res.dataBytes = std::move(dataBytes);
    return res;
}

EmWritten rankAndWriteFiles(const EmData& data, const EmOutput& out,
                            const std::filesystem::path& output,
                            const std::filesystem::path& dataFile) {
    AtomicFileWriter main(output);
    std::optional<AtomicFileWriter> extra;
    if (out.dataFile) extra.emplace(dataFile);
    const EmWritten w = rankAndWrite(
        data, out, [&](std::string_view b) { main.append(b); },
        [&](std::string_view b) {
            if (extra) extra->append(b);
        });
    main.commit();
    if (extra) extra->commit();
    return w;
}

EmWritten rankAndWrite(const EmData& data, const EmOutput& out, const ByteSink& output,
                       const ByteSink& dataFile) {
    EmWritten res;
    const std::size_t n = data.rows.size();
    res.input = static_cast<std::int64_t>(n);
    const double b = out.weightProb, a = out.weightEm, p = out.weightPrize;
    const auto mix = [](double w1, double z1, double w2, double z2) {
        return weighted({{w1, z1}, {w2, z2}});
    };
    std::vector<double> key(n), score(n), z1(n);
    parallelFor(n, [&](std::uint64_t lo, std::uint64_t hi) {
        for (std::uint64_t i = lo; i < hi; ++i) {
            const EmRow& r = data.rows[i];
            const double x1 = zOf(r[5], data.mean[0], data.sd[0]);
            const double x2 = zOf(emValue(r, out.categories), data.mean[1], data.sd[1]);
            const double x3 = zOf(r[6], data.mean[2], data.sd[2]);
            z1[i] = x1;
            score[i] = weighted({{b, x1}, {a, x2}, {p, x3}});
            double k = 0;
            if (out.orderProb && out.orderEm && out.orderPrize)
                k = score[i];
            else if (out.orderProb && out.orderEm)
                k = mix(b, x1, a, x2);
            else if (out.orderProb && out.orderPrize)
                k = mix(b, x1, p, x3);
            else if (out.orderEm && out.orderPrize)
                k = mix(a, x2, p, x3);
            else if (out.orderProb)
                k = x1;
            else if (out.orderEm)
                k = x2;
            else if (out.orderPrize)
                k = x3;
            key[i] = std::isnan(k) ? -std::numeric_limits<double>::infinity() : k;
        }
    });
    std::vector<std::uint32_t> order(n);
    for (std::size_t i = 0; i < n; ++i)
        order[i] = static_cast<std::uint32_t>(i);
    const auto higher = [&](std::uint32_t x, std::uint32_t y) { return key[x] > key[y]; };
    // Two halves sorted side by side and merged: the merge keeps the first
    // half's column first among equal keys, so the order is the stable one.
    const auto mid = order.begin() + static_cast<std::ptrdiff_t>(n / 2);
    if (n >= (1u << 16) && workerCount() > 1) {
        parallelFor(2, [&](std::uint64_t b, std::uint64_t) {
            if (b == 0)
                std::stable_sort(order.begin(), mid, higher);
            else
                std::stable_sort(mid, order.end(), higher);
        });
        std::inplace_merge(order.begin(), mid, order.end(), higher);
    } else {
        std::stable_sort(order.begin(), order.end(), higher);
    }
    key = std::vector<double>();

    // Which lines pass, in the written order (the column cap counts them).
    std::vector<std::uint8_t> pass(n);
    // In ranked order the rows are read all over memory: each is asked for a
    // few lines ahead, so that the reads overlap.
    constexpr std::size_t kAhead = 16;
    const auto fetchAhead = [&](std::size_t k) {
        if (k + kAhead >= n) return;
        const std::uint32_t j = order[k + kAhead];
        __builtin_prefetch(&data.rows[j]);
        __builtin_prefetch(reinterpret_cast<const char*>(&data.rows[j]) + 64);
        __builtin_prefetch(&score[j]);
        __builtin_prefetch(&data.columns[j]);
    };
    for (std::size_t k = 0; k < n; ++k) {
        fetchAhead(k);
        const std::uint32_t i = order[k];
        const EmRow& r = data.rows[i];
        const double c = emValue(r, out.categories);
        pass[k] = c >= out.emLow && c <= out.emHigh && r[8] >= out.winnersLow &&
                  r[8] <= out.winnersHigh && (!out.minScore || score[i] >= *out.minScore) &&
                  (!out.maxColumns || res.written < *out.maxColumns) &&
                  (!out.positiveProbOnly || z1[i] >= 0);
        if (pass[k])
            ++res.written;
        else
            ++res.rejected;
    }
    z1 = std::vector<double>();

    const SignShares real = emShares(out.realPercents);
    const auto format = [&](std::size_t from, std::size_t to, std::string& lines,
                            std::string& dataLines) {
        for (std::size_t k = from; k < to; ++k) {
            fetchAhead(k);
            const std::uint32_t i = order[k];
            const EmRow& r = data.rows[i];
            OutcomeIndex x = data.columns[i];
            char signs[kMatches];
            char digits[kMatches];
            for (int m = 0; m < kMatches; ++m, x /= 3) {
                signs[m] = digitSign(static_cast<int>(x % 3));
                digits[m] = static_cast<char>('0' + x % 3);
            }
            const std::string& pleno = data.plenos.of(i);
            if (out.dataFile) {
                dataLines.append(digits, kMatches);
                dataLines += plenoDataText(pleno);
                dataLines += ';';
                for (double v : r) {
                    appendShortest(dataLines, v);
                    dataLines += ';';
                }
                dataLines += "\r\n";
            }
            if (!pass[k]) continue;
            lines.append(signs, kMatches);
            lines += pleno;
            if (out.addInformation) {
                double misses = 0;
                OutcomeIndex y = data.columns[i];
                for (int m = 0; m < kMatches; ++m, y /= 3)
                    for (int s = 0; s < 3; ++s)
                        if (s != static_cast<int>(y % 3)) misses += real[m][s];
                lines += '\t';
                appendFixed(lines, emValue(r, out.categories), 6);
                lines += '\t';
                appendShortest(lines, r[5]);
                lines += '\t';
                appendFixed(lines, misses, 4);
                lines += '\t';
                appendFixed(lines, r[8], 0);
                lines += '\t';
                appendScore(lines, score[i]);
                lines += '\t';
                appendGroupedThreeDigits(lines, r[6]);
            }
            lines += "\r\n";
        }
    };
    // The lines are made a stretch per core at a time and handed on in order,
    // so the text of the largest file is never all in memory.
    const unsigned parts = workerCount();
    constexpr std::size_t kStretch = 1 << 15;
    std::vector<std::string> lines(parts), dataLines(parts);
    for (std::size_t start = 0; start < n; start += kStretch * parts) {
        parallelFor(
            parts,
            [&](std::uint64_t b, std::uint64_t e) {
                for (std::uint64_t p = b; p < e; ++p) {
                    const std::size_t from = std::min(n, start + p * kStretch);
                    lines[p].clear();
                    dataLines[p].clear();
                    format(from, std::min(n, from + kStretch), lines[p], dataLines[p]);
                }
            },
            parts);
        for (unsigned p = 0; p < parts; ++p) {
            if (!lines[p].empty()) output(lines[p]);
            if (!dataLines[p].empty()) dataFile(dataLines[p]);
        }
    }
    return res;
}

std::string plenoDataText(const std::string& code) {
    if (code.size() == 1) return std::string(1, static_cast<char>('0' + signDigit(code[0])));
    return code;
}

std::filesystem::path dataFilePath(const std::filesystem::path& columnFile) {
    std::string s = columnFile.string();
    s = s.substr(0, s.size() >= 3 ? s.size() - 3 : 0) + "dce";
    return s;
}

void appendDataFile(std::string_view bytes, const std::string& name, EmData& data) {
    std::size_t pos = 0;
    std::int64_t lineNo = 0;
    std::string number;
    while (pos < bytes.size()) {
        std::size_t end = bytes.find('\n', pos);
        if (end == std::string_view::npos) end = bytes.size();
        std::string_view line = bytes.substr(pos, end - pos);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        pos = end + 1;
        ++lineNo;
        const auto bad = [&] {
            return FileError("La línea " + std::to_string(lineNo) + " del fichero " + name +
                             " no es una línea de datos de E.M.");
        };
        const std::size_t semi = line.find(';');
        if (line.size() < kMatches || semi == std::string_view::npos || semi < kMatches ||
            semi > kMatches + 2u)
            throw bad();
        OutcomeIndex index = 0;
        for (int m = 0; m < kMatches; ++m) {
            const char d = line[static_cast<std::size_t>(m)];
            if (d < '0' || d > '2') throw bad();
            index += static_cast<OutcomeIndex>(d - '0') * kPow3[static_cast<std::size_t>(m)];
        }
        // the Pleno: a sign's digit, a goal code, or nothing
        const std::string_view written = line.substr(kMatches, semi - kMatches);
        std::string pleno;
        if (written.size() == 1) {
            if (written[0] < '0' || written[0] > '2') throw bad();
            pleno = std::string(1, digitSign(written[0] - '0'));
        } else if (written.size() == 2) {
            pleno = linePlenoCode(std::string(kMatches, '1') + std::string(written));
            if (pleno.size() != 2) throw bad();
        }
        EmRow row{};
        std::size_t at = semi + 1;
        for (double& v : row) {
            const std::size_t semi = line.find(';', at);
            if (semi == std::string_view::npos) throw bad();
            number.assign(line.substr(at, semi - at));
            for (char& ch : number)
                if (ch == ',') ch = '.';
            const auto [ptr, ec] = std::from_chars(number.data(), number.data() + number.size(), v);
            // "nan" and "inf" read as numbers, but no figure of the tool is one.
            if (ec != std::errc() || ptr != number.data() + number.size() || !std::isfinite(v))
                throw bad();
            at = semi + 1;
        }
        data.columns.push_back(index);
        data.plenos.add(pleno);
        data.rows.push_back(row);
    }
}

std::vector<std::string> emWriteLog(const EmWritten& w, const std::string& path) {
    return {
        logTime() + " Se han Grabado las columnas según el Filtro establecido y el Orden indicado.",
        "\t Entrada: " + std::to_string(w.input), "\t Rechazadas: " + std::to_string(w.rejected),
        "\t Grabadas: " + std::to_string(w.written), "\t " + path};
}

std::filesystem::path emDefaultOutput(const std::filesystem::path& input, const EmOutput& out) {
    return input.parent_path() /
           (std::to_string(out.weightProb) + "_" + std::to_string(out.weightEm) + "_" +
            std::to_string(out.weightPrize) + ".txt");
}

std::filesystem::path emFilesDefaultOutput(const std::filesystem::path& dataFile,
                                           const EmOutput& out, std::string lowestEm) {
    std::replace(lowestEm.begin(), lowestEm.end(), ',', '.');
    return dataFile.parent_path() / (std::to_string(out.weightProb) +
                                     std::to_string(out.weightPrize) + "F" + lowestEm + ".txt");
}

std::string logTime() {
    const std::time_t now = std::time(nullptr);
    std::tm tm{};
    localtime_r(&now, &tm);
    char buf[16];
    std::strftime(buf, sizeof buf, "[%H:%M:%S]", &tm);
    return buf;
}

} // namespace trivenca
