/*
 * Combines column files with one of six operations chosen by radio buttons: union without repeats,
 * difference, concatenation, intersection, cutting a range of the first file, or splitting it into
 * parts. Any operation may add a pleno sign taken from edtPleno. filesChanged runs again on every
 * radio toggle, because whether the second file is required depends on the operation.
 * btnConfirmarClick checks only the numbers the chosen operation uses, then runs runAlgebra in the
 * background and puts its summary into Memo1.
 */
#include "operations/ui/TFrmAlgebra.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "common/Numbers.h"
#include "operations/Algebra.h"
#include "ui/ColumnMemo.h"
#include "ui/Dialogs.h"
#include "ui/Text.h"

namespace trivenca::ui {

TFrmAlgebra::TFrmAlgebra(QWidget& parent)
    : FileToolWindow(parent, "FrmAlgebra", QStringLiteral("Algebra")) {
    auto* files = new QGridLayout;
    // Row 0 is the first input (m_input), row 1 the second (m_input2) and row 2 the output. The
    // last argument is true only for the output row.
    addFileRow(files, 0, "btnEntrada", QStringLiteral("Columnas_1"), "lFicheroEntrada", m_input,
               false);
    addFileRow(files, 1, "BitBtn1", QStringLiteral("Columnas_2"), "lbFicheroEntrada2", m_input2,
               false);
    addFileRow(files, 2, "btnSalida", QStringLiteral("Salida:"), "lFicheroSalida", m_output, true);
    files->setColumnStretch(1, 1);
    const auto radio = [](const char* name, const QString& text) {
        auto* r = new QRadioButton(text);
        r->setObjectName(name);
        return r;
    };
    rbEliminarRep = radio("rbEliminarRep", QStringLiteral("Sumar Columnas, quitando Repetidas"));
    // Union starts checked. All six buttons share the group box as their parent, so Qt keeps
    // exactly one of them checked.
    rbEliminarRep->setChecked(true);
    rbResta = radio("rbResta", QStringLiteral("Combinación 1 - Combinación 2"));
    rbSumar = radio("rbSumar", QStringLiteral("Sumar Combinaciones"));
    rbComunes = radio("rbComunes", QStringLiteral("Seleccionar Comunes"));
    rbCortar = radio("rbCortar", QStringLiteral("Cortar Fichero"));
    rbTrocear = radio("rbTrocear", QStringLiteral("Trocear"));
    const auto edit = [](const char* name, const QString& text) {
        auto* e = new QLineEdit(text);
        e->setObjectName(name);
        e->setMaximumWidth(90);
        return e;
    };
    edtDesde = edit("edtDesde", QStringLiteral("1"));
    edtHasta = edit("edtHasta", QStringLiteral("4782969"));
    edtPartes = edit("edtPartes", QStringLiteral("1"));
    edtPleno = edit("edtPleno", QStringLiteral("21"));
    // The pleno sign takes at most two characters and is upper-cased while the user types.
    edtPleno->setMaxLength(2);
    connect(edtPleno, &QLineEdit::textEdited, this, [this](const QString& t) {
        // setText moves the cursor to the end, so its position is saved and restored. That lets
        // the user type in the middle of the text.
        const int pos = edtPleno->cursorPosition();
        edtPleno->setText(t.toUpper());
        edtPleno->setCursorPosition(pos);
    });
    auto* ops = new QGroupBox(QStringLiteral("Operación"));
    auto* og = new QGridLayout(ops);
    og->addWidget(rbEliminarRep, 0, 0, 1, 3);
    og->addWidget(rbResta, 1, 0, 1, 3);
    og->addWidget(rbSumar, 2, 0, 1, 3);
    og->addWidget(rbComunes, 3, 0, 1, 3);
    og->addWidget(rbCortar, 4, 0);
    og->addWidget(edtDesde, 4, 1);
    og->addWidget(edtHasta, 4, 2);
    og->addWidget(rbTrocear, 5, 0);
    og->addWidget(new QLabel(QStringLiteral("Indicar partes")), 5, 1);
    og->addWidget(edtPartes, 5, 2);
    auto* v = new QVBoxLayout(this);
    v->addLayout(files);
    v->addWidget(ops);
    v->addLayout(
        labelledRow(QStringLiteral("Añadir al final el Pleno\nal 15 con el signo:"), edtPleno));
    v->addWidget(makeResultGroup(380, 140), 1);
    finishColumn(v);
    // These inputs take no edits while a job runs.
    for (QWidget* w :
         std::initializer_list<QWidget*>{rbEliminarRep, rbResta, rbSumar, rbComunes, rbCortar,
                                         rbTrocear, edtDesde, edtHasta, edtPartes, edtPleno})
        m_lockWhileRunning << w;
    // Any toggle may change whether the second file is needed, so the confirm button is checked
    // again.
    for (auto* r : {rbEliminarRep, rbResta, rbSumar, rbComunes, rbCortar, rbTrocear})
        connect(r, &QRadioButton::toggled, this, &TFrmAlgebra::filesChanged);
    connect(btnConfirmar, &QPushButton::clicked, this, &TFrmAlgebra::btnConfirmarClick);
    filesChanged();
}

void TFrmAlgebra::filesChanged() {
    // cutting and splitting need no second file
    const bool second = !(rbCortar->isChecked() || rbTrocear->isChecked());
    // Example: with "Cortar Fichero" checked and both the input and the output set, confirm is
    // enabled even though m_input2 is empty.
    btnConfirmar->setEnabled(!running() && !m_input.isEmpty() && !m_output.isEmpty() &&
                             (!second || !m_input2.isEmpty()));
}

void TFrmAlgebra::btnConfirmarClick() {
    AlgebraSettings s;
    // The chain falls through to Split when none of the first five buttons is checked.
    s.operation = rbEliminarRep->isChecked() ? AlgebraOperation::Union
                  : rbResta->isChecked()     ? AlgebraOperation::Difference
                  : rbSumar->isChecked()     ? AlgebraOperation::Concatenation
                  : rbComunes->isChecked()   ? AlgebraOperation::Intersection
                  : rbCortar->isChecked()    ? AlgebraOperation::Cut
                                             : AlgebraOperation::Split;
    // The pleno is passed on trimmed and upper-cased. An empty field gives an empty string.
    s.pleno = ss(edtPleno->text().trimmed().toUpper());
    const auto number = [](QLineEdit* e) { return parseInteger(ss(e->text())); };
    const auto from = number(edtDesde), to = number(edtHasta), parts = number(edtPartes);
    // Desde and Hasta are checked only for Cut, and Indicar partes only for Split, which must be
    // at least 1. Cut's range is checked for being integers, not for its order.
    if (s.operation == AlgebraOperation::Cut && (!from || !to)) {
        Dialogs::message(this, QStringLiteral("Escriba números enteros en Desde y Hasta."));
        return;
    }
    if (s.operation == AlgebraOperation::Split && (!parts || *parts < 1)) {
        Dialogs::message(this,
                         QStringLiteral("Escriba en Indicar partes un número entero de 1 o más."));
        return;
    }
    // Fields the operation does not check fall back to 1. Example: Union with Hasta set to "abc"
    // runs with to = 1.
    s.from = from.value_or(1);
    s.to = to.value_or(1);
    s.parts = parts.value_or(1);
    Memo1->clear();
    const auto in1 = toPath(m_input), in2 = toPath(m_input2), out = toPath(m_output);
    startWork(
        [s, in1, in2, out](RunControl& control) {
            ToolOutcome o;
            const auto run = runAlgebra(
                in1, usesSecondFile(s.operation) ? in2 : std::filesystem::path(), out, s, control);
            o.stopped = run.stopped;
            o.memo = run.summary;
            o.finalMessage = "Proceso Finalizado";
            return o;
        },
        [this](const ToolOutcome& o) { setMemoLines(Memo1, o.memo); });
}

} // namespace trivenca::ui
