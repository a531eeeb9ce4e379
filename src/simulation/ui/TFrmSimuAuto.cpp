#include "simulation/ui/TFrmSimuAuto.h"

#include <QButtonGroup>
#include <QChart>
#include <QChartView>
#include <QCheckBox>
#include <QComboBox>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScatterSeries>
#include <QTabWidget>
#include <QTableWidget>
#include <QToolTip>
#include <QVBoxLayout>
#include <QValueAxis>

#include "common/Numbers.h"
#include "common/OutputFiles.h"
#include "common/TextFile.h"
#include "simulation/ui/SimGridPanel.h"
#include "simulation/ui/TFrmSimulador.h"
#include "ui/Background.h"
#include "ui/Dialogs.h"
#include "ui/Text.h"

namespace trivenca::ui {

namespace {

// Builds a QString from a UTF-8 byte literal; used for every caption that carries accented
// letters.
QString u8(const char* s) {
    return QString::fromUtf8(s);
}

// Maps grid column index to record field. Its order must match the nine headers set in `cb1Change`
// and the nine columns of `DBGrid1`, because header clicks and `showRecords` index this array by
// column number.
constexpr RankField kColumns[] = {RankField::Fichero, RankField::Renta,    RankField::Prm,
                                  RankField::Bene,    RankField::Prenta,   RankField::Pprm,
                                  RankField::Pbene,   RankField::Posicion, RankField::Desv};

// Renta, Bene, Posicion and Desv are shown with two decimals; the other fields are printed as
// whole numbers. A field value outside the listed cases falls out of the switch and gives an empty
// cell.
QString cellText(const RankRecord& r, RankField f) {
    switch (f) {
    case RankField::Fichero:
        return qs(r.fichero);
    case RankField::Renta:
        return qs(formatDecimal(r.renta, 2));
    case RankField::Prm:
        return QString::number(r.prm);
    case RankField::Bene:
        return qs(formatDecimal(r.bene, 2));
    case RankField::Prenta:
        return QString::number(r.prenta);
    case RankField::Pprm:
        return QString::number(r.pprm);
    case RankField::Pbene:
        return QString::number(r.pbene);
    case RankField::Posicion:
        return qs(formatDecimal(r.posicion, 2));
    case RankField::Desv:
        return qs(formatDecimal(r.desv, 2));
    }
    return {};
}

} // namespace

TFrmSimuAuto::TFrmSimuAuto(TFrmSimulador& simulator)
    : WorkDialog(simulator, QStringLiteral("FrmSimuAuto"), u8("Análisis de Combinaciones")),
      m_simulator(simulator) {
    // Turns off auto-default so that pressing Enter in an edit field does not fire whichever
    // button last had focus.
    const auto button = [](const char* name, const char* caption) {
        auto* b = new QPushButton(u8(caption));
        b->setObjectName(name);
        b->setAutoDefault(false);
        return b;
    };
    const auto edit = [](const char* name, const char* text) {
        auto* e = new QLineEdit(u8(text));
        e->setObjectName(name);
        e->setMaximumWidth(60);
        return e;
    };

    // The files.
    auto* directorio = button("btnEntrada", "Directorio:");
    connect(directorio, &QPushButton::clicked, this, &TFrmSimuAuto::btnEntradaClick);
    lbDirectorio = new QLabel;
    lbDirectorio->setObjectName("lbDirectorio");
    lbDisponible = new QListWidget;
    lbDisponible->setObjectName("lbDisponible");
    lbSeleccionados = new QListWidget;
    lbSeleccionados->setObjectName("lbSeleccionados");
    // Returns a slot that moves the clicked item to the end of the other list. `takeItem` detaches
    // it and `addItem` re-parents it. The right-hand list therefore keeps click order, and that is
    // the order the files are handed to the analysis.
    const auto mover = [](QListWidget* from, QListWidget* to) {
        return [from, to](QListWidgetItem* item) { to->addItem(from->takeItem(from->row(item))); };
    };
    connect(lbDisponible, &QListWidget::itemClicked, this, mover(lbDisponible, lbSeleccionados));
    connect(lbSeleccionados, &QListWidget::itemClicked, this, mover(lbSeleccionados, lbDisponible));
    auto* files = new QGroupBox(QStringLiteral("Ficheros"));
    auto* fl = new QGridLayout(files);
    fl->addWidget(directorio, 0, 0);
    fl->addWidget(lbDirectorio, 0, 1);
    fl->addWidget(new QLabel(QStringLiteral("Disponibles")), 1, 0);
    fl->addWidget(new QLabel(QStringLiteral("Seleccionados")), 1, 1);
    fl->addWidget(lbDisponible, 2, 0);
    fl->addWidget(lbSeleccionados, 2, 1);
    fl->addWidget(new QLabel(QStringLiteral("Click para pasar de un lado a otro. ")), 3, 0, 1, 2);

    // The options.
    auto* options = new QWidget;
    // Kept so the whole options panel can be disabled while a run is in progress and re-enabled
    // afterwards.
    m_options = options;
    auto* ol = new QVBoxLayout(options);
    auto* reps = new QHBoxLayout;
    edtRepeticiones = edit("edtRepeticiones", "3");
    reps->addWidget(new QLabel(QStringLiteral("Repeticiones: ")));
    reps->addWidget(edtRepeticiones);
    cb1 = new QComboBox;
    cb1->setObjectName("cb1");
    cb1->addItems({QStringLiteral("Rentabilidad"), QStringLiteral("% Beneficio(Solo D9)"),
                   QStringLiteral("Puntos")});
    connect(cb1, &QComboBox::currentIndexChanged, this, &TFrmSimuAuto::cb1Change);
    reps->addWidget(cb1);
    reps->addStretch(1);
    ol->addLayout(reps);
    auto* weights = new QGroupBox(QStringLiteral("Pesos"));
    auto* wl = new QGridLayout(weights);
    edtRenta = edit("edtRenta", "30");
    edtprm = edit("edtprm", "20");
    edtBene = edit("edtBene", "50");
    wl->addWidget(new QLabel(QStringLiteral("Rentabilidad:")), 0, 0);
    wl->addWidget(edtRenta, 0, 1);
    wl->addWidget(new QLabel(QStringLiteral("Premio (14):")), 1, 0);
    wl->addWidget(edtprm, 1, 1);
    wl->addWidget(new QLabel(QStringLiteral("Beneficio:")), 2, 0);
    wl->addWidget(edtBene, 2, 1);
    ol->addWidget(weights);
    auto* deviation = new QGroupBox(QStringLiteral("Opciones Desv"));
    auto* dl = new QGridLayout(deviation);
    rbDesvMedia = new QRadioButton(QStringLiteral("Media"));
    rbDesvMedia->setObjectName("rbDesvMedia");
    rbDesvMedia->setChecked(true);
    rbDesvMax = new QRadioButton(u8("Máxima"));
    rbDesvMax->setObjectName("rbDesvMax");
    cbCorreccion = new QCheckBox(u8("Aplicar Corrección"));
    cbCorreccion->setObjectName("cbCorreccion");
    edtFactorDesv = edit("edtFactorDesv", "25");
    dl->addWidget(rbDesvMedia, 0, 0);
    dl->addWidget(rbDesvMax, 0, 1);
    dl->addWidget(cbCorreccion, 1, 0);
    auto* factor = new QHBoxLayout;
    factor->addWidget(new QLabel(QStringLiteral("Factor:")));
    factor->addWidget(edtFactorDesv);
    dl->addLayout(factor, 1, 1);
    ol->addWidget(deviation);
    btnConfirmar = button("btnConfirmar", "Análisis");
    btnCancelar = button("btnCancelar", "Cancelar");
    btnCancelar->hide();
    keepDuringWork({btnCancelar});
    connect(btnConfirmar, &QPushButton::clicked, this, &TFrmSimuAuto::btnConfirmarClick);
    connect(btnCancelar, &QPushButton::clicked, this, &TFrmSimuAuto::btnCancelarClick);
    auto* runBar = new QHBoxLayout;
    runBar->addWidget(btnConfirmar);
    runBar->addWidget(btnCancelar);
    ol->addLayout(runBar);
    ol->addStretch(1);

    // "Proceso": the log, the best file, where the analysis is.
    auto* proceso = new QWidget;
    auto* pl = new QGridLayout(proceso);
    Memo1 = new QPlainTextEdit;
    Memo1->setObjectName("Memo1");
    Memo1->setReadOnly(true);
    Memo2 = new QPlainTextEdit;
    Memo2->setObjectName("Memo2");
    Memo2->setReadOnly(true);
    lbProcesando = new QLabel;
    lbProcesando->setObjectName("lbProcesando");
    pl->addWidget(Memo1, 0, 0);
    pl->addWidget(Memo2, 0, 1);
    pl->addWidget(lbProcesando, 1, 0, 1, 2);
    pl->setColumnStretch(0, 3);
    pl->setColumnStretch(1, 2);

    // "Resultado": the ranking and its commands.
    auto* resultado = new QWidget;
    auto* rl = new QVBoxLayout(resultado);
    // Nine columns, one per entry of `kColumns`.
    DBGrid1 = new QTableWidget(0, 9);
    DBGrid1->setObjectName("DBGrid1");
    DBGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBGrid1->setSelectionMode(QAbstractItemView::SingleSelection);
    DBGrid1->verticalHeader()->setDefaultSectionSize(18);
    DBGrid1->horizontalHeader()->setDefaultSectionSize(80);
    DBGrid1->setColumnWidth(0, 130);
    // A header click re-sorts by that column's field and names the field in the status bar. `c` is
    // always below 9 because the table has exactly nine columns.
    connect(DBGrid1->horizontalHeader(), &QHeaderView::sectionClicked, this, [this](int c) {
        showRecords(kColumns[c]);
        m_status->setText(QStringLiteral("Orden: ") + DBGrid1->horizontalHeaderItem(c)->text());
    });
    rl->addWidget(DBGrid1, 1);
    auto* gridBar = new QHBoxLayout;
    const std::pair<const char*, const char*> commands[] = {
        {"SpeedButton1", "Borrar línea activa"},
        {"SpeedButton2", "Recalcular columna POSICIÓN"},
        {"SpeedButton3", "Grabar a csv"},
        {"sbIncorporar", "Incorporar csv"},
        {"SpeedButton4", "Borrar todo"}};
    // Parallel to `commands`: entry i's caption gets entry i's slot, and the loop bound of 5 must
    // match both arrays.
    void (TFrmSimuAuto::*handlers[])() = {
        &TFrmSimuAuto::SpeedButton1Click, &TFrmSimuAuto::SpeedButton2Click,
        &TFrmSimuAuto::SpeedButton3Click, &TFrmSimuAuto::sbIncorporarClick,
        &TFrmSimuAuto::SpeedButton4Click};
    for (std::size_t i = 0; i < 5; ++i) {
        auto* b = button(commands[i].first, commands[i].second);
        connect(b, &QPushButton::clicked, this, handlers[i]);
        gridBar->addWidget(b);
    }
    gridBar->addStretch(1);
    rl->addLayout(gridBar);

    // "Gráfico": each file by its return against its mean 14 prize.
    auto* chart = new QChart;
    chart->setTitle(u8("Ficheros: rentabilidad frente al premio medio de 14"));
    chart->legend()->hide();
    m_series = new QScatterSeries;
    m_series->setMarkerSize(10);
    chart->addSeries(m_series);
    auto* ax = new QValueAxis;
    ax->setTitleText(QStringLiteral("Premio medio de 14"));
    ax->setLabelFormat("%.0f");
    auto* ay = new QValueAxis;
    ay->setTitleText(QStringLiteral("Rentabilidad"));
    chart->addAxis(ax, Qt::AlignBottom);
    chart->addAxis(ay, Qt::AlignLeft);
    m_series->attachAxis(ax);
    m_series->attachAxis(ay);
    // The hover tooltip names every file whose point equals the hovered coordinates exactly. The
    // comparison holds because the points were built from these same values. Files sharing one
    // point are all listed. No match gives an empty text, which hides the tooltip.
    connect(m_series, &QScatterSeries::hovered, this, [this](const QPointF& p, bool on) {
        if (!on) return;
        QStringList names;
        for (const RankRecord& r : m_records)
            if (static_cast<double>(r.prm) == p.x() && r.renta == p.y()) names << qs(r.fichero);
        QToolTip::showText(QCursor::pos(), names.join(QStringLiteral("\n")));
    });
    m_chart = new QChartView(chart);
    m_chart->setObjectName("chFicheros");
    m_chart->setRenderHint(QPainter::Antialiasing);

    m_pages = new QTabWidget;
    m_pages->setObjectName("PageControl1");
    m_pages->addTab(proceso, QStringLiteral("Proceso"));
    m_pages->addTab(resultado, QStringLiteral("Resultado"));
    m_pages->addTab(m_chart, u8("Gráfico"));

    m_status = new QLabel;
    m_status->setObjectName("StatusBar1");
    m_status->setFrameShape(QFrame::StyledPanel);

    auto* top = new QHBoxLayout;
    top->addWidget(files, 3);
    top->addWidget(options, 2);
    auto* v = new QVBoxLayout(this);
    v->addLayout(top, 2);
    v->addWidget(m_pages, 3);
    v->addWidget(m_status);
    // Sets the headers for the initial metric. With no records yet, `showRecords` sets both axes
    // to 0..1.1.
    cb1Change();
    showRecords(RankField::Posicion);
    resize(1000, 660);
}

// Asks the worker to stop, then blocks until it has returned, so its callbacks, which capture
// `this`, cannot run against a destroyed dialog.
TFrmSimuAuto::~TFrmSimuAuto() {
    *m_stop = true;
    m_run.waitForFinished();
}

void TFrmSimuAuto::waitForWork() {
    m_run.waitForFinished();
}

// Reloading a folder empties both lists, so any earlier selection is lost.
void TFrmSimuAuto::loadFolder(const std::filesystem::path& folder) {
    m_folder = folder;
    lbDirectorio->setText(fromPath(folder));
    lbDisponible->clear();
    lbSeleccionados->clear();
    for (const std::string& name : scanColumnFiles(folder))
        lbDisponible->addItem(qs(name));
}

// The chosen .txt file only identifies a folder; the file itself is not selected, and its folder
// is scanned for column files.
void TFrmSimuAuto::btnEntradaClick() {
    const QString file = Dialogs::openFileName(this, QStringLiteral("Directorio:"), QString(),
                                               QStringLiteral("Text files (*.txt)|*.TXT"));
    if (file.isEmpty()) return;
    loadFolder(toPath(QFileInfo(file).absolutePath()));
}

// `currentIndex` is -1 when nothing is chosen, so it is clamped to 0. Only columns 1 and 4 change
// with the metric. For example, index 2 gives the headers "Puntos" and "Pos. Puntos".
void TFrmSimuAuto::cb1Change() {
    static const char* titles[][2] = {
        {"Renta", "Pos. Rent."}, {"% PRM", "Pos. %prm"}, {"Puntos", "Pos. Puntos"}};
    const int m = std::max(cb1->currentIndex(), 0);
    const QString heads[] = {
        QStringLiteral("Fichero"),    u8(titles[m][0]), QStringLiteral("Premio"),
        QStringLiteral("Beneficio"),  u8(titles[m][1]), QStringLiteral("Pos. Premio"),
        QStringLiteral("Pos. Bene."), u8("Posición"),   QStringLiteral("Desv.")};
    for (int c = 0; c < 9; ++c)
        DBGrid1->setHorizontalHeaderItem(c, new QTableWidgetItem(heads[c]));
}

// All four fields must parse as decimals, or a message is shown and nothing is returned. The
// deviation mode (media or máxima) is not read here; `btnConfirmarClick` puts it in the analysis
// settings.
std::optional<RankOptions> TFrmSimuAuto::readOptions() {
    RankOptions o;
    const auto renta = parseDecimal(ss(edtRenta->text()));
    const auto prm = parseDecimal(ss(edtprm->text()));
    const auto bene = parseDecimal(ss(edtBene->text()));
    const auto factor = parseDecimal(ss(edtFactorDesv->text()));
    if (!renta || !prm || !bene || !factor) {
        Dialogs::message(this, QStringLiteral("Revise los pesos y el factor: deben ser números."));
        return std::nullopt;
    }
    o.rentaWeight = *renta;
    o.premioWeight = *prm;
    o.beneWeight = *bene;
    o.correction = cbCorreccion->isChecked();
    o.factor = *factor;
    return o;
}

// `m_order` holds indices into `m_records`, so grid row r shows `m_records[m_order[r]]`. Every
// cell is rebuilt on each call. Axis bounds start at maxX=1, maxY=1, minY=0, so the origin is
// always in view. For example, prm up to 500 and renta from -0.2 to 0.8 gives x 0..550 and y
// -0.2..1.1, because maxY stays 1.
void TFrmSimuAuto::showRecords(RankField order) {
    m_orderField = order;
    m_order = rankOrder(m_records, order);
    DBGrid1->setRowCount(static_cast<int>(m_order.size()));
    for (std::size_t row = 0; row < m_order.size(); ++row)
        for (int c = 0; c < 9; ++c) {
            auto* item = new QTableWidgetItem(cellText(m_records[m_order[row]], kColumns[c]));
            if (c > 0) item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            DBGrid1->setItem(static_cast<int>(row), c, item);
        }
    QList<QPointF> points;
    double maxX = 1, maxY = 1, minY = 0;
    for (const RankRecord& r : m_records) {
        points.append(QPointF(static_cast<double>(r.prm), r.renta));
        maxX = std::max(maxX, static_cast<double>(r.prm));
        maxY = std::max(maxY, r.renta);
        minY = std::min(minY, r.renta);
    }
    m_series->replace(points);
    const auto axes = m_chart->chart()->axes();
    // Any axis not at the bottom is treated as the y axis.
    for (QAbstractAxis* a : axes) {
        if (a->alignment() == Qt::AlignBottom)
            a->setRange(0, maxX * 1.1);
        else
            a->setRange(minY, maxY * 1.1);
    }
}

// Checks run in this order: folder and selection, repetitions of at least 1, weights, simulator
// settings, then points rules. Each failure returns before any control changes state.
void TFrmSimuAuto::btnConfirmarClick() {
    if (m_folder.empty() || lbSeleccionados->count() == 0) {
        Dialogs::message(this, QStringLiteral("Elija la carpeta y pase a la derecha los ficheros "
                                              "que quiere analizar."));
        return;
    }
    const auto reps = parseInteger(ss(edtRepeticiones->text()));
    if (!reps || *reps < 1) {
        Dialogs::message(this, QStringLiteral("Indique un número de repeticiones mayor que 0."));
        return;
    }
    const auto options = readOptions();
    if (!options) return;
    const auto simulator = m_simulator.readSettings();
    if (!simulator) return;
    AnalysisSettings a;
    // A rule that cannot be used is told now, before any file is analysed.
    try {
        // Without a `m_pointsRules` provider, the default rules in `AnalysisSettings` are still
        // checked.
        if (m_pointsRules) a.pointsRules = m_pointsRules();
        checkPointsRules(a.pointsRules, /*honourOwnValue=*/true);
    } catch (const std::exception& e) {
        Dialogs::message(this, qs(e.what()));
        return;
    }
    a.simulator = *simulator;
    // A winners file leaves the run no draws of its own: as many as it has.
    if (a.simulator.winners)
        a.simulator.draws = static_cast<std::int64_t>(a.simulator.winners->size());
    a.folder = m_folder;
    for (int i = 0; i < lbSeleccionados->count(); ++i)
        a.files.push_back(ss(lbSeleccionados->item(i)->text()));
    a.repetitions = *reps;
    a.metric = static_cast<RankMetric>(std::max(cb1->currentIndex(), 0));
    a.maxDeviation = rbDesvMax->isChecked();
    a.options = *options;

    // Switches to the "Proceso" tab and locks the options so they cannot change mid-run.
    m_pages->setCurrentIndex(0);
    btnCancelar->show();
    btnCancelar->setEnabled(true);
    btnConfirmar->setEnabled(false);
    m_options->setEnabled(false);
    beginWork();
    m_status->setText(QStringLiteral("Proceso en marcha"));
    Memo1->clear();
    Memo2->clear();
    *m_stop = false;
    // Every worker callback goes through `post`. The queued call runs `f` on the dialog's thread,
    // and text is converted with `qs` before posting.
    const auto post = [this](auto f) { QMetaObject::invokeMethod(this, f, Qt::QueuedConnection); };
    const auto onLog = [post, this](const std::string& line) {
        post([this, l = qs(line)] { Memo1->appendPlainText(l); });
    };
    // "Procesando: k de n" and "Simulaciones: N" come through onLabel, each
    // one; the run's own progress may skip texts.
    const auto progress = [post, this](const std::string& text, double) {
        post([this, t = qs(text)] {
            if (!t.isEmpty() && !t.startsWith(QStringLiteral("Procesando: "))) m_status->setText(t);
        });
    };
    a.onLabel = [post, this](const std::string& text) {
        post([this, t = qs(text)] { lbProcesando->setText(t); });
    };
    // Driven by the analysis, the PRO window refills its grid with every
    // run scored by points, the metric the grid's "Puntos" column shows.
    if (a.metric == RankMetric::Puntos)
        a.onRun = [post, this, price = a.simulator.money.betPrice](const SimulatorResult& run) {
            post([this, records = run.records, draws = run.draws, price] {
                m_simulator.grid()->showResults(records, draws, price);
            });
        };
    // Replaces Memo2 with the current best file's memo while the run is in progress; `finish` sets
    // it again from the final result.
    a.onBest = [post, this](const std::vector<std::string>& memo) {
        QStringList lines;
        for (const std::string& line : memo)
            lines << qs(line);
        post([this, lines] { Memo2->setPlainText(lines.join(QLatin1Char('\n'))); });
    };
    // The first callable runs the analysis, and the second delivers its `Outcome` here. The third
    // restores the controls the way `finish` does, without reporting anything.
    m_run = runWork(
        [a, onLog, progress, stop = m_stop] {
            auto out = std::make_shared<Outcome>();
            RunControl control(progress, stop.get());
            try {
                // Exceptions are caught inside the worker and turned into an error string, so they
                // reach the UI through `Outcome` instead of escaping the worker thread.
                out->result = runMultipleAnalysis(a, control, onLog);
            } catch (const std::exception& e) {
                out->error = e.what();
            }
            return out;
        },
        [this](const std::shared_ptr<Outcome>& o) {
            endWork();
            // `endWork` always runs, but while the window is closing the result is dropped without
            // being shown.
            if (!m_closing) finish(o);
        },
        [this] {
            btnCancelar->hide();
            btnConfirmar->setEnabled(true);
            m_options->setEnabled(true);
            m_status->clear();
        });
}

// On error, the message is shown and `m_records` is left untouched. On success, the new records
// are appended to those from earlier runs and imports. The whole set is then re-ranked with the
// current weights and shown by Posicion. If the weights no longer parse, the records stay appended
// but unranked. `analysisFinished` is emitted on both paths.
void TFrmSimuAuto::finish(const std::shared_ptr<Outcome>& o) {
    btnCancelar->hide();
    btnConfirmar->setEnabled(true);
    m_options->setEnabled(true);
    m_status->clear();
    if (!o->error.empty()) {
        Dialogs::message(this, qs(o->error));
        emit analysisFinished();
        return;
    }
    const AnalysisResult& r = o->result;
    QStringList best;
    for (const std::string& line : r.best)
        best << qs(line);
    Memo2->setPlainText(best.join(QLatin1Char('\n')));
    for (const RankRecord& rec : r.records)
        m_records.push_back(rec);
    m_pages->setCurrentIndex(1);
    if (const auto options = readOptions()) rankAndWeigh(m_records, *options);
    showRecords(RankField::Posicion);
    emit analysisFinished();
}

// Only raises the flag; the run ends when the worker next checks it. The button is disabled to
// stop repeated clicks, and the controls are restored by the `runWork` callbacks.
void TFrmSimuAuto::btnCancelarClick() {
    *m_stop = true;
    btnCancelar->setEnabled(false);
}

// The grid row is translated through `m_order` to a record index. The bounds check covers
// `currentRow` being -1 when no row is current. Erasing shifts later indices, so `showRecords`
// rebuilds `m_order`. Positions of the remaining records are not recomputed here; SpeedButton2
// does that.
void TFrmSimuAuto::SpeedButton1Click() {
    const int row = DBGrid1->currentRow();
    if (row < 0 || static_cast<std::size_t>(row) >= m_order.size()) return;
    if (!Dialogs::question(this, u8("Se va a eliminar la línea activa, ¿ continuar ?"))) return;
    m_records.erase(m_records.begin() + static_cast<std::ptrdiff_t>(m_order[row]));
    showRecords(m_orderField);
}

// Only re-weighs positions with the current weights, unlike `rankAndWeigh` in `finish` and the
// import. The current sort field is kept.
void TFrmSimuAuto::SpeedButton2Click() {
    const auto options = readOptions();
    if (!options) return;
    weighPositions(m_records, *options);
    showRecords(m_orderField);
}

// Rows are written in the grid's current order (`m_order`).
void TFrmSimuAuto::SpeedButton3Click() {
    const QString file = Dialogs::saveFileName(this, QStringLiteral("Grabar a csv"), QString(),
                                               QStringLiteral("csv|*.csv|"), "csv");
    if (file.isEmpty()) return;
    try {
        // the ranking may not replace a file it read: the column files it
        // ranks, and every ".txt" of their folder, which the scan opened
        std::vector<std::filesystem::path> read;
        for (int i = 0; i < lbSeleccionados->count(); ++i)
            read.push_back(m_folder / toPath(lbSeleccionados->item(i)->text()));
        // With no folder loaded, there is no scan to protect. A FileError from the check or the
        // write ends in a message instead of propagating.
        if (!m_folder.empty())
            for (const auto& path : scannedFiles(m_folder))
                read.push_back(path);
        refuseOutputOverInputs({toPath(file)}, read);
        writeTextLines(toPath(file), rankingCsvLines(m_records, m_order));
    } catch (const FileError& e) {
        Dialogs::message(this, qs(e.what()));
    }
}

// There are two failure paths: a FileError from reading the file, and a parse error reported in
// `read.error`. The weights are read after parsing, so invalid weights add nothing. Imported
// records are appended without merging duplicates, then the whole set is re-ranked and shown by
// Posicion.
void TFrmSimuAuto::sbIncorporarClick() {
    const QString file = Dialogs::openFileName(this, QStringLiteral("Incorporar csv"), QString(),
                                               QStringLiteral("csv|*.csv"), "csv");
    if (file.isEmpty()) return;
    CsvReadResult read;
    try {
        read = readRankingCsv(readTextLines(toPath(file)));
    } catch (const FileError& e) {
        Dialogs::message(this, qs(e.what()));
        return;
    }
    if (read.error) {
        Dialogs::message(this, qs(*read.error));
        return;
    }
    const auto options = readOptions();
    if (!options) return;
    for (RankRecord& r : read.records)
        m_records.push_back(std::move(r));
    rankAndWeigh(m_records, *options);
    showRecords(RankField::Posicion);
    m_pages->setCurrentIndex(1);
    Dialogs::message(this, QStringLiteral("Proceso Terminado"));
}

// Drops every record but keeps the current sort field; the grid and chart are redrawn empty.
void TFrmSimuAuto::SpeedButton4Click() {
    m_records.clear();
    showRecords(m_orderField);
}

} // namespace trivenca::ui
