#pragma once

#include <QDialog>
#include <QFuture>
#include <QString>

#include <atomic>
#include <memory>
#include <string>
#include <vector>

#include "reduction/DistanceInfo.h"

class QBarSet;
class QChart;
class QPlainTextEdit;
class QPushButton;
class QStatusBar;

namespace trivenca::ui {

// "Información Distancias de una Combinación": how many columns of a file
// have their nearest other column at each distance, as numbers and as a bar
// chart. The count runs off the window's thread and can be stopped.
class TfrmInformacionDist : public QDialog {
    Q_OBJECT
public:
    TfrmInformacionDist(QWidget& parent, const QString& fontName);
    ~TfrmInformacionDist() override;

    const DistanceCounts& counts() const { return m_counts; }

public slots:
    void btnEntradaClick();
    void btnConfirmarClick();

signals:
    void countFinished();

protected:
    void done(int result) override;

private:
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
    QFuture<void> m_work;
    bool m_closing = false;
    std::shared_ptr<std::atomic<bool>> m_stop = std::make_shared<std::atomic<bool>>(false);
};

} // namespace trivenca::ui
