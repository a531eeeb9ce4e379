#pragma once

#include <QDialog>

#include <array>
#include <filesystem>

#include "reduction/BruteForce.h"
#include "reduction/OptimalCover.h"
#include "reduction/Progressive.h"
#include "settings/ProgramSettings.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QRadioButton;
class QSlider;
class QTabWidget;
class QWidget;

namespace trivenca::ui {

// "Reducción": the method and parameters of a reduction. Reused for the
// whole run; keeps its entries between runs, but opens on "Diferencias
// Progr." every time.
class Tdialogo : public QDialog {
    Q_OBJECT
public:
    enum Method { FuerzaBruta = 0, Cristalizador = 1, DiferenciasProgr = 2, Optima = 3 };
    enum Outcome { Cancelled = 0, Run = 1, OpenCrystalliser = 2 };

    Tdialogo(QWidget& parent, const ProgramSettings& settings, const std::filesystem::path& camino);

    Outcome outcome() const { return m_tag; }
    Method method() const;
    // Reads the entries; throws std::invalid_argument with the message to show
    // for an entry that is not a whole number.
    BruteForceSettings bruteForceSettings() const;
    ProgressiveSettings progressiveSettings() const;
    // "Reducción óptima": radius, columns wanted (empty: none) and minutes;
    // the seed is the caller's.
    OptimalSettings optimalSettings() const;
    bool hitPercentages() const;
    int radius() const;
    // Entries a run changes: the columns wanted and the share guaranteed.
    void setWantedAndPercent(int wanted, int percent);
    void setBudgetText(const QString& text);

public slots:
    void rgMetodoClick();
    void rgOrdenacionClick();
    void OKBClick();

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* buildBruteForcePanel();
    QWidget* buildDistancesPanel();
    QWidget* buildOptimalPanel();
    ProgressiveOrder order() const;
    // A negative stage size becomes 1.
    void checkStageSize(QLineEdit* edit);

    const ProgramSettings& m_settings;
    std::filesystem::path m_camino;
    Outcome m_tag = Cancelled;
    double m_takings = 0, m_share14 = 0, m_betPrice = 0;
    std::array<QRadioButton*, 4> m_methods{};
    QWidget* pnFB = nullptr;
    QWidget* pnDistancias = nullptr;
    QWidget* pnOptima = nullptr;
    QLineEdit* edtOptimaColumnas = nullptr;
    QLineEdit* edtOptimaMinutos = nullptr;
    std::array<QRadioButton*, 3> m_optimalRadius{};
    QLineEdit* EQueden = nullptr;
    QLineEdit* EporAsegurar = nullptr;
    QRadioButton* rbIntentos = nullptr;
    QRadioButton* rbTiempo = nullptr;
    QLineEdit* edtMascara = nullptr;
    QLineEdit* Evueltas = nullptr;
    std::array<QRadioButton*, 4> m_radius{};
    QSlider* TB1 = nullptr;
    QRadioButton* rbAumentarColumnas = nullptr;
    QRadioButton* rbDisminuirPor = nullptr;
    QLineEdit* edtCambio = nullptr;
    QLineEdit* edtDistancia1 = nullptr;
    QLineEdit* edtDistancia2 = nullptr;
    std::array<QComboBox*, 3> m_min{};
    std::array<QComboBox*, 3> m_max{};
    std::array<QRadioButton*, 4> m_orders{};
    QCheckBox* cbExternas = nullptr;
    QCheckBox* cbEntornoValor = nullptr;
    QLineEdit* edtValorGiratorio = nullptr;
    QLineEdit* edtPremioMedio = nullptr;
    QComboBox* cbDesdeAciertos = nullptr;
    QComboBox* cbHastaAciertos = nullptr;
    QLineEdit* edtLimitar = nullptr;
    QCheckBox* cbVerOrdenadas = nullptr;
    QCheckBox* cbPorcentajesAciertos = nullptr;
    QTabWidget* PageControl1 = nullptr;
    QWidget* PCB = nullptr;
    QWidget* pnValoracion = nullptr;
    std::array<std::array<QCheckBox*, 3>, kMatches> m_nodriza{};
    std::array<std::array<QLineEdit*, 3>, kMatches> m_valuations{};
    QLabel* Label33 = nullptr;
};

} // namespace trivenca::ui
