#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "common/RunControl.h"

namespace trivenca {

// A fault that stops the smart differences; what() is the message to show.
class SmartError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A file of the expected-value tool with its figures: per line the 14 signs
// and, from the first tab at or after position 15, the E.M., the probability
// and the deviation, each ended by a tab (the last may end the line).
struct SmartInput {
    std::vector<std::uint32_t> packed; // two bits a match
    std::vector<std::string> signs;    // the 14 signs as written
    std::vector<double> em, probability, deviation;
    std::size_t size() const { return signs.size(); }
};

// Reads the lines above; a line without its three figures refuses the file
// (SmartError naming the line).
SmartInput parseSmartInput(const std::vector<std::string>& lines);
SmartInput readSmartInput(const std::filesystem::path& path); // also FileError

// One run: the wanted count W, the block width (percent), the criterion, the
// stage sizes S1..S3 and the bounds of stages 1..4.
struct SmartRun {
    std::int64_t wanted = 0;
    double variation = 1;
    bool leastDeviation = false; // "Menor Desviación"; else "Mayor EM"
    std::array<std::int64_t, 4> sizes{99999, 99999, 99999, 99999};
    std::array<int, 4> minimum{3, 4, 5, 7};
    std::array<int, 4> maximum{14, 14, 14, 14};
};

struct SmartSelection {
    std::vector<std::size_t> accepted; // input positions (from 0), in acceptance order
    std::int64_t orderChanges = 0;
    std::size_t maxPosition = 1; // 1-based, as the log shows it
};

// Walks the input in file order and accepts, per place, the best member of
// the block of nearly equally probable columns that keep the stage's
// distances to every column accepted so far.
SmartSelection selectSmart(const SmartInput& in, const SmartRun& run);

// A distance pattern line: an optional label and ':', then four items
// "p%Dd" separated by ';'.
struct DistancePattern {
    std::string label;
    std::array<int, 4> percent{};
    std::array<int, 4> distance{};
};
// nullopt when the line is not a pattern.
std::optional<DistancePattern> parsePattern(std::string_view line);

// Stage sizes of a pattern for W columns: p % of W to the nearest whole
// number (halves to even), the last corrected so that they add up to W.
std::array<std::int64_t, 4> patternSizes(const DistancePattern& p, std::int64_t wanted);

// The percentages of distances 1..9 that the automatic adjustment moves down
// one point at a time. c[d] for d = 1..9 (c[0] unused).
struct AdjustCounters {
    std::array<int, 10> c{};
    explicit AdjustCounters(int startDistance);
    // The pattern of the counters; empty when none can be built.
    std::string pattern() const;
    // Moves one point from the highest distance (9..2) that has any to the
    // one below it.
    void shift();
};

// Everything "Calcular" needs.
struct SmartSettings {
    std::string columnsText;   // "Máxima Columnas:"
    std::string variationText; // "Bloques Columnas Var.(%):"
    bool leastDeviation = false;
    bool automatic = false;              // "Proceso Automático"
    std::vector<std::string> variations; // its list
    bool byPatterns = false;             // "Aplicar Distancias por Porcentajes"
    std::vector<std::string> patterns;   // its list
    bool adjust = false;                 // "Ajuste Automático de Distancias"
    std::array<std::int64_t, 4> sizes{99999, 99999, 99999, 99999};
    std::array<int, 4> minimum{3, 4, 5, 7};
    std::array<int, 4> maximum{14, 14, 14, 14};
    std::filesystem::path input;      // for the automatic names and the check
    std::filesystem::path output;     // "Salida:"
    std::filesystem::path autoFolder; // folder of the automatic names
    std::string prefix = "C";         // "Prefijo:"
    // The files the lists came from: no run writes over them either (an
    // automatic name may fall on one).
    std::vector<std::filesystem::path> listFiles;
};

// What a run shows in the window: its settings, its log lines.
struct SmartRunReport {
    std::string variationText;
    SmartRun run;
    std::vector<std::string> log;
};

struct SmartOutcome {
    std::vector<SmartRunReport> runs;
    std::vector<std::string> patternsAfter; // the pattern list as the window shows it at the end
    std::vector<std::string> log;           // every line, "*** F I N ***" last
    bool cancelled = false;
};

// The checks of "Calcular" (SmartError with the message).
void checkSmartSettings(const SmartSettings& s);

// Every run of the variations and patterns, each written to its file
// atomically. With adjustment the counters start once per call from the
// last stage's minimum; every run adds their pattern to the list, and each
// variation takes the list's lines from the first again. Stops between runs when asked. `onRun`
// gets each run's report as it ends. Throws SmartError, FileError; SmartError
// too, before anything is written, when the lists give no run at all (no
// variation or pattern line with a value, or an adjustment that can build no
// pattern from the last stage's minimum).
SmartOutcome runSmartDifferences(const SmartInput& in, const SmartSettings& s, RunControl& control,
                                 const std::function<void(const SmartRunReport&)>& onRun = {},
                                 const std::function<std::string()>& clock = {});

// List files of the program folder ("variaciones.txt",
// "PorcentajesDistancias.txt"): their lines. Throws FileError.
std::vector<std::string> readListFile(const std::filesystem::path& path);

} // namespace trivenca
