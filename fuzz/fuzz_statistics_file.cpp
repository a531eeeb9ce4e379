// Estadistica.dat, the record of winning columns (26-byte records). Every
// whole record is read: a used date length marks a live record whose date and
// column are the bytes the lengths say (at most 10 and 14); written back the
// records read the same, and writing again gives the same bytes. The history
// keeps the first 10,000 records, every one of them, in ascending date order
// with equal dates in file order, and a date it shows is the one its text
// says.

#include <algorithm>

#include "FuzzSupport.h"
#include "common/TextFile.h"
#include "scrutiny/Statistics.h"

using namespace trivenca;
using namespace trivenca::fuzz;

namespace {

int dateValue(const HistoryEntry& e) {
    return e.date ? e.date->year * 10000 + e.date->month * 100 + e.date->day : 0;
}

bool sameRecord(const StatisticRecord& a, const StatisticRecord& b) {
    return a.date == b.date && a.column == b.column;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const auto file = writeScratch("Estadistica.dat", bytes);

    const auto records = readStatisticRecords(file);
    FUZZ_CHECK(records.size() == size / kStatisticRecordSize,
               std::to_string(records.size()) + " records in " + std::to_string(size) + " bytes");
    for (std::size_t i = 0; i < records.size(); ++i) {
        const std::size_t at = i * kStatisticRecordSize;
        const auto dateLength = std::min<std::size_t>(static_cast<unsigned char>(bytes[at]), 10);
        const auto columnLength =
            std::min<std::size_t>(static_cast<unsigned char>(bytes[at + 11]), 14);
        const StatisticRecord& r = records[i];
        if (dateLength == 0) {
            FUZZ_CHECK(r.deleted() && r.column.empty(),
                       "record " + std::to_string(i + 1) + " should be deleted");
            continue;
        }
        FUZZ_CHECK(r.date == bytes.substr(at + 1, dateLength),
                   "date of record " + std::to_string(i + 1) + " is " + shown(r.date));
        FUZZ_CHECK(r.column == bytes.substr(at + 12, columnLength),
                   "column of record " + std::to_string(i + 1) + " is " + shown(r.column));
    }

    const std::string canonical = encodeStatisticRecords(records);
    FUZZ_CHECK(canonical.size() == records.size() * kStatisticRecordSize, "written size");
    const auto again = readStatisticRecords(writeScratch("Estadistica2.dat", canonical));
    FUZZ_CHECK(again.size() == records.size() &&
                   std::equal(again.begin(), again.end(), records.begin(), sameRecord),
               "written back the records read otherwise");
    FUZZ_CHECK(encodeStatisticRecords(again) == canonical, "writing again gives other bytes");

    const auto history = statisticsHistory(records);
    const std::size_t kept = std::min(records.size(), kHistoryCapacity);
    FUZZ_CHECK(history.size() == kept, "history of " + std::to_string(history.size()));
    // the plain reading: the kept records, stably sorted by date
    std::vector<std::pair<int, std::size_t>> order;
    for (std::size_t i = 0; i < kept; ++i) {
        HistoryEntry e;
        if (!records[i].deleted()) e.date = parseShortDate(records[i].date);
        order.emplace_back(dateValue(e), i);
    }
    std::stable_sort(order.begin(), order.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    for (std::size_t k = 0; k < kept; ++k) {
        const HistoryEntry& e = history[k];
        const StatisticRecord& r = records[order[k].second];
        FUZZ_CHECK(dateValue(e) == order[k].first &&
                       e.dateText == (r.deleted() ? std::string() : r.date) &&
                       e.column == (r.deleted() ? std::string() : r.column),
                   "history entry " + std::to_string(k + 1) + " is " + shown(e.line()));
        if (e.date)
            FUZZ_CHECK(parseShortDate(formatShortDate(*e.date)) == e.date,
                       "date " + shown(e.dateText) + " writes back otherwise");
    }
    return 0;
}
