/*
 * Picks a block of columns from an input file by probability, working in two phases. The first
 * phase scores every column off this thread, using the grid's probabilities and the ticked
 * distances. The second phase selects the block on this thread, because it may need to ask
 * questions, and then writes the files off this thread. m_scored caches the first phase's result
 * and is dropped whenever the input, a grid cell or a distance box changes. A later "Confirmar"
 * that only changes the count or the maximum therefore goes straight to selection. setLocked
 * brackets each phase, and m_stop is one shared flag that every worker polls.
 */
#include "reduction/ui/TFrmSeleccionProbabilidad.h"

#include <QApplication>
#include <QCheckBox>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QStatusBar>
#include <QVBoxLayout>

#include <filesystem>
#include <initializer_list>
#include <string>

#include "common/Numbers.h"
#include "common/TextFile.h"
#include "reduction/ui/ToolWindowParts.h"
#include "simulation/ui/ValuationGrid.h"
#include "ui/Background.h"
#include "ui/ColumnMemo.h"
#include "ui/Dialogs.h"
#include "ui/Text.h"

namespace trivenca::ui {

TFrmSeleccionProbabilidad::TFrmSeleccionProbabilidad(QWidget& parent)
    : WorkDialog(parent, QStringLiteral("FrmSeleccionProbabilidad"),
                 QStringLiteral("Selección de columnas por probabilidad")) {
    m_grid = makeProbabilityGrid();
    const FileRows files = makeFileRows();
    btnEntrada = files.entrada;
    btnSalida = files.salida;
    lFicheroEntrada = files.input;
    lFicheroSalida = files.output;
    edtCol = new QLineEdit(QStringLiteral("0"));
    edtCol->setObjectName("edtCol");
    edtProb = new QLineEdit(QStringLiteral("0"));
    edtProb->setObjectName("edtProb");
    auto* sums = new QGroupBox(QStringLiteral("Suma Probabilidades"));
    auto* sumsLayout = new QVBoxLayout(sums);
    // Index d is the distance, so cb14 stands for distance 0 and cb10 for distance 4.
    const char* names[5] = {"cb14", "cb13", "cb12", "cb11", "cb10"};
    for (int d = 0; d < 5; ++d) {
        m_distance[d] = new QCheckBox(QStringLiteral("Distancia %1").arg(d));
        m_distance[d]->setObjectName(names[d]);
        sumsLayout->addWidget(m_distance[d]);
        // Scores depend on the distances, so ticking or unticking any box forces the next
        // "Confirmar" to score again.
        connect(m_distance[d], &QCheckBox::toggled, this, [this] { m_scored.reset(); });
    }
    cbInformar = new QCheckBox(QStringLiteral("Informar en Fichero Salida la Probababilidad"));
    cbInformar->setObjectName("cbInformar");
    cboriginalProb = new QCheckBox(QStringLiteral("Informar en Fichero Entrada la Probabilidad"));
    cboriginalProb->setObjectName("cboriginalProb");
    btnConfirmar = makeConfirmButton(QStringLiteral("Confirmar"));
    Memo1 = makeLogMemo();
    Memo1->setMinimumWidth(320);
    bar = makeStatusBar();

    QGridLayout* form = files.grid;
    form->addWidget(new QLabel(QStringLiteral("Número de Columnas:")), 2, 0);
    form->addWidget(edtCol, 2, 1);
    form->addWidget(new QLabel(QStringLiteral("Máx. Prob. Acumulada:")), 3, 0);
    form->addWidget(edtProb, 3, 1);
    auto* middle = new QVBoxLayout;
    middle->addLayout(form);
    middle->addWidget(sums);
    middle->addWidget(cbInformar);
    middle->addWidget(cboriginalProb);
    middle->addStretch();
    middle->addWidget(btnConfirmar);
    auto* top = new QHBoxLayout;
    top->addLayout(gridWithFileName(m_grid));
    top->addLayout(middle);
    top->addWidget(Memo1, 1);
    auto* v = new QVBoxLayout(this);
    v->addLayout(top, 1);
    v->addWidget(bar);

    connect(files.entrada, &QPushButton::clicked, this,
            &TFrmSeleccionProbabilidad::btnEntradaClick);
    connect(files.salida, &QPushButton::clicked, this, &TFrmSeleccionProbabilidad::btnSalidaClick);
    connect(btnConfirmar, &QPushButton::clicked, this,
            &TFrmSeleccionProbabilidad::btnConfirmarClick);
    // When editing finishes, every point becomes a comma, so "0.75" is shown as "0,75".
    connect(edtProb, &QLineEdit::editingFinished, this,
            [this] { edtProb->setText(edtProb->text().replace('.', ',')); });
    // Loading a valuation file or typing in any cell changes the probabilities, so the cached
    // scores are dropped.
    connect(m_grid, &ValuationGrid::loaded, this, [this] { m_scored.reset(); });
    for (int m = 0; m < kMatches; ++m)
        for (int s = 0; s < 3; ++s)
            connect(m_grid->edit(m, s), &QLineEdit::textEdited, this, [this] { m_scored.reset(); });
}

// Copies the five boxes in index order, so element k of the result is true when distance k is
// ticked.
ScoreDistances TFrmSeleccionProbabilidad::distances() const {
    ScoreDistances d{};
    for (int k = 0; k < 5; ++k)
        d[static_cast<std::size_t>(k)] = m_distance[k]->isChecked();
    return d;
}

// The columns and plenos are read into locals first, so a failed read leaves the previous input,
// plenos and cached scores untouched.
void TFrmSeleccionProbabilidad::btnEntradaClick() {
    const QString file = chooseInputFile(this);
    if (file.isEmpty()) return;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    try {
        ColumnPlenos plenos;
        m_columns = readProbabilityColumns(toPath(file), &plenos);
        m_plenos = std::move(plenos);
        m_input = file;
        m_scored.reset();
        lFicheroEntrada->setText(QFileInfo(file).fileName());
        bar->showMessage(QStringLiteral("%1 columnas leídas.").arg(m_columns.size()));
    } catch (const std::exception& e) {
        // The cursor is restored before the message box on the error path, and after the try block
        // on success, so both paths undo the override exactly once.
        QApplication::restoreOverrideCursor();
        Dialogs::message(this, qs(e.what()));
        return;
    }
    QApplication::restoreOverrideCursor();
}

void TFrmSeleccionProbabilidad::btnSalidaClick() {
    // Cancelling the file chooser returns an empty name, which keeps the output chosen before.
    const QString file = chooseOutputFile(this, lFicheroSalida);
    if (!file.isEmpty()) m_output = file;
}

void TFrmSeleccionProbabilidad::btnConfirmarClick() {
    // A second "Confirmar" while a phase is still running is ignored rather than queued.
    if (m_work.isRunning()) return;
    if (m_input.isEmpty() || m_output.isEmpty()) {
        Dialogs::message(this, QStringLiteral("Seleccione el fichero de entrada y el de salida."));
        return;
    }
    const QString countText = edtCol->text().trimmed();
    // An empty count reads as 0, while text that parseInteger refuses gives nullopt and the
    // message below. For example, "" gives 0 and "abc" gives the message.
    const auto count = countText.isEmpty() ? std::optional<int>(0) : parseInteger(ss(countText));
    const auto maxTotal = parseDecimal(ss(edtProb->text()));
    if (!count || !maxTotal) {
        Dialogs::message(this, QStringLiteral("El número de columnas y la probabilidad máxima "
                                              "deben ser números."));
        return;
    }
    // The settings are stored before they are checked, because select() later reads m_settings
    // rather than the edits.
    m_settings = {*count, *maxTotal};
    try {
        // Both checks report through ProbabilityError, which is shown as a message and leaves the
        // window unlocked.
        checkSelection(static_cast<std::int64_t>(m_columns.size()), m_settings, distances());
        refuseInputAsOutput(toPath(m_input), toPath(m_output));
    } catch (const ProbabilityError& e) {
        Dialogs::message(this, qs(e.what()));
        return;
    }
    // Cached scores mean only the count or the maximum changed, so scoring is skipped.
    if (m_scored) {
        select();
        return;
    }
    const auto p = gridProbabilities(*m_grid);
    // When the grid gives no probabilities, nothing has been locked yet, so returning leaves the
    // window usable.
    if (!p) return;
    *m_stop = false;
    setLocked(true);
    // The worker gets its own copies of the columns, plenos, distances and probabilities, so it
    // never reads the window's members. The QPointer becomes null if the status bar is destroyed,
    // so progress then goes nowhere.
    const auto columns = m_columns;
    const auto plenos = m_plenos;
    const ScoreDistances d = distances();
    const std::shared_ptr<std::atomic<bool>> stop = m_stop;
    QPointer<QStatusBar> status = bar;
    m_work = runWork(
        [columns, plenos, d, p = *p, stop, status] {
            RunControl control(statusProgress(status), stop.get());
            return std::make_shared<const ScoredColumns>(
                scoreColumns(columns, p, d, control, plenos));
        },
        [this](const std::shared_ptr<const ScoredColumns>& scored) {
            // Once the window is closing, the result is dropped without touching any widget.
            if (m_closing) return;
            // A cancelled scoring is not cached, so the next "Confirmar" scores from the start.
            if (scored->cancelled) {
                setLocked(false);
                return;
            }
            // The window stays locked on the way into select(), which runs the second phase.
            m_scored = scored;
            select();
        },
        [this] { bar->clearMessage(); });
}

// Unlocks the controls when a worker fails, so the player can change settings and try again.
void TFrmSeleccionProbabilidad::workFailed() {
    setLocked(false);
}

// Pairs beginWork/endWork with enabling or disabling the files, the settings, the grid,
// "Confirmar" and all five distance boxes.
void TFrmSeleccionProbabilidad::setLocked(bool locked) {
    if (locked)
        beginWork();
    else
        endWork();
    for (QWidget* w : std::initializer_list<QWidget*>{btnEntrada, btnSalida, btnConfirmar, m_grid,
                                                      edtCol, edtProb, cbInformar, cboriginalProb})
        w->setEnabled(!locked);
    for (QCheckBox* box : m_distance)
        box->setEnabled(!locked);
}

void TFrmSeleccionProbabilidad::select() {
    setLocked(true);
    bar->showMessage(QStringLiteral("Seleccionando columnas.... "));
    // Selection runs on this thread so that its questions can be shown as dialogs. Each answer
    // from Dialogs::question is passed back as the callback's result.
    const SelectionBlock block = selectBlock(*m_scored, m_settings, [this](const std::string& q) {
        return Dialogs::question(this, qs(q));
    });
    // A message from selectBlock or a stop by the player ends the run here, unlocked, with nothing
    // written.
    if (!block.message.empty() || block.stopped) {
        setLocked(false);
        bar->clearMessage();
        if (!block.message.empty()) Dialogs::message(this, qs(block.message));
        return;
    }
    setMemoLines(Memo1, selectionReport(static_cast<std::int64_t>(m_columns.size()), block));
    const std::shared_ptr<const ScoredColumns> scored = m_scored;
    const bool report = cbInformar->isChecked();
    const std::filesystem::path output = toPath(m_output);
    // An empty path is passed when the input is not to be rewritten with the probabilities.
    const std::filesystem::path rewritten =
        cboriginalProb->isChecked() ? toPath(m_input) : std::filesystem::path();
    const std::shared_ptr<std::atomic<bool>> stop = m_stop;
    QPointer<QStatusBar> status = bar;
    m_work = runWork(
        [scored, block, report, output, rewritten, stop, status] {
            RunControl control(statusProgressWithShare(status), stop.get());
            // Any exception from writing becomes its text. An empty string means the write
            // succeeded, and the completion callback relies on that.
            try {
                writeSelection(*scored, block, report, output, rewritten, control);
            } catch (const std::exception& e) {
                return std::string(e.what());
            }
            return std::string();
        },
        [this](const std::string& error) {
            if (m_closing) return;
            setLocked(false);
            bar->clearMessage();
            // On an error, the message is shown without "Proceso Finalizado" and without emitting
            // runFinished.
            if (!error.empty()) {
                Dialogs::message(this, qs(error));
                return;
            }
            Dialogs::message(this, QStringLiteral("Proceso Finalizado"));
            emit runFinished();
        },
        [this] { bar->clearMessage(); });
}

} // namespace trivenca::ui
