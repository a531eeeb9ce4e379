#pragma once

#include <QWidget>

#include <filesystem>
#include <functional>
#include <optional>
#include <vector>

#include "scrutiny/History.h"

class QCheckBox;
class QChartView;
class QDateEdit;
class QLabel;
class QPushButton;
class QTabWidget;
class QTableWidget;

namespace trivenca::ui {

// The statistics program's window: the past winners of the program's folder,
// how they spread over a chosen period, and how many of them the conditions
// of a combination would have kept.
class TFrmEstavenca : public QWidget {
    Q_OBJECT
public:
    // Reads the condition settings of a combination file; throws with the
    // message to show when the file cannot be taken.
    using ReadConditions = std::function<ConditionSettings(const std::filesystem::path&)>;

    TFrmEstavenca(const std::filesystem::path& camino, ReadConditions readConditions,
                  QWidget* parent = nullptr);

    // Runs the back-test of a combination file (the "Abrir combinación"
    // button without its dialog).
    void backtestFile(const QString& path);

    const std::vector<WinnerRow>& shownRows() const { return m_rows; }

private:
    void reload();
    void refresh();
    std::optional<Date> bound(QCheckBox* use, QDateEdit* date) const;

    std::filesystem::path m_camino;
    ReadConditions m_readConditions;
    WinnerHistory m_history;
    std::vector<WinnerRow> m_rows;
    QString m_combination;

    QCheckBox* cbDesde;
    QDateEdit* dtpDesde;
    QCheckBox* cbHasta;
    QDateEdit* dtpHasta;
    QPushButton* btnRecargar;
    QLabel* lOrigen;
    QTabWidget* pcPaginas;
    QTableWidget* sgHistoria;
    QChartView* chPartidos;
    QChartView* chCuentas;
    QChartView* chCambios;
    QPushButton* btnCombinacion;
    QLabel* lCombinacion;
    QTableWidget* sgPrueba;
    QLabel* lConservadas;
};

} // namespace trivenca::ui
