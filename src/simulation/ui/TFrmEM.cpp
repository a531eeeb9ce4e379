/*
 * A non-modal window computes and writes expected-value (E.M.) rankings of simulation columns. In
 * calculation mode a queue of column files is run one at a time. Each file's computation runs on a
 * worker thread with a shared stop flag. Its result is then ranked and written on a second worker,
 * and that write's completion starts the next file, so one work spans the whole queue. In the
 * other mode, partial data files picked in a small dialog are joined and written through the same
 * write path. `m_data` holds the latest result and `m_written` records whether it has been saved.
 */
#include "simulation/ui/TFrmEM.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QStatusBar>
#include <QVBoxLayout>

#include "common/AtomicFileWriter.h"
#include "common/Numbers.h"
#include "common/OutputFiles.h"
#include "common/TextFile.h"
#include "settings/ProgramSettings.h"
#include "simulation/SimulationColumns.h"
#include "simulation/ui/ValuationGrid.h"
#include "ui/Background.h"
#include "ui/Dialogs.h"
#include "ui/ManualWindow.h"
#include "ui/Text.h"

namespace trivenca::ui {

namespace {
// Captions hold accented letters, so literals are read as UTF-8.
QString u8(const char* s) {
    return QString::fromUtf8(s);
}
// Creates a fixed-width edit box with an object name; width defaults to 60 pixels.
QLineEdit* edit(const char* name, const QString& text, int width = 60) {
    auto* e = new QLineEdit(text);
    e->setObjectName(name);
    e->setFixedWidth(width);
    return e;
}
QCheckBox* box(const char* name, const QString& caption, bool checked) {
    auto* b = new QCheckBox(caption);
    b->setObjectName(name);
    b->setChecked(checked);
    return b;
}
} // namespace

// Builds every control for both modes; the mode only hides or disables the parts it does not use.
TFrmEM::TFrmEM(QWidget& parent, const ProgramSettings& settings, Mode mode)
    : WorkDialog(parent, QStringLiteral("FrmEM"), u8("Cálculo E.M. de todos los Premios")),
      m_settings(settings), m_mode(mode) {
    setModal(false);
    // autoDefault is off so pressing Enter in an edit box does not trigger one of these buttons.
    const auto button = [this](const char* name, const char* caption) {
        auto* b = new QPushButton(u8(caption));
        b->setObjectName(name);
        b->setAutoDefault(false);
        return b;
    };
    btnEntrada = button("btnEntrada", "Entrada:");
    auto* salida = button("btnSalida", "Salida:");
    lFicheroEntrada = new QLabel(QStringLiteral("(falta seleccionar)"));
    lFicheroEntrada->setObjectName("lFicheroEntrada");
    lFicheroSalida = new QLabel(QStringLiteral("(falta seleccionar)"));
    lFicheroSalida->setObjectName("lFicheroSalida");
    connect(btnEntrada, &QPushButton::clicked, this, &TFrmEM::btnEntradaClick);
    connect(salida, &QPushButton::clicked, this, &TFrmEM::btnSalidaClick);
    auto* files = new QGridLayout;
    files->addWidget(btnEntrada, 0, 0);
    files->addWidget(lFicheroEntrada, 0, 1);
    files->addWidget(salida, 1, 0);
    files->addWidget(lFicheroSalida, 1, 1);
    files->setColumnStretch(1, 1);

    m_public =
        new ValuationGrid(QStringLiteral(" Val. Apostadas "), "AP", "sbAbrir", 14, "50", "25");
    m_real = new ValuationGrid(QStringLiteral(" Val. Real "), "R", "SpeedButton1", 14, "50", "25");

    auto* money = new QGroupBox(QStringLiteral("Premios"));
    auto* mg = new QGridLayout(money);
    // Falls back to 11000000 takings and a price of "0,5" (decimal comma) when the program
    // settings leave them empty.
    edtRecaudacion =
        edit("edtRecaudacion",
             settings.takings.empty() ? QStringLiteral("11000000") : qs(settings.takings), 90);
    edtPrecioApuesta = edit("edtPrecioApuesta", settings.betPrice.empty() ? QStringLiteral("0,5")
                                                                          : qs(settings.betPrice));
    mg->addWidget(new QLabel(u8("Recaudación")), 0, 0);
    mg->addWidget(edtRecaudacion, 0, 1);
    mg->addWidget(new QLabel(QStringLiteral("Precio Apuesta")), 1, 0);
    mg->addWidget(edtPrecioApuesta, 1, 1);
    cbSumarUnAcertante = box("cbSumarUnAcertante", QStringLiteral("+1 acertantes"), true);
    mg->addWidget(cbSumarUnAcertante, 2, 0, 1, 2);
    mg->addWidget(new QLabel(u8("Se considera que la apuesta vale 1€")), 3, 0, 1, 2);
    auto* catRow = new QHBoxLayout;
    const char* catNames[] = {"cb14", "cb13", "cb12", "cb11", "cb10"};
    // Category boxes run from 14 down to 10: k = 0 is captioned "14" and k = 4 is captioned "10";
    // all start ticked.
    for (int k = 0; k < 5; ++k) {
        m_cat[k] = box(catNames[k], QString::number(14 - k), true);
        catRow->addWidget(m_cat[k]);
    }
    mg->addWidget(new QLabel(QStringLiteral("E.M. de")), 4, 0, 1, 2);
    mg->addLayout(catRow, 5, 0, 1, 2);
    auto* distRow = new QGridLayout;
    // Distances 0 to 4, with 0, 1 and 2 ticked at start, laid out two per row, e.g. d = 3 goes to
    // row 1, column 1.
    for (int d = 0; d < 5; ++d) {
        m_dist[d] = box(QStringLiteral("cbD%1").arg(d).toLatin1().constData(),
                        QStringLiteral("Distancia %1").arg(d), d <= 2);
        distRow->addWidget(m_dist[d], d / 2, d % 2);
        // the probability sums must be computed again
        connect(m_dist[d], &QCheckBox::clicked, this, [this] {
            // In calculation mode, any change to a distance box makes the current result stale, so
            // it can no longer be saved with Grabar.
            if (m_mode == Calculo) btnGrabar->setEnabled(false);
        });
    }
    mg->addWidget(new QLabel(QStringLiteral("Suma Probabilidades")), 6, 0, 1, 2);
    mg->addLayout(distRow, 7, 0, 1, 2);
    mg->setRowStretch(8, 1);

    auto* weights = new QGroupBox(QStringLiteral("Ponderación"));
    auto* wg = new QGridLayout(weights);
    edtPProb = edit("edtPProb", QStringLiteral("58"), 40);
    edtPEM = edit("edtPEM", QStringLiteral("32"), 40);
    edtPPremio = edit("edtPPremio", QStringLiteral("10"), 40);
    cbOrdenProb = box("cbOrdenProb", QStringLiteral("Ordenar"), true);
    cbOrdenEM = box("cbOrdenEM", QStringLiteral("Ordenar"), true);
    cbOrdenPRM = box("cbOrdenPRM", QStringLiteral("Ordenar"), true);
    wg->addWidget(new QLabel(QStringLiteral("Probabilidad")), 0, 0);
    wg->addWidget(edtPProb, 0, 1);
    wg->addWidget(cbOrdenProb, 0, 2);
    wg->addWidget(new QLabel(QStringLiteral("E.M.")), 1, 0);
    wg->addWidget(edtPEM, 1, 1);
    wg->addWidget(cbOrdenEM, 1, 2);
    wg->addWidget(new QLabel(QStringLiteral("Premio")), 2, 0);
    wg->addWidget(edtPPremio, 2, 1);
    wg->addWidget(cbOrdenPRM, 2, 2);

    auto* filters = new QGroupBox(QStringLiteral("Filtros "));
    auto* fg = new QGridLayout(filters);
    edtIni = edit("edtIni", QStringLiteral("0"));
    edtFin = edit("edtFin", QStringLiteral("99999"));
    edtAcIni = edit("edtAcIni", QStringLiteral("0"));
    edtAcFin = edit("edtAcFin", QStringLiteral("99999"));
    cbPuntMinimo = box("cbPuntMinimo", u8("Puntuación Mín."), false);
    edtPuntMin = edit("edtPuntMin", QStringLiteral("0"));
    connect(edtPuntMin, &QLineEdit::editingFinished, this, [this] {
        // An unreadable minimum score is reset to 0 once editing ends, so readOutput never sees
        // invalid text there.
        if (!parseDecimal(ss(edtPuntMin->text()))) edtPuntMin->setText(QStringLiteral("0"));
    });
    edtMaxColumna = edit("edtMaxColumna", QString(), 80);
    cbProbPos = box("cbProbPos", u8("Sólo valores de Probabilidad +"), false);
    fg->addWidget(new QLabel(QStringLiteral("E.M.")), 0, 0);
    fg->addWidget(edtIni, 0, 1);
    fg->addWidget(edtFin, 0, 2);
    fg->addWidget(new QLabel(QStringLiteral("Acert.")), 1, 0);
    fg->addWidget(edtAcIni, 1, 1);
    fg->addWidget(edtAcFin, 1, 2);
    fg->addWidget(cbPuntMinimo, 2, 0, 1, 2);
    fg->addWidget(edtPuntMin, 2, 2);
    fg->addWidget(new QLabel(QStringLiteral("Máxima Columnas:")), 3, 0, 1, 2);
    fg->addWidget(edtMaxColumna, 3, 2);
    fg->addWidget(cbProbPos, 4, 0, 1, 3);

    cbAnadirEm = box("cbAnadirEm", u8("Añadir Información al Fichero"), false);
    cbAutor = box("cbAutor", QStringLiteral("Generar Fichero de Datos"), false);
    cbMulti = box("cbMulti", QStringLiteral("MultiFichero"), false);
    connect(cbMulti, &QCheckBox::clicked, this, &TFrmEM::cbMultiClick);
    fbFicheros = new QListWidget;
    fbFicheros->setObjectName("fbFicheros");
    fbFicheros->hide();
    fbFicheros->setMaximumHeight(120);

    btnConfirmar = button("btnConfirmar", "Calcular");
    btnConfirmar->setEnabled(false);
    btnCancelar = button("btnCancelar", "Parar");
    btnCancelar->setEnabled(false);
    // Parar is kept out of what a work disables, so a running calculation can still be stopped.
    keepDuringWork({btnCancelar});
    btnGrabar = button("btnGrabar", "Grabar");
    btnGrabar->setEnabled(false);
    btnCargarFicheros = button("btnCargarFicheros", "Cargar Ficheros");
    connect(btnConfirmar, &QPushButton::clicked, this, &TFrmEM::btnConfirmarClick);
    connect(btnCancelar, &QPushButton::clicked, this, &TFrmEM::btnCancelarClick);
    connect(btnGrabar, &QPushButton::clicked, this, &TFrmEM::btnGrabarClick);
    connect(btnCargarFicheros, &QPushButton::clicked, this, &TFrmEM::btnCargarFicherosClick);
    // "Calcular" waits for the column file and both percentage files
    connect(m_public, &ValuationGrid::loaded, this, [this] {
        m_publicLoaded = true;
        btnConfirmar->setEnabled(readyToRun());
    });
    connect(m_real, &ValuationGrid::loaded, this, [this] {
        m_realLoaded = true;
        btnConfirmar->setEnabled(readyToRun());
    });

    Memo = new QPlainTextEdit;
    Memo->setObjectName("Memo");
    Memo->setSizeAdjustPolicy(QAbstractScrollArea::AdjustToContentsOnFirstShow);
    Memo->setReadOnly(true);
    Memo->setLineWrapMode(QPlainTextEdit::NoWrap);
    m_status = new QStatusBar;
    m_status->setSizeGripEnabled(false);
    m_gauge = new QProgressBar;
    m_gauge->setObjectName("Gauge");
    // Progress fractions are scaled by 1000 for this range, e.g. 0.25 shows as 250.
    m_gauge->setRange(0, 1000);
    m_gauge->hide();
    m_status->addPermanentWidget(m_gauge);

    auto* right = new QVBoxLayout;
    right->addWidget(weights);
    right->addWidget(filters);
    right->addWidget(cbAnadirEm);
    right->addWidget(cbAutor);
    right->addWidget(cbMulti);
    right->addWidget(fbFicheros);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(btnConfirmar);
    buttons->addWidget(btnCancelar);
    buttons->addWidget(btnGrabar);
    buttons->addWidget(btnCargarFicheros);
    auto* help = button("SpeedButton2", "?");
    help->setToolTip(QStringLiteral("Ayuda de la pantalla"));
    help->setFixedWidth(30);
    keepDuringWork({help}); // the manual stays at hand during a run
    connect(help, &QPushButton::clicked, this, [this] {
        showManual(this, m_mode == Calculo ? QStringLiteral("calculo-em")
                                           : QStringLiteral("em-ficheros"));
    });
    buttons->addWidget(help);
    right->addLayout(buttons);
    right->addStretch(1);
    auto* top = new QHBoxLayout;
    top->addWidget(m_public);
    top->addWidget(m_real);
    top->addWidget(money);
    top->addLayout(right);
    auto* v = new QVBoxLayout(this);
    v->addLayout(files);
    v->addLayout(top);
    v->addWidget(Memo, 1);
    v->addWidget(m_status);

    // Joining files needs no column file, no bet percentages and no new calculation, so those
    // controls are hidden and the category and distance choices cannot be changed.
    if (mode == Calculo) {
        btnCargarFicheros->hide();
    } else {
        m_public->hide();
        btnEntrada->hide();
        lFicheroEntrada->hide();
        btnConfirmar->hide();
        btnCancelar->hide();
        cbAutor->hide();
        for (int k = 0; k < 5; ++k) {
            m_cat[k]->setEnabled(false);
            m_dist[k]->setEnabled(false);
        }
    }
    resize(1100, 680);
}

// Raises the stop flag and waits for both the calculation and the write, so no worker is still
// running when the window is destroyed.
TFrmEM::~TFrmEM() {
    *m_stop = true;
    m_run.waitForFinished();
    m_write.waitForFinished();
}

void TFrmEM::waitForWork() {
    m_run.waitForFinished();
    m_write.waitForFinished();
}

void TFrmEM::log(const QString& line) {
    Memo->appendPlainText(line);
}

// Reads the chosen file only to report odd characters and count columns; the calculation reads it
// again in computeNext.
void TFrmEM::btnEntradaClick() {
    const QString file = Dialogs::openFileName(this, QStringLiteral("Entrada"), QString(),
                                               QStringLiteral("txt|*.txt"));
    if (file.isEmpty()) return;
    m_status->showMessage(QStringLiteral("Tratando fichero..."));
    SimulationColumns cols;
    try {
        cols = readSimulationColumns(toPath(file));
    } catch (const FileError& e) {
        Dialogs::message(this, qs(e.what()));
        return;
    }
    // One message for all the odd characters, not one per character.
    if (cols.faultCount > 0) {
        QString text;
        for (const SignFault& f : cols.faults)
            text += qs(signFaultMessage(f)) + "\n";
        // The faults list can hold fewer entries than faultCount; the rest are summed up, e.g. 25
        // faults with 10 listed adds "... y 15".
        if (cols.faultCount > static_cast<std::int64_t>(cols.faults.size()))
            text += QStringLiteral("... y %1 caracteres más que no son signos.")
                        .arg(cols.faultCount - static_cast<std::int64_t>(cols.faults.size()));
        Dialogs::message(this, text.trimmed());
    }
    m_input = toPath(file);
    lFicheroEntrada->setText(QFileInfo(file).fileName());
    m_status->showMessage(QStringLiteral("Columnas leídas: %1").arg(cols.indexes.size()));
    // Fills the MultiFichero list with every .txt file in the input's folder, sorted by name.
    fbFicheros->clear();
    for (const QString& f : QDir(QFileInfo(file).absolutePath())
                                .entryList({QStringLiteral("*.txt")}, QDir::Files, QDir::Name))
        fbFicheros->addItem(f);
    btnConfirmar->setEnabled(readyToRun());
}

// Only calculation mode can run, and only after an input file and both valuation grids have been
// loaded.
bool TFrmEM::readyToRun() const {
    return m_mode == Calculo && !m_input.empty() && m_publicLoaded && m_realLoaded;
}

void TFrmEM::btnSalidaClick() {
    const QString file = Dialogs::saveFileName(this, QStringLiteral("Salida"), QString(),
                                               QStringLiteral("txt|*.txt"));
    if (file.isEmpty()) return;
    m_output = toPath(file);
    lFicheroSalida->setText(QFileInfo(file).fileName());
}

void TFrmEM::cbMultiClick() {
    fbFicheros->setVisible(cbMulti->isChecked());
}

// Returns nothing, with a message shown, when either percentage grid, the bet price or the takings
// is invalid.
std::optional<EmSettings> TFrmEM::readSettings() {
    EmSettings s;
    const auto pub = m_public->percents();
    if (!pub) return std::nullopt;
    const auto real = m_real->percents();
    if (!real) return std::nullopt;
    s.publicPercents = *pub;
    s.realPercents = *real;
    // A copy of the settings carrying this window's price, so the money figures use it without
    // changing the program's settings.
    ProgramSettings ps = m_settings;
    ps.betPrice = ss(edtPrecioApuesta->text());
    // the price is this window's own box: its message points here, not to
    // the settings window
    if (std::string problem = moneyFieldProblem(MoneyField::BetPrice, ps.betPrice);
        !problem.empty()) {
        problem[0] = 'E';
        Dialogs::message(this, qs(problem));
        return std::nullopt;
    }
    try {
        s.money = moneyFromSettings(ps, ss(edtRecaudacion->text()));
    } catch (const MoneyError& e) {
        Dialogs::message(this, qs(e.what()));
        return std::nullopt;
    }
    s.plusOneWinner = cbSumarUnAcertante->isChecked();
    for (int k = 0; k < 5; ++k) {
        s.categories[k] = m_cat[k]->isChecked();
        s.distances[k] = m_dist[k]->isChecked();
    }
    return s;
}

// Gathers the ranking and filter options; returns nothing, with a message shown, when a weight,
// range bound or column limit cannot be read.
std::optional<EmOutput> TFrmEM::readOutput() {
    EmOutput o;
    const auto b = parseInteger(ss(edtPProb->text()));
    const auto a = parseInteger(ss(edtPEM->text()));
    const auto p = parseInteger(ss(edtPPremio->text()));
    if (!b || !a || !p) {
        Dialogs::message(this, u8("Revise que la ponderación está informada de forma correcta"));
        return std::nullopt;
    }
    o.weightProb = *b;
    o.weightEm = *a;
    o.weightPrize = *p;
    o.orderProb = cbOrdenProb->isChecked();
    o.orderEm = cbOrdenEM->isChecked();
    o.orderPrize = cbOrdenPRM->isChecked();
    // An empty box takes the given default; unreadable text shows a message and gives no value.
    const auto number = [this](QLineEdit* e, double fallback) -> std::optional<double> {
        if (e->text().trimmed().isEmpty()) return fallback;
        const auto v = parseDecimal(ss(e->text()));
        if (!v)
            Dialogs::message(this, QStringLiteral("El valor '%1' no es un número.").arg(e->text()));
        return v;
    };
    // All four boxes are read before the check, so each bad one shows its own message.
    const auto lo = number(edtIni, 0), hi = number(edtFin, 99999), alo = number(edtAcIni, 0),
               ahi = number(edtAcFin, 99999);
    if (!lo || !hi || !alo || !ahi) return std::nullopt;
    o.emLow = *lo;
    o.emHigh = *hi;
    o.winnersLow = *alo;
    o.winnersHigh = *ahi;
    // The minimum score is only set when its box is ticked, and unreadable text counts as 0.
    if (cbPuntMinimo->isChecked()) o.minScore = parseDecimal(ss(edtPuntMin->text())).value_or(0);
    if (!edtMaxColumna->text().trimmed().isEmpty()) {
        const auto m = parseInteger(ss(edtMaxColumna->text()));
        if (!m) {
            Dialogs::message(
                this, QStringLiteral("El valor '%1' no es un número.").arg(edtMaxColumna->text()));
            return std::nullopt;
        }
        o.maxColumns = *m;
    }
    o.positiveProbOnly = cbProbPos->isChecked();
    o.addInformation = cbAnadirEm->isChecked();
    // A data file is only written in calculation mode, even when its box is ticked.
    o.dataFile = cbAutor->isChecked() && m_mode == Calculo;
    for (int k = 0; k < 5; ++k)
        o.categories[k] = m_cat[k]->isChecked();
    const auto real = m_real->percents();
    if (!real) return std::nullopt;
    o.realPercents = *real;
    return o;
}

// While running, only Parar is usable and the gauge is shown; Grabar is re-enabled by the
// completion callbacks, not here.
void TFrmEM::setRunning(bool running) {
    btnConfirmar->setEnabled(!running);
    btnCancelar->setEnabled(running);
    m_gauge->setVisible(running);
    if (running) btnGrabar->setEnabled(false);
}

void TFrmEM::btnConfirmarClick() {
    // Asks before recalculating only for a single file with a result still available to save.
    if (!cbMulti->isChecked() && btnGrabar->isEnabled() &&
        !Dialogs::question(this, u8("Ya ha realizaxo el cálculo, ¿ desea volver a calcular ?")))
        return;
    const auto s = readSettings();
    if (!s) return;
    m_runSettings = *s;
    m_queue.clear();
    if (cbMulti->isChecked()) {
        const QString folder = fromPath(m_input.parent_path());
        // The list is pushed in reverse, so taking from the back runs the files in list order:
        // items a, b, c are pushed as c, b, a and a runs first.
        for (int i = fbFicheros->count() - 1; i >= 0; --i)
            m_queue.push_back(toPath(folder + "/" + fbFicheros->item(i)->text()));
    } else {
        m_queue.push_back(m_input);
    }
    // An output that is one of the inputs, or that could not be written, is
    // refused before the long calculation rather than after it.
    if (!cbMulti->isChecked() &&
        !outputAllowed(m_output, {m_input},
                       cbAutor->isChecked() ? dataFilePath(m_input) : std::filesystem::path())) {
        m_queue.clear();
        return;
    }
    // One set of prize tables is shared by every file in the queue.
    m_tables = std::make_shared<PrizeTables>(); // built again for the first file
    // one work from the first file to the last one written: nothing the run
    // reads can change, and no second run can start, until it ends
    *m_stop = false;
    beginWork();
    computeNext();
}

// Runs the next queued file, or ends the work when the queue is empty or a stop was requested.
void TFrmEM::computeNext() {
    if (m_queue.empty() || *m_stop) {
        m_queue.clear();
        endWork();
        return;
    }
    const std::filesystem::path input = m_queue.back();
    m_queue.pop_back();
    SimulationColumns cols;
    try {
        cols = readSimulationColumns(input);
    } catch (const FileError& e) {
        m_queue.clear();
        endWork();
        Dialogs::message(this, qs(e.what()));
        return;
    }
    // The file is read again here, so changes since it was chosen are picked up.
    log(qs(logTime()) + QStringLiteral(" Procesando %1 columnas").arg(cols.indexes.size()));
    setRunning(true);
    m_status->showMessage(QStringLiteral("Cargando 14T"));
    // Called from the worker thread: the update is posted to the window's thread, an empty text
    // keeps the current message, and the fraction sets the gauge.
    const auto progress = [this](const std::string& text, double fraction) {
        QMetaObject::invokeMethod(
            this,
            [this, t = qs(text), fraction] {
                if (!t.isEmpty()) m_status->showMessage(t);
                m_gauge->setValue(static_cast<int>(fraction * 1000));
            },
            Qt::QueuedConnection);
    };
    // The worker gets copies and shared pointers only, never the window's members, which can
    // change while it runs.
    const EmSettings s = m_runSettings;
    const auto tables = m_tables;
    const auto stop = m_stop;
    auto columns = std::make_shared<SimulationColumns>(std::move(cols));
    m_run = runWork(
        [s, tables, stop, progress, columns, input] {
            RunControl control(progress, stop.get());
            auto data = std::make_shared<EmData>(
                computeExpectedValue(s, columns->indexes, columns->plenos, *tables, control));
            return Job{input, data};
        },
        [this](const Job& job) {
            // After the window has started closing, a finished run changes nothing.
            if (m_closing) return;
            setRunning(false);
            m_status->clearMessage();
            if (job.data->stopped) {
                log(qs(logTime()) + QStringLiteral(" Cálculo interrumpido."));
                m_queue.clear();
                endWork();
                // A stopped run keeps the previous result out of reach too, as it was during the
                // run.
                btnGrabar->setEnabled(false); // as during the run: nothing new to write
                return;
            }
            m_data = job.data;
            m_written = false;
            m_dataInput = job.input;
            log(qs(logTime()) + QStringLiteral(" Proceso Finalizado."));
            log(QStringLiteral("\t Puede Grabar los resultados o cambiar el filtro y/o Orden de "
                               "las columnas"));
            btnGrabar->setEnabled(true);
            emit runFinished();
            // Writing the result comes before the next file; its completion calls computeNext
            // again.
            write([this] { computeNext(); });
        },
        [this] { // told in a message; the files still queued are not run
            setRunning(false);
            m_status->clearMessage();
            m_queue.clear();
        });
}

// Refuses, with a message, an output or data file that equals one of the inputs, or an output that
// cannot be written.
bool TFrmEM::outputAllowed(const std::filesystem::path& output,
                           const std::vector<std::filesystem::path>& inputs,
                           const std::filesystem::path& dataFile) {
    try {
        refuseOutputOverInputs({output, dataFile}, inputs);
        checkOutputWritable(output);
    } catch (const FileError& e) {
        Dialogs::message(this, qs(e.what()));
        return false;
    }
    return true;
}

// Returns false when nothing was written: no result, an invalid option or a refused output; in
// each case the queue is dropped and the work ends.
bool TFrmEM::write(std::function<void()> then) {
    // With no result yet, nothing is read and no message is shown.
    const auto out = m_data ? readOutput() : std::nullopt;
    if (!out) {
        m_queue.clear();
        endWork();
        return false;
    }
    std::filesystem::path path = m_output;
    if (cbMulti->isChecked() && m_mode == Calculo) {
        // each file of the list gets its own output beside it
        path = m_dataInput.parent_path() / (m_dataInput.stem().string() + "_" +
                                            emDefaultOutput(m_dataInput, *out).filename().string());
    } else if (path.empty()) {
        // With no output chosen, a default name is derived and kept, so later saves reuse it.
        path = m_mode == Calculo ? emDefaultOutput(m_dataInput, *out)
                                 : emFilesDefaultOutput(m_dataInput, *out, ss(edtIni->text()));
        m_output = path;
        lFicheroSalida->setText(fromPath(path.filename()));
    }
    // the join reads every listed data file; a calculation its column file
    std::vector<std::filesystem::path> read = m_joined;
    if (m_mode == Calculo) read = {m_dataInput};
    if (!outputAllowed(path, read,
                       out->dataFile && m_mode == Calculo ? dataFilePath(m_dataInput)
                                                          : std::filesystem::path())) {
        // the result stays, to be written elsewhere with Grabar
        m_queue.clear();
        endWork();
        return false;
    }
    // Ranking and writing millions of lines takes seconds: off the UI thread,
    // with the commands that would touch the same result disabled.
    m_status->showMessage(QStringLiteral("Ordenando... Grabando..."));
    beginWork();
    btnGrabar->setEnabled(false);
    btnConfirmar->setEnabled(false);
    // The write works on its own references to the result and options, taken before the worker
    // starts.
    const auto data = m_data;
    const auto dataPath = dataFilePath(m_dataInput);
    const EmOutput o = *out;
    struct Outcome {
        EmWritten counts;
        std::string error;
    };
    m_write = runWork(
        [data, o, path, dataPath]() -> std::shared_ptr<Outcome> {
            auto r = std::make_shared<Outcome>();
            try {
                r->counts = rankAndWriteFiles(*data, o, path, dataPath);
            } catch (const FileError& e) {
                r->error = e.what();
            }
            return r;
        },
        [this, path, then](const std::shared_ptr<Outcome>& r) {
            // Completion callback: the commands come back; an error drops the queue, ends the work
            // and shows the message; on success the counts are logged, the result counts as saved
            // and the continuation runs, or the work ends when there is none.
            if (m_closing) return;
            m_status->clearMessage();
            btnGrabar->setEnabled(true);
            btnConfirmar->setEnabled(readyToRun());
            if (!r->error.empty()) {
                m_queue.clear();
                endWork();
                Dialogs::message(this, qs(r->error));
                return;
            }
            for (const auto& line : emWriteLog(r->counts, pathText(path)))
                log(qs(line));
            m_written = true;
            emit written();
            if (then)
                then();
            else
                endWork();
        },
        [this] { // told in a message; the result stays to be written again
            // Failure callback: as with an error, the queue goes and the work ends, but the result
            // stays available for Grabar.
            if (m_closing) return;
            m_queue.clear();
            m_status->clearMessage();
            btnGrabar->setEnabled(true);
            btnConfirmar->setEnabled(readyToRun());
            endWork();
        });
    return true;
}

void TFrmEM::btnGrabarClick() {
    // A manual save has no continuation, so the work ends once the file is written.
    write();
}

void TFrmEM::btnCancelarClick() {
    *m_stop = true;
    btnCancelar->setEnabled(false);
}

// Joins the partial data files chosen in the picker, reading their paths back from the memo one
// per line; the last file becomes the base for the default output name.
void TFrmEM::btnCargarFicherosClick() {
    TFrmCargaFicheroEM picker(*this, Memo);
    if (picker.exec() != QDialog::Accepted) return;
    auto data = std::make_shared<EmData>();
    m_joined.clear();
    try {
        for (const QString& line : Memo->toPlainText().split('\n', Qt::SkipEmptyParts)) {
            const auto path = toPath(line.trimmed());
            appendDataFile(readFileBytes(path), path.filename().string(), *data);
            m_dataInput = path;
            m_joined.push_back(path);
        }
    } catch (const FileError& e) {
        // On a read error, the previous result in m_data is left as it was.
        Dialogs::message(this, qs(e.what()));
        return;
    }
    log(QStringLiteral("Total columnas: %1").arg(data->size()));
    std::array<bool, 5> cats{};
    for (int k = 0; k < 5; ++k)
        cats[k] = m_cat[k]->isChecked();
    // Statistics cover only the ticked categories.
    emStatistics(*data, cats);
    // The joined result is only kept when the real percentages can be read, since writing needs
    // them.
    if (!m_real->percents()) return;
    log(QStringLiteral("Todos los calculos realizados."));
    m_data = data;
    m_written = false;
    btnGrabar->setEnabled(true);
    emit runFinished();
}

// Leaving is allowed at once when the last result was saved; otherwise the user is asked.
bool TFrmEM::mayLeave() {
    return m_written ||
           Dialogs::question(this, u8("No ha grabado el último calculo, ¿ desea salir ?"));
}

// Dialog that picks .dce files from one folder by clicking them between two lists, then writes
// their full paths into the given memo.
TFrmCargaFicheroEM::TFrmCargaFicheroEM(QWidget& parent, QPlainTextEdit* memo)
    : QDialog(&parent), m_memo(memo) {
    setObjectName("FrmCargaFicheroEM");
    setWindowTitle(QStringLiteral("Seelcción Ficheros PArciales de EM"));
    auto* folder = new QPushButton(QStringLiteral("Directorio:"));
    folder->setObjectName("btnEntrada");
    folder->setAutoDefault(false);
    connect(folder, &QPushButton::clicked, this, &TFrmCargaFicheroEM::btnEntradaClick);
    lDirectorio = new QLabel(QStringLiteral("(falta seleccionar)"));
    lDirectorio->setObjectName("lDirectorio");
    lbDisponible = new QListWidget;
    lbDisponible->setObjectName("lbDisponible");
    lbDisponible->setEnabled(false);
    lbSeleccionados = new QListWidget;
    lbSeleccionados->setObjectName("lbSeleccionados");
    // Returns a handler that moves the clicked item from one list to the end of the other.
    const auto mover = [](QListWidget* from, QListWidget* to) {
        return [from, to](QListWidgetItem* item) { to->addItem(from->takeItem(from->row(item))); };
    };
    connect(lbDisponible, &QListWidget::itemClicked, this, mover(lbDisponible, lbSeleccionados));
    connect(lbSeleccionados, &QListWidget::itemClicked, this, mover(lbSeleccionados, lbDisponible));
    auto* ok = new QPushButton(QStringLiteral("OK"));
    ok->setObjectName("btnOk");
    connect(ok, &QPushButton::clicked, this, &TFrmCargaFicheroEM::btnOkClick);
    auto* g = new QGridLayout(this);
    g->addWidget(folder, 0, 0);
    g->addWidget(lDirectorio, 0, 1);
    g->addWidget(new QLabel(QStringLiteral("Disponibles")), 1, 0);
    g->addWidget(new QLabel(QStringLiteral("Seleccionados")), 1, 1);
    g->addWidget(lbDisponible, 2, 0);
    g->addWidget(lbSeleccionados, 2, 1);
    g->addWidget(new QLabel(QStringLiteral("Click para pasar de un lado a otro. ")), 3, 0, 1, 2);
    g->addWidget(ok, 4, 1);
    resize(560, 420);
}

// Changing folder clears both lists and offers that folder's .dce files, sorted by name.
void TFrmCargaFicheroEM::setFolder(const QString& folder) {
    m_folder = folder;
    lDirectorio->setText(folder);
    lbDisponible->clear();
    lbSeleccionados->clear();
    lbDisponible->addItems(
        QDir(folder).entryList({QStringLiteral("*.dce")}, QDir::Files, QDir::Name));
    lbDisponible->setEnabled(true);
}

// The folder is chosen by picking any .dce file inside it.
void TFrmCargaFicheroEM::btnEntradaClick() {
    const QString file = Dialogs::openFileName(this, QStringLiteral("Directorio"), QString(),
                                               QStringLiteral("dce|*.dce"), "dce");
    if (file.isEmpty()) return;
    setFolder(QFileInfo(file).absolutePath());
}

// The memo receives one full path per line, in the order the files were selected, which is the
// order btnCargarFicherosClick reads them.
void TFrmCargaFicheroEM::btnOkClick() {
    m_memo->clear();
    for (int i = 0; i < lbSeleccionados->count(); ++i)
        m_memo->appendPlainText(m_folder + "/" + lbSeleccionados->item(i)->text());
    accept();
}

} // namespace trivenca::ui
