/*
 * Runs the modal "Reducción" dialog, where the player chooses one of four methods and sets its
 * options, with only the matching panel shown at a time. Choosing Cristalizador accepts the dialog
 * at once with the OpenCrystalliser tag. "OK" sets the tag to Run, or to Cancelled when the
 * brute-force warning is refused. Each showing resets the tag to Cancelled, forces Diferencias
 * Progr. and rereads takings, share and bet price from ProgramSettings. Those three values drive
 * the focus-out conversion between central value and average prize, and are also copied into the
 * progressive settings. After the dialog closes, the caller reads the chosen method's settings
 * through the getters, which throw std::invalid_argument on text they cannot parse.
 */
#include "reduction/ui/Tdialogo.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include <cmath>
#include <stdexcept>

#include "common/Numbers.h"
#include "common/TextFile.h"
#include "common/ValuationFile.h"
#include "ui/Dialogs.h"
#include "ui/Text.h"

namespace trivenca::ui {

namespace {

// Every edit gets an object name and a fixed width, 60 pixels unless the caller gives one.
QLineEdit* edit(const char* name, const char* text, int width = 60) {
    auto* e = new QLineEdit(QString::fromUtf8(text));
    e->setObjectName(name);
    e->setFixedWidth(width);
    return e;
}

// Fills the combo with every integer from lo to hi inclusive and selects value. For example, 1, 9,
// 3 gives nine items with "3" current.
QComboBox* numbers(const QString& name, int lo, int hi, int value) {
    auto* c = new QComboBox;
    c->setObjectName(name);
    for (int v = lo; v <= hi; ++v)
        c->addItem(QString::number(v));
    c->setCurrentText(QString::number(value));
    return c;
}

// Turns the edit's text into an integer, or throws std::invalid_argument quoting the text that
// parseInteger refused.
int whole(const QLineEdit* e) {
    if (const auto v = parseInteger(e->text().toStdString())) return *v;
    throw std::invalid_argument("'" + e->text().toStdString() + "' no es un número entero válido.");
}

} // namespace

Tdialogo::Tdialogo(QWidget& parent, const ProgramSettings& settings,
                   const std::filesystem::path& camino)
    : QDialog(&parent), m_settings(settings), m_camino(camino) {
    setObjectName("dialogo");
    setWindowTitle(QStringLiteral("Reducción"));
    setModal(true);

    auto* methodBox = new QGroupBox(QStringLiteral("Método"));
    methodBox->setObjectName("rgMetodo");
    auto* methodRow = new QHBoxLayout(methodBox);
    const char* captions[4] = {"Fuerza Bruta", "Cristalizador", "Diferencias Progr.",
                               "Reducción óptima"};
    // Each button's id equals its index, and method() casts that index to Method, so the caption
    // order must match Method's values.
    auto* group = new QButtonGroup(this);
    for (int i = 0; i < 4; ++i) {
        m_methods[static_cast<std::size_t>(i)] = new QRadioButton(QString::fromUtf8(captions[i]));
        m_methods[static_cast<std::size_t>(i)]->setObjectName(QStringLiteral("rgMetodo%1").arg(i));
        group->addButton(m_methods[static_cast<std::size_t>(i)], i);
        methodRow->addWidget(m_methods[static_cast<std::size_t>(i)]);
    }
    connect(group, &QButtonGroup::idClicked, this, &Tdialogo::rgMetodoClick);

    pnFB = buildBruteForcePanel();
    pnDistancias = buildDistancesPanel();
    pnOptima = buildOptimalPanel();

    auto* ok = new QPushButton(QStringLiteral("OK"));
    ok->setObjectName("OKB");
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &Tdialogo::OKBClick);

    auto* v = new QVBoxLayout(this);
    v->addWidget(methodBox);
    v->addWidget(pnFB);
    v->addWidget(pnDistancias);
    v->addWidget(pnOptima);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ok);
    v->addLayout(buttons);
    // Diferencias Progr. is checked before the two calls below, which apply the initial panel,
    // title and order visibility. Because it is checked, rgMetodoClick does not accept the dialog
    // here.
    m_methods[DiferenciasProgr]->setChecked(true);
    rgMetodoClick();
    rgOrdenacionClick();
}

QWidget* Tdialogo::buildBruteForcePanel() {
    auto* panel = new QWidget;
    panel->setObjectName("pnFB");
    auto* g = new QGridLayout(panel);
    // Starts empty, so bruteForceSettings throws until a column count is typed.
    EQueden = edit("EQueden", "");
    EporAsegurar = edit("EporAsegurar", "90", 40);
    g->addWidget(new QLabel(QStringLiteral("Columnas:")), 0, 0);
    g->addWidget(EQueden, 0, 1);
    auto* share = new QHBoxLayout;
    share->addWidget(new QLabel(QStringLiteral("% Mínimo:")));
    share->addWidget(EporAsegurar);
    share->addWidget(new QLabel(QStringLiteral("%")));
    g->addLayout(share, 0, 2);

    auto* kind = new QGroupBox(QStringLiteral("Tipo"));
    kind->setObjectName("RG1");
    auto* kindRow = new QHBoxLayout(kind);
    rbIntentos = new QRadioButton(QStringLiteral("Intentos"));
    rbIntentos->setObjectName("rbIntentos");
    rbTiempo = new QRadioButton(QStringLiteral("Tiempo(min.) ."));
    rbTiempo->setObjectName("rbTiempo");
    // Tiempo is the default, so edtMascara is read as minutes unless Intentos is chosen, in which
    // case it is a number of attempts.
    rbTiempo->setChecked(true);
    kindRow->addWidget(rbIntentos);
    kindRow->addWidget(rbTiempo);
    g->addWidget(kind, 1, 0, 1, 2);
    edtMascara = edit("edtMascara", "2", 50);
    // Read-only and never focused; only setBudgetText fills it.
    Evueltas = edit("Evueltas", "", 60);
    Evueltas->setReadOnly(true);
    Evueltas->setFocusPolicy(Qt::NoFocus);
    auto* budget = new QHBoxLayout;
    budget->addWidget(edtMascara);
    budget->addWidget(Evueltas);
    g->addLayout(budget, 1, 2);

    auto* radii = new QHBoxLayout;
    const char* names[4] = {"RBal13", "RBal12", "RBal11", "RBal10"};
    const char* texts[4] = {"Al 13", "Al 12", "Al 11", "Al 10"};
    auto* radiusGroup = new QButtonGroup(panel);
    // radius() returns the index plus one, so "Al 13" gives 1 and "Al 10" gives 4.
    for (int i = 0; i < 4; ++i) {
        m_radius[static_cast<std::size_t>(i)] = new QRadioButton(texts[i]);
        m_radius[static_cast<std::size_t>(i)]->setObjectName(names[i]);
        radiusGroup->addButton(m_radius[static_cast<std::size_t>(i)]);
        radii->addWidget(m_radius[static_cast<std::size_t>(i)]);
    }
    m_radius[0]->setChecked(true);
    g->addLayout(radii, 2, 0, 1, 3);

    TB1 = new QSlider(Qt::Horizontal);
    TB1->setObjectName("TB1");
    // The slider's position, 0 to 5, is passed as the brute-force tolerance.
    TB1->setRange(0, 5);
    TB1->setTickPosition(QSlider::TicksBelow);
    g->addWidget(TB1, 3, 0, 1, 3);
    const char* notes[4] = {"Al ir desplazándonos a la derecha se intenta búscar una",
                            "mejor reducción, aunque para ello se necesite un mayor",
                            "número de intentos.(el más a la derecha no siempre da el",
                            "mejor resultado)."};
    for (int i = 0; i < 4; ++i)
        g->addWidget(new QLabel(QString::fromUtf8(notes[i])), 4 + i, 0, 1, 3);

    auto* relax = new QGroupBox(QStringLiteral("Si no se consigue reducción, hacer..."));
    relax->setObjectName("GroupBox1");
    auto* relaxRow = new QHBoxLayout(relax);
    rbAumentarColumnas = new QRadioButton(QStringLiteral("Aumentar Número Columnas"));
    rbAumentarColumnas->setObjectName("rbAumentarColumnas");
    rbDisminuirPor = new QRadioButton(QStringLiteral("Disminuir % que se asegura"));
    rbDisminuirPor->setObjectName("rbDisminuirPor");
    rbDisminuirPor->setChecked(true);
    edtCambio = edit("edtCambio", "1", 40);
    relaxRow->addWidget(rbAumentarColumnas);
    relaxRow->addWidget(rbDisminuirPor);
    relaxRow->addWidget(edtCambio);
    g->addWidget(relax, 8, 0, 1, 3);
    return panel;
}

QWidget* Tdialogo::buildOptimalPanel() {
    auto* panel = new QWidget;
    panel->setObjectName("pnOptima");
    auto* g = new QGridLayout(panel);
    // Left empty, optimalSettings keeps OptimalSettings' own default for wanted.
    edtOptimaColumnas = edit("edtOptimaColumnas", "");
    edtOptimaColumnas->setToolTip(
        QStringLiteral("Vacío: las menos columnas que encuentre en el tiempo dado"));
    edtOptimaMinutos = edit("edtOptimaMinutos", "2");
    g->addWidget(new QLabel(QStringLiteral("Columnas deseadas:")), 0, 0);
    g->addWidget(edtOptimaColumnas, 0, 1);
    g->addWidget(new QLabel(QStringLiteral("Tiempo (min.):")), 1, 0);
    g->addWidget(edtOptimaMinutos, 1, 1);
    auto* radii = new QHBoxLayout;
    const char* names[3] = {"RBoptima13", "RBoptima12", "RBoptima11"};
    const char* texts[3] = {"Al 13", "Al 12", "Al 11"};
    auto* radiusGroup = new QButtonGroup(panel);
    for (std::size_t i = 0; i < 3; ++i) {
        m_optimalRadius[i] = new QRadioButton(texts[i]);
        m_optimalRadius[i]->setObjectName(names[i]);
        radiusGroup->addButton(m_optimalRadius[i]);
        radii->addWidget(m_optimalRadius[i]);
    }
    m_optimalRadius[0]->setChecked(true);
    g->addLayout(radii, 2, 0, 1, 2);
    const char* notes[3] = {
        "Busca la cobertura completa con menos columnas: cada columna que cumple",
        "las condiciones queda a la distancia elegida de una columna jugada.",
        "F7 para la búsqueda y se queda con la mejor cobertura encontrada."};
    for (int i = 0; i < 3; ++i)
        g->addWidget(new QLabel(QString::fromUtf8(notes[i])), 3 + i, 0, 1, 2);
    return panel;
}

QWidget* Tdialogo::buildDistancesPanel() {
    auto* panel = new QWidget;
    panel->setObjectName("pnDistancias");
    auto* row = new QHBoxLayout(panel);
    auto* left = new QVBoxLayout;

    auto* stages = new QGroupBox(QStringLiteral("Diferencias Columnas"));
    stages->setObjectName("GroupBox2");
    auto* sg = new QGridLayout(stages);
    sg->addWidget(new QLabel(QStringLiteral("Mín.")), 0, 2);
    sg->addWidget(new QLabel(QStringLiteral("Máx.")), 0, 3);
    // The first two stage sizes default to 99999. The third edit is read-only, and
    // progressiveSettings does not read it.
    edtDistancia1 = edit("edtDistancia1", "99999");
    edtDistancia2 = edit("edtDistancia2", "99999");
    auto* last = edit("Edit1", "99999");
    last->setReadOnly(true);
    QLineEdit* sizes[3] = {edtDistancia1, edtDistancia2, last};
    const char* stageNames[3] = {"Primeras", "Siguientes", "Últimas"};
    // The default minima are 3, 4 and 5 for the three stages. Minimum combos offer 1 to 9 and
    // maximum combos offer 1 to 14, defaulting to 14.
    const int minimum[3] = {3, 4, 5};
    for (int i = 0; i < 3; ++i) {
        sg->addWidget(new QLabel(QString::fromUtf8(stageNames[i])), i + 1, 0);
        sg->addWidget(sizes[i], i + 1, 1);
        m_min[static_cast<std::size_t>(i)] =
            numbers(QStringLiteral("cbDistanciaMin%1").arg(i + 1), 1, 9, minimum[i]);
        m_max[static_cast<std::size_t>(i)] =
            numbers(QStringLiteral("cbDistanciaMax%1").arg(i + 1), 1, 14, 14);
        // The filter watches the maximum combos so that, on focus out, a maximum below its stage's
        // minimum is refused.
        m_max[static_cast<std::size_t>(i)]->installEventFilter(this);
        sg->addWidget(m_min[static_cast<std::size_t>(i)], i + 1, 2);
        sg->addWidget(m_max[static_cast<std::size_t>(i)], i + 1, 3);
    }
    edtDistancia1->installEventFilter(this);
    edtDistancia2->installEventFilter(this);
    left->addWidget(stages);

    auto* orders = new QGroupBox(QStringLiteral("Ordenación"));
    orders->setObjectName("rgOrdenacion");
    auto* ov = new QVBoxLayout(orders);
    auto* orderGroup = new QButtonGroup(panel);
    for (int i = 0; i < 4; ++i) {
        m_orders[static_cast<std::size_t>(i)] =
            new QRadioButton(QString::fromUtf8(orderCaption(static_cast<ProgressiveOrder>(i))));
        m_orders[static_cast<std::size_t>(i)]->setObjectName(
            QStringLiteral("rgOrdenacion%1").arg(i));
        orderGroup->addButton(m_orders[static_cast<std::size_t>(i)], i);
        ov->addWidget(m_orders[static_cast<std::size_t>(i)]);
    }
    m_orders[0]->setChecked(true);
    connect(orderGroup, &QButtonGroup::idClicked, this, &Tdialogo::rgOrdenacionClick);
    cbExternas = new QCheckBox(QStringLiteral("No incluirla si no pertenece a la comb."));
    cbExternas->setObjectName("cbExternas");
    ov->addWidget(cbExternas);
    cbEntornoValor = new QCheckBox(QStringLiteral("Valor Central:"));
    cbEntornoValor->setObjectName("cbEntornoValor");
    cbEntornoValor->setChecked(true);
    edtValorGiratorio = edit("edtValorGiratorio", "-14,7");
    edtValorGiratorio->setToolTip(QStringLiteral("Valor Central (LN)"));
    // Both edits are filtered so that leaving either one recomputes the other.
    edtValorGiratorio->installEventFilter(this);
    edtPremioMedio = edit("edtPremioMedio", "145305", 80);
    edtPremioMedio->setToolTip(QStringLiteral("Premio Medio"));
    edtPremioMedio->installEventFilter(this);
    auto* central = new QHBoxLayout;
    central->addWidget(cbEntornoValor);
    central->addWidget(edtValorGiratorio);
    central->addWidget(edtPremioMedio);
    ov->addLayout(central);
    // Both hit combos offer 0 to 14, defaulting to 8 and 12. rgOrdenacionClick shows them only for
    // the Prize order.
    cbDesdeAciertos = numbers("cbDesdeAciertos", 0, 14, 8);
    cbDesdeAciertos->setToolTip(QStringLiteral("Premios a partir de lo que marque"));
    cbHastaAciertos = numbers("cbHastaAciertos", 0, 14, 12);
    cbHastaAciertos->setToolTip(QStringLiteral("Premios hasta lo que maque"));
    auto* hits = new QHBoxLayout;
    hits->addWidget(cbDesdeAciertos);
    hits->addWidget(cbHastaAciertos);
    ov->addLayout(hits);
    left->addWidget(orders);

    auto* limit = new QHBoxLayout;
    limit->addWidget(new QLabel(QStringLiteral("Limitar Columnas a...")));
    // Left empty, the limit is read as 99999.
    edtLimitar = edit("edtLimitar", "");
    limit->addWidget(edtLimitar);
    left->addLayout(limit);
    cbVerOrdenadas = new QCheckBox(QStringLiteral("Ver columnas ordenadas"));
    cbVerOrdenadas->setObjectName("cbVerOrdenadas");
    cbPorcentajesAciertos = new QCheckBox(QStringLiteral("Calcular % de aciertos"));
    cbPorcentajesAciertos->setObjectName("cbPorcentajesAciertos");
    cbPorcentajesAciertos->setChecked(true);
    left->addWidget(cbVerOrdenadas);
    left->addWidget(cbPorcentajesAciertos);
    row->addLayout(left);

    PageControl1 = new QTabWidget;
    PageControl1->setObjectName("PageControl1");
    PCB = new QWidget;
    PCB->setObjectName("PCB");
    auto* signs = new QGridLayout(PCB);
    signs->setSpacing(0);
    signs->addWidget(new QLabel(QStringLiteral("Nodriza")), 0, 0, 1, 4);
    pnValoracion = new QWidget;
    pnValoracion->setObjectName("pnValoracion");
    auto* values = new QGridLayout(pnValoracion);
    values->setSpacing(1);
    values->addWidget(new QLabel(QStringLiteral("1    X    2")), 0, 1, 1, 3);
    // Each match row gets a nodriza box and a valuation edit for each sign. Their object names are
    // built from the match number and the letter, with "ES" used for match 1 and "es" for the
    // others.
    for (int m = 1; m <= kMatches; ++m) {
        signs->addWidget(new QLabel(QString::number(m)), m, 0);
        values->addWidget(new QLabel(QString::number(m)), m, 0);
        for (int s = 0; s < 3; ++s) {
            const QChar letter = QChar("1x2"[s]);
            auto* box = new QCheckBox;
            box->setObjectName(QStringLiteral("cb%1").arg(m) + letter);
            m_nodriza[static_cast<std::size_t>(m - 1)][static_cast<std::size_t>(s)] = box;
            // one nodriza sign a match
            connect(box, &QCheckBox::clicked, this, [this, m, s](bool on) {
                // Ticking a sign unticks the other two, while unticking leaves the match with no
                // sign. progressiveSettings then skips that match, so the nodriza string has fewer
                // characters than there are matches.
                if (!on) return;
                for (int o = 0; o < 3; ++o)
                    if (o != s)
                        m_nodriza[static_cast<std::size_t>(m - 1)][static_cast<std::size_t>(o)]
                            ->setChecked(false);
            });
            signs->addWidget(box, m, 1 + s);
            auto* e = new QLineEdit(QStringLiteral("1"));
            e->setObjectName(
                (m == 1 ? QStringLiteral("ES%1").arg(m) : QStringLiteral("es%1").arg(m)) + letter);
            e->setFixedWidth(36);
            m_valuations[static_cast<std::size_t>(m - 1)][static_cast<std::size_t>(s)] = e;
            values->addWidget(e, m, 1 + s);
        }
    }
    auto* open = new QToolButton;
    open->setObjectName("sbAbrir");
    open->setToolTip(QStringLiteral("Cargar valoraciones"));
    open->setText(QStringLiteral("..."));
    Label33 = new QLabel(QStringLiteral("No Selección"));
    Label33->setObjectName("Label33");
    values->addWidget(open, kMatches + 1, 0);
    values->addWidget(Label33, kMatches + 1, 1, 1, 3);
    // The whole file is read before any edit is written, so a FileError leaves every valuation and
    // the file label as they were.
    connect(open, &QToolButton::clicked, this, [this] {
        const QString file =
            Dialogs::openFileName(this, QStringLiteral("Cargar valoraciones"), QString(),
                                  QStringLiteral("txt|*.txt|csv|*.csv|"));
        if (file.isEmpty()) return;
        try {
            const ValuationRows rows = readValuationFile(toPath(file), valuationLayout(14));
            for (std::size_t m = 0; m < kMatches; ++m)
                for (std::size_t s = 0; s < 3; ++s)
                    m_valuations[m][s]->setText(qs(rows[m][s]));
            Label33->setText(QFileInfo(file).fileName());
        } catch (const FileError& e) {
            Dialogs::message(this, qs(e.what()));
        }
    });
    PageControl1->addTab(PCB, QStringLiteral("Signos"));
    PageControl1->addTab(pnValoracion, QStringLiteral("Valoración"));
    row->addWidget(PageControl1);
    return panel;
}

void Tdialogo::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // Closing the window without "OK" therefore counts as Cancelled on every showing, not only the
    // first.
    m_tag = Cancelled;
    m_methods[DiferenciasProgr]->setChecked(true);
    rgMetodoClick();
    const ProgramSettings& s = m_settings;
    // Text that does not parse counts as 0, and takings are truncated to a whole number. A bet
    // price of 0 turns off the central value and average prize conversion.
    m_takings = std::trunc(parseDecimal(s.takings).value_or(0));
    m_share14 = parseDecimal(s.share14).value_or(0);
    m_betPrice = parseDecimal(s.betPrice).value_or(0);
}

Tdialogo::Method Tdialogo::method() const {
    for (int i = 0; i < 4; ++i)
        if (m_methods[static_cast<std::size_t>(i)]->isChecked()) return static_cast<Method>(i);
    // Falls back to Diferencias Progr. when no method button is checked.
    return DiferenciasProgr;
}

void Tdialogo::rgMetodoClick() {
    const bool progressive = method() == DiferenciasProgr;
    const bool optimal = method() == Optima;
    setWindowTitle(optimal       ? QStringLiteral("Reducción / Reducción óptima")
                   : progressive ? QStringLiteral("Reducción / Diferencias Progresivas")
                                 : QStringLiteral("Reducción / Fuerza Bruta"));
    // hide before showing, and shrink to the panel shown: two panels at
    // once would make the dialog taller than a small screen, for good
    QWidget* shown = optimal ? pnOptima : (progressive ? pnDistancias : pnFB);
    for (QWidget* panel : {pnFB, pnDistancias, pnOptima})
        if (panel != shown) panel->hide();
    shown->show();
    adjustSize();
    // Picking Cristalizador never opens its panel; the dialog closes at once so the caller can
    // open the crystalliser instead.
    if (method() == Cristalizador) {
        m_tag = OpenCrystalliser;
        accept();
    }
}

ProgressiveOrder Tdialogo::order() const {
    for (int i = 0; i < 4; ++i)
        if (m_orders[static_cast<std::size_t>(i)]->isChecked())
            return static_cast<ProgressiveOrder>(i);
    return ProgressiveOrder::Nodriza;
}

// First enables both tabs and hides the central value widgets, then applies the chosen order.
// Prize disables both tabs and hides cbExternas. Nodriza shows the signs tab, disables the
// valuations and shows cbExternas. Valuation shows the valuations tab, disables the signs and
// shows the central value widgets. Any other order leaves both tabs enabled and cbExternas as it
// was.
void Tdialogo::rgOrdenacionClick() {
    PCB->setEnabled(true);
    pnValoracion->setEnabled(true);
    cbEntornoValor->hide();
    edtValorGiratorio->hide();
    edtPremioMedio->hide();
    const ProgressiveOrder o = order();
    cbDesdeAciertos->setVisible(o == ProgressiveOrder::Prize);
    cbHastaAciertos->setVisible(o == ProgressiveOrder::Prize);
    if (o == ProgressiveOrder::Prize) {
        PCB->setEnabled(false);
        pnValoracion->setEnabled(false);
        cbExternas->hide();
    } else if (o == ProgressiveOrder::Nodriza) {
        PageControl1->setCurrentIndex(0);
        pnValoracion->setEnabled(false);
        cbExternas->show();
    } else if (o == ProgressiveOrder::Valuation) {
        PageControl1->setCurrentIndex(1);
        PCB->setEnabled(false);
        cbEntornoValor->show();
        edtValorGiratorio->show();
        edtPremioMedio->show();
        cbExternas->hide();
    }
}

void Tdialogo::checkStageSize(QLineEdit* edit) {
    // Only a negative number is replaced, so "-5" becomes "1" while "0" or non-numeric text stays
    // for whole() to judge later.
    if (const auto v = parseInteger(edit->text().toStdString()); v && *v < 0) edit->setText("1");
}

void Tdialogo::OKBClick() {
    // Enter presses OK without the focus leaving the stage sizes
    checkStageSize(edtDistancia1);
    checkStageSize(edtDistancia2);
    if (method() == DiferenciasProgr || method() == Optima) {
        m_tag = Run;
    } else if (method() == FuerzaBruta) {
        // Refusing the warning still accepts the dialog, so the caller must check for Cancelled
        // rather than rely on the dialog's result.
        m_tag =
            Dialogs::question(
                this, QStringLiteral("Este algoritmo está obsoleto. Mejor use el CRISTALIZADOR. De "
                                     "todas formas, ¿quiere continuar?"))
                ? Run
                : Cancelled;
    }
    accept();
}

bool Tdialogo::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::FocusOut) {
        if (watched == edtDistancia1 || watched == edtDistancia2)
            checkStageSize(static_cast<QLineEdit*>(watched));
        for (std::size_t i = 0; i < 3; ++i) {
            // For example, a minimum of 5 with a maximum of 4 shows the message and puts the focus
            // back on that maximum.
            if (watched == m_max[i] &&
                m_max[i]->currentText().toInt() < m_min[i]->currentText().toInt()) {
                Dialogs::message(
                    this, QStringLiteral("Distancia Máxima no puede ser inferior a la Mínima"));
                m_max[i]->setFocus();
            }
        }
        // bets is the truncated number of bets the takings pay for, and it is 0 when there is no
        // bet price, which disables both conversions below.
        const double bets = m_betPrice > 0 ? std::trunc(m_takings / m_betPrice) : 0;
        // The two formulas are inverses of each other. For example, takings 1000000, share14 0.1
        // and bet price 1 give 1000000 bets, and an average prize of 100000 gives ln(1e-6), about
        // -13.82. The prize is rounded to a whole number and the central value to two decimals, so
        // a round trip can shift the values slightly.
        if (watched == edtValorGiratorio) {
            if (const auto v = parseDecimal(edtValorGiratorio->text().toStdString()); v && bets > 0)
                edtPremioMedio->setText(
                    QString::number(std::llround(m_takings * m_share14 / (std::exp(*v) * bets))));
        }
        if (watched == edtPremioMedio) {
            if (const auto prize = parseDecimal(edtPremioMedio->text().toStdString());
                prize && *prize > 0 && bets > 0)
                edtValorGiratorio->setText(
                    qs(formatDecimal(std::log(m_takings * m_share14 / *prize / bets), 2)));
        }
    }
    // The event is always passed on, so focus changes still reach the watched widgets.
    return QDialog::eventFilter(watched, event);
}

int Tdialogo::radius() const {
    for (int i = 0; i < 4; ++i)
        if (m_radius[static_cast<std::size_t>(i)]->isChecked()) return i + 1;
    // Falls back to 1, the "Al 13" radius, when no radius button is checked.
    return 1;
}

BruteForceSettings Tdialogo::bruteForceSettings() const {
    BruteForceSettings s;
    s.wanted = whole(EQueden);
    // no set has fewer than 1 column: the search would never end
    if (s.wanted < 1)
        throw std::invalid_argument("El número de columnas que se quieren debe ser 1 o más.");
    // whole() throws for each of these edits too, so the caller gets the first field whose text
    // does not parse.
    s.percent = whole(EporAsegurar);
    s.timeBudget = rbTiempo->isChecked();
    s.budget = whole(edtMascara);
    s.radius = radius();
    s.tolerance = TB1->value();
    s.relaxColumns = rbAumentarColumnas->isChecked();
    s.step = whole(edtCambio);
    return s;
}

// Builds the Diferencias Progr. settings, throwing std::invalid_argument for a stage size, limit,
// valuation or central value that does not parse.
ProgressiveSettings Tdialogo::progressiveSettings() const {
    ProgressiveSettings s;
    s.order = order();
    s.stage1 = whole(edtDistancia1);
    s.stage2 = whole(edtDistancia2);
    for (std::size_t i = 0; i < 3; ++i)
        s.bands[i] = {m_min[i]->currentText().toInt(), m_max[i]->currentText().toInt()};
    s.limit = edtLimitar->text().trimmed().isEmpty() ? 99999 : whole(edtLimitar);
    s.nodriza.clear();
    for (const auto& match : m_nodriza) {
        if (match[0]->isChecked())
            s.nodriza += '1';
        else if (match[1]->isChecked())
            s.nodriza += 'X';
        else if (match[2]->isChecked())
            s.nodriza += '2';
    }
    s.externals = cbExternas->isChecked();
    for (std::size_t m = 0; m < kMatches; ++m)
        for (std::size_t k = 0; k < 3; ++k) {
            const auto v = parseDecimal(m_valuations[m][k]->text().toStdString());
            if (!v)
                throw std::invalid_argument("'" + m_valuations[m][k]->text().toStdString() +
                                            "' no es un número válido.");
            // A zero or negative valuation is sent as 1.0, so "0" and "-2" both weigh like the
            // default.
            s.valuations[m][k] = *v > 0 ? *v : 1.0;
        }
    s.centralValue = cbEntornoValor->isChecked();
    // The central value is parsed even when cbEntornoValor is unticked, so bad text throws either
    // way.
    if (const auto v = parseDecimal(edtValorGiratorio->text().toStdString()))
        s.central = *v;
    else
        throw std::invalid_argument("'" + edtValorGiratorio->text().toStdString() +
                                    "' no es un número válido.");
    s.fromHits = cbDesdeAciertos->currentText().toInt();
    s.toHits = cbHastaAciertos->currentText().toInt();
    s.listOrdered = cbVerOrdenadas->isChecked();
    s.camino = m_camino;
    s.today = today();
    // These are the values read in the last showEvent, not fresh from ProgramSettings.
    s.takings = m_takings;
    s.share14 = m_share14;
    s.betPrice = m_betPrice;
    return s;
}

OptimalSettings Tdialogo::optimalSettings() const {
    OptimalSettings s;
    // When no optimal radius button is checked, s.radius keeps OptimalSettings' own default.
    for (std::size_t i = 0; i < 3; ++i)
        if (m_optimalRadius[i]->isChecked()) s.radius = static_cast<int>(i) + 1;
    if (!edtOptimaColumnas->text().trimmed().isEmpty()) {
        s.wanted = whole(edtOptimaColumnas);
        if (s.wanted < 1)
            throw std::invalid_argument("El número de columnas que se quieren debe ser 1 o más.");
    }
    const auto minutes = parseDecimal(edtOptimaMinutos->text().toStdString());
    // The negated test also refuses NaN. The accepted range is above 0 and at most 1e6 minutes, so
    // "2" gives 120 seconds and "0,5" gives 30.
    if (!minutes || !(*minutes > 0) || *minutes > 1e6)
        throw std::invalid_argument("'" + edtOptimaMinutos->text().toStdString() +
                                    "' no es un tiempo válido: minutos, más de 0.");
    s.seconds = *minutes * 60;
    return s;
}

bool Tdialogo::hitPercentages() const {
    // Every method other than Diferencias Progr. always asks for hit percentages; for that method,
    // the checkbox decides.
    return method() != DiferenciasProgr || cbPorcentajesAciertos->isChecked();
}

// Overwrites the brute-force column count and percentage edits, which bruteForceSettings reads
// again later.
void Tdialogo::setWantedAndPercent(int wanted, int percent) {
    EQueden->setText(QString::number(wanted));
    EporAsegurar->setText(QString::number(percent));
}

// The only writer of the read-only Evueltas edit.
void Tdialogo::setBudgetText(const QString& text) {
    Evueltas->setText(text);
}

} // namespace trivenca::ui
