/*
 * Reads, saves and applies the points rules. Each line of puntos.txt is split into five texts per
 * rule, and those texts are written back with each one ended by ';'. The texts become numbers only
 * when records are scored. checkPointsRules and scorePoints both go through readyRules, so a rule
 * fails the same way whether it is only checked or actually used, and every rule is checked before
 * any record changes. Scoring resets each record's puntos and adds every matching rule in order;
 * the sum over all records goes into a 64-bit total.
 */
#include "simulation/Points.h"

#include <algorithm>
#include <cctype>
#include <cmath>

#include "common/Nearest.h"
#include "common/Numbers.h"
#include "common/TextFile.h"

namespace trivenca {

std::filesystem::path pointsFilePath(const std::filesystem::path& camino) {
    return camino / "ficheros" / "puntos.txt";
}

std::vector<PointsRule> pointsRulesFromLines(const std::vector<std::string>& lines,
                                             std::size_t* leftOut) {
    std::vector<PointsRule> rules;
    std::size_t extra = 0;
    for (const std::string& line : lines) {
        std::string pieces[5];
        std::size_t at = 0;
        // The line is cut at ';' into up to five pieces. Once a piece has ended with the line,
        // `at` passes the line's size and the remaining pieces stay empty, so "RENTA;0;100" gives
        // an empty PUNTOS and VALOR.
        for (std::string& piece : pieces) {
            if (at > line.size()) break;
            const std::size_t end = std::min(line.find(';', at), line.size());
            piece = line.substr(at, end - at);
            at = end + 1;
        }
        // Lines with an empty CAMPO are dropped before the cap is tested, so they never count
        // toward `leftOut`; only rules beyond the 19th do.
        if (pieces[0].empty()) continue;
        if (rules.size() == kMaxPointsRules) {
            ++extra;
            continue;
        }
        rules.push_back({pieces[0], pieces[1], pieces[2], pieces[3], pieces[4]});
    }
    if (leftOut) *leftOut = extra;
    return rules;
}

std::vector<std::string> pointsRuleLines(const std::vector<PointsRule>& rules) {
    std::vector<std::string> lines;
    for (std::size_t i = 0; i < rules.size(); ++i) {
        const PointsRule& r = rules[i];
        // A rule without CAMPO is not written, but the number in the error is still the rule's
        // 1-based position among all rules, empty ones included.
        if (r.campo.empty()) continue;
        std::string line;
        for (const std::string* text : {&r.campo, &r.inicial, &r.final_, &r.puntos, &r.valor}) {
            if (text->find_first_of(";\n") != std::string::npos)
                throw PointsError("La regla " + std::to_string(i + 1) + " (" + r.campo +
                                  ") lleva un punto y coma o un salto de línea en \"" + *text +
                                  "\"; quítelo para poder guardarla.");
            line += *text + ";";
        }
        lines.push_back(std::move(line));
    }
    return lines;
}

std::vector<PointsRule> readPointsFile(const std::filesystem::path& path, std::size_t* leftOut) {
    return pointsRulesFromLines(readTextLines(path), leftOut);
}

void writePointsFile(const std::filesystem::path& path, const std::vector<PointsRule>& rules) {
    writeTextLines(path, pointsRuleLines(rules));
}

std::optional<GridField> pointsField(const std::string& campo) {
    const std::string wanted = trimmed(campo);
    // Grid headings are tried first, compared exactly after trimming, starting at field 1 so field
    // 0 is never matched by heading. The name lookup comes after that, and a result of Columna is
    // refused.
    for (int i = 1; i < kGridFields; ++i) {
        const auto f = static_cast<GridField>(i);
        if (gridFieldLabel(f) == wanted) return f;
    }
    const auto f = gridFieldByName(wanted);
    if (f == GridField::Columna) return std::nullopt;
    return f;
}

std::vector<std::string> pointsFieldNames() {
    std::vector<std::string> names;
    for (int i = 1; i < kGridFields; ++i)
        names.push_back(gridFieldLabel(static_cast<GridField>(i)));
    return names;
}

namespace {
// A rule read as numbers once, before any record is touched.
struct ReadyRule {
    GridField field;
    double low, high;
    std::int64_t points;
    bool ownValue;
};

[[noreturn]] void badRule(std::size_t row, const PointsRule& r, const std::string& what) {
    throw PointsError("La regla " + std::to_string(row) + " (" + r.campo + ") " + what +
                      "; corríjala antes de puntuar.");
}

// Every rule with a CAMPO read as numbers; PointsError for the first that
// cannot be.
std::vector<ReadyRule> readyRules(const std::vector<PointsRule>& rules, bool honourOwnValue) {
    std::vector<ReadyRule> ready;
    // Each rule is checked in this order: field, INICIAL, FINAL, PUNTOS. The first failure throws
    // with the rule's 1-based row, and empty rules still count toward that row.
    for (std::size_t i = 0; i < rules.size(); ++i) {
        const PointsRule& r = rules[i];
        if (r.campo.empty()) continue;
        const auto field = pointsField(r.campo);
        if (!field) badRule(i + 1, r, "nombra un campo que no está en la rejilla");
        const auto low = parseDecimal(r.inicial);
        if (!low)
            badRule(i + 1, r, "tiene un valor inicial que no es un número: \"" + r.inicial + "\"");
        const auto high = parseDecimal(r.final_);
        if (!high)
            badRule(i + 1, r, "tiene un valor final que no es un número: \"" + r.final_ + "\"");
        const bool own = honourOwnValue && r.valor == "S";
        // When honourOwnValue is set and VALOR is exactly "S", PUNTOS is never parsed and may hold
        // any text; points stays 0 because the field's own value is added instead.
        const auto points = own ? std::optional<int>(0) : parseInteger(r.puntos);
        if (!points)
            badRule(i + 1, r,
                    "tiene unos puntos que no son un número entero: \"" + r.puntos + "\"");
        ready.push_back({*field, *low, *high, *points, own});
    }
    return ready;
}
} // namespace

void checkPointsRules(const std::vector<PointsRule>& rules, bool honourOwnValue) {
    readyRules(rules, honourOwnValue);
}

std::optional<std::int64_t> scorePoints(std::vector<SimRecord>& records,
                                        const std::vector<PointsRule>& rules, bool honourOwnValue,
                                        RunControl* control) {
    const std::vector<ReadyRule> ready = readyRules(rules, honourOwnValue);

    std::int64_t total = 0;
    for (std::size_t n = 0; n < records.size(); ++n) {
        // Stop and progress are polled at record 0 and at every 4096th record after it. A stop
        // returns nullopt: records before n are already rescored, and the rest are untouched.
        if (control && (n & 0xFFF) == 0) {
            if (control->stopRequested()) return std::nullopt;
            control->progress("Puntuando columnas ... ",
                              static_cast<double>(n) / static_cast<double>(records.size()));
        }
        SimRecord& rec = records[n];
        // Each rule sees the points the earlier rules gave, as a rule on
        // "puntos" itself would in a grid scored record by record.
        rec.puntos = 0;
        for (const ReadyRule& rule : ready) {
            const double v = gridValue(rec, rule.field);
            // Both bounds are inclusive, so with INICIAL 0 and FINAL 100 a value of exactly 100
            // scores and 100.01 does not.
            if (v < rule.low || v > rule.high) continue;
            rec.puntos += rule.ownValue ? nearest(v) : rule.points;
        }
        total += rec.puntos;
    }
    if (control) control->progress("", 1.0);
    return total;
}

} // namespace trivenca
