/*
 * Reads, writes and edits the fixed-size records of the statistics file and turns them into a
 * history sorted by date. Each change reads every record, alters the list in memory and rewrites
 * the whole file atomically, so a record keeps its place and its number. A deletion blanks the
 * record instead of removing it. List lines are matched as date, two spaces, column, the same text
 * HistoryEntry::line builds.
 */
#include "scrutiny/Statistics.h"

#include <algorithm>

#include "common/TextFile.h"

namespace trivenca {

namespace fs = std::filesystem;

std::vector<StatisticRecord> readStatisticRecords(const fs::path& file) {
    std::error_code ec;
    // A missing file reads as an empty list, so the first append creates the file.
    if (!fs::exists(file, ec)) return {};
    const std::string bytes = readFileBytes(file);
    std::vector<StatisticRecord> records;
    // Trailing bytes that are shorter than a whole record are ignored.
    for (std::size_t at = 0; at + kStatisticRecordSize <= bytes.size();
         at += kStatisticRecordSize) {
        // Stored lengths are capped at the field widths, 10 and 14, so a corrupt length byte never
        // reads into the next field or record.
        const auto dateLength = std::min<std::size_t>(static_cast<unsigned char>(bytes[at]), 10);
        const auto columnLength =
            std::min<std::size_t>(static_cast<unsigned char>(bytes[at + 11]), 14);
        StatisticRecord r;
        // A zero date length leaves date and column empty, which is how deleted() recognises the
        // record; its column bytes are not read.
        if (dateLength > 0) {
            r.date = bytes.substr(at + 1, dateLength);
            r.column = bytes.substr(at + 12, columnLength);
        }
        records.push_back(r);
    }
    return records;
}

std::string encodeStatisticRecords(const std::vector<StatisticRecord>& records) {
    std::string out;
    for (const auto& r : records) {
        std::string rec(kStatisticRecordSize, '\0');
        const std::string date = r.date.substr(0, 10);
        // A deleted record is written with both lengths zero and every byte zero, so it keeps its
        // slot in the file.
        const std::string column = r.deleted() ? std::string() : r.column.substr(0, 14);
        rec[0] = static_cast<char>(date.size());
        std::copy(date.begin(), date.end(), rec.begin() + 1);
        rec[11] = static_cast<char>(column.size());
        std::copy(column.begin(), column.end(), rec.begin() + 12);
        out += rec;
    }
    return out;
}

std::vector<HistoryEntry> statisticsHistory(const std::vector<StatisticRecord>& records) {
    std::vector<HistoryEntry> history;
    for (const auto& r : records) {
        if (history.size() >= kHistoryCapacity) break;
        HistoryEntry e;
        // Entries are numbered before sorting, so the number stays the record's place in the file.
        e.record = history.size() + 1;
        if (!r.deleted()) {
            e.date = parseShortDate(r.date);
            e.dateText = r.date;
            e.column = r.column;
        }
        history.push_back(e);
    }
    const auto value = [](const HistoryEntry& e) {
        // year x 10000 + month x 100 + day orders like the date, because month and day add at most
        // 1231. A deleted or unreadable entry counts as 0 and sorts before every dated one.
        return e.date ? e.date->year * 10000 + e.date->month * 100 + e.date->day : 0;
    };
    // neighbours swap while the earlier date is greater: equal dates keep their order
    bool swapped = true;
    while (swapped) {
        swapped = false;
        for (std::size_t i = 1; i < history.size(); ++i) {
            if (value(history[i - 1]) > value(history[i])) {
                std::swap(history[i - 1], history[i]);
                swapped = true;
            }
        }
    }
    return history;
}

std::string unreadableDatesMessage(const std::vector<HistoryEntry>& history) {
    std::string lines;
    for (const auto& e : history)
        if (e.unreadable())
            lines += "\nRegistro " + std::to_string(e.record) + ": fecha '" + e.dateText +
                     "', columna '" + e.column + "'";
    if (lines.empty()) return {};
    return "Estadistica.dat tiene registros con una fecha que no se puede leer. Se muestran al "
           "principio de la lista para que pueda corregirlos o borrarlos." +
           lines;
}

void appendStatistic(const fs::path& file, const StatisticRecord& record) {
    auto records = readStatisticRecords(file);
    records.push_back(record);
    writeFileAtomic(file, encodeStatisticRecords(records));
}

namespace {
template <class Change>
bool changeFirstMatching(const fs::path& file, const std::string& line, Change&& change) {
    auto records = readStatisticRecords(file);
    for (auto& r : records) {
        // Only the first live record whose line matches is changed. Later duplicates stay as they
        // are, and the file is left untouched when nothing matches.
        if (!r.deleted() && r.date + "  " + r.column == line) {
            change(r);
            writeFileAtomic(file, encodeStatisticRecords(records));
            return true;
        }
    }
    return false;
}
} // namespace

bool replaceStatistic(const fs::path& file, const std::string& line,
                      const StatisticRecord& record) {
    return changeFirstMatching(file, line, [&](StatisticRecord& r) { r = record; });
}

bool deleteStatistic(const fs::path& file, const std::string& line) {
    // An empty record encodes as a deleted one, so the records after it keep their numbers.
    return changeFirstMatching(file, line, [](StatisticRecord& r) { r = StatisticRecord{}; });
}

std::optional<char> statisticColumnKey(char key) {
    if (key == 'x') return 'X';
    if (key == '1' || key == 'X' || key == '2' || key == '\t' || key == ' ') return key;
    return std::nullopt;
}

} // namespace trivenca
