/*
 * Runs a simulated-annealing column reduction from a dialog in two kinds: Double, with an initial
 * solution, a minimum distance and a distance-only search, and Crystalliser, with a target
 * percentage, a candidate source and presets. The constructor and the two build methods lay out
 * the parameter, state and button widgets. Conditioning and the search run through runWork on a
 * worker, and each run gets a fresh shared AnnealingControl. The buttons set that control's stop,
 * capture and summary flags, a two-second timer polls its state() into the read-only boxes, and
 * worker hooks reach the widgets only through queued calls. A best set ends in showResult, which
 * evaluates prizes in the background and passes them to the links' showReduced callback.
 */
#include "reduction/ui/AnnealingWindow.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QFileInfo>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QStatusBar>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include <ctime>
#include <optional>

#include "common/ColumnFile.h"
#include "common/Numbers.h"
#include "common/TextFile.h"
#include "conditions/ConditionRun.h"
#include "ui/Background.h"
#include "ui/ColumnMemo.h"
#include "ui/Dialogs.h"
#include "ui/ManualWindow.h"
#include "ui/Text.h"

namespace trivenca::ui {

namespace {

// Parses the edit's text with parseInteger and throws std::invalid_argument quoting the text when
// it is not a whole number; readSettings relies on this, and start catches it and shows the
// message.
int whole(const QLineEdit* e) {
    const auto v = parseInteger(ss(e->text()));
    if (!v) throw std::invalid_argument("'" + ss(e->text()) + "' no es un número entero válido.");
    return *v;
}

// Same as whole but with parseDecimal, so any malformed field stops readSettings at the first bad
// edit.
double decimal(const QLineEdit* e) {
    const auto v = parseDecimal(ss(e->text()));
    if (!v) throw std::invalid_argument("'" + ss(e->text()) + "' no es un número válido.");
    return *v;
}

// Fixed-decimal text through formatDecimal, used for every figure the window writes back into an
// edit, so read and write go through the same number helpers.
QString decimalText(double v, int decimals) {
    return qs(formatDecimal(v, decimals));
}

// A zero time means no improvement has been recorded yet and shows as 00:00:00; otherwise the
// local wall-clock time, each part zero-padded to two digits, so 9 h 5 min 3 s gives "09:05:03".
// localtime_r fills a local tm and shares no static buffer.
QString clockText(std::time_t t) {
    if (t == 0) return QStringLiteral("00:00:00");
    std::tm tm{};
    localtime_r(&t, &tm);
    return QStringLiteral("%1:%2:%3")
        .arg(tm.tm_hour, 2, 10, QChar('0'))
        .arg(tm.tm_min, 2, 10, QChar('0'))
        .arg(tm.tm_sec, 2, 10, QChar('0'));
}

// Every edit gets an object name and a maximum width, 70 pixels unless given.
QLineEdit* edit(const char* name, const QString& text = {}, int width = 70) {
    auto* e = new QLineEdit(text);
    e->setObjectName(name);
    e->setMaximumWidth(width);
    return e;
}

// The read-only, wider boxes of the state and solution groups, which only TiempoTimer and
// showEvent write.
QLineEdit* stateBox(const char* name) {
    auto* e = edit(name, {}, 110);
    e->setReadOnly(true);
    return e;
}

// autoDefault is off so pressing Enter in an edit does not click the first button of the dialog.
QPushButton* button(const char* name, const QString& caption) {
    auto* b = new QPushButton(caption);
    b->setObjectName(name);
    b->setAutoDefault(false);
    return b;
}

// The notes passed with a result whose percentage reached the target; notesBelowTarget gives the
// ones for any lower result.
const QStringList kNotes = {
    QStringLiteral("ENHORABUENA ha conseguido el número de columnas"),
    QStringLiteral("deseadas. Recuerde que el proceso de reducción es"),
    QStringLiteral("aleatorio, si vuelve a reperirlo puede que obtenga co-"),
    QStringLiteral("lumnas y porcentajes distintos.")};

// A best below the target is no success: the notes say what was reached.
QStringList notesBelowTarget(bool summary, double percent, double target) {
    // Joins the reached and target percentages at two decimals with " % de ", for example 97.5
    // against 100.
    const QString reached = decimalText(percent, 2) + " % de " + decimalText(target, 2) + " %";
    // A summary says the search goes on; a final result says the target was not reached and that
    // repeating may give other columns.
    if (summary)
        return {QStringLiteral("Resumen: la mejor reducción hasta el momento"),
                QStringLiteral("cubre el ") + reached + QStringLiteral(" pedido."),
                QStringLiteral("La búsqueda continúa.")};
    return {QStringLiteral("Objetivo NO conseguido: se muestra la mejor"),
            QStringLiteral("reducción encontrada, que cubre el ") + reached + ".",
            QStringLiteral("El proceso de reducción es aleatorio, si vuelve"),
            QStringLiteral("a repetirlo puede que obtenga columnas y"),
            QStringLiteral("porcentajes distintos.")};
}

} // namespace

// The control is created here so button clicks before any run still have one to set; start
// replaces it for every run.
AnnealingWindow::AnnealingWindow(QWidget& parent, const AnnealingLinks& links, Kind kind)
    : WorkDialog(parent, QString(), QString()), m_links(links), m_kind(kind),
      m_control(std::make_shared<AnnealingControl>()) {
    // Parameters on the left, the state and solution figures on the right.
    auto* top = new QHBoxLayout;
    top->addWidget(buildParameters());
    top->addWidget(buildState());

    btnGenerar = button("btnGenerar", QStringLiteral("Generar"));
    btnAceptar = button("btnAceptar", QStringLiteral("CAPTURAR"));
    btnAceptar->setToolTip(
        QStringLiteral("Acepta el mejor porcentaje encontrado hasta el momento"));
    // Hidden until a run: setRunning makes it visible only while running.
    btnAceptar->hide();
    btnResumen = button("btnResumen", QStringLiteral("Resumen"));
    btnResumen->setToolTip(
        QStringLiteral("Ver columnas y porcentajes hasta el momento y continuar"));
    // Disabled until start enables it; it is disabled again after each request and when a run
    // ends.
    btnResumen->setEnabled(false);
    Button2 = button("Button2", QStringLiteral("Terminar"));
    // what ends the search or shows where it stands
    keepDuringWork({btnAceptar, btnResumen, Button2});
    connect(btnGenerar, &QPushButton::clicked, this, &AnnealingWindow::btnGenerarClick);
    connect(btnAceptar, &QPushButton::clicked, this, &AnnealingWindow::btnAceptarClick);
    connect(btnResumen, &QPushButton::clicked, this, &AnnealingWindow::btnResumenClick);
    connect(Button2, &QPushButton::clicked, this, &AnnealingWindow::Button2Click);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(btnGenerar);
    buttons->addWidget(btnAceptar);
    buttons->addWidget(btnResumen);
    buttons->addWidget(Button2);
    // Only the Double kind has the distance-only button and the help button; otherwise btnSoloDist
    // stays null, which setRunning checks.
    if (m_kind == Kind::Double) {
        btnSoloDist = button("btnSoloDist", QStringLiteral("Buscar Solo Distancias"));
        connect(btnSoloDist, &QPushButton::clicked, this, &AnnealingWindow::btnSoloDistClick);
        buttons->addWidget(btnSoloDist);
        SpeedButton2 = new QToolButton;
        SpeedButton2->setObjectName("SpeedButton2");
        SpeedButton2->setText(QStringLiteral("?"));
        SpeedButton2->setToolTip(QStringLiteral("Ayuda de la pantalla"));
        connect(SpeedButton2, &QToolButton::clicked, this,
                [this] { showManual(this, manualSectionFor(this)); });
        buttons->addWidget(SpeedButton2);
        // the manual is worth reading while the search runs
        keepDuringWork({SpeedButton2});
    }
    buttons->addStretch();

    // TiempoTimer sets the bar's maximum to the move count and its value to the move inside the
    // current level.
    pb = new QProgressBar;
    pb->setObjectName("pb");
    pb->setTextVisible(false);
    lbUltimaAct = new QLabel(QStringLiteral("Última Mejora: 00:00:00"));
    lbUltimaAct->setObjectName("lbUltimaAct");
    m_message = new QLabel;
    m_message->setObjectName("lMensaje");
    SB = new QStatusBar;
    SB->setObjectName("SB");
    SB->setSizeGripEnabled(false);
    // Two equally stretched panels: the first carries status text and the memory limit, the second
    // the column count or whether coverage is in memory.
    m_panel0 = new QLabel;
    m_panel0->setObjectName("SBPanel0");
    m_panel1 = new QLabel;
    m_panel1->setObjectName("SBPanel1");
    SB->addWidget(m_panel0, 1);
    SB->addWidget(m_panel1, 1);

    auto* v = new QVBoxLayout(this);
    v->addLayout(top);
    v->addLayout(buttons);
    // The memo exists only in the Double kind; start and the distance hook check it for null.
    if (m_kind == Kind::Double) {
        Memo1 = new QPlainTextEdit;
        Memo1->setObjectName("Memo1");
        Memo1->setReadOnly(true);
        Memo1->setMaximumHeight(110);
        v->addWidget(Memo1);
    }
    auto* progress = new QHBoxLayout;
    progress->addWidget(lbUltimaAct);
    progress->addWidget(m_message);
    progress->addWidget(pb, 1);
    v->addLayout(progress);
    v->addWidget(SB);

    // Parented to the dialog; start starts it and the end of a run stops it, so the boxes refresh
    // every two seconds only during a search.
    Tiempo = new QTimer(this);
    Tiempo->setObjectName("Tiempo");
    Tiempo->setInterval(2000);
    connect(Tiempo, &QTimer::timeout, this, &AnnealingWindow::TiempoTimer);
}

// Three-column grid of label, widget and optional extra; the line lambda adds a row and returns
// its label so callers can rename or hide it.
QWidget* AnnealingWindow::buildParameters() {
    auto* box = new QGroupBox(QStringLiteral("Parámetros"));
    auto* g = new QGridLayout(box);
    int row = 0;
    const auto line = [&](const QString& caption, QWidget* w, QWidget* extra = nullptr) {
        auto* l = new QLabel(caption);
        g->addWidget(l, row, 0);
        g->addWidget(w, row, 1);
        if (extra) g->addWidget(extra, row, 2);
        ++row;
        return l;
    };
    edtNumColumnas = edit("edtNumColumnas", QStringLiteral("0"));
    // The filter turns a double click on this edit into edtNumColumnasDblClick, which toggles the
    // hidden fields.
    edtNumColumnas->installEventFilter(this);
    // The same check runs again from start, so a run never begins with an empty or too-large
    // column count.
    connect(edtNumColumnas, &QLineEdit::editingFinished, this,
            &AnnealingWindow::edtNumColumnasExit);
    spSubirColumnas = new QToolButton;
    spSubirColumnas->setObjectName("spSubirColumnas");
    spSubirColumnas->setText(QStringLiteral("+"));
    connect(spSubirColumnas, &QToolButton::clicked, this, &AnnealingWindow::spSubirColumnasClick);
    line(m_kind == Kind::Double ? QStringLiteral("Número de Columnas:")
                                : QStringLiteral("Número de Columnas Deseadas:"),
         edtNumColumnas, spSubirColumnas);

    btnEntrada = button("btnEntrada", m_kind == Kind::Double ? QStringLiteral("Solución Inicial:")
                                                             : QStringLiteral("Fijar Columnas:"));
    connect(btnEntrada, &QPushButton::clicked, this, &AnnealingWindow::btnEntradaClick);
    lFicheroEntrada = new QLabel(QStringLiteral("(falta seleccionar)"));
    lockDuringWork({lFicheroEntrada}); // a click drops the initial solution
    lFicheroEntrada->setObjectName("lFicheroEntrada");
    // A mouse press on the label drops the chosen file (see eventFilter).
    lFicheroEntrada->installEventFilter(this);
    g->addWidget(btnEntrada, row, 0);
    g->addWidget(lFicheroEntrada, row, 1, 1, 2);
    ++row;

    auto* radiusBox = new QGroupBox(m_kind == Kind::Double ? QStringLiteral("Reducción")
                                                           : QStringLiteral("Tipo Reducción"));
    auto* rl = new QHBoxLayout(radiusBox);
    // Button i has caption 13 - i; the Double kind shows five (13 to 9), the Crystalliser four (13
    // to 10), leaving the fifth slot null. radius() maps the caption "13" to 1 and "9" to 5.
    const char* names[5] = {"rb13", "rb12", "rb11", "rb10", "rb9"};
    const int radii = m_kind == Kind::Double ? 5 : 4;
    for (int i = 0; i < radii; ++i) {
        m_radius[static_cast<std::size_t>(i)] = new QRadioButton(QString::number(13 - i));
        m_radius[static_cast<std::size_t>(i)]->setObjectName(names[i]);
        rl->addWidget(m_radius[static_cast<std::size_t>(i)]);
        connect(m_radius[static_cast<std::size_t>(i)], &QRadioButton::clicked, this,
                &AnnealingWindow::rbRadiusClick);
    }
    // Radius 1 is the default.
    m_radius[0]->setChecked(true);
    g->addWidget(radiusBox, row++, 0, 1, 3);

    // The Double kind picks a minimum distance 1 to 9, where combo index is value minus one; the
    // Crystalliser gets the target percentage, the candidate source and the presets instead.
    if (m_kind == Kind::Double) {
        cbMinDist = new QComboBox;
        cbMinDist->setObjectName("cbMinDist");
        for (int i = 1; i <= 9; ++i)
            cbMinDist->addItem(QString::number(i));
        connect(cbMinDist, &QComboBox::currentIndexChanged, this,
                &AnnealingWindow::cbMinDistChange);
        Label20 = new QLabel(QStringLiteral("( - )"));
        Label20->setObjectName("Label20");
        line(QStringLiteral("Distancia Mínima:"), cbMinDist, Label20)->setObjectName("Label4");
    } else {
        edtPorReduccion = edit("edtPorReduccion", QStringLiteral("100"));
        spBajarPorcentaje = new QToolButton;
        spBajarPorcentaje->setObjectName("spBajarPorcentaje");
        spBajarPorcentaje->setText(QStringLiteral("-"));
        spBajarPorcentaje->setToolTip(QStringLiteral("Bajar Porcentaje"));
        connect(spBajarPorcentaje, &QToolButton::clicked, this,
                &AnnealingWindow::spBajarPorcentajeClick);
        line(QStringLiteral("Porcentaje de reducción:"), edtPorReduccion, spBajarPorcentaje);
        // lowering the target below the best reached ends the search with it
        keepDuringWork({spBajarPorcentaje});
        cbIntExt = new QComboBox;
        cbIntExt->setObjectName("cbIntExt");
        // Index 0 uses only internal columns, 1 adds externals built from the store, and 2 adds
        // columns from a file; start reads this index as the pool kind.
        cbIntExt->addItems({QStringLiteral("Internas"), QStringLiteral("Internas + Externas"),
                            QStringLiteral("Internas + Fichero")});
        // activated fires on every user choice, even when re-choosing the same item, so picking
        // the file option again asks for a file again.
        connect(cbIntExt, &QComboBox::activated, this, &AnnealingWindow::cbIntExtCloseUp);
        line(QStringLiteral("Columnas:"), cbIntExt);
        cbPredeterminados = new QComboBox;
        cbPredeterminados->setObjectName("cbPredeterminados");
        // The combo order matches kAnnealingPresets, since cbPredeterminadosCloseUp indexes the
        // table by the combo index.
        for (const auto& p : kAnnealingPresets)
            cbPredeterminados->addItem(QString::fromUtf8(p.name));
        connect(cbPredeterminados, &QComboBox::activated, this,
                &AnnealingWindow::cbPredeterminadosCloseUp);
        line(QStringLiteral("Predeterminados:"), cbPredeterminados);
    }

    // The Double kind starts from fixed figures (0.60, 0.60, 1.60, 80 levels, 2 without
    // improvement); the Crystalliser starts from the first preset.
    const AnnealingPreset& first = kAnnealingPresets[0];
    const bool dbl = m_kind == Kind::Double;
    edtTemperaturaInicial = edit("edtTemperaturaInicial", decimalText(0.70, 2));
    edtTemperaturaInicial->setToolTip(
        QStringLiteral("Si muy alta el progreso será muy lento. Si muy baja la calidad de la "
                       "solución es mala. (0,70)"));
    cbcalculartempIni = new QCheckBox(QStringLiteral("Calcular?"));
    cbcalculartempIni->setObjectName("cbcalculartempIni");
    cbcalculartempIni->setChecked(true);
    line(QStringLiteral("Temperatura Inicial:"), edtTemperaturaInicial, cbcalculartempIni);
    edtAceptacion = edit("edtAceptacion", decimalText(dbl ? 0.60 : first.acceptance, 2));
    edtAceptacion->setToolTip(QStringLiteral("Porcentaje inicial para aceptar una garantía peor"));
    Label11 = line(QStringLiteral("Probabilidad Inicial de Aceptación:"), edtAceptacion);
    Label11->setObjectName("Label11");
    // Hidden in the Double kind but still read by readSettings; a double click on the column count
    // shows it.
    if (dbl) {
        edtAceptacion->hide();
        Label11->hide();
    }
    edtDisminucionTemp = edit("edtDisminucionTemp", decimalText(dbl ? 0.60 : first.cooling, 2));
    edtDisminucionTemp->setToolTip(QStringLiteral("Normalmente entre (0,80 - 0,99)"));
    line(QStringLiteral("Tasa de disminución de temperatura:"), edtDisminucionTemp);
    // Starts empty; after the first cycle TiempoTimer writes the survivor count here.
    edttentativas = edit("edttentativas");
    line(QStringLiteral("Número inicial de tentativas"), edttentativas);
    edtIncrementoTentativas =
        edit("edtIncrementoTentativas", decimalText(dbl ? 1.60 : first.growth, 2));
    edtIncrementoTentativas->setToolTip(QStringLiteral("Normalmente entre 1,6 y 1,01"));
    line(QStringLiteral("Factor Incremento de Tentativas:"), edtIncrementoTentativas);
    edtNivelTemperatura = edit("edtNivelTemperatura", QString::number(dbl ? 80 : first.maxLevels));
    line(QStringLiteral("Núm. Máximo de Niveles de Temp.:"), edtNivelTemperatura);
    edtMaxNivelSinMejorar =
        edit("edtMaxNivelSinMejorar", QString::number(dbl ? 2 : first.maxLevelsWithoutImprovement));
    line(QStringLiteral("Núm Máx. de Niveles sin Mejorar:"), edtMaxNivelSinMejorar);
    // The depth slider (0 to 10, default 5) starts hidden; readSettings still passes its value as
    // depth.
    if (dbl) {
        tbprofundidad = new QSlider(Qt::Horizontal);
        tbprofundidad->setObjectName("tbprofundidad");
        tbprofundidad->setRange(0, 10);
        tbprofundidad->setValue(5);
        tbprofundidad->setToolTip(QStringLiteral("hacia la derecha más profundidad"));
        tbprofundidad->hide();
        g->addWidget(tbprofundidad, row++, 0, 1, 3);
        // Index 0 means affinity order in readSettings; index 1 means random order.
        cbOrden = new QComboBox;
        cbOrden->setObjectName("cbOrden");
        cbOrden->addItems({QStringLiteral("Ordenar por afinidad"),
                           QStringLiteral("Ordenar totalmente aleatorio")});
        g->addWidget(cbOrden, row++, 0, 1, 3);
    }
    // readMemoryLimit ticks this box when the memory limit is at least the survivor count.
    cbMemoria = new QCheckBox(QStringLiteral("Diferencias de columnas en memoria"));
    cbMemoria->setObjectName("cbMemoria");
    // Shows the memory limit read by readMemoryLimit; it stays hidden until the double click.
    edtkkita = edit("edtkkita", QStringLiteral("25000"));
    edtkkita->hide();
    g->addWidget(cbMemoria, row, 0, 1, 2);
    g->addWidget(edtkkita, row++, 2);
    return box;
}

// The two groups hold only the read-only boxes that TiempoTimer fills; the cycle label exists only
// for the Crystalliser and is null otherwise.
QWidget* AnnealingWindow::buildState() {
    auto* column = new QWidget;
    auto* v = new QVBoxLayout(column);
    v->setContentsMargins(0, 0, 0, 0);
    auto* state = new QGroupBox(QStringLiteral("Estado"));
    auto* g = new QFormLayout(state);
    edtNivelTempActual = stateBox("edtNivelTempActual");
    edtTemperaturaActual = stateBox("edtTemperaturaActual");
    edtTentativaActual = stateBox("edtTentativaActual");
    edtPorReduccionActual = stateBox("edtPorReduccionActual");
    edtCiclosSinMejorar = stateBox("edtCiclosSinMejorar");
    g->addRow(QStringLiteral("Nivel Temperatura:"), edtNivelTempActual);
    g->addRow(QStringLiteral("Temperatura:"), edtTemperaturaActual);
    g->addRow(QStringLiteral("Tentativas:"), edtTentativaActual);
    g->addRow(QStringLiteral("% Reducción:"), edtPorReduccionActual);
    g->addRow(QStringLiteral("Niveles Sin Mejorar:"), edtCiclosSinMejorar);
    auto* solution = new QGroupBox(QStringLiteral("Solución"));
    auto* s = new QFormLayout(solution);
    edtMejorReduccion = stateBox("edtMejorReduccion");
    edtNumColumnasReducidas = stateBox("edtNumColumnasReducidas");
    edtCiclos = stateBox("edtCiclos");
    edtPorReduccionCiclo = stateBox("edtPorReduccionCiclo");
    s->addRow(QStringLiteral("% Mejor Reducción:"), edtMejorReduccion);
    // the box counts the survivors the best solution covers, not its columns
    s->addRow(m_kind == Kind::Double ? QStringLiteral("Núm Col. Cubiertas:")
                                     : QStringLiteral("Número Columnas Cubiertas:"),
              edtNumColumnasReducidas);
    s->addRow(QStringLiteral("Ciclos:"), edtCiclos);
    s->addRow(QStringLiteral("% Reducción Ciclo"), edtPorReduccionCiclo);
    v->addWidget(state);
    v->addWidget(solution);
    if (m_kind == Kind::Crystalliser) {
        lbCiclo = new QLabel;
        lbCiclo->setObjectName("lbCiclo");
        v->addWidget(lbCiclo);
    }
    v->addStretch();
    return column;
}

// Blocks until any background work ends, so no finish callback reaches a destroyed window.
AnnealingWindow::~AnnealingWindow() {
    waitForSearch();
}

// Raises stop and waits. The conditioning started by showEvent uses its own flag, so that wait
// lasts until the conditioning ends.
void AnnealingWindow::waitForSearch() {
    if (!m_work.isRunning()) return;
    m_control->stop = true;
    m_work.waitForFinished();
}

// Only raises the flag; the run ends and reports through its finish callback.
void AnnealingWindow::stopWork() {
    m_control->stop = true;
}

// Does nothing while a run is active, so reopening does not reset it. Otherwise it clears the
// boxes. The Crystalliser only counts live columns here because start conditions again. The Double
// kind resets its initial solution and levels-without-improvement, then conditions in the
// background to count survivors.
void AnnealingWindow::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    if (m_running) return;
    for (QLineEdit* e : {edtNivelTempActual, edtTemperaturaActual, edtTentativaActual,
                         edtPorReduccionActual, edtCiclosSinMejorar, edtMejorReduccion,
                         edtNumColumnasReducidas, edtCiclos, edtPorReduccionCiclo})
        e->clear();
    if (m_kind == Kind::Crystalliser) {
        m_survivors = static_cast<std::int32_t>(liveColumns(*m_links.store).size());
        readMemoryLimit();
        return;
    }
    edtMaxNivelSinMejorar->setText(QStringLiteral("2"));
    m_initial.clear();
    lFicheroEntrada->setText(QStringLiteral("(falta seleccionar)"));
    // the survivors of the current conditions, counted before anything runs
    setStatus(QStringLiteral("Condicionando..."));
    setRunning(true);
    btnAceptar->hide();
    ConditionSettings conditions = m_links.conditions();
    ColumnStore* store = m_links.store;
    struct Conditioned {
        std::string failure;
        std::int32_t count = 0;
    };
    // The conditions are copied into the mutable lambda so runConditions works on the copy and not
    // on the links' settings.
    m_work = QFuture<void>(runWork(
        [conditions, store]() mutable {
            Conditioned c;
            // A flag nothing raises: this conditioning cannot be stopped from the window.
            std::atomic<bool> never{false};
            RunControl control({}, &never);
            const ConditionOutcome o = runConditions(conditions, *store, control);
            // An incomplete run carries its message and leaves the count at zero.
            if (!o.completed)
                c.failure = o.message;
            else
                c.count = o.conditioned;
            return c;
        },
        [this](const Conditioned& c) {
            setRunning(false);
            btnAceptar->hide();
            setStatus(QString());
            if (!c.failure.empty()) {
                Dialogs::message(this, qs(c.failure));
                return;
            }
            m_survivors = c.count;
            // The owner hears the new survivor count through its optional callback before the
            // memory limit is compared with it.
            if (m_links.conditioned) m_links.conditioned(c.count);
            readMemoryLimit();
        }));
}

// Falls back to 25000 when the limit cannot be read, after showing any folder problem. The box is
// ticked when the limit covers the survivors, so 25000 against 18000 survivors ticks it and
// against 30000 leaves it unticked.
void AnnealingWindow::readMemoryLimit() {
    const AnnealingMemory m = annealingMemoryLimit(m_links.camino);
    if (!m.folderProblem.empty()) Dialogs::message(this, qs(m.folderProblem));
    m_memoryLimit = m.read ? m.limit : 25000;
    edtkkita->setText(QString::number(m_memoryLimit));
    cbMemoria->setChecked(m_memoryLimit >= m_survivors);
    // The first panel shows the limit, or the read error with the text returned.
    m_panel0->setText(m.read ? QStringLiteral("Límite Col. Memoria: %1").arg(m_memoryLimit)
                             : QStringLiteral("Error leer CM.TXT ") + qs(m.text));
    m_panel1->setText(QStringLiteral("Columnas: %1").arg(m_survivors));
}

// Status text shares the first panel with the memory limit, so each later status overwrites it.
void AnnealingWindow::setStatus(const QString& text) {
    m_panel0->setText(text);
}

// The one place that switches the running state; Resumen is only disabled here, and start enables
// it after switching on.
void AnnealingWindow::setRunning(bool running) {
    m_running = running;
    if (running)
        beginWork();
    else
        endWork();
    btnGenerar->setEnabled(!running);
    if (btnSoloDist) btnSoloDist->setEnabled(!running);
    btnAceptar->setVisible(running);
    if (!running) btnResumen->setEnabled(false);
}

// The first checked slot gives the radius as index plus one; null slots of the shorter row are
// skipped, and 1 is returned if none is checked.
int AnnealingWindow::radius() const {
    for (std::size_t i = 0; i < m_radius.size(); ++i)
        if (m_radius[i] && m_radius[i]->isChecked()) return static_cast<int>(i) + 1;
    return 1;
}

// Throws on the first malformed field. The loaded file becomes the initial solution in the Double
// kind and the fixed columns in the Crystalliser.
AnnealingSettings AnnealingWindow::readSettings() const {
    AnnealingSettings s;
    s.columns = whole(edtNumColumnas);
    s.radius = radius();
    s.doubleReducer = m_kind == Kind::Double;
    s.initialTemperature = decimal(edtTemperaturaInicial);
    s.computeInitialTemperature = cbcalculartempIni->isChecked();
    s.acceptance = decimal(edtAceptacion);
    s.cooling = decimal(edtDisminucionTemp);
    s.growth = decimal(edtIncrementoTentativas);
    s.maxLevels = whole(edtNivelTemperatura);
    s.maxLevelsWithoutImprovement = whole(edtMaxNivelSinMejorar);
    s.coverageInMemory = cbMemoria->isChecked();
    if (s.doubleReducer) {
        s.minDistance = cbMinDist->currentText().toInt();
        s.affinityOrder = cbOrden->currentIndex() == 0;
        s.depth = tbprofundidad->value();
        s.initial = m_initial;
    } else {
        s.fixed = m_initial;
    }
    return s;
}

// The static guard stops a second message while one is open, since the box takes the focus and can
// end editing again. Non-numeric text passes here: "abc" gives no value and no message, and whole
// rejects it later in start.
bool AnnealingWindow::edtNumColumnasExit() {
    static bool asking = false; // the message takes the focus away again
    if (asking) return false;
    const QString text = edtNumColumnas->text().trimmed();
    QString message;
    if (text.isEmpty())
        message = QStringLiteral("Debe introducir las Columnas de la reducción.");
    else if (const auto v = parseInteger(ss(text)); v && *v > kMaxAnnealingColumns)
        message = QStringLiteral("No puede meter un valor superior a 180000. La reducción al 13 "
                                 "de los 14 triples está por debajo de esa cantidad.");
    if (message.isEmpty()) return true;
    asking = true;
    Dialogs::message(this, message);
    asking = false;
    edtNumColumnas->setFocus();
    return false;
}

// Unparsable text counts as zero, so it becomes "1".
void AnnealingWindow::spSubirColumnasClick() {
    const auto v = parseInteger(ss(edtNumColumnas->text()));
    edtNumColumnas->setText(QString::number(v.value_or(0) + 1));
}

// Toggles the memory-limit edit and, in the Double kind, the acceptance edit and its label
// together.
void AnnealingWindow::edtNumColumnasDblClick() {
    const bool show = !edtkkita->isVisible();
    edtkkita->setVisible(show);
    if (m_kind == Kind::Double) {
        edtAceptacion->setVisible(show);
        Label11->setVisible(show);
    }
}

// Both handled events are consumed; everything else goes to the dialog's default filter.
bool AnnealingWindow::eventFilter(QObject* watched, QEvent* event) {
    if (watched == edtNumColumnas && event->type() == QEvent::MouseButtonDblClick) {
        edtNumColumnasDblClick();
        return true;
    }
    if (watched == lFicheroEntrada && event->type() == QEvent::MouseButtonPress) {
        lFicheroEntradaClick();
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

void AnnealingWindow::lFicheroEntradaClick() {
    m_initial.clear();
    lFicheroEntrada->setText(QStringLiteral("(falta seleccionar)"));
}

// Opens in the links' folder. In the Double kind at most kMaxInitialLines lines are kept, while
// the Crystalliser passes the largest size_t and so has no cap. A FileError keeps the previous
// selection.
void AnnealingWindow::btnEntradaClick() {
    const QString file = Dialogs::openFileName(this, btnEntrada->text(), fromPath(m_links.camino),
                                               QStringLiteral("txt|*.txt"));
    if (file.isEmpty()) return;
    std::vector<std::string> columns;
    try {
        columns = annealingColumnLines(readColumnLines(toPath(file), kMatches),
                                       m_kind == Kind::Double ? std::size_t{kMaxInitialLines}
                                                              : static_cast<std::size_t>(-1));
    } catch (const FileError& e) {
        Dialogs::message(this, qs(e.what()));
        return;
    }
    m_initial = std::move(columns);
    // The Double kind shows the column count; the Crystalliser shows the file name.
    lFicheroEntrada->setText(
        m_kind == Kind::Double
            ? QStringLiteral("Solución inicial %1 columnas").arg(m_initial.size())
            : QFileInfo(file).fileName());
}

// Only the Double kind links radius to distance. setCurrentIndex signals only when the index
// changes, so the label refresh is called directly as well.
void AnnealingWindow::rbRadiusClick() {
    if (m_kind != Kind::Double) return;
    cbMinDist->setCurrentIndex(minDistanceForRadius(radius()) - 1);
    cbMinDistChange();
}

// Label20 exists only in the Double kind, the only one that connects this slot.
void AnnealingWindow::cbMinDistChange() {
    if (Label20) Label20->setText(qs(minDistanceLabel(cbMinDist->currentText().toInt())));
}

// Lowers the target by one point, with unparsable text read as 100, so "95" becomes 94. Writing it
// into the shared control lets a running search see it; m_target follows only during a run,
// because start sets it anyway.
void AnnealingWindow::spBajarPorcentajeClick() {
    const auto v = parseDecimal(ss(edtPorReduccion->text()));
    const double next = v.value_or(100) - 1;
    edtPorReduccion->setText(qs(formatGeneral(next)));
    m_control->target = next;
    if (m_running) m_target = next;
}

// Index is negative only when the combo is empty; a preset overwrites five parameter edits.
void AnnealingWindow::cbPredeterminadosCloseUp() {
    const int i = cbPredeterminados->currentIndex();
    if (i < 0) return;
    const AnnealingPreset& p = kAnnealingPresets[i];
    edtDisminucionTemp->setText(decimalText(p.cooling, 2));
    edtIncrementoTentativas->setText(decimalText(p.growth, 2));
    edtNivelTemperatura->setText(QString::number(p.maxLevels));
    edtMaxNivelSinMejorar->setText(QString::number(p.maxLevelsWithoutImprovement));
    edtAceptacion->setText(decimalText(p.acceptance, 2));
}

// Only the file option asks for a file; cancelling keeps the lines read before, while a read error
// clears them.
void AnnealingWindow::cbIntExtCloseUp() {
    if (cbIntExt->currentIndex() != 2) return;
    const QString file =
        Dialogs::openFileName(this, QStringLiteral("Columnas externas"), fromPath(m_links.camino),
                              QStringLiteral("txt|*.txt"));
    if (file.isEmpty()) return;
    try {
        m_fileCandidates = splitLines(readFileBytes(toPath(file)));
        m_fileCandidatesName = QFileInfo(file).fileName();
    } catch (const FileError& e) {
        // the run goes on with the survivors alone
        m_fileCandidates.clear();
        Dialogs::message(this, qs(e.what()));
    }
}

void AnnealingWindow::btnGenerarClick() {
    start(false);
}

void AnnealingWindow::btnSoloDistClick() {
    start(true);
}

// The search reads the flag; the status stays until the run changes it.
void AnnealingWindow::btnAceptarClick() {
    setStatus(QStringLiteral("Capturando..."));
    m_control->capture = true;
}

// Disabled until the summary has been shown; showResult enables it again if the run is still
// going.
void AnnealingWindow::btnResumenClick() {
    btnResumen->setEnabled(false);
    m_control->summary = true;
}

void AnnealingWindow::Button2Click() {
    m_control->stop = true;
}

// Takes one state snapshot and writes every box from it. A negative best shows as 0.00. From the
// first cycle on, the computed initial temperature and the survivor count are written back into
// the parameter edits.
void AnnealingWindow::TiempoTimer() {
    const AnnealingState st = m_control->state();
    edtNivelTempActual->setText(QString::number(st.level));
    edtTemperaturaActual->setText(decimalText(st.temperature, 6));
    edtTentativaActual->setText(QString::number(st.moves));
    edtPorReduccionActual->setText(decimalText(st.currentPercent, 2));
    edtCiclosSinMejorar->setText(QString::number(st.levelsWithoutImprovement));
    edtMejorReduccion->setText(decimalText(std::max(st.bestPercent, 0.0), 2));
    edtNumColumnasReducidas->setText(QString::number(st.maxCovered));
    edtCiclos->setText(QString::number(st.cycle));
    edtPorReduccionCiclo->setText(decimalText(st.cycleBestPercent, 2));
    if (st.cycle > 0) {
        edttentativas->setText(QString::number(m_survivors));
        edtTemperaturaInicial->setText(decimalText(st.initialTemperature, 4));
    }
    if (m_kind == Kind::Double && st.cycle > 0)
        edtMaxNivelSinMejorar->setText(QString::number(st.maxLevelsWithoutImprovement));
    if (lbCiclo) lbCiclo->setText(QStringLiteral("Ciclo: %1").arg(st.cycle));
    // once a set was found, the attempt count follows every attempt, not
    // only the better ones
    if (m_distanceOnly && m_running && st.distanceAttempts > 0 &&
        m_message->text().startsWith(QStringLiteral("Intentos: ")))
        m_message->setText(QStringLiteral("Intentos: %1").arg(st.distanceAttempts));
    if (st.lastImprovementCycle > 0)
        lbUltimaAct->setText(QStringLiteral("Última Mejora: %1 en Ciclo %2")
                                 .arg(clockText(st.lastImprovement))
                                 .arg(st.lastImprovementCycle));
    // The maximum is the move count clamped to 1..2^30, so it fits an int and is never zero; zero
    // moves give a maximum of 1.
    pb->setMaximum(
        static_cast<int>(std::min<std::int64_t>(std::max<std::int64_t>(st.moves, 1), 1 << 30)));
    pb->setValue(static_cast<int>(std::min(st.moveInLevel, st.moves)));
}

// The Double kind forces cooling 0.60 and growth 1.60 over whatever was typed. An empty
// Crystalliser target becomes 100 before it is parsed.
void AnnealingWindow::start(bool distanceOnly) {
    if (m_running) return;
    if (!edtNumColumnasExit()) return;
    if (m_kind == Kind::Double) {
        edtDisminucionTemp->setText(decimalText(0.60, 2));
        edtIncrementoTentativas->setText(decimalText(1.60, 2));
    } else if (edtPorReduccion->text().trimmed().isEmpty()) {
        edtPorReduccion->setText(QStringLiteral("100"));
    }
    AnnealingSettings settings;
    double target = 100;
    try {
        settings = readSettings();
        if (m_kind == Kind::Crystalliser) target = decimal(edtPorReduccion);
    } catch (const std::invalid_argument& e) {
        Dialogs::message(this, qs(e.what()));
        return;
    }
    settings.distanceOnly = distanceOnly;
    m_distanceOnly = distanceOnly;
    // A fresh control for each run, so capture, summary or stop flags from the last run do not
    // carry over.
    m_control = std::make_shared<AnnealingControl>();
    m_control->target = target;
    setRunning(true);
    m_target = target;
    // the panel says what the search does, once its coverage is built
    m_panel1->clear();
    if (Memo1) Memo1->clear();
    m_message->setText(distanceOnly ? QStringLiteral("No se han encontrado las columnas pedidas")
                                    : QString());
    lbUltimaAct->setText(QStringLiteral("Última Mejora: 00:00:00"));

    const bool crystalliser = m_kind == Kind::Crystalliser;
    // The pool kind is always 0 in the Double kind.
    const int kind = crystalliser ? cbIntExt->currentIndex() : 0;
    std::optional<ConditionSettings> conditions;
    if (crystalliser) {
        setStatus(QStringLiteral("Condicionando..."));
        conditions = m_links.conditions();
    }
    // The worker gets its own copy of the file lines and never reads the member the window may
    // change meanwhile.
    const std::vector<std::string> fileLines = m_fileCandidates;
    ColumnStore* store = m_links.store;
    std::shared_ptr<AnnealingControl> control = m_control;
    // later queues a call on the window's thread. The QPointer skips it if the window is gone by
    // then.
    QPointer<AnnealingWindow> self(this);
    const auto later = [self](auto f) {
        QMetaObject::invokeMethod(
            self.data(),
            [self, f] {
                if (self) f(*self);
            },
            Qt::QueuedConnection);
    };
    // The hooks are called from the worker and forward everything to the window through later.
    AnnealingHooks hooks;
    hooks.status = [later](const std::string& text) {
        later([text](AnnealingWindow& w) { w.setStatus(qs(text)); });
    };
    hooks.coverage = [later](bool inMemory) {
        later([inMemory](AnnealingWindow& w) {
            w.m_panel1->setText(QStringLiteral("Columnas en Memoria: ") +
                                (inMemory ? QStringLiteral("Sí") : QStringLiteral("No")));
        });
    };
    hooks.summary = [later](const std::vector<std::string>& best, double percent) {
        later([best, percent](AnnealingWindow& w) {
            w.showResult(best, ResultKind::Summary, percent);
        });
    };
    // The time is taken when the worker reports the improvement, not when the window shows it.
    hooks.distanceImprovement = [later](const std::vector<std::string>& best, int attempt) {
        const std::time_t now = std::time(nullptr);
        later([best, attempt, now](AnnealingWindow& w) {
            if (w.Memo1) setMemoLines(w.Memo1, best);
            w.lbUltimaAct->setText(QStringLiteral("Última mejora: ") + clockText(now));
            if (w.m_distanceOnly) w.m_message->setText(QStringLiteral("Intentos: %1").arg(attempt));
        });
    };

    struct Outcome {
        std::string failure;
        // Stays -1 when no conditioning ran, which the finish callback checks.
        std::int32_t conditioned = -1;
        std::vector<std::string> survivors;
        AnnealingResult result;
    };
    Tiempo->start();
    btnResumen->setEnabled(true);
    auto future = runWork(
        [=]() {
            Outcome out;
            // Forwards progress text to the status hook and uses the control's stop flag, so
            // Terminar also stops building external candidates.
            RunControl progress(
                [hooks](const std::string& text, double) {
                    if (hooks.status) hooks.status(text);
                },
                &control->stop);
            // The Crystalliser conditions first, on a copy, with a flag that nothing raises; a
            // failure ends the work before any matrix is built.
            if (conditions) {
                std::atomic<bool> never{false};
                RunControl c({}, &never);
                ConditionSettings settingsCopy = *conditions;
                const ConditionOutcome o = runConditions(settingsCopy, *store, c);
                if (!o.completed) {
                    out.failure = o.message;
                    return out;
                }
                out.conditioned = o.conditioned;
            }
            if (hooks.status) hooks.status("Generando Matrices...");
            AnnealingCandidates pool;
            pool.internal = liveColumns(*store);
            // Kind 2 with no file lines falls through to internal columns only.
            if (kind == 1) {
                pool.external = externalCandidates(*store, settings.radius, progress);
            } else if (kind == 2 && !fileLines.empty()) {
                if (hooks.status) hooks.status("Verificando columnas del fichero...");
                if (hooks.status)
                    hooks.status("Descartando columnas ya existente como internas...");
                pool.external = fileCandidates(fileLines, pool.internal);
            }
            // Seeded from the steady clock, so each run draws a different random sequence.
            ReductionRng rng(static_cast<std::uint64_t>(
                std::chrono::steady_clock::now().time_since_epoch().count()));
            out.result = runAnnealing(pool, settings, rng, *control, hooks);
            out.survivors = std::move(pool.internal);
            return out;
        },
        [this](const Outcome& out) {
            // One last poll after stopping the timer makes the boxes show the final state.
            Tiempo->stop();
            TiempoTimer();
            // The new survivor count reaches the owner before the running state is switched off.
            if (out.conditioned >= 0) {
                m_survivors = out.conditioned;
                if (m_links.conditioned) m_links.conditioned(out.conditioned);
            }
            setRunning(false);
            m_panel0->clear();
            m_panel1->clear();
            if (m_closing) return; // stopped by closing the window: nothing to show
            // Checked in order: conditioning failure, a failed search, a best set to show, and a
            // missed target in the Double kind; any other Crystalliser end shows no message.
            if (!out.failure.empty()) {
                Dialogs::message(this, qs(out.failure));
            } else if (out.result.end == AnnealingResult::End::Failed) {
                Dialogs::message(this, qs(out.result.message));
            } else if (out.result.showResult() && !out.result.best.empty()) {
                showResult(out.result.best, ResultKind::Final, out.result.bestPercent);
            } else if (m_kind == Kind::Double && !m_distanceOnly) {
                Dialogs::message(this, QString::fromUtf8(kTargetMissed));
            }
            // A distance-only run reports how many columns the found set has.
            if (m_distanceOnly && !out.result.best.empty())
                m_message->setText(QStringLiteral("Columnas encontradas a Distancia: %1")
                                       .arg(out.result.best.size()));
            emit runFinished();
        });
    m_work = QFuture<void>(future);
}

// The notes depend only on whether the percentage reached m_target. An empty best just re-enables
// Resumen for a summary. Otherwise prizes are evaluated in the background against the store's
// current live columns, and the store is marked before the owner shows the set. The owner also
// gets a callback that clears those marks.
void AnnealingWindow::showResult(const std::vector<std::string>& best, ResultKind kind,
                                 double percent) {
    const bool summary = kind == ResultKind::Summary;
    // a search that ends with nothing left to move ends "reached" below
    // the target, so the percentage decides
    const QStringList notes =
        percent >= m_target ? kNotes : notesBelowTarget(summary, percent, m_target);
    if (best.empty()) {
        if (summary) btnResumen->setEnabled(true);
        return;
    }
    setStatus(QStringLiteral("Calculando Garantías..."));
    ColumnStore* store = m_links.store;
    // The survivors are read on the window's thread, before the background evaluation starts.
    const std::vector<std::string> survivors = liveColumns(*store);
    // The evaluation's stop flag is never raised here.
    auto stop = std::make_shared<std::atomic<bool>>(false);
    // Runs on both completions given to runInBackground, so the status and Resumen are restored
    // either way.
    const auto figuresEnded = [this, summary] {
        setStatus(summary && m_running ? QStringLiteral("Reduciendo...") : QString());
        if (summary && m_running) btnResumen->setEnabled(true);
    };
    runInBackground(
        this,
        [survivors, best, stop] {
            RunControl control({}, stop.get());
            return std::make_shared<PrizeEvaluation>(evaluatePrizes(survivors, best, control));
        },
        [this, best, store, notes, figuresEnded](const std::shared_ptr<PrizeEvaluation>& e) {
            figuresEnded();
            markReduction(*store, best);
            QStringList chosen;
            for (const auto& c : best)
                chosen << qs(c);
            if (m_links.showReduced)
                m_links.showReduced(chosen, e.get(), notes,
                                    [store] { clearReductionMarks(*store); });
        },
        figuresEnded);
}

// Resets the widgets as the end of a run does, stopping the timer and hiding Capturar and both
// panels' text.
void AnnealingWindow::workFailed() {
    Tiempo->stop();
    setRunning(false);
    btnAceptar->hide();
    m_panel0->clear();
    m_panel1->clear();
    setStatus(QString());
}

} // namespace trivenca::ui
