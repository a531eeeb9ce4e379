#pragma once

#include <QException>
#include <QFutureWatcher>
#include <QObject>
#include <QWidget>
#include <QtConcurrent/QtConcurrentRun>

#include <exception>
#include <functional>
#include <memory>
#include <new>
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

// Tests: runs on the worker's thread before each work started while it is
// set, so a test can make the work of any window fail.
inline std::function<void()>& backgroundTestHook() {
    static std::function<void()> hook;
    return hook;
}

// Runs work() on a worker thread and then done(result) on the owner's thread.
// The result type must be copyable and default-constructible. work must not
// touch widgets. Returns the future so the owner can wait for it before it
// goes away.
//
// An exception out of work() never ends the program: the player gets its
// reason in a message (over the owner when it is a widget) and failed() runs
// instead of done(), where the window leaves its running state. The future
// does not keep the exception, so waiting for a failed work (a window that
// goes, from its destructor too) does not throw it again.
template <class Work, class Done, class Failed>
QFuture<std::invoke_result_t<Work>> runInBackground(QObject* owner, Work work, Done done,
                                                    Failed failed) {
    using Result = std::invoke_result_t<Work>;
    static_assert(std::is_default_constructible_v<Result>,
                  "a failed work hands on an empty result");
    auto failure = std::make_shared<std::exception_ptr>();
    auto* watcher = new QFutureWatcher<Result>(owner);
    QObject::connect(
        watcher, &QFutureWatcherBase::finished, owner,
        [owner, watcher, failure, done = std::move(done), failed = std::move(failed)]() mutable {
            watcher->deleteLater();
            if (*failure) {
                Dialogs::message(qobject_cast<QWidget*>(owner), backgroundFailureText(*failure));
                failed();
                return;
            }
            done(watcher->result());
        });
    QFuture<Result> future = QtConcurrent::run(
        [work = std::move(work), hook = backgroundTestHook(), failure]() mutable -> Result {
            try {
                if (hook) hook();
                return work();
            } catch (...) {
                *failure = std::current_exception();
                return Result{};
            }
        });
    watcher->setFuture(future);
    return future;
}

// The same where the window has nothing to undo when the work fails.
template <class Work, class Done>
QFuture<std::invoke_result_t<Work>> runInBackground(QObject* owner, Work work, Done done) {
    return runInBackground(owner, std::move(work), std::move(done), [] {});
}

// Waits until work started by runInBackground has ended. That future keeps
// no exception; this also holds for a future made elsewhere, whose waiting
// would rethrow what its work threw, where a destructor waits.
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
