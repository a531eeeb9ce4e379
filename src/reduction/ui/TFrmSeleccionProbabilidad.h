#pragma once

#include <QString>

#include <memory>
#include <vector>

#include "reduction/ProbabilityLimits.h"
#include "ui/WorkDialog.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QStatusBar;

namespace trivenca::ui {

class ValuationGrid;

// "Selección de columnas por probabilidad": scores every column by the
// probability of the results it hits at the chosen distances and writes a
// block of N columns whose total is brought to a maximum.
class TFrmSeleccionProbabilidad : public WorkDialog {
    Q_OBJECT
public:
    explicit TFrmSeleccionProbabilidad(QWidget& parent);

public slots:
    void btnEntradaClick();
    void btnSalidaClick();
    void btnConfirmarClick();

signals:
    void runFinished();

protected:
    void workFailed() override;

private:
    // Picks the block (asking on this thread when it must), shows the report
    // and writes the files off this thread.
    void select();
    ScoreDistances distances() const;
    // Keeps the player off the files, settings and commands while work runs.
    void setLocked(bool locked);

    QString m_input, m_output;
    std::vector<OutcomeIndex> m_columns;
    ColumnPlenos m_plenos; // of the input's lines, kept in the output
    // the scores of the last "Confirmar", kept until the input, the
    // valuations or the distances change
    std::shared_ptr<const ScoredColumns> m_scored;
    SelectionSettings m_settings;
    ValuationGrid* m_grid = nullptr;
    QPushButton* btnEntrada = nullptr;
    QPushButton* btnSalida = nullptr;
    QLabel* lFicheroEntrada = nullptr;
    QLabel* lFicheroSalida = nullptr;
    QLineEdit* edtCol = nullptr;
    QLineEdit* edtProb = nullptr;
    QCheckBox* m_distance[5] = {}; // cb14 (distance 0) .. cb10 (distance 4)
    QCheckBox* cbInformar = nullptr;
    QCheckBox* cboriginalProb = nullptr;
    QPushButton* btnConfirmar = nullptr;
    QPlainTextEdit* Memo1 = nullptr;
    QStatusBar* bar = nullptr;
};

} // namespace trivenca::ui
