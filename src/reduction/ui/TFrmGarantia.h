#pragma once

#include <QDialog>
#include <QFuture>
#include <QString>

#include <atomic>
#include <memory>
#include <string>
#include <vector>

class QLabel;
class QPlainTextEdit;
class QPushButton;
class QStatusBar;

namespace trivenca::ui {

// "Garantías de una combinación": how a played file ("Hija") fares against
// every column of a file of possible results ("Madre").
class TFrmGarantia : public QDialog {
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

protected:
    // Closing while a report runs asks whether to stop it; No keeps both.
    void done(int result) override;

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
    QFuture<void> m_work;
    // shared with a report in progress, which may outlive the window
    std::shared_ptr<std::atomic<bool>> m_stop = std::make_shared<std::atomic<bool>>(false);
};

} // namespace trivenca::ui
