#pragma once

#include <QException>
#include <QFutureWatcher>
#include <QObject>
#include <QWidget>
#include <QtConcurrent/QtConcurrentRun>

#include <exception>
#include <new>
#include <optional>
#include <stdexcept>
#include <system_error>
#include <type_traits>
#include <utility>

#include "common/TextFile.h"
#include "ui/Dialogs.h"
#include "ui/Text.h"

namespace trivenca::ui {

// Why work off the UI thread ended with an exception, in the player's words:
// the program's own errors carry their Spanish text; memory that could not be
// had and errors of the system are said plainly; anything else is unexpected.
inline QString backgroundFailureText(std::exception_ptr failure) {
    const QString head = QStringLiteral("No se ha podido terminar el cálculo: ");
    try {
        std::rethrow_exception(failure);
    } catch (const QUnhandledException& e) {
        if (e.exception()) return backgroundFailureText(e.exception());
    } catch (const std::bad_alloc&) {
        return head + QStringLiteral("no hay memoria suficiente.");
    } catch (const std::length_error&) {
        return head + QStringLiteral("no hay memoria suficiente.");
    } catch (const std::system_error& e) {
        return head + qs(systemErrorText(e.code())) + QStringLiteral(".");
    } catch (const std::runtime_error& e) {
        return qs(e.what());
    } catch (...) {
    }
    return head + QStringLiteral("error inesperado.");
}

// Runs work() on a worker thread and then done(result) on the owner's thread.
// The result type must be copyable. work must not touch widgets. Returns the
// future so the owner can wait for it before it goes away.
//
// An exception out of work() never ends the program: the player gets its
// reason in a message (over the owner when it is a widget) and failed() runs
// instead of done(), where the window leaves its running state.
template <class Work, class Done, class Failed>
QFuture<std::invoke_result_t<Work>> runInBackground(QObject* owner, Work work, Done done,
                                                    Failed failed) {
    using Result = std::invoke_result_t<Work>;
    auto* watcher = new QFutureWatcher<Result>(owner);
    QObject::connect(
        watcher, &QFutureWatcherBase::finished, owner,
        [owner, watcher, done = std::move(done), failed = std::move(failed)]() mutable {
            watcher->deleteLater();
            std::optional<Result> result;
            std::exception_ptr failure;
            try {
                result.emplace(watcher->result()); // rethrows what the work threw
            } catch (...) {
                failure = std::current_exception();
            }
            if (failure) {
                Dialogs::message(qobject_cast<QWidget*>(owner), backgroundFailureText(failure));
                failed();
                return;
            }
            done(std::move(*result));
        });
    QFuture<Result> future = QtConcurrent::run(std::move(work));
    watcher->setFuture(future);
    return future;
}

// The same where the window has nothing to undo when the work fails.
template <class Work, class Done>
QFuture<std::invoke_result_t<Work>> runInBackground(QObject* owner, Work work, Done done) {
    return runInBackground(owner, std::move(work), std::move(done), [] {});
}

// Waits until work started by runInBackground has ended. Waiting on a future
// rethrows what its work threw, which the failure step has shown already; a
// window waits in its destructor too, where that would end the program.
template <class T> void waitForEnd(QFuture<T> work) {
    try {
        work.waitForFinished();
    } catch (...) {
        // shown when the work ended
    }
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
