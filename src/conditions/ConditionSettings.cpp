/*
 * Tells whether group and valuation tables differ from their defaults, lists every numeric setting
 * with its player-facing name and range, and checks those texts. numberFields hands out pointers
 * into the settings it is given, which checkNumberField later reads. checkValuations walks the
 * per-match values of the active valuation tables and stops at the first one out of range.
 */
#include "conditions/ConditionSettings.h"

#include "common/Numbers.h"
#include "common/ValuationFile.h"

namespace trivenca {

// Compares texts, not numbers, so "00" or "014" count as changed and make the group active.
bool GroupSettings::active() const {
    for (std::size_t i = 0; i < bounds.size(); ++i)
        if (bounds[i] != kDefaults[i]) return true;
    return false;
}

// Resets the range to the mode's defaults, the same texts active() tests against, so a table is
// inactive right after a mode switch.
void ValuationSettings::setSums(bool sumsMode) {
    sums = sumsMode;
    minimum = sums ? "0" : "-3000";
    maximum = sums ? "3000" : "0";
}

bool ValuationSettings::active() const {
    return sums ? (minimum != "0" || maximum != "3000") : (minimum != "-3000" || maximum != "0");
}

// Each field points into `s`, so the list is valid only while `s` lives. The order is 14 symmetry,
// 18 group, 8 base-column and 6 valuation fields, 46 in all.
std::vector<NumberField> numberFields(const ConditionSettings& s) {
    using F = NumberField::Family;
    std::vector<NumberField> fields;
    for (std::size_t i = 0; i < kMatches; ++i)
        fields.push_back({F::Symmetry, i, "Simetría " + std::to_string(i + 1),
                          &s.symmetryMatches[i], kSymmetryRange});
    const char* bounds[6] = {"mínimo de variantes", "máximo de variantes", "mínimo de equis",
                             "máximo de equis",     "mínimo de doses",     "máximo de doses"};
    for (std::size_t g = 0; g < 3; ++g)
        for (std::size_t i = 0; i < 6; ++i)
            fields.push_back({F::Group, g, std::string("Grupo ") + "ABC"[g] + ", " + bounds[i],
                              &s.groups[g].bounds[i], g == 0 ? kGroupARange : kGroupRange});
    for (std::size_t b = 0; b < 4; ++b) {
        const std::string name = std::string("C.B ") + "ABCD"[b] + ", aciertos ";
        fields.push_back(
            {F::BaseColumn, b, name + "mínimos", &s.baseColumns[b].minimum, kBaseColumnRange});
        fields.push_back(
            {F::BaseColumn, b, name + "máximos", &s.baseColumns[b].maximum, kBaseColumnRange});
    }
    for (std::size_t t = 0; t < 3; ++t) {
        const std::string name = std::string("Valoración ") + "ABC"[t] + ", ";
        fields.push_back(
            {F::Valuation, t, name + "mínimo", &s.valuations[t].minimum, kValuationBoundRange});
        fields.push_back(
            {F::Valuation, t, name + "máximo", &s.valuations[t].maximum, kValuationBoundRange});
    }
    return fields;
}

std::string checkNumberField(const NumberField& f, bool numbersOnly) {
    const std::string& text = *f.text;
    const bool symmetry = f.family == NumberField::Family::Symmetry;
    if (symmetry && text.empty()) return {};
    // the symmetry edits hold two characters
    bool shaped = !text.empty() && text.size() <= (symmetry ? 2u : 12u);
    for (std::size_t i = 0; i < text.size() && shaped; ++i)
        shaped =
            (text[i] >= '0' && text[i] <= '9') || (i == 0 && text[i] == '-' && text.size() > 1);
    const auto value = parseInteger(text);
    const bool fits = value && f.range.minimum <= *value && *value <= f.range.maximum;
    // digits too many for a number are out of range in either case
    if (numbersOnly ? (shaped && fits) : (value ? fits : !shaped)) return {};
    if (symmetry) {
        return f.name + ": el partido " + text +
               " no existe; escriba un número de partido del 1 al 14.";
    }
    return f.name + ": '" + text + "' no vale; escriba un número entero del " +
           std::to_string(f.range.minimum) + " al " + std::to_string(f.range.maximum) + ".";
}

std::string valuationFieldName(std::size_t table, std::size_t match, std::size_t sign) {
    // The % 3 keeps an out-of-range index inside the letter strings.
    return std::string("Valoración ") + "ABC"[table % 3] + ", partido " +
           std::to_string(match + 1) + ", signo " + "1X2"[sign % 3];
}

// Tables are checked in order A, B, C, then by match and by sign. Only the first offending value
// is reported.
std::string checkValuations(const ConditionSettings& s) {
    for (std::size_t t = 0; t < 3; ++t) {
        if (!s.valuations[t].active()) continue;
        for (std::size_t m = 0; m < kMatches; ++m)
            for (std::size_t k = 0; k < 3; ++k)
                if (const std::string& text = s.valuations[t].values[m][k];
                    valuationOutOfRange(text))
                    return valuationRangeMessage(valuationFieldName(t, m, k), "", text);
    }
    return {};
}

} // namespace trivenca
