#pragma once

#include <QDialog>

#include <array>

#include "conditions/AnalysisReport.h"

class QLabel;
class QLineEdit;
class QTabWidget;
class QTableWidget;
class QFrame;

namespace trivenca::ui {

class Cell;

// "Análisis": how the survivors of the last run are spread over every
// quantity the conditions speak of.
class TFAnalisis : public QDialog {
    Q_OBJECT
public:
    // Placed beside `anchor` (the main window) each time it is shown.
    explicit TFAnalisis(QWidget& anchor);

    // Fills every grid and edit from an analysis.
    void showAnalysis(const ConditionAnalysis& analysis, const ConditionSettings& settings);

public slots:
    void BitBtn1Click();
    void BitBtn2Click();

signals:
    void drawingAnalysisRequested();

protected:
    void showEvent(QShowEvent* event) override;

private:
    static QTableWidget* grid(const char* name, const TextGrid& shape);
    static void fill(QTableWidget* table, const TextGrid& cells);

    QWidget& m_anchor;
    QTabWidget* PageControl1 = nullptr;
    QTabWidget* PageControl2 = nullptr;
    QFrame* Panel1 = nullptr;
    std::array<QTableWidget*, 7> m_counts{};
    std::array<QTableWidget*, 7> m_percent{};
    std::array<TextGrid, 7> m_grids;
    QLabel* Label2 = nullptr;
    std::array<QLabel*, 3> m_modeLabels{};
    std::array<std::array<QLineEdit*, 2>, 3 * 3 + 4 + 3> m_ranges{};
    std::array<std::array<QLineEdit*, 3>, kMatches> m_shares{};
};

// "Análisis de dibujos.": survivors per drawing; clicking drawings adds
// their survivors up.
class TFanalisisDibujo : public QDialog {
    Q_OBJECT
public:
    explicit TFanalisisDibujo(QWidget& anchor);
    void setCounts(const std::array<std::int64_t, kDrawingSlots>& counts);

protected:
    void showEvent(QShowEvent* event) override;

private:
    QWidget& m_anchor;
    QList<Cell*> m_cells;
    QLineEdit* Edit1 = nullptr;
    std::int64_t m_total = 0;
};

} // namespace trivenca::ui
