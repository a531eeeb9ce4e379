// The annealing search itself: the state of one search (the solution, its
// free and fixed slots), the start (the distance search and the initial
// solution), the temperature schedule and the moves of both reducers, which
// are one search with different settings. The coverage model and the
// outside candidates are in AnnealingCoverage.cpp.
#include "reduction/Annealing.h"

#include <cstdio>

#include "common/ProgramFolder.h"

#include <algorithm>
#include <cmath>
#include <numeric>
#include <unordered_map>

#include "common/Nearest.h"
#include "common/Numbers.h"
#include "common/OutcomeIndex.h"
#include "common/PackedColumn.h"
#include "common/TextFile.h"
#include "reduction/ExchangeSort.h"

namespace trivenca {

namespace {

// Uniform in 0..n-1 (n > 0): one draw of the generator, whatever n is, so
// two searches fed the same stream stay in step.
std::int64_t below(ReductionRng& rng, std::int64_t n) {
    // Multiply-shift: the 64-bit draw times n is kept in 128 bits, and the top 64 bits of the
    // product are the result. That puts it in 0..n-1 without a loop or a modulo. For n = 3, a draw
    // of 2^63 gives (2^63 x 3) >> 64 = 1.
    return static_cast<std::int64_t>(
        (static_cast<unsigned __int128>(rng()) * static_cast<unsigned __int128>(n)) >> 64);
}

// Uniform real in [0, 1).
double unit(ReductionRng& rng) {
    // The top 53 bits of the draw, scaled by 2^-53, fill a double's mantissa exactly, so the
    // largest draw gives 1 - 2^-53 and never 1.
    return static_cast<double>(rng() >> 11) * 0x1.0p-53;
}

// Local wall-clock time as hh:mm:ss, e.g. "09:05:30", for the last-improvement line of the status.
std::string timeText(std::time_t t) {
    std::tm tm{};
    localtime_r(&t, &tm);
    char buf[16];
    std::snprintf(buf, sizeof buf, "%02d:%02d:%02d", tm.tm_hour, tm.tm_min, tm.tm_sec);
    return buf;
}

// One run of the search. It keeps references to the caller's candidates, settings, coverage model,
// generator, control and hooks, so these must outlive it. The solution is a vector of candidate
// indices, one per slot.
class Annealer {
public:
    // m_n counts survivors and outside candidates, m_nI survivors alone; run lowers m_n to m_nI
    // for the double reducer.
    Annealer(const AnnealingCandidates& candidates, const AnnealingSettings& settings,
             CoverageModel& model, ReductionRng& rng, AnnealingControl& control,
             const AnnealingHooks& hooks)
        : m_c(candidates), m_s(settings), m_model(model), m_rng(rng), m_control(control),
          m_hooks(hooks), m_n(static_cast<std::int32_t>(candidates.size())),
          m_nI(static_cast<std::int32_t>(candidates.internal.size())) {}

    AnnealingResult run();

private:
    bool shouldStop();
    void status(const std::string& text);
    void publish();
    double percent() const { return coveragePercent(m_model.covered(), m_c.internal.size()); }
    bool tooClose(std::int32_t c, int slot) const;
    bool move();
    void undo();
    // Called after an accepted move, so that undoing a later move on this slot returns to the
    // accepted column.
    void commit() {
        m_backup[static_cast<std::size_t>(m_slot)] = m_slots[static_cast<std::size_t>(m_slot)];
    }
    void place(const std::vector<std::int32_t>& columns);
    bool buildInitial(AnnealingResult& result);
    bool distanceSearch(std::vector<std::int32_t>& found);
    double initialTemperature();
    void saveBest(double p);
    std::vector<std::string> columnsOf(const std::vector<std::int32_t>& slots) const;
    bool reached() const {
        // Read afresh at each check because the window may lower the target while the search runs.
        return m_bestPercent >= m_control.target.load(std::memory_order_relaxed);
    }
    void finish(AnnealingResult& result);

    const AnnealingCandidates& m_c;
    const AnnealingSettings& m_s;
    CoverageModel& m_model;
    ReductionRng& m_rng;
    AnnealingControl& m_control;
    const AnnealingHooks& m_hooks;
    std::int32_t m_n, m_nI;
    // m_L is the solution size from the settings. m_F is the number of fixed columns at its front,
    // which stays 0 for the double reducer.
    int m_L = 0, m_F = 0;
    // Each candidate's packed form, indexed as the candidates, so distance checks need no string
    // work.
    std::vector<std::uint32_t> m_packed;
    // m_backup holds the last committed column of each slot; m_best is a copy of the slots at the
    // best percentage seen.
    std::vector<std::int32_t> m_slots, m_backup, m_best;
    // 1 for each candidate now in the solution, so moves skip those. buildInitial also borrows it
    // as a taken marker.
    std::vector<char> m_in;
    int m_slot = 0;
    // -1 until the first save; finish reports it as 0 when nothing was saved.
    double m_bestPercent = -1;
    std::int64_t m_bestCovered = 0;
    // Both are sticky once set. m_stopped covers "Terminar" and distanceOnly; m_captured covers
    // capture and the deadline. The end of run tells them apart.
    bool m_stopped = false, m_captured = false;
    AnnealingState m_state;
    // Moves since the last poll, kept across levels so polls stay 256 moves apart.
    std::int64_t m_sincePoll = 0;
};

bool Annealer::shouldStop() {
    // Once either flag is set, later calls return true without reading the control again; passing
    // the deadline counts as a capture.
    if (m_stopped || m_captured) return true;
    if (m_control.stop.load(std::memory_order_relaxed)) m_stopped = true;
    if (m_control.capture.load(std::memory_order_relaxed)) m_captured = true;
    if (m_control.deadline && std::chrono::steady_clock::now() >= *m_control.deadline)
        m_captured = true;
    return m_stopped || m_captured;
}

// The status goes into the shared state before the hook sees it, so the window and the hook show
// the same text.
void Annealer::status(const std::string& text) {
    m_state.status = text;
    publish();
    if (m_hooks.status) m_hooks.status(text);
}

void Annealer::publish() {
    m_control.publish(m_state);
}

// True when candidate c lies nearer than minDistance to the column of any slot except `slot`. That
// slot's column is the one c would replace, so it is not counted.
bool Annealer::tooClose(std::int32_t c, int slot) const {
    const std::uint32_t a = m_packed[static_cast<std::size_t>(c)];
    for (int t = 0; t < m_L; ++t)
        if (t != slot &&
            packedDistance(
                a, m_packed[static_cast<std::size_t>(m_slots[static_cast<std::size_t>(t)])]) <
                m_s.minDistance)
            return true;
    return false;
}

// Replaces the column of a random free slot by a random candidate that is not
// in the solution (and, for the double reducer, keeps the minimum distance).
// False when the search was stopped while looking for one.
bool Annealer::move() {
    // Draws a slot among m_F..m_L-1, so fixed slots never move, then probes candidates linearly
    // from a random one, wrapping at m_n. For the double reducer the slot is redrawn on each
    // probe, since tooClose depends on the slot replaced, and every m_n probes the stop flags are
    // polled.
    const int free = m_L - m_F;
    int s = m_F + static_cast<int>(below(m_rng, free));
    auto c = static_cast<std::int32_t>(below(m_rng, m_n));
    if (m_s.doubleReducer) {
        const bool distance = m_s.minDistance >= 2;
        std::int64_t tries = 0;
        while (m_in[static_cast<std::size_t>(c)] || (distance && tooClose(c, s))) {
            c = c + 1 == m_n ? 0 : c + 1;
            s = m_F + static_cast<int>(below(m_rng, free));
            if (++tries % m_n == 0 && shouldStop()) return false;
        }
    } else {
        // This loop ends because run freezes the search when every candidate is already in the
        // solution, so at least one lies outside it.
        while (m_in[static_cast<std::size_t>(c)])
            c = c + 1 == m_n ? 0 : c + 1;
    }
    // The old column leaves the model before the new one enters. m_backup still holds the old
    // column until commit, which lets undo bring it back.
    const std::int32_t old = m_slots[static_cast<std::size_t>(s)];
    m_model.remove(old);
    m_in[static_cast<std::size_t>(old)] = 0;
    m_model.add(c);
    m_in[static_cast<std::size_t>(c)] = 1;
    m_slots[static_cast<std::size_t>(s)] = c;
    m_slot = s;
    return true;
}

// Reverses the last move only. Every earlier move was committed or undone, so all other slots
// already equal their backups.
void Annealer::undo() {
    const auto s = static_cast<std::size_t>(m_slot);
    const std::int32_t c = m_slots[s], old = m_backup[s];
    m_model.remove(c);
    m_in[static_cast<std::size_t>(c)] = 0;
    m_model.add(old);
    m_in[static_cast<std::size_t>(old)] = 1;
    m_slots[s] = old;
}

// Each column is marked and added to the model once, so m_in must be all zero on entry;
// buildInitial clears it just before calling.
void Annealer::place(const std::vector<std::int32_t>& columns) {
    m_slots = columns;
    m_backup = columns;
    for (const std::int32_t c : columns) {
        m_in[static_cast<std::size_t>(c)] = 1;
        m_model.add(c);
    }
}

// Only the first kMatches characters of each candidate, in slot order, so fixed columns come
// first.
std::vector<std::string> Annealer::columnsOf(const std::vector<std::int32_t>& slots) const {
    std::vector<std::string> out;
    out.reserve(slots.size());
    for (const std::int32_t c : slots)
        out.push_back(m_c[static_cast<std::size_t>(c)].substr(0, kMatches));
    return out;
}

// Copies the whole slot vector as it stands, which may include a move that is later undone.
void Annealer::saveBest(double p) {
    m_best = m_slots;
    m_bestPercent = p;
    m_bestCovered = m_model.covered();
    m_state.bestPercent = p;
}

// One attempt after another: the survivors in an order drawn at random, the
// last taken first, then every one far enough from all taken ones.
bool Annealer::distanceSearch(std::vector<std::int32_t>& found) {
    std::vector<double> key(static_cast<std::size_t>(m_nI));
    std::vector<std::int32_t> order(static_cast<std::size_t>(m_nI));
    std::vector<std::int32_t> best;
    const bool distance = m_s.minDistance >= 2;
    // Ends only on a stop or when one attempt takes m_L survivors. best keeps the largest set of
    // any attempt for the status and the hook.
    for (int attempt = 1;; ++attempt) {
        if (shouldStop()) return false;
        m_state.distanceAttempts = attempt;
        // Fresh weights of 1..50 per match and sign on every attempt, so each attempt orders the
        // survivors differently.
        double valuation[kMatches][3];
        for (auto& match : valuation)
            for (double& v : match)
                v = static_cast<double>(1 + below(m_rng, 50));
        for (std::int32_t i = 0; i < m_nI; ++i) {
            const std::string& col = m_c.internal[static_cast<std::size_t>(i)];
            if (m_s.affinityOrder) {
                double product = 1;
                for (int m = 0; m < kMatches; ++m)
                    product *= valuation[m][signDigit(col[static_cast<std::size_t>(m)])] / 100.0;
                key[static_cast<std::size_t>(i)] = std::log(product);
            } else {
                key[static_cast<std::size_t>(i)] = static_cast<double>(below(m_rng, 5000000));
            }
        }
        std::iota(order.begin(), order.end(), 0);
        // exchangeSort reports each swap it makes on key, and order receives the same swap, so
        // order ends holding the survivor indices in the sorted key order.
        exchangeSort(key, 0, m_nI - 1, [&](std::ptrdiff_t a, std::ptrdiff_t b) {
            std::swap(order[static_cast<std::size_t>(a)], order[static_cast<std::size_t>(b)]);
        });
        std::vector<std::int32_t> taken;
        // Greedy pass from the end of order. A survivor is taken when it is at least minDistance
        // from every survivor already taken, until m_L are taken.
        for (std::int32_t i = m_nI - 1; i >= 0 && static_cast<int>(taken.size()) < m_L; --i) {
            const std::int32_t c = order[static_cast<std::size_t>(i)];
            bool far = true;
            if (distance)
                for (const std::int32_t t : taken)
                    if (packedDistance(m_packed[static_cast<std::size_t>(c)],
                                       m_packed[static_cast<std::size_t>(t)]) < m_s.minDistance) {
                        far = false;
                        break;
                    }
            if (far) taken.push_back(c);
        }
        status(" (" + std::to_string(attempt) + ")");
        if (taken.size() > best.size()) {
            best = taken;
            m_state.distanceBest = static_cast<int>(best.size());
            m_state.lastImprovement = std::time(nullptr);
            if (m_hooks.distanceImprovement) m_hooks.distanceImprovement(columnsOf(best), attempt);
            status("Última Mejora (" + std::to_string(best.size()) + " cols.) -> " +
                   timeText(m_state.lastImprovement));
        }
        if (static_cast<int>(best.size()) == m_L) {
            found = best;
            return true;
        }
    }
}

bool Annealer::buildInitial(AnnealingResult& result) {
    status("Creando combinación inicial...");
    std::unordered_map<std::string, std::int32_t> index;
    // Filled from the last survivor down, so a survivor that appears twice maps to its first
    // index.
    for (std::int32_t i = m_nI; i-- > 0;)
        index[m_c.internal[static_cast<std::size_t>(i)].substr(0, kMatches)] = i;
    std::vector<std::int32_t> taken;
    // A column that is not a survivor fails the run with the given message, repeats are skipped,
    // and columns past the m_L-th are ignored.
    const auto lookup = [&](const std::vector<std::string>& columns, const char* message) {
        for (const auto& text : columns) {
            const auto it = index.find(text.substr(0, kMatches));
            if (it == index.end()) {
                result.end = AnnealingResult::End::Failed;
                result.message = message;
                return false;
            }
            // a column twice in the file takes one slot
            if (m_in[static_cast<std::size_t>(it->second)]) continue;
            m_in[static_cast<std::size_t>(it->second)] = 1;
            taken.push_back(it->second);
            if (static_cast<int>(taken.size()) == m_L) break;
        }
        return true;
    };
    if (m_s.doubleReducer) {
        if (m_s.initial.empty()) {
            if (!distanceSearch(taken)) return false;
            status("Columnas encontradas a Distancia: " + std::to_string(m_L));
        } else {
            if (!lookup(m_s.initial, kInitialNotSurvivor)) return false;
            const bool distance = m_s.minDistance >= 2;
            while (static_cast<int>(taken.size()) < m_L) {
                if (shouldStop()) return false;
                auto c = static_cast<std::int32_t>(below(m_rng, m_nI));
                std::int32_t tries = 0;
                const auto fits = [&](std::int32_t x) {
                    if (m_in[static_cast<std::size_t>(x)]) return false;
                    if (distance)
                        for (const std::int32_t t : taken)
                            if (packedDistance(m_packed[static_cast<std::size_t>(x)],
                                               m_packed[static_cast<std::size_t>(t)]) <
                                m_s.minDistance)
                                return false;
                    return true;
                };
                // From a random start, up to m_nI survivors are probed with wrapping, looking for
                // one not taken and far enough from every taken one. If none fits, the run fails
                // and reports how many were found.
                while (!fits(c) && ++tries < m_nI)
                    c = c + 1 == m_nI ? 0 : c + 1;
                if (!fits(c)) {
                    result.end = AnnealingResult::End::Failed;
                    result.message = "No quedan columnas a la distancia mínima pedida: se han "
                                     "encontrado " +
                                     std::to_string(taken.size()) + " de " + std::to_string(m_L) +
                                     ".";
                    return false;
                }
                m_in[static_cast<std::size_t>(c)] = 1;
                taken.push_back(c);
                status("Buscando columnas a Distancia, encontradas: " +
                       std::to_string(taken.size()));
            }
        }
    } else {
        // Fixed columns are taken first, so they fill slots 0..m_F-1, which move never draws.
        if (!lookup(m_s.fixed, kFixedNotSurvivor)) return false;
        m_F = static_cast<int>(taken.size());
        std::int32_t internalTaken = m_F;
        while (static_cast<int>(taken.size()) < m_L) {
            // the survivors first; outside candidates only when they run out
            const std::int32_t range = internalTaken < m_nI ? m_nI : m_n;
            auto c = static_cast<std::int32_t>(below(m_rng, range));
            while (m_in[static_cast<std::size_t>(c)])
                c = c + 1 == range ? 0 : c + 1;
            m_in[static_cast<std::size_t>(c)] = 1;
            if (c < m_nI) ++internalTaken;
            taken.push_back(c);
        }
    }
    // m_in served only as a taken marker here; it is cleared so place can mark and add each column
    // once.
    std::fill(m_in.begin(), m_in.end(), 0);
    place(taken);
    return true;
}

// The trial count is 15 % of the survivors, lowered a point at a time while it exceeds 1000. With
// 10000 survivors, 15 % is 1500 and 10 % gives k = 1000.
double Annealer::initialTemperature() {
    int share = 15;
    std::int64_t k = nearest(static_cast<double>(m_nI) * share / 100.0);
    while (k > 1000 && share > 1) {
        --share;
        k = nearest(static_cast<double>(m_nI) * share / 100.0);
    }
    double reference = percent();
    double sum = 0;
    std::int64_t drops = 0;
    // k + 1 trial moves, each undone at once. Each trial's percentage is compared with the
    // previous trial's, and only drops are summed.
    for (std::int64_t t = 0; t <= k; ++t) {
        if ((t & 255) == 0) {
            if (shouldStop()) break;
            status("Inicializando... " + std::to_string(k - t));
        }
        if (!move()) break;
        const double p = percent();
        const std::int64_t covered = m_model.covered();
        const std::int32_t c = m_slots[static_cast<std::size_t>(m_slot)];
        undo();
        // The hook fires after undo, so the solution it points to is the restored one, marked as a
        // trial.
        if (m_hooks.move) m_hooks.move({m_slot, c, covered, false, true, &m_slots});
        if (p < reference) {
            sum += p - reference;
            ++drops;
        }
        reference = p;
    }
    // With no drop to average, the temperature is 1.
    if (drops == 0) return 1;
    // This is the temperature at which a mean drop is accepted with probability acceptance,
    // rounded to four decimals. A mean drop of -0.5 with acceptance 0.6 gives -0.5 / -0.5108 ≈
    // 0.9788, and exp(-0.5 / 0.9788) ≈ 0.60.
    const double t0 = static_cast<double>(nearest((sum / static_cast<double>(drops)) /
                                                  std::log(m_s.acceptance) * 10000.0)) /
                      10000.0;
    // an acceptance outside (0, 1) gives no usable temperature
    return std::isfinite(t0) && t0 > 0 ? t0 : 1;
}

void Annealer::finish(AnnealingResult& result) {
    // Saves the current solution when none was saved yet. If the run stopped before any solution
    // existed, best stays empty and its percentage is clamped from -1 to 0.
    if (m_best.empty() && !m_slots.empty()) saveBest(percent());
    result.best = columnsOf(m_best);
    result.bestPercent = std::max(m_bestPercent, 0.0);
    result.bestCovered = m_bestCovered;
    result.moves = m_state.totalMoves;
    result.cycles = m_state.cycle;
}

// Input checks fail before any work. After them, cycles run until a stop, a capture or the target.
// Each cycle restarts the temperature and move count but anneals on from the current solution, not
// from the best.
AnnealingResult Annealer::run() {
    AnnealingResult result;
    m_L = m_s.columns;
    if (m_nI == 0) {
        result.end = AnnealingResult::End::Failed;
        result.message = "No hay columnas que reducir: ninguna columna cumple las condiciones.";
        return result;
    }
    if (m_L < 1 || m_L > kMaxAnnealingColumns) {
        result.end = AnnealingResult::End::Failed;
        result.message = "Debe introducir las Columnas de la reducción.";
        return result;
    }
    if (!m_s.doubleReducer && static_cast<int>(m_s.fixed.size()) > m_L) {
        result.end = AnnealingResult::End::Failed;
        result.message = kTooManyFixed;
        return result;
    }
    // The double reducer chooses among survivors only, so its pool, and later m_n, are m_nI.
    const std::int32_t pool = m_s.doubleReducer ? m_nI : m_n;
    if (m_L > pool) {
        result.end = AnnealingResult::End::Failed;
        result.message = "Ha pedido " + std::to_string(m_L) + " columnas y sólo hay " +
                         std::to_string(pool) + " entre las que elegir.";
        return result;
    }
    // the double reducer takes its columns from the survivors alone
    if (m_s.doubleReducer) m_n = m_nI;
    m_packed.resize(m_c.size());
    for (std::size_t i = 0; i < m_c.size(); ++i)
        m_packed[i] = packColumn(m_c[i]);
    m_in.assign(m_c.size(), 0);

    status("Inicializando Vector...");
    AnnealingMode mode = AnnealingMode::Especial;
    double minTemperature = 0.0001;
    int minWithoutImprovement = 2;
    int countdown = 2;
    double cooling = m_s.cooling, growth = m_s.growth;
    // The double reducer ignores the settings' cooling and growth and starts with the Rapido
    // values.
    if (m_s.doubleReducer) {
        cooling = 0.60;
        growth = 1.60;
    }
    int maxWithoutImprovement = m_s.maxLevelsWithoutImprovement;
    // Depth 5 gives 1.0, depth 0 gives 0.5, and depth 10 gives 1.5; it scales the growth whenever
    // the modes switch.
    const double depth = 0.5 + 0.1 * m_s.depth;
    double t0Box = m_s.initialTemperature;
    m_state.initialTemperature = t0Box;
    m_state.maxLevelsWithoutImprovement = maxWithoutImprovement;

    bool frozen = false; // nothing can move: the first evaluation is the result
    while (!shouldStop() && !reached()) {
        ++m_state.cycle;
        const int cycle = m_state.cycle;
        status("Inicializando...");
        if (cycle == 1) {
            if (!buildInitial(result)) {
                if (result.end == AnnealingResult::End::Failed) return result;
                break; // stopped during the search for a first solution
            }
            saveBest(percent());
            if (m_s.distanceOnly) {
                m_stopped = true;
                break;
            }
            // Frozen when no slot is free, or when every candidate is already in the solution so
            // that move could find no replacement.
            if (m_L - m_F == 0 || m_n == m_L) {
                frozen = true;
                break;
            }
        }
        // The crystalliser measures T0 on cycle 1. The double reducer measures it on cycle 2,
        // after a first cycle at 0.0001, starting from the solution that cycle left.
        if (m_s.computeInitialTemperature && cycle == (m_s.doubleReducer ? 2 : 1)) {
            t0Box = initialTemperature();
            if (m_stopped || m_captured) break;
        }
        double temperature = t0Box;
        double current = percent();
        // Trace: cycle 1 is Rapido with countdown 3. Cycles 2 and 3 lower it to 2 and 1, and cycle
        // 4 reaches 0 and switches to Equilibrado. From then on every second cycle switches: 6 to
        // Rapido, 8 to Equilibrado. Without a computed T0, t0Box keeps 0.0001 for every later
        // cycle.
        if (m_s.doubleReducer) {
            if (cycle == 1) {
                temperature = 0.0001;
                t0Box = 0.0001;
                mode = AnnealingMode::Rapido;
                countdown = 3;
            } else if (--countdown == 0) {
                countdown = 2;
                if (mode == AnnealingMode::Equilibrado) {
                    mode = AnnealingMode::Rapido;
                    maxWithoutImprovement = 2;
                    cooling = 0.60;
                    growth = depth * 1.6;
                    minTemperature = 0.0001;
                    minWithoutImprovement = 2;
                } else {
                    mode = AnnealingMode::Equilibrado;
                    maxWithoutImprovement = 6;
                    cooling = 0.90;
                    growth = depth * 1.3;
                    minTemperature = 0.00001;
                    minWithoutImprovement = 3;
                }
            }
        }
        m_state.mode = mode;
        m_state.initialTemperature = t0Box;
        m_state.maxLevelsWithoutImprovement = maxWithoutImprovement;
        double cycleBest = current;
        // Starting at -1 makes level 1 always reset the count of levels without improvement.
        double previousBest = -1; // the first level never counts as one without improvement
        int without = 0;
        // Example: with 1000 survivors and growth 1.6, the levels make 1001, 1601 and 2561 moves.
        double moves = static_cast<double>(m_nI);
        status("Reduciendo...");
        bool over = false;
        // Below minTemperature, levels go on until minWithoutImprovement levels without
        // improvement. maxLevels, a stop or over always end the loop.
        for (int level = 1; level <= m_s.maxLevels &&
                            (temperature > minTemperature || without < minWithoutImprovement) &&
                            !over && !shouldStop();
             ++level) {
            // exchange clears the request, so each press gives one summary, at the start of the
            // next level.
            if (m_control.summary.exchange(false) && m_hooks.summary) {
                m_hooks.summary(columnsOf(m_best), m_bestPercent);
                status("Reduciendo...");
            }
            // without counts the consecutive levels whose cycle best did not exceed the best of
            // the previous level.
            if (cycleBest > previousBest) {
                previousBest = cycleBest;
                without = 0;
            } else {
                ++without;
            }
            m_state.level = level;
            m_state.temperature = temperature;
            m_state.levelsWithoutImprovement = without;
            m_state.currentPercent = current;
            m_state.cycleBestPercent = cycleBest;
            if (without == maxWithoutImprovement) break;
            const std::int64_t count = nearest(moves) + 1;
            m_state.moves = count;
            publish();
            for (std::int64_t i = 0; i < count; ++i) {
                if (!move()) {
                    over = true;
                    break;
                }
                ++m_state.totalMoves;
                const double p = percent();
                const std::int64_t covered = m_model.covered();
                const std::int32_t c = m_slots[static_cast<std::size_t>(m_slot)];
                // Bests are recorded before the acceptance decision, so a move that is then undone
                // can still be the saved best.
                if (p > cycleBest) cycleBest = p;
                if (p > m_bestPercent) {
                    saveBest(p);
                    m_state.lastImprovement = std::time(nullptr);
                    m_state.lastImprovementCycle = cycle;
                }
                m_state.maxCovered = std::max(m_state.maxCovered, m_model.covered());
                // Metropolis rule on percentages. A drop of 0.5 points is accepted with
                // probability exp(-0.5) ≈ 0.61 at temperature 1, and about 0.0067 at temperature
                // 0.1.
                const bool accepted =
                    p >= current || unit(m_rng) < std::exp((p - current) / temperature);
                if (accepted) {
                    commit();
                    current = p;
                } else {
                    undo();
                }
                // Reported after the decision: m_slot is the slot tried, c the candidate tried,
                // and covered the coverage with c in place.
                if (m_hooks.move) m_hooks.move({m_slot, c, covered, accepted, false, &m_slots});
                if (reached()) {
                    over = true;
                    break;
                }
                // the move count the window shows moves on every 100 moves
                if ((i + 1) % 100 == 0) {
                    m_state.moveInLevel = i + 1;
                    m_state.currentPercent = current;
                    m_state.cycleBestPercent = cycleBest;
                    publish();
                }
                if (++m_sincePoll == 256) {
                    m_sincePoll = 0;
                    if (shouldStop()) {
                        over = true;
                        break;
                    }
                }
            }
            // Example: temperature 0.7 with cooling 0.6 becomes 0.42 and then 0.252 over the next
            // levels.
            moves *= growth;
            temperature *= cooling;
        }
        m_state.currentPercent = current;
        m_state.cycleBestPercent = cycleBest;
    }
    publish();
    finish(result);
    result.initialTemperature = t0Box;
    // Capture takes precedence. A frozen search, or a reached target outside distanceOnly, counts
    // as Reached. Anything else, including a stop during the first solution, counts as Stopped.
    if (m_captured)
        result.end = AnnealingResult::End::Captured;
    else if (frozen || (reached() && !m_s.distanceOnly))
        result.end = AnnealingResult::End::Reached;
    else
        result.end = AnnealingResult::End::Stopped;
    return result;
}

} // namespace

std::string coverageText(double percent, char separator) {
    // A non-finite percentage prints as "0.00".
    if (!std::isfinite(percent)) percent = 0;
    char buf[400];
    std::snprintf(buf, sizeof buf, "%.2f", percent);
    std::string text = buf;
    // rounding must not claim what is missing: 99.995 % and above show as 99.99
    if (percent < 100 && text == "100.00") text = "99.99";
    for (char& c : text)
        if (c == '.') c = separator;
    return text;
}

const char* modeName(AnnealingMode mode) {
    switch (mode) {
    case AnnealingMode::Rapido:
        return "RAPIDO";
    case AnnealingMode::Equilibrado:
        return "EQUILIBRADO";
    // Especial, and any other value.
    default:
        return "ESPECIAL";
    }
}

AnnealingResult runAnnealing(const AnnealingCandidates& candidates,
                             const AnnealingSettings& settings, CoverageModel& model,
                             ReductionRng& rng, AnnealingControl& control,
                             const AnnealingHooks& hooks) {
    Annealer annealer(candidates, settings, model, rng, control, hooks);
    return annealer.run();
}

// Builds the fast model and runs the search on it. The model is owned here and lives until the
// search returns.
AnnealingResult runAnnealing(const AnnealingCandidates& candidates,
                             const AnnealingSettings& settings, ReductionRng& rng,
                             AnnealingControl& control, const AnnealingHooks& hooks) {
    if (hooks.status) hooks.status("Generando Matrices...");
    // the double reducer never takes a column from outside the survivors
    AnnealingCandidates internalOnly;
    const AnnealingCandidates* used = &candidates;
    // For the double reducer, only a copy of the survivors is passed on, so the model and the
    // search never see outside candidates.
    if (settings.doubleReducer && !candidates.external.empty()) {
        internalOnly.internal = candidates.internal;
        used = &internalOnly;
    }
    const auto model = makeNeighbourCoverage(*used, settings.radius, settings.coverageInMemory);
    if (hooks.coverage) hooks.coverage(model->inMemory());
    return runAnnealing(*used, settings, *model, rng, control, hooks);
}

} // namespace trivenca
