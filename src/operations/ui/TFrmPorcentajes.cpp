/*
 * A modal, read-only dialog that shows for each match the share of 1, X and 2 over the columns of
 * a file picked with "...", or percentages handed in through showPercentages. The fixture lines
 * are fetched from m_fixtureMemo each time, so they match the fixture as it is at that moment.
 * Each show applies the column font again and places the dialog beside the anchor widget.
 */
#include "operations/ui/TFrmPorcentajes.h"

#include <QCheckBox>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QToolButton>
#include <QVBoxLayout>

#include "common/ColumnFile.h"
#include "common/TextFile.h"
#include "operations/Percentages.h"
#include "ui/ColumnMemo.h"
#include "ui/Dialogs.h"
#include "ui/Placement.h"
#include "ui/Text.h"

namespace trivenca::ui {

TFrmPorcentajes::TFrmPorcentajes(QWidget& anchor, const QString& fontName,
                                 std::function<std::vector<std::string>()> fixtureMemo)
    : QDialog(&anchor), m_anchor(anchor), m_fontName(fontName),
      m_fixtureMemo(std::move(fixtureMemo)) {
    setObjectName("FrmPorcentajes");
    setWindowTitle(QStringLiteral("Porcentajes"));
    setModal(true);
    auto* label = new QLabel(QStringLiteral("Seleccionar Fichero:"));
    label->setObjectName("Label1");
    auto* choose = new QToolButton;
    choose->setObjectName("SpeedButton1");
    choose->setText(QStringLiteral("..."));
    connect(choose, &QToolButton::clicked, this, &TFrmPorcentajes::SpeedButton1Click);
    lbNombre = new QLabel;
    lbNombre->setObjectName("lbNombre");
    cbBoleto = new QCheckBox(QStringLiteral("Capturar Boleto"));
    cbBoleto->setObjectName("cbBoleto");
    // The fixture lines are added to a chosen file's percentages only while this box is checked,
    // which it is at the start.
    cbBoleto->setChecked(true);
    m = new QPlainTextEdit;
    m->setObjectName("m");
    m->setReadOnly(true);
    m->setLineWrapMode(QPlainTextEdit::NoWrap);
    m->setMinimumSize(460, 300);
    auto* bar = new QHBoxLayout;
    bar->addWidget(label);
    bar->addWidget(choose);
    bar->addWidget(lbNombre, 1);
    bar->addWidget(cbBoleto);
    auto* v = new QVBoxLayout(this);
    v->addLayout(bar);
    v->addWidget(m, 1);
}

void TFrmPorcentajes::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // The font is applied on every show, so a change to the referenced font name takes effect the
    // next time the dialog opens.
    m->setFont(columnFont(m_fontName));
    placeBeside(*this, m_anchor, 148, 75);
}

void TFrmPorcentajes::showPercentages(const SignPercentages& pct) {
    // Unlike SpeedButton1Click, this always includes the fixture lines, whatever cbBoleto says.
    setMemoLines(m, percentageLines(pct, m_fixtureMemo()));
}

void TFrmPorcentajes::SpeedButton1Click() {
    const QString file = Dialogs::openFileName(this, QStringLiteral("Seleccionar Fichero"),
                                               QString(), QStringLiteral("txt|*.txt"));
    if (file.isEmpty()) return; // nothing chosen: nothing to compute
    lbNombre->setText(QFileInfo(file).fileName());
    // The memo is cleared before reading, so a file that fails to read leaves it empty, with the
    // new name still shown.
    m->clear();
    std::vector<std::string> lines;
    try {
        lines = readColumnLines(toPath(file));
    } catch (const FileError& e) {
        Dialogs::message(this, qs(e.what()));
        return;
    }
    const auto memo = cbBoleto->isChecked() ? m_fixtureMemo() : std::vector<std::string>{};
    setMemoLines(m, percentageLines(signPercentages(lines), memo));
}

} // namespace trivenca::ui
