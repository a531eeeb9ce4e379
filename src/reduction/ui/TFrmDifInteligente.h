#pragma once

#include <QString>

#include <filesystem>
#include <memory>

#include "reduction/SmartDifferences.h"
#include "ui/WorkDialog.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;

namespace trivenca::ui {

// "Diferencias Inteligentes": picks from a file with the expected-value
// figures a number of columns that keep staged distances, taking within each
// block of nearly equally probable columns the greatest E.M. or the smallest
// deviation; optionally over lists of variations and distance patterns, or
// relaxing the distances until the count is reached.
class TFrmDifInteligente : public WorkDialog {
    Q_OBJECT
public:
    TFrmDifInteligente(QWidget& parent, const std::filesystem::path& camino);

public slots:
    void btnEntradaClick();
    void btnSalidaClick();
    void cbGAutoClick();
    void cbDistPorcentajeClick();
    void btnConfirmarClick();
    void Button1Click();
    void BitBtn1Click();

signals:
    void runFinished();

private:
    bool loadList(QPlainTextEdit* memo, const char* file);
    void showRun(const SmartRunReport& report);

    std::filesystem::path m_camino;
    std::shared_ptr<const SmartInput> m_input;
    QString m_inputPath, m_outputPath, m_lastFolder;
    QLabel* lFicheroEntrada = nullptr;
    QLabel* lFicheroSalida = nullptr;
    QLineEdit* edtprefijo = nullptr;
    QCheckBox* cbGAuto = nullptr;
    QLineEdit* edtVariacion = nullptr;
    QLineEdit* edtColumnas = nullptr;
    QRadioButton* m_byEm = nullptr;
    QRadioButton* m_byDeviation = nullptr;
    QPlainTextEdit* Mvariacion = nullptr;
    QCheckBox* cbDistPorcentaje = nullptr;
    QPlainTextEdit* mDistancias = nullptr;
    QCheckBox* cbAjusteDist = nullptr;
    QLineEdit* edtDistancia[4] = {};
    QComboBox* cbDistanciaMin[4] = {};
    QComboBox* cbDistanciaMax[4] = {};
    QPlainTextEdit* mLog = nullptr;
    QPushButton* btnConfirmar = nullptr;
};

} // namespace trivenca::ui
