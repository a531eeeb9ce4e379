/*
 * Builds and drives the smart-differences dialog: the input file is read once into a shared
 * SmartInput, and pressing Calcular gathers the form into a SmartSettings that runSmartDifferences
 * uses on a worker. Each SmartRunReport is posted back to the UI thread, where showRun writes the
 * stage sizes, minimums and log lines into the form. A shared stop flag links Cancelar to the
 * run's RunControl. The variation and pattern memos are filled from list files in the program
 * folder, and with adjustment the pattern memo is replaced by the patterns the run ends with.
 */
#include "reduction/ui/TFrmDifInteligente.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "common/Numbers.h"
#include "common/TextFile.h"
#include "reduction/ui/ToolWindowParts.h"
#include "ui/Background.h"
#include "ui/ColumnMemo.h"
#include "ui/Dialogs.h"
#include "ui/Text.h"

namespace trivenca::ui {

namespace {

// Splits the memo into one string per line and drops a single trailing empty line, so text ending
// in a newline adds no blank entry: "a\nb\n" gives ["a","b"], and an empty memo gives no entries
// rather than one empty string.
std::vector<std::string> plainLines(const QPlainTextEdit* memo) {
    std::vector<std::string> lines;
    for (const QString& l : memo->toPlainText().split('\n'))
        lines.push_back(ss(l));
    if (!lines.empty() && lines.back().empty()) lines.pop_back();
    return lines;
}

// Carries the run's outcome, or the message of the exception it threw, from the worker to the
// UI-thread handler; an empty error means the outcome is valid.
struct SmartRunResult {
    SmartOutcome outcome;
    std::string error;
};

} // namespace

// Lays out the form with its defaults: prefix C, variation 1, criterion greatest E.M., both lists
// hidden and four distance stages; then connects each button and box to its slot.
TFrmDifInteligente::TFrmDifInteligente(QWidget& parent, const std::filesystem::path& camino)
    : WorkDialog(parent, QStringLiteral("FrmDifInteligente"),
                 QStringLiteral("Diferencias Inteligentes")),
      m_camino(camino) {
    const FileRows files = makeFileRows();
    lFicheroEntrada = files.input;
    lFicheroSalida = files.output;
    edtprefijo = new QLineEdit(QStringLiteral("C"));
    edtprefijo->setObjectName("edtprefijo");
    edtprefijo->setMaximumWidth(80);
    cbGAuto = new QCheckBox(QStringLiteral("Proceso Automático"));
    cbGAuto->setObjectName("cbGAuto");
    edtVariacion = new QLineEdit(QStringLiteral("1"));
    edtVariacion->setObjectName("edtVariacion");
    edtVariacion->setMaximumWidth(80);
    edtColumnas = new QLineEdit;
    edtColumnas->setObjectName("edtColumnas");
    edtColumnas->setMaximumWidth(80);
    auto* criterio = new QGroupBox(QStringLiteral("Criterio"));
    criterio->setObjectName("grcriterio");
    m_byEm = new QRadioButton(QStringLiteral("Mayor EM"));
    m_byEm->setChecked(true);
    m_byDeviation = new QRadioButton(QStringLiteral("Menor Desviación"));
    auto* cl = new QVBoxLayout(criterio);
    cl->addWidget(m_byEm);
    cl->addWidget(m_byDeviation);
    Mvariacion = new QPlainTextEdit;
    Mvariacion->setObjectName("Mvariacion");
    Mvariacion->setVisible(false);
    Mvariacion->setMaximumWidth(90);
    cbDistPorcentaje = new QCheckBox(QStringLiteral("Aplicar Distancias por Porcentajes"));
    cbDistPorcentaje->setObjectName("cbDistPorcentaje");
    mDistancias = new QPlainTextEdit(QStringLiteral("25%D3;25%D4;40%D5;10%D7"));
    mDistancias->setObjectName("mDistancias");
    mDistancias->setVisible(false);
    cbAjusteDist = new QCheckBox(QStringLiteral("Ajuste Automático de Distancias"));
    cbAjusteDist->setObjectName("cbAjusteDist");

    auto* stages = new QGroupBox(QStringLiteral("Distancias"));
    auto* sg = new QGridLayout(stages);
    sg->addWidget(new QLabel(QStringLiteral("Mín.")), 0, 2);
    sg->addWidget(new QLabel(QStringLiteral("Máx.")), 0, 3);
    const char* rows[4] = {"Primeras", "Siguientes", "y siguientes", "Últimas"};
    // The default minimum distances 3, 4, 5 and 7 are the same distances named in the default
    // pattern text above.
    const int mins[4] = {3, 4, 5, 7};
    for (int k = 0; k < 4; ++k) {
        sg->addWidget(new QLabel(QString::fromUtf8(rows[k])), k + 1, 0);
        // Each stage size starts at 99999 and must parse as an integer before a run; the minimum
        // box offers 1 to 9, the maximum 1 to 14 with 14 preselected.
        edtDistancia[k] = new QLineEdit(QStringLiteral("99999"));
        edtDistancia[k]->setObjectName(QStringLiteral("edtDistancia%1").arg(k + 1));
        edtDistancia[k]->setMaximumWidth(70);
        cbDistanciaMin[k] = new QComboBox;
        cbDistanciaMin[k]->setObjectName(QStringLiteral("cbDistanciaMin%1").arg(k + 1));
        for (int d = 1; d <= 9; ++d)
            cbDistanciaMin[k]->addItem(QString::number(d));
        cbDistanciaMin[k]->setCurrentText(QString::number(mins[k]));
        cbDistanciaMax[k] = new QComboBox;
        cbDistanciaMax[k]->setObjectName(QStringLiteral("cbDistanciaMax%1").arg(k + 1));
        for (int d = 1; d <= 14; ++d)
            cbDistanciaMax[k]->addItem(QString::number(d));
        cbDistanciaMax[k]->setCurrentText(QStringLiteral("14"));
        sg->addWidget(edtDistancia[k], k + 1, 1);
        sg->addWidget(cbDistanciaMin[k], k + 1, 2);
        sg->addWidget(cbDistanciaMax[k], k + 1, 3);
    }
    edtDistancia[3]->setReadOnly(true); // the rest of the columns: only shown

    mLog = new QPlainTextEdit;
    mLog->setObjectName("mLog");
    mLog->setReadOnly(true);
    mLog->setMinimumWidth(330);
    btnConfirmar = makeConfirmButton(QStringLiteral("Calcular"));
    auto* limpiar = new QPushButton(QStringLiteral("Limpiar"));
    limpiar->setObjectName("Button1");
    auto* cancelar = new QPushButton(QStringLiteral("Cancelar"));
    cancelar->setObjectName("BitBtn1");
    keepDuringWork({cancelar});

    files.grid->addWidget(new QLabel(QStringLiteral("Prefijo:")), 2, 0);
    files.grid->addWidget(edtprefijo, 2, 1, Qt::AlignLeft);
    auto* form = new QGridLayout;
    form->addWidget(cbGAuto, 0, 0, 1, 2);
    form->addWidget(new QLabel(QStringLiteral("Bloques Columnas Var.(%):")), 1, 0);
    form->addWidget(edtVariacion, 1, 1);
    form->addWidget(new QLabel(QStringLiteral("Máxima Columnas:")), 2, 0);
    form->addWidget(edtColumnas, 2, 1);
    auto* settings = new QHBoxLayout;
    settings->addLayout(form);
    settings->addWidget(criterio);
    settings->addWidget(Mvariacion);
    auto* left = new QVBoxLayout;
    left->addLayout(files.grid);
    left->addLayout(settings);
    left->addWidget(cbDistPorcentaje);
    left->addWidget(mDistancias);
    left->addWidget(cbAjusteDist);
    left->addWidget(stages);
    left->addStretch();
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(btnConfirmar);
    buttons->addWidget(limpiar);
    buttons->addWidget(cancelar);
    auto* right = new QVBoxLayout;
    right->addWidget(mLog, 1);
    right->addLayout(buttons);
    auto* h = new QHBoxLayout(this);
    h->addLayout(left);
    h->addLayout(right, 1);

    connect(files.entrada, &QPushButton::clicked, this, &TFrmDifInteligente::btnEntradaClick);
    connect(files.salida, &QPushButton::clicked, this, &TFrmDifInteligente::btnSalidaClick);
    connect(cbGAuto, &QCheckBox::clicked, this, &TFrmDifInteligente::cbGAutoClick);
    connect(cbDistPorcentaje, &QCheckBox::clicked, this,
            &TFrmDifInteligente::cbDistPorcentajeClick);
    connect(btnConfirmar, &QPushButton::clicked, this, &TFrmDifInteligente::btnConfirmarClick);
    connect(limpiar, &QPushButton::clicked, this, &TFrmDifInteligente::Button1Click);
    connect(cancelar, &QPushButton::clicked, this, &TFrmDifInteligente::BitBtn1Click);
}

// Reads the chosen file into a fresh SmartInput under a wait cursor; on failure both the input and
// its path are cleared, so Calcular refuses to start until a file loads.
void TFrmDifInteligente::btnEntradaClick() {
    const QString file = chooseInputFile(this);
    if (file.isEmpty()) return;
    m_lastFolder = QFileInfo(file).absolutePath();
    lFicheroEntrada->setText(QFileInfo(file).fileName());
    mLog->clear();
    QApplication::setOverrideCursor(Qt::WaitCursor);
    try {
        m_input = std::make_shared<const SmartInput>(readSmartInput(toPath(file)));
        m_inputPath = file;
    } catch (const std::exception& e) {
        // The override cursor must be restored on this path too, because the return skips the
        // restore below.
        QApplication::restoreOverrideCursor();
        m_input.reset();
        m_inputPath.clear();
        Dialogs::message(this, qs(e.what()));
        return;
    }
    QApplication::restoreOverrideCursor();
    mLog->appendPlainText(QStringLiteral("Columnas leídas: %1").arg(m_input->size()));
}

// Only records the output path; Calcular insists on it unless the automatic process is ticked.
void TFrmDifInteligente::btnSalidaClick() {
    const QString file = chooseOutputFile(this, lFicheroSalida);
    if (file.isEmpty()) return;
    m_lastFolder = QFileInfo(file).absolutePath();
    m_outputPath = file;
}

// Fills the memo with the list file's lines from the program folder; on a FileError it shows the
// message, leaves the memo as it was and returns false.
bool TFrmDifInteligente::loadList(QPlainTextEdit* memo, const char* file) {
    try {
        const auto lines = readListFile(m_camino / file);
        QStringList text;
        for (const auto& l : lines)
            text << qs(l);
        memo->setPlainText(text.join('\n'));
        return true;
    } catch (const FileError& e) {
        Dialogs::message(this, qs(e.what()));
        return false;
    }
}

void TFrmDifInteligente::cbGAutoClick() {
    // ticked or not, the list stays in view once the box was clicked
    Mvariacion->setVisible(true);
    loadList(Mvariacion, "variaciones.txt");
    // setChecked does not emit clicked, so the percentage slot is called by hand to show and load
    // the pattern list that automatic mode turns on.
    if (!cbDistPorcentaje->isChecked()) {
        cbDistPorcentaje->setChecked(true);
        cbDistPorcentajeClick();
    }
}

// Each click reloads the pattern list from its file, replacing whatever the memo held, whether the
// box was ticked or unticked; unticking also clears the adjustment box, which a run only honours
// together with the patterns.
void TFrmDifInteligente::cbDistPorcentajeClick() {
    mDistancias->setVisible(cbDistPorcentaje->isChecked());
    loadList(mDistancias, "PorcentajesDistancias.txt");
    if (!cbDistPorcentaje->isChecked()) cbAjusteDist->setChecked(false);
}

void TFrmDifInteligente::Button1Click() {
    mLog->clear();
}

// Raises the shared flag that the running worker's RunControl reads; the next run lowers it again
// before starting.
void TFrmDifInteligente::BitBtn1Click() {
    *m_stop = true;
}

// Runs on the UI thread for each report: writes back the stage sizes and minimums the run used,
// the variation text only in automatic mode, and appends the report's log lines.
void TFrmDifInteligente::showRun(const SmartRunReport& report) {
    if (cbGAuto->isChecked()) edtVariacion->setText(qs(report.variationText));
    for (int k = 0; k < 4; ++k) {
        edtDistancia[k]->setText(QString::number(report.run.sizes[static_cast<std::size_t>(k)]));
        cbDistanciaMin[k]->setCurrentText(
            QString::number(report.run.minimum[static_cast<std::size_t>(k)]));
    }
    for (const auto& line : report.log)
        mLog->appendPlainText(qs(line));
}

// Starts one run: ignores the click while one is running, needs a loaded input, snapshots every
// field into SmartSettings, validates it, and hands copies to a worker so no widget is read off
// the UI thread.
void TFrmDifInteligente::btnConfirmarClick() {
    if (m_work.isRunning()) return;
    if (!m_input) {
        Dialogs::message(this, QStringLiteral("Seleccione antes el fichero de entrada."));
        return;
    }
    SmartSettings s;
    s.columnsText = ss(edtColumnas->text());
    s.variationText = ss(edtVariacion->text());
    s.leastDeviation = m_byDeviation->isChecked();
    s.automatic = cbGAuto->isChecked();
    s.variations = plainLines(Mvariacion);
    s.byPatterns = cbDistPorcentaje->isChecked();
    s.patterns = plainLines(mDistancias);
    s.adjust = s.byPatterns && cbAjusteDist->isChecked();
    for (int k = 0; k < 4; ++k) {
        // Every stage, the read-only last one included, must hold an integer; the first that does
        // not gets the focus and nothing starts.
        const auto size = parseInteger(ss(edtDistancia[k]->text()));
        if (!size) {
            Dialogs::message(this, QStringLiteral("El tamaño de cada tramo debe ser un número."));
            edtDistancia[k]->setFocus();
            return;
        }
        s.sizes[static_cast<std::size_t>(k)] = *size;
        s.minimum[static_cast<std::size_t>(k)] = cbDistanciaMin[k]->currentText().toInt();
        s.maximum[static_cast<std::size_t>(k)] = cbDistanciaMax[k]->currentText().toInt();
    }
    s.input = toPath(m_inputPath);
    s.output = toPath(m_outputPath);
    s.autoFolder = toPath(m_lastFolder);
    s.prefix = ss(edtprefijo->text());
    // the lists' files in the program folder are never written over
    s.listFiles = {m_camino / "variaciones.txt", m_camino / "PorcentajesDistancias.txt"};
    try {
        // Validation runs on a one-shot copy: in automatic mode it takes the first listed
        // variation as its variation text, so with variations 2, 5 and 10 the check runs as a
        // plain run with 2.
        SmartSettings first = s;
        if (s.automatic && !s.variations.empty()) first.variationText = s.variations.front();
        first.automatic = false;
        checkSmartSettings(first);
    } catch (const SmartError& e) {
        Dialogs::message(this, qs(e.what()));
        (std::string(e.what()).rfind("Indique", 0) == 0 ? edtColumnas : edtVariacion)->setFocus();
        return;
    }
    if (!s.automatic && m_outputPath.isEmpty()) {
        Dialogs::message(this, QStringLiteral("Seleccione antes el fichero de salida."));
        return;
    }
    // The list fills with the patterns the adjustment makes; a failed run
    // gives back the one the player had.
    const QString patternsBefore = mDistancias->toPlainText();
    if (s.adjust) mDistancias->clear();
    *m_stop = false;
    btnConfirmar->setEnabled(false);
    beginWork();
    // Copies of the shared pointers keep the input and the stop flag alive for the worker
    // independently of the dialog.
    const std::shared_ptr<const SmartInput> input = m_input;
    const std::shared_ptr<std::atomic<bool>> stop = m_stop;
    // The guarded pointer goes null if the dialog is destroyed, so progress is dropped rather than
    // delivered to a dead object.
    QPointer<TFrmDifInteligente> self(this);
    m_work = runWork(
        [input, s, stop, self] {
            SmartRunResult result;
            RunControl control({}, stop.get());
            try {
                result.outcome =
                    runSmartDifferences(*input, s, control, [self](const SmartRunReport& r) {
                        // Checked twice, before posting and again when the queued call runs on the
                        // dialog's thread, since the dialog may go in between.
                        if (self)
                            QMetaObject::invokeMethod(self, [self, r] {
                                if (self) self->showRun(r);
                            });
                    });
            } catch (const std::exception& e) {
                // Any exception becomes the result's error text, so the handler below receives
                // failures as plain values.
                result.error = e.what();
            }
            return result;
        },
        [this, adjust = s.adjust, patternsBefore](const SmartRunResult& result) {
            endWork();
            if (m_closing) return;
            btnConfirmar->setEnabled(true);
            // With adjustment, a failed run puts back the patterns saved before the run; a
            // successful one shows the patterns the run ends with, one per line.
            if (adjust && !result.error.empty()) {
                mDistancias->setPlainText(patternsBefore);
            } else if (adjust) {
                QStringList lines;
                for (const auto& l : result.outcome.patternsAfter)
                    lines << qs(l);
                mDistancias->setPlainText(lines.join('\n'));
            }
            if (!result.error.empty()) {
                Dialogs::message(this, qs(result.error));
            } else {
                // The end marker only follows an error-free run; runFinished is emitted either way
                // unless the dialog is closing.
                mLog->appendPlainText(QStringLiteral("*** F I N ***"));
            }
            emit runFinished();
        },
        [this, adjust = s.adjust, patternsBefore] {
            // This path re-enables Calcular and, with adjustment, restores the saved patterns,
            // leaving the log untouched.
            btnConfirmar->setEnabled(true);
            if (adjust) mDistancias->setPlainText(patternsBefore);
        });
}

} // namespace trivenca::ui
