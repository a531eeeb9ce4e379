#include "app/ui/TFprincipal.h"

#include "app/StartUp.h"
#include "common/ProgramFolder.h"

#include "app/ColumnViewer.h"
#include "app/ui/ColumnFileLoad.h"
#include "app/ui/TFVisualizar.h"
#include "app/ui/TFrmVerOrdenadas.h"
#include "app/ui/TFvisualizar2.h"
#include "common/ColumnFile.h"
#include "conditions/ui/TFAnalisis.h"
#include "conditions/ui/TFrmGeneradorCond.h"
#include "operations/ui/FrmRotacion.h"
#include "operations/ui/TFrmAlgebra.h"
#include "operations/ui/TFrmCambioSignoMasivo.h"
#include "operations/ui/TFrmInvertirFichero.h"
#include "operations/ui/TFrmPorcentajes.h"
#include "operations/ui/TFrmSubir.h"
#include "operations/ui/TFrmTransformar.h"
#include "pleno/ui/TFrmGestionPleno.h"
#include "printing/ui/TFrmGenerarFicherosQR.h"
#include "printing/ui/TFrmOpcionesImpr.h"
#include "reduction/Guarantee.h"
#include "reduction/ui/ReductionRunner.h"
#include "reduction/ui/TFrmCristalizador.h"
#include "reduction/ui/TFrmDifInteligente.h"
#include "reduction/ui/TFrmGarantia.h"
#include "reduction/ui/TFrmLimitarProb.h"
#include "reduction/ui/TFrmMejorador.h"
#include "reduction/ui/TFrmReductorMantDist.h"
#include "reduction/ui/TFrmSeleccionProbabilidad.h"
#include "reduction/ui/Tdialogo.h"
#include "reduction/ui/TfrmInformacionDist.h"
#include "scrutiny/ui/CompanionPrograms.h"
#include "scrutiny/ui/TFrmInsModEstadistica.h"
#include "simulation/ui/TFrmEM.h"
#include "simulation/ui/TFrmSimulador.h"
#include "simulation/ui/TFrmSimulador2.h"
#include "ui/ColumnMemo.h"
#include "ui/WorkDialog.h"

#include <QAction>

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QFileInfo>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QStatusBar>
#include <QStyle>
#include <QTabWidget>
#include <QTextOption>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include "app/CombinationFile.h"
#include "app/CounterPanel.h"
#include "app/Development.h"
#include "common/TextFile.h"
#include "conditions/ui/ConditionRunner.h"
#include "conditions/ui/ConditionTabs.h"
#include "fixture/Fixture.h"
#include "fixture/ui/FixtureDownloader.h"
#include "printing/ui/TFrmCongImpresora.h"
#include "ui/Background.h"
#include "ui/ClickableLabel.h"
#include "ui/Dialogs.h"
#include "ui/ManualWindow.h"
#include "ui/Text.h"

namespace trivenca::ui {

namespace {

struct MenuEntry {
    const char* menu;
    const char* caption;
    const char* name; // the handler is name + "Click"
    bool separatorBefore;
};

// Every command of the main window, in menu order.
const MenuEntry kMenu[] = {
    {"&Combinación", "Abrir", "BoletoBase1", false},
    {"&Combinación", "Guardar", "BoletoBase2", false},
    {"&Combinación", "Imprimir", "Imprimir2", true},
    {"&Combinación", "&Salir", "Salir1", true},
    {"Calcular", "Desarrollar a simples", "Desarrollarasimples1", false},
    {"Calcular", "Condicionar/Analizar", "Condicionar1", false},
    {"Calcular", "Reducir (13,12,11)...", "Reducir1", false},
    {"Columnas", "Visualizar en pantalla", "Visualizarenpantalla1", false},
    {"Columnas", "Guardar", "Columnas2", false},
    {"Columnas", "Escrutar", "Imprimir1", true},
    {"Estadísticas", "Ver", "Mantenimiento1", false},
    {"Estadísticas", "Actualizar", "Actualizar1", false},
    {"Configurar", "Programa", "Boleto1", false},
    {"Utilidades", "Cargar Columnas", "CargarFichero1", false},
    {"Utilidades", "Pasar a ASCII", "PsaraASCII1", false},
    {"Utilidades", "Porcentajes", "Porcentajes1", false},
    {"Utilidades", "Información Distancias", "InformsacinDistancias1", false},
    {"Utilidades", "Selección por Probabilidad", "SeleccinporProbabilidad1", false},
    {"Utilidades", "Garantías", "Garantas1", false},
    {"Utilidades", "Generar Condiciones", "GenerarCondiciones1", false},
    {"Utilidades", "Gestión Pleno a Goles", "GestinPlenoaGoles1", false},
    {"Utilidades", "Generar QR", "GenerarFicherosparaQR1", false},
    {"Operaciones", "Rotación de Signos", "RotacindeSignos1", false},
    {"Operaciones", "Álgebra", "lgebra1", false},
    {"Operaciones", "Subir Categoría", "SubirCategora1", false},
    {"Operaciones", "Cambio de Signo Masivo y Generación al azar",
     "CambiodeSignoMasivoygeneracinalazar1", false},
    {"Operaciones", "Invertir Fichero", "InvertirFichero1", false},
    {"Herramientas", "Simulador Clásico", "Simulador2", false},
    {"Herramientas", "Simulador PRO", "SimuladorPRO1", false},
    {"Herramientas", "Cálculo EM", "ClculoEM2", false},
    {"Herramientas", "EM Ficheros", "EMFicheros2", false},
    {"Herramientas", "Limitar por probabilidad", "Limitarporprobabilidad2", false},
    {"Herramientas", "Diferencias Inteligentes", "DiferenciasInteligentes2", false},
    {"Herramientas", "Optimización", "Optimizacin1", false},
    {"Ayuda", "Manual de usuario", "ManualUsuario1", false},
    {"Ayuda", "Datos Contacto", "DatosContacto1", false},
};

struct ToolEntry {
    const char* name;
    const char* text;
    const char* hint;
    QStyle::StandardPixmap icon;
    bool separatorBefore;
};

const ToolEntry kTools[] = {
    {"ToolButton1", "Abrir", "Abrir Combinación", QStyle::SP_DialogOpenButton, false},
    {"ToolButton2", "Guardar", "Guardar Combinación", QStyle::SP_DialogSaveButton, false},
    {"ToolButton4", "", "Desarrollar a simples", QStyle::SP_MediaPlay, true},
    {"TBcondicionar", "", "Condicionar/Analizar", QStyle::SP_FileDialogContentsView, false},
    {"TBreducir", "", "Reducir / Distancias", QStyle::SP_ArrowDown, false},
    {"tbReductorMantDist", "Reductor Mant. Distancias", "Doble Reductor ",
     QStyle::SP_MediaSeekBackward, false},
    {"TBvisualizar", "", "Ver columnas", QStyle::SP_FileDialogDetailedView, true},
    {"ToolButton5", "", "Descargar Boleto", QStyle::SP_BrowserReload, true},
    {"ToolButton11", "", "Salir", QStyle::SP_DialogCloseButton, true},
};

// Commands built so far; the others stay disabled until their windows exist.
const QSet<QString> kAvailable = {"Salir1",
                                  "Desarrollarasimples1",
                                  "Boleto1",
                                  "DatosContacto1",
                                  "ManualUsuario1",
                                  "ToolButton4",
                                  "ToolButton5",
                                  "ToolButton11",
                                  "Condicionar1",
                                  "TBcondicionar",
                                  "BoletoBase1",
                                  "BoletoBase2",
                                  "ToolButton1",
                                  "ToolButton2",
                                  "TBvisualizar",
                                  "Visualizarenpantalla1",
                                  "Columnas2",
                                  "CargarFichero1",
                                  "Porcentajes1",
                                  "Imprimir2",
                                  "GenerarFicherosparaQR1",
                                  "GenerarCondiciones1",
                                  "Reducir1",
                                  "TBreducir",
                                  "tbReductorMantDist",
                                  "Garantas1",
                                  "Actualizar1",
                                  "Mantenimiento1",
                                  "Imprimir1",
                                  "Simulador2",
                                  "SimuladorPRO1",
                                  "ClculoEM2",
                                  "EMFicheros2",
                                  "Optimizacin1",
                                  "Limitarporprobabilidad2",
                                  "SeleccinporProbabilidad1",
                                  "DiferenciasInteligentes2",
                                  "InformsacinDistancias1",
                                  "RotacindeSignos1",
                                  "lgebra1",
                                  "SubirCategora1",
                                  "CambiodeSignoMasivoygeneracinalazar1",
                                  "InvertirFichero1",
                                  "PsaraASCII1",
                                  "GestinPlenoaGoles1"};

// Commands that need developed columns.
const QSet<QString> kColumnCommands = {"Condicionar1", "Reducir1",           "TBcondicionar",
                                       "TBreducir",    "tbReductorMantDist", "TBvisualizar"};

// Commands that stay usable while work runs on the columns.
const QSet<QString> kAlwaysUsable = {"Salir1",      "Boleto1",      "DatosContacto1",
                                     "ToolButton5", "ToolButton11", "ManualUsuario1"};

const char* kMatchEditNames[kMatches] = {"edtpar1",  "edtPar2",  "edtpar3",  "edtPar4", "edtPar5",
                                         "edtPar6",  "edtpar7",  "edtPar8",  "edtPar9", "edtPar10",
                                         "edtPar11", "edtPar12", "edtPar13", "edtPar14"};

const char kSignLetters[3] = {'1', 'x', '2'};

// The settings warning's second line: what to fill in the window it names.
const QString kSettingsWindowHint =
    QStringLiteral("\nEn esa ventana indique la recaudación, el importe de la apuesta y los "
                   "porcentajes de premio, y pulse Guardar.");

// What a first start tells the player to do next, menus named as the
// settings warning names them.
const QString kFirstStartHint =
    QStringLiteral("Para empezar, abra un ejemplo con el menú Combinación\\Abrir, o marque "
                   "su pronóstico y desarróllelo con Calcular\\Desarrollar a simples.");

QPlainTextEdit* oneLineMemo(const char* name) {
    auto* memo = new QPlainTextEdit;
    memo->setObjectName(name);
    memo->setReadOnly(true);
    memo->setFrameShape(QFrame::NoFrame);
    memo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    memo->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    memo->setFocusPolicy(Qt::NoFocus);
    memo->setLineWrapMode(QPlainTextEdit::NoWrap);
    QTextOption option = memo->document()->defaultTextOption();
    option.setAlignment(Qt::AlignRight);
    memo->document()->setDefaultTextOption(option);
    return memo;
}

void paint(QWidget* w, const QColor& background, const QColor& text) {
    QPalette p = w->palette();
    p.setColor(QPalette::Window, background);
    p.setColor(QPalette::Base, background);
    p.setColor(QPalette::Text, text);
    p.setColor(QPalette::WindowText, text);
    w->setPalette(p);
    w->setAutoFillBackground(true);
}

// A tool window made for one use, shown modally and freed when it closes.
void openToolWindow(QDialog* window) {
    window->setAttribute(Qt::WA_DeleteOnClose);
    window->open();
}

} // namespace

// The counter panel: two right-aligned memos on a coloured panel.
struct CounterPanelView {
    QFrame* Panel16 = nullptr;
    QPlainTextEdit* Memo2 = nullptr;
    QPlainTextEdit* Memo6 = nullptr;
    CounterPanel state;

    void render() {
        const bool file = state.scheme == CounterPanel::Scheme::File;
        const QColor background = file ? QColor(Qt::red) : QColor(Qt::yellow);
        const QColor text = file ? QColor(Qt::white) : QColor(Qt::black);
        for (QWidget* w : {static_cast<QWidget*>(Panel16), static_cast<QWidget*>(Memo2),
                           static_cast<QWidget*>(Memo6)})
            paint(w, background, text);
        QString label = qs(state.label1), number = qs(state.number1);
        if (state.hasLine2) {
            label += "\n" + qs(state.label2);
            number += "\n" + qs(state.number2);
        }
        Memo2->setPlainText(label);
        Memo6->setPlainText(number);
        const int lines = state.hasLine2 ? 2 : 1;
        const int memoHeight = Memo2->fontMetrics().lineSpacing() * lines + 8;
        Memo2->setFixedHeight(memoHeight);
        Memo6->setFixedHeight(memoHeight);
        Panel16->setFixedHeight(memoHeight + 4);
    }
};

TFprincipal::TFprincipal(const std::filesystem::path& camino, QWidget* parent)
    : QMainWindow(parent), m_camino(camino), m_counter(std::make_unique<CounterPanelView>()) {
    setObjectName("Fprincipal");
    m_partTitle = QString::fromUtf8(kProgramTitle);
    setWindowTitle(m_partTitle);
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowMinimizeButtonHint |
                   Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint);
    buildMenus();
    buildToolBar();
    buildCentralArea();
    statusBar()->setObjectName("StatusBar1");

    qApp->installEventFilter(this);
    updateCommands();
    FormCreate();
    layout()->setSizeConstraint(QLayout::SetFixedSize);
    fitToScreen();

    // What the window holds now is what the player has not changed yet.
    m_savedCombination = currentCombination();
    // Changes are found by comparing the whole combination with the saved one,
    // a few times a second, rather than by following every control.
    m_titleTimer = new QTimer(this);
    m_titleTimer->setInterval(400);
    connect(m_titleTimer, &QTimer::timeout, this, &TFprincipal::refreshTitle);
    m_titleTimer->start();
}

TFprincipal::~TFprincipal() {
    qApp->removeEventFilter(this);
    CancelRequested = true;
    m_work.waitForFinished();
}

void TFprincipal::buildMenus() {
    QHash<QString, QMenu*> menus;
    for (const MenuEntry& e : kMenu) {
        QMenu*& menu = menus[e.menu];
        if (!menu) menu = menuBar()->addMenu(QString::fromUtf8(e.menu));
        if (e.separatorBefore) menu->addSeparator();
        QAction* a = menu->addAction(QString::fromUtf8(e.caption));
        a->setObjectName(e.name);
        m_actions.insert(e.name, a);
    }
    connect(m_actions["Salir1"], &QAction::triggered, this, &TFprincipal::Salir1Click);
    connect(m_actions["Desarrollarasimples1"], &QAction::triggered, this,
            &TFprincipal::Desarrollarasimples1Click);
    connect(m_actions["Boleto1"], &QAction::triggered, this, &TFprincipal::Boleto1Click);
    connect(m_actions["DatosContacto1"], &QAction::triggered, this,
            &TFprincipal::DatosContacto1Click);
    connect(m_actions["ManualUsuario1"], &QAction::triggered, this,
            [this] { showManual(this, manualSectionFor(this)); });
    connect(m_actions["Condicionar1"], &QAction::triggered, this, &TFprincipal::Condicionar1Click);
    connect(m_actions["BoletoBase1"], &QAction::triggered, this, &TFprincipal::BoletoBase1Click);
    connect(m_actions["BoletoBase2"], &QAction::triggered, this, &TFprincipal::BoletoBase2Click);
    connect(m_actions["CargarFichero1"], &QAction::triggered, this,
            &TFprincipal::CargarFichero1Click);
    connect(m_actions["Visualizarenpantalla1"], &QAction::triggered, this,
            &TFprincipal::Visualizarenpantalla1Click);
    connect(m_actions["Columnas2"], &QAction::triggered, this, &TFprincipal::Columnas2Click);
    connect(m_actions["Porcentajes1"], &QAction::triggered, this, &TFprincipal::Porcentajes1Click);
    connect(m_actions["Imprimir2"], &QAction::triggered, this, &TFprincipal::Imprimir2Click);
    connect(m_actions["GenerarFicherosparaQR1"], &QAction::triggered, this,
            &TFprincipal::GenerarFicherosparaQR1Click);
    connect(m_actions["GenerarCondiciones1"], &QAction::triggered, this,
            &TFprincipal::GenerarCondiciones1Click);
    connect(m_actions["Reducir1"], &QAction::triggered, this, &TFprincipal::BReducirClick);
    connect(m_actions["Garantas1"], &QAction::triggered, this, &TFprincipal::Garantas1Click);
    connect(m_actions["Simulador2"], &QAction::triggered, this, &TFprincipal::Simulador2Click);
    connect(m_actions["Optimizacin1"], &QAction::triggered, this, &TFprincipal::Optimizacin1Click);
    connect(m_actions["SimuladorPRO1"], &QAction::triggered, this,
            &TFprincipal::SimuladorPRO1Click);
    connect(m_actions["ClculoEM2"], &QAction::triggered, this, [this] { openEM(1); });
    connect(m_actions["EMFicheros2"], &QAction::triggered, this, [this] { openEM(2); });
    connect(m_actions["Actualizar1"], &QAction::triggered, this, &TFprincipal::Actualizar1Click);
    connect(m_actions["Mantenimiento1"], &QAction::triggered, this,
            &TFprincipal::Mantenimiento1Click);
    connect(m_actions["Limitarporprobabilidad2"], &QAction::triggered, this,
            [this] { openToolWindow(new TFrmLimitarProb(*this)); });
    connect(m_actions["SeleccinporProbabilidad1"], &QAction::triggered, this,
            [this] { openToolWindow(new TFrmSeleccionProbabilidad(*this)); });
    connect(m_actions["DiferenciasInteligentes2"], &QAction::triggered, this,
            [this] { openToolWindow(new TFrmDifInteligente(*this, m_camino)); });
    connect(m_actions["InformsacinDistancias1"], &QAction::triggered, this,
            [this] { openToolWindow(new TfrmInformacionDist(*this, ColumnFontName)); });
    connect(m_actions["Imprimir1"], &QAction::triggered, this, &TFprincipal::Imprimir1Click);
    connect(m_actions["RotacindeSignos1"], &QAction::triggered, this,
            &TFprincipal::RotacindeSignos1Click);
    connect(m_actions["lgebra1"], &QAction::triggered, this, &TFprincipal::lgebra1Click);
    connect(m_actions["SubirCategora1"], &QAction::triggered, this,
            &TFprincipal::SubirCategora1Click);
    connect(m_actions["CambiodeSignoMasivoygeneracinalazar1"], &QAction::triggered, this,
            &TFprincipal::CambiodeSignoMasivoygeneracinalazar1Click);
    connect(m_actions["InvertirFichero1"], &QAction::triggered, this,
            &TFprincipal::InvertirFichero1Click);
    connect(m_actions["PsaraASCII1"], &QAction::triggered, this, &TFprincipal::PsaraASCII1Click);
    connect(m_actions["GestinPlenoaGoles1"], &QAction::triggered, this,
            &TFprincipal::GestinPlenoaGoles1Click);
}

void TFprincipal::buildToolBar() {
    QToolBar* bar = addToolBar(QStringLiteral("ToolBar1"));
    bar->setObjectName("ToolBar1");
    bar->setMovable(false);
    bar->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    for (const ToolEntry& t : kTools) {
        if (t.separatorBefore) bar->addSeparator();
        auto* b = new QToolButton(bar);
        b->setObjectName(t.name);
        b->setToolTip(QString::fromUtf8(t.hint));
        b->setIcon(style()->standardIcon(t.icon));
        if (*t.text) {
            b->setText(QString::fromUtf8(t.text));
            b->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
        } else {
            b->setToolButtonStyle(Qt::ToolButtonIconOnly);
        }
        bar->addWidget(b);
        m_toolButtons.insert(t.name, b);
    }
    connect(m_toolButtons["ToolButton4"], &QToolButton::clicked, this,
            &TFprincipal::Desarrollarasimples1Click);
    connect(m_toolButtons["ToolButton5"], &QToolButton::clicked, this,
            &TFprincipal::ToolButton5Click);
    connect(m_toolButtons["ToolButton11"], &QToolButton::clicked, this, &TFprincipal::Salir1Click);
    connect(m_toolButtons["TBcondicionar"], &QToolButton::clicked, this,
            &TFprincipal::Condicionar1Click);
    connect(m_toolButtons["ToolButton1"], &QToolButton::clicked, this,
            &TFprincipal::BoletoBase1Click);
    connect(m_toolButtons["ToolButton2"], &QToolButton::clicked, this,
            &TFprincipal::BoletoBase2Click);
    connect(m_toolButtons["TBvisualizar"], &QToolButton::clicked, this,
            &TFprincipal::Visualizarenpantalla1Click);
    connect(m_toolButtons["TBreducir"], &QToolButton::clicked, this, &TFprincipal::BReducirClick);
    connect(m_toolButtons["tbReductorMantDist"], &QToolButton::clicked, this,
            &TFprincipal::tbReductorMantDistClick);
}

void TFprincipal::buildCentralArea() {
    auto* central = new QWidget;
    auto* row = new QHBoxLayout(central);
    // tight margins: the forecast column sets the least height of the window
    row->setContentsMargins(6, 4, 6, 4);
    auto* left = new QVBoxLayout;
    left->setSpacing(3);
    left->addWidget(buildForecastPanel());
    left->addWidget(buildFixtureBoxes());
    left->addWidget(buildReduction());
    left->addStretch();
    auto* right = new QVBoxLayout;
    right->addWidget(buildCounterPanel());
    right->addWidget(buildPageControls(), 1);
    row->addLayout(left);
    row->addLayout(right, 1);
    setCentralWidget(central);
}

QWidget* TFprincipal::buildForecastPanel() {
    PCB = new QFrame;
    PCB->setObjectName("PCB");
    PCB->setFrameShape(QFrame::StyledPanel);
    PCB->setFocusPolicy(Qt::StrongFocus);
    auto* grid = new QGridLayout(PCB);
    grid->setVerticalSpacing(1);

    auto* title = new QLabel(QStringLiteral("Boleto Base"));
    title->setAlignment(Qt::AlignCenter);
    QFont bold = title->font();
    bold.setBold(true);
    title->setFont(bold);
    grid->addWidget(title, 0, 0, 1, 4);
    auto* heading = new QLabel(QStringLiteral(" 1  X  2"));
    heading->setObjectName("LabelSignos");
    grid->addWidget(heading, 1, 1, 1, 3, Qt::AlignCenter);

    int gridRow = 2;
    for (int m = 1; m <= kMatches; ++m) {
        auto* edit = new QLineEdit;
        edit->setObjectName(kMatchEditNames[m - 1]);
        edit->setMinimumWidth(200);
        connect(edit, &QLineEdit::textEdited, this, [this] { namesChangedByPlayer(); });
        m_matchEdits << edit;
        grid->addWidget(edit, gridRow, 0);
        for (int s = 0; s < 3; ++s) {
            auto* box = new QCheckBox;
            box->setObjectName(QStringLiteral("cb%1%2").arg(m).arg(QChar(kSignLetters[s])));
            m_boxes << box;
            grid->addWidget(box, gridRow, 1 + s);
        }
        ++gridRow;
        if (m == 4 || m == 8 || m == 11) grid->setRowMinimumHeight(gridRow++, 6);
    }

    PB = new QProgressBar;
    PB->setObjectName("PB");
    PB->setOrientation(Qt::Vertical);
    PB->setTextVisible(false);
    PB->setFixedWidth(12);
    QSizePolicy barPolicy = PB->sizePolicy();
    barPolicy.setRetainSizeWhenHidden(true); // the forecast does not shift when it shows
    PB->setSizePolicy(barPolicy);
    PB->hide();
    grid->addWidget(PB, 2, 4, gridRow - 2, 1);

    auto* bottom = new QHBoxLayout;
    sbTodoNada = new QToolButton;
    sbTodoNada->setObjectName("sbTodoNada");
    sbTodoNada->setToolTip(QStringLiteral("Marcar 14 triples"));
    sbTodoNada->setText(QStringLiteral("Todo"));
    sbDesmarcar = new QToolButton;
    sbDesmarcar->setObjectName("sbDesmarcar");
    sbDesmarcar->setToolTip(QStringLiteral("Desmarcar 14 partidos"));
    sbDesmarcar->setText(QStringLiteral("Nada"));
    sbDesmarcar->hide();
    connect(sbTodoNada, &QToolButton::clicked, this, &TFprincipal::sbTodoNadaClick);
    connect(sbDesmarcar, &QToolButton::clicked, this, &TFprincipal::sbDesmarcarClick);
    bottom->addWidget(sbTodoNada);
    bottom->addWidget(sbDesmarcar);
    bottom->addStretch();
    for (auto [edit, name, caption] : {std::tuple{&Edobles, "Edobles", "Dobles"},
                                       std::tuple{&Etriples, "Etriples", "Triples"}}) {
        bottom->addWidget(new QLabel(QString::fromUtf8(caption)));
        *edit = new QLineEdit(QStringLiteral("0"));
        (*edit)->setObjectName(name);
        (*edit)->setReadOnly(true);
        (*edit)->setFixedWidth(36);
        bottom->addWidget(*edit);
    }
    grid->addLayout(bottom, gridRow++, 0, 1, 5);

    Button1 = new QPushButton(QStringLiteral("Desarrollar a sencillas"));
    Button1->setObjectName("Button1");
    Button1->hide();
    connect(Button1, &QPushButton::clicked, this, &TFprincipal::Button1Click);
    grid->addWidget(Button1, gridRow, 0);
    return PCB;
}

QWidget* TFprincipal::buildFixtureBoxes() {
    auto* box = new QWidget;
    auto* row = new QHBoxLayout(box);
    row->setContentsMargins(0, 0, 0, 0);
    row->addWidget(new QLabel(QStringLiteral("Jornada")));
    cbJornada = new QComboBox;
    cbJornada->setObjectName("cbJornada");
    cbJornada->setEditable(true);
    for (const auto& d : matchdayItems())
        cbJornada->addItem(qs(d));
    cbJornada->setCurrentIndex(0);
    connect(cbJornada, &QComboBox::currentTextChanged, this, &TFprincipal::cbJornadaChange);
    row->addWidget(cbJornada);
    row->addWidget(new QLabel(QStringLiteral("Temporada:")));
    cbAno = new QComboBox;
    cbAno->setObjectName("cbAno");
    for (const auto& s : seasonItems())
        cbAno->addItem(qs(s));
    cbAno->setCurrentIndex(-1);
    cbAno->installEventFilter(this);
    row->addWidget(cbAno);
    auto* load = new ClickableLabel(QStringLiteral("<->"));
    load->setObjectName("Label118");
    load->setToolTip(QStringLiteral("Cargar partidos desde Fichero"));
    load->setCursor(Qt::PointingHandCursor);
    connect(load, &ClickableLabel::clicked, this, &TFprincipal::Label118Click);
    row->addWidget(load);
    row->addStretch();

    MPartidos = new QPlainTextEdit(box);
    MPartidos->setObjectName("MPartidos");
    MPartidos->hide();
    mPartidosTemp = new QPlainTextEdit(box);
    mPartidosTemp->setObjectName("mPartidosTemp");
    mPartidosTemp->hide();
    Label42 = new QLabel(box);
    Label42->setObjectName("Label42");
    Label42->hide();
    Label43 = new QLabel(box);
    Label43->setObjectName("Label43");
    Label43->hide();

    FixtureLinks links;
    links.window = this;
    links.statusBar = statusBar();
    links.camino = m_camino;
    links.season = [this] { return ss(cbAno->currentText()); };
    links.matchday = [this] { return ss(cbJornada->currentText()); };
    links.fetchingChanged = [this] { updateCommands(); };
    links.showMessages = [this](const QStringList& messages) { showMessages(messages); };
    links.closing = [this] { return m_closing; };
    links.setReceived = [this](const QStringList& lines) {
        mPartidosTemp->setPlainText(lines.join('\n'));
    };
    links.apply = [this](const std::vector<std::string>& memo, const MatchNames& names) {
        QStringList memoLines;
        for (const auto& l : memo)
            memoLines << qs(l);
        MPartidos->setPlainText(memoLines.join('\n'));
        // A fixture fetched into an untouched, unnamed combination is not the
        // player's change.
        const bool untouched = m_combinationFile.isEmpty() && m_titleTimer &&
                               currentCombination() == m_savedCombination;
        for (int m = 0; m < kMatches; ++m)
            m_matchEdits[m]->setText(qs(names[m]));
        if (untouched) m_savedCombination = currentCombination();
        if (m_titleTimer) refreshTitle();
    };
    m_fixture = new FixtureDownloader(std::move(links), this);
    connect(m_fixture, &FixtureDownloader::finished, this, &TFprincipal::fixtureFinished);
    return box;
}

QWidget* TFprincipal::buildCounterPanel() {
    auto* holder = new QWidget;
    auto* row = new QHBoxLayout(holder);
    row->setContentsMargins(0, 0, 0, 0);
    auto& c = *m_counter;
    c.Panel16 = new QFrame;
    c.Panel16->setObjectName("Panel16");
    c.Panel16->setFrameShape(QFrame::Panel);
    auto* inner = new QHBoxLayout(c.Panel16);
    inner->setContentsMargins(2, 2, 2, 2);
    inner->setSpacing(0);
    c.Memo2 = oneLineMemo("Memo2");
    c.Memo6 = oneLineMemo("Memo6");
    c.Memo2->setMinimumWidth(170);
    c.Memo6->setFixedWidth(80);
    inner->addWidget(c.Memo2);
    inner->addWidget(c.Memo6);
    c.render();
    row->addWidget(c.Panel16, 0, Qt::AlignTop);

    BReducir = new QPushButton(QStringLiteral("Reducir"));
    BReducir->setObjectName("BReducir");
    BReducir->setAutoDefault(false);
    connect(BReducir, &QPushButton::clicked, this, &TFprincipal::BReducirClick);
    row->addWidget(BReducir, 0, Qt::AlignTop);
    row->addStretch();
    // as tall as two counter lines from the start
    const int twoLines = c.Memo2->fontMetrics().lineSpacing() * 2 + 8 + 4;
    holder->setFixedHeight(twoLines);
    return holder;
}

RunHost TFprincipal::runHost() {
    RunHost host;
    host.window = this;
    host.stop = &CancelRequested;
    host.bar = PB;
    host.statusBar = statusBar();
    host.busy = [this] { return m_busy; };
    host.setBusy = [this](bool busy) { setBusy(busy); };
    host.closing = [this] { return m_closing; };
    host.started = [this](const QFuture<void>& work) { m_work = work; };
    return host;
}

QWidget* TFprincipal::buildReduction() {
    ReductionLinks links;
    links.host = runHost();
    links.store = &m_store;
    links.conditions = [this] {
        m_tabs->collect();
        AnalysisRequested = false;
        return m_conditions;
    };
    links.conditioned = [this](std::int32_t count) {
        setConditionedLine(m_counter->state, count);
        m_counter->render();
    };
    links.showReduced = [this](const std::vector<std::string>& chosen,
                               std::shared_ptr<const PrizeEvaluation> evaluation,
                               const QStringList& notes) {
        showReducedViewer(chosen, std::move(evaluation), notes);
    };
    links.showOrdered = [this](const std::vector<std::string>& listing,
                               std::function<void()> closed) {
        setMemoLines(m_ordered->memo(), listing);
        connect(m_ordered, &QDialog::finished, this, std::move(closed), Qt::SingleShotConnection);
        m_ordered->open();
    };
    links.setOrdered = [this](bool ordered) { m_reducedViewer->ReductionOrdered = ordered; };
    links.setStageQuotas = [this](int stage1, int stage2) {
        m_reducedViewer->StageQuota1 = stage1;
        m_reducedViewer->StageQuota2 = stage2;
    };
    m_reduction = new ReductionRunner(std::move(links), this);
    connect(m_reduction, &ReductionRunner::finished, this, &TFprincipal::reductionFinished);
    connect(m_reduction, &ReductionRunner::statusShown, this, &TFprincipal::reductionStatusShown);
    return m_reduction->buildProgressArea();
}

QWidget* TFprincipal::buildPageControls() {
    auto* holder = new QWidget;
    auto* column = new QVBoxLayout(holder);
    column->setContentsMargins(0, 0, 0, 0);
    struct Page {
        const char* name;
        const char* caption;
    };
    const Page first[] = {{"tsGeneral", "General"},
                          {"tsInterrup", "Interrup."},
                          {"tsSignosSeg", "Signos Seg"},
                          {"tsSimetrias", "Simetrias"},
                          {"tsNotas", "Notas"}};
    const Page second[] = {{"tsGrupos", "Grupos"},     {"tsColBases", "Col. Bases"},
                           {"tsCBRelac", "CB Relac."}, {"tsValoracion", "Valoración"},
                           {"tsFiguras", "Figuras"},   {"tsDibujos", "Dibujos"},
                           {"tsFormatos", "Formatos"}};
    PageControl1 = new QTabWidget;
    PageControl1->setObjectName("PageControl1");
    for (const Page& p : first) {
        auto* page = new QWidget;
        page->setObjectName(p.name);
        PageControl1->addTab(page, QString::fromUtf8(p.caption));
    }
    auto* notes = PageControl1->findChild<QWidget*>("tsNotas");
    auto* notesLayout = new QVBoxLayout(notes);
    mNotas = new QPlainTextEdit;
    mNotas->setObjectName("mNotas");
    notesLayout->addWidget(mNotas);

    PageControl2 = new QTabWidget;
    PageControl2->setObjectName("PageControl2");
    for (const Page& p : second) {
        auto* page = new QWidget;
        page->setObjectName(p.name);
        PageControl2->addTab(page, QString::fromUtf8(p.caption));
    }
    column->addWidget(PageControl1);
    column->addWidget(PageControl2);
    m_tabs = new ConditionTabs(PageControl1, PageControl2, m_conditions, this);
    ConditionRunLinks links;
    links.host = runHost();
    links.store = &m_store;
    links.conditions = &m_conditions;
    links.tabs = m_tabs;
    links.conditioned = [this](std::int32_t count) {
        setConditionedLine(m_counter->state, count);
        m_counter->render();
    };
    links.analysisAllowed = [this] {
        if (m_viewer) m_viewer->setAnalysisEnabled(true);
    };
    links.clearViewerStatus = [this] {
        if (m_viewer) m_viewer->clearStatus();
    };
    m_conditionRun = new ConditionRunner(std::move(links), this);
    connect(m_conditionRun, &ConditionRunner::finished, this, &TFprincipal::conditionRunFinished);
    BCondicionar = new QPushButton(QStringLiteral("Condicionar"), holder);
    BCondicionar->setObjectName("BCondicionar");
    BCondicionar->hide();
    connect(BCondicionar, &QPushButton::clicked, this, &TFprincipal::BCondicionarClick);
    return holder;
}

// Start-up work, once, while the window is being created.
void TFprincipal::FormCreate() {
    m_instanceLock = std::make_unique<InstanceLock>(m_camino);
    if (m_instanceLock->alone()) {
        const MemoryLimitResult r = writeMemoryLimit(m_camino, availableMemoryKb());
        if (!r.message.empty()) m_startupMessages << qs(r.message);
        if (r.skipRest) return;
    }
    const Date now = today();
    const QString currentSeason = qs(seasonOf(now.year, now.month));
    std::error_code ec;
    if (std::filesystem::symlink_status(m_camino / "jornada.txt", ec).type() ==
        std::filesystem::file_type::not_found) {
        // A first start is no error: the player is told what to do instead
        // (FormShow), the season is the current one and closing writes the
        // file.
        m_firstStart = true;
        cbAno->setCurrentIndex(cbAno->findText(currentSeason));
        return;
    }
    try {
        const Jornada j = readJornada(m_camino);
        const QSignalBlocker blockDay(cbJornada);
        cbJornada->setCurrentText(qs(j.matchday));
        cbAno->setCurrentIndex(cbAno->findText(qs(j.season)));
        // a file without a season (or one no longer listed) shows the current one
        if (cbAno->currentIndex() < 0) cbAno->setCurrentIndex(cbAno->findText(currentSeason));
    } catch (const FileError& e) {
        m_startupMessages << qs(e.what());
        return;
    }
    m_fixture->start(false);
}

void TFprincipal::fitToScreen() {
    // The window keeps a fixed size, the one its contents ask for; on a
    // screen too short for that, the lower condition pages give up height
    // (they scroll) so the whole window, title bar included, stays on it.
    const QScreen* s = screen();
    if (!s) return;
    // room for the window manager's frame: what it gave, or at least a
    // usual title bar while it is not known yet
    const int frame = frameGeometry().height() - geometry().height();
    const int room = s->availableGeometry().height() - std::max(frame, 40);
    // the height the window would ask for with the pages uncapped
    const int pages = PageControl2->sizeHint().height();
    const int natural =
        layout()->sizeHint().height() - std::min(pages, PageControl2->maximumHeight()) + pages;
    const int excess = natural - room;
    const int cap = excess > 0 ? std::max(PageControl2->minimumSizeHint().height(), pages - excess)
                               : QWIDGETSIZE_MAX;
    // unchanged caps set nothing, so the layout requests this causes settle
    if (cap != PageControl2->maximumHeight()) PageControl2->setMaximumHeight(cap);
}

void TFprincipal::showEvent(QShowEvent* event) {
    fitToScreen();
    QMainWindow::showEvent(event);
    if (!m_shown) {
        m_shown = true;
        // Messages wait until the window is on screen.
        QTimer::singleShot(0, this, &TFprincipal::FormShow);
    }
}

void TFprincipal::FormShow() {
    PageControl2->setCurrentIndex(0);
    PageControl1->setCurrentIndex(0);
    const QStringList pending = std::exchange(m_startupMessages, {});
    for (const QString& m : pending)
        Dialogs::message(this, m);
    if (m_settings.incomplete()) {
        Dialogs::message(
            this, QStringLiteral("MUY IMPORTANTE!!!!. Repase los parámetros del programa. "
                                 "Menú Configurar\\Programa") +
                      kSettingsWindowHint + (m_firstStart ? "\n" + kFirstStartHint : QString()));
        return;
    }
    if (const auto problem = firstMoneyProblem(m_settings)) {
        // A hand-edited config.txt may hold what the settings window refuses.
        Dialogs::message(this,
                         "config.txt: " + qs(problem->message) +
                             qs(moneySettingsHint(moneyFieldText(m_settings, problem->field))));
    }
    if (m_firstStart) Dialogs::message(this, kFirstStartHint);
}

bool TFprincipal::event(QEvent* event) {
    if (event->type() == QEvent::WindowActivate) {
        // by now the window manager's frame is known: the height may have
        // to give way to it
        fitToScreen();
        FormActivate();
    }
    // contents that grow (a longer counter text, a page shown) must not push
    // the window off a short screen
    if (event->type() == QEvent::LayoutRequest && PageControl2) fitToScreen();
    return QMainWindow::event(event);
}

void TFprincipal::FormActivate() {
    PCB->setFocus();
    Label42->setText(QString::number(x()));
    Label43->setText(QString::number(y()));
    ColumnFontName = qs(readColumnFontName(m_camino));
}

bool TFprincipal::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        auto* widget = qobject_cast<QWidget*>(watched);
        if (key->key() == Qt::Key_F7 && widget) stopKey(widget);
        // The season is only chosen from the list: typed characters are
        // dropped, while arrows, F4 and the other keys that open or walk the
        // list still work.
        const QString text = key->text();
        if (watched == cbAno && !text.isEmpty() && text[0].isPrint()) return true;
    }
    return QMainWindow::eventFilter(watched, event);
}

// F7 in a tool window stops that window's work (or the work of the tool
// window it belongs to); anywhere else, in any Trivenca window, the main
// window's.
void TFprincipal::stopKey(QWidget* pressedIn) {
    for (QWidget* w = pressedIn->window(); w;
         w = w->parentWidget() ? w->parentWidget()->window() : nullptr) {
        auto* tool = qobject_cast<WorkDialog*>(w);
        if (tool && tool->working()) {
            tool->stopWork();
            return;
        }
    }
    CancelRequested = true;
}

void TFprincipal::closeEvent(QCloseEvent* event) {
    if (!m_closing) {
        if (!settleUnsavedChanges()) {
            event->ignore();
            return;
        }
        // The tool windows go with the program: one question for all the
        // work that runs (left running, it would outlive the window and keep
        // the process alive with nothing on screen), then each idle window's
        // own question about a result not saved; nothing stops until every
        // answer lets the program go.
        QList<QPointer<WorkDialog>> tools;
        bool toolWork = false;
        for (WorkDialog* w : WorkDialog::all()) {
            tools << w;
            toolWork = toolWork || w->working();
        }
        if ((m_busy || toolWork) && !askToStopWork(this, true)) {
            event->ignore();
            return;
        }
        for (const QPointer<WorkDialog>& w : tools) {
            if (w && w->isVisible() && !w->working() && !w->mayLeave()) {
                event->ignore();
                return;
            }
        }
        for (const QPointer<WorkDialog>& w : tools)
            if (w) w->stopWorkAndWait();
        if (m_busy) {
            CancelRequested = true;
            m_work.waitForFinished();
        }
        m_closing = true;
        m_titleTimer->stop();
        setBusy(false);
    }
    try {
        writeJornada(m_camino, {ss(cbJornada->currentText()), ss(cbAno->currentText())});
    } catch (const FileError& e) {
        Dialogs::message(this, qs(e.what()));
    }
    event->accept();
}

void TFprincipal::updateCommands() {
    const auto enabled = [this](const QString& name) {
        if (!kAvailable.contains(name)) return false;
        if (kColumnCommands.contains(name) && !m_columnsReady) return false;
        if (m_busy && !kAlwaysUsable.contains(name)) return false;
        if (m_fixture->fetching() && name == "ToolButton5") return false;
        return true;
    };
    for (auto it = m_actions.begin(); it != m_actions.end(); ++it)
        it.value()->setEnabled(enabled(it.key()));
    for (auto it = m_toolButtons.begin(); it != m_toolButtons.end(); ++it)
        it.value()->setEnabled(enabled(it.key()));
    if (BReducir) BReducir->setEnabled(enabled("TBreducir"));
}

void TFprincipal::setBusy(bool busy) {
    if (busy == m_busy) return;
    m_busy = busy;
    if (busy) {
        QApplication::setOverrideCursor(Qt::WaitCursor);
    } else {
        QApplication::restoreOverrideCursor();
    }
    for (QCheckBox* b : m_boxes)
        b->setEnabled(!busy);
    PageControl1->setEnabled(!busy);
    PageControl2->setEnabled(!busy);
    sbTodoNada->setEnabled(!busy);
    sbDesmarcar->setEnabled(!busy);
    updateCommands();
    emit busyChanged(busy);
}

void TFprincipal::showMessages(const QStringList& messages) {
    for (const QString& m : messages) {
        if (m_shown) {
            Dialogs::message(this, m);
        } else {
            m_startupMessages << m;
        }
    }
}

void TFprincipal::Salir1Click() {
    close();
}

void TFprincipal::Desarrollarasimples1Click() {
    if (m_busy) return;
    m_counter->state.scheme = CounterPanel::Scheme::Developed;
    m_counter->render();
    rebuildFixtureMemoFromEdits();
    developThen([this] {
        m_columnsReady = m_store.DevelopedCount > 0;
        updateCommands();
        m_partTitle = m_partTitle.left(14);
        refreshTitle();
    });
}

void TFprincipal::Button1Click() {
    if (m_busy) return;
    developThen({});
}

void TFprincipal::developThen(std::function<void()> then) {
    BaseForecast forecast;
    for (int i = 0; i < 3 * kMatches; ++i)
        forecast.boxes[i / 3][i % 3] = m_boxes[i]->isChecked();
    const ForecastCounts counts = countForecast(forecast);
    bool anySign = false;
    for (const auto& match : forecast.boxes)
        for (bool box : match)
            anySign = anySign || box;
    Edobles->setText(QString::number(counts.doubles));
    Etriples->setText(QString::number(counts.triples));

    // the new columns replace the old ones: the count of a condition run of
    // the old ones would describe columns no longer in memory
    m_counter->state = developedPanel(counts);
    m_counter->render();

    PB->setRange(0, 1000);
    PB->setValue(0);
    PB->show();
    CancelRequested = false;
    m_columnsReady = false;
    // the analysis needs a condition run of the new columns
    if (m_viewer) m_viewer->setAnalysisEnabled(false);
    setBusy(true);
    statusBar()->showMessage(QStringLiteral("Desarrollando %1 columnas...").arg(counts.columns));

    auto progress = [this](const std::string&, double fraction) {
        QMetaObject::invokeMethod(
            this, [this, fraction] { PB->setValue(static_cast<int>(fraction * 1000)); },
            Qt::QueuedConnection);
    };
    ColumnStore* store = &m_store;
    const std::atomic<bool>* stop = &CancelRequested;
    const auto leave = [this] {
        PB->hide();
        setBusy(false);
        statusBar()->clearMessage();
    };
    runHosted(
        runHost(),
        [forecast, store, stop, progress] {
            RunControl control(progress, stop);
            return develop(forecast, *store, control);
        },
        [this, leave, counts, anySign, then](DevelopOutcome outcome) {
            leave();
            if (outcome == DevelopOutcome::OutOfMemory) {
                Dialogs::message(this,
                                 QStringLiteral("No hay memoria suficiente para desarrollar %1 "
                                                "columnas. La lista de columnas queda vacía.")
                                     .arg(counts.columns));
            } else if (outcome == DevelopOutcome::Cancelled) {
                Dialogs::message(
                    this,
                    QStringLiteral("Desarrollo cancelado. La lista de columnas queda vacía."));
            } else {
                statusBar()->showMessage(
                    QStringLiteral("%1 columnas desarrolladas").arg(m_store.DevelopedCount));
                // An empty match is developed as "1", so the result is a
                // single column; the player may not have meant it.
                if (!anySign)
                    Dialogs::message(this, QStringLiteral("No se ha marcado ningún signo: se ha "
                                                          "desarrollado una sola columna con el "
                                                          "signo 1 en los 14 partidos."));
            }
            if (then) then();
            if (outcome == DevelopOutcome::Done) showDevelopedViewer(false);
            emit developmentFinished();
        },
        // the reason is shown; columns half developed are no list to work on
        [this, leave, then] {
            m_store.clear();
            leave();
            if (then) then();
            emit developmentFinished();
        });
}

void TFprincipal::sbTodoNadaClick() {
    for (QCheckBox* b : m_boxes)
        b->setChecked(true);
    sbTodoNada->hide();
    sbDesmarcar->show();
}

void TFprincipal::sbDesmarcarClick() {
    for (QCheckBox* b : m_boxes)
        b->setChecked(false);
    sbTodoNada->show();
    sbDesmarcar->hide();
}

void TFprincipal::rebuildFixtureMemoFromEdits() {
    MatchNames names;
    for (int m = 0; m < kMatches; ++m)
        names[m] = ss(m_matchEdits[m]->text());
    QStringList lines;
    for (const auto& l : fixtureMemoFromNames(names))
        lines << qs(l);
    MPartidos->setPlainText(lines.join('\n'));
}

void TFprincipal::Boleto1Click() {
    if (m_settingsWindow) m_settingsWindow->exec();
}

void TFprincipal::DatosContacto1Click() {
    Dialogs::message(this, QStringLiteral("Trivenca 6.4.6\n\n"
                                          "Correo electrónico: soporte@trivenca.es\n"
                                          "Web: https://www.trivenca.es"));
}

void TFprincipal::cbJornadaChange(const QString& text) {
    if (text.size() == 2) m_fixture->start(true);
}

void TFprincipal::ToolButton5Click() {
    m_fixture->start(true);
}

void TFprincipal::Label118Click() {
    const QString folder = m_partidosFolder.isEmpty() ? fromPath(m_camino) : m_partidosFolder;
    const QString file = Dialogs::openFileName(this, QStringLiteral("Cargar partidos"), folder,
                                               QStringLiteral("txt|*.txt"));
    if (file.isEmpty()) return;
    m_partidosFolder = QFileInfo(file).absolutePath();
    std::vector<std::string> lines;
    try {
        lines = splitLines(readFileBytes(toPath(file)));
    } catch (const FileError& e) {
        Dialogs::message(this, qs(e.what()));
        return;
    }
    for (int m = 0; m < kMatches; ++m) {
        // UTF-8 names become the program's 8-bit text: what has no code there
        // turns into '?'.
        const std::string name = m < static_cast<int>(lines.size()) ? lines[m] : std::string();
        m_matchEdits[m]->setText(qs(utf8FromCp1252(cp1252FromUtf8(name))));
    }
    namesChangedByPlayer();
}

void TFprincipal::Condicionar1Click() {
    AnalysisRequested = false;
    BCondicionarClick();
}

void TFprincipal::BCondicionarClick() {
    m_conditionRun->run(AnalysisRequested);
}

Combination TFprincipal::currentCombination() {
    m_tabs->collect();
    Combination c;
    for (int m = 0; m < kMatches; ++m)
        c.names[m] = ss(m_matchEdits[m]->text());
    for (int i = 0; i < 3 * kMatches; ++i)
        c.forecast.boxes[i / 3][i % 3] = m_boxes[i]->isChecked();
    c.conditions = m_conditions;
    c.notes = ss(mNotas->toPlainText());
    return c;
}

void TFprincipal::BoletoBase2Click() {
    saveCombination();
}

bool TFprincipal::saveCombination() {
    const QString folder = m_combinationFolder.isEmpty() ? fromPath(m_camino) : m_combinationFolder;
    // The dialog offers the file the combination came from.
    const QString suggested = m_combinationFile.isEmpty() ? folder : m_combinationFile;
    const QString file =
        Dialogs::saveFileName(this, QStringLiteral("Guardar combinación"), suggested,
                              QStringLiteral("trv|*.trv"), QStringLiteral("trv"));
    if (file.isEmpty()) return false;
    m_combinationFolder = QFileInfo(file).absolutePath();
    const Combination combination = currentCombination();
    try {
        writeCombination(toPath(file), combination);
    } catch (const FileError& e) {
        Dialogs::message(this, qs(e.what()));
        return false;
    }
    m_combinationFile = file;
    m_savedCombination = combination;
    refreshTitle();
    return true;
}

bool TFprincipal::settleUnsavedChanges() {
    if (currentCombination() == m_savedCombination) return true;
    switch (Dialogs::questionWithCancel(this, QStringLiteral("¿Guardar los cambios?"))) {
    case Dialogs::Choice::Yes:
        return saveCombination();
    case Dialogs::Choice::No:
        return true;
    case Dialogs::Choice::Cancel:
        break;
    }
    return false;
}

void TFprincipal::refreshTitle() {
    if (m_closing) return;
    const bool modified = currentCombination() != m_savedCombination;
    QString title = m_partTitle;
    if (modified || !m_combinationFile.isEmpty())
        title += " - " + (m_combinationFile.isEmpty() ? QStringLiteral("Sin título")
                                                      : QFileInfo(m_combinationFile).fileName());
    if (modified) title += " *";
    if (title != windowTitle()) setWindowTitle(title);
}

void TFprincipal::BoletoBase1Click() {
    if (m_busy) return;
    if (!settleUnsavedChanges()) return;
    const QString folder = m_combinationFolder.isEmpty()
                               ? fromPath(combinationStartFolder(m_camino, examplesFolder()))
                               : m_combinationFolder;
    const QString file = Dialogs::openFileName(this, QStringLiteral("Abrir combinación"), folder,
                                               QStringLiteral("trv|*.trv"), QStringLiteral("trv"));
    if (file.isEmpty()) return;
    m_combinationFolder = QFileInfo(file).absolutePath();
    Combination c;
    try {
        c = readCombination(toPath(file), currentCombination());
    } catch (const CombinationError& e) {
        Dialogs::message(this, qs(e.what()));
        return;
    } catch (const FileError& e) {
        Dialogs::message(this, qs(e.what()));
        return;
    }
    QStringList memo;
    for (const auto& l : fixtureMemoFromNames(c.names))
        memo << qs(l);
    MPartidos->setPlainText(memo.join('\n'));
    for (int m = 0; m < kMatches; ++m)
        m_matchEdits[m]->setText(qs(c.names[m]));
    m_counter->state.scheme = CounterPanel::Scheme::Developed;
    m_counter->render();
    for (int i = 0; i < 3 * kMatches; ++i)
        m_boxes[i]->setChecked(c.forecast.boxes[i / 3][i % 3]);
    m_conditions = c.conditions;
    m_tabs->display();
    mNotas->setPlainText(qs(c.notes));
    // The opened forecast is developed before it is conditioned.
    m_columnsReady = false;
    updateCommands();
    namesChangedByPlayer();
    m_combinationFile = file;
    m_savedCombination = currentCombination();
    refreshTitle();
}

void TFprincipal::setViewers(TFVisualizar* developed, TFvisualizar2* reduced,
                             TFrmVerOrdenadas* ordered) {
    m_viewer = developed;
    m_reducedViewer = reduced;
    m_ordered = ordered;
    connect(m_viewer, &TFVisualizar::analysisClicked, this, [this] {
        AnalysisRequested = true;
        BCondicionarClick();
    });
}

std::vector<std::string> TFprincipal::fixtureMemo() const {
    return memoLines(MPartidos);
}

void TFprincipal::setReductionDialog(Tdialogo* dialog) {
    m_reduction->setDialog(dialog);
}

Tdialogo* TFprincipal::reductionDialog() const {
    return m_reduction->dialog();
}

void TFprincipal::setCrystalliser(TFrmCristalizador* window) {
    m_reduction->setCrystalliser(window);
}

TFrmCristalizador* TFprincipal::crystalliser() const {
    return m_reduction->crystalliser();
}

void TFprincipal::setAnalysisWindows(TFAnalisis* analysis, TFanalisisDibujo* drawings) {
    m_analysisWindow = analysis;
    m_drawingWindow = drawings;
    m_conditionRun->setAnalysisWindows(analysis, drawings);
    connect(m_analysisWindow, &TFAnalisis::drawingAnalysisRequested, m_drawingWindow,
            &QDialog::open);
    // back from the analysis windows, the viewer shows its next page
    for (QDialog* d : {static_cast<QDialog*>(analysis), static_cast<QDialog*>(drawings)})
        connect(d, &QDialog::finished, this, [this, d] {
            if (m_viewer && m_viewer->isVisible() &&
                !(d == m_analysisWindow && m_drawingWindow->isVisible()))
                m_viewer->BVisualizarClick();
        });
}

void TFprincipal::applyGenerated(const std::array<SignBoxes, 3>& baseColumns,
                                 const std::array<SignBoxes, 2>& groups) {
    m_tabs->collect();
    for (std::size_t b = 0; b < 3; ++b)
        m_conditions.baseColumns[b].boxes = baseColumns[b];
    for (std::size_t g = 0; g < 2; ++g)
        m_conditions.groups[g].boxes = groups[g];
    m_tabs->display();
}

void TFprincipal::GenerarCondiciones1Click() {
    auto* window = new TFrmGeneradorCond(
        *this, m_settings, [this] { return fixtureMemo(); },
        [this](const auto& baseColumns, const auto& groups) {
            applyGenerated(baseColumns, groups);
        });
    window->setAttribute(Qt::WA_DeleteOnClose);
    window->open();
}

void TFprincipal::showDevelopedViewer(bool analysisEnabled) {
    if (!m_viewer) return;
    m_viewer->resetPaging();
    if (!analysisEnabled) m_viewer->setAnalysisEnabled(false);
    m_viewer->open();
}

void TFprincipal::Visualizarenpantalla1Click() {
    if (!m_viewer) return;
    m_viewer->resetPaging();
    m_viewer->open();
}

void TFprincipal::Columnas2Click() {
    if (!m_viewer) return;
    const QString folder = m_combinationFolder.isEmpty() ? fromPath(m_camino) : m_combinationFolder;
    const QString file = Dialogs::saveFileName(this, QStringLiteral("Guardar página"), folder,
                                               QStringLiteral("txt|*.txt"), QStringLiteral("txt"));
    if (file.isEmpty()) return;
    try {
        writeTextLines(toPath(file), memoLines(m_viewer->page()));
    } catch (const FileError& e) {
        Dialogs::message(this, qs(e.what()));
    }
}

void TFprincipal::Porcentajes1Click() {
    auto* window = new TFrmPorcentajes(*this, ColumnFontName, [this] { return fixtureMemo(); });
    window->setAttribute(Qt::WA_DeleteOnClose);
    window->open();
}

void TFprincipal::Imprimir2Click() {
    if (m_busy) return;
    const auto source = [this](bool reduced) {
        PrintoutInput in;
        in.fixture = fixtureMemo();
        const Combination combination = currentCombination();
        in.forecast = combination.forecast.boxes;
        in.conditions = combination.conditions;
        in.drawingPresent = m_conditionRun->drawingPresent();
        const std::string bytes =
            reduced ? chosenColumnBytes(m_store, std::string(), false) : liveColumnBytes(m_store);
        in.columns = splitLines(bytes);
        for (auto& column : in.columns)
            if (column.size() > std::size_t{kMatches}) column.resize(kMatches);
        if (reduced) {
            in.percentages = reducedSignPercentages(m_store);
            if (LastEvaluation) in.reduction = reductionFigures(*LastEvaluation);
        }
        return in;
    };
    auto* window = new TFrmOpcionesImpr(this, ColumnFontName, source);
    window->setAttribute(Qt::WA_DeleteOnClose);
    window->open();
}

void TFprincipal::GenerarFicherosparaQR1Click() {
    openToolWindow(new TFrmGenerarFicherosQR(this));
}

void TFprincipal::CargarFichero1Click() {
    if (m_busy) return;
    rebuildFixtureMemoFromEdits();
    const QString folder = m_partidosFolder.isEmpty() ? fromPath(m_camino) : m_partidosFolder;
    const QString file = Dialogs::openFileName(this, QStringLiteral("Cargar Columnas"), folder,
                                               QStringLiteral("txt|*.txt"));
    // Cancelling leaves the current columns as they are.
    if (file.isEmpty()) return;
    m_partidosFolder = QFileInfo(file).absolutePath();
    loadColumnFileInBackground(
        runHost(), m_store, toPath(file), [this, file](bool loaded, const std::string& error) {
            if (!loaded) {
                if (!error.empty()) Dialogs::message(this, qs(error));
                m_columnsReady = m_store.DevelopedCount > 0 && m_columnsReady;
                updateCommands();
                emit columnFileLoaded();
                return;
            }
            m_partTitle = m_partTitle.left(35) + "  -  " + QFileInfo(file).fileName();
            // every figure of the panel and the boxes now speaks of the
            // loaded columns
            m_counter->state = filePanel(m_store.DevelopedCount);
            m_counter->render();
            const BaseForecast f = forecastFromColumns(m_store);
            for (int i = 0; i < 3 * kMatches; ++i)
                m_boxes[i]->setChecked(f.boxes[i / 3][i % 3]);
            const ForecastCounts spread = countForecast(f);
            Edobles->setText(QString::number(spread.doubles));
            Etriples->setText(QString::number(spread.triples));
            refreshTitle();
            m_columnsReady = true;
            updateCommands();
            if (m_viewer) {
                m_viewer->resetPaging();
                m_viewer->open();
            }
            emit columnFileLoaded();
        });
}

void TFprincipal::BReducirClick() {
    m_reduction->start();
}

void TFprincipal::showReducedViewer(const std::vector<std::string>& chosen,
                                    std::shared_ptr<const PrizeEvaluation> evaluation,
                                    const QStringList& notes) {
    QStringList columns;
    for (const auto& c : chosen)
        columns << qs(c);
    m_reducedViewer->setChosen(columns);
    LastEvaluation = evaluation;
    m_reducedViewer->showReduction(evaluation.get(), notes);
    m_reducedViewer->resetPaging();
    m_reducedViewer->open();
}

void TFprincipal::tbReductorMantDistClick() {
    if (m_busy) return;
    auto* window = new TFrmReductorMantDist(*this, annealingLinks());
    window->setAttribute(Qt::WA_DeleteOnClose);
    window->open();
}

AnnealingLinks TFprincipal::annealingLinks() {
    AnnealingLinks links;
    links.store = &m_store;
    links.camino = m_camino;
    links.columnFont = &ColumnFontName;
    links.conditions = [this] {
        m_tabs->collect();
        AnalysisRequested = false;
        return m_conditions;
    };
    links.conditioned = [this](std::int32_t count) {
        setConditionedLine(m_counter->state, count);
        m_counter->render();
    };
    links.showReduced = [this](const QStringList& chosen, const PrizeEvaluation* evaluation,
                               const QStringList& notes, std::function<void()> closed) {
        if (!m_reducedViewer) return;
        m_reducedViewer->setChosen(chosen);
        LastEvaluation = evaluation ? std::make_shared<PrizeEvaluation>(*evaluation) : nullptr;
        m_reducedViewer->showReduction(evaluation, notes);
        m_reducedViewer->resetPaging();
        connect(
            m_reducedViewer, &QDialog::finished, this,
            [this, closed] {
                m_reducedViewer->setChosen({});
                closed();
            },
            Qt::SingleShotConnection);
        m_reducedViewer->open();
    };
    return links;
}

void TFprincipal::Garantas1Click() {
    openToolWindow(new TFrmGarantia(*this, ColumnFontName));
}

// The file tools: each works from file to file and never on the columns here.
void TFprincipal::RotacindeSignos1Click() {
    openToolWindow(new FrmRotacion(*this));
}

void TFprincipal::lgebra1Click() {
    openToolWindow(new TFrmAlgebra(*this));
}

void TFprincipal::SubirCategora1Click() {
    openToolWindow(new TFrmSubir(*this, m_camino));
}

void TFprincipal::CambiodeSignoMasivoygeneracinalazar1Click() {
    openToolWindow(new TFrmCambioSignoMasivo(*this, ColumnFontName));
}

void TFprincipal::InvertirFichero1Click() {
    openToolWindow(new TFrmInvertirFichero(*this));
}

void TFprincipal::PsaraASCII1Click() {
    openToolWindow(new TFrmTransformar(*this, ColumnFontName));
}

void TFprincipal::GestinPlenoaGoles1Click() {
    openToolWindow(new TFrmGestionPleno(*this, ColumnFontName));
}

void TFprincipal::Simulador2Click() {
    openToolWindow(new TFrmSimulador(*this, m_settings, m_camino));
}

void TFprincipal::Optimizacin1Click() {
    openToolWindow(new TFrmMejorador(*this, m_settings));
}

void TFprincipal::SimuladorPRO1Click() {
    openToolWindow(new TFrmSimulador2(*this, m_settings, m_camino));
}

void TFprincipal::openEM(int mode) {
    auto* window = new TFrmEM(*this, m_settings, static_cast<TFrmEM::Mode>(mode));
    window->setAttribute(Qt::WA_DeleteOnClose);
    window->show();
}

void TFprincipal::Actualizar1Click() {
    openToolWindow(new TFrmInsModEstadistica(*this, m_camino));
}

void TFprincipal::Mantenimiento1Click() {
    startCompanion(this, "estavenca", QStringLiteral("de estadísticas"), m_camino);
}

void TFprincipal::Imprimir1Click() {
    startCompanion(this, "escrutador", QStringLiteral("de escrutinio"), m_camino);
}

} // namespace trivenca::ui
