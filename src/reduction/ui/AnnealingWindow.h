#pragma once

#include <QDialog>
#include <QFuture>
#include <QStringList>

#include <array>
#include <filesystem>
#include <functional>
#include <memory>

#include "conditions/ConditionSettings.h"
#include "reduction/Annealing.h"
#include "reduction/Guarantee.h"
#include "ui/WorkDialog.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QRadioButton;
class QSlider;
class QStatusBar;
class QTimer;
class QToolButton;

namespace trivenca::ui {

// What the annealing windows take from the main window, by reference.
struct AnnealingLinks {
    ColumnStore* store = nullptr;
    std::filesystem::path camino;
    const QString* columnFont = nullptr;
    // The main window's conditions as its tabs hold them (UI thread).
    std::function<ConditionSettings()> conditions;
    // After a condition run: the survivors' count for the counter panel.
    std::function<void(std::int32_t)> conditioned;
    // Shows reducing columns in the reduced viewer with their figures and the
    // lines of its notes; `closed` runs when the viewer closes.
    std::function<void(const QStringList& chosen, const PrizeEvaluation* evaluation,
                       const QStringList& notes, std::function<void()> closed)>
        showReduced;
};

// The window of an annealing search; the double reducer and the
// crystalliser show it with their own controls. The search runs off the UI
// thread; the buttons act on it through its flags and the state boxes are
// refreshed every two seconds.
class AnnealingWindow : public WorkDialog {
    Q_OBJECT
public:
    ~AnnealingWindow() override;

    bool running() const { return m_running; }
    // The settings the controls hold; throws std::invalid_argument with the
    // message to show for an entry that is not a number.
    AnnealingSettings readSettings() const;

    // "Terminar", F7 and closing end a running search.
    void stopWork() override;

public slots:
    void btnGenerarClick();
    void btnAceptarClick();
    void btnResumenClick();
    void Button2Click();
    void TiempoTimer();
    void spSubirColumnasClick();
    bool edtNumColumnasExit();
    void edtNumColumnasDblClick();
    void lFicheroEntradaClick();
    void btnEntradaClick();
    // double reducer
    void rbRadiusClick();
    void cbMinDistChange();
    void btnSoloDistClick();
    // crystalliser
    void spBajarPorcentajeClick();
    void cbPredeterminadosCloseUp();
    void cbIntExtCloseUp();

signals:
    void runFinished();

protected:
    enum class Kind { Double, Crystalliser };
    AnnealingWindow(QWidget& parent, const AnnealingLinks& links, Kind kind);

    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void workFailed() override;

private:
    QWidget* buildParameters();
    QWidget* buildState();
    void readMemoryLimit();
    void setStatus(const QString& text);
    void setRunning(bool running);
    void start(bool distanceOnly);
    // The result at the end of a run (target reached or "CAPTURAR"), or a
    // summary while the search goes on ("Resumen").
    enum class ResultKind { Final, Summary };
    void showResult(const std::vector<std::string>& best, ResultKind kind, double percent);
    int radius() const;
    void waitForSearch();

    const AnnealingLinks m_links;
    const Kind m_kind;
    bool m_running = false;
    bool m_distanceOnly = false;
    double m_target = 100; // the percentage asked for when the run started
    std::shared_ptr<AnnealingControl> m_control;
    std::vector<std::string> m_initial; // initial solution, or the fixed columns
    std::vector<std::string> m_fileCandidates;
    QString m_fileCandidatesName;

    QLineEdit* edtNumColumnas = nullptr;
    QToolButton* spSubirColumnas = nullptr;
    QPushButton* btnEntrada = nullptr;
    QLabel* lFicheroEntrada = nullptr;
    std::array<QRadioButton*, 5> m_radius{};
    QComboBox* cbMinDist = nullptr;
    QLabel* Label20 = nullptr;
    QLineEdit* edtTemperaturaInicial = nullptr;
    QCheckBox* cbcalculartempIni = nullptr;
    QLineEdit* edtAceptacion = nullptr;
    QLabel* Label11 = nullptr;
    QLineEdit* edtDisminucionTemp = nullptr;
    QLineEdit* edttentativas = nullptr;
    QLineEdit* edtIncrementoTentativas = nullptr;
    QLineEdit* edtNivelTemperatura = nullptr;
    QLineEdit* edtMaxNivelSinMejorar = nullptr;
    QSlider* tbprofundidad = nullptr;
    QCheckBox* cbMemoria = nullptr;
    QLineEdit* edtkkita = nullptr;
    QComboBox* cbOrden = nullptr;
    QComboBox* cbIntExt = nullptr;
    QLineEdit* edtPorReduccion = nullptr;
    QToolButton* spBajarPorcentaje = nullptr;
    QComboBox* cbPredeterminados = nullptr;
    QLineEdit* edtNivelTempActual = nullptr;
    QLineEdit* edtTemperaturaActual = nullptr;
    QLineEdit* edtTentativaActual = nullptr;
    QLineEdit* edtPorReduccionActual = nullptr;
    QLineEdit* edtCiclosSinMejorar = nullptr;
    QLineEdit* edtMejorReduccion = nullptr;
    QLineEdit* edtNumColumnasReducidas = nullptr;
    QLineEdit* edtCiclos = nullptr;
    QLineEdit* edtPorReduccionCiclo = nullptr;
    QLabel* lbCiclo = nullptr;
    QPushButton* btnGenerar = nullptr;
    QPushButton* btnAceptar = nullptr;
    QPushButton* btnResumen = nullptr;
    QPushButton* Button2 = nullptr;
    QPushButton* btnSoloDist = nullptr;
    QToolButton* SpeedButton2 = nullptr;
    QStatusBar* SB = nullptr;
    QLabel* m_panel0 = nullptr;
    QLabel* m_panel1 = nullptr;
    QProgressBar* pb = nullptr;
    QLabel* lbUltimaAct = nullptr;
    QLabel* m_message = nullptr;
    QPlainTextEdit* Memo1 = nullptr;
    QTimer* Tiempo = nullptr;
    int m_memoryLimit = 25000;
    std::int32_t m_survivors = 0;
};

} // namespace trivenca::ui
