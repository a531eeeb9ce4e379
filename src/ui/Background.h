#pragma once

#include <QFutureWatcher>
#include <QObject>
#include <QtConcurrent/QtConcurrentRun>

#include <type_traits>
#include <utility>

#include "ui/Dialogs.h"

namespace trivenca::ui {

// Runs work() on a worker thread and then done(result) on the owner's thread.
// The result type must be copyable. work must not touch widgets. Returns the
// future so the owner can wait for it before it goes away.
template <class Work, class Done>
QFuture<std::invoke_result_t<Work>> runInBackground(QObject* owner, Work work, Done done) {
    using Result = std::invoke_result_t<Work>;
    auto* watcher = new QFutureWatcher<Result>(owner);
    QObject::connect(watcher, &QFutureWatcherBase::finished, owner,
                     [watcher, done = std::move(done)]() mutable {
                         done(watcher->result());
                         watcher->deleteLater();
                     });
    QFuture<Result> future = QtConcurrent::run(std::move(work));
    watcher->setFuture(future);
    return future;
}

// Asked before a window whose work still runs goes away (the program when
// `quitting`, else only that window): true when the player wants the work
// stopped; false keeps the work and the window.
inline bool askToStopWork(QWidget* parent, bool quitting) {
    return Dialogs::question(
        parent, quitting ? QStringLiteral("Hay un cálculo en marcha. ¿Desea pararlo y salir del "
                                          "programa?")
                         : QStringLiteral("Hay un cálculo en marcha. ¿Desea pararlo y cerrar la "
                                          "ventana?"));
}

} // namespace trivenca::ui
