/*
 * A modal dialog edits the points rules as a table of kRows rows and five text columns: field,
 * from, to, points and own value. A new rule is typed in the fields above the table and added
 * after the last row that holds a field, and deleting a rule shifts the rows below it up. Guardar
 * and Cargar write and read the rules file under m_camino. The table is the only store of the
 * rules: rules() reads it back, and m_count follows the rows filled by setRules, add and delete.
 */
#include "simulation/ui/FrmPuntos.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include "common/ProgramFolder.h"
#include "common/TextFile.h"
#include "ui/Dialogs.h"
#include "ui/Text.h"

namespace trivenca::ui {

namespace {
// The table has a fixed number of rows, and no rule adds more.
const int kRows = static_cast<int>(kMaxPointsRules);
const char* kHeadings[] = {"CAMPO", "INICIAL", "FINAL", "PUNTOS", "VALOR(S/N)"};
} // namespace

FrmPuntos::FrmPuntos(QWidget* parent, const std::filesystem::path& camino)
    : QDialog(parent), m_camino(camino) {
    setObjectName("FrmPuntos");
    setWindowTitle(QStringLiteral("Puntos"));
    setModal(true);

    cbCampo = new QComboBox;
    cbCampo->setObjectName("cbCampo");
    cbCampo->setEditable(true);
    cbCampo->setMinimumContentsLength(10);
    // The entry fields start as a range from 0 to 99999 with 0 points and N for the own value.
    const auto edit = [](const char* name, const char* text) {
        auto* e = new QLineEdit(QString::fromUtf8(text));
        e->setObjectName(name);
        e->setFixedWidth(80);
        return e;
    };
    edtInicial = edit("edtInicial", "0");
    edtFinal = edit("edtFinal", "99999");
    edtPuntos = edit("edtPuntos", "0");
    edtPropioValor = edit("edtPropioValor", "N");
    edtPropioValor->setFixedWidth(40);
    edtPropioValor->setToolTip(QString::fromUtf8(
        "Si ponemos S cogemos el propio valor del campo apra sumarlo como puntos"));
    // Typing S in the own-value field sets the points to 0 once Enter is pressed or the field
    // loses focus.
    connect(edtPropioValor, &QLineEdit::editingFinished, this, &FrmPuntos::edtPropioValorExit);

    const auto button = [this](const char* name, const char* caption, const char* hint) {
        auto* b = new QPushButton(QString::fromUtf8(caption));
        b->setObjectName(name);
        b->setToolTip(QString::fromUtf8(hint));
        // With autoDefault off, these buttons do not become the one that Enter presses inside the
        // dialog.
        b->setAutoDefault(false);
        return b;
    };
    auto* add = button("BitBtn1", "Añadir", "Añade la regla de los campos de arriba");
    auto* del = button("BitBtn2", "Borrar", "Borra la regla seleccionada");
    auto* save = button("btnGuardar", "Guardar", "Guarda las reglas en ficheros\\puntos.txt");
    auto* load = button("BitBtn3", "Cargar", "Carga las reglas de ficheros\\puntos.txt");
    connect(add, &QPushButton::clicked, this, &FrmPuntos::BitBtn1Click);
    connect(del, &QPushButton::clicked, this, &FrmPuntos::BitBtn2Click);
    connect(save, &QPushButton::clicked, this, &FrmPuntos::btnGuardarClick);
    connect(load, &QPushButton::clicked, this, &FrmPuntos::BitBtn3Click);

    auto* newRule = new QGridLayout;
    newRule->addWidget(new QLabel(QStringLiteral("Campo")), 0, 0);
    newRule->addWidget(new QLabel(QStringLiteral("Desde")), 0, 1);
    newRule->addWidget(new QLabel(QStringLiteral("Hasta")), 0, 2);
    newRule->addWidget(new QLabel(QStringLiteral("Puntos")), 0, 3);
    newRule->addWidget(new QLabel(QStringLiteral("Valor(S/N)")), 0, 4);
    newRule->addWidget(cbCampo, 1, 0);
    newRule->addWidget(edtInicial, 1, 1);
    newRule->addWidget(edtFinal, 1, 2);
    newRule->addWidget(edtPuntos, 1, 3);
    newRule->addWidget(edtPropioValor, 1, 4);
    newRule->addWidget(add, 1, 5);
    newRule->setColumnStretch(6, 1);

    sgPuntos = new QTableWidget(kRows, 5);
    sgPuntos->setObjectName("sgPuntos");
    for (int c = 0; c < 5; ++c)
        sgPuntos->setHorizontalHeaderItem(c, new QTableWidgetItem(QString::fromUtf8(kHeadings[c])));
    sgPuntos->setSelectionBehavior(QAbstractItemView::SelectRows);
    sgPuntos->setSelectionMode(QAbstractItemView::SingleSelection);
    sgPuntos->verticalHeader()->setDefaultSectionSize(20);
    sgPuntos->setColumnWidth(0, 110);
    for (int c = 1; c < 5; ++c)
        sgPuntos->setColumnWidth(c, 85);
    sgPuntos->setMinimumSize(110 + 4 * 85 + 50, kRows * 20 + 30);
    // Every cell gets an item, so the table starts with an empty text in each cell.
    for (int r = 0; r < kRows; ++r)
        setRow(r, {});

    auto* files = new QHBoxLayout;
    files->addWidget(del);
    files->addStretch(1);
    files->addWidget(load);
    files->addWidget(save);
    auto* box = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    box->button(QDialogButtonBox::Ok)->setObjectName("btnOK");
    box->button(QDialogButtonBox::Cancel)->setObjectName("btnCancel");
    connect(box, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(box, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(newRule);
    layout->addWidget(sgPuntos, 1);
    layout->addLayout(files);
    layout->addWidget(box);
}

void FrmPuntos::setFields(const std::vector<std::string>& names) {
    cbCampo->clear();
    for (const auto& n : names)
        cbCampo->addItem(qs(n));
}

// Each call puts new items into all five cells, so the row's earlier text is fully replaced.
void FrmPuntos::setRow(int r, const PointsRule& rule) {
    const std::string* texts[] = {&rule.campo, &rule.inicial, &rule.final_, &rule.puntos,
                                  &rule.valor};
    for (int c = 0; c < 5; ++c)
        sgPuntos->setItem(r, c, new QTableWidgetItem(qs(*texts[c])));
}

PointsRule FrmPuntos::row(int r) const {
    const auto cell = [this, r](int c) {
        const QTableWidgetItem* i = sgPuntos->item(r, c);
        // A cell without an item reads as an empty text.
        return i ? ss(i->text()) : std::string();
    };
    return {cell(0), cell(1), cell(2), cell(3), cell(4)};
}

// Rules keep their table order; an empty row between two filled ones is skipped, and reading goes
// on past it.
std::vector<PointsRule> FrmPuntos::rules() const {
    std::vector<PointsRule> out;
    for (int r = 0; r < kRows; ++r) {
        PointsRule rule = row(r);
        if (!rule.campo.empty()) out.push_back(std::move(rule));
    }
    return out;
}

// Clears the whole table first, then packs the rules from row 0 without gaps. Rules with no field
// are skipped, and any beyond kRows are dropped without a message, leaving the caller to report
// them.
void FrmPuntos::setRules(const std::vector<PointsRule>& rules) {
    m_count = 0;
    for (int r = 0; r < kRows; ++r)
        setRow(r, {});
    for (const PointsRule& rule : rules)
        if (!rule.campo.empty() && m_count < kRows) setRow(m_count++, rule);
}

void FrmPuntos::BitBtn1Click() {
    if (cbCampo->currentText().isEmpty()) {
        Dialogs::message(this, QStringLiteral("Campos vacíos"));
        cbCampo->setFocus();
        return;
    }
    // A rule typed straight into the grid counts as well: the new one goes
    // after the last row that holds a field.
    int last = kRows;
    // last ends one past the last filled row: with rows 0 and 3 filled it is 4, so the new rule
    // goes in row 4 and rows 1 and 2 stay empty.
    while (last > 0 && row(last - 1).campo.empty())
        --last;
    // A filled last row refuses the rule even when rows above it are empty.
    if (last >= kRows) {
        Dialogs::message(this, QStringLiteral("Sólo caben 19 reglas; borre una antes de añadir "
                                              "otra."));
        return;
    }
    setRow(last, {ss(cbCampo->currentText()), ss(edtInicial->text()), ss(edtFinal->text()),
                  ss(edtPuntos->text()), ss(edtPropioValor->text())});
    m_count = last + 1;
}

void FrmPuntos::BitBtn2Click() {
    // currentRow is -1 with nothing selected; a selection at or past last is an empty row and is
    // ignored.
    const int selected = sgPuntos->currentRow();
    int last = kRows;
    while (last > 0 && row(last - 1).campo.empty())
        --last;
    if (selected < 0 || selected >= last) return;
    // Each row below the selected one moves up by one, then the old last row is cleared: deleting
    // row 1 of four filled rows moves rows 2 and 3 to 1 and 2 and empties row 3.
    for (int r = selected; r + 1 < last; ++r)
        setRow(r, row(r + 1));
    setRow(last - 1, {});
    m_count = last - 1;
}

void FrmPuntos::edtPropioValorExit() {
    // Only a capital S clears the points; any other text leaves them as typed.
    if (edtPropioValor->text() == QStringLiteral("S")) edtPuntos->setText(QStringLiteral("0"));
}

void FrmPuntos::btnGuardarClick() {
    // The folder is made ready first, and a problem text stops the save.
    if (const std::string problem = ensureFicherosFolder(m_camino); !problem.empty()) {
        Dialogs::message(this, qs(problem));
        return;
    }
    try {
        // The table's rules are written as they stand, with empty rows already dropped by rules().
        writePointsFile(pointsFilePath(m_camino), rules());
    } catch (const PointsError& e) {
        Dialogs::message(this, qs(e.what()));
    } catch (const FileError& e) {
        Dialogs::message(this, QStringLiteral("No se ha poddo crear el fichero PUNTOS.TXT\n") +
                                   qs(e.what()));
    }
}

void FrmPuntos::BitBtn3Click() {
    std::size_t leftOut = 0;
    std::vector<PointsRule> loaded;
    try {
        // leftOut receives the number of rules from the file that did not fit.
        loaded = readPointsFile(pointsFilePath(m_camino), &leftOut);
    } catch (const FileError& e) {
        Dialogs::message(this, QStringLiteral("No se ha poddo crear el fichero PUNTOS.TXT\n") +
                                   qs(e.what()));
        // On a read error the table keeps its current rules.
        return;
    }
    // setRules replaces every row, so any rules not in the file are gone.
    setRules(loaded);
    if (leftOut > 0)
        Dialogs::message(this, QStringLiteral("Sólo caben 19 reglas: se han dejado fuera las %1 "
                                              "últimas del fichero.")
                                   .arg(leftOut));
}

} // namespace trivenca::ui
