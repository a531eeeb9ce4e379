#pragma once

#include <QDialog>

#include <array>
#include <functional>
#include <string>
#include <vector>

#include "conditions/Generator.h"
#include "settings/ProgramSettings.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QTabWidget;
class QTableWidget;

namespace trivenca::ui {

// "Generador de Condiciones": base columns and groups of the main window
// from a table of sign probabilities, with a report and a prize estimate.
class TFrmGeneradorCond : public QDialog {
    Q_OBJECT
public:
    // Reads the money settings and the fixture as they are when asked;
    // `apply` ticks the generated base columns and groups on the main window.
    using ApplyGenerated = std::function<void(const std::array<SignBoxes, 3>& baseColumns,
                                              const std::array<SignBoxes, 2>& groups)>;
    TFrmGeneradorCond(QWidget& parent, const ProgramSettings& settings,
                      std::function<std::vector<std::string>()> fixtureMemo, ApplyGenerated apply);

public slots:
    void sbAbrirClick();
    void btnConfirmarClick();
    void BitBtn1Click();

private:
    GeneratorSettings settings() const;

    const ProgramSettings& m_programSettings;
    std::function<std::vector<std::string>()> m_fixtureMemo;
    ApplyGenerated m_apply;
    QTabWidget* PageControl1 = nullptr;
    std::array<std::array<QLineEdit*, 3>, 15> m_values{};
    QLabel* Label55 = nullptr;
    QComboBox* cbCBA = nullptr;
    QComboBox* cbCBB = nullptr;
    QComboBox* cbCBC = nullptr;
    QComboBox* cbGRA = nullptr;
    QComboBox* CBGRB = nullptr;
    QPlainTextEdit* Memo1 = nullptr;
    QCheckBox* cbSoloInf = nullptr;
    QTableWidget* sg = nullptr;
    QPlainTextEdit* Memo2 = nullptr;
};

} // namespace trivenca::ui
