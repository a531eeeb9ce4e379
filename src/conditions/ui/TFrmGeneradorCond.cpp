/*
 * Dialog that generates base columns and groups from a table of 1/X/2 valuations, and reports on
 * them. The "Generar" page holds fifteen rows of three valuation edits, which can be loaded from a
 * file, and five choices from 0 to 14; settings() gathers them all afresh on each call.
 * btnConfirmarClick runs generateConditions, passes the base columns and groups to the apply
 * callback, lists the result in Memo1 and then builds the report. BitBtn1Click builds the report
 * alone on the "Informe" page, reading the money settings and the fixture anew each time.
 */
#include "conditions/ui/TFrmGeneradorCond.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include "common/Numbers.h"
#include "common/TextFile.h"
#include "common/ValuationFile.h"
#include "ui/ColumnMemo.h"
#include "ui/Dialogs.h"
#include "ui/Text.h"

namespace trivenca::ui {

TFrmGeneradorCond::TFrmGeneradorCond(QWidget& parent, const ProgramSettings& settings,
                                     std::function<std::vector<std::string>()> fixtureMemo,
                                     ApplyGenerated apply)
    : QDialog(&parent), m_programSettings(settings), m_fixtureMemo(std::move(fixtureMemo)),
      m_apply(std::move(apply)) {
    setObjectName("FrmGeneradorCond");
    setWindowTitle(QStringLiteral("Generador de Condiciones"));
    setModal(true);
    PageControl1 = new QTabWidget;
    PageControl1->setObjectName("PageControl1");

    auto* generate = new QWidget;
    auto* row = new QHBoxLayout(generate);
    auto* table = new QGroupBox(QStringLiteral(" Valoración"));
    auto* grid = new QGridLayout(table);
    grid->setSpacing(1);
    grid->addWidget(new QLabel(QStringLiteral("1    X    2")), 0, 1, 1, 3, Qt::AlignCenter);
    // Fifteen rows of three edits, defaulting to 50, 25 and 25. Names use a lowercase x, as in
    // "AP1x", except row 15, which uses "AP151", "AP15X", "AP152".
    for (int r = 1; r <= 15; ++r) {
        grid->addWidget(new QLabel(QString::number(r)), r, 0);
        for (int s = 0; s < 3; ++s) {
            const QChar letter = r == 15 ? QChar("1X2"[s]) : QChar("1x2"[s]);
            auto* e = new QLineEdit(s == 0 ? QStringLiteral("50") : QStringLiteral("25"));
            e->setObjectName(QStringLiteral("AP%1%2").arg(r).arg(letter));
            e->setFixedWidth(40);
            m_values[static_cast<std::size_t>(r - 1)][static_cast<std::size_t>(s)] = e;
            grid->addWidget(e, r, 1 + s);
        }
    }
    auto* open = new QToolButton;
    open->setObjectName("sbAbrir");
    open->setToolTip(QStringLiteral("Cargar Valoraciones"));
    open->setText(QStringLiteral("..."));
    connect(open, &QToolButton::clicked, this, &TFrmGeneradorCond::sbAbrirClick);
    Label55 = new QLabel(QStringLiteral("(falta selecc.))"));
    Label55->setObjectName("Label55");
    grid->addWidget(open, 16, 0);
    grid->addWidget(Label55, 16, 1, 1, 3);
    row->addWidget(table);

    auto* right = new QVBoxLayout;
    auto* combos = new QGridLayout;
    // One choice box: where to store it, its object name, the captions before and after it, and
    // the number selected at start.
    struct Combo {
        QComboBox** target;
        const char* name;
        const char* caption;
        const char* after;
        int value;
    };
    const Combo list[] = {{&cbCBA, "cbCBA", "CBA:", "+ fijos", 14},
                          {&cbCBB, "cbCBB", "CBB:", "+ fijos", 7},
                          {&cbCBC, "cbCBC", "CBC:", "+ fijos", 4},
                          {&cbGRA, "cbGRA", "GRA:", "+ Unos", 5},
                          {&CBGRB, "CBGRB", "GRB:", "+ Var", 5}};
    int i = 0;
    for (const Combo& c : list) {
        auto* box = new QComboBox;
        box->setObjectName(c.name);
        // The items are the numbers 0 to 14, so an item's index equals its number and
        // setCurrentIndex(c.value) selects that value, e.g. 14 for CBA.
        for (int n = 0; n <= 14; ++n)
            box->addItem(QString::number(n));
        box->setCurrentIndex(c.value);
        *c.target = box;
        combos->addWidget(new QLabel(c.caption), i, 0);
        combos->addWidget(box, i, 1);
        combos->addWidget(new QLabel(c.after), i, 2);
        ++i;
    }
    right->addLayout(combos);
    Memo1 = new QPlainTextEdit;
    Memo1->setObjectName("Memo1");
    Memo1->setReadOnly(true);
    right->addWidget(Memo1, 1);
    auto* confirm = new QPushButton(QStringLiteral("Generar"));
    confirm->setObjectName("btnConfirmar");
    confirm->setAutoDefault(false);
    connect(confirm, &QPushButton::clicked, this, &TFrmGeneradorCond::btnConfirmarClick);
    cbSoloInf = new QCheckBox(QStringLiteral("Sólo Informe"));
    cbSoloInf->setObjectName("cbSoloInf");
    right->addWidget(cbSoloInf);
    right->addWidget(confirm);
    row->addLayout(right, 1);
    PageControl1->addTab(generate, QStringLiteral("Generar"));

    auto* report = new QWidget;
    auto* reportLayout = new QVBoxLayout(report);
    auto* create = new QPushButton(QStringLiteral("Crear Informe"));
    create->setObjectName("BitBtn1");
    create->setAutoDefault(false);
    connect(create, &QPushButton::clicked, this, &TFrmGeneradorCond::BitBtn1Click);
    reportLayout->addWidget(create, 0, Qt::AlignLeft);
    // Report table of 15 rows by 10 columns, the shape BitBtn1Click fills; column 0 is as wide as
    // thirty "x" characters, to fit the row captions.
    sg = new QTableWidget(15, 10);
    sg->setObjectName("sg");
    sg->horizontalHeader()->hide();
    sg->verticalHeader()->hide();
    sg->setEditTriggers(QAbstractItemView::NoEditTriggers);
    sg->setColumnWidth(
        0, fontMetrics().horizontalAdvance(QStringLiteral("xxxxxxxxxxxxxxxxxxxxxxxxxxxxxx")));
    for (int c = 1; c < 10; ++c)
        sg->setColumnWidth(c, 52);
    reportLayout->addWidget(sg, 1);
    Memo2 = new QPlainTextEdit;
    Memo2->setObjectName("Memo2");
    Memo2->setReadOnly(true);
    Memo2->setMaximumHeight(130);
    reportLayout->addWidget(Memo2);
    PageControl1->addTab(report, QStringLiteral("Informe"));

    auto* v = new QVBoxLayout(this);
    v->addWidget(PageControl1);
    resize(760, 560);
}

// Valuations are copied as text without parsing; the five choices are read from the numbers they
// show.
GeneratorSettings TFrmGeneradorCond::settings() const {
    GeneratorSettings s;
    for (std::size_t r = 0; r < 15; ++r)
        for (std::size_t k = 0; k < 3; ++k)
            s.values[r][k] = ss(m_values[r][k]->text());
    s.cba = cbCBA->currentText().toInt();
    s.cbb = cbCBB->currentText().toInt();
    s.cbc = cbCBC->currentText().toInt();
    s.gra = cbGRA->currentText().toInt();
    s.grb = CBGRB->currentText().toInt();
    return s;
}

// On a read error the message is shown and the edits and Label55 stay as they were. Otherwise
// Label55 shows the file name without its folder, and the fifteen rows replace the edits.
void TFrmGeneradorCond::sbAbrirClick() {
    const QString file = Dialogs::openFileName(this, QStringLiteral("Cargar Valoraciones"),
                                               QString(), QStringLiteral("txt|*.txt|csv|*.csv|"));
    if (file.isEmpty()) return;
    ValuationRows rows;
    try {
        rows = readValuationFile(toPath(file), valuationLayout(15));
    } catch (const FileError& e) {
        Dialogs::message(this, qs(e.what()));
        return;
    }
    Label55->setText(QFileInfo(file).fileName());
    for (std::size_t r = 0; r < 15; ++r)
        for (std::size_t k = 0; k < 3; ++k)
            m_values[r][k]->setText(qs(rows[r][k]));
}

void TFrmGeneradorCond::btnConfirmarClick() {
    // With "Sólo Informe" ticked, nothing is generated or applied: the report is built from the
    // current choices and its page is shown.
    if (cbSoloInf->isChecked()) {
        PageControl1->setCurrentIndex(1);
        BitBtn1Click();
        return;
    }
    // Memo1 is emptied first, so a generation that fails leaves it blank instead of showing an
    // older result.
    Memo1->clear();
    GeneratorResult r;
    try {
        r = generateConditions(settings());
    } catch (const GeneratorError& e) {
        Dialogs::message(this, qs(e.what()));
        return;
    }
    // The main window receives the columns and groups only when generation succeeded, and before
    // the report is built.
    m_apply(r.baseColumns, r.groups);
    setMemoLines(Memo1, r.lines);
    BitBtn1Click();
    PageControl1->setCurrentIndex(1);
}

void TFrmGeneradorCond::BitBtn1Click() {
    const ProgramSettings& ps = m_programSettings;
    PrizeSettings prizes;
    try {
        prizes = {moneyValue(ps, MoneyField::Takings), moneyValue(ps, MoneyField::Share14),
                  moneyValue(ps, MoneyField::BetPrice)};
    } catch (const SettingsError& e) {
        // The estimate needs these three; without them it would silently be 0.
        Dialogs::message(this, qs(e.what()));
        return;
    }
    // The fixture is fetched through the callback at this moment, so the report follows the main
    // window as it stands now.
    GeneratorReport rep;
    try {
        rep = generatorReport(settings(), m_fixtureMemo(), prizes);
    } catch (const GeneratorError& e) {
        Dialogs::message(this, qs(e.what()));
        return;
    }
    for (int r = 0; r < 15; ++r) {
        for (int c = 0; c < 10; ++c) {
            auto* item = new QTableWidgetItem(
                qs(rep.grid[static_cast<std::size_t>(r)][static_cast<std::size_t>(c)]));
            item->setTextAlignment((c == 0 ? Qt::AlignLeft : Qt::AlignHCenter) | Qt::AlignVCenter);
            // Column 4 of each data row is coloured by rank: "01" and "02" light yellow, "03" and
            // "04" light red, any other text green. Row 0 is left plain.
            if (r > 0 && c == 4) {
                const QString rank = item->text();
                if (rank == "01" || rank == "02")
                    item->setBackground(QColor(0xFF, 0xFF, 0x80));
                else if (rank == "03" || rank == "04")
                    item->setBackground(QColor(0xFF, 0x80, 0x80));
                else
                    item->setBackground(QColor(0x00, 0xFF, 0x80));
            }
            sg->setItem(r, c, item);
        }
    }
    setMemoLines(Memo2, rep.lines);
}

} // namespace trivenca::ui
