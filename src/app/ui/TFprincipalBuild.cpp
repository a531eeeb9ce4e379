// How the main window is put together: its menus and tool bar with the
// commands each state allows, the forecast, the fixture boxes, the counter
// panel and the condition pages, and the runs it hosts with what each takes
// from the window.
#include "app/ui/TFprincipal.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QStatusBar>
#include <QStyle>
#include <QTabWidget>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include "app/StartUp.h"
#include "app/ui/CounterPanelView.h"
#include "app/ui/TFVisualizar.h"
#include "app/ui/TFrmVerOrdenadas.h"
#include "app/ui/TFvisualizar2.h"
#include "conditions/ui/ConditionRunner.h"
#include "conditions/ui/ConditionTabs.h"
#include "fixture/ui/FixtureDownloader.h"
#include "reduction/Guarantee.h"
#include "reduction/ui/ReductionRunner.h"
#include "reduction/ui/TFrmDifInteligente.h"
#include "reduction/ui/TFrmLimitarProb.h"
#include "reduction/ui/TFrmSeleccionProbabilidad.h"
#include "reduction/ui/TfrmInformacionDist.h"
#include "ui/ClickableLabel.h"
#include "ui/ColumnMemo.h"
#include "ui/ManualWindow.h"
#include "ui/Text.h"

namespace trivenca::ui {

namespace {

// One row of the menu table: the menu title it goes under, the item caption, the object name that
// also keys m_actions and the command sets below, and whether a separator comes before the item.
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

// One tool bar button: its object name (the key in m_toolButtons and in the command sets), an
// optional caption, a tooltip, a standard style icon, and whether a separator comes before it.
struct ToolEntry {
    const char* name;
    const char* text;
    const char* hint;
    QStyle::StandardPixmap icon;
    bool separatorBefore;
};

// Tool buttons in bar order. A non-empty text shows the caption beside the icon; an empty one
// leaves the button icon only. buildToolBar wires several of these to the same slots as menu
// entries.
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

// Object names of the match name edits, one per match: index m-1 holds match m's edit. The names
// are set verbatim, with their mixed capitalisation.
const char* kMatchEditNames[kMatches] = {"edtpar1",  "edtPar2",  "edtpar3",  "edtPar4", "edtPar5",
                                         "edtPar6",  "edtpar7",  "edtPar8",  "edtPar9", "edtPar10",
                                         "edtPar11", "edtPar12", "edtPar13", "edtPar14"};

// Sign suffixes of the forecast check boxes, index 0 to 2 for the columns 1, X and 2. The
// lower-case x shows in object names such as cb5x.
const char kSignLetters[3] = {'1', 'x', '2'};

} // namespace

// Builds the menu bar from kMenu, records each action in m_actions, then wires each action to its
// handler by object name. The connect calls look actions up with operator[], so every name used
// there must match a kMenu entry, or connect gets a null sender.
void TFprincipal::buildMenus() {
    QHash<QString, QMenu*> menus;
    for (const MenuEntry& e : kMenu) {
        // menus keeps one QMenu per title. Taking a reference into the hash lets the first entry
        // of a title create its menu and store it in one step, so menus appear in the order their
        // titles first occur in kMenu.
        QMenu*& menu = menus[e.menu];
        if (!menu) menu = menuBar()->addMenu(QString::fromUtf8(e.menu));
        if (e.separatorBefore) menu->addSeparator();
        QAction* a = menu->addAction(QString::fromUtf8(e.caption));
        a->setObjectName(e.name);
        m_actions.insert(e.name, a);
    }
    // Most actions go to the slot named after them plus Click. The exceptions are the entries
    // handled by lambdas and Reducir1, which shares BReducirClick with the Reducir button and the
    // TBreducir tool button.
    connect(m_actions["Salir1"], &QAction::triggered, this, &TFprincipal::Salir1Click);
    connect(m_actions["Desarrollarasimples1"], &QAction::triggered, this,
            &TFprincipal::Desarrollarasimples1Click);
    connect(m_actions["Boleto1"], &QAction::triggered, this, &TFprincipal::Boleto1Click);
    connect(m_actions["DatosContacto1"], &QAction::triggered, this,
            &TFprincipal::DatosContacto1Click);
    // The manual opens at the section that manualSectionFor picks for this window.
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
    // Both EM commands share openEM; the argument 1 or 2 tells it which of the two menu entries
    // was chosen.
    connect(m_actions["ClculoEM2"], &QAction::triggered, this, [this] { openEM(1); });
    connect(m_actions["EMFicheros2"], &QAction::triggered, this, [this] { openEM(2); });
    connect(m_actions["Actualizar1"], &QAction::triggered, this, &TFprincipal::Actualizar1Click);
    connect(m_actions["Mantenimiento1"], &QAction::triggered, this,
            &TFprincipal::Mantenimiento1Click);
    // These four tool windows are made anew on each click and handed to openToolWindow, which
    // shows them modally and frees them on close, so nothing of them lasts between uses.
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

// Builds the fixed tool bar from kTools and stores each button in m_toolButtons under its object
// name. updateCommands enables the buttons by that name, just as it does the menu actions.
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
        // A caption in the table turns on text beside the icon for this button alone. Buttons
        // without a caption are set to icon only, so they take just the icon's width.
        if (*t.text) {
            b->setText(QString::fromUtf8(t.text));
            b->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
        } else {
            b->setToolButtonStyle(Qt::ToolButtonIconOnly);
        }
        bar->addWidget(b);
        m_toolButtons.insert(t.name, b);
    }
    // ToolButton4, ToolButton11, TBcondicionar, ToolButton1, ToolButton2, TBvisualizar and
    // TBreducir call the same slots as their menu twins, so both paths behave alike.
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

// Lays out the window: forecast, fixture row and reduction progress area stacked on the left;
// counter panel above the two condition tab sets on the right. Build order matters.
// buildForecastPanel creates PB, which runHost copies into the reduction and condition runs, so it
// must run before buildReduction and buildPageControls.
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
    // The trailing stretch keeps the left panels packed at the top when the window is taller than
    // they need.
    left->addStretch();
    auto* right = new QVBoxLayout;
    right->addWidget(buildCounterPanel());
    right->addWidget(buildPageControls(), 1);
    row->addLayout(left);
    // Only the right column gets a stretch factor, so extra width goes to the condition pages
    // while the forecast keeps its size.
    row->addLayout(right, 1);
    setCentralWidget(central);
}

QWidget* TFprincipal::buildForecastPanel() {
    PCB = new QFrame;
    PCB->setObjectName("PCB");
    PCB->setFrameShape(QFrame::StyledPanel);
    // Strong focus lets the panel itself take keyboard focus, by tab or by click.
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
    // For each match m, m_boxes gets three boxes in sign order, so the box for match m and sign s
    // sits at index (m-1)*3+s. For example, match 5, sign X is index 13, with object name cb5x.
    for (int m = 1; m <= kMatches; ++m) {
        auto* edit = new QLineEdit;
        edit->setObjectName(kMatchEditNames[m - 1]);
        edit->setMinimumWidth(200);
        // textEdited fires only on the user's typing, not on setText, so names written by a
        // fixture fetch never reach namesChangedByPlayer.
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
        // After matches 4, 8 and 11, a 6-pixel empty row splits the forecast into blocks. Each gap
        // takes a grid row, so 14 matches plus 3 gaps fill rows 2 to 18 and gridRow ends at 19.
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
    // The bar spans gridRow - 2 rows starting at row 2, that is 17 rows: every match row and gap,
    // but not the buttons below.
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
    // Each tuple holds the address of the member pointer to fill, its object name and its caption,
    // so one loop creates both counters. They start at 0 and are read-only, so the player cannot
    // type in them.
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

    // Button1 is created hidden but keeps its object name and its connection to Button1Click.
    Button1 = new QPushButton(QStringLiteral("Desarrollar a sencillas"));
    Button1->setObjectName("Button1");
    Button1->hide();
    connect(Button1, &QPushButton::clicked, this, &TFprincipal::Button1Click);
    grid->addWidget(Button1, gridRow, 0);
    return PCB;
}

// Builds the matchday and season row with its load label, plus the hidden fixture memos and
// labels. It also creates the FixtureDownloader, which fetches and applies the fixture through the
// callbacks in FixtureLinks.
QWidget* TFprincipal::buildFixtureBoxes() {
    auto* box = new QWidget;
    auto* row = new QHBoxLayout(box);
    row->setContentsMargins(0, 0, 0, 0);
    row->addWidget(new QLabel(QStringLiteral("Jornada")));
    cbJornada = new QComboBox;
    cbJornada->setObjectName("cbJornada");
    // The matchday box is editable, so its text can be typed as well as picked.
    cbJornada->setEditable(true);
    for (const auto& d : matchdayItems())
        cbJornada->addItem(qs(d));
    cbJornada->setCurrentIndex(0);
    // Connected only after the items are added and the first one selected, so filling the box does
    // not call cbJornadaChange during construction.
    connect(cbJornada, &QComboBox::currentTextChanged, this, &TFprincipal::cbJornadaChange);
    row->addWidget(cbJornada);
    row->addWidget(new QLabel(QStringLiteral("Temporada:")));
    cbAno = new QComboBox;
    cbAno->setObjectName("cbAno");
    for (const auto& s : seasonItems())
        cbAno->addItem(qs(s));
    // Index -1 leaves no season selected when the window starts.
    cbAno->setCurrentIndex(-1);
    // Events of the season box pass through this window's eventFilter before the box gets them.
    cbAno->installEventFilter(this);
    row->addWidget(cbAno);
    auto* load = new ClickableLabel(QStringLiteral("<->"));
    load->setObjectName("Label118");
    load->setToolTip(QStringLiteral("Cargar partidos desde Fichero"));
    load->setCursor(Qt::PointingHandCursor);
    connect(load, &ClickableLabel::clicked, this, &TFprincipal::Label118Click);
    row->addWidget(load);
    row->addStretch();

    // The memos and labels take box as parent, so they are freed with it, though they never join a
    // layout and stay hidden.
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

    // The downloader reads season and matchday through these lambdas at call time, so it sees the
    // boxes' current text, not their text at build time. fetchingChanged reruns updateCommands,
    // which is how ToolButton5 turns off during a fetch.
    FixtureLinks links;
    links.window = this;
    links.statusBar = statusBar();
    links.camino = m_camino;
    links.season = [this] { return ss(cbAno->currentText()); };
    links.matchday = [this] { return ss(cbJornada->currentText()); };
    links.fetchingChanged = [this] { updateCommands(); };
    links.showMessages = [this](const QStringList& messages) { showMessages(messages); };
    links.closing = [this] { return m_closing; };
    // The received lines go, one per line, to the hidden mPartidosTemp, apart from the memo that
    // apply writes into MPartidos.
    links.setReceived = [this](const QStringList& lines) {
        mPartidosTemp->setPlainText(lines.join('\n'));
    };
    // Applies a fetched fixture: the memo lines into MPartidos and the names into the match edits.
    links.apply = [this](const std::vector<std::string>& memo, const MatchNames& names) {
        QStringList memoLines;
        for (const auto& l : memo)
            memoLines << qs(l);
        MPartidos->setPlainText(memoLines.join('\n'));
        // A fixture fetched into an untouched, unnamed combination is not the
        // player's change.
        const bool untouched = m_combinationFile.isEmpty() && m_titleTimer &&
                               currentCombination() == m_savedCombination;
        // untouched must be computed before the names are written, because writing them changes
        // currentCombination. Adopting the result as the saved combination then keeps the title
        // from showing unsaved changes. While m_titleTimer is still null, neither the adoption nor
        // refreshTitle takes place.
        for (int m = 0; m < kMatches; ++m)
            m_matchEdits[m]->setText(qs(names[m]));
        if (untouched) m_savedCombination = currentCombination();
        if (m_titleTimer) refreshTitle();
    };
    // The downloader is parented to the window; its finished signal is relayed as fixtureFinished.
    m_fixture = new FixtureDownloader(std::move(links), this);
    connect(m_fixture, &FixtureDownloader::finished, this, &TFprincipal::fixtureFinished);
    return box;
}

// Puts the counter panel and the Reducir button in one row of fixed height. m_counter must already
// exist, since build() is called on it here.
QWidget* TFprincipal::buildCounterPanel() {
    auto* holder = new QWidget;
    auto* row = new QHBoxLayout(holder);
    row->setContentsMargins(0, 0, 0, 0);
    row->addWidget(m_counter->build(), 0, Qt::AlignTop);

    BReducir = new QPushButton(QStringLiteral("Reducir"));
    BReducir->setObjectName("BReducir");
    BReducir->setAutoDefault(false);
    connect(BReducir, &QPushButton::clicked, this, &TFprincipal::BReducirClick);
    row->addWidget(BReducir, 0, Qt::AlignTop);
    row->addStretch();
    // as tall as two counter lines from the start
    const int twoLines = m_counter->Memo2->fontMetrics().lineSpacing() * 2 + 8 + 4;
    // For a line spacing of 16 pixels, the holder is 16*2 + 8 + 4 = 44 pixels tall, and it keeps
    // that height whatever the panel shows.
    holder->setFixedHeight(twoLines);
    return holder;
}

// Packs what a run borrows: the window, the CancelRequested flag that F7 sets, the progress bar,
// the status bar, and lambdas over m_busy, setBusy and m_closing. Each call returns a new host,
// but the reduction and condition runs built from them share one flag, one bar and one m_busy.
RunHost TFprincipal::runHost() {
    RunHost host;
    host.window = this;
    host.stop = &CancelRequested;
    // PB is copied as a pointer value here, so runHost must be called after buildForecastPanel has
    // created it.
    host.bar = PB;
    host.statusBar = statusBar();
    host.busy = [this] { return m_busy; };
    host.setBusy = [this](bool busy) { setBusy(busy); };
    host.closing = [this] { return m_closing; };
    // started stores the future of the latest work in m_work, which workRunning() checks. Each new
    // run replaces the one stored before.
    host.started = [this](const QFuture<void>& work) { m_work = work; };
    return host;
}

// Creates the ReductionRunner behind the Reducir commands and returns its progress area for the
// left column. The links give it the column store, the conditions as the tabs hold them, a way to
// show the conditioned count, and the viewers it fills with its result.
QWidget* TFprincipal::buildReduction() {
    ReductionLinks links;
    links.host = runHost();
    links.store = &m_store;
    links.conditions = conditionsLink();
    links.conditioned = conditionedLink();
    links.showReduced = [this](const std::vector<std::string>& chosen,
                               std::shared_ptr<const PrizeEvaluation> evaluation,
                               const QStringList& notes) {
        showReducedViewer(chosen, std::move(evaluation), notes);
    };
    // Fills the ordered-columns dialog with the listing and opens it. QDialog::open returns at
    // once, so the run learns that the dialog closed only through closed.
    links.showOrdered = [this](const std::vector<std::string>& listing,
                               std::function<void()> closed) {
        setMemoLines(m_ordered->memo(), listing);
        // A single-shot connection removes itself after the first finished. So closed runs once
        // for this opening, and repeated openings do not pile up callbacks.
        connect(m_ordered, &QDialog::finished, this, std::move(closed), Qt::SingleShotConnection);
        m_ordered->open();
    };
    // These lambdas write straight into m_reducedViewer, and showOrdered uses m_ordered, so
    // setViewers must have supplied both before a reduction reaches them.
    links.setOrdered = [this](bool ordered) { m_reducedViewer->ReductionOrdered = ordered; };
    links.setOutsideSaved = [this](bool saved) { m_reducedViewer->OutsideSaved = saved; };
    links.setStageQuotas = [this](int stage1, int stage2) {
        m_reducedViewer->StageQuota1 = stage1;
        m_reducedViewer->StageQuota2 = stage2;
    };
    // Parented to the window; its finished and statusShown signals are relayed as
    // reductionFinished and reductionStatusShown.
    m_reduction = new ReductionRunner(std::move(links), this);
    connect(m_reduction, &ReductionRunner::finished, this, &TFprincipal::reductionFinished);
    connect(m_reduction, &ReductionRunner::statusShown, this, &TFprincipal::reductionStatusShown);
    // The runner builds its own progress widgets; the window only places them in the left column.
    return m_reduction->buildProgressArea();
}

// Builds the two condition tab sets and the notes memo. It then creates ConditionTabs over both
// sets, the ConditionRunner that applies conditions to the store, and the hidden Condicionar
// button.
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
    // Pages are found by object name among PageControl1's descendants. Only Notas gets content
    // here.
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
    // Created after every page has been added, so it gets both tab widgets complete, together with
    // m_conditions.
    m_tabs = new ConditionTabs(PageControl1, PageControl2, m_conditions, this);
    ConditionRunLinks links;
    links.host = runHost();
    links.store = &m_store;
    links.conditions = &m_conditions;
    links.tabs = m_tabs;
    // Writes the count of columns that met the conditions into the counter state, then redraws the
    // panel.
    links.conditioned = [this](std::int32_t count) {
        setConditionedLine(m_counter->state, count);
        m_counter->render();
    };
    // Both of these check m_viewer first, so a condition run can end before setViewers has
    // supplied the developed viewer.
    links.analysisAllowed = [this] {
        if (m_viewer) m_viewer->setAnalysisEnabled(true);
    };
    links.clearViewerStatus = [this] {
        if (m_viewer) m_viewer->clearStatus();
    };
    // Parented to the window; its finished signal is relayed as conditionRunFinished.
    m_conditionRun = new ConditionRunner(std::move(links), this);
    connect(m_conditionRun, &ConditionRunner::finished, this, &TFprincipal::conditionRunFinished);
    // The button takes holder as parent but is never put in the layout and starts hidden; a click
    // still reaches BCondicionarClick.
    BCondicionar = new QPushButton(QStringLiteral("Condicionar"), holder);
    BCondicionar->setObjectName("BCondicionar");
    BCondicionar->hide();
    connect(BCondicionar, &QPushButton::clicked, this, &TFprincipal::BCondicionarClick);
    return holder;
}

// Sets the enabled state of every menu action, every tool button and the Reducir button from the
// current state. It runs again whenever that state changes, for example through fetchingChanged.
void TFprincipal::updateCommands() {
    // Tests run in order: the name is in kAvailable; column commands need developed columns; while
    // busy, only always-usable commands pass; ToolButton5 is off during a fetch. So with m_busy
    // true and columns ready, Boleto1 stays on but Condicionar1 goes off. TBvisualizar stays off
    // until m_columnsReady, whatever else holds.
    const auto enabled = [this](const QString& name) {
        // With the tables as they stand, every menu and tool name is in kAvailable, so this test
        // turns none of them off.
        if (!kAvailable.contains(name)) return false;
        if (kColumnCommands.contains(name) && !m_columnsReady) return false;
        if (m_busy && !kAlwaysUsable.contains(name)) return false;
        // m_fixture is used without a check, so this must not run before buildFixtureBoxes has
        // created the downloader.
        if (m_fixture->fetching() && name == "ToolButton5") return false;
        return true;
    };
    for (auto it = m_actions.begin(); it != m_actions.end(); ++it)
        it.value()->setEnabled(enabled(it.key()));
    for (auto it = m_toolButtons.begin(); it != m_toolButtons.end(); ++it)
        it.value()->setEnabled(enabled(it.key()));
    // BReducir is created in buildCounterPanel, after the fixture row, whose fetchingChanged can
    // already call this; hence the null test. The button follows the TBreducir rule, so it always
    // agrees with the tool button.
    if (BReducir) BReducir->setEnabled(enabled("TBreducir"));
}

} // namespace trivenca::ui
