/*
 * Builds the statistics window: a period bar, a label naming the source of the winners, and four
 * tabs (history table, three charts and the condition back-test). The constructor lays out the
 * widgets, connects every period control to refresh and the reload button to reload, then calls
 * reload once. reload reads the winner history of the folder and hands over to refresh. refresh
 * filters the rows to the chosen period into m_rows, refills the table, rebuilds each chart and
 * reruns the last back-test on the new rows. backtestFile reads a combination through the injected
 * reader and marks each shown row as kept or eliminated by a stage.
 */
#include "scrutiny/ui/TFrmEstavenca.h"

#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QChart>
#include <QChartView>
#include <QCheckBox>
#include <QDateEdit>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPercentBarSeries>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>
#include <QValueAxis>

#include "common/TextFile.h"
#include "conditions/ConditionRun.h"
#include "ui/Dialogs.h"
#include "ui/Text.h"

namespace trivenca::ui {

namespace {

// The view starts with an empty chart, which each refresh replaces.
QChartView* newChartView(QWidget* parent, const char* name) {
    auto* view = new QChartView(new QChart, parent);
    view->setObjectName(name);
    view->setRenderHint(QPainter::Antialiasing);
    return view;
}

// A bar chart of several counts over the same categories.
template <std::size_t N>
void showBars(QChartView* view, const QString& title, const QStringList& categories,
              const std::vector<std::pair<QString, const std::array<std::int64_t, N>*>>& series,
              std::size_t first) {
    auto* chart = new QChart;
    chart->setTitle(title);
    auto* bars = new QBarSeries;
    // top starts at 1 so that all-zero counts still give an axis of 0..1 instead of an empty
    // range.
    std::int64_t top = 1;
    for (const auto& [name, counts] : series) {
        auto* set = new QBarSet(name);
        // Only counts from index first to N-1 become bars, so the categories list must hold
        // N-first labels; both callers pass first 0 and 15 labels.
        for (std::size_t k = first; k < N; ++k) {
            *set << static_cast<double>((*counts)[k]);
            top = std::max(top, (*counts)[k]);
        }
        bars->append(set);
    }
    chart->addSeries(bars);
    auto* x = new QBarCategoryAxis;
    x->append(categories);
    chart->addAxis(x, Qt::AlignBottom);
    bars->attachAxis(x);
    // Whole-number ticks: counts of a few winners would otherwise read 0, 0, 1.
    auto* y = new QValueAxis;
    // Aims at about five ticks and rounds the top up to a whole step. For example, top 23 gives
    // step (23+4)/5 = 5 and a range of 0..25, while top 3 gives step 1 and a range of 0..3.
    const std::int64_t step = std::max<std::int64_t>(1, (top + 4) / 5);
    y->setTickType(QValueAxis::TicksDynamic);
    y->setTickAnchor(0);
    y->setTickInterval(static_cast<double>(step));
    y->setRange(0, static_cast<double>((top + step - 1) / step * step));
    y->setLabelFormat(QStringLiteral("%d"));
    chart->addAxis(y, Qt::AlignLeft);
    bars->attachAxis(y);
    chart->legend()->setAlignment(Qt::AlignBottom);
    // setChart releases the view's ownership of the previous chart, so it is deleted here after
    // the swap; without this each refresh would leak a chart.
    QChart* old = view->chart();
    view->setChart(chart);
    delete old;
}

// Both ends are included: numbers(1, 3) gives "1", "2", "3", and from > to gives an empty list.
QStringList numbers(int from, int to) {
    QStringList out;
    for (int k = from; k <= to; ++k)
        out << QString::number(k);
    return out;
}

} // namespace

// The reader is stored and called on every back-test, including the reruns that refresh makes.
TFrmEstavenca::TFrmEstavenca(const std::filesystem::path& camino, ReadConditions readConditions,
                             QWidget* parent)
    : QWidget(parent), m_camino(camino), m_readConditions(std::move(readConditions)) {
    setObjectName("FrmEstavenca");
    setWindowTitle(QStringLiteral("Estadísticas de columnas ganadoras"));

    cbDesde = new QCheckBox(QStringLiteral("Desde"), this);
    cbDesde->setObjectName("cbDesde");
    // Each date only takes effect while its check box is ticked, as bound shows; until then they
    // just hold defaults.
    dtpDesde = new QDateEdit(QDate(2000, 1, 1), this);
    dtpDesde->setObjectName("dtpDesde");
    cbHasta = new QCheckBox(QStringLiteral("Hasta"), this);
    cbHasta->setObjectName("cbHasta");
    dtpHasta = new QDateEdit(QDate::currentDate(), this);
    dtpHasta->setObjectName("dtpHasta");
    for (QDateEdit* d : {dtpDesde, dtpHasta}) {
        d->setCalendarPopup(true);
        d->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    }
    btnRecargar = new QPushButton(QStringLiteral("Volver a leer"), this);
    btnRecargar->setObjectName("btnRecargar");
    lOrigen = new QLabel(this);
    lOrigen->setObjectName("lOrigen");

    pcPaginas = new QTabWidget(this);
    pcPaginas->setObjectName("pcPaginas");
    sgHistoria = new QTableWidget(this);
    sgHistoria->setObjectName("sgHistoria");
    // One column for each WinnerRow field that refresh writes.
    sgHistoria->setColumnCount(5);
    sgHistoria->setHorizontalHeaderLabels({QStringLiteral("Fecha"), QStringLiteral("Columna"),
                                           QStringLiteral("Variantes"), QStringLiteral("X"),
                                           QStringLiteral("2")});
    sgHistoria->setEditTriggers(QAbstractItemView::NoEditTriggers);
    sgHistoria->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    pcPaginas->addTab(sgHistoria, QStringLiteral("Historial"));
    chPartidos = newChartView(this, "chPartidos");
    pcPaginas->addTab(chPartidos, QStringLiteral("Signos por partido"));
    chCuentas = newChartView(this, "chCuentas");
    pcPaginas->addTab(chCuentas, QStringLiteral("Variantes, X y 2"));
    chCambios = newChartView(this, "chCambios");
    pcPaginas->addTab(chCambios, QStringLiteral("Cambios y series"));

    // The back-test page is a plain container; the widgets in it are parented to it and laid out
    // by tl.
    auto* test = new QWidget(this);
    btnCombinacion = new QPushButton(QStringLiteral("Abrir combinación..."), test);
    btnCombinacion->setObjectName("btnCombinacion");
    lCombinacion = new QLabel(QStringLiteral("(falta seleccionar)"), test);
    lCombinacion->setObjectName("lCombinacion");
    sgPrueba = new QTableWidget(test);
    sgPrueba->setObjectName("sgPrueba");
    sgPrueba->setColumnCount(3);
    sgPrueba->setHorizontalHeaderLabels(
        {QStringLiteral("Fecha"), QStringLiteral("Columna"), QStringLiteral("Resultado")});
    sgPrueba->setEditTriggers(QAbstractItemView::NoEditTriggers);
    sgPrueba->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    lConservadas = new QLabel(test);
    lConservadas->setObjectName("lConservadas");
    QFont bold = lConservadas->font();
    bold.setBold(true);
    lConservadas->setFont(bold);
    auto* tl = new QVBoxLayout(test);
    auto* top = new QHBoxLayout;
    top->addWidget(btnCombinacion);
    top->addWidget(lCombinacion, 1);
    tl->addLayout(top);
    tl->addWidget(sgPrueba, 1);
    tl->addWidget(lConservadas);
    pcPaginas->addTab(test, QStringLiteral("Prueba de condiciones"));

    auto* range = new QHBoxLayout;
    range->addWidget(cbDesde);
    range->addWidget(dtpDesde);
    range->addWidget(cbHasta);
    range->addWidget(dtpHasta);
    range->addWidget(btnRecargar);
    range->addStretch();
    auto* main = new QVBoxLayout(this);
    main->addLayout(range);
    main->addWidget(lOrigen);
    main->addWidget(pcPaginas, 1);

    // Period controls call refresh, not reload, so they re-filter the history already in memory.
    // Only btnRecargar reads the files again.
    connect(cbDesde, &QCheckBox::toggled, this, &TFrmEstavenca::refresh);
    connect(cbHasta, &QCheckBox::toggled, this, &TFrmEstavenca::refresh);
    connect(dtpDesde, &QDateEdit::dateChanged, this, &TFrmEstavenca::refresh);
    connect(dtpHasta, &QDateEdit::dateChanged, this, &TFrmEstavenca::refresh);
    connect(btnRecargar, &QPushButton::clicked, this, &TFrmEstavenca::reload);
    connect(btnCombinacion, &QPushButton::clicked, this, [this] {
        const QString name =
            Dialogs::openFileName(this, QStringLiteral("Combinación"), fromPath(m_camino),
                                  QStringLiteral("trv|*.trv|"), "trv");
        // A cancelled dialog returns an empty name and leaves the current back-test as it is.
        if (!name.isEmpty()) backtestFile(name);
    });
    resize(900, 620);
    // Runs last because refresh touches every widget created above.
    reload();
}

// An unticked box gives no bound, so rowsInRange leaves that end open. Otherwise the QDate is
// copied field by field into a Date.
std::optional<Date> TFrmEstavenca::bound(QCheckBox* use, QDateEdit* date) const {
    if (!use->isChecked()) return std::nullopt;
    const QDate d = date->date();
    return Date{d.year(), d.month(), d.day()};
}

void TFrmEstavenca::reload() {
    try {
        // On FileError the history is emptied and the message shown; refresh still runs, so the
        // table and charts clear and the label reports that no file was found. Other exceptions
        // are not caught here.
        m_history = loadWinnerHistory(m_camino);
    } catch (const FileError& e) {
        m_history = {};
        Dialogs::message(this, qs(e.what()));
    }
    refresh();
}

void TFrmEstavenca::refresh() {
    // m_rows holds only the rows in the period, and the table, charts and back-test all use it.
    // The label compares its size with the whole history, for example "40 de 120".
    m_rows = rowsInRange(m_history.rows, bound(cbDesde, dtpDesde), bound(cbHasta, dtpHasta));
    QString origin = m_history.source.empty()
                         ? QStringLiteral("No hay Estadistica.dat ni Ganadoras1x2.txt en ") +
                               qs(pathText(m_camino))
                         : QStringLiteral("Columnas ganadoras de ") + qs(m_history.source) +
                               QStringLiteral(": ") + QString::number(m_rows.size()) +
                               QStringLiteral(" de ") + QString::number(m_history.rows.size());
    if (m_history.skipped > 0)
        origin += QStringLiteral(" (") + QString::number(m_history.skipped) +
                  QStringLiteral(" registros que no son columnas no se cuentan)");
    lOrigen->setText(origin);

    // setRowCount followed by setItem on each cell replaces the previous period's items.
    sgHistoria->setRowCount(static_cast<int>(m_rows.size()));
    for (std::size_t i = 0; i < m_rows.size(); ++i) {
        const WinnerRow& r = m_rows[i];
        const int row = static_cast<int>(i);
        sgHistoria->setItem(row, 0, new QTableWidgetItem(qs(r.dateText)));
        sgHistoria->setItem(row, 1, new QTableWidgetItem(qs(r.column)));
        sgHistoria->setItem(row, 2, new QTableWidgetItem(QString::number(r.variants)));
        sgHistoria->setItem(row, 3, new QTableWidgetItem(QString::number(r.draws)));
        sgHistoria->setItem(row, 4, new QTableWidgetItem(QString::number(r.twos)));
    }

    // The distributions are computed over the filtered rows only.
    const WinnerDistributions d = winnerDistributions(m_rows);
    {
        auto* chart = new QChart;
        chart->setTitle(QStringLiteral("Reparto de 1, X y 2 en cada partido"));
        // A percent series stacks the three sets in each match and scales the stack to 100%, so
        // each bar shows the shares of 1, X and 2. Set k takes index k of signsByMatch, in the
        // order of names.
        auto* series = new QPercentBarSeries;
        const char* names[] = {"1", "X", "2"};
        for (std::size_t k = 0; k < 3; ++k) {
            auto* set = new QBarSet(QString::fromLatin1(names[k]));
            for (std::size_t m = 0; m < kMatches; ++m)
                *set << static_cast<double>(d.signsByMatch[m][k]);
            series->append(set);
        }
        chart->addSeries(series);
        auto* x = new QBarCategoryAxis;
        x->append(numbers(1, kMatches));
        chart->addAxis(x, Qt::AlignBottom);
        series->attachAxis(x);
        auto* y = new QValueAxis;
        y->setRange(0, 100);
        y->setLabelFormat(QStringLiteral("%d%%"));
        chart->addAxis(y, Qt::AlignLeft);
        series->attachAxis(y);
        chart->legend()->setAlignment(Qt::AlignBottom);
        // The same swap-then-delete as in showBars.
        QChart* old = chPartidos->chart();
        chPartidos->setChart(chart);
        delete old;
    }
    // The template argument 15 must equal the size of the count arrays, and numbers(0, kMatches)
    // supplies the matching labels.
    showBars<15>(chCuentas, QStringLiteral("Columnas ganadoras por número de variantes, X y 2"),
                 numbers(0, kMatches),
                 {{QStringLiteral("Variantes"), &d.variants},
                  {QStringLiteral("X"), &d.draws},
                  {QStringLiteral("2"), &d.twos}},
                 0);
    {
        // Both on one axis of 0..14: sign changes run 0..13, longest runs 1..14.
        std::array<std::int64_t, 15> changes{};
        // The copy lands in a zero-filled 15-slot array so it fits showBars<15>; any slot that
        // signChanges does not fill stays zero.
        std::copy(d.signChanges.begin(), d.signChanges.end(), changes.begin());
        showBars<15>(chCambios, QStringLiteral("Cambios de signo y serie más larga"),
                     numbers(0, kMatches),
                     {{QStringLiteral("Cambios de signo"), &changes},
                      {QStringLiteral("Serie más larga"), &d.longestRun}},
                     0);
    }
    // The back-test follows the period.
    if (!m_combination.isEmpty()) backtestFile(m_combination);
}

// If the reader throws, the message is shown and nothing else changes, including m_combination, so
// the previous combination stays the one that refresh reruns.
void TFrmEstavenca::backtestFile(const QString& path) {
    ConditionSettings settings;
    try {
        settings = m_readConditions(toPath(path));
    } catch (const std::exception& e) {
        Dialogs::message(this, qs(e.what()));
        return;
    }
    lCombinacion->setText(QFileInfo(path).fileName());
    m_combination = path;
    RunControl control;
    const Backtest b = backtestConditions(m_rows, settings, control);
    // An incomplete run clears the table and the kept count and shows b.message. The name and
    // m_combination are already updated, so the next refresh tries the same file again.
    if (!b.completed) {
        sgPrueba->setRowCount(0);
        lConservadas->clear();
        Dialogs::message(this, qs(b.message));
        return;
    }
    sgPrueba->setRowCount(static_cast<int>(m_rows.size()));
    for (std::size_t i = 0; i < m_rows.size(); ++i) {
        const int row = static_cast<int>(i);
        // eliminatedBy lines up with m_rows by index: a negative value means the row was kept, and
        // otherwise it is the stage that conditionStageName names.
        const int stage = b.eliminatedBy[i];
        sgPrueba->setItem(row, 0, new QTableWidgetItem(qs(m_rows[i].dateText)));
        sgPrueba->setItem(row, 1, new QTableWidgetItem(qs(m_rows[i].column)));
        sgPrueba->setItem(row, 2,
                          new QTableWidgetItem(stage < 0 ? QStringLiteral("conservada")
                                                         : QStringLiteral("eliminada por ") +
                                                               qs(conditionStageName(stage))));
    }
    // The kept count is out of the rows in the period, not out of the whole history.
    lConservadas->setText(QStringLiteral("conservadas: ") + QString::number(b.kept) +
                          QStringLiteral(" de ") + QString::number(m_rows.size()));
}

} // namespace trivenca::ui
