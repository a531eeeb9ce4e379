#pragma once

#include <QString>

#include "reduction/ProbabilityLimits.h"
#include "ui/WorkDialog.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QListWidgetItem;
class QPlainTextEdit;
class QPushButton;
class QStatusBar;

namespace trivenca::ui {

class ValuationGrid;

// "Limitar por Probabilidad": keeps the most probable columns of a file (or
// of every file left in the folder list) up to a cumulative probability, a
// count or a log-probability range.
class TFrmLimitarProb : public WorkDialog {
    Q_OBJECT
public:
    explicit TFrmLimitarProb(QWidget& parent);

public slots:
    void btnEntradaClick();
    void btnSalidaClick();
    void cbMultiClick();
    void fbFicherosClick(QListWidgetItem* item);
    void btnConfirmarClick();
    void BitBtn2Click();

signals:
    void runFinished();

private:
    void fillFolderList();

    QString m_input, m_output;
    ValuationGrid* m_grid = nullptr;
    QLabel* lFicheroEntrada = nullptr;
    QLabel* lFicheroSalida = nullptr;
    QComboBox* cbProbabilidad = nullptr;
    QLineEdit* edtMaxCol = nullptr;
    QLineEdit* edtMinPRM = nullptr;
    QLineEdit* edtMaxPRM = nullptr;
    QCheckBox* cbInformar = nullptr;
    QCheckBox* cbMulti = nullptr;
    QListWidget* fbFicheros = nullptr;
    QPushButton* btnConfirmar = nullptr;
    QPlainTextEdit* Memo1 = nullptr;
    QStatusBar* bar = nullptr;
};

} // namespace trivenca::ui
