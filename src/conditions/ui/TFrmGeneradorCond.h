#pragma once

#include <QDialog>

#include <array>

#include "conditions/Generator.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QTabWidget;
class QTableWidget;

namespace trivenca::ui {

class TFprincipal;

// "Generador de Condiciones": base columns and groups of the main window
// from a table of sign probabilities, with a report and a prize estimate.
class TFrmGeneradorCond : public QDialog {
    Q_OBJECT
public:
    explicit TFrmGeneradorCond(TFprincipal& principal);

public slots:
    void sbAbrirClick();
    void btnConfirmarClick();
    void BitBtn1Click();

private:
    GeneratorSettings settings() const;

    TFprincipal& m_principal;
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
