/*
 * A window for the Pleno tool. It shows a valuation box of 14 rows of 1/X/2 edits, a 4×4 grid of
 * goal edits, the three criteria and, for criterion 1 only, a sort checkbox and an
 * assignment-order choice. Opening a valuation file fills these edits. Confirming reads them back
 * as texts, checks them with setPlenoNumbers and runs runPleno through startWork, then shows memo1
 * and memo2 in the two memos. Confirm needs both files and loaded valuations, except under
 * criterion 2, which needs no valuations.
 */
#include "pleno/ui/TFrmGestionPleno.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "common/TextFile.h"
#include "ui/ColumnMemo.h"
#include "ui/Dialogs.h"
#include "ui/Text.h"

namespace trivenca::ui {

TFrmGestionPleno::TFrmGestionPleno(QWidget& parent, const QString& fontName)
    : FileToolWindow(parent, "FrmGestionPleno", QStringLiteral("Gestión Pleno 15 Goles")) {
    auto* group = makeFilesGroup();
    // a new input gives back the sort box a count run took away
    connect(group->findChild<QPushButton*>("btnEntrada"), &QPushButton::clicked, this, [this] {
        // With no input file chosen, the sort lock stays in place.
        if (m_input.isEmpty()) return;
        m_sortLocked = false;
        filesChanged();
    });
    m_valuation = makeValuationBox(
        [](int, int s) { return s == 0 ? QStringLiteral("50") : QStringLiteral("25"); },
        [this] { sbAbrirClick(); });
    auto* goals = new QGroupBox(QStringLiteral(" Goles"));
    auto* gg = new QGridLayout(goals);
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) {
            auto* e = new QLineEdit;
            // Edits are named APG11 to APG44, row number first, then column.
            e->setObjectName(QStringLiteral("APG%1%2").arg(r + 1).arg(c + 1));
            e->setMaximumWidth(50);
            m_goals[static_cast<std::size_t>(r)][static_cast<std::size_t>(c)] = e;
            gg->addWidget(e, r, c);
            m_lockWhileRunning << e;
        }
    // The window starts in two-row mode, with goal rows 3 and 4 hidden.
    showGoalRows(false);

    auto* criteria = new QGroupBox(QStringLiteral(" Criterio selección columnas "));
    rgCriterio = addChoices(criteria, "rgCriterio",
                            {QStringLiteral("Por probabilidad acumulada"),
                             QStringLiteral("Por cantidad de columnas"),
                             QStringLiteral("Al fichero salida el mismo pleno que la entrada")});
    connect(rgCriterio, &QButtonGroup::idClicked, this, &TFrmGestionPleno::rgCriterioClick);
    cbOrdenarColumnas =
        new QCheckBox(QStringLiteral("Ordenar columnas previamente por Probabilidad"));
    cbOrdenarColumnas->setObjectName("cbOrdenarColumnas");
    cbOrdenarColumnas->setChecked(true);
    GroupBox5 = new QGroupBox(QStringLiteral("Orden asignación pleno"));
    GroupBox5->setObjectName("GroupBox5");
    auto* ol = new QHBoxLayout(GroupBox5);
    rbProbabilidad = new QRadioButton(QStringLiteral("Más a menos probable"));
    rbProbabilidad->setObjectName("rbProbabilidad");
    rbProbabilidad->setChecked(true);
    rbInversa = new QRadioButton(QStringLiteral("Menos a más probable"));
    rbInversa->setObjectName("rbInversa");
    ol->addWidget(rbProbabilidad);
    ol->addWidget(rbInversa);
    m_lockWhileRunning << GroupBox5;

    Memo1->setFont(columnFont(fontName));
    Memo1->setMinimumSize(200, 150);
    Memo2 = makeMemo("Memo2");
    Memo2->setFont(columnFont(fontName));
    Memo2->setMinimumSize(200, 150);
    auto* memos = new QHBoxLayout;
    memos->addWidget(Memo1, 1);
    memos->addWidget(Memo2, 1);

    auto* right = new QVBoxLayout;
    right->addWidget(group);
    right->addWidget(goals);
    right->addWidget(criteria);
    right->addWidget(cbOrdenarColumnas);
    right->addWidget(GroupBox5);
    right->addLayout(memos, 1);
    finishBeside(m_valuation.box, right);
    connect(btnConfirmar, &QPushButton::clicked, this, &TFrmGestionPleno::btnConfirmarClick);
    // Run once so the criterion-dependent widgets and the confirm button match the initial choice.
    rgCriterioClick();
}

void TFrmGestionPleno::showGoalRows(bool four) {
    // Rows 1 and 2 are always shown; only rows 3 and 4 depend on the layout.
    for (std::size_t r = 2; r < 4; ++r)
        for (auto* e : m_goals[r])
            e->setVisible(four);
}

void TFrmGestionPleno::rgCriterioClick() {
    Memo1->clear();
    Memo2->clear();
    // Id 1 is the column-count criterion. Only that criterion shows the sort box and the order
    // group, and it hides Memo2.
    const bool byCount = rgCriterio->checkedId() == 1;
    // Every criterion change turns sorting back on.
    cbOrdenarColumnas->setChecked(true);
    cbOrdenarColumnas->setVisible(byCount);
    GroupBox5->setVisible(byCount);
    Memo2->setVisible(!byCount);
    filesChanged();
}

void TFrmGestionPleno::filesChanged() {
    cbOrdenarColumnas->setEnabled(!m_sortLocked);
    const bool files = !m_input.isEmpty() && !m_output.isEmpty();
    // Criterion 2 copies codes from the input, so it runs without valuations.
    btnConfirmar->setEnabled(!running() && files &&
                             (m_valuationsLoaded || rgCriterio->checkedId() == 2));
}

void TFrmGestionPleno::sbAbrirClick() {
    const bool chosen = loadValuations(m_valuation, [this](const std::filesystem::path& file) {
        const auto t = readPlenoValuations(file);
        for (std::size_t m = 0; m < 14; ++m)
            for (std::size_t s = 0; s < 3; ++s)
                m_valuation.values[m][s]->setText(qs(t.signs[m][s]));
        // rows 3 and 4 keep what an earlier four-row file left in them
        for (std::size_t r = 0; r < (t.fourRows ? 4u : 2u); ++r)
            for (std::size_t c = 0; c < 4; ++c)
                m_goals[r][c]->setText(qs(t.goals[r][c]));
        m_fourRows = t.fourRows;
        showGoalRows(m_fourRows);
        m_valuationsLoaded = true;
    });
    // Button state is refreshed only when a valuation file was actually chosen.
    if (chosen) filesChanged();
}

void TFrmGestionPleno::btnConfirmarClick() {
    Memo1->clear();
    Memo2->clear();
    PlenoSettings s;
    // This cast relies on the button ids 0, 1 and 2 matching the PlenoCriterion values.
    s.criterion = static_cast<PlenoCriterion>(rgCriterio->checkedId());
    s.sortColumns = cbOrdenarColumnas->isChecked();
    s.leastLikelyFirst = rbInversa->isChecked();
    if (s.criterion != PlenoCriterion::CopyFromInput) {
        PlenoValuationTexts t;
        for (std::size_t m = 0; m < 14; ++m)
            for (std::size_t k = 0; k < 3; ++k)
                t.signs[m][k] = ss(m_valuation.values[m][k]->text());
        t.fourRows = m_fourRows;
        // All four goal rows are copied even in two-row mode. setPlenoNumbers then reads only rows
        // 1 and 2, so stale text in the hidden rows is ignored.
        for (std::size_t r = 0; r < 4; ++r)
            for (std::size_t c = 0; c < 4; ++c)
                t.goals[r][c] = ss(m_goals[r][c]->text());
        try {
            setPlenoNumbers(s, t);
        } catch (const std::invalid_argument& e) {
            Dialogs::message(this, qs(e.what()));
            return;
        }
    }
    if (s.criterion == PlenoCriterion::ColumnCount) {
        // A count run locks the sort box until a new input file is chosen, which the btnEntrada
        // handler in the constructor undoes.
        m_sortLocked = true;
        cbOrdenarColumnas->setEnabled(false);
    }
    const auto in = toPath(m_input), out = toPath(m_output);
    startWork(
        [in, out, s](RunControl& control) {
            ToolOutcome o;
            const auto r = runPleno(in, out, s, control);
            o.stopped = r.stopped;
            o.memo = r.memo1;
            o.memo2 = r.memo2;
            o.finalMessage = "proceso finalizado";
            return o;
        },
        [this, s](const ToolOutcome& o) {
            // Both memos are filled from the outcome, and criterion 2 shows its totals and
            // not-found count in Memo2.
            setMemoLines(Memo1, o.memo);
            setMemoLines(Memo2, o.memo2);
            if (s.criterion == PlenoCriterion::CopyFromInput) Memo2->show();
        });
}

} // namespace trivenca::ui
