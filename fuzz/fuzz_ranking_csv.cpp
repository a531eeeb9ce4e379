// The multiple analysis's csv files, as "Incorporar csv" reads them: the first
// line is a header; every further line that is not blank gives a file's
// record from its fields 2, 3, 4, 5 and 10, or the whole file is refused with
// a message naming the line. What is taken ranks within 1..n, and written
// back with "Grabar a csv" reads again to the same records.

#include <cmath>

#include "FuzzSupport.h"
#include "common/TextFile.h"
#include "simulation/MultipleAnalysis.h"

using namespace trivenca;
using namespace trivenca::fuzz;

namespace {
bool close(double a, double b) {
    return std::abs(a - b) <= 1e-12 * std::max(1.0, std::max(std::abs(a), std::abs(b)));
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const auto path = writeScratch("ranking.csv", bytes);
    const auto lines = readTextLines(path);
    const CsvReadResult read = readRankingCsv(lines);
    if (read.error) {
        const auto n = namedLine(*read.error);
        FUZZ_CHECK(n && *n >= 2 && *n <= lines.size(), "refusal names no line: " + *read.error);
        FUZZ_CHECK(read.records.empty(), "a refused file gave records");
        return 0;
    }
    std::vector<RankRecord> records = read.records;
    FUZZ_CHECK(records.size() < std::max<std::size_t>(lines.size(), 1), "more records than lines");
    rankAndWeigh(records, {});
    const auto n = static_cast<std::int64_t>(records.size());
    for (const RankRecord& r : records) {
        FUZZ_CHECK(r.fichero.find(';') == std::string::npos, "a name holds ';': " + r.fichero);
        for (std::int64_t rank : {r.prenta, r.pprm, r.pbene})
            FUZZ_CHECK(rank >= 1 && rank <= n, "rank out of 1..n: " + std::to_string(rank));
        FUZZ_CHECK(std::isfinite(r.posicion), "POSICION is not finite");
    }
    const auto order = rankOrder(records, RankField::Posicion);
    writeTextLines(path, rankingCsvLines(records, order));
    const CsvReadResult again = readRankingCsv(readTextLines(path));
    FUZZ_CHECK(!again.error, "written back and refused: " + again.error.value_or(""));
    FUZZ_CHECK(again.records.size() == records.size(), "written back with another count");
    for (std::size_t k = 0; k < order.size(); ++k) {
        const RankRecord& a = records[order[k]];
        const RankRecord& b = again.records[k];
        FUZZ_CHECK(a.fichero == b.fichero, "name changed: " + a.fichero + " / " + b.fichero);
        FUZZ_CHECK(close(a.renta, b.renta) && a.prm == b.prm && close(a.bene, b.bene) &&
                       close(a.desv, b.desv),
                   "figures changed for " + a.fichero);
    }
    return 0;
}
