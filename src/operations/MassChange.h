#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "common/RunControl.h"
#include "common/Sign.h"

namespace trivenca {

enum class MassChangeMode { Change = 0, Random = 1, ControlledRandom = 2 };

struct MassChangeSettings {
    MassChangeMode mode = MassChangeMode::Change;
    // Valuations of '1', 'X' and '2' per match, in percent.
    std::array<std::array<double, 3>, kMatches> valuations{};
    // Random modes: columns per file and number of files.
    long long columns = 100;
    long long files = 25;
    // Generator seed; each file draws from its own stream seed + file number.
    std::uint64_t seed = 0;
    // Mode Change: outputs named after their inputs even for one input (the
    // window's "MultiFichero").
    bool multiFile = false;
};

// The signs of one column drawn against the valuations, keeping the sign of
// `original` where a match's three valuations are all 0 (mode Change).
std::string changedColumn(std::string_view original,
                          const std::array<std::array<double, 3>, kMatches>& valuations,
                          std::mt19937_64& gen);

// Per match and sign: trunc(N x p + 0.01) + 1, the columns a sign may take in
// a controlled file of N columns.
using SignQuotas = std::array<std::array<long long, 3>, kMatches>;
SignQuotas controlledQuotas(const std::array<std::array<double, 3>, kMatches>& valuations,
                            long long columns);

// The columns of one generated file (modes Random and ControlledRandom).
// Throws std::invalid_argument when a controlled draw could never finish.
std::vector<std::string> generatedColumns(const MassChangeSettings& settings, std::uint64_t seed);

// A message when the settings cannot be used, else empty: in the controlled
// mode each match's valuations must add up to 100, or its quotas run out
// before the file is full; counts must be positive.
std::string massChangeProblem(const MassChangeSettings& settings);

// Names of the outputs: for mode Change with several inputs, the output name
// up to ".txt" followed by each input's name without its last four
// characters and ".txt"; with one input the output itself; for the random
// modes the output name up to ".txt", the file number and ".txt".
std::vector<std::filesystem::path>
massChangeOutputs(const MassChangeSettings& settings,
                  const std::vector<std::filesystem::path>& inputs,
                  const std::filesystem::path& output);

struct MassChangeResult {
    std::vector<std::string> log;               // the "Logs" lines
    std::vector<std::filesystem::path> written; // outputs finished, in order
    bool stopped = false;
};

// The tool on files. A stop is honoured between files: the files already
// finished stay, and `written` names them. Mode Change logs "Proceso
// terminado." after each input; the random modes log each file's number and
// "Proceso terminado." once at the end. In mode Change each changed column
// keeps its line's Pleno al 15 as written. Refuses outputs that are inputs;
// throws FileError or std::invalid_argument (settings that cannot be used).
MassChangeResult runMassChange(const MassChangeSettings& settings,
                               const std::vector<std::filesystem::path>& inputs,
                               const std::filesystem::path& output, RunControl& control);

// What a stopped run leaves, in words: nothing, the one file kept, or how
// many were kept and the last of them.
std::string massChangeStopText(const MassChangeResult& result);

} // namespace trivenca
