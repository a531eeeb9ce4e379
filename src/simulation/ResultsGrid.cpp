/*
 * Turns the simulators' grid records into field values, sort orders, filters and text exports.
 * gridValue is the one accessor for numeric fields: sorting, filtering and the disk lines all read
 * through it, so its index offsets must follow the GridField order, as must kNames and kLabels,
 * which are indexed by that enum. Records are never moved; gridOrder returns positions, and
 * savedColumnLines, gridDiskLines and prizeReportLines walk the records in that order.
 */
#include "simulation/ResultsGrid.h"

#include <algorithm>
#include <cmath>

#include "common/Nearest.h"
#include "common/Numbers.h"

namespace trivenca {

namespace {
// Indexed by the GridField value, so the entries must stay in enum order; gridFieldByName matches
// against these names.
constexpr std::array<const char*, kGridFields> kNames = {
    "COLUMNA",  "NACU",     "PRMACU",  "RENTA",   "EP",       "puntos",   "Veces14",
    "Veces13",  "Veces12",  "Veces11", "Veces10", "Premio14", "Premio13", "Premio12",
    "Premio11", "Premio10", "Medio14", "Medio13", "Medio12",  "Medio11",  "Medio10"};

// Same order as kNames; only the headings for Nacu, Prmacu and Ep differ from the index names.
constexpr std::array<const char*, kGridFields> kLabels = {
    "COLUMNA",  "Veces PRM", "Total PRM", "RENTA",   "E.M.",     "Puntos",   "Veces14",
    "Veces13",  "Veces12",   "Veces11",   "Veces10", "Premio14", "Premio13", "Premio12",
    "Premio11", "Premio10",  "Medio14",   "Medio13", "Medio12",  "Medio11",  "Medio10"};

// Fields printed as whole numbers by fieldText; the range takes Veces14..Veces10 and
// Premio14..Premio11 but leaves out Premio10, which has two decimals, so it goes through
// formatGeneral like the other fields.
bool isInteger(GridField f) {
    return f == GridField::Nacu || f == GridField::Renta || f == GridField::Puntos ||
           (f >= GridField::Veces14 && f <= GridField::Premio11);
}
} // namespace

std::string gridFieldName(GridField f) {
    return kNames[static_cast<std::size_t>(f)];
}

std::string gridFieldLabel(GridField f) {
    return kLabels[static_cast<std::size_t>(f)];
}

// Both sides are uppercased before comparing, so "renta" and "RENTA" both give Renta; a name
// matching no entry falls through to nullopt.
std::optional<GridField> gridFieldByName(const std::string& name) {
    for (int i = 0; i < kGridFields; ++i) {
        std::string a = kNames[static_cast<std::size_t>(i)], b = name;
        std::transform(a.begin(), a.end(), a.begin(), ::toupper);
        std::transform(b.begin(), b.end(), b.begin(), ::toupper);
        if (a == b) return static_cast<GridField>(i);
    }
    return std::nullopt;
}

// The three array groups are found by offset from their first enum value: Veces14 is 6, Premio14
// is 11 and Medio14 is 16, so Premio12 (13) reads premio[2]. Columna has no number and reads 0.
double gridValue(const SimRecord& r, GridField f) {
    const int i = static_cast<int>(f);
    switch (f) {
    case GridField::Columna:
        return 0;
    case GridField::Nacu:
        return static_cast<double>(r.nacu);
    case GridField::Prmacu:
        return r.prmacu;
    case GridField::Renta:
        return static_cast<double>(r.renta);
    case GridField::Ep:
        return r.ep;
    case GridField::Puntos:
        return static_cast<double>(r.puntos);
    default:
        break;
    }
    if (f <= GridField::Veces10)
        return static_cast<double>(r.veces[static_cast<std::size_t>(i - 6)]);
    if (f <= GridField::Premio10) return r.premio[static_cast<std::size_t>(i - 11)];
    return r.medio[static_cast<std::size_t>(i - 16)];
}

// Example: with 14 and 13 ticked and premio {1000.4, 200.3, ...}, prm is 1200.7 and PRMACU is
// nearest(1200.7); with PRMACU 1201, price 0.5 and 1000 draws, RENTA is nearest(1201 / 0.5 x 100 /
// 1000) = nearest(240.2).
void recomputeRecord(SimRecord& r, const std::array<bool, 5>& categories, double price,
                     std::int64_t draws) {
    r.nacu = 0;
    double prm = 0;
    for (std::size_t k = 0; k < 5; ++k)
        if (categories[k]) {
            r.nacu += r.veces[k];
            prm += r.premio[k];
        }
    r.prmacu = static_cast<double>(nearest(prm));
    r.renta =
        draws < 2 || price <= 0 ? 0 : nearest(r.prmacu / price * 100 / static_cast<double>(draws));
}

// stable_sort keeps the original positions of records with equal keys; gridValue is recomputed at
// each comparison rather than cached.
std::vector<std::size_t> gridOrder(const std::vector<SimRecord>& records, GridField field) {
    std::vector<std::size_t> order(records.size());
    for (std::size_t i = 0; i < order.size(); ++i)
        order[i] = i;
    if (field == GridField::Columna) {
        std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
            return records[a].columna < records[b].columna;
        });
    } else {
        std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
            return gridValue(records[a], field) > gridValue(records[b], field);
        });
    }
    return order;
}

// The order of this list is the order gridFilterFromTexts pairs the panel's texts with, so it must
// match the panel. With these defaults a value below 0 or above 999999999 is already refused.
GridFilter GridFilter::panelDefaults() {
    GridFilter f;
    for (GridField g : {GridField::Renta, GridField::Prmacu, GridField::Nacu, GridField::Veces14,
                        GridField::Veces13, GridField::Veces12, GridField::Veces11,
                        GridField::Veces10, GridField::Medio13, GridField::Medio12, GridField::Ep,
                        GridField::Medio11, GridField::Medio10, GridField::Puntos})
        f.ranges.push_back({g, 0, 999999999});
    return f;
}

// Every range must hold, bounds included; a filter with no ranges accepts any record.
bool GridFilter::accepts(const SimRecord& r) const {
    for (const auto& range : ranges) {
        const double v = gridValue(r, range.field);
        if (v < range.low || v > range.high) return false;
    }
    return true;
}

// Texts are paired with ranges by position: extra texts are ignored and ranges with no text keep
// their defaults. When both bounds fail, the message names the minimum's text.
GridFilter gridFilterFromTexts(const std::vector<std::pair<std::string, std::string>>& texts) {
    GridFilter f = GridFilter::panelDefaults();
    for (std::size_t i = 0; i < f.ranges.size() && i < texts.size(); ++i) {
        auto& range = f.ranges[i];
        const auto low = parseDecimal(texts[i].first);
        const auto high = parseDecimal(texts[i].second);
        const std::string& bad = !low ? texts[i].first : texts[i].second;
        if (!low || !high)
            throw GridFilterError("El filtro de " + gridFieldLabel(range.field) + " tiene \"" +
                                  bad + "\", que no es un número.");
        range.low = *low;
        range.high = *high;
    }
    return f;
}

// The records are not filtered here; `order` decides which appear. An `upTo` of 0 gives no lines.
std::vector<std::string> savedColumnLines(const std::vector<SimRecord>& records,
                                          const std::vector<std::size_t>& order,
                                          const std::string& pleno,
                                          std::optional<std::size_t> upTo) {
    std::vector<std::string> lines;
    for (std::size_t i : order) {
        if (upTo && lines.size() >= *upTo) break;
        lines.push_back(records[i].columna + pleno);
    }
    return lines;
}

std::vector<std::string> prizeBucketLines(const std::array<std::int64_t, 5>& buckets) {
    std::vector<std::string> lines = {"RESUMEN DE ESTIMACIÓN DE PREMIOS DE 14",
                                      std::string(38, '-')};
    std::int64_t all = 0;
    for (std::int64_t b : buckets)
        all += b;
    for (std::size_t k = 0; k < buckets.size(); ++k) {
        const double share =
            all > 0 ? static_cast<double>(buckets[k]) * 100 / static_cast<double>(all) : 0;
        lines.push_back(std::string(kPrizeBucketNames[k]) + std::to_string(buckets[k]) + " cols (" +
                        formatDecimal(share, 1) + "%)");
    }
    return lines;
}

namespace {
// Columna is the only text field; the others print as integers or through formatGeneral, chosen by
// isInteger.
std::string fieldText(const SimRecord& r, GridField f) {
    if (f == GridField::Columna) return r.columna;
    const double v = gridValue(r, f);
    if (isInteger(f)) return std::to_string(static_cast<std::int64_t>(v));
    return formatGeneral(v);
}

// "#,0.00": thousands grouped by the separator that is not the decimal one
std::string groupedTwoDecimals(double v) {
    // The last three characters are taken as the decimal separator and two digits, so this relies
    // on formatDecimal giving exactly two decimals. A leading minus sign is kept out of the
    // grouping.
    std::string s = formatDecimal(v, 2);
    const char group = decimalSeparator() == ',' ? '.' : ',';
    const std::size_t dot = s.size() - 3;
    const std::size_t start = s[0] == '-' ? 1 : 0;
    std::string intPart = s.substr(start, dot - start), out;
    // A separator goes before each digit that has a multiple of three digits after it: "1234567"
    // becomes "1,234,567" when the decimal separator is '.'.
    for (std::size_t i = 0; i < intPart.size(); ++i) {
        if (i > 0 && (intPart.size() - i) % 3 == 0) out += group;
        out += intPart[i];
    }
    return s.substr(0, start) + out + s.substr(dot);
}
} // namespace

std::vector<std::string> gridDiskLines(const std::vector<SimRecord>& records,
                                       const std::vector<std::size_t>& order) {
    std::vector<std::string> lines;
    lines.reserve(order.size() + 1);
    lines.push_back("  POSICIÓN;         COLUMNA; VECES_PRM;    PRMACU;   RENTAB.;      E.M.;    "
                    "PUNTOS;   VECES14;   VECES13;   VECES12;   VECES11;   VECES10;  PREMIO14;  "
                    "PREMIO13;  PREMIO12;  PREMIO11;  PREMIO10;   MEDIO14;   MEDIO13;   MEDIO12;   "
                    "MEDIO11;   MEDIO10;");
    // Same order as the header line above; position comes first and is not a field.
    const GridField fields[] = {GridField::Columna,  GridField::Nacu,     GridField::Prmacu,
                                GridField::Renta,    GridField::Ep,       GridField::Puntos,
                                GridField::Veces14,  GridField::Veces13,  GridField::Veces12,
                                GridField::Veces11,  GridField::Veces10,  GridField::Premio14,
                                GridField::Premio13, GridField::Premio12, GridField::Premio11,
                                GridField::Premio10, GridField::Medio14,  GridField::Medio13,
                                GridField::Medio12,  GridField::Medio11,  GridField::Medio10};
    std::size_t position = 0;
    for (std::size_t i : order) {
        // Positions count from 1 in the order given, not the record's index.
        std::string line = padLeft(std::to_string(++position), 10) + ";";
        for (GridField f : fields)
            line += padLeft(fieldText(records[i], f), 10) + ";";
        lines.push_back(std::move(line));
    }
    return lines;
}

std::vector<std::string> prizeReportLines(const std::vector<SimRecord>& records,
                                          const std::vector<std::size_t>& order) {
    std::vector<std::string> lines = {"PREMIOS si la columna fuera la GANADORA:",
                                      std::string(40, '=')};
    for (std::size_t i : order) {
        const SimRecord& r = records[i];
        lines.push_back(r.columna);
        // Only the 14 line shows how many times it was hit (veces[0]); medio[0..4] hold the 14..10
        // amounts.
        lines.push_back("  14: " + groupedTwoDecimals(r.medio[0]) + " (" +
                        std::to_string(r.veces[0]) + " ac.)");
        const char* labels[] = {"  13: ", "  12: ", "  11: ", "  10: "};
        for (std::size_t k = 1; k < 5; ++k)
            lines.push_back(labels[k - 1] + groupedTwoDecimals(r.medio[k]));
        lines.push_back(std::string(16, '-'));
        lines.push_back("");
    }
    return lines;
}

} // namespace trivenca
