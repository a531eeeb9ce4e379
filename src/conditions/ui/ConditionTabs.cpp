/*
 * Builds the condition controls onto pages that already exist in two tab widgets and keeps them in
 * step with the ConditionSettings held by reference in m_s. The count cells and drawing cells
 * write their flags straight into the settings arrays when clicked. Check boxes, spin edits and
 * line edits are copied into the settings only by collect() and set back from them by display().
 * The constructor builds every page and then calls display(), so the controls start from the
 * settings. Each valuation table can also be filled from a file, and the drawing page lists
 * neighbouring drawings from the drawings present and the drawings accepted.
 */
#include "conditions/ui/ConditionTabs.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QScrollArea>
#include <QSpinBox>
#include <QTabWidget>
#include <QVBoxLayout>

#include "common/Numbers.h"
#include "common/TextFile.h"
#include "common/ValuationFile.h"
#include "conditions/ConditionRun.h"
#include "ui/Cell.h"
#include "ui/ClickableLabel.h"
#include "ui/Dialogs.h"
#include "ui/Text.h"

namespace trivenca::ui {

namespace {

// Sign letters used in object names for the three sign columns, 0 to 2. The captions and the names
// in table C use "1X2" instead, so the middle letter differs in case between the two spellings.
const char kSignLetters[3] = {'1', 'x', '2'};

// The page is searched for by object name among all descendants of the tab widget. Q_ASSERT only
// checks in debug builds, so these names must match the pages that already exist.
QWidget* page(QTabWidget* tabs, const char* name) {
    QWidget* w = tabs->findChild<QWidget*>(name);
    Q_ASSERT(w);
    return w;
}

// The tall pages sit in a scroll area: on a short screen a page scrolls
// instead of squeezing its check boxes and cells into each other, and the
// main window can be made as short as the screen. Where there is room the
// page still asks for all of its contents.
class PageScroll : public QScrollArea {
public:
    // The hint is the hint of the content plus the frame on both sides, so the page still asks for
    // all its contents where there is room. With the NoFrame shape that scrolled() sets,
    // frameWidth() is 0 and the hint is just the content's hint.
    QSize sizeHint() const override {
        const int frame = 2 * frameWidth();
        return widget() ? widget()->sizeHint() + QSize(frame, frame) : QScrollArea::sizeHint();
    }
};

// Puts a PageScroll into the page through a layout with no margins and returns the inner widget
// for a build method to lay out. Because the widget is resizable, the content stretches to the
// viewport when the page is larger. With both backgrounds off, the page's own background shows
// through.
QWidget* scrolled(QWidget* page) {
    auto* area = new PageScroll;
    area->setFrameShape(QFrame::NoFrame);
    area->setWidgetResizable(true);
    auto* content = new QWidget;
    content->setAutoFillBackground(false);
    area->viewport()->setAutoFillBackground(false);
    area->setWidget(content);
    auto* fill = new QVBoxLayout(page);
    fill->setContentsMargins(0, 0, 0, 0);
    fill->addWidget(area);
    return content;
}

// The range is set before the value, so setValue clamps the starting value into lo..hi.
QSpinBox* spin(const QString& name, int value, int lo, int hi) {
    auto* s = new QSpinBox;
    s->setObjectName(name);
    s->setRange(lo, hi);
    s->setValue(value);
    s->setFixedWidth(64);
    return s;
}

// The text of a spin edit as typed ("00" stays "00" until it is fixed up).
std::string spinText(const QSpinBox* s) {
    return s->cleanText().toStdString();
}

// Shows the text as it was saved ("00" stays "00", which counts as changed);
// an opened file only brings whole numbers within the edit's range.
void setSpinText(QSpinBox* s, const std::string& text) {
    // Text that toInt cannot read, including empty text, shows as 0. When the text parses but the
    // edit shows it differently, the saved text is written back into the spin box's inner line
    // edit, so spinText returns it unchanged. For example, "00" gives setValue(0), the edit shows
    // "0", which is not "00", so the edit is set to "00".
    bool ok = false;
    const QString t = QString::fromStdString(text);
    const int v = t.toInt(&ok);
    s->setValue(ok ? v : 0);
    if (auto* edit = s->findChild<QLineEdit*>(); edit && ok && edit->text() != t) edit->setText(t);
}

QLabel* small(const QString& text) {
    auto* l = new QLabel(text);
    return l;
}

} // namespace

// The pages of the first control get layouts directly, while those of the second are wrapped in
// scroll areas first. Every build step must store its controls in the members before display()
// reads and writes them. The count rows keep pointers into the arrays of the settings, so those
// settings must outlive this object.
ConditionTabs::ConditionTabs(QTabWidget* pc1, QTabWidget* pc2, ConditionSettings& settings,
                             QObject* parent)
    : QObject(parent), m_s(settings) {
    buildGeneral(page(pc1, "tsGeneral"));
    buildInterruptions(page(pc1, "tsInterrup"));
    buildRuns(page(pc1, "tsSignosSeg"));
    buildSymmetries(page(pc1, "tsSimetrias"));
    buildGroups(scrolled(page(pc2, "tsGrupos")));
    buildBaseColumns(scrolled(page(pc2, "tsColBases")));
    buildRelated(scrolled(page(pc2, "tsCBRelac")));
    buildValuations(scrolled(page(pc2, "tsValoracion")));
    buildFigures(scrolled(page(pc2, "tsFiguras")));
    buildDrawings(scrolled(page(pc2, "tsDibujos")));
    buildFormats(scrolled(page(pc2, "tsFormatos")));
    display();
}

// The flag pointer is also kept in m_countCells, so paintCells() can recolour the cell from its
// flag. The cell gets no colour here; display() paints it.
Cell* ConditionTabs::countCell(const QString& name, int count, std::uint8_t* slot) {
    auto* cell = new Cell(QString::number(count));
    cell->setObjectName(name);
    cell->setFixedWidth(24);
    m_countCells.append({cell, slot});
    connect(cell, &Cell::clicked, this, [cell, slot] {
        // the colour holds the state; the flag follows it
        const bool on = cell->colour() == kBtnFace;
        // A click on a cell in BtnFace turns it Aqua and sets the flag to 1. A click on a cell of
        // any other colour turns it BtnFace and sets the flag to 0.
        cell->setColour(on ? kAqua : kBtnFace);
        *slot = on ? 1 : 0;
    });
    return cell;
}

// Lays out a caption 64 wide and then the cells numbered 0 to cells−1, where cell n is bound to
// flags[n]. The flags array must therefore have at least `cells` entries. The object names join
// prefix, separator and number, so prefix "ECBR1", separator "_" and n 3 give "ECBR1_3".
QWidget* ConditionTabs::countRow(const QString& label, const QString& prefix, std::uint8_t* flags,
                                 int cells, const QString& separator) {
    auto* row = new QWidget;
    auto* h = new QHBoxLayout(row);
    h->setContentsMargins(0, 0, 0, 0);
    h->setSpacing(1);
    auto* caption = new QLabel(label);
    caption->setFixedWidth(64);
    h->addWidget(caption);
    for (int n = 0; n < cells; ++n)
        h->addWidget(countCell(prefix + separator + QString::number(n), n, flags + n));
    h->addStretch();
    return row;
}

void ConditionTabs::buildGeneral(QWidget* p) {
    auto* v = new QVBoxLayout(p);
    // Each row has 15 cells for the counts 0 to 14, each bound to the flag of the same index in
    // its accepted array.
    v->addWidget(countRow(QStringLiteral("Variantes:"), "Evar", m_s.VariantsAccepted.data(), 15));
    v->addWidget(countRow(QStringLiteral("Equis:"), "Eequis", m_s.EquisAccepted.data(), 15));
    v->addWidget(countRow(QStringLiteral("Dos:"), "Edos", m_s.DosAccepted.data(), 15));
    v->addStretch();
}

void ConditionTabs::buildInterruptions(QWidget* p) {
    auto* v = new QVBoxLayout(p);
    v->addWidget(
        countRow(QStringLiteral("Interrup.:"), "EI", m_s.InterruptionsAccepted.data(), 15));
    v->addStretch();
}

void ConditionTabs::buildRuns(QWidget* p) {
    auto* v = new QVBoxLayout(p);
    auto* numbers = new QWidget;
    auto* h = new QHBoxLayout(numbers);
    h->setContentsMargins(0, 0, 0, 0);
    h->setSpacing(1);
    // The indent equals the caption width of 64 plus the spacing of 1, so each number sits above
    // the cell of the same count in the rows below.
    h->addSpacing(64 + 1);
    for (int n = 0; n <= 14; ++n) {
        auto* e = new QLineEdit(QString::number(n));
        // The numbers 0 to 14 are named Edit67 to Edit81.
        e->setObjectName(QStringLiteral("Edit%1").arg(67 + n));
        e->setReadOnly(true);
        e->setFrame(false);
        e->setAlignment(Qt::AlignCenter);
        e->setFixedWidth(24);
        e->setFocusPolicy(Qt::NoFocus);
        h->addWidget(e);
    }
    h->addStretch();
    v->addWidget(numbers);
    v->addWidget(countRow(QStringLiteral("Unos:"), "ESeg1", m_s.RunOnesAccepted.data(), 15));
    v->addWidget(countRow(QStringLiteral("Equis:"), "ESegx", m_s.RunEquisAccepted.data(), 15));
    v->addWidget(countRow(QStringLiteral("Dos:"), "ESeg2", m_s.RunDosAccepted.data(), 15));
    v->addWidget(countRow(QStringLiteral("Var.:"), "ESegV", m_s.RunVariantsAccepted.data(), 15));
    v->addStretch();
}

void ConditionTabs::buildSymmetries(QWidget* p) {
    auto* v = new QVBoxLayout(p);
    v->addWidget(new QLabel(
        QStringLiteral("             Par     Part.      Par    Part.        Part.  Part.")));
    auto* pairs = new QHBoxLayout;
    // Seven pairs of two edits fill m_symmetry[0] to m_symmetry[13] in order, and they are named
    // Esimetria1 to Esimetria14.
    for (int pair = 0; pair < 7; ++pair) {
        auto* box = new QHBoxLayout;
        box->setSpacing(1);
        for (int k = 0; k < 2; ++k) {
            const int i = 2 * pair + k;
            auto* e = new QLineEdit;
            e->setObjectName(QStringLiteral("Esimetria%1").arg(i + 1));
            e->setFixedWidth(30);
            e->setMaxLength(2);
            e->setToolTip(QStringLiteral("Número de partido, del 1 al 14"));
            m_symmetry[static_cast<std::size_t>(i)] = e;
            box->addWidget(e);
        }
        pairs->addLayout(box);
        pairs->addSpacing(8);
    }
    pairs->addStretch();
    v->addLayout(pairs);
    // Only 7 cells here, for the counts 0 to 6.
    v->addWidget(countRow(QStringLiteral("Simetrías:"), "ES", m_s.SymmetryAccepted.data(), 7));
    v->addStretch();
}

// Row 0 holds the 1, X and 2 headers in columns 1 to 3. Each match then takes row m+1, with its
// number in column 0. The name callback gets the match from 1 and the sign index from 0 to 2, and
// grid[m][s] keeps each check box for collect() and display().
QWidget* ConditionTabs::boxGrid(const QString& title, BoxGrid& grid,
                                const std::function<QString(int, int)>& name) {
    auto* box = new QGroupBox(title);
    auto* g = new QGridLayout(box);
    g->setSpacing(0);
    g->setContentsMargins(4, 4, 4, 4);
    for (int s = 0; s < 3; ++s)
        g->addWidget(small(QString(QChar("1X2"[s]))), 0, 1 + s, Qt::AlignCenter);
    for (int m = 0; m < kMatches; ++m) {
        g->addWidget(small(QString::number(m + 1)), m + 1, 0);
        for (int s = 0; s < 3; ++s) {
            auto* c = new QCheckBox;
            c->setObjectName(name(m + 1, s));
            grid[static_cast<std::size_t>(m)][static_cast<std::size_t>(s)] = c;
            g->addWidget(c, m + 1, 1 + s);
        }
    }
    return box;
}

void ConditionTabs::buildGroups(QWidget* p) {
    auto* h = new QHBoxLayout(p);
    const char* letters = "abc";
    // For each group, the index is 2*k+e: k picks the caption row and e picks min (0) or max (1).
    // So group B's Equis maximum is names[1][3], "EEmaxGrb". The mixed case of the names is used
    // as it stands.
    const char* names[3][6] = {
        {"EVminGra", "EVmaxGra", "EEminGra", "EEmaxGra", "EDminGra", "EDmaxGra"},
        {"EVminGrb", "EVmaxGrb", "EEmingrb", "EEmaxGrb", "EDminGrb", "EDmaxGrb"},
        {"EVminGrc", "EVmaxGrc", "EEmingrc", "EEmaxgrc", "EDmingrc", "EDmaxGrc"},
    };
    const char* captions[3] = {"Variantes", "Equis", "Doses"};
    for (int g = 0; g < 3; ++g) {
        auto* column = new QVBoxLayout;
        const QChar letter = QChar(letters[g]);
        column->addWidget(boxGrid(
            QStringLiteral("Grupo %1").arg(QChar("ABC"[g])),
            m_groupBoxes[static_cast<std::size_t>(g)], [letter](int m, int s) {
                return QStringLiteral("gr%1%2%3").arg(letter).arg(m).arg(QChar(kSignLetters[s]));
            }));
        auto* bounds = new QGridLayout;
        bounds->addWidget(small(QStringLiteral("Mín.")), 0, 1);
        bounds->addWidget(small(QStringLiteral("Máx.")), 0, 2);
        // group A is limited to 0..14; B and C are not
        const WholeRange range = g == 0 ? kGroupARange : kGroupRange;
        const int lo = range.minimum, hi = range.maximum;
        for (int k = 0; k < 3; ++k) {
            bounds->addWidget(small(QString::fromUtf8(captions[k])), k + 1, 0);
            for (int e = 0; e < 2; ++e) {
                // The minimum starts at 0 and the maximum at 14, both clamped by the group's
                // range. The same 2*k+e index is used by collect() and display().
                auto* s = spin(names[g][2 * k + e], e == 0 ? 0 : 14, lo, hi);
                m_groupBounds[static_cast<std::size_t>(g)][static_cast<std::size_t>(2 * k + e)] = s;
                bounds->addWidget(s, k + 1, 1 + e);
            }
        }
        column->addLayout(bounds);
        column->addStretch();
        h->addLayout(column);
    }
    h->addStretch();
}

void ConditionTabs::buildBaseColumns(QWidget* p) {
    auto* h = new QHBoxLayout(p);
    for (int b = 0; b < 4; ++b) {
        auto* column = new QVBoxLayout;
        const QChar letter = QChar("abcd"[b]);
        column->addWidget(boxGrid(
            QStringLiteral("C.B %1").arg(QChar("ABCD"[b])),
            m_baseBoxes[static_cast<std::size_t>(b)], [letter](int m, int s) {
                return QStringLiteral("cb%1%2%3").arg(letter).arg(m).arg(QChar(kSignLetters[s]));
            }));
        auto* bounds = new QGridLayout;
        bounds->addWidget(small(QStringLiteral("Ac. Mínimos")), 0, 0);
        bounds->addWidget(small(QStringLiteral("Ac. Máximos")), 1, 0);
        const WholeRange range = kBaseColumnRange;
        auto* lo = spin(QStringLiteral("EAmincb%1").arg(letter), 0, range.minimum, range.maximum);
        auto* hi = spin(QStringLiteral("EAmaxcb%1").arg(letter), 14, range.minimum, range.maximum);
        // Index 0 holds the minimum and index 1 the maximum, as collect() and display() expect.
        m_baseBounds[static_cast<std::size_t>(b)] = {lo, hi};
        bounds->addWidget(lo, 0, 1);
        bounds->addWidget(hi, 1, 1);
        column->addLayout(bounds);
        column->addStretch();
        h->addLayout(column);
    }
    h->addStretch();
}

void ConditionTabs::buildRelated(QWidget* p) {
    auto* v = new QVBoxLayout(p);
    auto* columns = new QHBoxLayout;
    for (int r = 0; r < 4; ++r) {
        const QChar letter = QChar("abcd"[r]);
        // The grids are named CBRa to CBRd with the match and sign letter appended, as in
        // "CBRb7x".
        columns->addWidget(boxGrid(
            QStringLiteral("C.B Rel-%1").arg(r + 1), m_relatedBoxes[static_cast<std::size_t>(r)],
            [letter](int m, int s) {
                return QStringLiteral("CBR%1%2%3").arg(letter).arg(m).arg(QChar(kSignLetters[s]));
            }));
    }
    columns->addStretch();
    v->addLayout(columns);
    for (int k = 0; k < 4; ++k) {
        // Four lists of 15 cells use the "_" separator, such as ECBR2_7, and the rows are named
        // pnAR1 to pnAR4.
        QWidget* row =
            countRow(QStringLiteral("Lista %1:").arg(k + 1), QStringLiteral("ECBR%1").arg(k + 1),
                     m_s.RelatedListAccepted[static_cast<std::size_t>(k)].data(), 15, "_");
        row->setObjectName(QStringLiteral("pnAR%1").arg(k + 1));
        v->addWidget(row);
    }
    cbColRel = new QCheckBox(QStringLiteral("Activar Columnas Relacionadas"));
    cbColRel->setObjectName("cbColRel");
    // This starting state is replaced by relatedActive when the constructor calls display().
    cbColRel->setChecked(true);
    v->addWidget(cbColRel);
    v->addStretch();
}

void ConditionTabs::buildValuations(QWidget* p) {
    auto* v = new QVBoxLayout(p);
    auto* tables = new QHBoxLayout;
    const char* titles[3] = {"Sumas A", "Sumas B", "Sumas C"};
    const char* firstPanels[3] = {"Panel13", "Panel15", "Panel43"};
    const char* secondPanels[3] = {"Panel14", "Panel17", "Panel44"};
    const char* minNames[3] = {"ESmin", "ESBmin", "ESCmin"};
    const char* maxNames[3] = {"esmax", "ESBmax", "ESCmax"};
    for (int t = 0; t < 3; ++t) {
        auto* box = new QWidget;
        auto* g = new QGridLayout(box);
        g->setSpacing(1);
        g->setContentsMargins(2, 2, 2, 2);
        // Clicking the title loads a valuation file into this table only.
        auto* title = new ClickableLabel(QString::fromUtf8(titles[t]));
        title->setObjectName(firstPanels[t]);
        title->setToolTip(QStringLiteral("Pulse para cargar fichero con las Valoraciones"));
        title->setFrameShape(QFrame::Panel);
        title->setAlignment(Qt::AlignCenter);
        title->setCursor(Qt::PointingHandCursor);
        m_titlePanels[static_cast<std::size_t>(t)] = title;
        connect(title, &ClickableLabel::clicked, this, [this, t] { loadValuationFile(t); });
        g->addWidget(title, 0, 0, 1, 4);
        // The second label carries the same caption, and sumsChanged() keeps both captions equal.
        auto* second = new QLabel(QString::fromUtf8(titles[t]));
        second->setObjectName(secondPanels[t]);
        second->setAlignment(Qt::AlignCenter);
        m_secondPanels[static_cast<std::size_t>(t)] = second;
        g->addWidget(second, 1, 0, 1, 4);
        for (int m = 0; m < kMatches; ++m) {
            g->addWidget(small(QString::number(m + 1)), m + 2, 0);
            for (int s = 0; s < 3; ++s) {
                QString name;
                // Table A names match 1 with "ES" and the other matches with "es". Table B uses
                // "ESB" with the lowercase x, and table C uses "ESC" with an uppercase X. The
                // mixed case of the names is used as it stands.
                if (t == 0) {
                    name = QStringLiteral("%1%2%3")
                               .arg(m == 0 ? "ES" : "es")
                               .arg(m + 1)
                               .arg(QChar(kSignLetters[s]));
                } else if (t == 1) {
                    name = QStringLiteral("ESB%1%2").arg(m + 1).arg(QChar(kSignLetters[s]));
                } else {
                    name = QStringLiteral("ESC%1%2").arg(m + 1).arg(QChar("1X2"[s]));
                }
                auto* e = new QLineEdit(QStringLiteral("0"));
                e->setObjectName(name);
                e->setFixedWidth(34);
                m_valuationEdits[static_cast<std::size_t>(t)][static_cast<std::size_t>(m)]
                                [static_cast<std::size_t>(s)] = e;
                g->addWidget(e, m + 2, 1 + s);
            }
        }
        auto* sums = new QCheckBox(QStringLiteral("Sumas"));
        sums->setObjectName(QStringLiteral("cbSumas%1").arg(QChar("ABC"[t])));
        sums->setChecked(true);
        m_sums[static_cast<std::size_t>(t)] = sums;
        // The box was checked before this connection was made, so sumsChanged() is not called
        // during the build; display() calls it later.
        connect(sums, &QCheckBox::toggled, this, [this, t](bool on) { sumsChanged(t, on); });
        // The grid rows are: title 0, second label 1, matches from 2 to kMatches+1, Sums at
        // kMatches+2, and the bounds at kMatches+3 and kMatches+4.
        g->addWidget(sums, kMatches + 2, 0, 1, 4);
        const WholeRange range = kValuationBoundRange;
        auto* lo = spin(minNames[t], 0, range.minimum, range.maximum);
        auto* hi = spin(maxNames[t], 3000, range.minimum, range.maximum);
        m_valuationBounds[static_cast<std::size_t>(t)] = {lo, hi};
        g->addWidget(small(QStringLiteral("Mín.")), kMatches + 3, 0, 1, 2);
        g->addWidget(lo, kMatches + 3, 2, 1, 2);
        g->addWidget(small(QStringLiteral("Máx.")), kMatches + 4, 0, 1, 2);
        g->addWidget(hi, kMatches + 4, 2, 1, 2);
        tables->addWidget(box);
    }
    tables->addStretch();
    v->addLayout(tables);
    // The text of this label follows the mode of table A through sumsChanged().
    Label54 = new QLabel(QStringLiteral("Puede utilizarse también como C.B"));
    Label54->setObjectName("Label54");
    v->addWidget(Label54);
    v->addStretch();
}

void ConditionTabs::buildFigures(QWidget* p) {
    auto* h = new QHBoxLayout(p);
    auto* pairs = new QGroupBox(QStringLiteral("Figuras de Pares"));
    auto* pg = new QGridLayout(pairs);
    pg->addWidget(small(QStringLiteral("1-2, 3-4, 5-6, 7-8, 9-10, 11-12, 13-14")), 0, 0, 1, 3);
    // The 15 pair boxes fill 5 rows and 3 columns in column-major order: row 1+i%5, column i/5. So
    // i = 7 lands in row 3, column 1.
    for (int i = 0; i < 15; ++i) {
        auto* c = new QCheckBox(QString::fromLatin1(kPairFigures[static_cast<std::size_t>(i)]));
        c->setObjectName(QStringLiteral("cbP%1").arg(kPairFigures[static_cast<std::size_t>(i)]));
        m_pairFigureBoxes[static_cast<std::size_t>(i)] = c;
        pg->addWidget(c, 1 + i % 5, i / 5);
    }
    cbPares = new QCheckBox(QStringLiteral("Activar"));
    cbPares->setObjectName("cbPares");
    pg->addWidget(cbPares, 6, 0);
    h->addWidget(pairs);
    auto* trios = new QGroupBox(QStringLiteral("Figuras de Trios"));
    auto* tg = new QGridLayout(trios);
    tg->addWidget(small(QStringLiteral("1-2-3, 4-5-6, 7-8-9, 10-11-12, 13-14-1")), 0, 0, 1, 2);
    // The 7 trio boxes fill 4 rows and 2 columns the same way, so i = 5 lands in row 2, column 1.
    for (int i = 0; i < 7; ++i) {
        auto* c = new QCheckBox(QString::fromLatin1(kTrioFigures[static_cast<std::size_t>(i)]));
        c->setObjectName(QStringLiteral("cbT%1").arg(kTrioFigures[static_cast<std::size_t>(i)]));
        m_trioFigureBoxes[static_cast<std::size_t>(i)] = c;
        tg->addWidget(c, 1 + i % 4, i / 4);
    }
    cbTrios = new QCheckBox(QStringLiteral("Activar"));
    cbTrios->setObjectName("cbTrios");
    tg->addWidget(cbTrios, 5, 0);
    h->addWidget(trios);
    h->addStretch();
}

void ConditionTabs::buildDrawings(QWidget* p) {
    auto* h = new QHBoxLayout(p);
    auto* left = new QVBoxLayout;
    left->addWidget(new QLabel(QStringLiteral("EQUIS-DOS")));
    left->addWidget(new QLabel(QStringLiteral("Marca los dibujos que desea jugar")));
    auto* grid = new QGridLayout;
    grid->setSpacing(1);
    for (int x = 0; x <= 14; ++x) {
        // Only cells with x+y ≤ 14 are made, a triangle of 120 cells: the rows have 15, 14, and so
        // on down to 1 cell.
        for (int y = 0; x + y <= 14; ++y) {
            QString name = QStringLiteral("E%1E%2").arg(x).arg(y);
            // These three cells get a lowercase "e" before the second number; the names are used
            // as they stand.
            if ((x == 6 && y == 5) || (x == 8 && y == 3) || (x == 10 && y == 4))
                name = QStringLiteral("E%1e%2").arg(x).arg(y);
            auto* cell = new Cell(QStringLiteral("%1-%2").arg(x).arg(y));
            cell->setObjectName(name);
            cell->setFixedWidth(38);
            // The slot is x*15+y, so "3-2" is slot 47 and "14-0" is slot 210, the highest.
            // DrawingAccepted must have at least 211 entries.
            const int slot = x * 15 + y;
            m_drawingCells.append({cell, slot});
            connect(cell, &Cell::clicked, this, [this, cell, slot] {
                // A click toggles between WindowColour with flag 0 and Green with flag 1, the pair
                // that paintCells() also uses.
                const bool on = cell->colour() == kWindowColour;
                cell->setColour(on ? kGreen : kWindowColour);
                m_s.DrawingAccepted[static_cast<std::size_t>(slot)] = on ? 1 : 0;
                // Slots 0 to 2 are the cells 0-0, 0-1 and 0-2. Clicking one of them also rebuilds
                // the list of drawings at once.
                if (slot <= 2) BtBal13Click();
            });
            grid->addWidget(cell, x, y); // X down, 2 across, as in the drawing analysis
        }
    }
    left->addLayout(grid);
    CBdibujo = new QCheckBox(QStringLiteral("Dibujo"));
    CBdibujo->setObjectName("CBdibujo");
    left->addWidget(CBdibujo);
    left->addStretch();
    h->addLayout(left);
    auto* right = new QVBoxLayout;
    auto* button = new QPushButton(QStringLiteral("Dibujos que darían 13 aciertos"));
    button->setObjectName("BtBal13");
    connect(button, &QPushButton::clicked, this, &ConditionTabs::BtBal13Click);
    right->addWidget(button);
    Lbal13 = new QListWidget;
    Lbal13->setObjectName("Lbal13");
    Lbal13->setMinimumWidth(220);
    right->addWidget(Lbal13);
    h->addLayout(right);
}

void ConditionTabs::buildFormats(QWidget* p) {
    auto* v = new QVBoxLayout(p);
    v->addWidget(new QLabel(QStringLiteral("1-2,2-3,3-4.....13-14")));
    // The prefixes are in the same order as kPairFormatNames and PairFormatAccepted.
    const char* prefixes[kPairFormats] = {"EF1x", "EFX1", "EF12", "EFX2", "EF21",
                                          "EF2X", "EF11", "EFXX", "EF22"};
    for (int k = 0; k < kPairFormats; ++k) {
        // The last three formats, from k = 6 on, come under the "Parejas (13)*" heading.
        if (k == 6) {
            v->addWidget(new QLabel(QStringLiteral("Parejas (13)*")));
        }
        v->addWidget(
            countRow(QString::fromLatin1(kPairFormatNames[static_cast<std::size_t>(k)]) + ":",
                     prefixes[k], m_s.PairFormatAccepted[static_cast<std::size_t>(k)].data(), 8));
    }
    v->addWidget(new QLabel(QStringLiteral("(*): Cada signo sólo puede intervenir en una pareja")));
    v->addWidget(new QLabel(QStringLiteral("X11111X --> sólo hay 2 parejas de 11")));
    v->addStretch();
}

// Sets both captions to "Sumas A" or "Prod. A" (for table A). It then resets the bounds: 0 to 3000
// for sums and -3000 to 0 for products, each clamped by kValuationBoundRange. Because the bounds
// are reset, display() must set the saved bounds after calling this.
void ConditionTabs::sumsChanged(int t, bool sums) {
    const QString letter = QString(QChar("ABC"[t]));
    const QString caption = (sums ? QStringLiteral("Sumas ") : QStringLiteral("Prod. ")) + letter;
    m_titlePanels[static_cast<std::size_t>(t)]->setText(caption);
    m_secondPanels[static_cast<std::size_t>(t)]->setText(caption);
    m_valuationBounds[static_cast<std::size_t>(t)][0]->setValue(sums ? 0 : -3000);
    m_valuationBounds[static_cast<std::size_t>(t)][1]->setValue(sums ? 3000 : 0);
    if (t == 0) {
        Label54->setText(sums ? QStringLiteral("Puede utilizarse también como C.B")
                              : QStringLiteral("Los Intervalos de los productos en escala LN"));
    }
}

void ConditionTabs::loadValuationFile(int t) {
    // The askValuationFile hook is used when it is set; otherwise the open-file dialog asks for
    // the file.
    const QString file =
        askValuationFile ? askValuationFile()
                         : Dialogs::openFileName(nullptr, QStringLiteral("Valoraciones"), QString(),
                                                 QStringLiteral("txt|*.txt|csv|*.csv|"));
    // A cancelled dialog returns an empty name, which leaves the table unchanged.
    if (file.isEmpty()) return;
    ValuationRows rows;
    try {
        rows = readValuationFile(toPath(file), valuationLayout(14));
    } catch (const FileError& e) {
        Dialogs::message(m_titlePanels[0]->window(), qs(e.what()));
        return;
    }
    // Only the edits of table t are filled. The settings take the new values when collect() next
    // runs.
    for (std::size_t m = 0; m < kMatches; ++m)
        for (std::size_t s = 0; s < 3; ++s)
            m_valuationEdits[static_cast<std::size_t>(t)][m][s]->setText(qs(rows[m][s]));
}

// The list is cleared and rebuilt from the drawings present, which come from setDrawingPresent(),
// and from the accepted drawings in the settings.
void ConditionTabs::BtBal13Click() {
    Lbal13->clear();
    for (const auto& line : drawingNeighbourLines(m_present, m_s.DrawingAccepted))
        Lbal13->addItem(qs(line));
}

// The flags of the count and drawing cells are not read here, because clicks already wrote them.
// Spin bounds are stored as typed text through spinText, so a saved "00" stays "00".
void ConditionTabs::collect() {
    for (std::size_t i = 0; i < kMatches; ++i)
        m_s.symmetryMatches[i] = ss(m_symmetry[i]->text().trimmed());
    // Copies the checked state of each match/sign check box into the matching bool of the
    // settings.
    const auto readBoxes = [](const BoxGrid& grid, SignBoxes& boxes) {
        for (std::size_t m = 0; m < kMatches; ++m)
            for (std::size_t s = 0; s < 3; ++s)
                boxes[m][s] = grid[m][s]->isChecked();
    };
    for (std::size_t g = 0; g < 3; ++g) {
        readBoxes(m_groupBoxes[g], m_s.groups[g].boxes);
        for (std::size_t i = 0; i < 6; ++i)
            m_s.groups[g].bounds[i] = spinText(m_groupBounds[g][i]);
    }
    for (std::size_t b = 0; b < 4; ++b) {
        readBoxes(m_baseBoxes[b], m_s.baseColumns[b].boxes);
        m_s.baseColumns[b].minimum = spinText(m_baseBounds[b][0]);
        m_s.baseColumns[b].maximum = spinText(m_baseBounds[b][1]);
    }
    for (std::size_t r = 0; r < 4; ++r)
        readBoxes(m_relatedBoxes[r], m_s.relatedColumns[r]);
    m_s.relatedActive = cbColRel->isChecked();
    for (std::size_t t = 0; t < 3; ++t) {
        auto& v = m_s.valuations[t];
        for (std::size_t m = 0; m < kMatches; ++m)
            for (std::size_t s = 0; s < 3; ++s)
                // a stray blank would break the saved combination's line, and
                // the run reads the value without it anyway
                v.values[m][s] = trivenca::trimmed(ss(m_valuationEdits[t][m][s]->text()));
        v.sums = m_sums[t]->isChecked();
        v.minimum = spinText(m_valuationBounds[t][0]);
        v.maximum = spinText(m_valuationBounds[t][1]);
    }
    for (std::size_t i = 0; i < 15; ++i)
        m_s.pairFigures[i] = m_pairFigureBoxes[i]->isChecked();
    m_s.pairFiguresActive = cbPares->isChecked();
    for (std::size_t i = 0; i < 7; ++i)
        m_s.trioFigures[i] = m_trioFigureBoxes[i]->isChecked();
    m_s.trioFiguresActive = cbTrios->isChecked();
    m_s.drawingActive = CBdibujo->isChecked();
}

// Colours every cell from its flag, using the same colours that the click handlers compare
// against. If they differed, the first click on a cell would set the wrong flag.
void ConditionTabs::paintCells() {
    for (const auto& [cell, slot] : m_countCells)
        cell->setColour(*slot ? kAqua : kBtnFace);
    for (const auto& [cell, slot] : m_drawingCells)
        cell->setColour(m_s.DrawingAccepted[static_cast<std::size_t>(slot)] ? kGreen
                                                                            : kWindowColour);
}

void ConditionTabs::displayValuations() {
    for (std::size_t t = 0; t < 3; ++t)
        for (std::size_t m = 0; m < kMatches; ++m)
            for (std::size_t s = 0; s < 3; ++s)
                m_valuationEdits[t][m][s]->setText(qs(m_s.valuations[t].values[m][s]));
}

void ConditionTabs::display() {
    // Copy first: switching a table's mode resets its bounds, which must
    // then take the saved values.
    const ConditionSettings s = m_s;
    // The cells are painted from the live settings, which hold the same flags as the copy at this
    // point.
    paintCells();
    for (std::size_t i = 0; i < kMatches; ++i)
        m_symmetry[i]->setText(qs(s.symmetryMatches[i]));
    const auto showBoxes = [](BoxGrid& grid, const SignBoxes& boxes) {
        for (std::size_t m = 0; m < kMatches; ++m)
            for (std::size_t k = 0; k < 3; ++k)
                grid[m][k]->setChecked(boxes[m][k]);
    };
    for (std::size_t g = 0; g < 3; ++g) {
        // Check boxes and spin texts are set from the copy, so the saved values are shown even
        // where a control's handler resets others.
        showBoxes(m_groupBoxes[g], s.groups[g].boxes);
        for (std::size_t i = 0; i < 6; ++i)
            setSpinText(m_groupBounds[g][i], s.groups[g].bounds[i]);
    }
    for (std::size_t b = 0; b < 4; ++b) {
        showBoxes(m_baseBoxes[b], s.baseColumns[b].boxes);
        setSpinText(m_baseBounds[b][0], s.baseColumns[b].minimum);
        setSpinText(m_baseBounds[b][1], s.baseColumns[b].maximum);
    }
    for (std::size_t r = 0; r < 4; ++r)
        showBoxes(m_relatedBoxes[r], s.relatedColumns[r]);
    cbColRel->setChecked(s.relatedActive);
    for (std::size_t t = 0; t < 3; ++t) {
        // setChecked emits toggled only when the state changes. The explicit sumsChanged() call
        // makes the captions and Label54 follow the saved mode either way.
        m_sums[t]->setChecked(s.valuations[t].sums);
        sumsChanged(static_cast<int>(t), s.valuations[t].sums);
        // The saved bounds are set after sumsChanged() has reset them, so the saved values win.
        setSpinText(m_valuationBounds[t][0], s.valuations[t].minimum);
        setSpinText(m_valuationBounds[t][1], s.valuations[t].maximum);
    }
    m_s = s;
    // displayValuations() reads m_s, so it runs after the copy has been written back.
    displayValuations();
    for (std::size_t i = 0; i < 15; ++i)
        m_pairFigureBoxes[i]->setChecked(s.pairFigures[i]);
    cbPares->setChecked(s.pairFiguresActive);
    for (std::size_t i = 0; i < 7; ++i)
        m_trioFigureBoxes[i]->setChecked(s.trioFigures[i]);
    cbTrios->setChecked(s.trioFiguresActive);
    // The drawing filter's box is set last, from the copy, as the other activation boxes are.
    CBdibujo->setChecked(s.drawingActive);
}

} // namespace trivenca::ui
