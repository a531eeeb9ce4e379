#pragma once

#include <QDialog>
#include <QFuture>
#include <QString>

#include <atomic>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "simulation/ClassicSimulator.h"
#include "ui/WorkDialog.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QRadioButton;
class QTableView;
class QTableWidget;
class QComboBox;

namespace trivenca {
struct ProgramSettings;
}

namespace trivenca::ui {

class PrizeBucketChart;
class SimGridPanel;
class TFrmSimuAuto;
class SimResultsModel;
class ValuationGrid;

// "Simulador de Escrutinios": what a column file would have won over many
// random draws (or the draws of a winners file), column by column.
class TFrmSimulador : public WorkDialog {
    Q_OBJECT
public:
    // ownPointValues: the points rules marked "S" add the field's own value
    // (the PRO simulator).
    TFrmSimulador(QWidget& parent, const ProgramSettings& settings,
                  const std::filesystem::path& camino, bool ownPointValues = false);
    ~TFrmSimulador() override;

    SimResultsModel* results() const;
    SimGridPanel* grid() const { return m_grid; }
    PrizeBucketChart* prizeChart() const { return m_chart; }
    // The seed of the next run; from the clock when not set.
    void setSeed(std::uint64_t seed) { m_seed = seed; }
    // The settings of a run as the controls hold them (the fixed results
    // written into the real table); a message and nullopt when one is wrong.
    std::optional<SimulatorSettings> readSettings();
    // The multiple analysis window ("Analisis Múltiple"), created on first
    // use. It runs the PRO simulator on this window's tables, money and
    // draws and scores points with this window's current rules.
    TFrmSimuAuto* analysis();

public slots:
    void btnEntradaClick();
    void btnConfirmarClick();
    void btnCancelarClick();
    void cbEMClick();
    void rbGanadorasClick();
    void btnGanadorasClick();
    void sbRecuperaCGClick();
    void cb14Click();
    void SGPremiosClick();
    void SimuAutoClick();
    void barDblClick();
    void edtRecaudacionDblClick();

signals:
    void runFinished();

protected:
    void closeEvent(QCloseEvent* e) override;
    void waitForWork() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

    virtual void finish(const std::shared_ptr<SimulatorResult>& r);
    // The run itself, off the UI thread; the PRO window puts its own.
    std::function<SimulatorResult(const SimulatorSettings&, RunControl&)> m_engine =
        [](const SimulatorSettings& s, RunControl& c) { return runSimulation(s, c); };
    void setRunning(bool running);
    void showRefresh(const SimulatorRefreshTexts& texts);
    std::array<bool, 5> categories() const;
    double price() const;

    const ProgramSettings& m_settings;
    std::filesystem::path m_camino;
    std::vector<OutcomeIndex> m_columns;
    int m_plenoDigit = 0;
    std::optional<std::vector<Draw>> m_winners;
    std::optional<std::uint64_t> m_seed;
    std::int64_t m_draws = 0;
    bool m_emRun = false;

    QLabel* lFicheroEntrada = nullptr;
    ValuationGrid* m_public = nullptr;
    ValuationGrid* m_real = nullptr;
    QPushButton* m_fixed[15] = {};
    QLineEdit* edtRecaudacion = nullptr;
    QLineEdit* edtSimulaciones = nullptr;
    QCheckBox* m_cat[5] = {};
    QRadioButton* m_random = nullptr;
    QRadioButton* m_file = nullptr;
    QPushButton* btnGanadoras = nullptr;
    QCheckBox* cbTodas14 = nullptr;
    QCheckBox* cbEM = nullptr;
    QPushButton* btnConfirmar = nullptr;
    QPushButton* btnCancelar = nullptr;
    QPushButton* SimuAuto = nullptr;
    QTableWidget* SGPremios = nullptr;
    QLabel* m_texts[8] = {};
    QLabel* lbPorMaxDesv = nullptr;
    QLabel* lbPremioPrev = nullptr;
    QLabel* m_panels[3] = {};
    QProgressBar* m_gauge = nullptr;
    SimGridPanel* m_grid = nullptr;
    TFrmSimuAuto* m_analysis = nullptr;
    PrizeBucketChart* m_chart = nullptr;
    std::array<std::int64_t, 5> m_buckets{};
    QList<QWidget*> m_lockDuringRun;
    QFuture<std::shared_ptr<SimulatorResult>> m_run;
};

} // namespace trivenca::ui
