#pragma once

#include <QFuture>
#include <QWidget>

#include <filesystem>
#include <vector>

#include "scrutiny/Scrutiny.h"

class QButtonGroup;
class QDateEdit;
class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QTableWidget;

namespace trivenca::ui {

// The scrutiny program's window: column files against the matchday's result,
// scrutinised again at every sign typed, so matches still being played show
// what each column can still reach.
class TFrmEscrutador : public QWidget {
    Q_OBJECT
public:
    explicit TFrmEscrutador(const std::filesystem::path& camino, QWidget* parent = nullptr);
    ~TFrmEscrutador() override;

    // Adds column files (as the "Añadir" button does, without its dialog);
    // they load off the UI thread. Waits for nothing.
    void addFiles(const QStringList& paths);
    // Waits until the files being loaded are in (tests).
    void waitForLoading();

    const Scrutiny& scrutiny() const { return m_scrutiny; }

private:
    void btnAnadirClick();
    void btnQuitarClick();
    void btnTomarClick();
    void btnApostadasClick();
    void btnGuardarClick();
    void refresh();
    bool readPrizes(const MatchResult& result, CategoryPrizes& prizes, QString& source,
                    QString& problem) const;

    std::filesystem::path m_camino;
    std::vector<ScrutinyFile> m_files;
    Scrutiny m_scrutiny;
    MatchResult m_result;
    CategoryPrizes m_prizes{};
    QString m_prizeSource;
    QString m_publicFile;
    QFuture<std::vector<ScrutinyFile>> m_loading;
    bool m_loadingNow = false;

    QListWidget* lbFicheros;
    QPushButton* btnAnadir;
    QPushButton* btnQuitar;
    QLineEdit* edtResultado;
    QLineEdit* edtPleno;
    QDateEdit* dtpFecha;
    QPushButton* btnTomar;
    QRadioButton* rbEscritos;
    QRadioButton* rbEstimados;
    QLineEdit* edtPremio[kScrutinyCategories];
    QPushButton* btnApostadas;
    QLabel* lApostadas;
    QTableWidget* sgTotales;
    QPlainTextEdit* mColumnas;
    QPushButton* btnGuardar;
    QLabel* lEstado;
    QLabel* lTotal;
};

} // namespace trivenca::ui
