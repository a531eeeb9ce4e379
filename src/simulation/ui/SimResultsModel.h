#pragma once

#include <QAbstractTableModel>

#include <vector>

#include "simulation/ResultsGrid.h"

namespace trivenca::ui {

// The results grid cdsColumnas: the engine's records in the chosen order,
// only those the filter lets through. Holds no figures of its own.
class SimResultsModel : public QAbstractTableModel {
    Q_OBJECT
public:
    using QAbstractTableModel::QAbstractTableModel;

    void setRecords(std::vector<SimRecord> records);
    std::vector<SimRecord>& records() { return m_records; }
    // Re-reads the records after they changed in place.
    void refresh();
    void setOrder(GridField field);
    GridField order() const { return m_order; }
    void setFilter(const GridFilter& filter);
    void clearFilter();
    // Record positions in the shown order.
    const std::vector<std::size_t>& shown() const { return m_shown; }

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation o, int role) const override;
    // The field shown in a grid column.
    static GridField fieldOfColumn(int column);

private:
    void rebuild();
    std::vector<SimRecord> m_records;
    std::vector<std::size_t> m_shown;
    GridField m_order = GridField::Renta;
    std::optional<GridFilter> m_filter;
};

} // namespace trivenca::ui
