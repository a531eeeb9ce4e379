#pragma once

#include <QObject>

#include <array>
#include <cstdint>
#include <functional>

#include "common/ColumnStore.h"
#include "conditions/ConditionSettings.h"
#include "ui/HostedRun.h"

namespace trivenca::ui {

class ConditionTabs;
class TFAnalisis;
class TFanalisisDibujo;

// What the main window's condition run takes from it besides the run itself.
struct ConditionRunLinks {
    RunHost host;
    ColumnStore* store = nullptr;
    ConditionSettings* conditions = nullptr; // the window's, as its tabs show them
    ConditionTabs* tabs = nullptr;
    // After a completed run: the survivors' count for the counter panel.
    std::function<void(std::int32_t)> conditioned;
    // The developed viewer: the run starts (its analysis may follow), and the
    // run ended or was refused (its "analysing" status goes).
    std::function<void()> analysisAllowed;
    std::function<void()> clearViewerStatus;
};

// The main window's Condicionar: the conditions of its tabs run on the column
// store off the UI thread, the survivors' count and drawings taken back, and
// the analysis windows opened when the analysis was asked for.
class ConditionRunner : public QObject {
    Q_OBJECT
public:
    ConditionRunner(ConditionRunLinks links, QObject* parent);

    void setAnalysisWindows(TFAnalisis* analysis, TFanalisisDibujo* drawings);
    // Runs the conditions, with the analysis of the survivors when `analyse`.
    void run(bool analyse);
    // Drawings of the survivors of the last run before its drawing filter.
    const std::array<std::uint8_t, kDrawingSlots>& drawingPresent() const {
        return m_drawingPresent;
    }

signals:
    // The run ended (completed or not) and the window is idle again.
    void finished();

private:
    void leaveRun();

    ConditionRunLinks m_links;
    TFAnalisis* m_analysisWindow = nullptr;
    TFanalisisDibujo* m_drawingWindow = nullptr;
    std::array<std::uint8_t, kDrawingSlots> m_drawingPresent{};
};

} // namespace trivenca::ui
