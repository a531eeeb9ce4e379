// config.txt, the programme settings. A file that exists is read, never
// replaced: each of the twelve settings is its line as it is (a missing line
// reads as empty), the column font agrees with line 4, saving writes the
// twelve lines back and they read the same. A statistics date that reads
// writes back to the same date. Money settings that read as numbers give a
// prize estimate that is a finite, non-negative amount printed as itself.

#include <cmath>
#include <cstdio>

#include "FuzzSupport.h"
#include "app/StartUp.h"
#include "common/Numbers.h"
#include "common/TextFile.h"
#include "conditions/Generator.h"
#include "settings/ProgramSettings.h"

using namespace trivenca;
using namespace trivenca::fuzz;

namespace {

void checkEstimate(const ProgramSettings& s) {
    // Money settings outside their ranges (not numbers, negative takings or
    // price, a share outside 0..1, amounts beyond any pool) are refused with
    // a message naming the field before any estimate is made.
    double takings = 0, share = 0, price = 0;
    try {
        takings = moneyValue(s, MoneyField::Takings);
        share = moneyValue(s, MoneyField::Share14);
        price = moneyValue(s, MoneyField::BetPrice);
    } catch (const SettingsError& e) {
        FUZZ_CHECK(std::string(e.what()).rfind("config.txt: ", 0) == 0,
                   std::string("refusal names no field: ") + e.what());
        return;
    }
    FUZZ_CHECK(takings > 0 && price > 0 && share >= 0 && share <= 1,
               "money settings out of range were taken: " + shown(s.takings) + ", " +
                   shown(s.share14) + ", " + shown(s.betPrice));
    GeneratorReport report;
    try {
        report = generatorReport(GeneratorSettings{}, {}, PrizeSettings{takings, share, price});
    } catch (const GeneratorError& e) {
        FUZZ_CHECK(std::string(e.what()).size() > 0, "refusal without a message");
        return;
    }
    long long printed = 0;
    bool found = false;
    for (const auto& line : report.lines)
        found = found || std::sscanf(line.c_str(), "PREMIO ESTIMADO: %lld", &printed) == 1;
    const std::string detail = "takings " + shown(s.takings) + ", share " + shown(s.share14) +
                               ", price " + shown(s.betPrice) + ": estimate " +
                               std::to_string(report.estimate) + " printed " +
                               std::to_string(printed);
    FUZZ_CHECK(found, detail);
    FUZZ_CHECK(std::isfinite(report.estimate) && report.estimate >= 0, detail);
    FUZZ_CHECK(std::abs(static_cast<double>(printed) - report.estimate) <= 0.5, detail);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const auto& camino = scratchFolder();
    const auto file = writeScratch("config.txt", bytes);
    const auto lines = readTextLines(file);

    bool created = true;
    ProgramSettings settings;
    try {
        settings = readProgramSettings(camino, &created);
    } catch (const FileError& e) {
        FUZZ_CHECK(false, std::string("a plain config.txt could not be read: ") + e.what());
    } catch (const std::runtime_error& e) {
        FUZZ_CHECK(std::string(e.what()).size() > 0, "refusal without a message");
        FUZZ_CHECK(readScratch(file) == bytes, "a refused config.txt was changed");
        return 0;
    }
    FUZZ_CHECK(!created, "an existing config.txt was created anew");
    FUZZ_CHECK(readScratch(file) == bytes, "reading changed config.txt");

    const auto values = settings.lines();
    FUZZ_CHECK(values.size() == 12, "settings are not twelve");
    for (std::size_t i = 0; i < values.size(); ++i)
        FUZZ_CHECK(values[i] == (i < lines.size() ? lines[i] : std::string()),
                   "setting " + std::to_string(i + 1) + " is " + shown(values[i]));

    const std::string font = readColumnFontName(camino);
    const bool blankFont = lines.size() < 4 || trimmed(lines[3]).empty();
    FUZZ_CHECK(font == (blankFont ? std::string("Courier New") : lines[3]),
               "column font " + shown(font));

    if (const auto date = parseShortDate(settings.statisticsDate)) {
        const auto again = parseShortDate(formatShortDate(*date));
        FUZZ_CHECK(again && *again == *date,
                   "date " + shown(settings.statisticsDate) + " writes back otherwise");
    }

    writeProgramSettings(camino, settings);
    FUZZ_CHECK(readScratch(file) == encodeTextLines(values), "saved otherwise");
    bool createdAgain = true;
    const auto reread = readProgramSettings(camino, &createdAgain);
    FUZZ_CHECK(!createdAgain && reread.lines() == values, "saved settings read otherwise");

    checkEstimate(settings);
    return 0;
}
