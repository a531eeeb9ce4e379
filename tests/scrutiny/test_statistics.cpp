// The history of winning columns read from Estadistica.dat.
#include <gtest/gtest.h>

#include "scrutiny/Statistics.h"

using namespace trivenca;

namespace {

const std::string kColumn = "1X21X21X21X21X";

// One table case: the raw records with {} as a deleted record, the lines expected from the entries
// that are not deleted, and the 1-based numbers of the records whose date does not read.
struct UnreadableCase {
    const char* name;
    std::vector<StatisticRecord> records;
    std::vector<std::string> lines; // the listed lines, in list order
    std::vector<std::size_t> unreadable;
};

// A date that does not read, such as 31/02, an ISO form, letters or 1/1, keeps its record listed.
// Such entries come first in record order and the readable ones follow by date. Record numbers
// count deleted records too, so 1/1 is record 4.
const UnreadableCase kCases[] = {
    {"every date reads",
     {{"12/03/2024", kColumn}, {"05/01/2024", "11111111111111"}},
     {"05/01/2024  11111111111111", "12/03/2024  " + kColumn},
     {}},
    {"a day that does not exist and another format",
     {{"12/03/2024", kColumn}, {"31/02/2024", kColumn}, {"2024-03-01", "22222222222222"}},
     {"31/02/2024  " + kColumn, "2024-03-01  22222222222222", "12/03/2024  " + kColumn},
     {2, 3}},
    {"a deleted record between them keeps its number",
     {{"xx/yy/zzzz", kColumn}, {}, {"01/01/2020", kColumn}, {"1/1", kColumn}},
     {"xx/yy/zzzz  " + kColumn, "1/1  " + kColumn, "01/01/2020  " + kColumn},
     {1, 4}},
};

class UnreadableDates : public testing::TestWithParam<UnreadableCase> {};

TEST_P(UnreadableDates, StayListedAndAreNamed) {
    const auto& c = GetParam();
    // The history has one entry per record, deleted ones included, and each entry keeps its record
    // number and the date text as stored.
    const auto history = statisticsHistory(c.records);
    ASSERT_EQ(history.size(), c.records.size());
    std::vector<std::string> lines;
    std::vector<std::size_t> unreadable;
    for (const auto& e : history) {
        if (!e.deleted()) lines.push_back(e.line());
        if (e.unreadable()) unreadable.push_back(e.record);
        // each entry knows its record
        ASSERT_GE(e.record, 1u);
        EXPECT_EQ(c.records[e.record - 1].date, e.dateText);
    }
    EXPECT_EQ(lines, c.lines);
    EXPECT_EQ(unreadable, c.unreadable);
    // The message is empty exactly when no date is unreadable. Otherwise it names each such record
    // with its number, date and column.
    const std::string message = unreadableDatesMessage(history);
    EXPECT_EQ(message.empty(), c.unreadable.empty());
    for (std::size_t r : c.unreadable) {
        const std::string named = "Registro " + std::to_string(r) + ": fecha '" +
                                  c.records[r - 1].date + "', columna '" + c.records[r - 1].column +
                                  "'";
        EXPECT_NE(message.find(named), std::string::npos) << message;
    }
}

// gtest parameter names allow only letters, digits and underscores, so every other character of a
// case name becomes '_'.
INSTANTIATE_TEST_SUITE_P(Statistics, UnreadableDates, testing::ValuesIn(kCases),
                         [](const auto& info) {
                             std::string n = info.param.name;
                             for (char& ch : n)
                                 if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
                             return n;
                         });

} // namespace
