#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace trivenca {

// One record of the simulators' results grid (cdsColumnas): a column and what
// it collected. Field names are the grid's.
struct SimRecord {
    std::string columna; // the 14 signs
    std::int64_t nacu = 0;
    double prmacu = 0;
    std::int64_t renta = 0;
    double ep = 0;
    std::int64_t puntos = 0;
    std::array<std::int64_t, 5> veces{}; // 14..10
    std::array<double, 5> premio{};      // 14..11 whole, 10 two decimals
    std::array<double, 5> medio{};       // 14, 13 whole, 12..10 two decimals
};

// Fields of the grid, in the order of the records (and of "Rejilla a Disco").
enum class GridField {
    Columna,
    Nacu,
    Prmacu,
    Renta,
    Ep,
    Puntos,
    Veces14,
    Veces13,
    Veces12,
    Veces11,
    Veces10,
    Premio14,
    Premio13,
    Premio12,
    Premio11,
    Premio10,
    Medio14,
    Medio13,
    Medio12,
    Medio11,
    Medio10,
};
inline constexpr int kGridFields = 21;

// The index name of a field ("COLUMNA", "RENTA", "Veces14", ...); nullopt for
// a name that is none.
std::string gridFieldName(GridField f);
std::optional<GridField> gridFieldByName(const std::string& name);
// The heading the grid shows for a field ("Veces PRM" for NACU, "RENTA").
std::string gridFieldLabel(GridField f);

// A numeric field's value (Columna: 0).
double gridValue(const SimRecord& r, GridField f);

// NACU, PRMACU and RENTA of a record for the ticked categories (14..10):
// NACU and PRMACU add the Veces and Premio of those categories, PRMACU rounded
// to an integer; RENTA = Nearest(PRMACU / price x 100 / draws), 0 with fewer
// than 2 draws or a price not above 0.
void recomputeRecord(SimRecord& r, const std::array<bool, 5>& categories, double price,
                     std::int64_t draws);

// The order of the records: "COLUMNA" ascending, every other field descending.
// Equal keys keep their order. Returns record positions.
std::vector<std::size_t> gridOrder(const std::vector<SimRecord>& records, GridField field);

// The closed ranges of the filter panel, as numbers; a missing bound is open.
struct GridFilter {
    struct Range {
        GridField field;
        double low = 0;
        double high = 999999999;
    };
    std::vector<Range> ranges;
    // The panel's ranges in its order with their defaults.
    static GridFilter panelDefaults();
    bool accepts(const SimRecord& r) const;
};

// A range of the filter panel that is not a number; what() names it.
class GridFilterError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The filter of the panel's texts, a minimum and a maximum per range in the
// panel's order (that of GridFilter::panelDefaults()). Both separators are
// read; a text that is not a number throws GridFilterError naming the range.
GridFilter gridFilterFromTexts(const std::vector<std::pair<std::string, std::string>>& texts);

// "Grabar": the column of each record in `order` followed by `pleno`, stopping
// after `upTo` lines when given.
std::vector<std::string> savedColumnLines(const std::vector<SimRecord>& records,
                                          const std::vector<std::size_t>& order,
                                          const std::string& pleno,
                                          std::optional<std::size_t> upTo = std::nullopt);

// The five ranges of the estimated 14 prize, as the summary names them.
inline constexpr std::array<const char*, 5> kPrizeBucketNames = {
    "      0 a  20.000 - ", " 20.000 a 100.000 - ", "100.000 a 300.000 - ", "300.000 a 500.000 - ",
    "  Mayor a 500.000 - "};

// "Resumen de PREMIOS": the columns in each range of their estimated 14
// prize, with their share of all of them.
std::vector<std::string> prizeBucketLines(const std::array<std::int64_t, 5>& buckets);

// "Rejilla a Disco": the header line and one line per record in `order`,
// position and every field right-aligned in 10 characters, each followed by ';'.
std::vector<std::string> gridDiskLines(const std::vector<SimRecord>& records,
                                       const std::vector<std::size_t>& order);

// "Informe de Premios": each column's own prizes in E.M. mode.
std::vector<std::string> prizeReportLines(const std::vector<SimRecord>& records,
                                          const std::vector<std::size_t>& order);

} // namespace trivenca
