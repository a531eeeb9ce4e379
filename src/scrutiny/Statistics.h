#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "settings/ProgramSettings.h"

namespace trivenca {

// Estadistica.dat: 26-byte records, no header: date length (0 marks a
// deleted record), 10 date characters (dd/mm/yyyy), column length, 14 signs.
struct StatisticRecord {
    std::string date; // empty in a deleted record
    std::string column;
    bool deleted() const { return date.empty(); }
};

inline constexpr std::size_t kStatisticRecordSize = 26;
inline constexpr std::size_t kHistoryCapacity = 10000;

// Every record of the file in order; a missing file reads as none. Throws
// FileError when it cannot be read.
std::vector<StatisticRecord> readStatisticRecords(const std::filesystem::path& file);
std::string encodeStatisticRecords(const std::vector<StatisticRecord>& records);

// A history entry: the records in file order (at most 10,000), deleted ones
// with no date, sorted by ascending date by swapping neighbours (stable).
// A record whose date text cannot be read keeps its text and column but has
// no date, so it sorts first; it is still listed so the player can mend it.
struct HistoryEntry {
    std::optional<Date> date;
    std::string dateText;
    std::string column;
    std::size_t record = 0; // its place in the file, from 1
    std::string line() const { return dateText + "  " + column; }
    bool deleted() const { return dateText.empty(); }
    bool unreadable() const { return !date && !dateText.empty(); }
};
std::vector<HistoryEntry> statisticsHistory(const std::vector<StatisticRecord>& records);

// What to tell the player about the entries whose date cannot be read, one
// line each naming the record and its text; empty when every date reads.
std::string unreadableDatesMessage(const std::vector<HistoryEntry>& history);

// Changes to the file; each rewrites it through a temporary file. The record
// changed or deleted is the first whose list line (date, two spaces, column)
// equals `line`; false when none does. Throw FileError.
void appendStatistic(const std::filesystem::path& file, const StatisticRecord& record);
bool replaceStatistic(const std::filesystem::path& file, const std::string& line,
                      const StatisticRecord& record);
bool deleteStatistic(const std::filesystem::path& file, const std::string& line);

// Keys typed into the column edit: a lower-case x becomes 'X'; '1', 'X', '2',
// tab and space are taken; nullopt for any other key.
std::optional<char> statisticColumnKey(char key);

} // namespace trivenca
