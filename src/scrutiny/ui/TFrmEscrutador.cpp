/*
 * Puts the scrutiny on screen. Column files are chosen and loaded in the background, a result and
 * Pleno are typed or taken from the statistics, and prizes are either typed per category or
 * estimated from a file of public percentages. Every edit runs refresh, which reads the typed
 * result and prizes, runs scrutinise over the loaded files and refills the totals table, the
 * listing, the status line and the total prize. m_files and the rows of lbFicheros are appended
 * and removed together, so a list row is also the index of its file. Saving writes the full report
 * and its CSV from the last refresh.
 */
#include "scrutiny/ui/TFrmEscrutador.h"

#include <QApplication>
#include <QButtonGroup>
#include <QDateEdit>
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
#include <QTableWidget>
#include <QVBoxLayout>

#include "common/Numbers.h"
#include "common/OutputFiles.h"
#include "common/TextFile.h"
#include "common/ValuationFile.h"
#include "scrutiny/History.h"
#include "settings/ProgramSettings.h"
#include "ui/Background.h"
#include "ui/Dialogs.h"
#include "ui/Text.h"

namespace trivenca::ui {

namespace {

// The listing shows the first columns only; the saved report has them all.
constexpr std::size_t kListedColumns = 2000;

// Reads the public percentages: 15 rows, the 14 matches and the Pleno, with three values each,
// every value parsed as a decimal. The first value that is not a number throws ScrutinyError
// naming its match (counted from 1) and the file; readPrizes catches it and shows the message.
Percents percentsOf(const std::filesystem::path& file) {
    const ValuationRows rows = readValuationFile(file, valuationLayout(15));
    Percents p{};
    for (std::size_t m = 0; m < 15; ++m)
        for (std::size_t k = 0; k < 3; ++k) {
            const auto v = parseDecimal(rows[m][k]);
            if (!v)
                throw ScrutinyError("El valor '" + rows[m][k] + "' del partido " +
                                    std::to_string(m + 1) + " de " + pathText(file.filename()) +
                                    " no es un número.");
            p[m][k] = *v;
        }
    return p;
}

} // namespace

TFrmEscrutador::TFrmEscrutador(const std::filesystem::path& camino, QWidget* parent)
    : QWidget(parent), m_camino(camino) {
    setObjectName("FrmEscrutador");
    setWindowTitle(QStringLiteral("Escrutinio"));

    lbFicheros = new QListWidget(this);
    lbFicheros->setObjectName("lbFicheros");
    lbFicheros->setMaximumHeight(110);
    btnAnadir = new QPushButton(QStringLiteral("Añadir fichero..."), this);
    btnAnadir->setObjectName("btnAnadir");
    btnQuitar = new QPushButton(QStringLiteral("Quitar"), this);
    btnQuitar->setObjectName("btnQuitar");

    edtResultado = new QLineEdit(this);
    edtResultado->setObjectName("edtResultado");
    edtResultado->setMaxLength(kMatches);
    edtResultado->setPlaceholderText(QStringLiteral("14 signos: 1, X, 2 o ? si no se sabe"));
    QFont mono(QStringLiteral("Courier New"));
    mono.setStyleHint(QFont::Monospace);
    edtResultado->setFont(mono);
    edtPleno = new QLineEdit(this);
    edtPleno->setObjectName("edtPleno");
    edtPleno->setMaxLength(5);
    edtPleno->setPlaceholderText(QStringLiteral("2-1"));
    edtPleno->setMaximumWidth(70);
    dtpFecha = new QDateEdit(QDate::currentDate(), this);
    dtpFecha->setObjectName("dtpFecha");
    dtpFecha->setCalendarPopup(true);
    dtpFecha->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    btnTomar = new QPushButton(QStringLiteral("Tomar de la estadística"), this);
    btnTomar->setObjectName("btnTomar");

    rbEscritos = new QRadioButton(QStringLiteral("Premios escritos"), this);
    rbEscritos->setObjectName("rbEscritos");
    rbEscritos->setChecked(true);
    rbEstimados = new QRadioButton(QStringLiteral("Premios estimados (modelo de premios)"), this);
    rbEstimados->setObjectName("rbEstimados");
    auto* prizeKind = new QButtonGroup(this);
    prizeKind->addButton(rbEscritos);
    prizeKind->addButton(rbEstimados);
    btnApostadas = new QPushButton(QStringLiteral("Apostadas..."), this);
    btnApostadas->setObjectName("btnApostadas");
    lApostadas = new QLabel(QStringLiteral("(falta seleccionar)"), this);
    lApostadas->setObjectName("lApostadas");

    auto* prizes = new QGroupBox(QStringLiteral("Premios por acertante"), this);
    auto* pg = new QGridLayout(prizes);
    pg->addWidget(rbEscritos, 0, 0, 1, 6);
    // Adds one edit per category, in the prize order p14..p10, p15, each named edtPremio plus the
    // category name. Each keystroke reruns refresh, so the totals follow the typed prizes at once.
    for (int c = 0; c < kScrutinyCategories; ++c) {
        edtPremio[c] = new QLineEdit(prizes);
        edtPremio[c]->setObjectName(QStringLiteral("edtPremio") + qs(categoryName(c)));
        edtPremio[c]->setText(QStringLiteral("0"));
        pg->addWidget(new QLabel(qs(categoryName(c)), prizes), 1, c);
        pg->addWidget(edtPremio[c], 2, c);
        connect(edtPremio[c], &QLineEdit::textChanged, this, &TFrmEscrutador::refresh);
    }
    pg->addWidget(rbEstimados, 3, 0, 1, 3);
    pg->addWidget(btnApostadas, 3, 3);
    pg->addWidget(lApostadas, 3, 4, 1, 2);

    sgTotales = new QTableWidget(this);
    sgTotales->setObjectName("sgTotales");
    // The table has the column count, one column per category and then the prize: eight in all.
    sgTotales->setColumnCount(kScrutinyCategories + 2);
    QStringList heads{QStringLiteral("Columnas")};
    for (int c = 0; c < kScrutinyCategories; ++c)
        heads << qs(categoryName(c));
    heads << QStringLiteral("Premio");
    sgTotales->setHorizontalHeaderLabels(heads);
    sgTotales->setEditTriggers(QAbstractItemView::NoEditTriggers);
    sgTotales->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    sgTotales->setMinimumHeight(120);

    mColumnas = new QPlainTextEdit(this);
    mColumnas->setObjectName("mColumnas");
    mColumnas->setReadOnly(true);
    mColumnas->setFont(mono);
    mColumnas->setLineWrapMode(QPlainTextEdit::NoWrap);

    btnGuardar = new QPushButton(QStringLiteral("Guardar informe..."), this);
    btnGuardar->setObjectName("btnGuardar");
    lEstado = new QLabel(this);
    lEstado->setObjectName("lEstado");
    lEstado->setWordWrap(true);
    lTotal = new QLabel(this);
    lTotal->setObjectName("lTotal");
    QFont bold = lTotal->font();
    bold.setBold(true);
    lTotal->setFont(bold);

    auto* files = new QHBoxLayout;
    files->addWidget(lbFicheros, 1);
    auto* fileButtons = new QVBoxLayout;
    fileButtons->addWidget(btnAnadir);
    fileButtons->addWidget(btnQuitar);
    fileButtons->addStretch();
    files->addLayout(fileButtons);

    auto* result = new QHBoxLayout;
    result->addWidget(new QLabel(QStringLiteral("Resultado:"), this));
    result->addWidget(edtResultado, 1);
    result->addWidget(new QLabel(QStringLiteral("Pleno al 15:"), this));
    result->addWidget(edtPleno);
    result->addWidget(dtpFecha);
    result->addWidget(btnTomar);

    auto* bottom = new QHBoxLayout;
    bottom->addWidget(lTotal, 1);
    bottom->addWidget(btnGuardar);

    // Files and prizes side by side, so the listing keeps the height.
    auto* fileBox = new QVBoxLayout;
    fileBox->addWidget(new QLabel(QStringLiteral("Ficheros de columnas:"), this));
    fileBox->addLayout(files);
    auto* top = new QHBoxLayout;
    top->addLayout(fileBox, 1);
    top->addWidget(prizes, 1);
    auto* main = new QVBoxLayout(this);
    main->addLayout(top);
    main->addLayout(result);
    main->addWidget(sgTotales);
    main->addWidget(mColumnas, 1);
    main->addWidget(lEstado);
    main->addLayout(bottom);

    connect(btnAnadir, &QPushButton::clicked, this, &TFrmEscrutador::btnAnadirClick);
    connect(btnQuitar, &QPushButton::clicked, this, &TFrmEscrutador::btnQuitarClick);
    connect(btnTomar, &QPushButton::clicked, this, &TFrmEscrutador::btnTomarClick);
    connect(btnApostadas, &QPushButton::clicked, this, &TFrmEscrutador::btnApostadasClick);
    connect(btnGuardar, &QPushButton::clicked, this, &TFrmEscrutador::btnGuardarClick);
    connect(edtResultado, &QLineEdit::textChanged, this, &TFrmEscrutador::refresh);
    connect(edtPleno, &QLineEdit::textChanged, this, &TFrmEscrutador::refresh);
    // Only rbEscritos is connected. The two buttons are exclusive in one group, so switching
    // either way toggles rbEscritos and refreshes once.
    connect(rbEscritos, &QRadioButton::toggled, this, &TFrmEscrutador::refresh);
    resize(900, 640);
    // Fills the table and the status line for the empty state before any file is added.
    refresh();
}

TFrmEscrutador::~TFrmEscrutador() {
    // The background load's callbacks capture this widget, so a load still running is waited for
    // before destruction.
    waitForLoading();
}

void TFrmEscrutador::waitForLoading() {
    if (m_loading.isValid()) m_loading.waitForFinished();
    QApplication::processEvents();
}

void TFrmEscrutador::addFiles(const QStringList& paths) {
    // A second add while one is loading is dropped. The add and remove buttons stay disabled
    // meanwhile, so m_files and the list keep matching rows until the load ends.
    if (paths.isEmpty() || m_loadingNow) return;
    m_loadingNow = true;
    btnAnadir->setEnabled(false);
    btnQuitar->setEnabled(false);
    lEstado->setText(QStringLiteral("Leyendo columnas..."));
    std::vector<std::filesystem::path> list;
    // Paths are converted here, on the calling thread, and the list is copied into the background
    // task.
    for (const QString& p : paths)
        list.push_back(toPath(p));
    // The task writes any fault here and the finish callback reads it; shared ownership keeps it
    // alive for both lambdas.
    auto problem = std::make_shared<std::string>();
    m_loading = runInBackground(
        this,
        [list, problem]() {
            std::vector<ScrutinyFile> loaded;
            // A file error or a lack of memory stops at the failing file. The files read before it
            // are still returned and added, and the fault is shown afterwards.
            try {
                for (const auto& p : list)
                    loaded.push_back(loadScrutinyFile(p));
            } catch (const FileError& e) {
                *problem = e.what();
            } catch (const std::bad_alloc&) {
                *problem = "No hay memoria suficiente para tantas columnas.";
            }
            return loaded;
        },
        [this, problem](std::vector<ScrutinyFile> loaded) {
            m_loadingNow = false;
            btnAnadir->setEnabled(true);
            btnQuitar->setEnabled(true);
            // Each file goes to the list and to m_files in the same order, which keeps row and
            // index equal.
            for (auto& f : loaded) {
                lbFicheros->addItem(qs(f.name) + QStringLiteral("  (") +
                                    QString::number(f.packed.size()) +
                                    QStringLiteral(" columnas)"));
                m_files.push_back(std::move(f));
            }
            refresh();
            // The message comes after refresh, so the totals already include the files that did
            // load.
            if (!problem->empty()) Dialogs::message(this, qs(*problem));
        },
        [this] { // told in a message; no file of the list is added
            m_loadingNow = false;
            btnAnadir->setEnabled(true);
            btnQuitar->setEnabled(true);
            refresh();
        });
}

void TFrmEscrutador::btnAnadirClick() {
    const QString name = Dialogs::openFileName(this, QStringLiteral("Fichero de columnas"),
                                               fromPath(m_camino), QStringLiteral("txt|*.txt|"));
    // Takes one file per click; addFiles takes a list.
    if (!name.isEmpty()) addFiles({name});
}

void TFrmEscrutador::btnQuitarClick() {
    const int row = lbFicheros->currentRow();
    // currentRow is -1 when nothing is selected.
    if (row < 0 || row >= static_cast<int>(m_files.size())) return;
    m_files.erase(m_files.begin() + row);
    // takeItem hands the item over, so it is deleted here.
    delete lbFicheros->takeItem(row);
    refresh();
}

void TFrmEscrutador::btnTomarClick() {
    const QDate d = dtpFecha->date();
    try {
        const WinnerHistory h = loadWinnerHistory(m_camino);
        // The chosen date is looked up in the winner history. Nothing is changed when no winner is
        // recorded on that date.
        const auto column = winnerOn(h, Date{d.year(), d.month(), d.day()});
        if (!column) {
            Dialogs::message(this, QStringLiteral("No hay ninguna columna ganadora del ") +
                                       d.toString(QStringLiteral("dd/MM/yyyy")) +
                                       QStringLiteral(" en la estadística."));
            return;
        }
        // Setting the text runs refresh through textChanged; the Pleno field is left as typed.
        edtResultado->setText(qs(*column));
    } catch (const FileError& e) {
        Dialogs::message(this, qs(e.what()));
    }
}

void TFrmEscrutador::btnApostadasClick() {
    const QString name =
        Dialogs::openFileName(this, QStringLiteral("Porcentajes apostados (15 partidos)"),
                              fromPath(m_camino), QStringLiteral("txt|*.txt|"));
    if (name.isEmpty()) return;
    m_publicFile = name;
    lApostadas->setText(QFileInfo(name).fileName());
    // A new percentages file switches to estimated prizes. When estimated prizes were already
    // chosen the button does not toggle and sends no refresh, so refresh is called explicitly
    // below.
    rbEstimados->setChecked(true);
    refresh();
}

// Fills prizes from the chosen source and names that source in source; on false, problem says why.
// Typed prizes must each parse as a non-negative decimal, and reading stops at the first that does
// not. Estimated prizes need the percentages file and all 14 signs. Any exception from reading
// that file or the settings, or from the estimate, becomes the problem text.
bool TFrmEscrutador::readPrizes(const MatchResult& result, CategoryPrizes& prizes, QString& source,
                                QString& problem) const {
    // Zeroed first, so the figures start from nothing on every call.
    prizes = {};
    if (rbEscritos->isChecked()) {
        source = QStringLiteral("escritos");
        for (int c = 0; c < kScrutinyCategories; ++c) {
            const auto v = parseDecimal(ss(edtPremio[c]->text()));
            if (!v || *v < 0) {
                problem = QStringLiteral("El premio de la categoría ") + qs(categoryName(c)) +
                          QStringLiteral(" no es una cantidad.");
                return false;
            }
            prizes[static_cast<std::size_t>(c)] = *v;
        }
        return true;
    }
    // Set before the checks, so the total label names the chosen kind even when the prizes cannot
    // be computed.
    source = QStringLiteral("estimados con el modelo de premios");
    if (m_publicFile.isEmpty()) {
        problem = QStringLiteral("Para estimar los premios elija el fichero de porcentajes "
                                 "apostados.");
        return false;
    }
    if (!result.complete()) {
        problem = QStringLiteral("Los premios se estiman cuando se conocen los 14 signos.");
        return false;
    }
    try {
        prizes = estimatedPrizes(result, percentsOf(toPath(m_publicFile)),
                                 moneyFromSettings(readProgramSettings(m_camino)));
    } catch (const std::exception& e) {
        problem = qs(e.what());
        return false;
    }
    return true;
}

void TFrmEscrutador::refresh() {
    // What is typed so far stands: an unfinished Pleno or a wrong character
    // does not undo the signs already in.
    const TypedResult typed = readTypedResult(ss(edtResultado->text()), ss(edtPleno->text()));
    // Kept in members so that saving reports exactly what is on screen.
    m_result = typed.result;
    QString problem = qs(typed.problem);
    QString prizeProblem;
    // Any prize failure pays 0 everywhere, while the hits are still counted.
    if (!readPrizes(m_result, m_prizes, m_prizeSource, prizeProblem)) m_prizes = {};
    // Only one problem is shown: a fault in the typed result comes before one in the prizes.
    if (problem.isEmpty()) problem = prizeProblem;
    m_scrutiny = scrutinise(m_files, m_result, m_prizes);

    const bool live = !m_result.complete();
    // One row per file, then the Total row, then, while matches are undecided, a row of what can
    // still be reached. For example, 2 files and 3 undecided matches give 4 rows.
    const int rows = static_cast<int>(m_files.size()) + 1 + (live ? 1 : 0);
    sgTotales->setRowCount(rows);
    QStringList heads;
    const auto setRow = [&](int row, std::int64_t columns, const CategoryCounts& counts,
                            const QString& prize) {
        sgTotales->setItem(row, 0, new QTableWidgetItem(QString::number(columns)));
        for (int c = 0; c < kScrutinyCategories; ++c)
            sgTotales->setItem(
                row, c + 1,
                new QTableWidgetItem(QString::number(counts[static_cast<std::size_t>(c)])));
        sgTotales->setItem(row, kScrutinyCategories + 1, new QTableWidgetItem(prize));
    };
    for (std::size_t f = 0; f < m_files.size(); ++f) {
        heads << qs(m_files[f].name);
        // m_scrutiny.files follows m_files in order, so index f is the same file in both.
        setRow(static_cast<int>(f), static_cast<std::int64_t>(m_files[f].packed.size()),
               m_scrutiny.files[f].winners, qs(moneyText(m_scrutiny.files[f].prize)));
    }
    heads << QStringLiteral("Total");
    setRow(static_cast<int>(m_files.size()), m_scrutiny.columns, m_scrutiny.winners,
           qs(moneyText(m_scrutiny.prize)));
    if (live) {
        heads << QStringLiteral("Aún pueden");
        // This row counts the columns still able to win and the reachable columns of each
        // category; it shows no prize.
        setRow(static_cast<int>(m_files.size()) + 1, m_scrutiny.alive, m_scrutiny.reachable, {});
    }
    sgTotales->setVerticalHeaderLabels(heads);

    QStringList lines;
    // Only the first kListedColumns (2000) lines are built, in listing order with sure winners
    // first.
    for (const std::string& line : scrutinyListing(m_files, m_scrutiny, kListedColumns))
        lines << qs(line);
    if (m_scrutiny.columns > static_cast<std::int64_t>(kListedColumns))
        lines << QStringLiteral("... (el informe guardado tiene todas las columnas)");
    mColumnas->setPlainText(lines.join(QLatin1Char('\n')));

    // A problem takes the status line; otherwise the line counts the undecided matches or says the
    // result is complete.
    lEstado->setText(problem.isEmpty() ? (live ? QString::number(m_result.unknown()) +
                                                     QStringLiteral(" partidos sin decidir")
                                               : QStringLiteral("Resultado completo"))
                                       : problem);
    lTotal->setText(QStringLiteral("Premio total (") + m_prizeSource + QStringLiteral("): ") +
                    qs(moneyText(m_scrutiny.prize)));
}

void TFrmEscrutador::btnGuardarClick() {
    const QString name = Dialogs::saveFileName(this, QStringLiteral("Guardar informe"),
                                               fromPath(m_camino), QStringLiteral("txt|*.txt|"));
    if (name.isEmpty()) return;
    // The CSV shares the report's name with a .csv extension, so choosing informe.txt also writes
    // informe.csv.
    const std::filesystem::path txt = toPath(name);
    std::filesystem::path csv = txt;
    csv.replace_extension(".csv");
    try {
        // The report and its .csv are two files, and neither may be one of
        // the column files scrutinised: a report named x.csv is refused here.
        std::vector<std::filesystem::path> inputs;
        for (const auto& f : m_files)
            inputs.push_back(f.path);
        refuseOutputOverInputs({txt, csv}, inputs);
        // the save dialog asked about the report; the .csv beside it is a
        // file the player did not name, so replacing it is asked too
        std::error_code ec;
        // When the player declines, only the report is written and the status line says the CSV
        // was not replaced.
        const bool withCsv =
            !std::filesystem::exists(csv, ec) ||
            Dialogs::question(this, QStringLiteral("El fichero ") + fromPath(csv.filename()) +
                                        QStringLiteral(" ya existe. ¿ Desea reemplazarlo ?"));
        // Both files come from the last refresh, so they match the screen. A FileError from the
        // check or from either write is shown in a message.
        writeTextLines(txt,
                       scrutinyReport(m_files, m_result, m_prizes, ss(m_prizeSource), m_scrutiny));
        if (withCsv) writeTextLines(csv, scrutinyCsv(m_files, m_scrutiny));
        lEstado->setText(withCsv ? QStringLiteral("Guardados ") + fromPath(txt.filename()) +
                                       QStringLiteral(" y ") + fromPath(csv.filename())
                                 : QStringLiteral("Guardado ") + fromPath(txt.filename()) +
                                       QStringLiteral("; ") + fromPath(csv.filename()) +
                                       QStringLiteral(" no se ha reemplazado"));
    } catch (const FileError& e) {
        Dialogs::message(this, qs(e.what()));
    }
}

} // namespace trivenca::ui
