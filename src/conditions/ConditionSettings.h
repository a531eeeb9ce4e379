#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "common/Sign.h"

namespace trivenca {

// Ticks per match of '1', 'X', '2' (index 0, 1, 2).
using SignBoxes = std::array<std::array<bool, 3>, kMatches>;
// Accepted counts 0..14 (1 = accepted).
using CountFlags = std::array<std::uint8_t, 15>;

inline constexpr int kPairFormats = 9;
// Order of the format rows: the ordered pair of neighbouring signs each counts.
inline constexpr std::array<const char*, kPairFormats> kPairFormatNames = {
    "1X", "X1", "12", "X2", "21", "2X", "11", "XX", "22"};
inline constexpr std::array<const char*, 15> kPairFigures = {
    "1111111", "211111", "22111", "2221", "31111", "3211", "322", "331",
    "4111",    "421",    "43",    "511",  "52",    "61",   "7"};
inline constexpr std::array<const char*, 7> kTrioFigures = {"11111", "2111", "221", "311",
                                                            "32",    "41",   "5"};
inline constexpr int kDrawingSlots = 225; // x * 15 + y

// Group of matches with bounds on its variants, X and 2 signs. Bounds are the
// texts of the spin edits: minimum variants, maximum variants, minimum X,
// maximum X, minimum 2, maximum 2.
struct GroupSettings {
    SignBoxes boxes{};
    std::array<std::string, 6> bounds{"0", "14", "0", "14", "0", "14"};
    static constexpr std::array<const char*, 6> kDefaults{"0", "14", "0", "14", "0", "14"};
    bool active() const;
    bool operator==(const GroupSettings&) const = default;
};

// Base column: allowed signs per match and the range of hits.
struct BaseColumnSettings {
    SignBoxes boxes{};
    std::string minimum = "0";
    std::string maximum = "14";
    bool active() const { return minimum != "0" || maximum != "14"; }
    bool operator==(const BaseColumnSettings&) const = default;
};

// Valuation table: per match and sign a value text, the range and the mode.
struct ValuationSettings {
    std::array<std::array<std::string, 3>, kMatches> values;
    std::string minimum = "0";
    std::string maximum = "3000";
    bool sums = true;

    ValuationSettings() {
        for (auto& row : values)
            row = {"0", "0", "0"};
    }
    // Switching the mode resets the range to that mode's defaults (0..3000
    // for sums, -3000..0 for products).
    void setSums(bool sumsMode);
    bool active() const;
    bool operator==(const ValuationSettings&) const = default;
};

// Every condition setting of the main window's tabs, as the window holds
// them: accepted-count arrays mirror clickable cells; texts are the texts of
// edits (checked when the run reads them).
struct ConditionSettings {
    CountFlags VariantsAccepted{};
    CountFlags EquisAccepted{};
    CountFlags DosAccepted{};
    CountFlags InterruptionsAccepted{};
    CountFlags RunOnesAccepted{};
    CountFlags RunEquisAccepted{};
    CountFlags RunDosAccepted{};
    CountFlags RunVariantsAccepted{};
    std::array<std::uint8_t, 8> SymmetryAccepted{};      // cells set 0..6; 7 is never set
    std::array<std::string, kMatches> symmetryMatches{}; // Esimetria1..14, pairs (1,2), (3,4), ...

    std::array<std::array<std::uint8_t, 8>, kPairFormats> PairFormatAccepted{};

    std::array<GroupSettings, 3> groups{};
    std::array<BaseColumnSettings, 4> baseColumns{};
    std::array<ValuationSettings, 3> valuations{};

    bool pairFiguresActive = false; // cbPares
    std::array<bool, 15> pairFigures{};
    bool trioFiguresActive = false; // cbTrios
    std::array<bool, 7> trioFigures{};

    std::array<SignBoxes, 4> relatedColumns{};
    std::array<std::array<std::uint8_t, 16>, 4> RelatedListAccepted{}; // slot 15 is never set
    bool relatedActive = true;                                         // cbColRel

    std::array<std::uint8_t, kDrawingSlots> DrawingAccepted{};
    bool drawingActive = false; // CBdibujo

    bool operator==(const ConditionSettings&) const = default;
};

// Ranges of the spin edits that hold the numeric settings; what lies outside
// them cannot be shown on the window as it is.
struct WholeRange {
    int minimum, maximum;
};
inline constexpr WholeRange kGroupARange{0, 14};
inline constexpr WholeRange kGroupRange{-99999, 99999}; // groups B and C
inline constexpr WholeRange kBaseColumnRange{0, 14};
inline constexpr WholeRange kValuationBoundRange{-3000, 3000};
inline constexpr WholeRange kSymmetryRange{1, kMatches};

// A setting that must be a whole number within a range: the bounds of the
// groups, base columns and valuation tables, and the symmetry matches (which
// may also be empty).
struct NumberField {
    enum class Family { Symmetry, Group, BaseColumn, Valuation };
    Family family;
    std::size_t which; // symmetry edit, group, base column or table, from 0
    std::string name;  // as the player knows it: "Grupo B, máximo de equis"
    const std::string* text;
    WholeRange range;
};
std::vector<NumberField> numberFields(const ConditionSettings& settings);

// Empty when the field's text is fine. With `numbersOnly`, a text that is not
// a whole number (or is blank where a number is needed) is refused as well;
// without it only numbers outside the range are (the run itself reports
// what it cannot read). A text holds at most an optional '-' and digits.
std::string checkNumberField(const NumberField& field, bool numbersOnly);

// A valuation of a table as the player knows it: "Valoración A, partido 3,
// signo X".
std::string valuationFieldName(std::size_t table, std::size_t match, std::size_t sign);

// Empty when every valuation of the active tables that reads as a number lies
// within the bound of every valuation (kMaxValuation); otherwise the message
// naming the first that does not. Texts that are no number are left to the
// run, as for the other fields.
std::string checkValuations(const ConditionSettings& settings);

inline bool anySet(const CountFlags& flags) {
    for (auto f : flags)
        if (f) return true;
    return false;
}

} // namespace trivenca
