/*
 * Lets the user set, for each of 14 matches, which sign replaces each of 1, X and 2, and a new
 * position for each match, then rewrites an input column file into an output file in the
 * background. Pressing the input button, once an input path is set and nothing runs, reads the
 * file in the background; its completion fills the percentage table, resets the positions and sets
 * m_inputRead. Only then can filesChanged enable the confirm button, which also needs an output
 * path. btnConfirmarClick gathers the sign labels and the position column into RotationSettings,
 * checks them and starts runRotation.
 */
#include "operations/ui/FrmRotacion.h"

#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include "common/ColumnFile.h"
#include "common/Numbers.h"
#include "ui/ClickableLabel.h"
#include "ui/Dialogs.h"
#include "ui/Text.h"

namespace trivenca::ui {

namespace {

// Both arrays are indexed by sign column 0..2. The lowercase form goes into the cells' object
// names, and the uppercase form is the text each cell starts with and counts as unchanged.
const char kSignNames[3] = {'1', 'x', '2'};
const char kSigns[3] = {'1', 'X', '2'};

// Makes a 14-row table with fixed 22 px rows and a minimum height of 22 * 14 + 30 = 338 px, so
// every row fits without the vertical scroll bar it turns off.
QTableWidget* grid(const char* name, int columns, const QStringList& headings) {
    auto* t = new QTableWidget(14, columns);
    t->setObjectName(name);
    t->setHorizontalHeaderLabels(headings);
    t->verticalHeader()->hide();
    t->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    t->verticalHeader()->setDefaultSectionSize(22);
    t->setMinimumHeight(22 * 14 + 30);
    t->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    return t;
}

} // namespace

FrmRotacion::FrmRotacion(QWidget& parent)
    : FileToolWindow(parent, "FrmRotacion", QStringLiteral("Rotación/Transposición de signos")) {
    auto* files = new QGridLayout;
    auto* in = addInputOutputRows(files);
    // The guard keeps a second read from starting while a job runs and does nothing when no input
    // is chosen.
    connect(in, &QPushButton::clicked, this, [this] {
        if (!m_input.isEmpty() && !running()) readInput();
    });

    auto* change = new QGroupBox(QStringLiteral("Cambio de Signo"));
    auto* cg = new QGridLayout(change);
    cg->addWidget(new QLabel(QStringLiteral("1->  X-> 2->")), 0, 1, 1, 3);
    // Row m + 1 of the grid is match m + 1, and grid column s + 1 is the sign column s. Each cell
    // starts gray, showing its own column's sign, which means no change.
    for (int m = 0; m < 14; ++m) {
        cg->addWidget(new QLabel(QString::number(m + 1)), m + 1, 0);
        for (int s = 0; s < 3; ++s) {
            auto* cell = new ClickableLabel(QString(QChar(kSigns[s])));
            // For example, match 3 in the X column is named "st3x".
            cell->setObjectName(QStringLiteral("st%1%2").arg(m + 1).arg(QChar(kSignNames[s])));
            cell->setAlignment(Qt::AlignCenter);
            cell->setMinimumWidth(22);
            cell->setFrameShape(QFrame::Panel);
            cell->setStyleSheet(QStringLiteral("color: gray"));
            // every mouse button turns the sign
            connect(cell, &ClickableLabel::pressed, this,
                    [this, m, s] { st11MouseDown(m + 1, s); });
            // m_cells is indexed from 0, while st11MouseDown receives the match from 1 and
            // subtracts 1 to find the cell.
            m_cells[static_cast<std::size_t>(m)][static_cast<std::size_t>(s)] = cell;
            cg->addWidget(cell, m + 1, s + 1);
            // Cells, like the transposition table, take no input while a job runs.
            m_lockWhileRunning << cell;
        }
    }
    auto* transpose = new QGroupBox(QStringLiteral("Transponer"));
    auto* tl = new QVBoxLayout(transpose);
    sgTransponer = grid("sgTransponer", 2, {QStringLiteral("Ent."), QStringLiteral("Sal.")});
    tl->addWidget(sgTransponer);
    m_lockWhileRunning << sgTransponer;
    auto* pct = new QGroupBox(QStringLiteral("% Combinación"));
    auto* pl = new QVBoxLayout(pct);
    sgPorcentajes =
        grid("sgPorcentajes", 4,
             {QString(), QStringLiteral("%1"), QStringLiteral("%X"), QStringLiteral("%2")});
    // Percentages are shown, never edited. Column 0 holds the match numbers set just below, and
    // columns 1..3 are filled after each read.
    sgPorcentajes->setEditTriggers(QAbstractItemView::NoEditTriggers);
    sgPorcentajes->setMinimumWidth(200);
    pl->addWidget(sgPorcentajes);
    for (int m = 0; m < 14; ++m) {
        auto* item = new QTableWidgetItem(QString::number(m + 1));
        sgPorcentajes->setItem(m, 0, item);
    }
    // Starts with each match sent to its own position.
    resetTransposition();

    auto* tables = new QHBoxLayout;
    tables->addWidget(change);
    tables->addWidget(transpose);
    tables->addWidget(pct, 1);
    // This tool shows no log.
    Memo1->hide();
    auto* v = new QVBoxLayout(this);
    v->addLayout(files);
    v->addLayout(tables, 1);
    finishColumn(v);
    connect(btnConfirmar, &QPushButton::clicked, this, &FrmRotacion::btnConfirmarClick);
    // m_inputRead is still false here, so the confirm button starts disabled.
    filesChanged();
}

// Column 0 holds the fixed, read-only match number, and column 1 holds the editable target, which
// starts equal to it. Because each finished read calls this, loading an input discards any targets
// the user typed.
void FrmRotacion::resetTransposition() {
    for (int m = 0; m < 14; ++m) {
        auto* in = new QTableWidgetItem(QString::number(m + 1));
        in->setFlags(in->flags() & ~Qt::ItemIsEditable);
        sgTransponer->setItem(m, 0, in);
        sgTransponer->setItem(m, 1, new QTableWidgetItem(QString::number(m + 1)));
    }
}

void FrmRotacion::filesChanged() {
    // Confirm needs no running job, a completed read of the input and an output path.
    btnConfirmar->setEnabled(!running() && m_inputRead && !m_output.isEmpty());
}

void FrmRotacion::readInput() {
    // Cleared first, so that while this read runs the confirm condition fails and results of an
    // earlier file cannot be confirmed.
    m_inputRead = false;
    const auto in = toPath(m_input);
    // The worker writes through this shared pointer and the completion handler reads it. Both
    // lambdas capture it by value, so it outlives both.
    auto pct = std::make_shared<RotationPercentages>();
    startWork(
        [in, pct](RunControl& control) {
            ToolOutcome o;
            control.progress("Tratando fichero...", 0);
            *pct = rotationPercentages(readColumnLines(in, kMatches));
            return o;
        },
        [this, pct](const ToolOutcome&) {
            // Writes into columns s + 1, because column 0 holds the match number.
            for (int m = 0; m < 14; ++m)
                for (int s = 0; s < 3; ++s)
                    sgPorcentajes->setItem(
                        m, s + 1,
                        new QTableWidgetItem(QString::number(
                            (*pct)[static_cast<std::size_t>(m)][static_cast<std::size_t>(s)])));
            resetTransposition();
            // Set only in the completion handler, so a read that never completes leaves confirm
            // disabled.
            m_inputRead = true;
            filesChanged();
        });
}

// Cycles the shown sign and colours it red whenever it differs from its column's own sign.
// Example: the X-column cell of a match shows "X"; one click gives "2" in red, the next "1" in
// red, and the third "X" in gray again.
void FrmRotacion::st11MouseDown(int match, int sign) {
    auto* cell = m_cells[static_cast<std::size_t>(match - 1)][static_cast<std::size_t>(sign)];
    const QString next = cell->text() == "1" ? "X" : (cell->text() == "X" ? "2" : "1");
    cell->setText(next);
    cell->setStyleSheet(next == QString(QChar(kSigns[sign])) ? QStringLiteral("color: gray")
                                                             : QStringLiteral("color: red"));
}

// Builds RotationSettings from the sign cells and the target column, asks before going on when a
// match repeats a sign, refuses a transposition that validTransposition rejects, and then runs the
// rotation on copies of the paths.
void FrmRotacion::btnConfirmarClick() {
    RotationSettings s;
    for (std::size_t m = 0; m < 14; ++m)
        for (std::size_t k = 0; k < 3; ++k)
            s.change[m][k] = m_cells[m][k]->text().toLatin1().at(0);
    // The user may still go on with a repeated sign; only a "no" answer stops here.
    if (const auto m = repeatedSignMatch(s)) {
        if (!Dialogs::question(this, QStringLiteral("El partido número %1 tiene asignado más de "
                                                    "una vez el mismo signo. ¿Continuar?")
                                         .arg(*m)))
            return;
    }
    for (int a = 0; a < 14; ++a) {
        const auto* item = sgTransponer->item(a, 1);
        const auto v = parseInteger(item ? ss(item->text()) : std::string());
        // An empty, missing or non-integer target becomes 0, and validTransposition then judges it
        // together with the others.
        s.target[static_cast<std::size_t>(a)] = v ? *v : 0;
    }
    if (!validTransposition(s)) {
        Dialogs::message(this, QStringLiteral("Error en la columna de Transponer."));
        return;
    }
    // The paths are copied before the job starts, so path changes in the window during the run do
    // not reach it.
    const auto in = toPath(m_input), out = toPath(m_output);
    startWork([in, out, s](RunControl& control) {
        ToolOutcome o;
        const auto n = runRotation(in, out, s, control);
        // An empty result from runRotation marks the run as stopped.
        o.stopped = !n;
        o.finalMessage = "Proceso Finalizado";
        return o;
    });
}

} // namespace trivenca::ui
