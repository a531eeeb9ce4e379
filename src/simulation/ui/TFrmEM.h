#pragma once

#include <QDialog>
#include <QFuture>
#include <QString>

#include <atomic>
#include <filesystem>
#include <functional>
#include <memory>
#include <vector>

#include "simulation/ExpectedValue.h"
#include "ui/WorkDialog.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QStatusBar;

namespace trivenca {
struct ProgramSettings;
}

namespace trivenca::ui {

class ValuationGrid;

// "Cálculo E.M. de todos los Premios": the exact expected value of every
// column of a file ("Cálculo EM"), or the join of data files written before
// ("EM Ficheros"), ranked, filtered and written.
class TFrmEM : public WorkDialog {
    Q_OBJECT
public:
    enum Mode { Calculo = 1, Ficheros = 2 };
    TFrmEM(QWidget& parent, const ProgramSettings& settings, Mode mode);
    ~TFrmEM() override;

    QPlainTextEdit* memo() const { return Memo; }
    // Asks before a result not yet written goes with the window.
    bool mayLeave() override;

public slots:
    void btnEntradaClick();
    void btnSalidaClick();
    void btnConfirmarClick();
    void btnCancelarClick();
    void btnGrabarClick();
    void btnCargarFicherosClick();
    void cbMultiClick();

signals:
    void runFinished();
    void written();

protected:
    void waitForWork() override;

private:
    struct Job {
        std::filesystem::path input;
        std::shared_ptr<EmData> data;
    };
    std::optional<EmSettings> readSettings();
    std::optional<EmOutput> readOutput();
    void computeNext();
    // Ranks and writes off the UI thread; `then` runs after a good write.
    bool write(std::function<void()> then = {});
    // False, with the message shown, when the output (or the data file) is
    // an input or another output, or cannot be written.
    bool outputAllowed(const std::filesystem::path& output,
                       const std::vector<std::filesystem::path>& inputs,
                       const std::filesystem::path& dataFile);
    void log(const QString& line);
    void setRunning(bool running);
    bool readyToRun() const;

    const ProgramSettings& m_settings;
    Mode m_mode;
    std::filesystem::path m_input, m_output;
    std::vector<std::filesystem::path> m_queue; // files still to compute
    std::shared_ptr<PrizeTables> m_tables;
    std::shared_ptr<EmData> m_data;
    std::filesystem::path m_dataInput;
    std::vector<std::filesystem::path> m_joined; // the data files of the last join
    bool m_written = true;
    bool m_publicLoaded = false, m_realLoaded = false;
    EmSettings m_runSettings;

    QLabel* lFicheroEntrada = nullptr;
    QLabel* lFicheroSalida = nullptr;
    ValuationGrid* m_public = nullptr;
    ValuationGrid* m_real = nullptr;
    QLineEdit* edtRecaudacion = nullptr;
    QLineEdit* edtPrecioApuesta = nullptr;
    QCheckBox* cbSumarUnAcertante = nullptr;
    QCheckBox* m_cat[5] = {};
    QCheckBox* m_dist[5] = {};
    QLineEdit* edtPProb = nullptr;
    QLineEdit* edtPEM = nullptr;
    QLineEdit* edtPPremio = nullptr;
    QCheckBox* cbOrdenProb = nullptr;
    QCheckBox* cbOrdenEM = nullptr;
    QCheckBox* cbOrdenPRM = nullptr;
    QLineEdit* edtIni = nullptr;
    QLineEdit* edtFin = nullptr;
    QLineEdit* edtAcIni = nullptr;
    QLineEdit* edtAcFin = nullptr;
    QCheckBox* cbPuntMinimo = nullptr;
    QLineEdit* edtPuntMin = nullptr;
    QLineEdit* edtMaxColumna = nullptr;
    QCheckBox* cbProbPos = nullptr;
    QCheckBox* cbAnadirEm = nullptr;
    QCheckBox* cbAutor = nullptr;
    QCheckBox* cbMulti = nullptr;
    QListWidget* fbFicheros = nullptr;
    QPushButton* btnEntrada = nullptr;
    QPushButton* btnConfirmar = nullptr;
    QPushButton* btnCancelar = nullptr;
    QPushButton* btnGrabar = nullptr;
    QPushButton* btnCargarFicheros = nullptr;
    QPlainTextEdit* Memo = nullptr;
    QStatusBar* m_status = nullptr;
    QProgressBar* m_gauge = nullptr;
    QFuture<Job> m_run;
    QFuture<void> m_write;
};

// "Seelcción Ficheros PArciales de EM": picks the .dce files to join.
class TFrmCargaFicheroEM : public QDialog {
    Q_OBJECT
public:
    TFrmCargaFicheroEM(QWidget& parent, QPlainTextEdit* memo);
    void setFolder(const QString& folder);

public slots:
    void btnEntradaClick();
    void btnOkClick();

private:
    QPlainTextEdit* m_memo;
    QString m_folder;
    QLabel* lDirectorio = nullptr;
    QListWidget* lbDisponible = nullptr;
    QListWidget* lbSeleccionados = nullptr;
};

} // namespace trivenca::ui
