/*
 * A modal viewer of the store's developed columns, a page at a time: nextDevelopedPage advances
 * the paging state, each show or Siguientes gives the next page, and Ir a la Primera resets it
 * first. The main window's busyChanged locks the paging and save buttons while its work rewrites
 * the store, and Análisis needs both setAnalysisEnabled and no running work. Saving asks for the
 * Pleno al 15, then a file, and writes the store's columns atomically with progress in the status
 * bar.
 */
#include "app/ui/TFVisualizar.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStatusBar>
#include <QVBoxLayout>

#include "app/ui/PlenoPrompt.h"
#include "app/ui/SaveProgress.h"
#include "app/ui/TFprincipal.h"
#include "common/ColumnFile.h"
#include "common/TextFile.h"
#include "ui/ColumnMemo.h"
#include "ui/Dialogs.h"
#include "ui/Placement.h"
#include "ui/Text.h"

namespace trivenca::ui {

TFVisualizar::TFVisualizar(ColumnStore& store, TFprincipal& principal)
    : QDialog(&principal), m_store(store), m_principal(principal) {
    setObjectName("FVisualizar");
    setWindowTitle(QStringLiteral("Visualización."));
    setModal(true);
    MVisualizar = new QPlainTextEdit;
    MVisualizar->setObjectName("MVisualizar");
    MVisualizar->setReadOnly(true);
    MVisualizar->setLineWrapMode(QPlainTextEdit::NoWrap);
    MVisualizar->setMinimumSize(360, 330);

    const auto label = [](const char* name) {
        auto* l = new QLabel(QStringLiteral("0"));
        l->setObjectName(name);
        l->setFrameShape(QFrame::Panel);
        l->setFrameShadow(QFrame::Sunken);
        l->setMinimumWidth(70);
        l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        return l;
    };
    ETotalColumnas = label("ETotalColumnas");
    EPrimera = label("EPrimera");
    EUltima = label("EUltima");
    auto* counts = new QGridLayout;
    counts->addWidget(new QLabel(QStringLiteral("Total Columnas:")), 0, 0);
    counts->addWidget(ETotalColumnas, 0, 1);
    counts->addWidget(new QLabel(QStringLiteral("Columnas Mostradas")), 1, 0, 1, 2);
    counts->addWidget(new QLabel(QStringLiteral("Primera")), 2, 0);
    counts->addWidget(EPrimera, 2, 1);
    counts->addWidget(new QLabel(QStringLiteral("Ultima")), 3, 0);
    counts->addWidget(EUltima, 3, 1);

    const auto button = [this](const char* name, const char* caption) {
        auto* b = new QPushButton(QString::fromUtf8(caption));
        b->setObjectName(name);
        b->setAutoDefault(false);
        return b;
    };
    auto* next = button("BSiguiente", "Siguientes");
    auto* first = button("BAnterior", "Ir a la Primera");
    Banalisis = button("Banalisis", "Análisis");
    // Stays off until setAnalysisEnabled allows it.
    Banalisis->setEnabled(false);
    auto* save = button("Button1", "Guardar Columnas");
    connect(next, &QPushButton::clicked, this, &TFVisualizar::BVisualizarClick);
    connect(first, &QPushButton::clicked, this, &TFVisualizar::BAnteriorClick);
    connect(Banalisis, &QPushButton::clicked, this, [this] {
        sb->showMessage(QStringLiteral("Analizando columnas..."));
        // The message stays until clearStatus; the analysis itself runs wherever analysisClicked
        // is connected.
        emit analysisClicked();
    });
    connect(save, &QPushButton::clicked, this, &TFVisualizar::Button1Click);
    // The buttons that read the store, turned off together while work runs.
    m_storeCommands = {next, first, save};
    // Keeps the buttons in step with the main window's busy state.
    connect(&principal, &TFprincipal::busyChanged, this, &TFVisualizar::setWorkRunning);

    auto* side = new QVBoxLayout;
    side->addLayout(counts);
    side->addWidget(next);
    side->addWidget(first);
    side->addWidget(Banalisis);
    side->addWidget(save);
    side->addStretch();
    auto* row = new QHBoxLayout;
    row->addWidget(MVisualizar, 1);
    row->addLayout(side);
    sb = new QStatusBar;
    sb->setObjectName("sb");
    sb->setSizeGripEnabled(false);
    auto* v = new QVBoxLayout(this);
    v->addLayout(row);
    v->addWidget(sb);
}

void TFVisualizar::resetPaging() {
    // Clearing the paging makes the next show start again from the first columns.
    MVisualizar->clear();
    paging.reset();
}

void TFVisualizar::setAnalysisEnabled(bool enabled) {
    m_analysisAllowed = enabled;
    // Análisis is enabled only when allowed and no work runs; setWorkRunning applies the same
    // rule.
    Banalisis->setEnabled(m_analysisAllowed && !m_workRunning);
}

void TFVisualizar::setWorkRunning(bool running) {
    m_workRunning = running;
    for (QPushButton* b : m_storeCommands)
        b->setEnabled(!running);
    Banalisis->setEnabled(m_analysisAllowed && !m_workRunning);
}

void TFVisualizar::clearStatus() {
    sb->clearMessage();
}

void TFVisualizar::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // Every show moves on a page, so the viewer opens with content; after resetPaging that is the
    // first page.
    BVisualizarClick();
}

void TFVisualizar::BVisualizarClick() {
    // Guards against a click already queued when the buttons were turned off.
    if (m_workRunning) return; // the rows are being rewritten
    // Font and position are applied again for each page, picking up a font chosen since and the
    // main window's current place.
    styleColumnMemo(MVisualizar, m_principal.ColumnFontName);
    placeBeside(*this, m_principal, 148, 75);
    const ViewerPage p = nextDevelopedPage(m_store, paging);
    setMemoLines(MVisualizar, p.lines);
    ETotalColumnas->setText(QString::number(p.total));
    EPrimera->setText(QString::number(p.first));
    EUltima->setText(QString::number(p.last));
}

void TFVisualizar::BAnteriorClick() {
    paging.reset();
    BVisualizarClick();
}

void TFVisualizar::Button1Click() {
    if (m_workRunning) return;
    // The Pleno comes before the file name, and cancelling it ends the save with nothing written.
    const std::optional<std::string> pleno = askPlenoCode(this);
    if (!pleno) return;
    const QString file = Dialogs::saveFileName(this, QStringLiteral("Guardar Columnas"), QString(),
                                               QStringLiteral("TXT|*.txt"));
    // An empty name means the file box was cancelled; mayWriteOutput, given the viewer's source
    // files, may also refuse the path.
    if (file.isEmpty() || !mayWriteOutput(this, toPath(file), m_sources)) return;
    sb->showMessage(QStringLiteral("Grabando..."));
    try {
        // All the bytes are collected, with progress shown, before writeFileAtomic replaces the
        // file.
        writeFileAtomic(toPath(file), liveColumnBytes(m_store, *pleno, savingProgress(sb)));
    } catch (const FileError& e) {
        Dialogs::message(this, "Error: " + qs(e.what()));
    }
    // Reached after success or after a shown error, so the status bar does not stay on
    // "Grabando...".
    sb->clearMessage();
}

} // namespace trivenca::ui
