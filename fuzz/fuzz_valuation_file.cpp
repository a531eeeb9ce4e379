// Valuation files. The first byte of the input picks the layout (14, 15, 16
// or 18 lines), the rest is the file. A file is refused with a message or
// taken; what is taken has one value per sign of every line of the layout,
// each the text between separators as the line holds it ("0" when empty),
// and written back with one ';' between values it reads the same. Numbers
// outside a sensible range never reach a result: the condition generator,
// fed a 15-line file that was taken, either refuses the table or reports
// counts that are the nearest integers of the table's own sums.

#include <cmath>
#include <cstdio>

#include "FuzzSupport.h"
#include "common/TextFile.h"
#include "common/ValuationFile.h"
#include "conditions/Generator.h"

using namespace trivenca;
using namespace trivenca::fuzz;

namespace {

bool separator(char c) {
    return c == '\t' || c == ' ' || c == ';';
}

// The values of a line by another reading of the rule: the pieces between
// single separators.
std::vector<std::string> pieces(const std::string& line, int count) {
    std::vector<std::string> out(1);
    for (char c : line) {
        if (separator(c))
            out.emplace_back();
        else
            out.back() += c;
    }
    out.resize(static_cast<std::size_t>(count));
    for (auto& v : out)
        if (v.empty()) v = "0";
    return out;
}

void checkGenerator(const ValuationRows& rows) {
    GeneratorSettings settings;
    for (std::size_t r = 0; r < 15; ++r)
        for (std::size_t k = 0; k < 3; ++k)
            settings.values[r][k] = rows[r][k];
    const PrizeSettings prizes{11000000, 0.12, 0.5};
    GeneratorReport report;
    std::array<std::array<double, 3>, kMatches> p{};
    try {
        p = probabilityTable(settings);
        report = generatorReport(settings, {}, prizes);
    } catch (const GeneratorError& e) {
        FUZZ_CHECK(std::string(e.what()).size() > 0, "refusal without a message");
        return;
    }
    double ones = 0, draws = 0, twos = 0;
    for (const auto& m : p) {
        ones += m[0];
        draws += m[1];
        twos += m[2];
    }
    long long variants = 0, equis = 0, doses = 0, prize = 0;
    bool found = false, foundPrize = false;
    for (const auto& line : report.lines) {
        found = found || std::sscanf(line.c_str(), "Se esperan: %lld var.,%lld equis y %lld doses",
                                     &variants, &equis, &doses) == 3;
        foundPrize = foundPrize || std::sscanf(line.c_str(), "PREMIO ESTIMADO: %lld", &prize) == 1;
    }
    FUZZ_CHECK(found && foundPrize, "report lacks its counts");
    const std::string sums = "sums " + std::to_string(ones) + " " + std::to_string(draws) + " " +
                             std::to_string(twos) + ", printed " + std::to_string(variants) + " " +
                             std::to_string(equis) + " " + std::to_string(doses);
    FUZZ_CHECK(std::abs(static_cast<double>(equis) - draws) <= 0.5, sums);
    FUZZ_CHECK(std::abs(static_cast<double>(doses) - twos) <= 0.5, sums);
    FUZZ_CHECK(std::abs(static_cast<double>(variants) - (14 - ones)) <= 1.0, sums);
    FUZZ_CHECK(std::isfinite(report.estimate) && report.estimate >= 0,
               "estimate " + std::to_string(report.estimate));
    FUZZ_CHECK(std::abs(static_cast<double>(prize) - report.estimate) <= 0.5,
               "estimate " + std::to_string(report.estimate) + " printed " + std::to_string(prize));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    static constexpr int kLayouts[4] = {14, 15, 16, 18};
    const int lineCount = kLayouts[data[0] % 4];
    const std::string_view bytes(reinterpret_cast<const char*>(data + 1), size - 1);
    const auto path = writeScratch("valoraciones.txt", bytes);
    const auto lines = readTextLines(path);
    const auto layout = valuationLayout(lineCount);

    ValuationRows rows;
    try {
        rows = readValuationFile(path, layout);
    } catch (const ValuationRangeError& e) {
        // a number beyond any valuation: refused naming its line
        const std::string what = e.what();
        const auto n = namedLine(what);
        FUZZ_CHECK(n && *n >= 1 && *n <= static_cast<std::size_t>(lineCount),
                   "a value out of range refused without its line: " + what);
        return 0;
    } catch (const FileError& e) {
        FUZZ_CHECK(false, std::string("a plain file could not be read: ") + e.what());
    } catch (const std::runtime_error& e) {
        const std::string what = e.what();
        FUZZ_CHECK(!what.empty(), "refusal without a message");
        const auto n = namedLine(what);
        FUZZ_CHECK(!n || (*n >= 1 && *n <= static_cast<std::size_t>(lineCount)),
                   "refusal names a line outside the layout: " + what);
        return 0;
    }

    FUZZ_CHECK(rows.size() == layout.size(), "rows " + std::to_string(rows.size()));
    std::vector<std::string> canonical;
    for (std::size_t i = 0; i < layout.size(); ++i) {
        const auto expected = pieces(i < lines.size() ? lines[i] : std::string(), layout[i]);
        FUZZ_CHECK(rows[i] == expected, "line " + std::to_string(i + 1) + " read otherwise: " +
                                            shown(i < lines.size() ? lines[i] : ""));
        std::string joined;
        for (std::size_t k = 0; k < rows[i].size(); ++k)
            joined += (k ? ";" : "") + rows[i][k];
        canonical.push_back(joined);
    }
    const auto again =
        readValuationFile(writeScratch("valoraciones2.txt", encodeTextLines(canonical)), layout);
    FUZZ_CHECK(again == rows, "written back with ';' it reads otherwise");

    if (lineCount == 15) checkGenerator(rows);
    return 0;
}
