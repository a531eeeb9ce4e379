#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/RunControl.h"
#include "simulation/ClassicSimulator.h"
#include "simulation/Points.h"

namespace trivenca {

// What a file is ranked by besides the mean 14 prize and the profitable draws.
enum class RankMetric {
    Renta = 0,  // "Rentabilidad": "% Recuperado"
    Premio = 1, // "% Beneficio(Solo D9)": the "%" cells of the prize summary
    Puntos = 2, // "Puntos": the points total
};

// One analysed file (cdsDatos).
struct RankRecord {
    std::string fichero; // first 15 characters of the file name
    double renta = 0;    // mean of the metric, 2 decimals
    std::int64_t prm = 0;
    double bene = 0;
    std::int64_t prenta = 0, pprm = 0, pbene = 0;
    double posicion = 0;
    double desv = 0;
};

enum class RankField { Fichero, Renta, Prm, Bene, Prenta, Pprm, Pbene, Posicion, Desv };

// Title and field name of each grid column ("FICHERO", "RENTA", ...).
std::string rankFieldName(RankField f);

struct RankOptions {
    double rentaWeight = 30, premioWeight = 20, beneWeight = 50;
    bool correction = false; // "Aplicar Corrección"
    double factor = 25;
};

// Ranks every record by RENTA, PRM and BENE (1 = highest; equal values share
// the rank of the first of them in ascending order, so 5, 5, 7 rank 3, 3, 1)
// and weighs them into POSICION (lower is better), corrected by the deviation
// when asked.
void rankAndWeigh(std::vector<RankRecord>& records, const RankOptions& options);

// POSICION alone from the ranks the records hold ("Recalcular columna
// POSICIÓN"): the deviation reference is the largest DESV plus 0.001.
void weighPositions(std::vector<RankRecord>& records, const RankOptions& options);

// Record positions in ascending order of a field; equal keys keep their order.
std::vector<std::size_t> rankOrder(const std::vector<RankRecord>& records, RankField field);

// "Grabar a csv": the header and one line per record in `order`.
std::vector<std::string> rankingCsvLines(const std::vector<RankRecord>& records,
                                         const std::vector<std::size_t>& order);

// "Incorporar csv": the records of such lines (the first line is a header).
// Ranks and POSICION are left 0. A line with fewer than ten fields, or whose
// figures are not numbers, gives an error naming the line. Blank lines are
// skipped.
struct CsvReadResult {
    std::vector<RankRecord> records;
    std::optional<std::string> error;
};
CsvReadResult readRankingCsv(const std::vector<std::string>& lines);

// The folder scan: a first line is a column line when its characters, from
// the first up to the eleventh or up to the one before the last (whichever
// comes first), are all 1, X, x, 2 or M. A line of fewer than two characters
// has nothing to test and is not one.
bool isColumnLine(std::string_view firstLine);

// The files the scan below opens: the ".txt" files of a folder, not read.
// A run that writes checks its outputs against these before the scan reads
// their first lines.
std::vector<std::filesystem::path> scannedFiles(const std::filesystem::path& folder);
// The ".txt" files of a folder whose first line is a column line, by name.
std::vector<std::string> scanColumnFiles(const std::filesystem::path& folder);

// What one repetition of a file gave.
struct RepetitionFigures {
    double metric = 0;
    double prize14 = 0; // "Pr. Med." of row 14
    double bene = 0;    // "% Beneficio"
    double meanDeviation = 0, maxDeviation = 0;
    std::int64_t draws = 0;
};

// The figures of a PRO run as the window shows them; `points` is the points
// total of its records.
RepetitionFigures repetitionFigures(const SimulatorResult& run, std::int64_t points,
                                    RankMetric metric);

// The means over the repetitions of one file: its record (DESV of the last
// repetition), the log lines, the best-file memo lines and the score.
struct FileSummary {
    RankRecord record;
    std::vector<std::string> log;
    std::vector<std::string> memo;
    double score = 0;
};
FileSummary summariseFile(const std::string& fileName,
                          const std::vector<RepetitionFigures>& repetitions, RankMetric metric,
                          bool maxDeviation, const RankOptions& options);

struct AnalysisSettings {
    SimulatorSettings simulator; // columns and Pleno sign come from each file
    std::filesystem::path folder;
    std::vector<std::string> files; // in list order
    int repetitions = 3;
    RankMetric metric = RankMetric::Renta;
    bool maxDeviation = false; // "Máxima"
    RankOptions options;
    // The points rules every run's records are scored with, as the PRO
    // simulator scores them (a rule marked "S" adds the field's own value).
    // No rule: every total is 0.
    std::vector<PointsRule> pointsRules;
    // "hh:mm:ss" for the log lines; the local time when empty.
    std::function<std::string()> timeText;
    // The progress label as it changes: "Procesando: k de n" when a file
    // starts and "Simulaciones: " and the draws counted after each run.
    std::function<void(const std::string&)> onLabel;
    // The best-file memo each time a file beats the best so far.
    std::function<void(const std::vector<std::string>&)> onBest;
    // Every run once its records are scored, for the simulator window that
    // shows them in its grid.
    std::function<void(const SimulatorResult&)> onRun;
};

struct AnalysisResult {
    std::vector<RankRecord> records; // ranked
    std::vector<std::string> log;
    std::vector<std::string> best; // memo of the best file
    std::string bestLine;          // the best file and its figures in one line
    bool cancelled = false;
};

// "Análisis": every file `repetitions` times through the PRO simulator (each
// run with its own seed, from the settings' seed on), then ranked. The stop
// flag of `control` ends the analysis after the file in progress; the files
// already done are ranked. Log lines go to `onLog` as they come. The points
// rules are checked before the first file: a rule that cannot be used throws
// PointsError naming it. A column file that cannot be read throws FileError.
AnalysisResult runMultipleAnalysis(const AnalysisSettings& settings, RunControl& control,
                                   const std::function<void(const std::string&)>& onLog = {});

} // namespace trivenca
