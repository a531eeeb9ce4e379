#pragma once

#include <QObject>
#include <QString>

#include <array>
#include <functional>

#include "conditions/ConditionSettings.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QSpinBox;
class QTabWidget;
class QWidget;

namespace trivenca::ui {

class Cell;
class ClickableLabel;

using BoxGrid = std::array<std::array<QCheckBox*, 3>, kMatches>;
using EditGrid = std::array<std::array<QLineEdit*, 3>, kMatches>;

// The condition controls of the main window's two page controls. The flags
// of the clickable cells live in the settings struct the main window owns;
// the other controls are read into it by collect() and set from it by
// display().
class ConditionTabs : public QObject {
    Q_OBJECT
public:
    ConditionTabs(QTabWidget* pageControl1, QTabWidget* pageControl2, ConditionSettings& settings,
                  QObject* parent = nullptr);

    // Controls -> settings (flags are already there).
    void collect();
    // Settings -> every control, colours of the cells included.
    void display();
    // Shows the valuation tables again (after the run changed them).
    void displayValuations();

    // Drawings of the columns that survived the last run before the drawing
    // filter; the list of drawings that would give 13 hits uses them.
    void setDrawingPresent(const std::array<std::uint8_t, kDrawingSlots>& present) {
        m_present = present;
    }
    void BtBal13Click();

    // How a table's valuation file is asked for (tests script the dialog).
    std::function<QString()> askValuationFile;

private:
    void buildGeneral(QWidget* page);
    void buildInterruptions(QWidget* page);
    void buildRuns(QWidget* page);
    void buildSymmetries(QWidget* page);
    void buildGroups(QWidget* page);
    void buildBaseColumns(QWidget* page);
    void buildRelated(QWidget* page);
    void buildValuations(QWidget* page);
    void buildFigures(QWidget* page);
    void buildDrawings(QWidget* page);
    void buildFormats(QWidget* page);

    Cell* countCell(const QString& name, int count, std::uint8_t* slot);
    QWidget* countRow(const QString& label, const QString& prefix, std::uint8_t* flags, int cells,
                      const QString& separator = {});
    QWidget* boxGrid(const QString& title, BoxGrid& grid,
                     const std::function<QString(int, int)>& name);
    void sumsChanged(int table, bool sums);
    void loadValuationFile(int table);
    void paintCells();

    ConditionSettings& m_s;
    std::array<std::uint8_t, kDrawingSlots> m_present{};
    QList<QPair<Cell*, std::uint8_t*>> m_countCells;
    QList<QPair<Cell*, int>> m_drawingCells;

    std::array<QLineEdit*, kMatches> m_symmetry{};
    std::array<BoxGrid, 3> m_groupBoxes{};
    std::array<std::array<QSpinBox*, 6>, 3> m_groupBounds{};
    std::array<BoxGrid, 4> m_baseBoxes{};
    std::array<std::array<QSpinBox*, 2>, 4> m_baseBounds{};
    std::array<BoxGrid, 4> m_relatedBoxes{};
    QCheckBox* cbColRel = nullptr;
    std::array<EditGrid, 3> m_valuationEdits{};
    std::array<std::array<QSpinBox*, 2>, 3> m_valuationBounds{};
    std::array<QCheckBox*, 3> m_sums{};
    std::array<ClickableLabel*, 3> m_titlePanels{};
    std::array<QLabel*, 3> m_secondPanels{};
    QLabel* Label54 = nullptr;
    std::array<QCheckBox*, 15> m_pairFigureBoxes{};
    QCheckBox* cbPares = nullptr;
    std::array<QCheckBox*, 7> m_trioFigureBoxes{};
    QCheckBox* cbTrios = nullptr;
    QCheckBox* CBdibujo = nullptr;
    QListWidget* Lbal13 = nullptr;
};

} // namespace trivenca::ui
