/*
 * Builds the combination optimiser window and drives a two-stage background run. The user loads
 * the bet and real valuation grids, the selectable columns, and either a starting combination from
 * file or a column count for automatic selection; updateCalcular enables Calcular only once all of
 * these are in place. btnConfirmarClick validates the fields into OptimiserSettings, then a first
 * worker builds the tables and scores the start, and its done callback launches the search through
 * startSearch. The search writes progress and improvements into a Shared block under its mutex,
 * which a 250 ms timer copies to the panels. finish keeps the optimiser's final columns for saving
 * or a further run.
 */
#include "reduction/ui/TFrmMejorador.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFileInfo>
#include <QFontDatabase>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTime>
#include <QTimer>
#include <QVBoxLayout>

#include <chrono>

#include "common/Numbers.h"
#include "common/OutputFiles.h"
#include "common/TextFile.h"
#include "settings/ProgramSettings.h"
#include "simulation/Money.h"
#include "simulation/ui/ValuationGrid.h"
#include "ui/Background.h"
#include "ui/Dialogs.h"
#include "ui/ManualWindow.h"
#include "ui/Text.h"

namespace trivenca::ui {

namespace {
// The captions carry accented UTF-8 literals, so every one goes through fromUtf8.
QString u8(const char* s) {
    return QString::fromUtf8(s);
}
// Wall-clock time as 24-hour hh:mm:ss, used in the log, the best-result memo and mail.
QString now() {
    return QTime::currentTime().toString(QStringLiteral("hh:mm:ss"));
}
// Turns the objective grid's percentages into the targets kept in m_objective, dividing each of
// the three values of each of the kMatches matches by 100.
SignTargets targetsOf(const Percents& p) {
    SignTargets t{};
    for (std::size_t m = 0; m < kMatches; ++m)
        for (std::size_t k = 0; k < 3; ++k)
            t[m][k] = p[m][k] / 100;
    return t;
}
} // namespace

// Written by the search, read by the window's timer.
struct TFrmMejorador::Shared {
    // Set and read without the mutex; every other field is guarded by it.
    std::atomic<bool> stop{false};
    std::mutex mutex;
    QString status;
    // Search progress; while it stays 0, refresh shows the status text instead.
    std::int64_t iterations = 0;
    // Set at each improvement and cleared by refresh once shown, so the memo is rewritten only
    // when a new best arrives.
    std::optional<OptimiserMetrics> best;
    std::int64_t improvements = 0;
    QString bestTime;
};

TFrmMejorador::TFrmMejorador(QWidget& parent, const ProgramSettings& settings)
    : WorkDialog(parent, QStringLiteral("FrmMejorador"), u8("Optimización de combinaciones")),
      m_settings(settings), m_tables(std::make_unique<OptimiserTables>()), m_sendMail(sendMail),
      m_shared(std::make_shared<Shared>()) {
    // The optimiser is built over this window's own tables object, which the first run stage later
    // fills.
    m_optimiser = std::make_unique<Optimiser>(*m_tables);
    const auto button = [](const char* name, const char* caption) {
        auto* b = new QPushButton(u8(caption));
        b->setObjectName(name);
        b->setAutoDefault(false);
        return b;
    };
    const auto edit = [](const char* name, const char* text, int width = 60) {
        auto* e = new QLineEdit(u8(text));
        e->setObjectName(name);
        e->setFixedWidth(width);
        return e;
    };
    const auto check = [](const char* name, const char* caption, bool on) {
        auto* c = new QCheckBox(u8(caption));
        c->setObjectName(name);
        c->setChecked(on);
        return c;
    };

    // The two valuation tables, each with the name of its file below.
    m_public = new ValuationGrid(u8(" Val. Apostadas "), "AP", "sbAbrir", 15, "50", "25");
    m_real = new ValuationGrid(u8(" Val. Real "), "R", "SpeedButton1", 15, "50", "25");
    Label55 = m_public->makeFileLabel("Label55");
    Label56 = m_real->makeFileLabel("Label56");
    // Each grid reports once loaded; the flags are never cleared, so a grid that has loaded once
    // keeps counting towards enabling Calcular.
    connect(m_public, &ValuationGrid::loaded, this, [this] {
        m_publicLoaded = true;
        updateCalcular();
    });
    connect(m_real, &ValuationGrid::loaded, this, [this] {
        m_realLoaded = true;
        updateCalcular();
    });
    auto* grids = new QGridLayout;
    grids->addWidget(m_public, 0, 0);
    grids->addWidget(m_real, 0, 1);
    grids->addWidget(Label55, 1, 0);
    grids->addWidget(Label56, 1, 1);

    // The columns: selectable and the starting combination.
    auto* files = new QGroupBox(u8("Columnas Seleccionables"));
    auto* fl = new QGridLayout(files);
    btnMadre = button("btnMadre", "Columnas Seleccionables");
    connect(btnMadre, &QPushButton::clicked, this, &TFrmMejorador::btnMadreClick);
    lFicheroMadre = new QLabel(u8("(falta seleccionar)"));
    lFicheroMadre->setObjectName("lFicheroMadre");
    fl->addWidget(btnMadre, 0, 0);
    fl->addWidget(lFicheroMadre, 0, 1);
    auto* start = new QGroupBox(u8("Columnas Iniciales"));
    auto* sl = new QGridLayout(start);
    rbFichero = new QRadioButton(u8("Desde Fichero"));
    rbFichero->setObjectName("rbFichero");
    rbColsAut = new QRadioButton(u8("Las selecciona el programa"));
    rbColsAut->setObjectName("rbColsAut");
    rbColsAut->setChecked(true);
    connect(rbFichero, &QRadioButton::clicked, this, &TFrmMejorador::rbFicheroClick);
    connect(rbColsAut, &QRadioButton::clicked, this, &TFrmMejorador::rbColsAutClick);
    btnComb = button("btnComb", "Combinación a Mejorar");
    // Enabled only in file mode, which starts unselected.
    btnComb->setEnabled(false);
    connect(btnComb, &QPushButton::clicked, this, &TFrmMejorador::btnCombClick);
    lFicheroEntrada = new QLabel(u8("(falta seleccionar)"));
    lFicheroEntrada->setObjectName("lFicheroEntrada");
    edtColumnasJugar = edit("edtColumnasJugar", "");
    connect(edtColumnasJugar, &QLineEdit::textChanged, this,
            &TFrmMejorador::edtColumnasJugarChange);
    sl->addWidget(rbFichero, 0, 0);
    sl->addWidget(btnComb, 0, 1);
    sl->addWidget(lFicheroEntrada, 0, 2);
    sl->addWidget(rbColsAut, 1, 0);
    sl->addWidget(new QLabel(u8("Número de Cols. a Jugar")), 1, 1);
    sl->addWidget(edtColumnasJugar, 1, 2);

    // What counts as an improvement.
    auto* improve = new QGroupBox(u8("Mejorar"));
    auto* il = new QGridLayout(improve);
    cbMejora = new QComboBox;
    cbMejora->setObjectName("cbMejora");
    cbMejora->addItems({"1", "2", "3"});
    // Index 1 selects 2 improvements needed before a change is accepted.
    cbMejora->setCurrentIndex(1);
    cbMejorarRenta = check("cbMejorarRenta", "Rentabilidad", true);
    cbMejorarPRM = check("cbMejorarPRM", "Premio", true);
    cbMejorarBene = check("cbMejorarBene", "Beneficio", true);
    cbMejorarDesv = check("cbMejorarDesv", "Desviación", false);
    connect(cbMejorarDesv, &QCheckBox::clicked, this, &TFrmMejorador::cbMejorarDesvClick);
    // A right-click on Desviación opens the objective valuation dialog through the menu below.
    cbMejorarDesv->setContextMenuPolicy(Qt::CustomContextMenu);
    auto* desvMenu = new QMenu(this);
    desvMenu->addAction(u8("Valoración Objetivo"), this, &TFrmMejorador::ValoracinObjetivo1Click)
        ->setObjectName("ValoracinObjetivo1");
    connect(cbMejorarDesv, &QWidget::customContextMenuRequested, this,
            [this, desvMenu](const QPoint& p) { desvMenu->popup(cbMejorarDesv->mapToGlobal(p)); });
    RadioButton1 = new QRadioButton(u8("Med."));
    RadioButton1->setObjectName("RadioButton1");
    RadioButton1->setChecked(true);
    RadioButton2 = new QRadioButton(u8("Máx."));
    RadioButton2->setObjectName("RadioButton2");
    // Med. and Máx. apply only when Desviación is ticked; cbMejorarDesvClick ties their state to
    // it.
    RadioButton1->setEnabled(false);
    RadioButton2->setEnabled(false);
    cbMejorarCobertura = check("cbMejorarCobertura", "Cobertura *", false);
    cbprobabilidad = check("cbprobabilidad", "Probabilidad *", false);
    cbprobAc = new QComboBox;
    cbprobAc->setObjectName("cbprobAc");
    cbprobAc->addItems({"14", "13", "12", "11", "10"});
    // Index 2 selects level 12; readSettings reads this text as an integer.
    cbprobAc->setCurrentIndex(2);
    il->addWidget(new QLabel(u8("Nº Mejoras para Aceptar")), 0, 0, 1, 2);
    il->addWidget(cbMejora, 0, 2);
    il->addWidget(cbMejorarRenta, 1, 0);
    il->addWidget(cbMejorarPRM, 1, 1);
    il->addWidget(cbMejorarBene, 1, 2);
    il->addWidget(cbMejorarDesv, 2, 0);
    il->addWidget(RadioButton1, 2, 1);
    il->addWidget(RadioButton2, 2, 2);
    il->addWidget(cbMejorarCobertura, 3, 0);
    il->addWidget(cbprobabilidad, 3, 1);
    il->addWidget(cbprobAc, 3, 2);

    // The limits.
    auto* limits = new QGroupBox(u8("Limites"));
    auto* ll = new QGridLayout(limits);
    edtMinBeneficio = edit("edtMinBeneficio", "0");
    edtMaxDesv = edit("edtMaxDesv", "999");
    edtMaxDesvAceptada = edit("edtMaxDesvAceptada", "999");
    edtMinPrm = edit("edtMinPrm", "0", 80);
    edtMinrenta = edit("edtMinrenta", "0");
    cbDistMin = check("cbDistMin", "Aplicar Distancia Mínima", false);
    edtDisMin = edit("edtDisMin", "3", 40);
    edtMinCobertura = edit("edtMinCobertura", "0");
    edtCongeladas = edit("edtCongeladas", "0", 40);
    chbHuerfanos = check("chbHuerfanos", "No permitir signos huérfanos", false);
    chbHuerfanos->setToolTip(
        u8("No dejar signos sin representación si éstos están en las Columnas Seleccionables"));
    edtMinPorT = edit("edtMinPorT", "0", 40);
    edtMinPorD = edit("edtMinPorD", "0", 40);
    ll->addWidget(new QLabel(u8("Mín. Beneficio %")), 0, 0);
    ll->addWidget(edtMinBeneficio, 0, 1);
    ll->addWidget(new QLabel(u8("Máx. Desv. Media %")), 1, 0);
    ll->addWidget(edtMaxDesv, 1, 1);
    ll->addWidget(new QLabel(u8("Máx. Desviación")), 2, 0);
    ll->addWidget(edtMaxDesvAceptada, 2, 1);
    ll->addWidget(new QLabel(u8("Mín. Prm Med.(14)")), 3, 0);
    ll->addWidget(edtMinPrm, 3, 1);
    ll->addWidget(new QLabel(u8("Mín. Rentabilidad %")), 4, 0);
    ll->addWidget(edtMinrenta, 4, 1);
    ll->addWidget(new QLabel(u8("Mín. Cobertura")), 5, 0);
    ll->addWidget(edtMinCobertura, 5, 1);
    ll->addWidget(cbDistMin, 0, 2);
    ll->addWidget(edtDisMin, 0, 3);
    ll->addWidget(new QLabel(u8("Congeladas:")), 1, 2);
    ll->addWidget(edtCongeladas, 1, 3);
    ll->addWidget(chbHuerfanos, 2, 2, 1, 2);
    auto* mins = new QHBoxLayout;
    mins->addWidget(new QLabel(u8("MínT %:")));
    mins->addWidget(edtMinPorT);
    mins->addWidget(new QLabel(u8("MínD %:")));
    mins->addWidget(edtMinPorD);
    ll->addLayout(mins, 3, 2, 1, 2);

    // Options: internal outcomes, mail, money and threads.
    auto* options = new QGroupBox(u8("Opciones"));
    auto* ol = new QGridLayout(options);
    cbBenefSoloInternas = check("cbBenefSoloInternas", "Mejoras en Internas", false);
    cbBenefSoloInternas->setToolTip(u8("Solo calcula el beneficio para las columans que forman "
                                       "parte de lasC Columnas Selecionables."));
    connect(cbBenefSoloInternas, &QCheckBox::toggled, this, [this](bool on) {
        // colour 10859448 (BGR): the two figures the switch changes
        const QString style = on ? QStringLiteral("background-color: #b8b3a5") : QString();
        cbMejorarBene->setStyleSheet(style);
        cbMejorarCobertura->setStyleSheet(style);
    });
    cbEmail = check("cbEmail", "Email cuando mejore", false);
    edtEmail1 = edit("edtEmail1", "", 200);
    edtAsunto = edit("edtAsunto", "Asunto", 200);
    edtRecaudacion = edit("edtRecaudacion", "", 90);
    edtRecaudacion->setText(qs(settings.takings));
    // Takings and bet price are shown from the program settings but not edited here; the run takes
    // its money figures from moneyFromSettings.
    edtRecaudacion->setReadOnly(true);
    edtPrecioApuesta = edit("edtPrecioApuesta", "", 50);
    edtPrecioApuesta->setText(qs(settings.betPrice));
    edtPrecioApuesta->setReadOnly(true);
    edtHilos = edit("edtHilos", "1", 30);
    ol->addWidget(cbBenefSoloInternas, 0, 0, 1, 2);
    ol->addWidget(new QLabel(u8("Hilos:")), 0, 2);
    ol->addWidget(edtHilos, 0, 3);
    ol->addWidget(cbEmail, 1, 0);
    ol->addWidget(edtEmail1, 1, 1, 1, 3);
    ol->addWidget(new QLabel(u8("Asunto")), 2, 0);
    ol->addWidget(edtAsunto, 2, 1, 1, 3);
    ol->addWidget(new QLabel(u8("Recaudación")), 3, 0);
    ol->addWidget(edtRecaudacion, 3, 1);
    ol->addWidget(new QLabel(u8("Precio Apuesta")), 3, 2);
    ol->addWidget(edtPrecioApuesta, 3, 3);

    btnConfirmar = button("btnConfirmar", "Calcular");
    btnCancelar = button("btnCancelar", "Parar");
    // Parar stays clickable while beginWork has the window busy, since it is what stops the
    // search.
    keepDuringWork({btnCancelar});
    btnGrabar = button("btnGrabar", "Guardar Resultado");
    btnConfirmar->setEnabled(false);
    btnCancelar->setEnabled(false);
    btnGrabar->setEnabled(false);
    connect(btnConfirmar, &QPushButton::clicked, this, &TFrmMejorador::btnConfirmarClick);
    connect(btnCancelar, &QPushButton::clicked, this, &TFrmMejorador::btnCancelarClick);
    connect(btnGrabar, &QPushButton::clicked, this, &TFrmMejorador::btnGrabarClick);
    auto* help = button("SpeedButton2", "?");
    help->setToolTip(u8("Ayuda de la pantalla"));
    help->setFixedWidth(30);
    connect(help, &QPushButton::clicked, this,
            [this] { showManual(this, manualSectionFor(this)); });
    keepDuringWork({help}); // the manual stays at hand during a run
    auto* commands = new QHBoxLayout;
    commands->addWidget(btnConfirmar);
    commands->addWidget(btnCancelar);
    commands->addWidget(btnGrabar);
    commands->addStretch(1);
    commands->addWidget(help);

    // The figures: the best combination and the log.
    const QFont font(settings.fontName.empty() ? QStringLiteral("Courier New")
                                               : qs(settings.fontName));
    Mmejores = new QPlainTextEdit;
    Mmejores->setObjectName("Mmejores");
    Memo1 = new QPlainTextEdit;
    Memo1->setObjectName("Memo1");
    for (auto* m : {Mmejores, Memo1}) {
        m->setReadOnly(true);
        m->setFont(font);
    }
    auto* memos = new QHBoxLayout;
    memos->addWidget(Mmejores);
    memos->addWidget(Memo1);

    auto* status = new QHBoxLayout;
    const int widths[] = {500, 150, 110, 50};
    for (int i = 0; i < 4; ++i) {
        m_panels[i] = new QLabel;
        m_panels[i]->setObjectName(QStringLiteral("bar%1").arg(i));
        m_panels[i]->setFrameShape(QFrame::StyledPanel);
        // Each width entry is the panel's stretch factor and half of it its minimum width, so 500
        // gives stretch 500 and at least 250 pixels.
        m_panels[i]->setMinimumWidth(widths[i] / 2);
        status->addWidget(m_panels[i], widths[i]);
    }
    // The tables take the same large block in every optimiser window, freed
    // when the window closes: say how much, and how much more the others take.
    lbMemoria = new QLabel;
    lbMemoria->setObjectName("lbMemoria");
    lbMemoria->setFrameShape(QFrame::StyledPanel);
    // Rounds to the nearest whole MB: adding 2^19 before shifting by 20 turns 1,572,864 bytes (1.5
    // MB) into 2,097,152, which shifts to 2.
    const auto mb = [](std::size_t bytes) { return QString::number((bytes + (1u << 19)) >> 20); };
    // The amount in use beyond this window's kBytes is added to the text only when it is non-zero.
    const std::size_t others = OptimiserTables::bytesInUse() - OptimiserTables::kBytes;
    lbMemoria->setText(u8("Memoria: %1 MB").arg(mb(OptimiserTables::kBytes)) +
                       (others > 0
                            ? u8(" (y %1 MB de otras ventanas del optimizador)").arg(mb(others))
                            : QString()));
    status->addWidget(lbMemoria);
    m_panels[1]->setText(u8("Cols. Selecc: "));
    m_panels[2]->setText(u8("Cols. Final: "));
    m_panels[3]->setText(u8("Hora: "));

    auto* columnA = new QVBoxLayout;
    columnA->addWidget(files);
    columnA->addWidget(start);
    columnA->addWidget(improve);
    columnA->addStretch(1);
    auto* columnB = new QVBoxLayout;
    columnB->addWidget(limits);
    columnB->addWidget(options);
    columnB->addStretch(1);
    columnB->addLayout(commands);
    auto* top = new QHBoxLayout;
    top->addLayout(grids);
    top->addLayout(columnA);
    top->addLayout(columnB);
    auto* v = new QVBoxLayout(this);
    v->setSpacing(3);
    v->addLayout(top);
    v->addLayout(memos, 1);
    v->addLayout(status);

    m_timer = new QTimer(this);
    // The timer runs from the start of a run until finish or failed, and each tick calls refresh.
    m_timer->setInterval(250);
    connect(m_timer, &QTimer::timeout, this, &TFrmMejorador::refresh);
    resize(1240, 680);
}

TFrmMejorador::~TFrmMejorador() {
    // the search reports to this window: it must end first
    m_shared->stop = true;
    // Waits on whichever stage m_run holds at that moment.
    m_run.waitForFinished();
}

void TFrmMejorador::updateCalcular() {
    // Calcular needs no active run, both grids loaded, a ready start (a non-empty file combination
    // or a typed column count) and non-empty selectable columns.
    btnConfirmar->setEnabled(!m_running && m_publicLoaded && m_realLoaded && m_startReady &&
                             !m_selectable.columns.empty());
}

std::optional<OptimiserColumns> TFrmMejorador::chooseColumns(const QString& caption,
                                                             QString& name) {
    const QString file =
        Dialogs::openFileName(this, caption, QString(), QStringLiteral("txt|*.txt"));
    // A cancelled dialog returns nothing and changes no state.
    if (file.isEmpty()) return std::nullopt;
    m_panels[0]->setText(u8("Tratando fichero..."));
    OptimiserColumns cols;
    try {
        cols = readOptimiserColumns(toPath(file));
    } catch (const FileError& e) {
        Dialogs::message(this, qs(e.what()));
        return std::nullopt;
    }
    // One message per bad sign the reader counted, so three bad signs give three messages in a
    // row.
    for (int i = 0; i < cols.badSigns; ++i)
        Dialogs::message(this, u8(kBadSignText));
    name = QFileInfo(file).fileName();
    // Every file read is remembered so that btnGrabarClick can refuse to save over it.
    m_filesRead.push_back(toPath(file));
    m_panels[0]->setText(u8("Columnas leídas: %1").arg(cols.columns.size()));
    return cols;
}

void TFrmMejorador::btnMadreClick() {
    QString name;
    auto cols = chooseColumns(u8("Columnas Seleccionables"), name);
    if (!cols) return;
    m_selectable = std::move(*cols);
    // The tables receive the new columns at once; the first run stage sets them again after
    // rebuilding.
    m_tables->setSelectable(m_selectable.columns);
    lFicheroMadre->setText(name);
    updateCalcular();
}

void TFrmMejorador::btnCombClick() {
    QString name;
    auto cols = chooseColumns(u8("Combinación a Mejorar"), name);
    if (!cols) return;
    m_combination = std::move(cols->columns);
    // A file combination replaces any automatic one, so the next automatic run selects afresh.
    m_autoDone = false;
    // An empty file leaves Calcular disabled.
    m_startReady = !m_combination.empty();
    lFicheroEntrada->setText(name);
    updateCalcular();
}

void TFrmMejorador::rbFicheroClick() {
    btnComb->setEnabled(true);
    edtColumnasJugar->setEnabled(false);
    // Clearing the field fires edtColumnasJugarChange, which also resets m_autoDone; file mode
    // then needs a file chosen again.
    edtColumnasJugar->clear();
    m_startReady = false;
    updateCalcular();
}

void TFrmMejorador::rbColsAutClick() {
    btnComb->setEnabled(false);
    edtColumnasJugar->setEnabled(true);
    // Automatic mode is ready only after a column count is typed.
    m_startReady = false;
    updateCalcular();
}

void TFrmMejorador::edtColumnasJugarChange() {
    // Any non-blank text counts as ready; it is parsed and checked only in btnConfirmarClick.
    m_startReady = !edtColumnasJugar->text().trimmed().isEmpty();
    if (!m_startReady) m_autoDone = false;
    updateCalcular();
}

void TFrmMejorador::cbMejorarDesvClick() {
    RadioButton1->setEnabled(cbMejorarDesv->isChecked());
    RadioButton2->setEnabled(cbMejorarDesv->isChecked());
}

void TFrmMejorador::ValoracinObjetivo1Click() {
    TfrmValObjetivo dialog(this);
    dialog.exec();
    // Closing the dialog with no valid percentages keeps the previous objective.
    if (const auto p = dialog.grid()->percents()) m_objective = targetsOf(*p);
}

std::optional<OptimiserSettings> TFrmMejorador::readSettings() {
    OptimiserSettings s;
    // A field that is not a number is named and nothing runs.
    const auto number = [this](QLineEdit* e, const char* label) -> std::optional<double> {
        const auto v = parseDecimal(ss(e->text()));
        if (!v) {
            Dialogs::message(this,
                             u8("El valor '%1' de %2 no es un número.").arg(e->text(), u8(label)));
            e->setFocus();
        }
        return v;
    };
    // Integer fields also reject negatives, so Hilos "-1" is refused just like "abc".
    const auto whole = [this](QLineEdit* e, const char* label) -> std::optional<int> {
        const auto v = parseInteger(ss(e->text()));
        if (!v || *v < 0) {
            Dialogs::message(
                this,
                u8("El valor '%1' de %2 no es un número entero válido.").arg(e->text(), u8(label)));
            e->setFocus();
        }
        return v && *v >= 0 ? v : std::nullopt;
    };
    const auto frozen = whole(edtCongeladas, "Congeladas");
    if (!frozen) return std::nullopt;
    const auto distance = whole(edtDisMin, "Distancia Mínima");
    if (!distance) return std::nullopt;
    const auto minT = number(edtMinPorT, "MínT %");
    if (!minT) return std::nullopt;
    const auto minD = number(edtMinPorD, "MínD %");
    if (!minD) return std::nullopt;
    const auto threads = whole(edtHilos, "Hilos");
    if (!threads) return std::nullopt;
    const auto minBenef = number(edtMinBeneficio, "Mín. Beneficio");
    if (!minBenef) return std::nullopt;
    const auto maxDesvMax = number(edtMaxDesvAceptada, "Máx. Desviación");
    if (!maxDesvMax) return std::nullopt;
    const auto minPrm = whole(edtMinPrm, "Mín. Prm Med.(14)");
    if (!minPrm) return std::nullopt;
    const auto minRenta = number(edtMinrenta, "Mín. Rentabilidad");
    if (!minRenta) return std::nullopt;
    const auto maxDesv = number(edtMaxDesv, "Máx. Desv. Media");
    if (!maxDesv) return std::nullopt;
    const auto minCob = whole(edtMinCobertura, "Mín. Cobertura");
    if (!minCob) return std::nullopt;
    s.frozen = *frozen;
    s.applyMinDistance = cbDistMin->isChecked();
    s.minDistance = *distance;
    s.level = cbprobAc->currentText().toInt();
    s.internalOnly = cbBenefSoloInternas->isChecked();
    s.minT = *minT;
    s.minD = *minD;
    s.noOrphans = chbHuerfanos->isChecked();
    s.threads = *threads;
    // The three percentage fields become fractions: Mín. Beneficio 5 gives 0.05 and the default
    // Máx. Desviación 999 gives 9.99.
    s.minBeneficio = *minBenef / 100;
    s.maxDesv = *maxDesvMax / 100;
    s.minPremio = *minPrm;
    s.minRenta = *minRenta;
    s.maxDesvMedia = *maxDesv / 100;
    s.minCobertura = *minCob;
    s.needed = cbMejora->currentText().toInt();
    s.improveRenta = cbMejorarRenta->isChecked();
    s.improvePremio = cbMejorarPRM->isChecked();
    s.improveBeneficio = cbMejorarBene->isChecked();
    s.improveDesviacion = cbMejorarDesv->isChecked();
    s.deviationMax = RadioButton2->isChecked();
    s.improveCobertura = cbMejorarCobertura->isChecked();
    s.improveProbabilidad = cbprobabilidad->isChecked();
    s.objective = m_objective;
    return s;
}

void TFrmMejorador::setRunning(bool running) {
    m_running = running;
    if (running)
        beginWork();
    else
        endWork();
    btnCancelar->setEnabled(running);
    // Guardar needs a combination, so it stays off until a file or a run has provided one.
    btnGrabar->setEnabled(!running && !m_combination.empty());
    for (QWidget* w : {static_cast<QWidget*>(btnMadre), static_cast<QWidget*>(btnComb),
                       static_cast<QWidget*>(m_public), static_cast<QWidget*>(m_real)})
        w->setEnabled(!running && (w != btnComb || rbFichero->isChecked()));
    updateCalcular();
}

QStringList TFrmMejorador::bestText(const OptimiserMetrics& m, int level,
                                    std::int64_t improvements) const {
    QStringList lines{u8("COMBINACION OPTIMIZADA"), u8("----------------------")};
    for (const auto& l : metricLines(m, level))
        lines << qs(l);
    // A negative count marks the starting figures, and the update time and count lines are left
    // out.
    if (improvements >= 0) {
        lines << QString() << u8("Actualización: ") + now()
              << u8("Mejoras: ") + QString::number(improvements);
    }
    return lines;
}

void TFrmMejorador::btnConfirmarClick() {
    if (m_running) return; // "Parar" was pressed; the search is still ending
    // from here on the window holds a result that was not saved, even when
    // the run stops at one of its checks
    m_saved = false;
    auto settings = readSettings();
    if (!settings) return;
    OptimiserSettings s = *settings;
    // percents() gives nothing for an unusable grid, and the run stops here.
    const auto pub = m_public->percents();
    if (!pub) return;
    const auto real = m_real->percents();
    if (!real) return;
    MoneySettings money;
    try {
        money = moneyFromSettings(m_settings);
    } catch (const MoneyError& e) {
        Dialogs::message(this, qs(e.what()));
        return;
    }
    s.betPrice = money.betPrice;
    if (cbEmail->isChecked()) {
        // a mail that could never go is said now, not after the first improvement
        if (const std::string bad = recipientsProblem(ss(edtEmail1->text())); !bad.empty()) {
            Dialogs::message(this, qs(bad));
            return;
        }
        if (m_settings.mail.server.empty()) {
            Dialogs::message(this, u8("Falta el servidor de correo: indíquelo en Configurar > "
                                      "Programa."));
            return;
        }
    }
    // Both grids are converted; the real shares also go into the settings, and both sets go to the
    // table build.
    const SignShares publicShares = sharesFromPercents(*pub, 1e-10);
    const SignShares realShares = sharesFromPercents(*real, 1e-10);
    for (std::size_t m = 0; m < kMatches; ++m)
        s.real[m] = realShares[m];

    // Automatic selection, unless already done for this N: pressing
    // "Calcular" again goes on from the improved combination.
    if (rbColsAut->isChecked()) {
        const auto n = parseInteger(ss(edtColumnasJugar->text()));
        if (!n || *n < 1) {
            Dialogs::message(this, u8("El valor '%1' de Número de Cols. a Jugar no es un número "
                                      "entero válido.")
                                       .arg(edtColumnasJugar->text()));
            return;
        }
        // Selection runs only when none was made for this count. Pressing Calcular again with the
        // same N goes on from the combination the last run left in m_combination, while a new N,
        // say 8 and then 10, selects afresh.
        if (!m_autoDone || m_autoColumns != *n) {
            const auto picked = selectStartColumns(m_selectable.columns, *n, s);
            if (!picked) {
                Dialogs::message(this, qs(selectionFailedText(*n)));
                return;
            }
            m_combination = *picked;
            m_autoDone = true;
            m_autoColumns = *n;
        }
    }
    // The check applies to the starting combination whichever way it came.
    if (s.applyMinDistance && breaksMinDistance(m_combination, s.minDistance)) {
        Dialogs::message(this, qs(minDistanceBrokenText(s.minDistance)));
        return;
    }
    // A fresh Shared per run starts with stop cleared; a worker still holding the previous block
    // writes only there.
    m_shared = std::make_shared<Shared>();
    // Kept for refresh, which formats metrics on the window thread while the settings copy lives
    // in the workers.
    m_runLevel = s.level;
    setRunning(true);
    m_timer->start();
    auto shared = m_shared;
    const auto columns = m_combination;
    const auto selectable = m_selectable.columns;
    // The workers get raw pointers to the tables and optimiser; the destructor waits on m_run
    // before these members go.
    OptimiserTables* tables = m_tables.get();
    Optimiser* optimiser = m_optimiser.get();
    const PrizeModelParams params = optimiserPrizeParams(money);
    struct Start {
        bool done = false;
        OptimiserMetrics metrics;
        bool orphans = false;
    };
    m_run = runWork(
        [=]() -> Start {
            RunControl control(
                [shared](const std::string& text, double) {
                    std::lock_guard lock(shared->mutex);
                    shared->status = qs(text);
                },
                &shared->stop);
            Start r;
            // build and load return false when stopped through control, leaving done false in the
            // result.
            if (!tables->build(publicShares, realShares, params, &control)) return r;
            tables->setSelectable(selectable);
            if (!optimiser->load(columns, s, &control)) return r;
            // The starting metrics and the orphan check are computed on the worker, since both
            // need the loaded optimiser.
            r.metrics = optimiser->metrics(s, true);
            r.orphans =
                representationFails(optimiser->signCounts(), static_cast<int>(columns.size()),
                                    signPresence(selectable), s.minT, s.minD);
            r.done = true;
            return r;
        },
        [this, s](const Start& r) {
            if (!r.done || m_closing) { // stopped before the search began
                m_timer->stop();
                m_panels[0]->clear();
                setRunning(false);
                emit runFinished();
                return;
            }
            Memo1->appendPlainText(u8("[") + now() + u8("] ") +
                                   u8("Los cálculos de las columnas iniciales realizados"));
            // Passing -1 leaves out the update lines.
            Mmejores->setPlainText(bestText(r.metrics, s.level, -1).join('\n'));
            QStringList log{u8("DATOS COMBINACION INICIAL"), u8("-------------------------")};
            for (const auto& l : metricLines(r.metrics, s.level))
                log << qs(l);
            log << QString() << u8("Inicio: ") + now();
            Memo1->setPlainText(log.join('\n'));
            m_panels[1]->setText(u8("Cols. Selecc: %1").arg(m_selectable.columns.size()));
            m_panels[2]->setText(u8("Cols. Final: %1").arg(m_combination.size()));
            // Warnings are shown one by one before the search starts, and none of them prevents
            // it.
            for (const auto& w : startWarnings(r.metrics, s, r.orphans))
                Dialogs::message(this, qs(w));
            startSearch(s, r.metrics);
        },
        [this] { failed(); });
}

void TFrmMejorador::startSearch(const OptimiserSettings& s, const OptimiserMetrics& start) {
    {
        std::lock_guard lock(m_shared->mutex);
        m_shared->status = u8("Intentando Mejorar... ");
    }
    auto shared = m_shared;
    Optimiser* optimiser = m_optimiser.get();
    const auto selectable = m_selectable.columns;
    // A preset m_seed makes runs repeatable; otherwise the clock count seeds each run differently.
    const std::uint64_t seed =
        m_seed ? *m_seed
               : static_cast<std::uint64_t>(
                     std::chrono::steady_clock::now().time_since_epoch().count());
    // The mail details are copied before the worker starts, so edits made during a run do not
    // change what is sent.
    const bool mail = cbEmail->isChecked();
    MailMessage message;
    message.to = parseRecipients(ss(edtEmail1->text()));
    const std::string subject = ss(edtAsunto->text());
    const MailSettings mailSettings = m_settings.mail;
    const MailSender sender = m_sendMail;
    const int columns = static_cast<int>(m_combination.size());
    m_run = runWork(
        [=]() mutable {
            OptimiserHooks hooks;
            hooks.progress = [shared](std::int64_t it) {
                std::lock_guard lock(shared->mutex);
                shared->iterations = it;
            };
            // Runs on the worker and captures the worker lambda's own copies by reference, which
            // stay valid for the whole search. The new best is published under the lock before any
            // mail goes out.
            hooks.improved = [&, shared](const OptimiserMetrics& m,
                                         std::int64_t n) -> std::optional<std::string> {
                const QString time = now();
                {
                    std::lock_guard lock(shared->mutex);
                    shared->best = m;
                    shared->improvements = n;
                    shared->bestTime = time;
                }
                if (!mail) return std::nullopt;
                // the body is what Mmejores shows
                std::string body;
                body += "COMBINACION OPTIMIZADA\n----------------------\n";
                for (const auto& l : metricLines(m, s.level))
                    body += l + "\n";
                body += "\nActualización: " + ss(time) + "\nMejoras: " + std::to_string(n) + "\n";
                // The column count is appended to the subject, so "Asunto" with 14 columns becomes
                // "Asunto(14)".
                message.subject = subject + "(" + std::to_string(columns) + ")";
                message.body = body;
                const MailStatus status =
                    sender ? sender(mailSettings, message) : MailStatus::ConnectFailed;
                if (status == MailStatus::Sent) return std::nullopt;
                return mailStatusText(status);
            };
            OptimiserRng rng(seed);
            auto r = searchOptimiser(*optimiser, start, selectable, s, rng, &shared->stop, hooks);
            {
                std::lock_guard lock(shared->mutex);
                // The final count is written so that the closing refresh shows the last figure.
                shared->iterations = r.iterations;
            }
            return r;
        },
        [this](const OptimiserSearchResult& r) {
            // refresh runs before finish so the last improvement is drawn before the timer stops.
            refresh();
            finish(r);
        },
        [this] { failed(); });
}

// The work threw (its reason is shown by the background run): the window
// leaves its running state as after a stop.
void TFrmMejorador::failed() {
    m_timer->stop();
    m_panels[0]->clear();
    setRunning(false);
    emit runFinished();
}

void TFrmMejorador::refresh() {
    // The lock is held for the whole refresh, so a best, its count and its time are read together.
    std::lock_guard lock(m_shared->mutex);
    if (m_shared->iterations > 0)
        m_panels[0]->setText(u8(" Intentos: %1").arg(m_shared->iterations));
    else
        m_panels[0]->setText(m_shared->status);
    m_panels[3]->setText(u8("Hora: ") + now());
    if (m_shared->best) {
        QStringList lines{u8("COMBINACION OPTIMIZADA"), u8("----------------------")};
        for (const auto& l : metricLines(*m_shared->best, m_runLevel))
            lines << qs(l);
        lines << QString() << u8("Actualización: ") + m_shared->bestTime
              << u8("Mejoras: ") + QString::number(m_shared->improvements);
        Mmejores->setPlainText(lines.join('\n'));
        m_shared->best.reset();
    }
}

void TFrmMejorador::finish(const OptimiserSearchResult& r) {
    m_timer->stop();
    // The window keeps whatever columns the optimiser holds at the end, also after Parar; the next
    // Calcular or Guardar works from them.
    m_combination = m_optimiser->columns();
    m_panels[0]->clear();
    setRunning(false);
    if (!r.error.empty()) Dialogs::message(this, qs(r.error));
    emit runFinished();
}

void TFrmMejorador::btnCancelarClick() {
    // Only requests the stop; m_running stays true until finish or failed.
    m_shared->stop = true;
    btnConfirmar->setEnabled(true);
}

void TFrmMejorador::btnGrabarClick() {
    const QString file = Dialogs::saveFileName(this, u8("Guardar Resultado"), QString(),
                                               QStringLiteral("txt|*.txt|"));
    if (file.isEmpty()) return;
    try {
        // Refuses a target that is one of the files read in this window.
        refuseOutputOverInputs({toPath(file)}, m_filesRead);
    } catch (const FileError& e) {
        Dialogs::message(this, qs(e.what()));
        return;
    }
    m_saved = true;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    try {
        writeTextLines(toPath(file), optimiserResultLines(m_combination, m_selectable));
    } catch (const FileError& e) {
        QApplication::restoreOverrideCursor();
        Dialogs::message(this, qs(e.what()));
        return;
    }
    QApplication::restoreOverrideCursor();
}

// Sets the stop flag of the current run's Shared block only; waitForWork then blocks on whichever
// stage is running.
void TFrmMejorador::stopWork() {
    m_shared->stop = true;
}

void TFrmMejorador::waitForWork() {
    m_run.waitForFinished();
}

bool TFrmMejorador::mayLeave() {
    // Leaving asks for confirmation only when the last result was not saved.
    return m_saved || Dialogs::question(this, u8("va a salir sin grabar, ¿ continuar ?"));
}

// A modal holder for the objective grid; Cerrar always accepts, and the caller reads the grid's
// percentages whatever they hold.
TfrmValObjetivo::TfrmValObjetivo(QWidget* parent) : QDialog(parent) {
    setObjectName("frmValObjetivo");
    setWindowTitle(u8("Val. Objetivo"));
    m_grid = new ValuationGrid(u8(" Val. Objetivo "), "VO", "sbAbrir", 15, "50", "25");
    auto* close = new QPushButton(u8("Cerrar"));
    close->setObjectName("btnCerrar");
    close->setAutoDefault(false);
    connect(close, &QPushButton::clicked, this, &QDialog::accept);
    auto* v = new QVBoxLayout(this);
    v->addWidget(m_grid);
    v->addWidget(close);
}

} // namespace trivenca::ui
