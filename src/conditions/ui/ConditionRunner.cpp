// The main window's condition run, from its tabs to the counter panel and the
// analysis windows.
#include "conditions/ui/ConditionRunner.h"

#include <QProgressBar>
#include <QStatusBar>

#include <memory>

#include "conditions/ConditionRun.h"
#include "conditions/ui/ConditionTabs.h"
#include "conditions/ui/TFAnalisis.h"
#include "ui/Dialogs.h"
#include "ui/Text.h"

namespace trivenca::ui {

ConditionRunner::ConditionRunner(ConditionRunLinks links, QObject* parent)
    : QObject(parent), m_links(std::move(links)) {
    setObjectName("conditionRunner");
}

// Neither pointer is owned. Once an analysis window is set, the finish step also uses the drawing
// window, so the two are set together.
void ConditionRunner::setAnalysisWindows(TFAnalisis* analysis, TFanalisisDibujo* drawings) {
    m_analysisWindow = analysis;
    m_drawingWindow = drawings;
}

// Undoes what run sets up before a run starts: the progress bar, the busy flag and the status
// text. Both ends of a hosted run call it.
void ConditionRunner::leaveRun() {
    m_links.host.bar->hide();
    m_links.host.setBusy(false);
    m_links.host.statusBar->clearMessage();
}

void ConditionRunner::run(bool analyse) {
    const RunHost& host = m_links.host;
    if (host.busy()) return; // never a run inside a run
    // The tabs are collected first, so checkConditions and the copy taken below see what was last
    // typed.
    m_links.tabs->collect();
    if (const std::string refused = checkConditions(*m_links.conditions); !refused.empty()) {
        // the viewer said it was analysing: no run started, so no run ends
        // to take that back
        m_links.clearViewerStatus();
        Dialogs::message(host.window, qs(refused));
        return;
    }
    m_links.analysisAllowed();
    host.bar->setRange(0, 1000);
    host.bar->setValue(0);
    host.bar->show();
    host.setBusy(true);
    host.statusBar->showMessage(QStringLiteral("Condicionando..."));
    // The callback posts through a queued call to this object's thread, so the bar is only ever
    // set there, whatever thread reports progress. A fraction of 0.5 shows as 500 of 1000.
    auto progress = [this](const std::string&, double fraction) {
        QMetaObject::invokeMethod(
            this,
            [this, fraction] { m_links.host.bar->setValue(static_cast<int>(fraction * 1000)); },
            Qt::QueuedConnection);
    };
    struct Result {
        ConditionOutcome outcome;
        ConditionSettings settings;
        std::shared_ptr<ConditionAnalysis> analysis;
    };
    // The worker gets its own copy of the settings and plain pointers rather than this. The stop
    // flag is cleared first, so an earlier stop request does not end this run.
    ConditionSettings settings = *m_links.conditions;
    ColumnStore* store = m_links.store;
    const std::atomic<bool>* stop = host.stop;
    *host.stop = false;
    runHosted(
        host,
        [settings, store, stop, progress, analyse]() mutable {
            RunControl control(progress, stop);
            Result r;
            // An analysis is gathered only when asked for; otherwise runConditions gets a null
            // pointer.
            if (analyse) r.analysis = std::make_shared<ConditionAnalysis>();
            r.outcome = runConditions(settings, *store, control, r.analysis.get());
            // The settings return with the result, because the run may have changed their
            // valuations.
            r.settings = settings;
            return r;
        },
        [this](const Result& r) {
            leaveRun();
            // the run may have filled empty product tables with 33
            for (std::size_t t = 0; t < 3; ++t)
                m_links.conditions->valuations[t].values = r.settings.valuations[t].values;
            m_links.tabs->displayValuations();
            if (r.outcome.completed) {
                m_drawingPresent = r.outcome.DrawingPresent;
                m_links.tabs->setDrawingPresent(m_drawingPresent);
                m_links.conditioned(r.outcome.conditioned);
            } else {
                Dialogs::message(m_links.host.window, qs(r.outcome.message));
            }
            m_links.clearViewerStatus();
            emit finished();
            // The analysis windows open only after a completed run that gathered an analysis, and
            // only after finished has been emitted.
            if (r.outcome.completed && r.analysis && m_analysisWindow) {
                m_analysisWindow->showAnalysis(*r.analysis, *m_links.conditions);
                m_drawingWindow->setCounts(r.analysis->drawings);
                m_analysisWindow->open();
            }
        },
        [this] {
            // This handler ends a run that has no Result: it clears the same state, but changes no
            // settings and shows nothing.
            leaveRun();
            m_links.clearViewerStatus();
            emit finished();
        });
}

} // namespace trivenca::ui
