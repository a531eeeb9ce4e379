/*
 * A simulator's results grid with its sort order, range filters, points scoring and saving.
 * showResults hands the records to a SimResultsModel that holds them with the current order and
 * filter; save and report actions map visible rows back to records through shown(). Order, counts
 * and the current row go out through the status signal, in slots 0, 1 and 2. setBusy keeps the
 * result buttons off during a run and before any results, and recompute reapplies prize categories
 * using the price and draws kept by showResults.
 */
#include "simulation/ui/SimGridPanel.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

#include <algorithm>

#include "common/ColumnFile.h"
#include "common/Numbers.h"
#include "common/OutputFiles.h"
#include "common/TextFile.h"
#include "simulation/Points.h"
#include "simulation/ui/FrmPuntos.h"
#include "simulation/ui/SimResultsModel.h"
#include "ui/Dialogs.h"
#include "ui/Text.h"

namespace trivenca::ui {

namespace {
QString u8(const char* s) {
    return QString::fromUtf8(s);
}

// "Ordenación": captions and the index each one selects
const std::pair<const char*, GridField> kOrders[] = {
    {"Rentabilidad", GridField::Renta}, {"Total PRM", GridField::Prmacu},
    {"Veces PRM", GridField::Nacu},     {"Veces 14", GridField::Veces14},
    {"Veces 13", GridField::Veces13},   {"Veces 12", GridField::Veces12},
    {"Veces 11", GridField::Veces11},   {"Veces 10", GridField::Veces10},
    {"Premio 14", GridField::Premio14}, {"Premio 13", GridField::Premio13},
    {"Premio 12", GridField::Premio12}, {"Premio 11", GridField::Premio11},
    {"Premio 10", GridField::Premio10}, {"E.M.", GridField::Ep}};

// The ranges of "FILTROS" as the panel shows them.
struct RangeDef {
    const char* caption;
    const char* low;
    const char* high;
    GridField field;
};
// Each range gives the object names of its low and high edits and the field it limits; the panel
// lays the ranges out in this order.
const RangeDef kRanges[] = {{"Rentabilidad", "edtRentaIni", "edtRentaFin", GridField::Renta},
                            {"Total Premio", "edtTotalPRMini", "edtTotalPRMfin", GridField::Prmacu},
                            {"Veces Premiad", "edtNACUini", "edtNACUfin", GridField::Nacu},
                            {"Veces 14", "edtVeces14ini", "edtVeces14fin", GridField::Veces14},
                            {"Veces 13", "edtVeces13ini", "edtVeces13fin", GridField::Veces13},
                            {"Veces 12", "edtVeces12ini", "edtVeces12fin", GridField::Veces12},
                            {"Veces 11", "edtVeces11ini", "edtVeces11fin", GridField::Veces11},
                            {"Veces 10", "edtVeces10ini", "edtVeces10Fin", GridField::Veces10},
                            {"Medio 13", "edtPRM13ini", "edtPRM13fin", GridField::Medio13},
                            {"Medio 12", "edtPRM12ini", "edtPRM12fin", GridField::Medio12},
                            {"Medio 11", "edtPRM11ini", "edtPRM11fin", GridField::Medio11},
                            {"Medio 10", "edtPRM10ini", "edtPRM10fin", GridField::Medio10},
                            {"E.M.", "edtEMini", "edtEMfin", GridField::Ep},
                            {"Puntos", "edtPuntoIni", "edtPuntoFin", GridField::Puntos}};
// The grid asks for little room: the window gives it whatever is left.
class GridView : public QTableView {
public:
    QSize sizeHint() const override { return {600, 120}; }
};
} // namespace

SimGridPanel::SimGridPanel(const std::filesystem::path& camino, bool honourOwnValue,
                           QWidget* parent)
    : QWidget(parent), m_camino(camino), m_honourOwnValue(honourOwnValue) {
    setObjectName("SimGridPanel");
    const auto button = [](const char* name, const char* caption) {
        auto* b = new QPushButton(u8(caption));
        b->setObjectName(name);
        b->setAutoDefault(false);
        return b;
    };

    m_model = new SimResultsModel(this);
    dbResumen = new GridView;
    dbResumen->setObjectName("dbResumen");
    dbResumen->setModel(m_model);
    dbResumen->setSelectionBehavior(QAbstractItemView::SelectRows);
    dbResumen->setSelectionMode(QAbstractItemView::ExtendedSelection);
    dbResumen->verticalHeader()->setDefaultSectionSize(18);
    dbResumen->horizontalHeader()->setDefaultSectionSize(70);
    dbResumen->horizontalHeader()->setSectionsClickable(true);
    dbResumen->setContextMenuPolicy(Qt::CustomContextMenu);
    dbResumen->setColumnWidth(0, 125);
    // Clicking a header sorts by the field of that column.
    connect(dbResumen->horizontalHeader(), &QHeaderView::sectionClicked, this,
            &SimGridPanel::dbResumenTitleClick);
    connect(dbResumen->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex& current) {
                // Row numbers go out one-based; an invalid index clears slot 2.
                emit status(2, current.isValid() ? QString::number(current.row() + 1) : QString());
            });

    auto* gridMenu = new QMenu(this);
    gridMenu->setObjectName("pmRejilla");
    gridMenu->addAction(QStringLiteral("Rejilla a Disco"), this, &SimGridPanel::RejillaaDisco1Click)
        ->setObjectName("RejillaaDisco1");
    gridMenu
        ->addAction(QStringLiteral("Marcar las primeras......"), this,
                    &SimGridPanel::Marcarlasprimeras1Click)
        ->setObjectName("Marcarlasprimeras1");
    Informe1 = gridMenu->addAction(QStringLiteral("Informe de Premios"), this,
                                   &SimGridPanel::Informe1Click);
    Informe1->setObjectName("Informe1");
    // The prize report item stays hidden until setEmMode turns it on.
    Informe1->setVisible(false);
    connect(dbResumen, &QWidget::customContextMenuRequested, this,
            [this, gridMenu](const QPoint& p) {
                gridMenu->popup(dbResumen->viewport()->mapToGlobal(p));
            });

    cbOrdenacion = new QComboBox;
    cbOrdenacion->setObjectName("cbOrdenacion");
    for (const auto& o : kOrders)
        cbOrdenacion->addItem(u8(o.first));
    // activated fires only on a pick by the user, so setCurrentIndex in showResults does not sort
    // a second time.
    connect(cbOrdenacion, &QComboBox::activated, this, &SimGridPanel::cbOrdenacionChange);
    btnFiltro = button("btnFiltro", "FILTROS");
    // The button is checkable, so it shows whether the range panel is open.
    btnFiltro->setCheckable(true);
    connect(btnFiltro, &QPushButton::clicked, this, &SimGridPanel::btnFiltroClick);
    btnPuntos = button("btnPuntos", "Puntos");
    btnPuntos->setToolTip(u8("Puntúa las columnas con las reglas de puntos"));
    connect(btnPuntos, &QPushButton::clicked, this, &SimGridPanel::btnPuntosClick);
    btnGrabar = button("btnGrabar", "Grabar");
    connect(btnGrabar, &QPushButton::clicked, this, &SimGridPanel::btnGrabarClick);
    cbSeleccionadas = new QCheckBox(u8("Sólo las Marcadas"));
    cbSeleccionadas->setObjectName("cbSeleccionadas");
    cbHastaCol = new QCheckBox(QStringLiteral("Hasta columna"));
    cbHastaCol->setObjectName("cbHastaCol");
    edtHastaCol = new QLineEdit(QStringLiteral("99999"));
    edtHastaCol->setObjectName("edtHastaCol");
    edtHastaCol->setFixedWidth(70);
    auto* bar = new QHBoxLayout;
    bar->addWidget(new QLabel(u8("Ordenación")));
    bar->addWidget(cbOrdenacion);
    bar->addWidget(btnFiltro);
    bar->addWidget(btnPuntos);
    bar->addStretch(1);
    bar->addWidget(cbSeleccionadas);
    bar->addWidget(cbHastaCol);
    bar->addWidget(edtHastaCol);
    bar->addWidget(btnGrabar);

    // The range panel: two columns of ranges and "Aplicar".
    // The range panel opens as a small window of its own over the grid, so
    // the grid keeps its rows while the ranges are typed.
    pn = new QDialog(this, Qt::Tool);
    pn->setObjectName("pn");
    pn->setWindowTitle(QStringLiteral("FILTROS"));
    auto* pl = new QGridLayout(pn);
    pl->setVerticalSpacing(2);
    const int perColumn = 5;
    std::vector<std::pair<QLineEdit*, QLineEdit*>> shownOrder;
    for (std::size_t i = 0; i < std::size(kRanges); ++i) {
        const RangeDef& d = kRanges[i];
        auto* low = new QLineEdit(QStringLiteral("0"));
        low->setObjectName(d.low);
        auto* high = new QLineEdit(QStringLiteral("999999999"));
        high->setObjectName(d.high);
        low->setFixedWidth(80);
        high->setFixedWidth(80);
        // Five ranges go in each panel column, and each range takes three grid columns: range 7
        // sits in row 2 at columns 3 to 5, and the 14 ranges fill three groups.
        const int r = static_cast<int>(i) % perColumn, c = static_cast<int>(i) / perColumn * 3;
        pl->addWidget(new QLabel(u8(d.caption)), r, c);
        pl->addWidget(low, r, c + 1);
        pl->addWidget(high, r, c + 2);
        // shownOrder keeps the edits in panel order; m_ranges is then rebuilt in the order of
        // GridFilter::panelDefaults, and a field that kRanges lacks is left out.
        shownOrder.emplace_back(low, high);
    }
    // the filter reads its ranges in its own order
    for (const auto& range : GridFilter::panelDefaults().ranges)
        for (std::size_t i = 0; i < std::size(kRanges); ++i)
            if (kRanges[i].field == range.field) m_ranges.push_back(shownOrder[i]);
    auto* apply = button("BitBtn1", "Aplicar");
    connect(apply, &QPushButton::clicked, this, &SimGridPanel::BitBtn1Click);
    // Row 4, column 9 is the free cell after the third group, whose four ranges fill rows 0 to 3.
    pl->addWidget(apply, perColumn - 1, 9);
    pl->setColumnStretch(10, 1);
    pn->hide();
    // Closing the panel from its window frame also unchecks FILTROS.
    connect(pn, &QDialog::finished, this, [this] { btnFiltro->setChecked(false); });

    auto* v = new QVBoxLayout(this);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(3);
    v->addLayout(bar);
    v->addWidget(dbResumen, 1);
    // The result buttons start off because there are no results yet.
    setBusy(false);
}

// New results always start sorted by Rentabilidad, the first entry of the sort list, so the combo
// and the model agree.
void SimGridPanel::showResults(std::vector<SimRecord> records, std::int64_t draws, double price) {
    m_draws = draws;
    m_price = price;
    m_hasResults = true;
    m_model->setRecords(std::move(records));
    m_model->setOrder(GridField::Renta);
    cbOrdenacion->setCurrentIndex(0);
    setBusy(false);
}

void SimGridPanel::clear() {
    m_hasResults = false;
    m_model->setRecords({});
    setBusy(false);
}

void SimGridPanel::setEmMode(bool em) {
    Informe1->setVisible(em);
}

void SimGridPanel::setColumnFont(const QString& family) {
    QFont f = dbResumen->font();
    f.setFamily(family);
    dbResumen->setFont(f);
}

void SimGridPanel::setBusy(bool busy) {
    // Result actions need results and no run in progress; the grid itself is disabled only while a
    // run is going.
    const bool on = !busy && m_hasResults;
    for (QWidget* w : {static_cast<QWidget*>(btnGrabar), static_cast<QWidget*>(btnPuntos),
                       static_cast<QWidget*>(btnFiltro), static_cast<QWidget*>(pn)})
        w->setEnabled(on);
    dbResumen->setEnabled(!busy);
}

// Records are recomputed in place with the price and draws from showResults; the grid then returns
// to column order and scrolls to the top.
void SimGridPanel::recompute(const std::array<bool, 5>& categories) {
    emit status(0, QStringLiteral("Orden: COLUMNA"));
    for (SimRecord& r : m_model->records())
        recomputeRecord(r, categories, m_price, m_draws);
    m_model->setOrder(GridField::Columna);
    dbResumen->scrollToTop();
}

void SimGridPanel::cbOrdenacionChange() {
    // The combo's index is a position in kOrders, so the combo items and kOrders must keep the
    // same order.
    const auto& o = kOrders[cbOrdenacion->currentIndex()];
    m_model->setOrder(o.second);
    emit status(0, QStringLiteral("Orden: ") + u8(o.first));
}

void SimGridPanel::dbResumenTitleClick(int column) {
    m_model->setOrder(SimResultsModel::fieldOfColumn(column));
    emit status(0, QStringLiteral("Orden: ") +
                       m_model->headerData(column, Qt::Horizontal, Qt::DisplayRole).toString());
}

void SimGridPanel::btnFiltroClick() {
    if (pn->isVisible()) {
        pn->hide();
    } else {
        // below the sort list, over the grid
        pn->adjustSize();
        // Places the panel's corner on the grid's top-left corner, in screen coordinates.
        pn->move(dbResumen->mapToGlobal(QPoint(0, 0)));
        pn->show();
        pn->raise();
    }
    // Sets the check from the panel's visibility, so the button matches whichever way the click
    // went.
    btnFiltro->setChecked(pn->isVisible());
}

void SimGridPanel::BitBtn1Click() {
    std::vector<std::pair<std::string, std::string>> texts;
    // Texts are read in m_ranges order, which is the order gridFilterFromTexts takes them in.
    for (const auto& [low, high] : m_ranges)
        texts.emplace_back(ss(low->text()), ss(high->text()));
    try {
        m_model->setFilter(gridFilterFromTexts(texts));
    } catch (const GridFilterError& e) {
        Dialogs::message(this, qs(e.what()));
        return;
    }
    // rowCount is the number of rows left after filtering.
    emit status(1, QStringLiteral("Seleccionadas: %1").arg(m_model->rowCount()));
    pn->hide();
    btnFiltro->setChecked(false);
}

void SimGridPanel::btnGrabarClick() {
    std::optional<std::size_t> upTo;
    if (cbHastaCol->isChecked()) {
        // With "Hasta columna" checked, the number must parse and must not be negative; unchecked,
        // no limit is passed.
        const auto n = parseInteger(ss(edtHastaCol->text()));
        if (!n || *n < 0) {
            Dialogs::message(this, u8("Indique hasta qué número de columna grabar"));
            return;
        }
        upTo = static_cast<std::size_t>(*n);
    }
    const QString file = Dialogs::saveFileName(this, QStringLiteral("Grabar columnas"), QString(),
                                               QStringLiteral("txt|*.txt"));
    if (file.isEmpty() || !mayWrite(file)) return;
    std::optional<std::string> pleno;
    // The question repeats until the answer yields a pleno code; cancelling leaves without
    // writing.
    while (!pleno) {
        const auto answer = Dialogs::inputText(
            this, QStringLiteral("Introduzca pleno al 15"),
            u8("Partido 15 (Acepta: Formato a Goles / 1,X ó 2 / o nada para grabar 14 signos)"));
        if (!answer) return;
        pleno = plenoCodeFromAnswer(ss(*answer));
    }
    std::vector<std::string> lines;
    if (cbSeleccionadas->isChecked()) {
        std::vector<int> rows;
        for (const QModelIndex& i : dbResumen->selectionModel()->selectedRows())
            rows.push_back(i.row());
        // Selected rows are sorted so the lines come out in grid order, then mapped through
        // shown() to record positions.
        std::sort(rows.begin(), rows.end());
        std::vector<std::size_t> marked;
        for (int r : rows)
            marked.push_back(m_model->shown()[static_cast<std::size_t>(r)]);
        // Marked columns are written with an empty pleno code and without the upTo limit.
        lines = savedColumnLines(m_model->records(), marked, std::string());
    } else {
        // Otherwise every shown row is written in grid order, with the pleno code and the limit.
        lines = savedColumnLines(m_model->records(), m_model->shown(), *pleno, upTo);
    }
    try {
        writeTextLines(toPath(file), lines);
    } catch (const FileError& e) {
        Dialogs::message(this, qs(e.what()));
    }
}

bool SimGridPanel::mayWrite(const QString& file) {
    try {
        // A target that is the columns file that was read is refused, and the reason is shown.
        refuseOutputOverInputs({toPath(file)}, {m_columnsRead});
    } catch (const FileError& e) {
        Dialogs::message(this, qs(e.what()));
        return false;
    }
    return true;
}

void SimGridPanel::RejillaaDisco1Click() {
    const QString file = Dialogs::saveFileName(this, QStringLiteral("Rejilla a Disco"), QString(),
                                               QStringLiteral("csv|*.csv|"), "csv");
    if (file.isEmpty() || !mayWrite(file)) return;
    try {
        // Only the shown rows are written, in their current order.
        writeTextLines(toPath(file), gridDiskLines(m_model->records(), m_model->shown()));
    } catch (const FileError& e) {
        Dialogs::message(this, qs(e.what()));
    }
}

void SimGridPanel::Informe1Click() {
    const QString file = Dialogs::saveFileName(this, QStringLiteral("Informe de Premios"),
                                               QString(), QStringLiteral("txt|*.txt"));
    if (file.isEmpty() || !mayWrite(file)) return;
    try {
        writeTextLines(toPath(file), prizeReportLines(m_model->records(), m_model->shown()));
    } catch (const FileError& e) {
        Dialogs::message(this, qs(e.what()));
    }
}

void SimGridPanel::Marcarlasprimeras1Click() {
    const auto answer = Dialogs::inputText(this, QStringLiteral("Marcar las primeras...."),
                                           QStringLiteral("Introduzca hasta donde marcar"));
    if (!answer) return;
    const auto n = parseInteger(ss(*answer));
    if (!n || *n < 0) {
        Dialogs::message(this, u8("Indique cuántas filas marcar con un número entero."));
        return;
    }
    // Never more than the visible rows: asking for 50 with 30 shown marks 30, and 0 only clears
    // the selection.
    const int rows = std::min(*n, m_model->rowCount());
    auto* sel = dbResumen->selectionModel();
    sel->clearSelection();
    if (rows == 0) return;
    // One selection range from the first row to row rows-1 across all columns, selecting whole
    // rows.
    sel->select(
        QItemSelection(m_model->index(0, 0), m_model->index(rows - 1, m_model->columnCount() - 1)),
        QItemSelectionModel::Select | QItemSelectionModel::Rows);
}

std::vector<PointsRule> SimGridPanel::pointsRules() const {
    // Once the dialog exists its table is the source, including edits that were never saved.
    if (m_points) return m_points->rules();
    const auto file = pointsFilePath(m_camino);
    std::error_code ec;
    // A missing file means no rules; a file that fails to read throws to the caller.
    if (!std::filesystem::is_regular_file(file, ec)) return {};
    return readPointsFile(file);
}

void SimGridPanel::btnPuntosClick() {
    // The dialog is built once and kept, so later openings show the rules as they were last left.
    if (!m_points) {
        // a first opening starts from the rules saved last
        std::vector<PointsRule> saved;
        try {
            saved = pointsRules();
        } catch (const FileError&) {
            // the player can load it by hand and see why it fails
        }
        m_points = new FrmPuntos(this, m_camino);
        m_points->setRules(saved);
    }
    // The field names are refreshed at every opening.
    m_points->setFields(pointsFieldNames());
    if (m_points->exec() != QDialog::Accepted) return;
    emit status(0, QStringLiteral("Orden: COLUMNA"));
    // Scoring runs over the records in column order.
    m_model->setOrder(GridField::Columna);
    emit status(0, QStringLiteral("Puntuando columnas ... "));
    QApplication::setOverrideCursor(Qt::WaitCursor);
    std::optional<std::int64_t> total;
    try {
        total = scorePoints(m_model->records(), m_points->rules(), m_honourOwnValue);
    } catch (const PointsError& e) {
        // The wait cursor is restored on the error path as well, or it would stay on.
        QApplication::restoreOverrideCursor();
        emit status(0, QString());
        Dialogs::message(this, qs(e.what()));
        return;
    }
    QApplication::restoreOverrideCursor();
    // The model is refreshed to show the new points.
    m_model->refresh();
    emit status(0, QString());
    // With no total, neither the points status nor the scored signal is sent.
    if (total) {
        emit status(1, QStringLiteral("Puntos: %1").arg(*total));
        emit scored(*total);
    }
}

} // namespace trivenca::ui
