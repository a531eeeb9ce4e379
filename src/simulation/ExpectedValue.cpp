#include "simulation/ExpectedValue.h"

#include <algorithm>
#include <atomic>
#include <charconv>
#include <cmath>
#include <ctime>
#include <limits>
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
    const std::size_t n = data.rows.size();
    std::array<double, 3> sum{}, sq{};
    for (const EmRow& r : data.rows) {
        const double l[3] = {std::log(r[5]), std::log(emValue(r, categories)), std::log(r[6])};
        for (int i = 0; i < 3; ++i) {
            sum[i] += l[i];
            sq[i] += l[i] * l[i];
        }
    }
    for (int i = 0; i < 3; ++i) {
        data.mean[i] = n ? sum[i] / static_cast<double>(n) : 0;
        // sample deviation; a single column has none
        const double var =
            n > 1 ? (sq[i] - sum[i] * sum[i] / static_cast<double>(n)) / static_cast<double>(n - 1)
                  : 0;
        data.sd[i] = std::sqrt(std::max(var, 0.0));
    }
}

EmData computeExpectedValue(const EmSettings& s, const std::vector<OutcomeIndex>& columns,
                            const ColumnPlenos& plenos, PrizeTables& t, RunControl& control,
                            EmMethod method) {
    EmData data;
    if (t.empty()) {
        control.progress("Calculando la probabilidad de cada columna... ", 0);
        if (!buildPrizeTables(emShares(s.publicPercents), emShares(s.realPercents),
                              emPrizeParams(s), t, &control)) {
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
    for (std::size_t i = 0; i < columns.size(); ++i) {
        const OutcomeIndex x = columns[i];
        EmRow& r = data.rows[i];
        r[0] = t.prize[k14][x] * t.realProb[x];
        r[6] = t.prize[k14][x];
        r[8] = t.winners14[x];
        if (s.distances[0]) r[5] += t.realProb[x];
    }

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
        std::vector<double> weighted(kOutcomeTableSize, 0.0);
        std::vector<std::vector<double>> levels;
        for (int f = 1; f < depth; ++f) {
            if (control.stopRequested()) {
                data.stopped = true;
                return data;
            }
            control.progress("Analizando columnas... ", static_cast<double>(f) / depth);
            parallelFor(kOutcomes, [&](std::uint64_t b, std::uint64_t e) {
                for (std::uint64_t w = b; w < e; ++w)
                    weighted[w] = t.prize[f][w] * t.realProb[w];
            });
            sphereSums(weighted.data(), f, levels);
            for (std::size_t i = 0; i < columns.size(); ++i)
                data.rows[i][f] = levels[f][columns[i]];
        }
        int farthest = 0;
        for (int f = 1; f < depth; ++f)
            if (s.distances[f]) farthest = f;
        if (farthest > 0) {
            sphereSums(t.realProb.data(), farthest, levels);
            for (std::size_t i = 0; i < columns.size(); ++i)
                for (int f = 1; f <= farthest; ++f)
                    if (s.distances[f]) data.rows[i][5] += levels[f][columns[i]];
        }
    }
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

// "#,###,000": at least three digits, thousands grouped by the separator that
// is not the decimal one
std::string groupedThreeDigits(double v) {
    std::string digits = std::to_string(std::llabs(nearest(v)));
    if (digits.size() < 3) digits.insert(0, 3 - digits.size(), '0');
    const char group = decimalSeparator() == ',' ? '.' : ',';
    std::string out = v < -0.5 ? "-" : "";
    for (std::size_t i = 0; i < digits.size(); ++i) {
        if (i > 0 && (digits.size() - i) % 3 == 0) out += group;
        out += digits[i];
    }
    return out;
}

double zOf(double x, double mean, double sd) {
    const double z = (std::log(x) - mean) / sd;
    return std::isnan(z) ? -std::numeric_limits<double>::infinity() : z;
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
        return w1 + w2 != 0 ? (w1 * z1 + w2 * z2) / (w1 + w2) : 0.0;
    };
    std::vector<double> key(n), score(n), z1(n);
    parallelFor(n, [&](std::uint64_t lo, std::uint64_t hi) {
        for (std::uint64_t i = lo; i < hi; ++i) {
            const EmRow& r = data.rows[i];
            const double x1 = zOf(r[5], data.mean[0], data.sd[0]);
            const double x2 = zOf(emValue(r, out.categories), data.mean[1], data.sd[1]);
            const double x3 = zOf(r[6], data.mean[2], data.sd[2]);
            z1[i] = x1;
            score[i] = b + a + p != 0 ? (b * x1 + a * x2 + p * x3) / (b + a + p) : 0.0;
            if (std::isnan(score[i])) score[i] = -std::numeric_limits<double>::infinity();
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
    std::stable_sort(order.begin(), order.end(),
                     [&](std::uint32_t x, std::uint32_t y) { return key[x] > key[y]; });

    const SignShares real = emShares(out.realPercents);
    std::string lines, dataLines;
    constexpr std::size_t kPiece = 1 << 20;
    for (std::uint32_t i : order) {
        if (lines.size() >= kPiece) {
            output(lines);
            lines.clear();
        }
        if (dataLines.size() >= kPiece) {
            dataFile(dataLines);
            dataLines.clear();
        }
        const EmRow& r = data.rows[i];
        const double c = emValue(r, out.categories);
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
        const bool pass = c >= out.emLow && c <= out.emHigh && r[8] >= out.winnersLow &&
                          r[8] <= out.winnersHigh && (!out.minScore || score[i] >= *out.minScore) &&
                          (!out.maxColumns || res.written < *out.maxColumns) &&
                          (!out.positiveProbOnly || z1[i] >= 0);
        if (!pass) {
            ++res.rejected;
            continue;
        }
        ++res.written;
        lines.append(signs, kMatches);
        lines += pleno;
        if (out.addInformation) {
            double misses = 0;
            OutcomeIndex y = data.columns[i];
            for (int m = 0; m < kMatches; ++m, y /= 3)
                for (int k = 0; k < 3; ++k)
                    if (k != static_cast<int>(y % 3)) misses += real[m][k];
            lines += '\t';
            lines += formatDecimal(c, 6);
            lines += '\t';
            appendShortest(lines, r[5]);
            lines += '\t';
            lines += formatDecimal(misses, 4);
            lines += '\t';
            lines += formatDecimal(r[8], 0);
            lines += '\t';
            lines += formatDecimal(score[i], 4);
            lines += '\t';
            lines += groupedThreeDigits(r[6]);
        }
        lines += "\r\n";
    }
    if (!lines.empty()) output(lines);
    if (!dataLines.empty()) dataFile(dataLines);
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
