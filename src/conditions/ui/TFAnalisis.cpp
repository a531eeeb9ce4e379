/*
 * Two modal dialogs show how the survivors of a run are spread. TFAnalisis places seven count
 * grids on a six-page tab control, and seven matching percentage grids on a second, hidden tab
 * control. It also holds minimum and maximum edits for each group, base column and valuation
 * table, and a 1/X/2 share for each match. showAnalysis fills all of these and keeps the count
 * grids, so the "Ver %" button can derive percentages later. The two tab controls always show the
 * same page. TFanalisisDibujo shows a triangle of clickable cells, one per pair of X and 2 counts,
 * filled by setCounts and summed in Edit1 as cells are selected.
 */
#include "conditions/ui/TFAnalisis.h"

#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include "ui/Cell.h"
#include "ui/Placement.h"
#include "ui/Text.h"

namespace trivenca::ui {

namespace {

// Tab captions used by both page controls, in page order; kTabOfGrid holds indices into this
// array.
const char* kTabs[6] = {"Generales", "Interrup.",     "Signos Seg.",
                        "Formatos",  "Figuras Pares", "Figuras Trios"};
// Object names of the count grids, and on the next line of the percentage grids; position g in
// both arrays is the same grid as position g in m_counts, m_percent and m_grids.
const char* kCountNames[7] = {"SGG", "SGI", "SGseg", "SGF1", "SGF2", "sgPares", "SgTrios"};
const char* kPercentNames[7] = {"SGAG", "SGPI", "SGpseg", "SGPF1", "SGPF2", "sgPpares", "sgPtrios"};
// Page that holds each of the seven grids: grids 3 and 4 (SGF1 and SGF2) share the "Formatos"
// page, so six pages hold seven grids.
const int kTabOfGrid[7] = {0, 1, 2, 3, 3, 4, 5};
// Wide enough for a seven-digit count or the figure "1111111".
constexpr int kCellWidth = 48;
// Row height of every grid cell; grid() multiplies it by the row count to size a table exactly.
constexpr int kCellHeight = 20;

// Builds a right-aligned, read-only edit with an object name. The width defaults to 40 pixels;
// callers pass 96 for the sum rows and 32 for the match shares.
QLineEdit* readOnly(const QString& name, int width = 40) {
    auto* e = new QLineEdit;
    e->setObjectName(name);
    e->setReadOnly(true);
    e->setFixedWidth(width);
    e->setAlignment(Qt::AlignRight);
    return e;
}

} // namespace

TFAnalisis::TFAnalisis(QWidget& anchor) : QDialog(&anchor), m_anchor(anchor) {
    setObjectName("FAnalisis");
    setWindowTitle(QStringLiteral("Análisis"));
    setModal(true);

    // PageControl1 holds the counts and PageControl2 the percentages; both get the same six pages,
    // so a page index means the same tab in each.
    PageControl1 = new QTabWidget;
    PageControl1->setObjectName("PageControl1");
    PageControl2 = new QTabWidget;
    PageControl2->setObjectName("PageControl2");
    // Layouts of each page, kept so that grids can be added to a page by its index once all pages
    // exist.
    std::array<QVBoxLayout*, 6> first{}, second{};
    for (int t = 0; t < 6; ++t) {
        auto* p1 = new QWidget;
        first[static_cast<std::size_t>(t)] = new QVBoxLayout(p1);
        PageControl1->addTab(p1, QString::fromUtf8(kTabs[t]));
        auto* p2 = new QWidget;
        second[static_cast<std::size_t>(t)] = new QVBoxLayout(p2);
        PageControl2->addTab(p2, QString::fromUtf8(kTabs[t]));
    }
    // The grids take the shape of an analysis now, so that the window is
    // sized to show every one of them whole.
    const AnalysisGrids g0 = analysisGrids(ConditionAnalysis{});
    // Each shape comes from the grids of an empty analysis, and grid() fixes the size of its table
    // from that shape.
    const std::array<const TextGrid*, 7> shapes = {&g0.SGG,  &g0.SGI,     &g0.SGseg,  &g0.SGF1,
                                                   &g0.SGF2, &g0.sgPares, &g0.SgTrios};
    for (std::size_t g = 0; g < 7; ++g) {
        m_counts[g] = grid(kCountNames[g], *shapes[g]);
        m_percent[g] = grid(kPercentNames[g], *shapes[g]);
        first[static_cast<std::size_t>(kTabOfGrid[g])]->addWidget(m_counts[g]);
        second[static_cast<std::size_t>(kTabOfGrid[g])]->addWidget(m_percent[g]);
    }
    Label2 = new QLabel;
    Label2->setObjectName("Label2");
    // Label2 sits only on the "Figuras Pares" page of the counts control, below the pairs grid.
    first[4]->addWidget(Label2);
    // A trailing stretch on every page of both controls keeps the grids at the top of their page.
    for (auto* pages : {&first, &second})
        for (QVBoxLayout* page : *pages)
            page->addStretch();
    // both page controls always show the same tab
    connect(PageControl1, &QTabWidget::currentChanged, PageControl2, &QTabWidget::setCurrentIndex);
    // No endless loop arises: setCurrentIndex on the page already shown emits no currentChanged,
    // so the echo from the other control stops there.
    connect(PageControl2, &QTabWidget::currentChanged, PageControl1, &QTabWidget::setCurrentIndex);

    Panel1 = new QFrame;
    Panel1->setObjectName("Panel1");
    Panel1->setFrameShape(QFrame::StyledPanel);
    auto* panelLayout = new QVBoxLayout(Panel1);
    panelLayout->addWidget(PageControl2);
    auto* close = new QPushButton(QStringLiteral("Cerrar"));
    close->setObjectName("BitBtn2");
    close->setToolTip(QStringLiteral("Cerrar"));
    close->setAutoDefault(false);
    connect(close, &QPushButton::clicked, this, &TFAnalisis::BitBtn2Click);
    panelLayout->addWidget(close);
    // Panel1 wraps the percentage control and its close button; it stays hidden until BitBtn1Click
    // fills the percentages.
    Panel1->hide();

    // minimum and maximum of groups, base columns and valuation tables
    auto* ranges = new QGridLayout;
    ranges->addWidget(new QLabel(QStringLiteral("Mín.")), 0, 1);
    ranges->addWidget(new QLabel(QStringLiteral("Máx.")), 0, 2);
    // One line of the ranges table: its caption and the object names of its minimum and maximum
    // edits.
    struct Range {
        QString caption, minimum, maximum;
    };
    std::vector<Range> rows;
    const char* groupLetters = "abc";
    const char* kinds[3] = {"var", "x", "2"};
    const char* kindCaptions[3] = {"Var.", "X", "2"};
    for (int g = 0; g < 3; ++g)
        for (int k = 0; k < 3; ++k) {
            // The suffix is the kind, then "gr", then the group letter; for example g=1, k=0 gives
            // "vargrb", so the edits are named "Eaminvargrb" and "Eamaxvargrb".
            const QString suffix =
                QStringLiteral("%1gr%2").arg(kinds[k]).arg(QChar(groupLetters[g]));
            // only group A's X minimum is spelled with a capital A
            const QString minName = (g == 0 && k == 1 ? "EAmin" : "Eamin") + suffix;
            // The nine group rows come first: group A's three kinds, then B's, then C's.
            // showAnalysis walks a.groups group by group in this same order.
            rows.push_back({QStringLiteral("Grupo %1 %2").arg(QChar("ABC"[g])).arg(kindCaptions[k]),
                            minName, "Eamax" + suffix});
        }
    const char* baseCaptions[4] = {"Ac. CBA", " Ac. CBB", " Ac. CBC", "Ac. CBD"};
    for (int b = 0; b < 4; ++b)
        rows.push_back({baseCaptions[b], QStringLiteral("EaminCB%1").arg(QChar("ABCD"[b])),
                        QStringLiteral("EamaxCB%1").arg(QChar("ABCD"[b]))});
    const char* tableSuffix[3] = {"", "B", "C"};
    const char* modeNames[3] = {"Label35", "Label43", "Label3"};
    // The three valuation rows get no caption here; the loop below gives them named labels, which
    // showAnalysis rewrites as "Sumas" or "Prod.".
    for (int t = 0; t < 3; ++t)
        rows.push_back({QString(), QStringLiteral("Eaminsuma%1").arg(tableSuffix[t]),
                        QStringLiteral("Eamaxsuma%1").arg(tableSuffix[t])});
    // Row 0 holds the Mín./Máx. headers, so range i goes on grid row i+1. Indices 13 to 15 are the
    // valuation rows, which get mode labels and 96-pixel edits.
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const int r = static_cast<int>(i) + 1;
        if (i >= 13) {
            auto* mode = new QLabel(QStringLiteral("Sumas %1").arg(QChar("ABC"[i - 13])));
            mode->setObjectName(modeNames[i - 13]);
            m_modeLabels[i - 13] = mode;
            ranges->addWidget(mode, r, 0);
        } else {
            ranges->addWidget(new QLabel(rows[i].caption), r, 0);
        }
        m_ranges[i] = {readOnly(rows[i].minimum, i >= 13 ? 96 : 40),
                       readOnly(rows[i].maximum, i >= 13 ? 96 : 40)};
        ranges->addWidget(m_ranges[i][0], r, 1, Qt::AlignLeft);
        ranges->addWidget(m_ranges[i][1], r, 2, Qt::AlignLeft);
    }

    // "ANÁLISIS DE LA JORNADA"
    auto* shares = new QGridLayout;
    shares->addWidget(new QLabel(QStringLiteral("ANÁLISIS DE LA JORNADA")), 0, 0, 1, 4);
    for (int s = 0; s < 3; ++s)
        shares->addWidget(new QLabel(QString(QChar("1X2"[s]))), 1, 1 + s, Qt::AlignCenter);
    // Row 0 holds the title and row 1 the 1/X/2 header, so match m goes on row m+1.
    for (int m = 1; m <= kMatches; ++m) {
        shares->addWidget(new QLabel(QString::number(m)), m + 1, 0);
        for (int s = 0; s < 3; ++s) {
            QString name;
            // Matches 1 and 2 have their own spellings; from match 3 the name is "eas" plus the
            // match number and a lowercase sign, e.g. "eas31", "eas3x", "eas32".
            if (m == 1)
                name = QStringLiteral("EAS1%1").arg(QChar("1x2"[s]));
            else if (m == 2)
                name = s == 0 ? "eAs21" : s == 1 ? "EAS2X" : "eas22";
            else
                name = QStringLiteral("eas%1%2").arg(m).arg(QChar("1x2"[s]));
            m_shares[static_cast<std::size_t>(m - 1)][static_cast<std::size_t>(s)] =
                readOnly(name, 32);
            shares->addWidget(
                m_shares[static_cast<std::size_t>(m - 1)][static_cast<std::size_t>(s)], m + 1,
                1 + s);
        }
    }

    auto* percent = new QPushButton(QStringLiteral("Ver %"));
    percent->setObjectName("BitBtn1");
    percent->setAutoDefault(false);
    connect(percent, &QPushButton::clicked, this, &TFAnalisis::BitBtn1Click);
    auto* drawings = new QToolButton;
    drawings->setObjectName("SpeedButton1");
    drawings->setText(QStringLiteral("Análisis Dibujos"));
    // accept() closes this modal dialog before the signal is emitted, so the receiver acts once
    // this dialog is gone.
    connect(drawings, &QToolButton::clicked, this, [this] {
        accept();
        emit drawingAnalysisRequested();
    });

    // The grids take the width they need and the rest goes to the figures
    // on the right; everything keeps to the top, so nothing spreads out when
    // the percentages are shown or hidden.
    auto* left = new QVBoxLayout;
    left->addWidget(PageControl1);
    left->addWidget(Panel1);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(percent);
    buttons->addWidget(drawings);
    buttons->addStretch();
    left->addLayout(buttons);
    left->addStretch();
    // A stretching row after the last range row, and after the last match row below, holds the
    // edits against the top of the window.
    ranges->setRowStretch(static_cast<int>(rows.size()) + 1, 1);
    shares->setRowStretch(kMatches + 2, 1);
    auto* row = new QHBoxLayout(this);
    row->addLayout(left);
    row->addSpacing(8);
    row->addLayout(ranges);
    row->addSpacing(8);
    row->addLayout(shares);
}

// Builds an empty, read-only, headerless table with exactly the rows and columns of shape, fixed
// to that size plus the frame. For example, 5 rows of 8 columns with a 1-pixel frame give 8*48+2 =
// 386 by 5*20+2 = 102 pixels.
QTableWidget* TFAnalisis::grid(const char* name, const TextGrid& shape) {
    auto* t = new QTableWidget;
    t->setObjectName(name);
    t->horizontalHeader()->hide();
    t->verticalHeader()->hide();
    t->setEditTriggers(QAbstractItemView::NoEditTriggers);
    t->horizontalHeader()->setMinimumSectionSize(kCellWidth);
    t->horizontalHeader()->setDefaultSectionSize(kCellWidth);
    t->verticalHeader()->setMinimumSectionSize(kCellHeight);
    t->verticalHeader()->setDefaultSectionSize(kCellHeight);
    t->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    t->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    const int rows = static_cast<int>(shape.size());
    // The column count comes from the first row; an empty shape gives a table with no cells.
    const int columns = shape.empty() ? 0 : static_cast<int>(shape[0].size());
    t->setRowCount(rows);
    t->setColumnCount(columns);
    // exactly the cells: a count is never hidden behind a scroll bar
    const int frame = 2 * t->frameWidth();
    t->setFixedSize(columns * kCellWidth + frame, rows * kCellHeight + frame);
    return t;
}

// Replaces the table's contents with one right-aligned item per text, resizing rows and columns to
// cells; row 0 is shaded grey as the heading row.
void TFAnalisis::fill(QTableWidget* table, const TextGrid& cells) {
    table->clear();
    table->setRowCount(static_cast<int>(cells.size()));
    table->setColumnCount(cells.empty() ? 0 : static_cast<int>(cells[0].size()));
    for (std::size_t r = 0; r < cells.size(); ++r)
        for (std::size_t c = 0; c < cells[r].size(); ++c) {
            auto* item = new QTableWidgetItem(qs(cells[r][c]));
            item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            if (r == 0) item->setBackground(QColor(240, 240, 240));
            table->setItem(static_cast<int>(r), static_cast<int>(c), item);
        }
    QFont font = table->font();
    // Any count above 99999, that is six digits or more, drops the font of the whole table from 8
    // to 7 points.
    font.setPointSize(largestCount(cells) > 99999 ? 7 : 8);
    table->setFont(font);
}

void TFAnalisis::showAnalysis(const ConditionAnalysis& a, const ConditionSettings& settings) {
    const AnalysisGrids g = analysisGrids(a);
    // The grids are kept in m_grids so that BitBtn1Click can derive percentages from the last
    // analysis shown.
    m_grids = {g.SGG, g.SGI, g.SGseg, g.SGF1, g.SGF2, g.sgPares, g.SgTrios};
    for (std::size_t i = 0; i < 7; ++i)
        fill(m_counts[i], m_grids[i]);
    Label2->setText(qs(g.Label2));
    // i walks m_ranges in the order the constructor built its rows: groups, then base columns,
    // then valuation tables.
    std::size_t i = 0;
    for (const auto& group : a.groups)
        for (const auto& range : group) {
            m_ranges[i][0]->setText(qs(minMaxText(range, true)));
            m_ranges[i][1]->setText(qs(minMaxText(range, false)));
            ++i;
        }
    for (const auto& range : a.baseColumns) {
        m_ranges[i][0]->setText(qs(minMaxText(range, true)));
        m_ranges[i][1]->setText(qs(minMaxText(range, false)));
        ++i;
    }
    for (const auto& range : a.valuations) {
        m_ranges[i][0]->setText(qs(minMaxText(range, true)));
        m_ranges[i][1]->setText(qs(minMaxText(range, false)));
        ++i;
    }
    // Each valuation's label tells whether it works by sums or by products, e.g. "Sumas A" or
    // "Prod. B".
    for (std::size_t t = 0; t < 3; ++t)
        m_modeLabels[t]->setText(
            (settings.valuations[t].sums ? QStringLiteral("Sumas ") : QStringLiteral("Prod. ")) +
            QChar("ABC"[t]));
    // Each share text comes from matchShareText, using the count of that sign on that match and
    // the number of survivors.
    for (std::size_t m = 0; m < kMatches; ++m)
        for (std::size_t s = 0; s < 3; ++s)
            m_shares[m][s]->setText(qs(matchShareText(a.signsByMatch[m][s], a.survivors)));
}

void TFAnalisis::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // The dialog is placed beside the anchor on every show, not only once. The percentage panel is
    // hidden again, so each showing opens on the counts alone.
    placeBeside(*this, m_anchor, 149, 60);
    Panel1->hide();
}

// Percentages are computed by percentageGrid from the count grids stored by the last showAnalysis,
// and are refilled on each click.
void TFAnalisis::BitBtn1Click() {
    for (std::size_t i = 0; i < 7; ++i)
        fill(m_percent[i], percentageGrid(m_grids[i]));
    Panel1->show();
}

void TFAnalisis::BitBtn2Click() {
    Panel1->hide();
}

// Rows are the X count x and columns the 2 count y, both from 0 to 14. Only cells with x+y ≤ 14
// are built, 120 in all, each starting at "0".
TFanalisisDibujo::TFanalisisDibujo(QWidget& anchor) : QDialog(&anchor), m_anchor(anchor) {
    setObjectName("FanalisisDibujo");
    setWindowTitle(QStringLiteral("Análisis de dibujos."));
    setModal(true);
    auto* grid = new QGridLayout;
    grid->setSpacing(1);
    grid->addWidget(new QLabel(QStringLiteral("DOSES")), 0, 1, 1, 15, Qt::AlignCenter);
    for (int y = 0; y <= 14; ++y)
        grid->addWidget(new QLabel(QString::number(y)), 1, 1 + y, Qt::AlignCenter);
    const QString vertical = QStringLiteral("E\nQ\nU\nI\nS");
    auto* caption = new QLabel(vertical);
    grid->addWidget(caption, 2, 0, 15, 1);
    for (int x = 0; x <= 14; ++x) {
        for (int y = 0; x + y <= 14; ++y) {
            QString name = QStringLiteral("E%1E%2").arg(x).arg(y);
            // A few cells take a lowercase "e" in their object name; setCounts splits on either
            // case, so their slot is the same.
            const bool small = (x == 0 && y == 7) || (x == 8 && (y == 1 || y == 3 || y == 6)) ||
                               (x == 11 && (y == 2 || y == 3));
            if (small) name = QStringLiteral("E%1e%2").arg(x).arg(y);
            auto* cell = new Cell(QStringLiteral("0"));
            cell->setObjectName(name);
            cell->setFixedWidth(54);
            m_cells << cell;
            // A click toggles the cell between kInfoBk and kGreen, adding its count to m_total on
            // selecting and subtracting it on deselecting; Edit1 shows the running total.
            connect(cell, &Cell::clicked, this, [this, cell] {
                const std::int64_t n = cell->text().toLongLong();
                if (cell->colour() == kInfoBk) {
                    cell->setColour(kGreen);
                    m_total += n;
                } else {
                    cell->setColour(kInfoBk);
                    m_total -= n;
                }
                Edit1->setText(QString::number(m_total));
            });
            grid->addWidget(cell, 2 + x, 1 + y);
        }
    }
    Edit1 = new QLineEdit(QStringLiteral("0"));
    Edit1->setObjectName("Edit1");
    Edit1->setReadOnly(true);
    auto* total = new QHBoxLayout;
    total->addWidget(new QLabel(QStringLiteral("Total de columnas seleccionadoas:")));
    total->addWidget(Edit1);
    total->addStretch();
    auto* v = new QVBoxLayout(this);
    v->addLayout(grid);
    v->addLayout(total);
}

// Reads each cell's x and y back from its object name. For example, "E8e3" loses its first letter
// to give "8e3", splits into 8 and 3, and maps to slot 8*15+3 = 123.
void TFanalisisDibujo::setCounts(const std::array<std::int64_t, kDrawingSlots>& counts) {
    for (Cell* cell : m_cells) {
        const QStringList parts = cell->objectName().mid(1).split(QRegularExpression("[Ee]"));
        const int slot = parts.value(0).toInt() * 15 + parts.value(1).toInt();
        cell->setText(QString::number(counts[static_cast<std::size_t>(slot)]));
    }
}

// Every showing starts with no cell selected and a total of zero.
void TFanalisisDibujo::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    placeBeside(*this, m_anchor, 170, 90);
    m_total = 0;
    Edit1->setText(QStringLiteral("0"));
    for (Cell* cell : m_cells)
        cell->setColour(kInfoBk);
}

} // namespace trivenca::ui
