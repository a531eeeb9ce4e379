/*
 * Builds a group box holding rows of three line edits for sign percentages, reads them back as
 * checked numbers, and fills them from a valuation file. percents() walks the edits match by match
 * and sign by sign, and stops at the first bad value, telling the player and putting focus on that
 * edit. load() asks for a file, reads it with a 15-line layout and copies its first m_rows rows
 * into the edits. It then emits loaded, which updates every label made by makeFileLabel.
 */
#include "simulation/ui/ValuationGrid.h"

#include <QFileInfo>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>

#include "common/Numbers.h"
#include "common/TextFile.h"
#include "common/ValuationFile.h"
#include "ui/Dialogs.h"
#include "ui/Text.h"

namespace trivenca::ui {

// rows must be at most 15, the size of m_edits. Row 0 of the layout holds the sign headers, and
// match m sits on layout row m+1, with its number in column 0 and the 1, X and 2 edits in columns
// 1 to 3. With prefix "AP", match 1 and sign X, the object name becomes "AP1X".
ValuationGrid::ValuationGrid(const QString& title, const QString& prefix, const QString& buttonName,
                             int rows, const QString& one, const QString& other, QWidget* parent)
    : QGroupBox(title, parent), m_rows(rows) {
    auto* g = new QGridLayout(this);
    g->setSpacing(1);
    g->setContentsMargins(4, 4, 4, 4);
    const char* signs[] = {"1", "X", "2"};
    for (int s = 0; s < 3; ++s)
        g->addWidget(new QLabel(QString::fromLatin1(signs[s])), 0, s + 1, Qt::AlignCenter);
    for (int m = 0; m < rows; ++m) {
        g->addWidget(new QLabel(QString::number(m + 1)), m + 1, 0);
        for (int s = 0; s < 3; ++s) {
            // The "1" column starts with `one` and the X and 2 columns with `other`.
            auto* e = new QLineEdit(s == 0 ? one : other);
            e->setObjectName(prefix + QString::number(m + 1) + QString::fromLatin1(signs[s]));
            e->setFixedWidth(38);
            m_edits[m][s] = e;
            g->addWidget(e, m + 1, s + 1);
        }
    }
    g->setColumnStretch(4, 1); // edits next to their match numbers
    m_open = new QToolButton;
    m_open->setObjectName(buttonName);
    m_open->setText(QStringLiteral("Cargar Valoraciones"));
    m_open->setToolTip(QStringLiteral("Cargar Valoraciones"));
    // The button spans columns 0 to 3 below the last match row.
    g->addWidget(m_open, rows + 1, 0, 1, 4);
    connect(m_open, &QToolButton::clicked, this, &ValuationGrid::load);
}

std::optional<Percents> ValuationGrid::percents() {
    Percents p{};
    const char* signs[] = {"1", "X", "2"};
    for (int m = 0; m < m_rows; ++m)
        for (int s = 0; s < 3; ++s) {
            // Each edit passes two checks: first that its text parses as a decimal, then the range
            // check on the same text. Only a value that passes both is stored.
            const auto v = parseDecimal(ss(m_edits[m][s]->text()));
            if (!v) {
                Dialogs::message(this, QStringLiteral("%1: el valor '%2' del partido %3 (%4) no "
                                                      "es un número.")
                                           .arg(title().trimmed(), m_edits[m][s]->text())
                                           .arg(m + 1)
                                           .arg(QString::fromLatin1(signs[s])));
                m_edits[m][s]->setFocus();
                // An early return discards the values read so far, so the caller never gets a
                // partly filled table.
                return std::nullopt;
            }
            if (valuationOutOfRange(ss(m_edits[m][s]->text()))) {
                Dialogs::message(this, qs(valuationRangeMessage(
                                           ss(title().trimmed()) + ", partido " +
                                               std::to_string(m + 1) + ", signo " + signs[s],
                                           "", ss(m_edits[m][s]->text()))));
                m_edits[m][s]->setFocus();
                return std::nullopt;
            }
            p[m][s] = *v;
        }
    return p;
}

bool ValuationGrid::load() {
    const QString file = Dialogs::openFileName(this, QStringLiteral("Cargar Valoraciones"),
                                               QString(), QStringLiteral("txt|*.txt|csv|*.csv|"));
    // An empty name means the dialog was cancelled; the edits are left as they were.
    if (file.isEmpty()) return false;
    ValuationRows rows;
    try {
        // Only FileError is caught here; on it the edits stay unchanged and no loaded signal is
        // sent.
        rows = readValuationFile(toPath(file), valuationLayout(15));
    } catch (const FileError& e) {
        Dialogs::message(this, qs(e.what()));
        return false;
    }
    // Only the first m_rows rows of the file reach the edits; any later rows are ignored.
    for (int m = 0; m < m_rows; ++m)
        for (int s = 0; s < 3; ++s)
            m_edits[m][s]->setText(qs(rows[m][s]));
    emit loaded(file);
    return true;
}

QLabel* ValuationGrid::makeFileLabel(const QString& objectName) {
    auto* label = new QLabel(QStringLiteral("(falta selecc.))"));
    label->setObjectName(objectName);
    // The label is the connection's context, so the connection ends when the label is deleted.
    connect(this, &ValuationGrid::loaded, label,
            [label](const QString& file) { label->setText(QFileInfo(file).fileName()); });
    return label;
}

} // namespace trivenca::ui
