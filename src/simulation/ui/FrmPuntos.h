#pragma once

#include <QDialog>

#include <filesystem>
#include <string>
#include <vector>

#include "simulation/Points.h"

class QComboBox;
class QLineEdit;
class QPushButton;
class QTableWidget;

namespace trivenca::ui {

// "Puntos": the rules by which a simulator scores its columns, kept in
// ficheros\puntos.txt. The window only edits the rules; the simulator that
// opened it scores with them when it closes with OK.
class FrmPuntos : public QDialog {
    Q_OBJECT
public:
    FrmPuntos(QWidget* parent, const std::filesystem::path& camino);

    // The field list of a new rule.
    void setFields(const std::vector<std::string>& names);
    // Rows 1..19 as they stand; rows without a field are left out.
    std::vector<PointsRule> rules() const;
    void setRules(const std::vector<PointsRule>& rules);
    int ruleCount() const { return m_count; }

public slots:
    void BitBtn1Click(); // add
    void BitBtn2Click(); // delete the selected rule
    void edtPropioValorExit();
    void btnGuardarClick();
    void BitBtn3Click(); // load

private:
    void setRow(int row, const PointsRule& rule);
    PointsRule row(int row) const;

    std::filesystem::path m_camino;
    int m_count = 0;
    QComboBox* cbCampo = nullptr;
    QLineEdit* edtInicial = nullptr;
    QLineEdit* edtFinal = nullptr;
    QLineEdit* edtPuntos = nullptr;
    QLineEdit* edtPropioValor = nullptr;
    QTableWidget* sgPuntos = nullptr;
};

} // namespace trivenca::ui
