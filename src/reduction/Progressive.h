#pragma once

#include <array>
#include <filesystem>
#include <functional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "common/ColumnStore.h"
#include "common/RunControl.h"
#include "settings/ProgramSettings.h"

namespace trivenca {

enum class ProgressiveOrder { Nodriza, Valuation, Prize, None };

class ProgressiveError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

using SignValuations = std::array<std::array<double, 3>, kMatches>;

// A 14-line valuation file as the table of the progressive method (values
// not above 0 become 1). Throws ProgressiveError for a value that is not a
// number, FileError when the file cannot be read.
SignValuations valuationTableFromFile(const std::filesystem::path& file);

struct ProgressiveSettings {
    ProgressiveOrder order = ProgressiveOrder::Nodriza;
    int stage1 = 99999;                                                    // "Primeras"
    int stage2 = 99999;                                                    // "Siguientes"
    std::array<std::pair<int, int>, 3> bands{{{3, 14}, {4, 14}, {5, 14}}}; // [Min, Max] per stage
    int limit = 99999;      // most columns kept, the nodriza included
    std::string nodriza;    // the nodriza's signs (fewer than 14: not given)
    bool externals = false; // do not put a nodriza that did not survive into the list
    SignValuations valuations = [] {
        SignValuations v{};
        for (auto& m : v)
            m = {1.0, 1.0, 1.0};
        return v;
    }();
    bool centralValue = true; // "Valor Central:"
    double central = -14.7;   // its value, a natural logarithm
    int fromHits = 8;         // prize range of the "Probabilidad de Premio" order
    int toHits = 12;
    bool listOrdered = false;     // write ficheros/colOrden.txt and return its lines
    std::filesystem::path camino; // Estadistica.dat, Ganadoras1x2.txt, ficheros/
    Date today{2026, 1, 1};
    double takings = 0, share14 = 0, betPrice = 0; // for the prize estimate of the listing
};

struct ProgressiveResult {
    std::vector<std::string> chosen;  // the nodriza first, then in acceptance order
    std::vector<std::string> listing; // colOrden.txt, when asked
    std::string message;              // a problem of the ordering, reported and passed over
    std::string winningKind;          // "DAT" or "TXT" for the prize order
    std::string status;               // stages and order, as the main window shows them
    bool sorted = false;              // the ordering sorted the list (most preferred last)
    bool cancelled = false; // the stop flag ended the walk; the choices so far stay marked
};

// The band of distances a candidate must keep when `accepted` columns are
// accepted already: the first stage while fewer than S1, the second while
// fewer than S1 + S2, the last after. Sizes are signed: a negative first
// stage is over before it starts.
const std::pair<int, int>& stageBand(const ProgressiveSettings& settings, std::size_t accepted);

// Orders the packed survivors of the reduction list (most preferred last),
// then walks them from the most preferred, accepting a column when its
// distance to every column accepted so far lies in the band of the stage
// reached; the nodriza is accepted first. Marks the chosen rows 'R'. Polls
// the stop flag while it orders and walks. `onStatus` gets the status line
// (stages, order, kind of winners file) once the ordering is done, before the
// walk starts.
ProgressiveResult runProgressive(ColumnStore& store, const ProgressiveSettings& settings,
                                 RunControl& control,
                                 const std::function<void(const std::string&)>& onStatus = {});

// Caption of an order as the dialog lists it.
const char* orderCaption(ProgressiveOrder order);

} // namespace trivenca
