#pragma once

#include <QDialog>
#include <QFuture>
#include <QString>

#include <atomic>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "reduction/ProbabilityLimits.h"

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

// Probability grid shared by the two probability windows: the typed
// percentages as fractions, or nullopt after telling the player which one is
// not a number.
std::optional<SignProbabilities> gridProbabilities(ValuationGrid& grid);

// "Limitar por Probabilidad": keeps the most probable columns of a file (or
// of every file left in the folder list) up to a cumulative probability, a
// count or a log-probability range.
class TFrmLimitarProb : public QDialog {
    Q_OBJECT
public:
    explicit TFrmLimitarProb(QWidget& parent);
    ~TFrmLimitarProb() override;

public slots:
    void btnEntradaClick();
    void btnSalidaClick();
    void cbMultiClick();
    void fbFicherosClick(QListWidgetItem* item);
    void btnConfirmarClick();
    void BitBtn2Click();

signals:
    void runFinished();

protected:
    void done(int result) override;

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
    QFuture<void> m_work;
    bool m_closing = false;
    std::shared_ptr<std::atomic<bool>> m_stop = std::make_shared<std::atomic<bool>>(false);
};

} // namespace trivenca::ui
