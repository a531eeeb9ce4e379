/*
 * Builds the modal viewer of a reduction's chosen columns and keeps its paging, result figures and
 * save in step with the column store. The hidden ListBox1 holds the chosen column texts from
 * setChosen; each page request passes them and the shared paging state to nextReducedPage. The
 * result grid's read-only boxes and hit labels are found later by object name in showReduction, so
 * those names tie the constructor to that method. While the main window reports busy,
 * m_workRunning disables the four commands and makes paging and saving return at once. F2 in the
 * memo opens the summary in the shared ordered-columns dialog, and closing that dialog or the
 * percentages window brings up the next page.
 */
#include "app/ui/TFvisualizar2.h"

#include <QCloseEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStatusBar>
#include <QVBoxLayout>

#include "app/ui/PlenoPrompt.h"
#include "app/ui/SaveProgress.h"
#include "app/ui/TFprincipal.h"
#include "app/ui/TFrmVerOrdenadas.h"
#include "common/ColumnFile.h"
#include "common/TextFile.h"
#include "operations/ui/TFrmPorcentajes.h"
#include "ui/ColumnMemo.h"
#include "ui/Dialogs.h"
#include "ui/Placement.h"
#include "ui/Text.h"

namespace trivenca::ui {

namespace {
// A sunken, right-aligned count that starts at "0", used for the total and the first and last
// shown columns.
QLabel* countLabel(const char* name) {
    auto* l = new QLabel(QStringLiteral("0"));
    l->setObjectName(name);
    l->setFrameShape(QFrame::Panel);
    l->setFrameShadow(QFrame::Sunken);
    l->setMinimumWidth(60);
    l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return l;
}

// The object name is the only handle showReduction has on the box, so it must match the names used
// there.
QLineEdit* figure(const char* name) {
    auto* e = new QLineEdit;
    e->setObjectName(name);
    e->setReadOnly(true);
    e->setFixedWidth(52);
    e->setAlignment(Qt::AlignRight);
    return e;
}
} // namespace

TFvisualizar2::TFvisualizar2(ColumnStore& store, TFprincipal& principal, TFrmVerOrdenadas& ordered)
    : QDialog(&principal), m_store(store), m_principal(principal), m_ordered(ordered) {
    setObjectName("Fvisualizar2");
    setWindowTitle(QStringLiteral("Visualización de las columnas reducidas"));
    setModal(true);
    MVisualizar2 = new QPlainTextEdit;
    MVisualizar2->setObjectName("MVisualizar2");
    MVisualizar2->setReadOnly(true);
    MVisualizar2->setLineWrapMode(QPlainTextEdit::NoWrap);
    MVisualizar2->setMinimumSize(360, 330);
    // The filter routes key presses in the memo to eventFilter, where F2 opens the summary.
    MVisualizar2->installEventFilter(this);
    // Never shown: it only carries the chosen columns for paging and saving.
    ListBox1 = new QListWidget(this);
    ListBox1->setObjectName("ListBox1");
    ListBox1->hide();

    ETotalColumnas2 = countLabel("ETotalColumnas2");
    EPrimera2 = countLabel("EPrimera2");
    EUltima2 = countLabel("EUltima2");
    EMejorreduccion = countLabel("EMejorreduccion");
    auto* counts = new QGridLayout;
    counts->addWidget(new QLabel(QStringLiteral("Total Col.")), 0, 0);
    counts->addWidget(ETotalColumnas2, 0, 1);
    counts->addWidget(new QLabel(QStringLiteral("Columnas Mostradas")), 1, 0, 1, 2);
    counts->addWidget(new QLabel(QStringLiteral("Primera")), 2, 0);
    counts->addWidget(EPrimera2, 2, 1);
    counts->addWidget(new QLabel(QStringLiteral("Ultima")), 3, 0);
    counts->addWidget(EUltima2, 3, 1);
    counts->addWidget(new QLabel(QStringLiteral("Mejor reducción encontrada:")), 4, 0);
    counts->addWidget(EMejorreduccion, 4, 1);

    const auto button = [](const char* name, const char* caption) {
        auto* b = new QPushButton(QString::fromUtf8(caption));
        b->setObjectName(name);
        b->setAutoDefault(false);
        return b;
    };
    auto* next = button("BSiguiente2", "Siguientes");
    auto* first = button("BAnterior2", "1ª");
    auto* save = button("Button1", "Guardar Columnas");
    auto* percent = button("Button2", "Ver %");
    connect(next, &QPushButton::clicked, this, &TFvisualizar2::BSiguiente2Click);
    connect(first, &QPushButton::clicked, this, &TFvisualizar2::BAnterior2Click);
    connect(save, &QPushButton::clicked, this, &TFvisualizar2::Button1Click);
    connect(percent, &QPushButton::clicked, this, &TFvisualizar2::Button2Click);
    // The set of buttons setWorkRunning enables and disables together.
    m_commands = {next, first, save, percent};
    connect(&principal, &TFprincipal::busyChanged, this, &TFvisualizar2::setWorkRunning);

    // Result figures of the reduction, filled by the reducers: per line the
    // percentage of survivors whose best prize it is, then for each lower
    // prize its hits and the least and most columns giving it. The hit
    // columns line up from line to line: 13 first, then 12, 11 and 10.
    auto* result = new QGridLayout;
    result->addWidget(new QLabel(QStringLiteral("%         Aciert          Col.")), 0, 0, 1, 6);
    result->addWidget(figure("Eal14"), 1, 0);
    result->addWidget(new QLabel(QStringLiteral("14")), 1, 1);
    auto* one = new QLabel(QStringLiteral("1"));
    one->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    result->addWidget(one, 1, 2);
    struct Line {
        const char* percent;
        int firstHits; // hits of its first pair of boxes; pairs follow down to 10
        std::vector<const char*> boxes;
    };
    const Line lines[] = {
        {"Ede13",
         13,
         {"Emin13B", "Emax13B", "Emin12B", "Emax12B", "Emin11B", "Emax11B", "Emin10B", "Emax10B"}},
        {"Edit1", 12, {"Emin12", "Emax12", "Emin11", "Emax11", "Emin10", "Emax10"}},
        {"Label14", 11, {"Emin11C", "EMax11C", "EMin10C", "EMax10C"}},
        {"Label17", 10, {"Label20", "Label21"}},
        {"Label23", 0, {}},
    };
    int row = 2;
    for (const Line& l : lines) {
        QLineEdit* percent = figure(l.percent);
        // The "Sin Premio" line has no hit boxes, so its single box is widened and spans seven
        // grid columns.
        const bool none = std::string_view(l.percent) == "Label23";
        if (none) percent->setFixedWidth(220); // the "Sin Premio" line
        result->addWidget(percent, row, 0, 1, none ? 7 : 1);
        for (std::size_t i = 0; i < l.boxes.size(); i += 2) {
            // Worked numbers: for the "Edit1" line firstHits is 12, so pairs i=0,2,4 give hits 12,
            // 11, 10 at grid columns 4, 7, 10, each followed by its least and most boxes; 13 would
            // sit at column 1, so equal hits line up down the grid.
            const int hits = l.firstHits - static_cast<int>(i / 2);
            const int column = 1 + 3 * (13 - hits);
            auto* label = new QLabel(QString::number(hits));
            // named after its line, so it hides and shows with it
            label->setObjectName(QStringLiteral("%1_%2").arg(l.percent).arg(hits));
            result->addWidget(label, row, column);
            result->addWidget(figure(l.boxes[i]), row, column + 1);
            result->addWidget(figure(l.boxes[i + 1]), row, column + 2);
        }
        ++row;
    }
    // Kept only in the layout; showReduction finds it by this name.
    auto* ListBox2 = new QListWidget;
    ListBox2->setObjectName("ListBox2");
    ListBox2->setMaximumHeight(80);
    result->addWidget(ListBox2, row++, 0, 1, 13);
    // Reset to "0" whenever the dialog closes or finishes.
    edtExterna = figure("edtExterna");
    edtExterna->setText(QStringLiteral("0"));
    result->addWidget(new QLabel(QStringLiteral("Externas")), row, 0);
    result->addWidget(edtExterna, row, 1);

    auto* side = new QVBoxLayout;
    side->addLayout(counts);
    side->addWidget(next);
    side->addWidget(first);
    side->addWidget(save);
    side->addWidget(percent);
    side->addStretch();
    auto* top = new QHBoxLayout;
    top->addWidget(MVisualizar2, 1);
    top->addLayout(side);
    sb = new QStatusBar;
    sb->setObjectName("sb");
    sb->setSizeGripEnabled(false);
    auto* v = new QVBoxLayout(this);
    v->addLayout(top);
    v->addLayout(result);
    v->addWidget(sb);
}

void TFvisualizar2::setChosen(const QStringList& columns) {
    ListBox1->clear();
    ListBox1->addItems(columns);
}

// The notes are shown in green even when there is no evaluation. With a null evaluation only the
// percentage box of each line is cleared; the least and most boxes and the lines' visibility stay
// as they were.
void TFvisualizar2::showReduction(const PrizeEvaluation* e, const QStringList& notes) {
    const auto set = [this](const char* name, const QString& text) {
        if (auto* edit = findChild<QLineEdit*>(name)) edit->setText(text);
    };
    // a line's hit labels ("Edit1_12" ...) go with its percentage box
    const auto show = [this](std::initializer_list<const char*> names, bool visible) {
        for (const char* name : names) {
            if (auto* w = findChild<QWidget*>(name)) w->setVisible(visible);
            // Hit labels are named "<line>_<hits>" in the constructor, so trying 10 to 13 reaches
            // every label of the named line.
            for (int hits = 10; hits <= 13; ++hits)
                if (auto* l = findChild<QLabel*>(QStringLiteral("%1_%2").arg(name).arg(hits)))
                    l->setVisible(visible);
        }
    };
    // ListBox2 always exists because the constructor creates it, so the lookup is not checked.
    auto* list = findChild<QListWidget*>("ListBox2");
    list->clear();
    for (const QString& n : notes) {
        auto* item = new QListWidgetItem(n, list);
        item->setForeground(QColor(0, 128, 0));
    }
    if (!e) {
        for (const char* name : {"Eal14", "Ede13", "Edit1", "Label14", "Label17", "Label23"})
            set(name, QString());
        return;
    }
    const ReductionPercentages p = reductionPercentages(*e);
    const auto range = [&](int cls, int k, const char* lo, const char* hi) {
        // Ranges are indexed by class and prize, both counted from 1 here; r[0] goes to the least
        // box and r[1] to the most.
        const auto& r =
            e->ranges[static_cast<std::size_t>(cls - 1)][static_cast<std::size_t>(k - 1)];
        set(lo, QString::number(r[0]));
        set(hi, QString::number(r[1]));
    };
    set("Eal14", qs(p.p14));
    set("Ede13", qs(p.p13));
    range(1, 1, "Emin13B", "Emax13B");
    range(1, 2, "Emin12B", "Emax12B");
    range(1, 3, "Emin11B", "Emax11B");
    range(1, 4, "Emin10B", "Emax10B");
    set("Edit1", qs(p.p12));
    range(2, 2, "Emin12", "Emax12");
    range(2, 3, "Emin11", "Emax11");
    range(2, 4, "Emin10", "Emax10");
    // The 14 and 13 lines are never hidden here; each lower line shows only when its class has
    // survivors.
    show({"Edit1", "Emin12", "Emax12", "Emin11", "Emax11", "Emin10", "Emax10"}, e->classes[2] > 0);
    set("Label14", qs(p.p11));
    range(3, 3, "Emin11C", "EMax11C");
    range(3, 4, "EMin10C", "EMax10C");
    show({"Label14", "Emin11C", "EMax11C", "EMin10C", "EMax10C"}, e->classes[3] > 0);
    set("Label17", qs(p.p10));
    range(4, 4, "Label20", "Label21");
    show({"Label17", "Label20", "Label21"}, e->classes[4] != 0);
    set("Label23", qs(p.none));
    show({"Label23"}, e->classes[5] != 0);
}

// Clears the memo and the paging state so the next page request starts again from the first row.
void TFvisualizar2::resetPaging() {
    MVisualizar2->clear();
    paging.reset();
}

void TFvisualizar2::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // The sign percentages are computed once on each show; Button2Click later displays them
    // without recomputing.
    ReducedSignPercentages = reducedSignPercentages(m_store);
    // Shows the page at the current paging state; after resetPaging that is the first one.
    BSiguiente2Click();
}

void TFvisualizar2::done(int result) {
    edtExterna->setText(QStringLiteral("0"));
    QDialog::done(result);
}

void TFvisualizar2::closeEvent(QCloseEvent* event) {
    edtExterna->setText(QStringLiteral("0"));
    QDialog::closeEvent(event);
}

void TFvisualizar2::setWorkRunning(bool running) {
    m_workRunning = running;
    for (QPushButton* b : m_commands)
        b->setEnabled(!running);
}

void TFvisualizar2::BSiguiente2Click() {
    // Also reached from showEvent and the finished connections, so busy work blocks those paths
    // too.
    if (m_workRunning) return; // the rows are being rewritten
    styleColumnMemo(MVisualizar2, m_principal.ColumnFontName);
    placeBeside(*this, m_principal, 148, 75);
    std::vector<std::string> chosen;
    for (int i = 0; i < ListBox1->count(); ++i)
        chosen.push_back(ss(ListBox1->item(i)->text()));
    // the total is what the page lists and the save writes, columns from
    // outside the survivors included
    const ViewerPage p = nextReducedPage(
        chosen, OutsideSaved ? savedChosenCount(m_store, chosen) : chosenCount(m_store), paging);
    setMemoLines(MVisualizar2, p.lines);
    ETotalColumnas2->setText(QString::number(p.total));
    EPrimera2->setText(QString::number(p.first));
    EUltima2->setText(QString::number(p.last));
    EMejorreduccion->setText(QString::number(m_store.BestReduction));
}

void TFvisualizar2::BAnterior2Click() {
    // "1ª" rewinds the paging and shows the first page.
    paging.reset();
    BSiguiente2Click();
}

void TFvisualizar2::Button1Click() {
    if (m_workRunning) return;
    // The pleno code is asked for before the file name; cancelling either writes nothing.
    const std::optional<std::string> pleno = askPlenoCode(this);
    if (!pleno) return;
    const QString file = Dialogs::saveFileName(this, QStringLiteral("Guardar Columnas"), QString(),
                                               QStringLiteral("TXT|*.txt"));
    if (file.isEmpty() || !mayWriteOutput(this, toPath(file), m_sources)) return;
    sb->showMessage(QStringLiteral("Grabando..."));
    try {
        // columns a reducer took from outside the survivors carry no mark in
        // the reduction list: they follow the marked ones, as listed
        std::vector<std::string> listed;
        for (int i = 0; i < ListBox1->count(); ++i)
            listed.push_back(ListBox1->item(i)->text().toStdString());
        // The marked columns come first and the outside ones, in list order, are appended to them;
        // both go out in one write.
        writeFileAtomic(
            toPath(file),
            chosenColumnBytes(m_store, *pleno, ReductionOrdered, savingProgress(sb)) +
                (OutsideSaved ? chosenOutsideBytes(m_store, listed, *pleno) : std::string()));
    } catch (const FileError& e) {
        // On failure ReductionOrdered stays set, so only a completed save clears it.
        sb->clearMessage();
        Dialogs::message(this, "Error: " + qs(e.what()));
        return;
    }
    sb->clearMessage();
    ReductionOrdered = false;
}

void TFvisualizar2::Button2Click() {
    // The window deletes itself on close; its fixture-memo provider is read when the window needs
    // it, not now.
    auto* window = new TFrmPorcentajes(m_principal, m_principal.ColumnFontName,
                                       [this] { return m_principal.fixtureMemo(); });
    window->setAttribute(Qt::WA_DeleteOnClose);
    window->showPercentages(ReducedSignPercentages);
    // back from the window, the viewer shows its next page
    connect(window, &QDialog::finished, this, &TFvisualizar2::BSiguiente2Click);
    window->open();
}

bool TFvisualizar2::eventFilter(QObject* watched, QEvent* event) {
    // Only F2 pressed in the memo is consumed; every other event goes on to the base filter.
    if (watched == MVisualizar2 && event->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent*>(event)->key() == Qt::Key_F2) {
        showSummary();
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

void TFvisualizar2::showSummary() {
    // The ordered-columns dialog is shared and reused. A single-shot connection ensures each F2
    // adds exactly one next-page step, which is dropped after the first finished signal.
    setMemoLines(m_ordered.memo(), chosenSummary(m_store, StageQuota1, StageQuota2));
    // back from the summary, the viewer shows its next page
    connect(&m_ordered, &QDialog::finished, this, &TFvisualizar2::BSiguiente2Click,
            Qt::SingleShotConnection);
    m_ordered.open();
}

} // namespace trivenca::ui
