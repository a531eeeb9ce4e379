#pragma once

// The work the main window runs on its column store, whoever builds it: the
// window lends its stop flag, its busy state, its progress bar and its status
// bar, and keeps the running work so it can wait for it before it goes.
#include <QFuture>
#include <QWidget>

#include <atomic>
#include <functional>
#include <utility>

#include "ui/Background.h"

class QProgressBar;
class QStatusBar;

namespace trivenca::ui {

struct RunHost {
    QWidget* window = nullptr;
    std::atomic<bool>* stop = nullptr; // F7
    QProgressBar* bar = nullptr;
    QStatusBar* statusBar = nullptr;
    std::function<bool()> busy;
    // Locks (true) or frees (false) the window's inputs and every window
    // that follows the column store.
    std::function<void(bool)> setBusy;
    // The window is going: a result that arrives late is not shown.
    std::function<bool()> closing;
    // The work just started, for the window to wait on.
    std::function<void(const QFuture<void>&)> started;
};

// Runs work off the UI thread for the host: done(result) when it ends, or,
// when it threw, failed() after the reason is shown over the window, so the
// caller leaves its running state; neither once the host is closing (it has
// left that state itself).
template <class Work, class Done, class Failed>
void runHosted(const RunHost& host, Work work, Done done, Failed failed) {
    auto closing = host.closing;
    host.started(QFuture<void>(runInBackground(
        host.window, std::move(work),
        [closing, done = std::move(done)](const auto& result) mutable {
            if (!closing()) done(result);
        },
        [closing, failed = std::move(failed)]() mutable {
            if (!closing()) failed();
        })));
}

} // namespace trivenca::ui
