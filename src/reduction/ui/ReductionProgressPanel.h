#pragma once

#include <QWidget>

#include <cstdint>

class QLabel;
class QLineEdit;

namespace trivenca {
struct BruteForceProgress;
} // namespace trivenca

namespace trivenca::ui {

// The progress of a reduction run from the main window, shown below its
// forecast: attempts (or seconds) against the budget, the best and the last
// attempt of a "Fuerza Bruta" run, and the status line of every method. The
// main window hosts it and keeps the run; the panel keeps the bookkeeping of
// what it shows (the budget spent, the progress bar's length).
class ReductionProgressPanel : public QWidget {
    Q_OBJECT
public:
    explicit ReductionProgressPanel(QWidget* parent = nullptr);

    // The status line (LabelEstado); a new text is announced by statusShown.
    void setStatus(const QString& text);
    // A run without counters (progressive differences, optimal reduction).
    void startWithoutCounters(const QString& status);
    // A "Fuerza Bruta" run: the budget in seconds or attempts; gives the
    // progress bar's length.
    int startBruteForce(int budget, bool timeBudget, int budgetSetting, const QString& status);
    // A report of the running "Fuerza Bruta" search; gives the progress bar's
    // value.
    int showProgress(const BruteForceProgress& progress, int radius);
    // The counter of a time budget, once a second unless the budget is spent.
    void tick(int counter);
    // What the run left: its best and its last attempt.
    void showEnd(std::int32_t best, std::int32_t lastChosen);
    // Hides the panel and clears the status line.
    void finish();

signals:
    void statusShown(const QString& text);

private:
    QWidget* m_boxes = nullptr;
    QLabel* m_status = nullptr;
    QLabel* m_counterLabel = nullptr; // "Segundos" or "Intentos"
    QLineEdit* Edit1 = nullptr;
    QLineEdit* Edit2 = nullptr;
    QLineEdit* Edit3 = nullptr;
    QLineEdit* Edit4 = nullptr;
    bool m_off = false; // budget spent: Edit1 shows "OFF"
    int m_barMax = 1;   // the progress bar's maximum during a "Fuerza Bruta" run
};

// The status line of a "Fuerza Bruta" search.
QString searchStatus(int wanted, int radius, int percent);

} // namespace trivenca::ui
