#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <utility>

#include "common/Sign.h"

namespace trivenca {

// One row of a column list: cell 0 unused, cells 1..14 the signs of matches
// 1..14, cell 15 the status mark of the reduction list ('R' chosen, '0' not).
using ColumnRow = std::array<char, 16>;

inline constexpr int kStatusCell = 15;

// A list of rows numbered from 1 (row 0 exists and is never used). Fresh rows
// hold character code 0 in every cell. Resizing discards every previous row.
class RowList {
public:
    RowList() = default;
    RowList(const RowList&) = delete;
    RowList& operator=(const RowList&) = delete;
    RowList(RowList&& other) noexcept
        : m_data(std::move(other.m_data)), m_rows(std::exchange(other.m_rows, 0)),
          m_capacity(std::exchange(other.m_capacity, 0)) {}
    RowList& operator=(RowList&& other) noexcept {
        m_data = std::move(other.m_data);
        m_rows = std::exchange(other.m_rows, 0);
        m_capacity = std::exchange(other.m_capacity, 0);
        return *this;
    }

    // Rows 1..rows, all cells code 0. The memory of an earlier size is reused
    // when it is large enough, so developing again costs no new pages. Throws
    // std::bad_alloc; the list is then empty.
    void resize(std::int32_t rows);
    // No rows; the memory is kept for the next resize.
    void clear() { m_rows = 0; }
    // No rows and no memory.
    void release();

    // Number of usable rows (rows 1..size()).
    std::int32_t size() const { return m_rows; }

    ColumnRow& operator[](std::int32_t row) { return m_data[static_cast<std::size_t>(row)]; }
    const ColumnRow& operator[](std::int32_t row) const {
        return m_data[static_cast<std::size_t>(row)];
    }
    ColumnRow* data() { return m_data.get(); }
    const ColumnRow* data() const { return m_data.get(); }

private:
    struct FreeDeleter {
        void operator()(ColumnRow* p) const;
    };
    std::unique_ptr<ColumnRow[], FreeDeleter> m_data;
    std::int32_t m_rows = 0;
    std::size_t m_capacity = 0; // rows allocated, row 0 included
};

// The three process-wide column lists and their counters. Owned by the main
// window and handed by reference to whoever reads or writes the columns; it is
// touched by one thread at a time (a window hands it to a worker only while
// the commands that could touch it are disabled).
struct ColumnStore {
    RowList DevelopedMaster;
    RowList DevelopedList;
    RowList ReductionList;
    std::int32_t DevelopedCount = 0;
    std::int32_t ConditionedCount = 0;
    std::int32_t SurvivorCount = 0;
    std::int32_t BestReduction = 0;

    // Empties every list and counter.
    void clear();

    // Re-sizes the three lists for n columns: the master gets n + masterExtra
    // rows, the working and reduction lists n + 10, all code 0; counters reset
    // and DevelopedCount := n. On std::bad_alloc the store is left empty and
    // the exception goes on.
    void prepare(std::int32_t n, std::int32_t masterExtra);

    // Copies cells 1..14 of master rows 1..DevelopedCount into the working
    // list (every column live again).
    void restore();

    // Live rows of the working list: cell 1 is not '0'.
    bool isLive(std::int32_t row) const { return DevelopedList[row][1] != kEmpty; }
    std::int32_t countLive() const;
};

} // namespace trivenca
