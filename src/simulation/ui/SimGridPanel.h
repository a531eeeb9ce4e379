#pragma once

#include <QWidget>

#include <array>
#include <cstdint>
#include <filesystem>
#include <vector>

#include "simulation/Points.h"
#include "simulation/ResultsGrid.h"

class QAction;
class QCheckBox;
class QComboBox;
class QDialog;
class QLineEdit;
class QPushButton;
class QTableView;

namespace trivenca::ui {

class FrmPuntos;
class SimResultsModel;

// The results grid of a simulator window and everything that works on it:
// the sort list and title clicks, the range filter ("FILTROS"), "Grabar" with
// "Sólo las Marcadas" and "Hasta columna", the grid menu ("Rejilla a Disco",
// "Marcar las primeras......", "Informe de Premios") and the points scoring
// ("Puntos"). A simulator window embeds one, hands it each run's records and
// shows its status texts:
//
//     m_grid = new SimGridPanel(camino, /*honourOwnValue=*/false);
//     connect(m_grid, &SimGridPanel::status, this, [this](int p, const QString& t) { ... });
//     m_grid->showResults(std::move(result.records), result.draws, price);
//
// The records stay the engine's; sorting and filtering only reorder positions.
class SimGridPanel : public QWidget {
    Q_OBJECT
public:
    // honourOwnValue: the scoring adds a field's own value for rules marked
    // "S" (the PRO simulator) or always their points (the classic one).
    SimGridPanel(const std::filesystem::path& camino, bool honourOwnValue,
                 QWidget* parent = nullptr);

    SimResultsModel* model() const { return m_model; }
    QTableView* view() const { return dbResumen; }

    // A run's records, shown from the highest return; `draws` and `price`
    // give RENTA when the categories change.
    void showResults(std::vector<SimRecord> records, std::int64_t draws, double price);
    void clear();
    // "Informe de Premios" is offered for a run of each column's own prizes.
    void setEmMode(bool em);
    // Recomputes NACU, PRMACU and RENTA for the ticked categories (14..10)
    // and shows the grid by column.
    void recompute(const std::array<bool, 5>& categories);
    // The column file the simulation read: no save of the grid may replace it.
    void setColumnsRead(const std::filesystem::path& file) { m_columnsRead = file; }
    // Commands that change or write the grid are off while a run fills it.
    void setBusy(bool busy);
    // Font of the "Resumen de PREMIOS" text and of the grid's column.
    void setColumnFont(const QString& family);
    // The points rules as they stand: those of the points window, or those
    // saved in ficheros\puntos.txt while the window has never been opened
    // (none without that file). Throws FileError when the file cannot be read.
    std::vector<PointsRule> pointsRules() const;

public slots:
    void cbOrdenacionChange();
    void dbResumenTitleClick(int column);
    void btnFiltroClick();
    void BitBtn1Click(); // "Aplicar"
    void btnGrabarClick();
    void RejillaaDisco1Click();
    void Informe1Click();
    void Marcarlasprimeras1Click();
    void btnPuntosClick();

signals:
    // Text for a status panel (0: order and work, 1: selection, 2: record).
    void status(int panel, const QString& text);
    // The points of all records after a scoring.
    void scored(qint64 total);

private:
    std::filesystem::path m_camino;
    std::filesystem::path m_columnsRead;
    // False, with the message shown, when the chosen file is the columns read.
    bool mayWrite(const QString& file);
    bool m_honourOwnValue;
    bool m_hasResults = false;
    std::int64_t m_draws = 0;
    double m_price = 0.5;
    SimResultsModel* m_model = nullptr;
    QTableView* dbResumen = nullptr;
    QComboBox* cbOrdenacion = nullptr;
    QPushButton* btnFiltro = nullptr;
    QPushButton* btnPuntos = nullptr;
    QPushButton* btnGrabar = nullptr;
    QCheckBox* cbSeleccionadas = nullptr;
    QCheckBox* cbHastaCol = nullptr;
    QLineEdit* edtHastaCol = nullptr;
    QDialog* pn = nullptr;
    std::vector<std::pair<QLineEdit*, QLineEdit*>> m_ranges; // in the filter's order
    QAction* Informe1 = nullptr;
    FrmPuntos* m_points = nullptr;
};

} // namespace trivenca::ui
