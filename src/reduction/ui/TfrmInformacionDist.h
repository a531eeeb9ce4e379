#pragma once

#include <QString>

#include <string>
#include <vector>

#include "reduction/DistanceInfo.h"
#include "ui/WorkDialog.h"

class QBarSet;
class QChart;
class QPlainTextEdit;
class QPushButton;
class QStatusBar;

namespace trivenca::ui {

// "Información Distancias de una Combinación": how many columns of a file
// have their nearest other column at each distance, as numbers and as a bar
// chart. The count runs off the window's thread and can be stopped.
class TfrmInformacionDist : public WorkDialog {
    Q_OBJECT
public:
    TfrmInformacionDist(QWidget& parent, const QString& fontName);

    const DistanceCounts& counts() const { return m_counts; }

public slots:
    void btnEntradaClick();
    void btnConfirmarClick();

signals:
    void countFinished();

protected:
    void workFailed() override;

private:
    // The commands of an idle window.
    void leaveWork();
    void showCounts();

    std::vector<std::string> m_columns;
    DistanceCounts m_counts{};
    QPushButton* btnEntrada = nullptr;
    QPushButton* btnConfirmar = nullptr;
    QPushButton* btnParar = nullptr;
    QPlainTextEdit* Memo1 = nullptr;
    QChart* m_chart = nullptr;
    QBarSet* m_bars = nullptr;
    QStatusBar* m_status = nullptr;
};

} // namespace trivenca::ui
