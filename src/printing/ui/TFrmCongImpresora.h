#pragma once

#include <QDialog>

#include <filesystem>

#include "fixture/FixtureDownload.h"
#include "settings/ProgramSettings.h"

class QDateEdit;
class QLabel;
class QLineEdit;
class QPushButton;

namespace trivenca::ui {

// "Configurar Programa": the programme settings (config.txt), the fixture
// servers (servidores.txt) and the mail server (correo.txt). Lives for the whole run; its fields
// mirror the settings struct the main window owns, so every window sees what is typed.
class TFrmCongImpresora : public QDialog {
    Q_OBJECT
public:
    TFrmCongImpresora(const std::filesystem::path& camino, ProgramSettings& settings,
                      QWidget* parent = nullptr);

public slots:
    void Button1Click();
    void BitBtn1Click();
    void BitBtn2Click();

signals:
    // The font dialog chose a column font (it takes effect at once).
    void columnFontChosen(const QString& family);

private:
    void FormCreate();
    void fieldsToSettings();
    QLineEdit* moneyEdit(MoneyField field) const;

    std::filesystem::path m_camino;
    ProgramSettings& m_settings;
    QLineEdit* Edit1 = nullptr;
    QLineEdit* Edit2 = nullptr;
    QDateEdit* DateTimePicker1 = nullptr;
    QLabel* lbTipoLetra = nullptr;
    QLineEdit* edtRecaudacion = nullptr;
    QLineEdit* edtPrecioApuesta = nullptr;
    QLineEdit* edtPorPremio15 = nullptr;
    QLineEdit* edtPorPremio14 = nullptr;
    QLineEdit* edtPorPremio13 = nullptr;
    QLineEdit* edtPorPremio12 = nullptr;
    QLineEdit* edtPorPremio11 = nullptr;
    QLineEdit* edtPorPremio10 = nullptr;
    QLineEdit* edtServidorFtp = nullptr;
    QLineEdit* edtCarpetaFtp = nullptr;
    QLineEdit* edtServidorWeb = nullptr;
    QLineEdit* edtFicheroNetrc = nullptr;
    QLineEdit* edtServidorCorreo = nullptr;
    QLineEdit* edtPuertoCorreo = nullptr;
    QLineEdit* edtCuentaCorreo = nullptr;
    QLineEdit* edtRemitente = nullptr;
    QLineEdit* edtFicheroCA = nullptr;
    QLabel* lbGuardado = nullptr; // says that "Guardar" wrote the file
};

} // namespace trivenca::ui
