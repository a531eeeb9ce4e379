#pragma once

#include <QGroupBox>
#include <QString>

#include <optional>

#include "simulation/PrizeModel.h"

class QLabel;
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
    // A new label named `objectName` that reads "(falta selecc.))" until a
    // file is loaded and then that file's name without its folder; the caller
    // lays it out.
    QLabel* makeFileLabel(const QString& objectName);

signals:
    // `file` is the full path of the file just loaded.
    void loaded(const QString& file);

private:
    int m_rows;
    QLineEdit* m_edits[15][3] = {};
    QToolButton* m_open = nullptr;
};

} // namespace trivenca::ui
