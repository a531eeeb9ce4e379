#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <ctime>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "common/ColumnStore.h"
#include "common/RunControl.h"
#include "reduction/BruteForce.h"

namespace trivenca {

// The annealing reducers: L reducing columns chosen among candidates so that
// as many survivors as possible lie within a radius of one of them. The
// double reducer and the crystalliser are the same search with different
// settings.

// Where the search takes its columns from: the survivors (they alone count
// for coverage) followed by outside candidates. Columns are 14 signs.
struct AnnealingCandidates {
    std::vector<std::string> internal;
    std::vector<std::string> external;
    std::size_t size() const { return internal.size() + external.size(); }
    const std::string& operator[](std::size_t i) const {
        return i < internal.size() ? internal[i] : external[i - internal.size()];
    }
};

// The eliminated columns of a development (DevelopedMaster rows whose
// DevelopedList row is eliminated) whose counts of '1', 'X' and '2' each lie
// within the survivors' range widened by the radius, and that lie within the
// radius of at least one survivor. Polls the stop flag.
std::vector<std::string> externalCandidates(const ColumnStore& store, int radius,
                                            RunControl& control);

// The columns of a candidates file that are not survivors, each once, in file
// order. `lines` are the file's lines; only the first 14 characters count and
// lines that are not 14 signs are left out.
std::vector<std::string> fileCandidates(const std::vector<std::string>& lines,
                                        const std::vector<std::string>& survivors);

// The columns of an initial-solution or fixed-columns file, as the reducers
// take them: the first 14 characters of each line (all of a shorter line), in
// file order, at most `limit` lines. Which of them are survivors the search
// checks (kInitialNotSurvivor, kFixedNotSurvivor).
std::vector<std::string> annealingColumnLines(const std::vector<std::string>& lines,
                                              std::size_t limit);

// The coverage side of a move: how many survivors a multiset of candidates
// covers. The engine adds and removes candidates; the model keeps one counter
// per survivor (never wraps) and the number of survivors with a counter above
// zero.
class CoverageModel {
public:
    virtual ~CoverageModel() = default;
    virtual void add(std::int32_t candidate) = 0;
    virtual void remove(std::int32_t candidate) = 0;
    virtual std::int64_t covered() const = 0;
    // Counter of survivor i (0-based).
    virtual std::int32_t count(std::int32_t internal) const = 0;
    // Whether the neighbours of every candidate are kept in memory.
    virtual bool inMemory() const { return false; }
};

// The fast model: the survivors within the radius of every candidate, found
// once through the outcome table (or by comparing with every survivor when
// they are few) and kept as lists, so that a move costs the neighbours it
// touches. When the lists would not fit in a reasonable amount of memory the
// neighbours are enumerated again at every move, as they are when `inMemory`
// is false. The candidates must outlive the model.
std::unique_ptr<CoverageModel> makeNeighbourCoverage(const AnnealingCandidates& candidates,
                                                     int radius, bool inMemory = true);

enum class AnnealingMode { Especial, Rapido, Equilibrado };
const char* modeName(AnnealingMode mode); // "ESPECIAL", "RAPIDO", "EQUILIBRADO"

struct AnnealingSettings {
    int columns = 0; // L
    int radius = 1;  // 1..5 ("13" .. "9")
    // The double reducer: the distance search builds the first solution, the
    // minimum distance holds between reducing columns, the modes switch and
    // the initial temperature is computed on cycle 2. Otherwise the
    // crystalliser: random first solution after the fixed columns, fixed
    // schedule, initial temperature on cycle 1.
    bool doubleReducer = false;
    int minDistance = 1;              // below 2: no constraint (double reducer only)
    bool affinityOrder = true;        // "Ordenar por afinidad", else fully random
    bool distanceOnly = false;        // "Buscar Solo Distancias": stop after the distance search
    std::vector<std::string> initial; // first columns of the solution (double reducer)
    std::vector<std::string> fixed;   // columns that never move (crystalliser)
    double initialTemperature = 0.70;
    bool computeInitialTemperature = true;
    double acceptance = 0.60; // P in T0 = mean drop / ln(P)
    double cooling = 0.60;
    double growth = 1.60;
    int maxLevels = 80;
    int maxLevelsWithoutImprovement = 2;
    int depth = 5; // 0..10: growth factor 0.5 + 0.1 x depth when the modes switch
    // "Diferencias de columnas en memoria": keep every candidate's neighbours
    // in memory (when they fit) instead of finding them at every move.
    bool coverageInMemory = true;
};

// What the windows show every two seconds.
struct AnnealingState {
    std::string status;
    AnnealingMode mode = AnnealingMode::Especial;
    int cycle = 0;
    int level = 0;
    double temperature = 0;
    double initialTemperature = 0; // as the box shows it after a run changed it
    std::int64_t moves = 0;        // moves of the current level
    std::int64_t moveInLevel = 0;
    double currentPercent = 0;
    double cycleBestPercent = 0;
    double bestPercent = 0;
    std::int64_t maxCovered = 0;
    int levelsWithoutImprovement = 0;
    int maxLevelsWithoutImprovement = 0;
    std::time_t lastImprovement = 0; // wall clock, 0 before the first
    int lastImprovementCycle = 0;
    std::int64_t totalMoves = 0;
    int distanceAttempts = 0;
    int distanceBest = 0; // most columns one distance attempt found
};

// The flags and figures a window shares with a running search. The flags
// may be set from any thread; the search polls them between moves.
class AnnealingControl {
public:
    std::atomic<bool> stop{false};    // "Terminar"
    std::atomic<bool> capture{false}; // "CAPTURAR": the target becomes the best so far
    std::atomic<bool> summary{false}; // "Resumen": show the best at the next level
    std::atomic<double> target{100};  // may be lowered while the search runs
    // Past it the search captures its best (the command line's limit).
    std::optional<std::chrono::steady_clock::time_point> deadline;

    AnnealingState state() const {
        std::lock_guard lock(m_mutex);
        return m_state;
    }
    void publish(const AnnealingState& s) {
        std::lock_guard lock(m_mutex);
        m_state = s;
    }

private:
    mutable std::mutex m_mutex;
    AnnealingState m_state;
};

// One move as the search made it, for tests that compare two searches.
struct MoveRecord {
    int slot = 0;
    std::int32_t candidate = 0;
    std::int64_t covered = 0;
    bool accepted = false;
    bool trial = false; // made to measure the initial temperature, undone at once
    const std::vector<std::int32_t>* solution = nullptr; // the slots after the decision
};

struct AnnealingHooks {
    std::function<void(const std::string&)> status;
    // "Resumen": the best solution so far and its percentage; the search goes on.
    std::function<void(const std::vector<std::string>&, double)> summary;
    // The distance search found a larger set (columns, attempt number).
    std::function<void(const std::vector<std::string>&, int)> distanceImprovement;
    std::function<void(const MoveRecord&)> move;
    // Once the coverage is built: whether its neighbours are in memory.
    std::function<void(bool)> coverage;
};

struct AnnealingResult {
    enum class End {
        Reached,  // the target was reached (or nothing could move)
        Captured, // "CAPTURAR" or the time limit
        Stopped,  // "Terminar"
        Failed,   // see message; nothing was searched
    };
    End end = End::Stopped;
    std::string message;
    std::vector<std::string> best; // the best solution, slot order
    double bestPercent = 0;
    std::int64_t bestCovered = 0;
    std::int64_t moves = 0;
    int cycles = 0;
    double initialTemperature = 0; // as the box shows it at the end
    // The window shows the result in the reduced viewer (else, for the double
    // reducer, "Proceso Finalizado con el objetico NO conseguido").
    bool showResult() const { return end == End::Reached || end == End::Captured; }
};

// Percentage of survivors covered: covered x 100 / survivors.
inline double coveragePercent(std::int64_t covered, std::size_t survivors) {
    return survivors == 0 ? 0.0
                          : static_cast<double>(covered) * 100.0 / static_cast<double>(survivors);
}

// A coverage percentage with two decimals and the given separator; never
// "100.00" (nor more) unless every survivor is covered: 99.995 % and above
// show as 99.99.
std::string coverageText(double percent, char separator);

// The search over the candidates, until the target is reached, "CAPTURAR",
// "Terminar" or the deadline. `model` is the coverage of the candidates (the
// fast one unless a test brings its own). Fails, without searching, when a
// fixed or initial column is not a survivor, when there are more fixed
// columns than L, or when L is not between 1 and the number of candidates.
// May run off the UI thread.
AnnealingResult runAnnealing(const AnnealingCandidates& candidates,
                             const AnnealingSettings& settings, ReductionRng& rng,
                             AnnealingControl& control, const AnnealingHooks& hooks = {});
AnnealingResult runAnnealing(const AnnealingCandidates& candidates,
                             const AnnealingSettings& settings, CoverageModel& model,
                             ReductionRng& rng, AnnealingControl& control,
                             const AnnealingHooks& hooks = {});

// Messages of the runs.
inline constexpr const char* kInitialNotSurvivor =
    "Una de las Columnas de la Solución Inicial no se encuentra en la Combinación. Imposible "
    "continuar.";
inline constexpr const char* kFixedNotSurvivor =
    "Una de las Columnas Fijas no se encuentra en la Combinación. Imposible continuar.";
inline constexpr const char* kTooManyFixed =
    "El Número de Columnas Fijas no puede ser mayor que el número de columnas Reductoras.";
inline constexpr const char* kTargetMissed = "Proceso Finalizado con el objetico NO conseguido";

// Limits of the entries: the columns wanted and the initial-solution file.
inline constexpr int kMaxAnnealingColumns = 180000;
inline constexpr int kMaxInitialLines = 1000;

// The schedule presets of the crystalliser, in list order.
struct AnnealingPreset {
    const char* name;
    double cooling, growth;
    int maxLevels, maxLevelsWithoutImprovement;
    double acceptance;
};
inline constexpr AnnealingPreset kAnnealingPresets[] = {
    {"Equilibrado", 0.90, 1.10, 60, 5, 0.50}, {"Poderoso", 0.90, 1.28, 100, 6, 0.40},
    {"Rápido", 0.60, 1.50, 28, 2, 0.60},      {"Medio", 0.80, 1.25, 60, 4, 0.60},
    {"Lento", 0.99, 1.01, 1200, 25, 0.20},    {"Externo v1", 0.90, 1.10, 60, 5, 0.10},
    {"Externo v2", 0.80, 1.10, 60, 4, 0.20},
};

// The minimum distance that goes with a radius: 1, 3, 5, 7, 9 for 1..5.
inline int minDistanceForRadius(int radius) {
    return 2 * radius - 1;
}
// The label beside the minimum distance: "( - )" or "Asegurar Máxima
// Cobertura al 13" .. "al 10" for 3, 5, 7, 9.
std::string minDistanceLabel(int minDistance);

// The survivors' rows of a store (live rows of the working list, in order).
std::vector<std::string> liveColumns(const ColumnStore& store);

// The result of a search in the reduction list: the survivors packed with
// status '0', those among the reducing columns marked 'R'; BestReduction :=
// the number of reducing columns. clearReductionMarks sets every status back
// to '0'.
void markReduction(ColumnStore& store, const std::vector<std::string>& chosen);
void clearReductionMarks(ColumnStore& store);

// The folder "ficheros" (created when missing) and the memory limit on the
// first line of ficheros/cm.txt, a count of 1 or more; 25000 when it cannot
// be read or is no such count, with `text` what was read.
struct AnnealingMemory {
    std::string folderProblem; // empty when the folder exists or was made
    bool read = true;          // the limit was read
    int limit = 25000;
    std::string text;
};
AnnealingMemory annealingMemoryLimit(const std::filesystem::path& camino);

} // namespace trivenca
