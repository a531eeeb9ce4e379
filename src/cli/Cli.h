#pragma once

#include <atomic>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

#include "common/RunControl.h"

namespace trivenca {
struct ColumnStore;
struct Combination;
} // namespace trivenca

namespace trivenca::cli {

// Bad input: main prints the message on stderr and exits 1.
class CliError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

using Args = std::vector<std::string>;

// Set by Ctrl-C; engines poll it through the run control.
std::atomic<bool>& stopFlag();

// Run control printing progress on stderr.
RunControl makeRunControl();

// Value of an option ("-o FILE"), removing both from args; empty when absent.
std::string takeOption(Args& args, const std::string& name);

// A whole number option within low..high, removing it from args; `fallback`
// when absent. Anything else is a CliError naming the option and its range.
long long integerOption(Args& args, const std::string& name, long long fallback, long long low,
                        long long high);

// Whether a flag ("--analysis") is among the args, removing it.
bool takeFlag(Args& args, const std::string& name);

// The combination of a .trv file; its faults become CliError.
Combination readCombinationArg(const std::string& path);

// The columns to work on: the development of the combination's forecast, or
// the columns of a column file when `input` names one.
void loadColumns(const Combination& combination, const std::string& input, ColumnStore& store,
                 RunControl& control);

// The check every command that writes makes before it reads anything: no
// output may be an input of the run (the working folder's config.txt and
// every file of a folder it reads included) or another output of it, and each
// must be writable, so a long run does not fail at its end. Throws FileError.
void checkOutputs(const std::vector<std::filesystem::path>& outputs,
                  const std::vector<std::filesystem::path>& inputs);

// The working folder's config.txt, read by the commands that need the money
// settings.
std::filesystem::path configFile();

int runDevelop(Args args);
int runCondition(Args args);
int runPercentages(Args args);
int runGenerate(Args args);
int runReduce(Args args);
int runGuarantee(Args args);
int runSimulate(Args args);
int runEm(Args args);
int runAnneal(Args args);
int runOptimise(Args args);
int runRank(Args args);
int runPrint(Args args);
int runQr(Args args);
int runLimit(Args args);
int runSelect(Args args);
int runSmartDiff(Args args);
int runDistances(Args args);
int runScrutinise(Args args);
int runHistory(Args args);
int runBacktest(Args args);
int runAlgebraCommand(Args args);
int runRotate(Args args);
int runRaise(Args args);
int runMassChangeCommand(Args args);
int runInvert(Args args);
int runAscii(Args args);
int runPleno(Args args);

} // namespace trivenca::cli
