// puntos.txt, the points rules of the simulators. Every line whose text
// before the first ';' is not empty gives a rule, up to 19, the rest counted
// as left out; each rule holds the pieces of its line as they read, none with
// a ';' or a line feed; what is taken saves and reads back the same; and the
// scoring either names a rule it cannot use or gives every record the points
// of a plain reading of the rules.

#include <cmath>

#include "FuzzSupport.h"
#include "common/Nearest.h"
#include "common/Numbers.h"
#include "common/TextFile.h"
#include "simulation/Points.h"

using namespace trivenca;
using namespace trivenca::fuzz;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const auto file = writeScratch("puntos.txt", bytes);
    const auto lines = readTextLines(file);

    std::size_t leftOut = 0;
    const auto rules = readPointsFile(file, &leftOut);
    std::size_t withField = 0;
    for (const auto& line : lines)
        if (!line.empty() && line[0] != ';') ++withField;
    FUZZ_CHECK(rules.size() <= kMaxPointsRules, std::to_string(rules.size()) + " rules");
    FUZZ_CHECK(rules.size() + leftOut == withField, std::to_string(rules.size()) + " rules and " +
                                                        std::to_string(leftOut) + " left out of " +
                                                        std::to_string(withField));
    for (const auto& r : rules) {
        FUZZ_CHECK(!r.campo.empty(), "a rule without a field");
        for (const std::string* t : {&r.campo, &r.inicial, &r.final_, &r.puntos, &r.valor})
            FUZZ_CHECK(t->find_first_of(";\n") == std::string::npos,
                       "a piece holds a separator: " + shown(*t));
    }

    writePointsFile(file, rules);
    FUZZ_CHECK(readPointsFile(file) == rules, "saved rules read otherwise");

    // The scoring against a plain reading, on records whose every field is
    // a small number.
    std::vector<SimRecord> records(3);
    for (std::size_t i = 0; i < records.size(); ++i) {
        SimRecord& r = records[i];
        r.columna = "1X21X21X21X21X";
        r.nacu = static_cast<std::int64_t>(i);
        r.prmacu = 10.0 * static_cast<double>(i);
        r.renta = 100 - 50 * static_cast<std::int64_t>(i);
        r.ep = 0.5 * static_cast<double>(i);
        for (std::size_t k = 0; k < 5; ++k) {
            r.veces[k] = static_cast<std::int64_t>(i + k);
            r.premio[k] = 2.5 * static_cast<double>(i + k);
            r.medio[k] = 1.5 * static_cast<double>(i * k);
        }
    }
    for (bool pro : {false, true}) {
        std::vector<SimRecord> scored = records;
        try {
            const auto total = scorePoints(scored, rules, pro);
            FUZZ_CHECK(total.has_value(), "stopped without a stop flag");
            std::int64_t sum = 0;
            for (std::size_t i = 0; i < scored.size(); ++i) {
                std::int64_t expected = 0;
                for (const auto& rule : rules) {
                    const auto field = pointsField(rule.campo);
                    FUZZ_CHECK(field.has_value(), "scored a field that is none: " + rule.campo);
                    const double v = gridValue(scored[i], *field);
                    const double low = *parseDecimal(rule.inicial);
                    const double high = *parseDecimal(rule.final_);
                    if (*field == GridField::Puntos) continue; // reads the running points
                    if (low <= v && v <= high)
                        expected +=
                            pro && rule.valor == "S" ? nearest(v) : *parseInteger(rule.puntos);
                }
                bool onPoints = false;
                for (const auto& rule : rules)
                    onPoints = onPoints || pointsField(rule.campo) == GridField::Puntos;
                if (!onPoints)
                    FUZZ_CHECK(scored[i].puntos == expected,
                               "record " + std::to_string(i) + " got " +
                                   std::to_string(scored[i].puntos) + ", plainly " +
                                   std::to_string(expected));
                sum += scored[i].puntos;
            }
            FUZZ_CHECK(*total == sum, "the total is not the sum of the points");
        } catch (const PointsError& e) {
            const std::string text = e.what();
            FUZZ_CHECK(text.rfind("La regla ", 0) == 0, "a refusal names no rule: " + text);
            for (std::size_t i = 0; i < scored.size(); ++i)
                FUZZ_CHECK(scored[i].puntos == records[i].puntos,
                           "a refused scoring changed points");
        }
    }
    return 0;
}
