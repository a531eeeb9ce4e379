#pragma once

#include <QDialog>
#include <QFuture>
#include <QString>

#include <atomic>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "common/Mail.h"
#include "reduction/Optimiser.h"
#include "reduction/OptimiserFiles.h"
#include "ui/WorkDialog.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QTimer;

namespace trivenca {
struct ProgramSettings;
}

namespace trivenca::ui {

class ValuationGrid;

// "Optimización de combinaciones": swaps columns of a combination for
// selectable columns while the chosen figures do not get worse and the
// limits hold, until "Parar".
class TFrmMejorador : public WorkDialog {
    Q_OBJECT
public:
    // How a mail goes out; tests put their own.
    using MailSender = std::function<MailStatus(const MailSettings&, const MailMessage&)>;

    TFrmMejorador(QWidget& parent, const ProgramSettings& settings);
    ~TFrmMejorador() override;

    void setMailSender(MailSender sender) { m_sendMail = std::move(sender); }
    // The seed of the next run; from the clock when not set.
    void setSeed(std::uint64_t seed) { m_seed = seed; }
    bool running() const { return m_running; }
    const std::vector<OutcomeIndex>& combination() const { return m_combination; }

public slots:
    void btnMadreClick();
    void btnCombClick();
    void rbFicheroClick();
    void rbColsAutClick();
    void edtColumnasJugarChange();
    void cbMejorarDesvClick();
    void ValoracinObjetivo1Click();
    void btnConfirmarClick();
    void btnCancelarClick();
    void btnGrabarClick();

    // Asks before the window goes with a result not saved; No keeps it.
    bool mayLeave() override;
    void stopWork() override;

signals:
    void runFinished();

protected:
    void waitForWork() override;

private:
    // Asks for a column file and reads it, telling the player what it found;
    // nullopt when cancelled or refused. `name` gets the chosen file's name.
    std::optional<OptimiserColumns> chooseColumns(const QString& caption, QString& name);

    struct Shared; // what the search shares with the window
    void updateCalcular();
    std::optional<OptimiserSettings> readSettings();
    void startSearch(const OptimiserSettings& s, const OptimiserMetrics& start);
    void refresh();
    void finish(const OptimiserSearchResult& r);
    void failed();
    void setRunning(bool running);
    QStringList bestText(const OptimiserMetrics& m, int level, std::int64_t improvements) const;

    const ProgramSettings& m_settings;
    std::unique_ptr<OptimiserTables> m_tables;
    std::unique_ptr<Optimiser> m_optimiser;
    OptimiserColumns m_selectable;
    // the column files read (selectable, start), which a save may not replace
    std::vector<std::filesystem::path> m_filesRead;
    std::vector<OutcomeIndex> m_combination;
    std::optional<SignTargets> m_objective;
    std::optional<std::uint64_t> m_seed;
    MailSender m_sendMail;
    bool m_publicLoaded = false, m_realLoaded = false, m_startReady = false;
    bool m_autoDone = false;
    int m_autoColumns = 0;
    bool m_saved = false; // saved since the last run started (no run: not saved)
    int m_runLevel = 12;  // K of the running search: cbprobAc stays editable
    bool m_running = false;
    std::shared_ptr<Shared> m_shared;
    QFuture<void> m_run;
    QTimer* m_timer = nullptr;

    ValuationGrid* m_public = nullptr;
    ValuationGrid* m_real = nullptr;
    QLabel *Label55 = nullptr, *Label56 = nullptr, *lFicheroMadre = nullptr,
           *lFicheroEntrada = nullptr;
    QPushButton *btnMadre = nullptr, *btnComb = nullptr, *btnConfirmar = nullptr,
                *btnCancelar = nullptr, *btnGrabar = nullptr;
    QRadioButton *rbFichero = nullptr, *rbColsAut = nullptr, *RadioButton1 = nullptr,
                 *RadioButton2 = nullptr;
    QLineEdit *edtColumnasJugar = nullptr, *edtMinBeneficio = nullptr, *edtMaxDesv = nullptr,
              *edtMaxDesvAceptada = nullptr, *edtMinPrm = nullptr, *edtMinrenta = nullptr,
              *edtDisMin = nullptr, *edtMinCobertura = nullptr, *edtCongeladas = nullptr,
              *edtMinPorT = nullptr, *edtMinPorD = nullptr, *edtEmail1 = nullptr,
              *edtAsunto = nullptr, *edtRecaudacion = nullptr, *edtPrecioApuesta = nullptr,
              *edtHilos = nullptr;
    QComboBox *cbMejora = nullptr, *cbprobAc = nullptr;
    QCheckBox *cbMejorarRenta = nullptr, *cbMejorarPRM = nullptr, *cbMejorarBene = nullptr,
              *cbMejorarDesv = nullptr, *cbMejorarCobertura = nullptr, *cbprobabilidad = nullptr,
              *cbDistMin = nullptr, *chbHuerfanos = nullptr, *cbBenefSoloInternas = nullptr,
              *cbEmail = nullptr;
    QPlainTextEdit *Mmejores = nullptr, *Memo1 = nullptr;
    QLabel* m_panels[4] = {};
    QLabel* lbMemoria = nullptr;
};

// "Val. Objetivo": the share of each sign the combination should have.
class TfrmValObjetivo : public QDialog {
    Q_OBJECT
public:
    explicit TfrmValObjetivo(QWidget* parent);
    ValuationGrid* grid() const { return m_grid; }

private:
    ValuationGrid* m_grid = nullptr;
};

} // namespace trivenca::ui
