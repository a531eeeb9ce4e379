#pragma once

#include <QDialog>
#include <QFuture>

#include <atomic>
#include <filesystem>
#include <memory>
#include <vector>

#include "simulation/MultipleAnalysis.h"
#include "ui/WorkDialog.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QTableWidget;
class QTabWidget;

class QChartView;
class QScatterSeries;

namespace trivenca::ui {

class TFrmSimulador;

// "Análisis de Combinaciones": runs the PRO simulator over the column files
// of a folder, several times each, and ranks them. Either simulator window
// opens it; the runs take that window's tables, money and draws.
class TFrmSimuAuto : public WorkDialog {
    Q_OBJECT
public:
    // The simulator whose tables, money and draws the analysis uses.
    explicit TFrmSimuAuto(TFrmSimulador& simulator);
    ~TFrmSimuAuto() override;

    const std::vector<RankRecord>& records() const { return m_records; }
    // Where the points rules of an analysis come from: the simulator's
    // current rules, asked for when "Análisis" is pressed. May throw
    // FileError. No rules when not set.
    void setPointsRules(std::function<std::vector<PointsRule>()> rules) {
        m_pointsRules = std::move(rules);
    }
    // Reads a folder as "Directorio:" does after its dialog.
    void loadFolder(const std::filesystem::path& folder);

public slots:
    void btnEntradaClick();
    void btnConfirmarClick();
    void btnCancelarClick();
    void cb1Change();
    void SpeedButton1Click();
    void SpeedButton2Click();
    void SpeedButton3Click();
    void sbIncorporarClick();
    void SpeedButton4Click();

signals:
    void analysisFinished();

protected:
    void waitForWork() override;

private:
    struct Outcome {
        AnalysisResult result;
        std::string error;
    };
    std::optional<RankOptions> readOptions();
    void showRecords(RankField order);
    void finish(const std::shared_ptr<Outcome>& outcome);

    TFrmSimulador& m_simulator;
    std::filesystem::path m_folder;
    std::vector<RankRecord> m_records;
    std::vector<std::size_t> m_order;
    RankField m_orderField = RankField::Posicion;
    std::function<std::vector<PointsRule>()> m_pointsRules;

    QLabel* lbDirectorio = nullptr;
    QListWidget* lbDisponible = nullptr;
    QListWidget* lbSeleccionados = nullptr;
    QLineEdit* edtRepeticiones = nullptr;
    QComboBox* cb1 = nullptr;
    QLineEdit* edtRenta = nullptr;
    QLineEdit* edtprm = nullptr;
    QLineEdit* edtBene = nullptr;
    QRadioButton* rbDesvMedia = nullptr;
    QRadioButton* rbDesvMax = nullptr;
    QCheckBox* cbCorreccion = nullptr;
    QLineEdit* edtFactorDesv = nullptr;
    QPushButton* btnConfirmar = nullptr;
    QPushButton* btnCancelar = nullptr;
    QTabWidget* m_pages = nullptr;
    QPlainTextEdit* Memo1 = nullptr;
    QPlainTextEdit* Memo2 = nullptr;
    QLabel* lbProcesando = nullptr;
    QLabel* m_status = nullptr;
    QTableWidget* DBGrid1 = nullptr;
    QChartView* m_chart = nullptr;
    QScatterSeries* m_series = nullptr;
    QWidget* m_options = nullptr;
    QFuture<std::shared_ptr<Outcome>> m_run;
};

} // namespace trivenca::ui
