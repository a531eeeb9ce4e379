#pragma once

#include <QDialog>
#include <QFuture>
#include <QString>

#include <atomic>
#include <memory>
#include <string>
#include <vector>

#include "ui/WorkDialog.h"

class QLabel;
class QPlainTextEdit;
class QPushButton;
class QStatusBar;

namespace trivenca::ui {

// "Garantías de una combinación": how a played file ("Hija") fares against
// every column of a file of possible results ("Madre").
class TFrmGarantia : public WorkDialog {
    Q_OBJECT
public:
    TFrmGarantia(QWidget& parent, const QString& fontName);
    ~TFrmGarantia() override;

public slots:
    void btnEntradaClick();
    void btnSalidaClick();
    void btnConfirmarClick();
    void btnSaltosClick();

signals:
    void reportFinished();

private:
    bool load(std::vector<std::string>& rows, QLabel* label, const QString& status);
    void report(bool jumps);

    const QString& m_fontName;
    std::vector<std::string> m_mothers, m_daughters;
    QLabel* lFicheroEntrada = nullptr;
    QLabel* lFicheroSalida = nullptr;
    QPlainTextEdit* mdatos = nullptr;
    QStatusBar* m_status = nullptr;
    QList<QPushButton*> m_buttons;
};

} // namespace trivenca::ui
