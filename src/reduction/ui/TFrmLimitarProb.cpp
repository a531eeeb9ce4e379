/*
 * Builds the "Limitar por Probabilidad" window and runs its limit on a worker thread. The user
 * picks an input file, whose columns are read once only to count them, and an output path. In
 * multi-file mode the user also gets a list of the .txt files beside the input, and clicking an
 * entry drops it. Confirm parses the limits, reads the probabilities from the grid and hands
 * copies of everything to runWork, which calls limitFile once per input and gathers each file's
 * log lines. The done callback restores the window and shows the log, and the cancel button sets
 * the shared stop flag during a run or closes the window otherwise.
 */
#include "reduction/ui/TFrmLimitarProb.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QStatusBar>
#include <QVBoxLayout>

#include "common/Numbers.h"
#include "common/TextFile.h"
#include "reduction/ui/ToolWindowParts.h"
#include "simulation/ui/ValuationGrid.h"
#include "ui/Background.h"
#include "ui/ColumnMemo.h"
#include "ui/Dialogs.h"
#include "ui/Text.h"

namespace trivenca::ui {

namespace {

// Carried from the worker to the window: the log lines of every file processed, in order, and the
// text of the exception that ended the loop, empty when none did.
struct LimitRun {
    std::vector<std::string> log;
    std::string error;
};

} // namespace

TFrmLimitarProb::TFrmLimitarProb(QWidget& parent)
    : WorkDialog(parent, QStringLiteral("FrmLimitarProb"),
                 QStringLiteral("Limitar por Probabilidad")) {
    m_grid = makeProbabilityGrid();
    const FileRows files = makeFileRows();
    lFicheroEntrada = files.input;
    lFicheroSalida = files.output;
    cbProbabilidad = new QComboBox;
    cbProbabilidad->setObjectName("cbProbabilidad");
    // The list offers 1 to 100 with 90 preselected; the same range is checked again when the text
    // is parsed in btnConfirmarClick.
    for (int i = 1; i <= 100; ++i)
        cbProbabilidad->addItem(QString::number(i));
    cbProbabilidad->setCurrentText(QStringLiteral("90"));
    edtMaxCol = new QLineEdit(QStringLiteral("0"));
    edtMaxCol->setObjectName("edtMaxCol");
    edtMaxCol->setToolTip(QStringLiteral("0 para no limitar"));
    edtMinPRM = new QLineEdit(QStringLiteral("-3000"));
    edtMinPRM->setObjectName("edtMinPRM");
    edtMaxPRM = new QLineEdit(QStringLiteral("0"));
    edtMaxPRM->setObjectName("edtMaxPRM");
    cbInformar = new QCheckBox(QStringLiteral("Informar en fichero probabilidad acumulada"));
    cbInformar->setObjectName("cbInformar");
    cbMulti = new QCheckBox(QStringLiteral("MultiFichero"));
    cbMulti->setObjectName("cbMulti");
    fbFicheros = new QListWidget;
    fbFicheros->setObjectName("fbFicheros");
    fbFicheros->setToolTip(QStringLiteral("Pulse un fichero para quitarlo de la lista"));
    // Shown only while MultiFichero is ticked; cbMultiClick keeps the two in step.
    fbFicheros->setVisible(false);
    btnConfirmar = makeConfirmButton(QStringLiteral("Confirmar"));
    auto* cancelar = new QPushButton(QStringLiteral("Cancelar"));
    cancelar->setObjectName("BitBtn2");
    // Cancelar stays usable while the window is busy, because during a run it is what sets the
    // stop flag.
    keepDuringWork({cancelar});
    Memo1 = makeLogMemo();
    bar = makeStatusBar();

    auto* limits = new QGridLayout;
    limits->addWidget(new QLabel(QStringLiteral("Limitar probabilidad al ....")), 0, 0);
    auto* percent = new QHBoxLayout;
    percent->addWidget(cbProbabilidad);
    percent->addWidget(new QLabel(QStringLiteral("porciento")));
    percent->addStretch();
    limits->addLayout(percent, 0, 1, 1, 2);
    limits->addWidget(new QLabel(QStringLiteral("Máximo Columnas")), 1, 0);
    limits->addWidget(edtMaxCol, 1, 1);
    limits->addWidget(new QLabel(QStringLiteral("Rango Premio (ln)")), 2, 0);
    limits->addWidget(edtMinPRM, 2, 1);
    limits->addWidget(edtMaxPRM, 2, 2);
    limits->addWidget(cbInformar, 3, 0, 1, 3);
    limits->addWidget(cbMulti, 4, 0, 1, 3);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btnConfirmar);
    buttons->addWidget(cancelar);
    auto* right = new QVBoxLayout;
    right->addLayout(files.grid);
    right->addLayout(limits);
    right->addWidget(fbFicheros, 1);
    right->addWidget(Memo1, 2);
    right->addLayout(buttons);
    auto* top = new QHBoxLayout;
    top->addLayout(gridWithFileName(m_grid));
    top->addLayout(right, 1);
    auto* v = new QVBoxLayout(this);
    v->addLayout(top, 1);
    v->addWidget(bar);
    Memo1->setMinimumWidth(380);

    connect(files.entrada, &QPushButton::clicked, this, &TFrmLimitarProb::btnEntradaClick);
    connect(files.salida, &QPushButton::clicked, this, &TFrmLimitarProb::btnSalidaClick);
    connect(cbMulti, &QCheckBox::clicked, this, &TFrmLimitarProb::cbMultiClick);
    connect(fbFicheros, &QListWidget::itemClicked, this, &TFrmLimitarProb::fbFicherosClick);
    connect(btnConfirmar, &QPushButton::clicked, this, &TFrmLimitarProb::btnConfirmarClick);
    connect(cancelar, &QPushButton::clicked, this, &TFrmLimitarProb::BitBtn2Click);
}

void TFrmLimitarProb::btnEntradaClick() {
    const QString file = chooseInputFile(this);
    if (file.isEmpty()) return;
    // m_input and the label change before the file is read, so they keep the new choice even when
    // the read throws.
    m_input = file;
    lFicheroEntrada->setText(QDir::toNativeSeparators(QFileInfo(file).absolutePath()));
    bar->showMessage(QStringLiteral("Leyendo fichero..."));
    QApplication::setOverrideCursor(Qt::WaitCursor);
    try {
        // The columns are read here only to report how many there are; btnConfirmarClick hands the
        // path, not these columns, to the worker.
        const auto columns = readProbabilityColumns(toPath(file));
        bar->showMessage(QStringLiteral("%1 columnas leídas.").arg(columns.size()));
    } catch (const std::exception& e) {
        bar->clearMessage();
        QApplication::restoreOverrideCursor();
        Dialogs::message(this, qs(e.what()));
        return;
    }
    QApplication::restoreOverrideCursor();
    // In multi-file mode the list follows the folder of the newly chosen input.
    if (cbMulti->isChecked()) fillFolderList();
}

void TFrmLimitarProb::btnSalidaClick() {
    const QString file = chooseOutputFile(this, lFicheroSalida);
    if (!file.isEmpty()) m_output = file;
}

void TFrmLimitarProb::fillFolderList() {
    // The list is rebuilt from scratch, so files removed earlier by clicking come back whenever it
    // is refilled.
    fbFicheros->clear();
    if (m_input.isEmpty()) return;
    const QDir dir = QFileInfo(m_input).absoluteDir();
    // Only regular .txt files, sorted by name; the input itself is among them when its name ends
    // in .txt. The full path goes into Qt::UserRole for btnConfirmarClick to read.
    for (const QString& name : dir.entryList({QStringLiteral("*.txt")}, QDir::Files, QDir::Name)) {
        auto* item = new QListWidgetItem(name, fbFicheros);
        item->setData(Qt::UserRole, dir.absoluteFilePath(name));
    }
}

void TFrmLimitarProb::cbMultiClick() {
    fbFicheros->setVisible(cbMulti->isChecked());
    if (cbMulti->isChecked()) fillFolderList();
}

void TFrmLimitarProb::fbFicherosClick(QListWidgetItem* item) {
    // takeItem detaches the row and hands back its ownership, so the item is deleted here; that
    // file then takes no part in the next run.
    delete fbFicheros->takeItem(fbFicheros->row(item));
}

void TFrmLimitarProb::BitBtn2Click() {
    // While the worker runs, the button only asks it to stop; the window stays open until the done
    // callback.
    if (m_work.isRunning())
        *m_stop = true;
    else
        reject();
}

void TFrmLimitarProb::btnConfirmarClick() {
    // A second run never starts while one is active.
    if (m_work.isRunning()) return;
    std::vector<std::filesystem::path> inputs;
    // In multi-file mode the entries left in the list are the inputs and m_input is not added on
    // its own; an emptied list stops with the message below.
    if (cbMulti->isChecked()) {
        for (int i = 0; i < fbFicheros->count(); ++i)
            inputs.push_back(toPath(fbFicheros->item(i)->data(Qt::UserRole).toString()));
    } else if (!m_input.isEmpty()) {
        inputs.push_back(toPath(m_input));
    }
    if (inputs.empty() || m_output.isEmpty()) {
        Dialogs::message(this, QStringLiteral("Seleccione el fichero de entrada y el de salida."));
        return;
    }
    LimitSettings s;
    const auto maxCol = parseInteger(ss(edtMaxCol->text()));
    const auto minLn = parseDecimal(ss(edtMinPRM->text()));
    const auto maxLn = parseDecimal(ss(edtMaxPRM->text()));
    const auto percent = parseInteger(ss(cbProbabilidad->currentText()));
    // Each field must parse; the column maximum may be 0, meaning no limit, but not negative, and
    // the percentage must lie in 1..100, so "-5" columns or a percentage of "0" both stop here.
    if (!maxCol || *maxCol < 0 || !minLn || !maxLn || !percent || *percent < 1 || *percent > 100) {
        Dialogs::message(this, QStringLiteral("Revise el porcentaje, el máximo de columnas y el "
                                              "rango: deben ser números."));
        return;
    }
    s.percent = *percent;
    s.maxColumns = *maxCol;
    s.minLn = *minLn;
    s.maxLn = *maxLn;
    s.reportCumulative = cbInformar->isChecked();
    // With no probabilities from the grid the run is abandoned without a message from this method.
    const auto p = gridProbabilities(*m_grid);
    if (!p) return;
    Memo1->clear();
    *m_stop = false;
    btnConfirmar->setEnabled(false);
    beginWork();
    const bool multi = cbMulti->isChecked();
    const std::filesystem::path output = toPath(m_output);
    // The worker holds its own copy of the flag's shared pointer, so the atomic outlives the
    // window if need be, and gets the status bar as a QPointer, which reads null once the bar is
    // destroyed.
    const std::shared_ptr<std::atomic<bool>> stop = m_stop;
    QPointer<QStatusBar> status = bar;
    m_work = runWork(
        [inputs, output, multi, s, p = *p, stop, status] {
            LimitRun run;
            RunControl control(statusProgress(status), stop.get());
            try {
                // One output path per input, indexed in step with inputs.
                const auto outputs = limitOutputPaths(output, inputs, multi);
                for (std::size_t i = 0; i < inputs.size(); ++i) {
                    const auto& in = inputs[i];
                    const auto& out = outputs[i];
                    const LimitResult r = limitFile(in, out, p, s, control);
                    const auto log = limitLog(r, pathText(out.filename()));
                    run.log.insert(run.log.end(), log.begin(), log.end());
                    // A cancelled file ends the loop: later inputs are skipped, while the lines
                    // logged so far are kept.
                    if (r.cancelled) break;
                }
            } catch (const std::exception& e) {
                run.error = e.what();
            }
            return run;
        },
        [this](const LimitRun& run) {
            // endWork comes first so the busy state ends even when the window is closing; after
            // that no widget is touched if m_closing is set.
            endWork();
            if (m_closing) return;
            btnConfirmar->setEnabled(true);
            bar->clearMessage();
            setMemoLines(Memo1, run.log);
            if (!run.error.empty()) Dialogs::message(this, qs(run.error));
            emit runFinished();
        },
        [this] {
            btnConfirmar->setEnabled(true);
            bar->clearMessage();
        });
}

} // namespace trivenca::ui
