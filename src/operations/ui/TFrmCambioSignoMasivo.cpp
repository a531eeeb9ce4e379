#include "operations/ui/TFrmCambioSignoMasivo.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStatusBar>
#include <QToolButton>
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
    auto* group = new QGroupBox(QStringLiteral("Ficheros"));
    auto* files = new QGridLayout(group);
    addFileRow(files, 0, "btnEntrada", QStringLiteral("Entrada:"), "lFicheroEntrada", m_input,
               false);
    addFileRow(files, 1, "btnSalida", QStringLiteral("Salida:"), "lFicheroSalida", m_output, true);
    files->setColumnStretch(1, 1);

    auto* values = new QGroupBox(QStringLiteral(" Valoración"));
    auto* vg = new QGridLayout(values);
    vg->setVerticalSpacing(1);
    auto* open = new QToolButton;
    open->setObjectName("sbAbrir");
    open->setText(QStringLiteral("..."));
    open->setToolTip(QStringLiteral("Cargar Valoraciones"));
    connect(open, &QToolButton::clicked, this, &TFrmCambioSignoMasivo::sbAbrirClick);
    m_lockWhileRunning << open;
    Label55 = new QLabel(QStringLiteral("(falta selecc.))"));
    Label55->setObjectName("Label55");
    vg->addWidget(open, 0, 0);
    vg->addWidget(Label55, 0, 1, 1, 3);
    vg->addWidget(new QLabel(QStringLiteral("1    X    2")), 1, 1, 1, 3);
    static const char* kSuffix[3] = {"1", "x", "2"};
    for (int m = 0; m < 15; ++m) {
        vg->addWidget(new QLabel(QString::number(m + 1)), m + 2, 0);
        for (int s = 0; s < 3; ++s) {
            const bool last = m == 14;
            auto* e = new QLineEdit(last ? QString(s == 0 ? "50" : "25") : QStringLiteral("0"));
            e->setObjectName(QStringLiteral("AP%1%2").arg(m + 1).arg(
                last && s == 1 ? QStringLiteral("X") : QString(kSuffix[s])));
            e->setMaximumWidth(44);
            m_values[static_cast<std::size_t>(m)][static_cast<std::size_t>(s)] = e;
            vg->addWidget(e, m + 2, s + 1);
            m_lockWhileRunning << e;
        }
    }
    vg->setRowStretch(17, 1); // spare height below the rows, not between them

    auto* kinds = new QGroupBox(QStringLiteral("Tipo"));
    auto* kl = new QVBoxLayout(kinds);
    rbTipo = new QButtonGroup(this);
    const QStringList items = {QStringLiteral("Cambios masivos"),
                               QStringLiteral("Generación al azar"),
                               QStringLiteral("Generar al azar controlado")};
    for (int i = 0; i < items.size(); ++i) {
        auto* r = new QRadioButton(items[i]);
        r->setObjectName(QStringLiteral("rbTipo%1").arg(i));
        rbTipo->addButton(r, i);
        kl->addWidget(r);
        m_lockWhileRunning << r;
    }
    rbTipo->button(0)->setChecked(true);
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
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(btnConfirmar);
    buttons->addWidget(BitBtn2);
    right->addLayout(buttons);
    auto* h = new QHBoxLayout;
    h->addWidget(values);
    h->addLayout(right, 1);
    auto* v = new QVBoxLayout(this);
    v->addLayout(h, 1);
    v->addWidget(bar);
    connect(btnConfirmar, &QPushButton::clicked, this, &TFrmCambioSignoMasivo::btnConfirmarClick);
    rbTipoClick();
}

void TFrmCambioSignoMasivo::rbTipoClick() {
    const bool change = rbTipo->checkedId() == 0;
    for (auto* w : m_randomOnly)
        w->setVisible(!change);
    for (auto* w : m_changeOnly)
        w->setVisible(change);
    fbFicheros->setVisible(change && cbMulti->isChecked());
    filesChanged();
}

void TFrmCambioSignoMasivo::cbMultiClick() {
    fbFicheros->setVisible(cbMulti->isChecked() && rbTipo->checkedId() == 0);
    fillFileList();
}

void TFrmCambioSignoMasivo::fillFileList() {
    fbFicheros->clear();
    if (m_input.isEmpty()) return;
    const QDir dir = QFileInfo(m_input).absoluteDir();
    for (const QString& name : dir.entryList({QStringLiteral("*.txt")}, QDir::Files, QDir::Name))
        fbFicheros->addItem(name);
}

void TFrmCambioSignoMasivo::filesChanged() {
    const bool change = rbTipo && rbTipo->checkedId() == 0;
    btnConfirmar->setEnabled(!running() && !m_output.isEmpty() && (!change || !m_input.isEmpty()));
    if (cbMulti && cbMulti->isChecked() && fbFicheros->count() == 0) fillFileList();
}

void TFrmCambioSignoMasivo::sbAbrirClick() {
    const QString file = Dialogs::openFileName(this, QStringLiteral("Cargar Valoraciones"),
                                               QString(), QStringLiteral("txt|*.txt|csv|*.csv|"));
    if (file.isEmpty()) return;
    try {
        const auto rows = readValuationFile(toPath(file), valuationLayout(15));
        Label55->setText(QFileInfo(file).fileName());
        for (std::size_t m = 0; m < 15; ++m)
            for (std::size_t s = 0; s < 3; ++s)
                m_values[m][s]->setText(qs(rows[m][s]));
    } catch (const FileError& e) {
        Dialogs::message(this, qs(e.what()));
    }
}

void TFrmCambioSignoMasivo::btnConfirmarClick() {
    MassChangeSettings s;
    s.mode = static_cast<MassChangeMode>(rbTipo->checkedId());
    for (std::size_t m = 0; m < 14; ++m)
        for (std::size_t k = 0; k < 3; ++k) {
            const auto v = parseDecimal(ss(m_values[m][k]->text()));
            if (!v) {
                Dialogs::message(this, QStringLiteral("'%1' no es un número (valoración del "
                                                      "partido %2).")
                                           .arg(m_values[m][k]->text())
                                           .arg(m + 1));
                return;
            }
            s.valuations[m][k] = *v;
        }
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
    if (const auto problem = massChangeProblem(s); !problem.empty()) {
        Dialogs::message(this, qs(problem));
        return;
    }
    s.seed = static_cast<std::uint64_t>(QDateTime::currentMSecsSinceEpoch());
    std::vector<std::filesystem::path> inputs;
    if (s.mode == MassChangeMode::Change) {
        if (cbMulti->isChecked()) {
            s.multiFile = true;
            const QDir dir = QFileInfo(m_input).absoluteDir();
            for (int i = 0; i < fbFicheros->count(); ++i)
                inputs.push_back(toPath(dir.filePath(fbFicheros->item(i)->text())));
        } else {
            inputs.push_back(toPath(m_input));
        }
    }
    Memo1->clear();
    const auto out = toPath(m_output);
    startWork(
        [s, inputs, out](RunControl& control) {
            ToolOutcome o;
            const auto log = runMassChange(s, inputs, out, control);
            o.stopped = !log;
            if (log) o.memo = *log;
            return o;
        },
        [this](const ToolOutcome& o) { setMemoLines(Memo1, o.memo); });
}

} // namespace trivenca::ui
