/*
 * Either redraws the signs of column files from valuations of 1, X and 2 per match, or generates
 * files of columns at random, freely or under control, depending on the Tipo choice. The valuation
 * box holds 15 rows, which are filled by default or from a valuation file. rbTipoClick shows the
 * widgets of the chosen mode, and in change mode cbMulti swaps the single input for a list of the
 * .txt files in the input's folder. filesChanged refills that list whenever it no longer matches
 * the input's folder. btnConfirmarClick checks the valuations of 14 matches and the generation
 * counts, seeds from the clock and runs runMassChange in the background, with its log going into
 * Memo1.
 */
#include "operations/ui/TFrmCambioSignoMasivo.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "common/Numbers.h"
#include "common/ValuationFile.h"
#include "operations/MassChange.h"
#include "ui/ColumnMemo.h"
#include "ui/Dialogs.h"
#include "ui/Text.h"

namespace trivenca::ui {

TFrmCambioSignoMasivo::TFrmCambioSignoMasivo(QWidget& parent, const QString& fontName)
    : FileToolWindow(parent, "FrmCambioSignoMasivo", QStringLiteral("  Cambio Signo Masivo")) {
    auto* group = makeFilesGroup();
    // all zero: each match keeps the sign it has
    m_valuation = makeValuationBox(
        [](int m, int s) { return m == 14 ? QString(s == 0 ? "50" : "25") : QStringLiteral("0"); },
        [this] { sbAbrirClick(); });

    auto* kinds = new QGroupBox(QStringLiteral("Tipo"));
    // Choice ids are taken as 0 for mass change. btnConfirmarClick casts the id straight to
    // MassChangeMode, so the order of these three texts must follow that enum.
    rbTipo = addChoices(kinds, "rbTipo",
                        {QStringLiteral("Cambios masivos"), QStringLiteral("Generación al azar"),
                         QStringLiteral("Generar al azar controlado")});
    connect(rbTipo, &QButtonGroup::idClicked, this, &TFrmCambioSignoMasivo::rbTipoClick);

    cbMulti = new QCheckBox(QStringLiteral("MultiFichero"));
    cbMulti->setObjectName("cbMulti");
    connect(cbMulti, &QCheckBox::toggled, this, &TFrmCambioSignoMasivo::cbMultiClick);
    m_lockWhileRunning << cbMulti;
    fbFicheros = new QListWidget;
    fbFicheros->setObjectName("fbFicheros");
    fbFicheros->setMinimumHeight(110);
    fbFicheros->hide();
    connect(fbFicheros, &QListWidget::itemClicked, this,
            [this](QListWidgetItem* item) { delete fbFicheros->takeItem(fbFicheros->row(item)); });
    auto* note1 =
        new QLabel(QStringLiteral("Si los 3 valores son cero, se deja el signo que\ntenga "
                                  "el partido originalmente"));
    auto* note2 = new QLabel(QStringLiteral("Click para quitar fichero"));
    // m_changeOnly widgets show only in change mode, and m_randomOnly widgets only in the two
    // generation modes.
    m_changeOnly << note1 << note2 << cbMulti;

    edtColGenerar = new QLineEdit(QStringLiteral("100"));
    edtColGenerar->setObjectName("edtColGenerar");
    edtNumFicheros = new QLineEdit(QStringLiteral("25"));
    edtNumFicheros->setObjectName("edtNumFicheros");
    auto* colsLabel = new QLabel(QStringLiteral("Cols:"));
    auto* filesLabel = new QLabel(QStringLiteral("Nº Fich."));
    m_randomOnly << colsLabel << edtColGenerar << filesLabel << edtNumFicheros;
    m_lockWhileRunning << edtColGenerar << edtNumFicheros;
    auto* counts = new QHBoxLayout;
    counts->addWidget(colsLabel);
    counts->addWidget(edtColGenerar);
    counts->addWidget(filesLabel);
    counts->addWidget(edtNumFicheros);

    auto* logs = new QGroupBox(QStringLiteral(" Logs"));
    auto* ll = new QVBoxLayout(logs);
    Memo1->setFont(columnFont(fontName));
    Memo1->setMinimumSize(260, 120);
    ll->addWidget(Memo1);

    auto* right = new QVBoxLayout;
    right->addWidget(group);
    right->addWidget(kinds);
    right->addLayout(counts);
    right->addWidget(note1);
    right->addWidget(cbMulti);
    right->addWidget(fbFicheros);
    right->addWidget(note2);
    right->addWidget(logs, 1);
    finishBeside(m_valuation.box, right);
    connect(btnConfirmar, &QPushButton::clicked, this, &TFrmCambioSignoMasivo::btnConfirmarClick);
    // Sets the first visibility of each mode's widgets and, through filesChanged, the confirm
    // button.
    rbTipoClick();
}

void TFrmCambioSignoMasivo::rbTipoClick() {
    const bool change = rbTipo->checkedId() == 0;
    for (auto* w : m_randomOnly)
        w->setVisible(!change);
    for (auto* w : m_changeOnly)
        w->setVisible(change);
    // The list shows only when change mode and MultiFichero are both on.
    fbFicheros->setVisible(change && cbMulti->isChecked());
    filesChanged();
}

void TFrmCambioSignoMasivo::cbMultiClick() {
    fbFicheros->setVisible(cbMulti->isChecked() && rbTipo->checkedId() == 0);
    // Refills on every toggle, unchecking included, so checking again always starts from the
    // folder's full list.
    fillFileList();
}

// Empties the list and m_listFolder, and leaves them empty when no input is set. Otherwise it
// lists the regular *.txt files of the input's folder sorted by name, remembers that folder, and
// stores each full path under Qt::UserRole for the run.
void TFrmCambioSignoMasivo::fillFileList() {
    fbFicheros->clear();
    m_listFolder.clear();
    if (m_input.isEmpty()) return;
    const QDir dir = QFileInfo(m_input).absoluteDir();
    m_listFolder = dir.absolutePath();
    // each entry keeps its whole path: the run reads the files listed, not
    // files of the same name in whatever folder the input is in by then
    for (const QString& name : dir.entryList({QStringLiteral("*.txt")}, QDir::Files, QDir::Name)) {
        auto* item = new QListWidgetItem(name, fbFicheros);
        item->setData(Qt::UserRole, dir.absoluteFilePath(name));
    }
}

void TFrmCambioSignoMasivo::filesChanged() {
    // rbTipo and cbMulti start as nullptr and are built during the constructor, so both are tested
    // before use.
    const bool change = rbTipo && rbTipo->checkedId() == 0;
    // Generation modes need only an output, while change mode also needs an input.
    btnConfirmar->setEnabled(!running() && !m_output.isEmpty() && (!change || !m_input.isEmpty()));
    // a list of another folder than the input's is never run
    if (cbMulti && cbMulti->isChecked() &&
        (fbFicheros->count() == 0 ||
         m_listFolder != QFileInfo(m_input).absoluteDir().absolutePath()))
        fillFileList();
}

void TFrmCambioSignoMasivo::sbAbrirClick() {
    // Reads a 15-row valuation file and writes all 15 × 3 values into the box as text.
    loadValuations(m_valuation, [this](const std::filesystem::path& file) {
        const auto rows = readValuationFile(file, valuationLayout(15));
        for (std::size_t m = 0; m < 15; ++m)
            for (std::size_t s = 0; s < 3; ++s)
                m_valuation.values[m][s]->setText(qs(rows[m][s]));
    });
}

void TFrmCambioSignoMasivo::btnConfirmarClick() {
    MassChangeSettings s;
    s.mode = static_cast<MassChangeMode>(rbTipo->checkedId());
    // Only the first 14 rows are read here; the 15th row is not part of
    // MassChangeSettings::valuations.
    for (std::size_t m = 0; m < 14; ++m)
        for (std::size_t k = 0; k < 3; ++k) {
            // Each value must first parse as a decimal and then pass valuationOutOfRange. The
            // first failing cell stops everything with a message naming its match.
            const auto v = parseDecimal(ss(m_valuation.values[m][k]->text()));
            if (!v) {
                Dialogs::message(this, QStringLiteral("'%1' no es un número (valoración del "
                                                      "partido %2).")
                                           .arg(m_valuation.values[m][k]->text())
                                           .arg(m + 1));
                return;
            }
            if (const std::string text = ss(m_valuation.values[m][k]->text());
                valuationOutOfRange(text)) {
                Dialogs::message(this, qs(valuationRangeMessage("Valoración del partido " +
                                                                    std::to_string(m + 1) +
                                                                    ", signo " + "1X2"[k],
                                                                "", text)));
                return;
            }
            s.valuations[m][k] = *v;
        }
    // Cols and Nº Fich. are checked only when generating, and must both be integers of 1 or more.
    // Change mode ignores their text.
    if (s.mode != MassChangeMode::Change) {
        const auto cols = parseInteger(ss(edtColGenerar->text()));
        const auto files = parseInteger(ss(edtNumFicheros->text()));
        if (!cols || !files || *cols < 1 || *files < 1) {
            Dialogs::message(this, QStringLiteral("Escriba en Cols y Nº Fich. números enteros de 1 "
                                                  "o más."));
            return;
        }
        s.columns = *cols;
        s.files = *files;
    }
    // massChangeProblem returns an empty string when the settings are acceptable, and its text is
    // shown otherwise.
    if (const auto problem = massChangeProblem(s); !problem.empty()) {
        Dialogs::message(this, qs(problem));
        return;
    }
    // The current time in milliseconds becomes the seed, so each run draws differently.
    s.seed = static_cast<std::uint64_t>(QDateTime::currentMSecsSinceEpoch());
    std::vector<std::filesystem::path> inputs;
    // Generation modes get no input paths. Change mode takes either every path still in the list
    // or only m_input.
    if (s.mode == MassChangeMode::Change) {
        if (cbMulti->isChecked()) {
            s.multiFile = true;
            for (int i = 0; i < fbFicheros->count(); ++i)
                inputs.push_back(toPath(fbFicheros->item(i)->data(Qt::UserRole).toString()));
        } else {
            inputs.push_back(toPath(m_input));
        }
    }
    Memo1->clear();
    const auto out = toPath(m_output);
    startWork(
        [s, inputs, out](RunControl& control) {
            ToolOutcome o;
            const auto result = runMassChange(s, inputs, out, control);
            o.stopped = result.stopped;
            // The stop text comes from the result only when the run stopped.
            if (o.stopped) o.stopMessage = massChangeStopText(result);
            o.memo = result.log;
            return o;
        },
        [this](const ToolOutcome& o) { setMemoLines(Memo1, o.memo); });
}

} // namespace trivenca::ui
