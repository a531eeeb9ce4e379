/*
 * Holds the three column lists in calloc'd blocks released with free, and keeps them in step:
 * prepare sizes all three and sets DevelopedCount, restore copies master signs into the working
 * list, and countLive counts working rows whose first cell is not the empty mark.
 */
#include "common/ColumnStore.h"

#include <cstdlib>
#include <cstring>
#include <new>

#include <sys/mman.h>

namespace trivenca {

void RowList::FreeDeleter::operator()(ColumnRow* p) const {
    std::free(p);
}

void RowList::resize(std::int32_t rows) {
    if (rows < 0) rows = 0;
    const std::size_t needed = static_cast<std::size_t>(rows) + 1;
    // The row count is zeroed first, so if the allocation below throws the list is left empty.
    m_rows = 0;
    if (needed <= m_capacity) {
        // On reuse only rows 0..rows are zeroed; bytes past them keep old contents but lie beyond
        // size().
        std::memset(m_data.get(), 0, needed * sizeof(ColumnRow));
        m_rows = rows;
        return;
    }
    release();
    // calloc hands out zeroed pages lazily; huge pages make the first touch of
    // a big list far cheaper.
    auto* p = static_cast<ColumnRow*>(std::calloc(needed, sizeof(ColumnRow)));
    if (!p) throw std::bad_alloc();
    // The huge-page hint is given only for blocks of 4 MiB or more, and its result is not checked.
    if (needed * sizeof(ColumnRow) >= (std::size_t{4} << 20))
        ::madvise(p, needed * sizeof(ColumnRow), MADV_HUGEPAGE);
    m_data.reset(p);
    m_capacity = needed;
    m_rows = rows;
}

void RowList::release() {
    m_data.reset();
    m_rows = 0;
    m_capacity = 0;
}

void ColumnStore::clear() {
    DevelopedMaster.clear();
    DevelopedList.clear();
    ReductionList.clear();
    DevelopedCount = ConditionedCount = SurvivorCount = BestReduction = 0;
}

void ColumnStore::prepare(std::int32_t n, std::int32_t masterExtra) {
    // clear keeps each list's memory, so a later prepare of the same or smaller size reuses it.
    clear();
    try {
        DevelopedMaster.resize(n + masterExtra);
        DevelopedList.resize(n + 10);
        ReductionList.resize(n + 10);
    } catch (...) {
        // A failed resize leaves the lists empty and every counter zero before the exception goes
        // on.
        clear();
        throw;
    }
    DevelopedCount = n;
}

void ColumnStore::restore() {
    // Cells 0 and 15 of the working rows are left as they are.
    for (std::int32_t r = 1; r <= DevelopedCount; ++r)
        std::memcpy(&DevelopedList[r][1], &DevelopedMaster[r][1], kMatches);
}

std::int32_t ColumnStore::countLive() const {
    std::int32_t n = 0;
    for (std::int32_t r = 1; r <= DevelopedCount; ++r)
        n += isLive(r);
    return n;
}

} // namespace trivenca
