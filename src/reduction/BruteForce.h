#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "common/ColumnStore.h"
#include "common/RunControl.h"

namespace trivenca {

// Random generator of the reducers: one uniform draw of a starting row per
// pick; seeded by the caller so a run can be replayed.
using ReductionRng = std::mt19937_64;

// One attempt of the random covering: picks reducing columns among the
// survivors (14 signs each) until the share `percent` of them (or all) is
// chosen or within `radius` signs of a chosen column. A pick counts, for the
// free survivors in row order, how many free survivors lie within the radius
// (stopping at the first that reaches the previous pick's best count), and
// chooses, from a uniformly random row onward cyclically, the first with at
// least best - tolerance (never 0). `status` gets 'R' chosen, 'N' covered,
// '0' free per survivor; the chosen rows (0-based) are returned in order.
// Coverage counts are kept up to date through a neighbour index, so a pick
// costs about the neighbours it touches; the choices for a given random
// stream are those of the plain all-pairs reading.
struct AttemptResult {
    std::vector<std::int32_t> chosen;
    std::vector<char> status;
};
AttemptResult bruteForceAttempt(const std::vector<std::string>& survivors, int radius,
                                int tolerance, double percent, ReductionRng& rng,
                                const std::atomic<bool>* stop = nullptr);

// The neighbours of every survivor within a radius and how many each has:
// built once and shared by every attempt over the same survivors. The
// survivors must outlive it.
class CoveringIndex {
public:
    CoveringIndex(const std::vector<std::string>& survivors, int radius);
    ~CoveringIndex();
    CoveringIndex(const CoveringIndex&) = delete;
    CoveringIndex& operator=(const CoveringIndex&) = delete;
    std::size_t size() const;

private:
    friend AttemptResult bruteForceAttempt(const CoveringIndex&, int, double, ReductionRng&,
                                           const std::atomic<bool>*,
                                           const std::function<void(std::int32_t)>&);
    struct Impl;
    std::unique_ptr<Impl> m_impl;
};

// The same attempt over a prepared index; `onPick` gets the number of
// columns chosen so far after every pick.
AttemptResult bruteForceAttempt(const CoveringIndex& covering, int tolerance, double percent,
                                ReductionRng& rng, const std::atomic<bool>* stop = nullptr,
                                const std::function<void(std::int32_t)>& onPick = {});

struct BruteForceSettings {
    int wanted = 0;            // EQueden: reducing columns wanted
    int percent = 90;          // EporAsegurar: share to guarantee
    bool timeBudget = true;    // budget in minutes (else attempts)
    int budget = 2;            // edtMascara
    int radius = 1;            // 1..4 for "al 13" .. "al 10"
    int tolerance = 0;         // TB1 0..5
    bool relaxColumns = false; // raise the columns wanted, else lower the share
    int step = 1;              // edtCambio
};

struct BruteForceOutcome {
    bool cancelled = false;
    std::int32_t best = 0;       // BestReduction
    int wanted = 0;              // EQueden after relaxation
    int percent = 0;             // EporAsegurar after relaxation
    std::int32_t lastChosen = 0; // columns of the last attempt
    int attempts = 0;
    std::vector<std::string> chosen; // the last attempt's columns, in the order chosen
    // The first attempt that needed only `best` columns: its columns in the
    // order chosen and its mark per survivor ('R', 'N', '0'), so a run that
    // missed its target can still offer what it found.
    std::vector<std::string> bestChosen;
    std::vector<char> bestStatus;
    bool reached() const { return wanted >= lastChosen; }
};

// Where a run stands, for the progress boxes of the main window.
struct BruteForceProgress {
    int counter = 0;             // AttemptCounter: attempts, or seconds since the last relaxation
    std::int32_t best = 0;       // BestReduction
    std::int32_t lastChosen = 0; // columns of the last finished attempt
    int wanted = 0;              // EQueden, as relaxed
    int percent = 0;             // EporAsegurar, as relaxed
    bool relaxed = false;        // this report follows a relaxation
    bool budgetSpent = false;    // past the budget: only trying to reach the best again
    std::int64_t picks = 0;      // picks made since the run began
    int attempts = 0;            // attempts finished
};

// Attempt after attempt until one needs no more columns than wanted, with
// the budget and relaxation rules: packs the live rows of the working list
// into the reduction list before each attempt and leaves the last attempt's
// marks there ('R' chosen, 'N' covered). `secondsElapsed` tells the time
// since the run began (time budget, counted in steps of 5 seconds). The
// best starts above the number of survivors, so the first attempt always
// sets it and a run whose attempts all need many columns still ends. Polls
// the stop flag after each attempt; may run off the UI thread. `report` is
// called after every attempt and now and then between picks.
BruteForceOutcome runBruteForce(ColumnStore& store, const BruteForceSettings& settings,
                                ReductionRng& rng, RunControl& control,
                                const std::function<double()>& secondsElapsed,
                                const std::function<void(const BruteForceProgress&)>& report = {});

// Marks the reduction list as an attempt left it ('R', 'N', '0' for
// survivors 1, 2, ...).
void markAttempt(ColumnStore& store, const std::vector<char>& status);

// Packs the live rows of the working list into the reduction list (cells 1
// to 15 of rows 1..DevelopedCount set to '0' first); sets SurvivorCount.
void packSurvivors(ColumnStore& store);

} // namespace trivenca
