#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace trivenca {

// The programme settings kept in config.txt, one value a line in this order.
// Values are the texts of the settings window's fields; the money figures are
// read with parseDecimal where they are used.
struct ProgramSettings {
    std::string leftMargin = "147";            // mm
    std::string topMargin = "365";             // mm
    std::string statisticsDate = "01/01/2000"; // dd/mm/yyyy
    std::string fontName = "Courier New";      // ColumnFontName
    std::string takings;                       // Recaudación
    std::string betPrice;                      // Importe Apuesta
    std::string share15;                       // fractions of one of the takings per category
    std::string share14;
    std::string share13;
    std::string share12;
    std::string share11;
    std::string share10;

    std::vector<std::string> lines() const;
    static ProgramSettings fromLines(const std::vector<std::string>& lines);

    // True when takings, a share of 14 to 10 or the price is empty: the
    // program then asks the player to review its settings.
    bool incomplete() const;
};

// Reads CAMINO/config.txt; when it cannot be opened it is created with the
// four lines "147", "365", "01/01/2000", "Courier New" (created is then set).
// Lines past the end read as empty. Throws FileError when it cannot be created.
ProgramSettings readProgramSettings(const std::filesystem::path& camino, bool* created = nullptr);

// Writes the twelve lines through a temporary file, so a failed write leaves
// the old config.txt whole. Throws FileError.
void writeProgramSettings(const std::filesystem::path& camino, const ProgramSettings& settings);

// A calendar date.
struct Date {
    int year = 2000;
    int month = 1;
    int day = 1;
    bool operator==(const Date&) const = default;
};

// "dd/mm/yyyy" (one- or two-digit day and month); nullopt when not a real date.
std::optional<Date> parseShortDate(const std::string& text);
std::string formatShortDate(const Date& date);
Date today();
Date addDays(const Date& date, int days);

} // namespace trivenca
