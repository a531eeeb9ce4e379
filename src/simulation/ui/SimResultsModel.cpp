/*
 * Presents the engine's records as a read-only Qt table without copying or reordering them.
 * `m_shown` holds record positions in display order, and every row lookup goes through it into
 * `m_records`. Each call that changes the records, the order or the filter rebuilds `m_shown`
 * inside a model reset, so attached views re-read every row. `setRecords` drops any filter but
 * keeps the chosen order. A caller that edits `records()` in place must call `refresh()`
 * afterwards, or rows may show stale positions.
 */
#include "simulation/ui/SimResultsModel.h"

#include "common/Numbers.h"
#include "ui/Text.h"

namespace trivenca::ui {

namespace {
// Pairs the field a grid column shows with its header text; the array index is the column number.
struct ColumnDef {
    GridField field;
    const char* label;
};
// Grid columns in field order, with the labels the grid shows.
const ColumnDef kColumns[] = {{GridField::Columna, "COLUMNA"},   {GridField::Nacu, "Veces PRM"},
                              {GridField::Prmacu, "Total PRM"},  {GridField::Renta, "RENTA"},
                              {GridField::Ep, "E.M."},           {GridField::Puntos, "Puntos"},
                              {GridField::Veces14, "Veces14"},   {GridField::Veces13, "Veces13"},
                              {GridField::Veces12, "Veces12"},   {GridField::Veces11, "Veces11"},
                              {GridField::Veces10, "Veces10"},   {GridField::Premio14, "Premio14"},
                              {GridField::Premio13, "Premio13"}, {GridField::Premio12, "Premio12"},
                              {GridField::Premio11, "Premio11"}, {GridField::Premio10, "Premio10"},
                              {GridField::Medio14, "Medio14"},   {GridField::Medio13, "Medio13"},
                              {GridField::Medio12, "Medio12"},   {GridField::Medio11, "Medio11"},
                              {GridField::Medio10, "Medio10"}};
} // namespace

// The column must be a valid grid column index (0 to 20, the size of kColumns); the table is
// indexed directly.
GridField SimResultsModel::fieldOfColumn(int column) {
    return kColumns[column].field;
}

// New records drop the current filter so every record is shown again; the chosen order is kept.
void SimResultsModel::setRecords(std::vector<SimRecord> records) {
    beginResetModel();
    m_records = std::move(records);
    m_filter.reset();
    rebuild();
    endResetModel();
}

void SimResultsModel::refresh() {
    beginResetModel();
    rebuild();
    endResetModel();
}

void SimResultsModel::setOrder(GridField field) {
    m_order = field;
    refresh();
}

void SimResultsModel::setFilter(const GridFilter& filter) {
    m_filter = filter;
    refresh();
}

void SimResultsModel::clearFilter() {
    m_filter.reset();
    refresh();
}

// gridOrder yields record positions sorted by the chosen field; the filter only removes positions,
// so the remaining rows stay in that order and the records themselves never move.
void SimResultsModel::rebuild() {
    m_shown.clear();
    for (std::size_t i : gridOrder(m_records, m_order))
        if (!m_filter || m_filter->accepts(m_records[i])) m_shown.push_back(i);
}

int SimResultsModel::rowCount(const QModelIndex& parent) const {
    // A flat table: any valid parent index has no child rows.
    return parent.isValid() ? 0 : static_cast<int>(m_shown.size());
}

int SimResultsModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : kGridFields;
}

QVariant SimResultsModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid()) return {};
    // The view's row is a position in m_shown, which in turn indexes m_records.
    const SimRecord& r = m_records[m_shown[static_cast<std::size_t>(index.row())]];
    const GridField f = kColumns[index.column()].field;
    if (role == Qt::TextAlignmentRole)
        return f == GridField::Columna ? QVariant() : QVariant(Qt::AlignRight | Qt::AlignVCenter);
    if (role != Qt::DisplayRole) return {};
    if (f == GridField::Columna) return qs(r.columna);
    const double v = gridValue(r, f);
    // E.M. always shows six decimals; every other number uses the general format, and only COLUMNA
    // is text and left-aligned.
    if (f == GridField::Ep) return qs(formatDecimal(v, 6));
    return qs(formatGeneral(v));
}

QVariant SimResultsModel::headerData(int section, Qt::Orientation o, int role) const {
    if (role != Qt::DisplayRole) return {};
    // Row headers count from 1.
    if (o == Qt::Vertical) return section + 1;
    return QString::fromUtf8(kColumns[section].label);
}

} // namespace trivenca::ui
