#pragma once

#include <array>

#include "operations/ui/FileToolWindow.h"
#include "pleno/PlenoGoals.h"

class QButtonGroup;
class QCheckBox;
class QGroupBox;
class QLineEdit;
class QPlainTextEdit;
class QRadioButton;

namespace trivenca::ui {

// "Gestión Pleno 15 Goles": writes a column file again with a goal code of
// the Pleno al 15 on every column, by one of three criteria.
class TFrmGestionPleno : public FileToolWindow {
    Q_OBJECT
public:
    TFrmGestionPleno(QWidget& parent, const QString& fontName);

public slots:
    void btnConfirmarClick();
    void sbAbrirClick();
    void rgCriterioClick();

protected:
    void filesChanged() override;

private:
    void showGoalRows(bool four);

    bool m_valuationsLoaded = false;
    bool m_fourRows = false;
    bool m_sortLocked = false; // a count run disabled the sort box until a new input
    ValuationBox m_valuation;
    std::array<std::array<QLineEdit*, 4>, 4> m_goals{};
    QButtonGroup* rgCriterio = nullptr;
    QCheckBox* cbOrdenarColumnas = nullptr;
    QGroupBox* GroupBox5 = nullptr;
    QRadioButton* rbProbabilidad = nullptr;
    QRadioButton* rbInversa = nullptr;
    QPlainTextEdit* Memo2 = nullptr;
};

} // namespace trivenca::ui
