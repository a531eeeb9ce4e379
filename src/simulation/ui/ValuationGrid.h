#pragma once

#include <QGroupBox>
#include <QString>

#include <optional>

#include "simulation/PrizeModel.h"

class QLineEdit;
class QToolButton;

namespace trivenca::ui {

// A table of sign percentages: `rows` lines of "1", "X", "2" edits named
// prefix + match + sign (AP11 ... AP152), and the "Cargar Valoraciones"
// button that fills them from a valuation file.
class ValuationGrid : public QGroupBox {
    Q_OBJECT
public:
    ValuationGrid(const QString& title, const QString& prefix, const QString& buttonName, int rows,
                  const QString& one, const QString& other, QWidget* parent = nullptr);

    // The percentages; nullopt after telling the player which value is not a
    // number.
    std::optional<Percents> percents();
    QLineEdit* edit(int match, int sign) const { return m_edits[match][sign]; }
    // Reads a valuation file of 15 lines into the edits; false when no file
    // was chosen or it could not be read.
    bool load();

signals:
    void loaded();

private:
    int m_rows;
    QLineEdit* m_edits[15][3] = {};
    QToolButton* m_open = nullptr;
};

} // namespace trivenca::ui
