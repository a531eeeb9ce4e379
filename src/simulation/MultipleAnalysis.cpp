/*
 * Runs the simulator over each column file of an analysis, some repetitions per file, and turns
 * each file's repetitions into a RankRecord, log and memo lines and a score that picks the best
 * file. repetitionFigures takes each repetition's figures, and summariseFile averages them. Once
 * every file is done, or the run stops, rankAndWeigh gives each record its three ranks and its
 * weighted position. The same records can be written as ranking csv lines and read back, and a
 * folder can be scanned for text files whose first line looks like a column.
 */
#include "simulation/MultipleAnalysis.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <ctime>

#include "common/DecimalRounding.h"
#include "common/Nearest.h"
#include "common/Numbers.h"
#include "common/TextFile.h"
#include "simulation/ProSimulator.h"
#include "simulation/SimulationColumns.h"

namespace trivenca {

namespace {

// Rounds to hundredths through nearest: 1.234 gives 123.4, then 123, then 1.23.
double round2(double v) {
    return static_cast<double>(nearest(v * 100)) / 100;
}

double fieldValue(const RankRecord& r, RankField f) {
    switch (f) {
    // File names have no number; rankOrder compares them as text instead.
    case RankField::Fichero:
        return 0;
    case RankField::Renta:
        return r.renta;
    case RankField::Prm:
        return static_cast<double>(r.prm);
    case RankField::Bene:
        return r.bene;
    case RankField::Prenta:
        return static_cast<double>(r.prenta);
    case RankField::Pprm:
        return static_cast<double>(r.pprm);
    case RankField::Pbene:
        return static_cast<double>(r.pbene);
    case RankField::Posicion:
        return r.posicion;
    case RankField::Desv:
        return r.desv;
    }
    // Reached only by a value outside the enumerators.
    return 0;
}

// The walk in ascending order: the first record gets the number of records,
// each next one the number left from it, or the rank of the one before when
// their values are equal.
void rankBy(std::vector<RankRecord>& records, RankField field, std::int64_t RankRecord::*rank) {
    // The records are sorted by value ascending, ties in record order: values 5, 7, 7 among three
    // records give ranks 3, 2, 2, so the smallest value holds the highest rank.
    const std::vector<std::size_t> order = rankOrder(records, field);
    const std::int64_t n = static_cast<std::int64_t>(records.size());
    for (std::size_t k = 0; k < order.size(); ++k) {
        RankRecord& r = records[order[k]];
        // Each value is compared with the one just before it in the order, so a run of equal
        // values all take the rank of the first of that run.
        if (k > 0 && fieldValue(r, field) == fieldValue(records[order[k - 1]], field))
            r.*rank = records[order[k - 1]].*rank;
        else
            r.*rank = n - static_cast<std::int64_t>(k);
    }
}

std::string localTimeText() {
    const std::time_t now = std::time(nullptr);
    std::tm tm{};
    // localtime_r is the POSIX form; the 16-byte buffer holds the eight characters of hh:mm:ss.
    localtime_r(&now, &tm);
    char text[16];
    std::strftime(text, sizeof text, "%H:%M:%S", &tm);
    return text;
}

double figure(const std::string& text) {
    std::string t = text;
    // Anything from the first '%' on is dropped, and text that still does not parse counts as 0.
    if (const auto pc = t.find('%'); pc != std::string::npos) t.erase(pc);
    return parseDecimal(trimmed(t)).value_or(0);
}

// The log's label for points carries one more space than the memo's below; the other two labels
// are the same in both.
std::string metricLogLabel(RankMetric m) {
    return m == RankMetric::Renta    ? "RENTAB.: "
           : m == RankMetric::Premio ? "% PRM  : "
                                     : "Puntos  : ";
}

std::string metricMemoLabel(RankMetric m) {
    return m == RankMetric::Renta    ? "RENTAB.: "
           : m == RankMetric::Premio ? "% PRM  : "
                                     : "Puntos : ";
}

} // namespace

std::string rankFieldName(RankField f) {
    static const char* names[] = {"FICHERO", "RENTA", "PRM",      "BENE", "PRENTA",
                                  "PPRM",    "PBENE", "POSICION", "DESV"};
    // Indexes by the enumerator's value, so the names must stay in RankField's order.
    return names[static_cast<int>(f)];
}

std::vector<std::size_t> rankOrder(const std::vector<RankRecord>& records, RankField field) {
    std::vector<std::size_t> order(records.size());
    for (std::size_t i = 0; i < order.size(); ++i)
        order[i] = i;
    // Stable sorts keep records with equal keys in the order they were added.
    if (field == RankField::Fichero)
        std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
            return records[a].fichero < records[b].fichero;
        });
    else
        std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
            return fieldValue(records[a], field) < fieldValue(records[b], field);
        });
    return order;
}

void rankAndWeigh(std::vector<RankRecord>& records, const RankOptions& o) {
    // The three ranks are set first because weighPositions reads them.
    rankBy(records, RankField::Renta, &RankRecord::prenta);
    rankBy(records, RankField::Prm, &RankRecord::pprm);
    rankBy(records, RankField::Bene, &RankRecord::pbene);
    weighPositions(records, o);
}

void weighPositions(std::vector<RankRecord>& records, const RankOptions& o) {
    // The reference sits 0.001 above the largest desv, so desv minus reference is below 0 for
    // every record.
    double reference = 0.001;
    if (!records.empty())
        reference = std::max_element(records.begin(), records.end(),
                                     [](const auto& a, const auto& b) { return a.desv < b.desv; })
                        ->desv +
                    0.001;
    for (RankRecord& r : records) {
        // Ranks 3, 2 and 1 with weights 50, 30 and 20 give (150 + 60 + 20) / 100 = 2.3.
        r.posicion = round2((static_cast<double>(r.prenta) * o.rentaWeight +
                             static_cast<double>(r.pprm) * o.premioWeight +
                             static_cast<double>(r.pbene) * o.beneWeight) /
                            100);
        if (o.correction)
            r.posicion = round2(r.posicion + (r.desv - reference) * r.desv * o.factor / 100);
    }
}

std::vector<std::string> rankingCsvLines(const std::vector<RankRecord>& records,
                                         const std::vector<std::size_t>& order) {
    // The header's spelling is the one files already carry.
    std::vector<std::string> lines = {
        "  K;  FICHERO;         RENTABIIDAD; PREMIO;    BENEFICIO;  POS. RENT;  POS PREMIO;  POS. "
        "BENE;  POSICION;   DESV.;"};
    std::size_t k = 0;
    for (std::size_t i : order) {
        const RankRecord& r = records[i];
        const std::string fields[] = {r.fichero,
                                      formatGeneral(r.renta),
                                      std::to_string(r.prm),
                                      formatGeneral(r.bene),
                                      std::to_string(r.prenta),
                                      std::to_string(r.pprm),
                                      std::to_string(r.pbene),
                                      formatGeneral(r.posicion),
                                      formatGeneral(r.desv)};
        // The counter follows the order, not the record index. With the trailing ';' a line splits
        // into eleven fields, of which readRankingCsv reads fichero, renta, prm, bene and desv.
        std::string line = padLeft(std::to_string(++k), 10) + ";  ";
        for (const std::string& f : fields)
            line += padLeft(f, 10) + ";";
        lines.push_back(std::move(line));
    }
    return lines;
}

CsvReadResult readRankingCsv(const std::vector<std::string>& lines) {
    CsvReadResult out;
    for (std::size_t n = 1; n < lines.size(); ++n) {
        if (trimmed(lines[n]).empty()) continue;
        std::vector<std::string> fields;
        std::size_t from = 0;
        while (true) {
            const std::size_t semi = lines[n].find(';', from);
            fields.push_back(trimmed(std::string_view(lines[n]).substr(
                from, semi == std::string::npos ? std::string::npos : semi - from)));
            if (semi == std::string::npos) break;
            from = semi + 1;
        }
        const std::string where = "La línea " + std::to_string(n + 1) + " del fichero csv ";
        // The first bad line ends the read with no records at all, and its message counts lines
        // from 1.
        if (fields.size() < 10) {
            return {{}, where + "no tiene los diez campos del análisis."};
        }
        const auto renta = parseDecimal(fields[2]), prm = parseDecimal(fields[3]),
                   bene = parseDecimal(fields[4]), desv = parseDecimal(fields[9]);
        if (!renta || !prm || !bene || !desv || !std::isfinite(*renta) || !std::isfinite(*prm) ||
            !std::isfinite(*bene) || !std::isfinite(*desv) || std::abs(*prm) > 9e15) {
            return {{}, where + "tiene una cifra que no es un número."};
        }
        RankRecord r;
        r.fichero = fields[1];
        r.renta = *renta;
        r.prm = nearest(*prm);
        r.bene = *bene;
        r.desv = *desv;
        out.records.push_back(std::move(r));
    }
    return out;
}

bool isColumnLine(std::string_view line) {
    if (line.size() < 2) return false;
    // Checks at most the first 11 characters and never the last one: for "1X2" only '1' and 'X'
    // are looked at.
    const std::size_t n = std::min<std::size_t>(11, line.size() - 1);
    for (std::size_t i = 0; i < n; ++i) {
        const char c = line[i];
        if (c != '1' && c != 'X' && c != 'x' && c != '2' && c != 'M') return false;
    }
    return true;
}

std::vector<std::filesystem::path> scannedFiles(const std::filesystem::path& folder) {
    std::vector<std::filesystem::path> files;
    std::error_code ec;
    // On an error the error_code form yields an empty walk, so a missing folder gives no files
    // rather than an exception.
    for (const auto& entry : std::filesystem::directory_iterator(folder, ec)) {
        if (!entry.is_regular_file(ec)) continue;
        std::string ext = entry.path().extension().string();
        // The extension is lowered first, so ".TXT" is taken too.
        std::transform(ext.begin(), ext.end(), ext.begin(), ::tolower);
        if (ext == ".txt") files.push_back(entry.path());
    }
    return files;
}

std::vector<std::string> scanColumnFiles(const std::filesystem::path& folder) {
    std::vector<std::string> names;
    for (const auto& path : scannedFiles(folder)) {
        try {
            const std::string bytes = readFileBytes(path);
            // Without any line break the whole file counts as the first line, since substr takes
            // npos as the rest.
            const std::size_t end = bytes.find_first_of("\r\n");
            if (isColumnLine(std::string_view(bytes).substr(0, end)))
                names.push_back(path.filename().string());
        } catch (const std::exception&) {
            // an unreadable file is simply not offered
        }
    }
    // Directory order is unspecified, so the names are sorted as bytes.
    std::sort(names.begin(), names.end());
    return names;
}

RepetitionFigures repetitionFigures(const SimulatorResult& run, std::int64_t points,
                                    RankMetric metric) {
    RepetitionFigures f;
    for (const auto& [label, text] : run.texts) {
        // Each metric draws on one source: Renta on the "% Recuperado" text, Premio on the prize
        // summary and Puntos on the points; "% Beneficio" is read for every metric.
        if (label == "% Recuperado" && metric == RankMetric::Renta) f.metric = figure(text);
        if (label == "% Beneficio") f.bene = figure(text);
    }
    if (metric == RankMetric::Premio)
        for (std::size_t row = 0; row < run.prizeSummary.size(); ++row)
            if (row < 4 || figure(run.prizeSummary[row][3]) >= 1.5)
                f.metric += figure(run.prizeSummary[row][2]);
    if (metric == RankMetric::Puntos) f.metric = static_cast<double>(points);
    if (!run.prizeSummary.empty()) f.prize14 = figure(run.prizeSummary[0][3]);
    f.meanDeviation = round2(run.meanDeviation);
    f.maxDeviation = round2(run.maxDeviation);
    f.draws = run.draws;
    return f;
}

FileSummary summariseFile(const std::string& fileName, const std::vector<RepetitionFigures>& reps,
                          RankMetric metric, bool maxDeviation, const RankOptions& o) {
    FileSummary s;
    double metricSum = 0, prm = 0, bene = 0, dev = 0;
    for (const auto& r : reps) {
        metricSum += r.metric;
        prm += r.prize14;
        bene += r.bene;
        dev += maxDeviation ? r.maxDeviation : r.meanDeviation;
    }
    // With no repetitions the divisor is 1, so every mean is 0, draws are 0 and desv keeps its
    // default.
    const double n = reps.empty() ? 1 : static_cast<double>(reps.size());
    const double mMetric = metricSum / n, mPrm = prm / n, mBene = bene / n, mDev = dev / n;
    const std::int64_t draws = reps.empty() ? 0 : reps.back().draws;
    s.record.fichero = utf8Left(fileName, 15);
    // The record holds the figures the log shows, both rounded one way:
    // halves up, as the mean reads (44820.5 is 44821 in the log and the csv).
    s.record.renta = roundDecimal(mMetric, 2);
    s.record.prm = static_cast<std::int64_t>(roundDecimal(mPrm, 0));
    s.record.bene = roundDecimal(mBene, 2);
    if (!reps.empty())
        s.record.desv = maxDeviation ? reps.back().maxDeviation : reps.back().meanDeviation;

    const std::string devLabel = maxDeviation ? "DESV(x): " : "DESV(m): ";
    const std::string pad(15, ' ');
    const std::string figures[] = {formatDecimal(s.record.renta, 2), std::to_string(s.record.prm),
                                   formatDecimal(s.record.bene, 2),
                                   formatDecimal(roundDecimal(mDev, 2), 2)};
    s.log = {pad + metricLogLabel(metric) + figures[0], pad + "PREMIO : " + figures[1],
             pad + "%BENEF.: " + figures[2], pad + devLabel + figures[3],
             pad + "SIMUL. : " + std::to_string(draws)};
    s.memo = {fileName + ":", metricMemoLabel(metric) + figures[0], "PREMIO : " + figures[1],
              "%BENEF.: " + figures[2], devLabel + figures[3]};
    // Logarithms of what is not positive would spoil the comparison.
    const auto floorLog = [](double v) { return std::log(v > 0 ? v : 0.001); };
    // A mean of 0 or below counts as 0.001, whose logarithm is about -6.91; the score adds the
    // three weighted logarithms.
    s.score = o.rentaWeight * floorLog(mMetric) + o.premioWeight * floorLog(mPrm) +
              o.beneWeight * floorLog(mBene);
    return s;
}

AnalysisResult runMultipleAnalysis(const AnalysisSettings& a, RunControl& control,
                                   const std::function<void(const std::string&)>& onLog) {
    AnalysisResult out;
    const auto now = [&] { return a.timeText ? a.timeText() : localTimeText(); };
    const auto log = [&](const std::string& line) {
        out.log.push_back(line);
        if (onLog) onLog(line);
    };
    // A rule that cannot be used would end the analysis midway.
    checkPointsRules(a.pointsRules, /*honourOwnValue=*/true);
    const auto label = [&](const std::string& text) {
        if (a.onLabel) a.onLabel(text);
    };
    // The prize tables depend on neither the columns nor the draws: one set
    // serves every run.
    const SimulatorSettings base = proSettings(a.simulator);
    const SignShares pub = publicShares(base.publicPercents);
    PrizeTables tables;
    // A stop while the tables are built gives a cancelled result with no records and no log lines.
    if (!buildPrizeTables(pub, simulatorRealShares(base), simulatorPrizeParams(base.money, 1.5, 0),
                          tables, &control)) {
        out.cancelled = true;
        return out;
    }
    double best = 0;
    // The seed goes up by one for every repetition of every file, so no two runs share a seed.
    std::uint64_t seed = a.simulator.seed;
    const std::size_t n = a.files.size();
    for (std::size_t k = 0; k < n; ++k) {
        if (control.stopRequested()) {
            out.cancelled = true;
            break;
        }
        const std::string& file = a.files[k];
        const std::string processing =
            "Procesando: " + std::to_string(k + 1) + " de " + std::to_string(n);
        control.progress(processing, static_cast<double>(k) / static_cast<double>(n));
        label(processing);
        log("[" + now() + "] Tratando " + file);
        std::vector<RepetitionFigures> reps;
        // At least one repetition runs, even when repetitions is 0 or below.
        for (int r = 1; r <= std::max(a.repetitions, 1); ++r) {
            log("   Repetición " + std::to_string(r));
            // The column file is read again for every repetition.
            const SimulationColumns cols = readSimulationColumns(a.folder / file);
            SimulatorSettings s = a.simulator;
            s.columns = cols.indexes;
            s.plenoDigit = cols.plenoDigit;
            s.seed = seed++;
            // The stop flag waits for the end of the file; progress goes on.
            RunControl inner([&](const std::string& text, double) {
                control.progress(text, static_cast<double>(k) / static_cast<double>(n));
            });
            ProResult run = runProSimulation(s, tables, inner);
            // A points score that yields no value counts as 0.
            const std::int64_t points =
                scorePoints(run.run.records, a.pointsRules, /*honourOwnValue=*/true).value_or(0);
            if (a.onRun) a.onRun(run.run);
            reps.push_back(repetitionFigures(run.run, points, a.metric));
            label("Simulaciones: " + std::to_string(run.run.draws));
        }
        FileSummary summary = summariseFile(file, reps, a.metric, a.maxDeviation, a.options);
        for (const std::string& line : summary.log)
            log(line);
        // best starts at 0 and must be beaten strictly, so a file whose score is 0 or below never
        // becomes the best.
        if (summary.score > best) {
            best = summary.score;
            out.best = summary.memo;
            out.bestLine.clear();
            for (const std::string& part : summary.memo)
                out.bestLine += (out.bestLine.empty() ? "" : " ") + part;
            if (a.onBest) a.onBest(out.best);
        }
        out.records.push_back(std::move(summary.record));
    }
    log("");
    log("[" + now() + "] PROCESO FINALIZADO");
    log("Fichero de Análisis en " + pathText(a.folder));
    // Also reached after a stop between files, so the records gathered so far are still ranked.
    rankAndWeigh(out.records, a.options);
    control.progress("", 1.0);
    return out;
}

} // namespace trivenca
