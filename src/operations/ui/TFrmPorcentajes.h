#pragma once

#include <QDialog>

#include <functional>
#include <string>
#include <vector>

#include "app/ColumnViewer.h"

class QCheckBox;
class QLabel;
class QPlainTextEdit;

namespace trivenca::ui {

class TFprincipal;

// "Porcentajes": the share of 1, X and 2 at each match over the columns of a
// file, beside the match names of the fixture. Changes nothing.
class TFrmPorcentajes : public QDialog {
    Q_OBJECT
public:
    explicit TFrmPorcentajes(TFprincipal& principal);

    // Shows given percentages (the reduced viewer's "Ver %").
    void showPercentages(const SignPercentages& pct);

public slots:
    void SpeedButton1Click();

protected:
    void showEvent(QShowEvent* event) override;

private:
    TFprincipal& m_principal;
    QLabel* lbNombre = nullptr;
    QCheckBox* cbBoleto = nullptr;
    QPlainTextEdit* m = nullptr;
};

} // namespace trivenca::ui
