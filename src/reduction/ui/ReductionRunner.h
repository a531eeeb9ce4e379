#pragma once

#include <QObject>
#include <QStringList>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "common/ColumnStore.h"
#include "conditions/ConditionSettings.h"
#include "ui/HostedRun.h"

class QLabel;
class QTimer;
class QWidget;

namespace trivenca {
struct BruteForceOutcome;
struct BruteForceProgress;
struct PrizeEvaluation;
} // namespace trivenca

namespace trivenca::ui {

class ReductionProgressPanel;
class Tdialogo;
class TFrmCristalizador;

// What the main window's reduction takes from it besides the run itself.
struct ReductionLinks {
    RunHost host;
    ColumnStore* store = nullptr;
    // The main window's conditions as its tabs hold them (UI thread).
    std::function<ConditionSettings()> conditions;
    // After the run's condition pass: the survivors' count for the counter panel.
    std::function<void(std::int32_t)> conditioned;
    // The reduced viewer: the chosen columns with their figures (none when
    // not asked for) and the lines of its notes, on the first page.
    std::function<void(const std::vector<std::string>& chosen,
                       std::shared_ptr<const PrizeEvaluation> evaluation, const QStringList& notes)>
        showReduced;
    // The ordered listing of a progressive reduction; `closed` runs when its
    // window closes.
    std::function<void(const std::vector<std::string>& listing, std::function<void()> closed)>
        showOrdered;
    // Whether the reduced viewer's file follows an ordering until first saved.
    std::function<void(bool)> setOrdered;
    // Whether the reduced viewer's save also writes the listed columns that
    // are not marked survivors.
    std::function<void(bool)> setOutsideSaved;
    // The columns of the first and second distance stages, for the viewer's summary.
    std::function<void(int stage1, int stage2)> setStageQuotas;
};

// The main window's Reducir: the reduction dialog, the run on the column
// store, its progress below the forecast, its result in the column viewers,
// and the offer of the best "Fuerza Bruta" attempt when the target was missed.
class ReductionRunner : public QObject {
    Q_OBJECT
public:
    ReductionRunner(ReductionLinks links, QObject* parent);

    // "F7 - Cancelar" and the progress panel, for the window to place.
    QWidget* buildProgressArea();

    void setDialog(Tdialogo* dialog) { m_dialog = dialog; }
    Tdialogo* dialog() const { return m_dialog; }
    void setCrystalliser(TFrmCristalizador* window) { m_crystalliser = window; }
    TFrmCristalizador* crystalliser() const { return m_crystalliser; }

    // Opens the reduction dialog; its answer starts the run.
    void start();

    // Advanced by 5 on each tick of Timer1 during a time-limited search.
    int AttemptCounter = 0;

public slots:
    void Timer1Timer();

signals:
    // The run ended (whatever its outcome) and its result is on screen.
    void finished();
    // The status label (LabelEstado) got a new text.
    void statusShown(const QString& text);

private:
    void run();
    void showProgress(const BruteForceProgress& progress);
    // Leaves the running state, whatever ended the run.
    void leaveRun();
    // After a "Fuerza Bruta" run that missed its target: offers its best
    // attempt in the reduced viewer, with its figures when `evaluate`.
    void offerBest(std::shared_ptr<const BruteForceOutcome> outcome, bool evaluate);

    ReductionLinks m_links;
    Tdialogo* m_dialog = nullptr;
    TFrmCristalizador* m_crystalliser = nullptr;
    ReductionProgressPanel* m_panel = nullptr;
    QLabel* Label24 = nullptr;
    QTimer* Timer1 = nullptr;
};

} // namespace trivenca::ui
