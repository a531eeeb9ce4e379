/*
 * Builds and drives a lottery-result simulator window: it gathers a column file, two 15-row
 * valuation tables, fixed results and options into SimulatorSettings, runs the engine in the
 * background and shows the figures it returns. btnEntradaClick loads the columns and enables
 * "Calcular". btnConfirmarClick then validates everything through readSettings and starts the
 * engine through runWork, sharing the m_stop flag with it. The engine's progress and refresh
 * callbacks post back to the GUI thread as queued calls, and finish fills the summary table,
 * texts, grid and chart. setRunning locks and unlocks the inputs around a run, closeEvent saves
 * the fixed signs to cgs.txt and sbRecuperaCGClick reads them back.
 */
#include "simulation/ui/TFrmSimulador.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QFuture>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QTableWidget>
#include <QTime>
#include <QVBoxLayout>

#include <algorithm>
#include <chrono>

#include "common/ColumnFile.h"
#include "common/Numbers.h"
#include "common/ProgramFolder.h"
#include "common/TextFile.h"
#include "settings/ProgramSettings.h"
#include "simulation/SimulationColumns.h"
#include "simulation/ui/PrizeSummary.h"
#include "simulation/ui/SimGridPanel.h"
#include "simulation/ui/SimResultsModel.h"
#include "simulation/ui/TFrmSimuAuto.h"
#include "simulation/ui/ValuationGrid.h"
#include "ui/Background.h"
#include "ui/Dialogs.h"
#include "ui/Text.h"

namespace trivenca::ui {

namespace {
// Object names of the five prize-category checkboxes; index k stands for 14-k hits, and
// categories() returns their states in this same order.
const char* kCategoryNames[] = {"cb14", "cb13", "cb12", "cb11", "cb10"};
// Captions of the eight summary labels in m_texts; finish and showRefresh write by index, so index
// 1 is "con 14 ac.", 5 is "% Beneficio" and 7 is "% Recuperado".
const char* kTextLabels[] = {"Col. Analizadas:", "con 14 ac.",  "Gasto:",           "Nº Premios",
                             "Premio Total:",    "% Beneficio", "% Recuperado(15)", "% Recuperado"};
QString u8(const char* s) {
    return QString::fromUtf8(s);
}
} // namespace

// Lays out the whole window; camino and ownPointValues go on to the results grid, and "Calcular"
// stays disabled until a column file has been read.
TFrmSimulador::TFrmSimulador(QWidget& parent, const ProgramSettings& settings,
                             const std::filesystem::path& camino, bool ownPointValues)
    : WorkDialog(parent, QStringLiteral("FrmSimulador"),
                 QStringLiteral("Simulador de Escrutinios")),
      m_settings(settings), m_camino(camino) {
    // Turning off autoDefault keeps a focused button from being pressed by Enter while typing in
    // the dialog's line edits.
    const auto button = [this](const char* name, const char* caption) {
        auto* b = new QPushButton(u8(caption));
        b->setObjectName(name);
        b->setAutoDefault(false);
        return b;
    };

    // Inputs: the column file, the two tables and the fixed results.
    auto* entrada = button("btnEntrada", "Entrada:");
    connect(entrada, &QPushButton::clicked, this, &TFrmSimulador::btnEntradaClick);
    lFicheroEntrada = new QLabel(QStringLiteral("(falta seleccionar)"));
    lFicheroEntrada->setObjectName("lFicheroEntrada");
    auto* columnsBox = new QGroupBox(QStringLiteral(" Columnas a Analizar "));
    auto* cl = new QHBoxLayout(columnsBox);
    cl->addWidget(entrada);
    cl->addWidget(lFicheroEntrada, 1);
    m_public =
        new ValuationGrid(QStringLiteral(" Val. Apostadas "), "AP", "sbAbrir", 15, "50", "25");
    m_real = new ValuationGrid(QStringLiteral(" Val. Real "), "R", "SpeedButton1", 15, "50", "25");
    auto* fixedBox = new QGroupBox(QStringLiteral("Fijos"));
    auto* fl = new QVBoxLayout(fixedBox);
    fl->setSpacing(1);
    // One button per match, named st<match>1; its text is the fixed sign, read by readSettings and
    // closeEvent and written by sbRecuperaCGClick.
    for (int m = 0; m < 15; ++m) {
        auto* b = new QPushButton(QStringLiteral(" "));
        b->setObjectName(QStringLiteral("st%1%2").arg(m + 1).arg(1));
        b->setFixedSize(26, 20);
        b->setAutoDefault(false);
        // " " > "1" > "X" > "2" > " "; red when set
        connect(b, &QPushButton::clicked, this, [b] {
            static const QString cycle = QStringLiteral(" 1X2");
            // A text outside the cycle gives -1, so the next press shows " "; "X" is at 2 and goes
            // to "2", and "2" at 3 wraps by (3+1)%4 to " ".
            const int at = cycle.indexOf(b->text());
            b->setText(cycle.at((at + 1) % 4));
            b->setStyleSheet(b->text() == " " ? QStringLiteral("color: grey")
                                              : QStringLiteral("color: red; font-weight: bold"));
        });
        m_fixed[m] = b;
        fl->addWidget(b);
    }
    auto* recover = button("sbRecuperaCG", "Recupera últimos datos");
    connect(recover, &QPushButton::clicked, this, &TFrmSimulador::sbRecuperaCGClick);
    fl->addWidget(recover);

    // Options.
    auto* options = new QGroupBox(QStringLiteral("Opciones"));
    options->setObjectName("gbOpciones");
    auto* og = new QGridLayout(options);
    // Without takings in the settings, 11000000 is offered.
    edtRecaudacion =
        new QLineEdit(settings.takings.empty() ? QStringLiteral("11000000") : qs(settings.takings));
    edtRecaudacion->setObjectName("edtRecaudacion");
    edtSimulaciones = new QLineEdit(QStringLiteral("100000"));
    edtSimulaciones->setObjectName("edtSimulaciones");
    og->addWidget(new QLabel(u8("Recaudación")), 0, 0);
    og->addWidget(edtRecaudacion, 0, 1);
    og->addWidget(new QLabel(u8("Nº Simulaciones")), 1, 0);
    og->addWidget(edtSimulaciones, 1, 1);
    auto* cats = new QHBoxLayout;
    cats->addWidget(new QLabel(QStringLiteral("Premios a considerar")));
    for (int k = 0; k < 5; ++k) {
        // Checkbox k is labelled 14-k, so k=0 shows "14" and k=4 shows "10".
        m_cat[k] = new QCheckBox(QString::number(14 - k));
        m_cat[k]->setObjectName(kCategoryNames[k]);
        m_cat[k]->setChecked(true);
        // Changing a category recomputes the shown grid from the last results without a new run.
        connect(m_cat[k], &QCheckBox::clicked, this, &TFrmSimulador::cb14Click);
        cats->addWidget(m_cat[k]);
    }
    og->addLayout(cats, 2, 0, 1, 2);
    auto* winners = new QGroupBox(QStringLiteral("Col. Ganadoras"));
    winners->setObjectName("rbGanadoras");
    auto* wl = new QHBoxLayout(winners);
    m_random = new QRadioButton(QStringLiteral("Aleatorias"));
    m_random->setObjectName("rbGanadoras0");
    m_random->setChecked(true);
    m_file = new QRadioButton(QStringLiteral("Fichero"));
    m_file->setObjectName("rbGanadoras1");
    btnGanadoras = button("btnGanadoras", "...");
    btnGanadoras->setEnabled(false);
    wl->addWidget(m_random);
    wl->addWidget(m_file);
    wl->addWidget(btnGanadoras);
    // Both radio buttons share one handler, which reads m_file to tell which is on.
    connect(m_random, &QRadioButton::clicked, this, &TFrmSimulador::rbGanadorasClick);
    connect(m_file, &QRadioButton::clicked, this, &TFrmSimulador::rbGanadorasClick);
    connect(btnGanadoras, &QPushButton::clicked, this, &TFrmSimulador::btnGanadorasClick);
    og->addWidget(winners, 3, 0, 1, 2);
    cbTodas14 = new QCheckBox(QStringLiteral("Parar con todas a 14"));
    cbTodas14->setObjectName("cbTodas14");
    cbTodas14->setToolTip(
        u8("Cuando todas las columnas hayan tenimo mínimo un 14 se para la Simulación, sino se "
           "cumple se llegaran hasta los ciclos indicados"));
    cbEM = new QCheckBox(QStringLiteral("Calcular E.M.(14) + Premios"));
    cbEM->setObjectName("cbEM");
    connect(cbEM, &QCheckBox::clicked, this, &TFrmSimulador::cbEMClick);
    og->addWidget(cbTodas14, 4, 0, 1, 2);
    og->addWidget(cbEM, 5, 0, 1, 2);
    btnConfirmar = button("btnConfirmar", "Calcular");
    btnConfirmar->setEnabled(false);
    btnCancelar = button("btnCancelar", "Parar");
    btnCancelar->setEnabled(false);
    connect(btnConfirmar, &QPushButton::clicked, this, &TFrmSimulador::btnConfirmarClick);
    connect(btnCancelar, &QPushButton::clicked, this, &TFrmSimulador::btnCancelarClick);
    og->addWidget(btnConfirmar, 6, 0);
    og->addWidget(btnCancelar, 6, 1);
    lbPremioPrev = new QLabel;
    lbPremioPrev->setObjectName("lbPremioPrev");
    lbPremioPrev->hide();
    og->addWidget(lbPremioPrev, 7, 0, 1, 2);
    SimuAuto = button("SimuAuto", "Analisis Múltiple");
    connect(SimuAuto, &QPushButton::clicked, this, &TFrmSimulador::SimuAutoClick);
    og->addWidget(SimuAuto, 8, 0, 1, 2);
    og->setRowStretch(10, 1);

    // The prize summary and the summary texts.
    SGPremios = new QTableWidget(6, 4);
    SGPremios->setObjectName("SGPremios");
    SGPremios->horizontalHeader()->hide();
    SGPremios->verticalHeader()->hide();
    SGPremios->setEditTriggers(QAbstractItemView::NoEditTriggers);
    SGPremios->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    SGPremios->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    for (int r = 0; r < 6; ++r)
        SGPremios->setRowHeight(r, 20);
    const int widths[] = {40, 70, 70, 90};
    for (int c = 0; c < 4; ++c)
        SGPremios->setColumnWidth(c, widths[c]);
    // The size is the column widths (40+70+70+90 = 270) and 6 rows of 20, each plus 4, so the
    // whole table shows with both scrollbars off.
    SGPremios->setFixedSize(40 + 70 + 70 + 90 + 4, 6 * 20 + 4);
    auto* summary = new QGroupBox(QStringLiteral("Resumen"));
    auto* sl = new QGridLayout(summary);
    sl->addWidget(SGPremios, 0, 0, 1, 2);
    for (int i = 0; i < 8; ++i) {
        m_texts[i] = new QLabel;
        m_texts[i]->setObjectName(QStringLiteral("lbTexto%1").arg(i));
        auto* caption = new QLabel(u8(kTextLabels[i]));
        caption->setObjectName(QStringLiteral("lbTitulo%1").arg(i));
        sl->addWidget(caption, i + 1, 0);
        sl->addWidget(m_texts[i], i + 1, 1);
    }
    lbPorMaxDesv = new QLabel;
    lbPorMaxDesv->setObjectName("lbPorMaxDesv");
    sl->addWidget(new QLabel(u8("Desv. máxima")), 9, 0);
    sl->addWidget(lbPorMaxDesv, 9, 1);
    sl->setRowStretch(10, 1);

    // The results grid and what works on it, and the estimated 14 prizes
    // drawn beside it.
    m_grid = new SimGridPanel(camino, ownPointValues);
    m_grid->setColumnFont(qs(settings.fontName));
    // The panel index from the grid is used directly into m_panels, so it must be 0, 1 or 2.
    connect(m_grid, &SimGridPanel::status, this,
            [this](int panel, const QString& text) { m_panels[panel]->setText(text); });
    connect(cbEM, &QCheckBox::toggled, m_grid, &SimGridPanel::setEmMode);
    m_chart = new PrizeBucketChart;
    m_chart->setFixedWidth(330);
    connect(SGPremios, &QTableWidget::cellClicked, this, &TFrmSimulador::SGPremiosClick);
    SGPremios->setToolTip(QString::fromUtf8("Pulse para ver el resumen de la estimación de "
                                            "premios de 14"));

    // Status bar: three panels and the gauge.
    auto* status = new QHBoxLayout;
    for (int i = 0; i < 3; ++i) {
        m_panels[i] = new QLabel;
        m_panels[i]->setObjectName(QStringLiteral("bar%1").arg(i));
        m_panels[i]->setFrameShape(QFrame::StyledPanel);
        status->addWidget(m_panels[i], i == 0 ? 3 : 1);
    }
    // The filter is how eventFilter sees double-clicks on the panels and on the takings edit.
    for (QLabel* panel : m_panels)
        panel->installEventFilter(this);
    edtRecaudacion->installEventFilter(this);
    m_gauge = new QProgressBar;
    m_gauge->setObjectName("Gauge");
    // The gauge counts in thousandths; the progress callback multiplies its fraction by 1000.
    m_gauge->setRange(0, 1000);
    m_gauge->hide();
    status->addWidget(m_gauge, 2);

    auto* top = new QHBoxLayout;
    top->addWidget(m_public);
    top->addWidget(m_real);
    top->addWidget(fixedBox);
    auto* middle = new QVBoxLayout;
    middle->addWidget(columnsBox);
    middle->addWidget(options, 1);
    top->addLayout(middle);
    top->addWidget(summary);
    auto* v = new QVBoxLayout(this);
    v->setSpacing(3);
    v->addLayout(top);
    auto* results = new QHBoxLayout;
    results->addWidget(m_grid, 1);
    results->addWidget(m_chart);
    v->addLayout(results, 1);
    v->addLayout(status);
    // setRunning disables each widget listed here while a run is active.
    m_lockDuringRun = {entrada, m_public, m_real, fixedBox};
    // "Parar" sits among the options and must stay usable while they are off.
    for (QWidget* c : options->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        if (c != btnCancelar) m_lockDuringRun.append(c);
    keepDuringWork({btnCancelar});
    resize(1260, 680);
}

// Queued callbacks of a run refer to this window, so the run is told to stop and awaited before
// anything is destroyed.
TFrmSimulador::~TFrmSimulador() {
    // the run reports to this window: it must end first
    *m_stop = true;
    m_run.waitForFinished();
}

// Follows m_cat order: c[0] is the 14-hit category, c[4] the 10-hit one.
std::array<bool, 5> TFrmSimulador::categories() const {
    std::array<bool, 5> c{};
    for (int k = 0; k < 5; ++k)
        c[k] = m_cat[k]->isChecked();
    return c;
}

// On a FileError the earlier columns stay loaded and panel 0 keeps "Tratando fichero..."; on
// success the 14-hit count shown is reset to 0 and "Calcular" is enabled only for a non-empty
// file.
void TFrmSimulador::btnEntradaClick() {
    const QString file = Dialogs::openFileName(this, QStringLiteral("Columnas a Analizar"),
                                               QString(), QStringLiteral("txt|*.txt"));
    if (file.isEmpty()) return;
    m_panels[0]->setText(QStringLiteral("Tratando fichero..."));
    SimulationColumns cols;
    try {
        cols = readSimulationColumns(toPath(file));
    } catch (const FileError& e) {
        Dialogs::message(this, qs(e.what()));
        return;
    }
    m_columns = std::move(cols.indexes);
    m_plenoDigit = cols.plenoDigit;
    m_grid->setColumnsRead(toPath(file));
    lFicheroEntrada->setText(QFileInfo(file).fileName());
    m_texts[0]->setText(QString::number(m_columns.size()) + QStringLiteral(" - Cols. 14 ac. "));
    m_texts[1]->setText(QStringLiteral("0"));
    m_panels[0]->setText(QStringLiteral("Columnas leídas: %1").arg(m_columns.size()));
    btnConfirmar->setEnabled(!m_columns.empty());
}

// E.M. mode forces one simulation and locks the field; unchecking restores 100000, not any earlier
// value typed.
void TFrmSimulador::cbEMClick() {
    const bool em = cbEM->isChecked();
    edtSimulaciones->setText(em ? QStringLiteral("1") : QStringLiteral("100000"));
    edtSimulaciones->setReadOnly(em);
}

// In file mode the count comes from the winners file, so the field is read-only; going back to
// random drops loaded winners, so file mode needs a new file choice.
void TFrmSimulador::rbGanadorasClick() {
    const bool file = m_file->isChecked();
    btnGanadoras->setEnabled(file);
    edtSimulaciones->setReadOnly(file);
    if (!file) m_winners.reset();
}

// Winners are kept only if the file reads and holds at least one column; the draws field then
// shows their number.
void TFrmSimulador::btnGanadorasClick() {
    const QString file = Dialogs::openFileName(this, QStringLiteral("Columnas ganadoras"),
                                               QString(), QStringLiteral("txt|*.txt"));
    if (file.isEmpty()) return;
    std::vector<Draw> winners;
    try {
        winners = winnersFromLines(readColumnLines(toPath(file)));
    } catch (const FileError& e) {
        Dialogs::message(this, qs(e.what()));
        return;
    }
    if (winners.empty()) {
        Dialogs::message(this, QStringLiteral("El fichero ") + file +
                                   QStringLiteral(" no tiene columnas."));
        return;
    }
    m_winners = std::move(winners);
    edtSimulaciones->setText(QString::number(m_winners->size()));
}

// Reads the line closeEvent writes; any character that is not a sign shows as a grey blank.
void TFrmSimulador::sbRecuperaCGClick() {
    try {
        const FixedResults fixed = fixedResultsFromLines(readTextLines(m_camino / "cgs.txt"));
        for (int m = 0; m < 15; ++m) {
            const char c = fixed[static_cast<std::size_t>(m)];
            m_fixed[m]->setText(QString(QChar(isSign(c) ? c : ' ')));
            m_fixed[m]->setStyleSheet(isSign(c) ? QStringLiteral("color: red; font-weight: bold")
                                                : QStringLiteral("color: grey"));
        }
    } catch (const FileError& e) {
        Dialogs::message(this, qs(e.what()));
    }
}

// Blocks until the background run has returned.
void TFrmSimulador::waitForWork() {
    m_run.waitForFinished();
}

// The 15 signs are saved as one line, and only when at least one is set, so an all-blank set
// leaves the earlier cgs.txt in place.
void TFrmSimulador::closeEvent(QCloseEvent* e) {
    // asks first while the simulation runs; No keeps the window and the run
    QDialog::closeEvent(e);
    if (!e->isAccepted()) return;
    std::string line;
    bool any = false;
    for (auto* b : m_fixed) {
        const QString t = b->text();
        // An empty text counts as a space so the line always has 15 characters.
        line += t.isEmpty() ? ' ' : t.at(0).toLatin1();
        any = any || t != " ";
    }
    if (any) {
        try {
            writeTextLines(m_camino / "cgs.txt", {line});
        } catch (const FileError& err) {
            Dialogs::message(this, qs(err.what()));
        }
    }
}

// After a run "Calcular" comes back only if columns are loaded; "Parar" and the gauge follow the
// running state.
void TFrmSimulador::setRunning(bool running) {
    if (running)
        beginWork();
    else
        endWork();
    for (auto* w : m_lockDuringRun)
        w->setEnabled(!running);
    m_grid->setBusy(running);
    btnConfirmar->setEnabled(!running && !m_columns.empty());
    btnCancelar->setEnabled(running);
    m_gauge->setVisible(running);
}

// Order matters: fixed signs are written into the real table before it is read, so its percents
// include them, and the edited values stay visible afterwards. Any failure is reported to the user
// and gives nullopt.
std::optional<SimulatorSettings> TFrmSimulador::readSettings() {
    SimulatorSettings s;
    s.columns = m_columns;
    s.plenoDigit = m_plenoDigit;
    const auto pub = m_public->percents();
    if (!pub) return std::nullopt;
    // a fixed result shows in the real table as 100 for its sign
    for (int m = 0; m < 15; ++m) {
        const QString t = m_fixed[m]->text();
        if (t == " ") continue;
        s.fixed[m] = t.at(0).toLatin1();
        for (int k = 0; k < 3; ++k)
            m_real->edit(m, k)->setText(QStringLiteral("1X2").indexOf(t) == k
                                            ? QStringLiteral("100")
                                            : QStringLiteral("0"));
    }
    const auto real = m_real->percents();
    if (!real) return std::nullopt;
    s.publicPercents = *pub;
    s.realPercents = *real;
    try {
        s.money = moneyFromSettings(m_settings, ss(edtRecaudacion->text()));
    } catch (const MoneyError& e) {
        Dialogs::message(this, qs(e.what()));
        return std::nullopt;
    }
    // any whole number, so that one too large is named as such
    const QString drawsText = edtSimulaciones->text().trimmed();
    bool isNumber = false;
    const qlonglong draws = drawsText.toLongLong(&isNumber);
    const bool allDigits = !drawsText.isEmpty() && std::all_of(drawsText.begin(), drawsText.end(),
                                                               [](QChar c) { return c.isDigit(); });
    if (!m_winners && (allDigits && (!isNumber || draws > kMaxSimulatorDraws))) {
        Dialogs::message(this, qs(maxDrawsText()));
        return std::nullopt;
    }
    // Rejects text that is not a number, zero and negatives.
    if (!m_winners && (!isNumber || draws < 1)) {
        Dialogs::message(this, QStringLiteral("Indique un número de simulaciones mayor que 0."));
        return std::nullopt;
    }
    // With winners the draw count is 0 and the winners list decides how many draws there are.
    s.draws = m_winners ? 0 : draws;
    s.winners = m_file->isChecked() ? m_winners : std::nullopt;
    if (m_file->isChecked() && !m_winners) {
        Dialogs::message(this, QStringLiteral("Elija antes el fichero de columnas ganadoras."));
        return std::nullopt;
    }
    s.emMode = cbEM->isChecked();
    s.stopWhenAll14 = cbTodas14->isChecked();
    s.categories = categories();
    // A fixed m_seed repeats a run exactly; otherwise clock ticks seed it, so runs differ.
    s.seed = m_seed ? *m_seed
                    : static_cast<std::uint64_t>(
                          std::chrono::system_clock::now().time_since_epoch().count());
    return s;
}

void TFrmSimulador::btnConfirmarClick() {
    std::optional<SimulatorSettings> read = readSettings();
    if (!read) return;
    // the running figures at each refresh point, shown as they come
    read->refresh = [this, columns = read->columns.size(),
                     price = read->money.betPrice](const SimulatorRefresh& r) {
        QMetaObject::invokeMethod(
            this, [this, t = refreshTexts(r, columns, price)] { showRefresh(t); },
            Qt::QueuedConnection);
    };
    const SimulatorSettings& s = *read;
    if (!s.winners) {
        // Only random draws need the folder; a non-empty string is the problem to show, and the
        // run does not start.
        if (const std::string problem = ensureFicherosFolder(m_camino); !problem.empty()) {
            Dialogs::message(this, qs(problem));
            return;
        }
    }
    *m_stop = false;
    lbPremioPrev->hide();
    m_panels[1]->clear();
    m_grid->clear();
    setRunning(true);
    m_emRun = s.emMode;
    // The worker holds its own reference to the flag instead of reading this window's member.
    const std::shared_ptr<std::atomic<bool>> stop = m_stop;
    auto elapsed = std::make_shared<QElapsedTimer>();
    elapsed->start();
    // Panel 0 gets the engine's text, panel 1 the elapsed hh:mm:ss and the gauge fraction*1000,
    // e.g. 0.25 shows 250.
    const auto progress = [this, elapsed](const std::string& text, double fraction) {
        QMetaObject::invokeMethod(
            this,
            [this, elapsed, t = qs(text), fraction] {
                m_panels[0]->setText(t);
                m_panels[1]->setText(QTime(0, 0)
                                         .addMSecs(static_cast<int>(elapsed->elapsed()))
                                         .toString("hh:mm:ss"));
                m_gauge->setValue(static_cast<int>(fraction * 1000));
            },
            Qt::QueuedConnection);
    };
    // The work lambda copies the settings, flag, callback and engine, so the thread reads no
    // window member; the second lambda takes the result and the third resets the window and emits
    // runFinished unless closing.
    m_run = runWork(
        [s, stop, progress, engine = m_engine] {
            RunControl control(progress, stop.get());
            return std::make_shared<SimulatorResult>(engine(s, control));
        },
        [this](const std::shared_ptr<SimulatorResult>& r) {
            // While closing, results are not written into the window; only the work state ends.
            if (m_closing) {
                endWork();
                return;
            }
            finish(r);
        },
        [this] {
            setRunning(false);
            if (!m_closing) emit runFinished();
        });
}

// Unlocks the window and spreads the result over the summary table, texts, panels, grid and chart.
void TFrmSimulador::finish(const std::shared_ptr<SimulatorResult>& r) {
    setRunning(false);
    m_draws = r->draws;
    // stopped by "Parar" it shows where; stopped by cbTodas14 it returns to
    // the number asked for
    if (r->stopped && r->draws > 0)
        edtSimulaciones->setText(
            QString::number(cbTodas14->isChecked() ? r->requestedDraws : r->draws));
    SGPremios->setItem(0, 1, new QTableWidgetItem(QStringLiteral("Veces")));
    SGPremios->setItem(0, 2, new QTableWidgetItem(QStringLiteral("%")));
    SGPremios->setItem(0, 3, new QTableWidgetItem(QStringLiteral("Pr. Med.")));
    // Row 0 holds the headers, so category k goes to row k+1, each with four cells.
    for (std::size_t k = 0; k < r->prizeSummary.size(); ++k)
        for (int c = 0; c < 4; ++c)
            SGPremios->setItem(static_cast<int>(k) + 1, c,
                               new QTableWidgetItem(qs(r->prizeSummary[k][c])));
    // At most the eight labels that exist are filled.
    for (std::size_t i = 0; i < r->texts.size() && i < 8; ++i)
        m_texts[i]->setText(qs(r->texts[i].second));
    if (r->estimatedPrize14) {
        lbPremioPrev->setText(QStringLiteral("Premio Prev.: ") +
                              qs(formatDecimal(*r->estimatedPrize14, 0)));
        lbPremioPrev->show();
    }
    // barDblClick later reads the number after "Simulaciones: " in this text; E.M. runs leave it
    // out.
    m_panels[0]->setText(qs(formatDecimal(r->meanDeviation, 2)) +
                         (m_emRun ? QString() : QStringLiteral(" Simulaciones: %1").arg(r->draws)));
    lbPorMaxDesv->setText(qs(formatDecimal(r->maxDeviation, 2)));
    // The records are moved out, so r no longer holds them afterwards.
    m_grid->showResults(std::move(r->records), r->draws, price());
    m_buckets = r->prizeBuckets;
    m_chart->setBuckets(m_buckets);
    // back to random draws for the next run
    m_random->setChecked(true);
    rbGanadorasClick();
    emit runFinished();
}

// The gauge hides when setRunning(false) runs, so a queued refresh arriving after the end is
// dropped instead of overwriting final figures.
void TFrmSimulador::showRefresh(const SimulatorRefreshTexts& t) {
    if (m_gauge->isHidden()) return; // a late refresh after the run ended
    SGPremios->setItem(1, 0, new QTableWidgetItem(QStringLiteral("14")));
    for (int c = 0; c < 3; ++c)
        SGPremios->setItem(1, c + 1,
                           new QTableWidgetItem(qs(t.row14[static_cast<std::size_t>(c)])));
    m_texts[1]->setText(qs(t.reached14));
    m_texts[5]->setText(qs(t.profit));
    m_texts[7]->setText(qs(t.recovered));
    // the totals come only at the end
    for (int i : {2, 3, 4})
        m_texts[i]->clear();
}

// Double-clicks go to their handlers; every event still passes on to QDialog.
bool TFrmSimulador::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::MouseButtonDblClick) {
        if (watched == edtRecaudacion) edtRecaudacionDblClick();
        for (QLabel* panel : m_panels)
            if (watched == panel) barDblClick();
    }
    return QDialog::eventFilter(watched, event);
}

// Whichever panel is double-clicked, panel 0 is parsed: "12,34 Simulaciones: 37000" puts 37000
// into the draws field; text without the key does nothing.
void TFrmSimulador::barDblClick() {
    const QString text = m_panels[0]->text();
    const QString key = QStringLiteral("Simulaciones: ");
    const int at = text.indexOf(key);
    if (at < 0) return;
    const QString number = text.mid(at + key.size()).section(' ', 0, 0).trimmed();
    if (!number.isEmpty()) edtSimulaciones->setText(number);
}

// Shows or hides the estimated 14 prize, which finish sets only when the result has one.
void TFrmSimulador::edtRecaudacionDblClick() {
    lbPremioPrev->setVisible(lbPremioPrev->isHidden());
}

// Only raises the flag; the window stays in running state until the engine notices and the run's
// callbacks call setRunning(false).
void TFrmSimulador::btnCancelarClick() {
    *m_stop = true;
    btnCancelar->setEnabled(false);
}

// Uses the current checkbox states, so a change applies at once to the last results.
void TFrmSimulador::cb14Click() {
    m_grid->recompute(categories());
}

void TFrmSimulador::SGPremiosClick() {
    showPrizeSummary(this, m_buckets, qs(m_settings.fontName));
}

// Made once and kept for later openings; the rules come from the grid at the moment the analysis
// asks for them.
TFrmSimuAuto* TFrmSimulador::analysis() {
    if (!m_analysis) {
        m_analysis = new TFrmSimuAuto(*this);
        // the rules of this window's points window, which is not shown
        m_analysis->setPointsRules([grid = m_grid] { return grid->pointsRules(); });
    }
    return m_analysis;
}

void TFrmSimulador::SimuAutoClick() {
    analysis()->open();
}

SimResultsModel* TFrmSimulador::results() const {
    return m_grid->model();
}

// Falls back to 0.5 when the setting is empty or does not parse.
double TFrmSimulador::price() const {
    return m_settings.betPrice.empty() ? 0.5 : parseDecimal(m_settings.betPrice).value_or(0.5);
}

} // namespace trivenca::ui
