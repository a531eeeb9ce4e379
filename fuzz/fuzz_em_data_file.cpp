// The E.M. data files (".dce") that "Cargar Ficheros" reads back. A file is
// refused with a message naming its line, or taken whole: one column a line,
// its 14 digits 0, 1 or 2, the Pleno as the column file had it (nothing, a
// sign's digit, or two goal marks 0, 1, 2 or M), ';' and nine finite numbers,
// each ended by ';', with a decimal point or comma. What is taken ranks and writes back, as the
// tool writes its data file, to a file that reads to the same columns and numbers.

#include <charconv>
#include <cmath>

#include "FuzzSupport.h"
#include "common/TextFile.h"
#include "simulation/ExpectedValue.h"

using namespace trivenca;
using namespace trivenca::fuzz;

namespace {

// The Pleno a taken line carries, from what stands between the digits and
// the first ';'.
std::string plenoOf(std::string_view line) {
    const std::string_view written = line.substr(kMatches, line.find(';') - kMatches);
    if (written.size() == 1) return std::string(1, "1X2"[written[0] - '0']);
    return std::string(written);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytesIn, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(bytesIn), size);
    std::vector<std::string_view> lines;
    for (std::size_t pos = 0; pos < bytes.size();) {
        std::size_t end = bytes.find('\n', pos);
        if (end == std::string_view::npos) end = bytes.size();
        std::string_view line = bytes.substr(pos, end - pos);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        lines.push_back(line);
        pos = end + 1;
    }

    EmData data;
    try {
        appendDataFile(bytes, "datos.dce", data);
    } catch (const FileError& e) {
        const auto n = namedLine(e.what());
        FUZZ_CHECK(n && *n >= 1 && *n <= lines.size(),
                   std::string("refusal without a line of the file: ") + e.what());
        return 0;
    }

    FUZZ_CHECK(data.size() == lines.size() && data.columns.size() == lines.size() &&
                   data.plenos.ofColumn.size() == lines.size(),
               "rows " + std::to_string(data.size()));
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const std::string_view l = lines[i];
        const std::size_t semi = l.find(';');
        FUZZ_CHECK(semi != std::string_view::npos && semi >= kMatches && semi <= kMatches + 2,
                   "line " + std::to_string(i + 1) + " taken without its Pleno: " + shown(l));
        OutcomeIndex index = 0;
        for (std::size_t m = 0; m < kMatches; ++m) {
            FUZZ_CHECK(l[m] >= '0' && l[m] <= '2',
                       "line " + std::to_string(i + 1) +
                           " taken with a digit that is no sign: " + shown(l));
            index += static_cast<OutcomeIndex>(l[m] - '0') * kPow3[m];
        }
        const std::string pleno = semi == kMatches + 1 && (l[kMatches] < '0' || l[kMatches] > '2')
                                      ? std::string("?")
                                      : plenoOf(l);
        FUZZ_CHECK(data.columns[i] == index && data.plenos.of(i) == pleno,
                   "line " + std::to_string(i + 1) + " read otherwise: " + shown(lines[i]));
        for (double v : data.row(i))
            FUZZ_CHECK(std::isfinite(v),
                       "line " + std::to_string(i + 1) +
                           " gives a number that is not finite: " + shown(lines[i]));
    }

    std::array<bool, 5> categories{true, true, true, true, true};
    emStatistics(data, categories);
    EmOutput out;
    out.dataFile = true;
    out.addInformation = true;
    const EmWritten written = rankAndWrite(data, out);
    FUZZ_CHECK(written.input == static_cast<std::int64_t>(lines.size()) &&
                   written.written + written.rejected == written.input,
               "counts " + std::to_string(written.written) + "+" +
                   std::to_string(written.rejected));

    EmData again;
    try {
        appendDataFile(written.dataBytes, "datos2.dce", again);
    } catch (const FileError& e) {
        FUZZ_CHECK(false, std::string("the written data file is refused: ") + e.what());
    }
    FUZZ_CHECK(again.size() == data.size(), "written back rows differ in number");
    // Written back in ranked order: compare as multisets of (column, Pleno, row).
    using Entry = std::tuple<OutcomeIndex, std::string, EmRow>;
    std::vector<Entry> a, b;
    for (std::size_t i = 0; i < data.size(); ++i) {
        a.emplace_back(data.columns[i], data.plenos.of(i), data.row(i));
        b.emplace_back(again.columns[i], again.plenos.of(i), again.row(i));
    }
    std::sort(a.begin(), a.end());
    std::sort(b.begin(), b.end());
    FUZZ_CHECK(a == b, "written back, the data file reads otherwise");
    return 0;
}
