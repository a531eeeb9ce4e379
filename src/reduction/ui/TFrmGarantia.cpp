/*
 * Compares a mother and a daughter column file: each file button loads one list of column lines,
 * and Clásicas or Saltos runs classicGuaranteeLines over evaluatePrizes, or jumpGuaranteeLines, on
 * a worker with copies of both lists. The finished lines fill the read-only memo unless the run
 * was stopped or the dialog is closing, and the status bar reports each stage. A shared stop flag
 * lets the destructor end a run in progress.
 */
#include "reduction/ui/TFrmGarantia.h"

#include <QFileInfo>
#include <QGridLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStatusBar>
#include <QVBoxLayout>

#include "common/ColumnFile.h"
#include "common/TextFile.h"
#include "reduction/Guarantee.h"
#include "ui/Background.h"
#include "ui/ColumnMemo.h"
#include "ui/Dialogs.h"
#include "ui/Text.h"

namespace trivenca::ui {

TFrmGarantia::TFrmGarantia(QWidget& parent, const QString& fontName)
    : WorkDialog(parent, QStringLiteral("FrmGarantia"),
                 QStringLiteral("Garantías de una combinación")),
      m_fontName(fontName) {
    // Makes a button with autoDefault off, so it never becomes the dialog's default button on
    // focus, and records it in m_buttons.
    const auto button = [this](const char* name, const char* caption) {
        auto* b = new QPushButton(QString::fromUtf8(caption));
        b->setObjectName(name);
        b->setAutoDefault(false);
        m_buttons << b;
        return b;
    };
    auto* mother = button("btnEntrada", "Madre:");
    auto* daughter = button("btnSalida", "Hija:");
    auto* classic = button("btnConfirmar", "Clásicas");
    auto* jumps = button("btnSaltos", "Saltos");
    connect(mother, &QPushButton::clicked, this, &TFrmGarantia::btnEntradaClick);
    connect(daughter, &QPushButton::clicked, this, &TFrmGarantia::btnSalidaClick);
    connect(classic, &QPushButton::clicked, this, &TFrmGarantia::btnConfirmarClick);
    connect(jumps, &QPushButton::clicked, this, &TFrmGarantia::btnSaltosClick);
    lFicheroEntrada = new QLabel(QStringLiteral("(falta seleccionar)"));
    lFicheroEntrada->setObjectName("lFicheroEntrada");
    lFicheroSalida = new QLabel(QStringLiteral("(falta seleccionar)"));
    lFicheroSalida->setObjectName("lFicheroSalida");
    auto* files = new QGridLayout;
    files->addWidget(mother, 0, 0);
    files->addWidget(lFicheroEntrada, 0, 1);
    files->addWidget(daughter, 1, 0);
    files->addWidget(lFicheroSalida, 1, 1);
    files->addWidget(classic, 0, 2);
    files->addWidget(jumps, 1, 2);
    mdatos = new QPlainTextEdit;
    mdatos->setObjectName("mdatos");
    mdatos->setReadOnly(true);
    mdatos->setLineWrapMode(QPlainTextEdit::NoWrap);
    mdatos->setMinimumSize(560, 380);
    m_status = new QStatusBar;
    m_status->setSizeGripEnabled(false);
    auto* v = new QVBoxLayout(this);
    v->addLayout(files);
    v->addWidget(mdatos, 1);
    v->addWidget(m_status);
}

// Raises the stop flag the worker's RunControl reads and blocks until the worker returns, so no
// run outlives the dialog.
TFrmGarantia::~TFrmGarantia() {
    *m_stop = true;
    m_work.waitForFinished();
}

// Asks for a .txt file and, unless cancelled, shows its name, clears the report and reloads rows;
// a read failure shows its message and leaves rows empty, so the status reads 0 columns and report
// refuses to run.
bool TFrmGarantia::load(std::vector<std::string>& rows, QLabel* label, const QString& status) {
    const QString file = Dialogs::openFileName(this, QStringLiteral("Fichero de columnas"),
                                               QString(), QStringLiteral("txt|*.txt"));
    if (file.isEmpty()) return false;
    label->setText(QFileInfo(file).fileName());
    mdatos->clear();
    m_status->showMessage(status);
    rows.clear();
    try {
        rows = readColumnLines(toPath(file), 15);
    } catch (const FileError& e) {
        Dialogs::message(this, qs(e.what()));
    }
    m_status->showMessage(QStringLiteral("Columnas leídas: %1").arg(rows.size()));
    return true;
}

void TFrmGarantia::btnEntradaClick() {
    load(m_mothers, lFicheroEntrada, QStringLiteral("Tratando fichero madre... "));
}
void TFrmGarantia::btnSalidaClick() {
    load(m_daughters, lFicheroSalida, QStringLiteral("Tratando fichero hija... "));
}
void TFrmGarantia::btnConfirmarClick() {
    report(false);
}
void TFrmGarantia::btnSaltosClick() {
    report(true);
}

void TFrmGarantia::report(bool jumps) {
    // Both lists must hold columns; otherwise the dialog asks for them and starts nothing.
    if (m_mothers.empty() || m_daughters.empty()) {
        Dialogs::message(
            this, QStringLiteral("Cargue antes un fichero madre y un fichero hija con columnas."));
        return;
    }
    styleColumnMemo(mdatos, m_fontName);
    QPalette p = mdatos->palette(); // a report, not a page of columns: plain colours
    p.setColor(QPalette::Base, Qt::white);
    p.setColor(QPalette::Text, Qt::black);
    mdatos->setPalette(p);
    m_status->showMessage(jumps ? QStringLiteral("Calculando saltos... ")
                                : QStringLiteral("Calculando garantías... "));
    *m_stop = false;
    beginWork();
    // The worker gets its own copies of both lists, so loading another file meanwhile cannot
    // change a run in progress.
    const auto mothers = m_mothers;
    const auto daughters = m_daughters;
    const std::shared_ptr<std::atomic<bool>> stop = m_stop;
    m_work = QFuture<void>(runWork(
        [mothers, daughters, jumps, stop] {
            RunControl control({}, stop.get());
            // Saltos computes its lines straight from the two lists; Clásicas first evaluates the
            // prizes and formats those.
            return jumps ? jumpGuaranteeLines(mothers, daughters, control)
                         : classicGuaranteeLines(evaluatePrizes(mothers, daughters, control));
        },
        [this](const std::vector<std::string>& lines) {
            endWork();
            // The status is cleared in every case; the memo is only written when the dialog is not
            // closing and the run was not stopped.
            m_status->clearMessage();
            if (m_closing) return;
            if (*m_stop) { // F7: a report of part of the columns would mislead
                m_status->showMessage(QStringLiteral("Cálculo interrumpido."));
                return;
            }
            setMemoLines(mdatos, lines);
            emit reportFinished();
        },
        [this] { m_status->clearMessage(); }));
}

} // namespace trivenca::ui
