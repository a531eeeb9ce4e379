// The files of the Pleno al 15 goal tool. The first byte picks the reader,
// the rest is the file.
// - Valuation file: taken only with 16 or 18 lines (else the tool's own
//   message); what is taken has three values per match and four per goal
//   row, the texts between single separators; the numbers of the window
//   either read or are refused with a message (not a number, beyond the
//   bound of every valuation, a negative share); numbers taken are within
//   the bound and give every column one goal code.
// - Column file with goal codes: refused by the column rule or taken; every
//   criterion then writes one line per column (copying: one per line of the
//   other file), 14 signs and a goal code of the 16, the counts adding up to
//   the columns.

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <set>

#include "FuzzSupport.h"
#include "common/ColumnFile.h"
#include "common/TextFile.h"
#include "common/ValuationFile.h"
#include "pleno/PlenoGoals.h"

using namespace trivenca;
using namespace trivenca::fuzz;

namespace {

void checkLines(const PlenoResult& r, std::size_t expected) {
    static const std::set<std::string> codes = [] {
        std::set<std::string> c;
        for (int q = 0; q < kGoalResults; ++q)
            c.insert(goalCode(q));
        return c;
    }();
    FUZZ_CHECK(r.lines.size() == expected, "lines " + std::to_string(r.lines.size()));
    long long total = 0;
    for (auto c : r.counts)
        total += c;
    FUZZ_CHECK(total == static_cast<long long>(expected), "counts " + std::to_string(total));
    for (const auto& l : r.lines)
        FUZZ_CHECK(l.size() == 16 && codes.count(l.substr(14)), shown(l));
}

void valuations(std::string_view bytes) {
    const auto path = writeScratch("pleno_valoraciones.txt", bytes);
    const auto lines = readTextLines(path);
    PlenoValuationTexts t;
    try {
        t = readPlenoValuations(path);
    } catch (const ValuationRangeError&) {
        return;
    } catch (const FileError& e) {
        FUZZ_CHECK(lines.size() != 16 && lines.size() != 18
                       ? std::string(e.what()) == kPlenoValuationLinesMessage
                       : true,
                   e.what());
        return;
    }
    FUZZ_CHECK(lines.size() == 16 || lines.size() == 18,
               "taken with " + std::to_string(lines.size()));
    FUZZ_CHECK(t.fourRows == (lines.size() == 18), "layout");
    for (const auto& m : t.signs)
        for (const auto& v : m)
            FUZZ_CHECK(!v.empty(), "empty value not read as 0");
    PlenoSettings s;
    try {
        setPlenoNumbers(s, t);
    } catch (const std::invalid_argument& e) {
        const std::string what = e.what();
        FUZZ_CHECK(what.find("no es un número") != std::string::npos ||
                       what.find("está fuera de los límites") != std::string::npos ||
                       what.find("no puede ser negativo") != std::string::npos,
                   what);
        return;
    }
    // what is taken keeps the bound of every valuation, and its shares hand
    // every column out once, whatever their size
    for (const auto& m : s.valuations)
        for (const double v : m)
            FUZZ_CHECK(std::abs(v) <= kMaxValuation, "sign valuation " + std::to_string(v));
    for (std::size_t r = 0; r < (s.fourRows ? 4u : 2u); ++r)
        for (const double v : s.goals[r])
            FUZZ_CHECK(v >= 0 && v <= kMaxValuation, "goal value " + std::to_string(v));
    const auto in = plenoInputFromLines({"11111111111111", "X1111111111111", "21111111111111"});
    RunControl rc;
    for (auto criterion : {PlenoCriterion::CumulativeProbability, PlenoCriterion::ColumnCount}) {
        s.criterion = criterion;
        checkLines(assignPleno(in, s, rc), in.columns.size());
    }
}

void columns(std::string_view bytes, unsigned char pick) {
    const auto path = writeScratch("pleno_columnas.txt", bytes);
    std::vector<std::string> lines;
    try {
        lines = readColumnLines(path);
    } catch (const ColumnFileError&) {
        return;
    }
    const auto in = plenoInputFromLines(lines);
    FUZZ_CHECK(in.columns.size() == lines.size(), "columns");
    PlenoSettings s;
    for (auto& m : s.valuations)
        m = {static_cast<double>(pick % 7) * 10, 25, 25};
    s.fourRows = pick & 8;
    for (std::size_t r = 0; r < 4; ++r)
        for (std::size_t c = 0; c < 4; ++c)
            s.goals[r][c] = static_cast<double>((pick + r * 4 + c) % 13) * 3;
    s.leastLikelyFirst = pick & 16;
    s.sortColumns = pick & 32;
    RunControl rc;
    for (auto criterion : {PlenoCriterion::CumulativeProbability, PlenoCriterion::ColumnCount}) {
        s.criterion = criterion;
        checkLines(assignPleno(in, s, rc), lines.size());
    }
    try {
        const auto r = copyPleno(in, lines);
        FUZZ_CHECK(in.withCodes, "copied without codes");
        FUZZ_CHECK(r.notFound == 0, "a column of the input not found in it");
        for (std::size_t i = 0; i < lines.size(); ++i)
            FUZZ_CHECK(r.lines[i].substr(0, 14) == lines[i].substr(0, 14), "signs changed");
    } catch (const std::invalid_argument&) {
        FUZZ_CHECK(!in.withCodes, "refused with codes");
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    const std::string_view bytes(reinterpret_cast<const char*>(data + 1), size - 1);
    if (data[0] % 2 == 0)
        valuations(bytes);
    else
        columns(bytes, data[0]);
    return 0;
}
