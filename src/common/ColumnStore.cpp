#include "common/ColumnStore.h"

#include <cstdlib>
#include <cstring>
#include <new>

namespace trivenca {

void RowList::FreeDeleter::operator()(ColumnRow* p) const { std::free(p); }

void RowList::resize(std::int32_t rows) {
    clear();
    if (rows < 0) rows = 0;
    // calloc hands out zeroed pages lazily, so a big list costs nothing until
    // its rows are written.
    auto* p = static_cast<ColumnRow*>(std::calloc(static_cast<std::size_t>(rows) + 1, sizeof(ColumnRow)));
    if (!p) throw std::bad_alloc();
    m_data.reset(p);
    m_rows = rows;
}

void RowList::clear() {
    m_data.reset();
    m_rows = 0;
}

void ColumnStore::clear() {
    DevelopedMaster.clear();
    DevelopedList.clear();
    ReductionList.clear();
    DevelopedCount = ConditionedCount = SurvivorCount = BestReduction = 0;
}

void ColumnStore::prepare(std::int32_t n, std::int32_t masterExtra) {
    clear();
    try {
        DevelopedMaster.resize(n + masterExtra);
        DevelopedList.resize(n + 10);
        ReductionList.resize(n + 10);
    } catch (...) {
        clear();
        throw;
    }
    DevelopedCount = n;
}

void ColumnStore::restore() {
    for (std::int32_t r = 1; r <= DevelopedCount; ++r)
        std::memcpy(&DevelopedList[r][1], &DevelopedMaster[r][1], kMatches);
}

std::int32_t ColumnStore::countLive() const {
    std::int32_t n = 0;
    for (std::int32_t r = 1; r <= DevelopedCount; ++r) n += isLive(r);
    return n;
}

} // namespace trivenca
