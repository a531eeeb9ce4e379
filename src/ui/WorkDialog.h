#pragma once

#include <QDialog>
#include <QFuture>
#include <QHash>
#include <QList>
#include <QPointer>
#include <QSet>
#include <QString>

#include <atomic>
#include <functional>
#include <initializer_list>
#include <memory>
#include <type_traits>
#include <utility>

#include "ui/Background.h"

namespace trivenca::ui {

// Keeps every input control of a window disabled while its work runs, so no
// command can start a second run or change what the running one reads. The
// controls are found by their kind, not listed by each window, so a control
// added later is locked too; a window names only what stays usable (its stop
// command, what shows progress). A window that enables a locked control
// during the work (a result part way) gets it enabled when the lock ends.
class InputLock : public QObject {
    Q_OBJECT
public:
    explicit InputLock(QWidget& window);

    // Stays usable during the work, with everything inside it.
    void keep(QWidget* widget);
    // Locked although its kind does not tell (a label that reacts to a click).
    void add(QWidget* widget);
    void lock();
    void unlock();
    bool locked() const { return m_locked; }

    // Whether the player can change something through this control.
    static bool isInput(const QWidget* widget);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void lockBelow(QWidget* parent);

    QWidget& m_window;
    QSet<QWidget*> m_kept, m_added;
    struct Locked {
        QPointer<QWidget> widget; // a control may go during the work
        bool wanted = true;       // the state the window wants it in afterwards
    };
    QHash<QWidget*, Locked> m_held;
    bool m_locked = false;
    bool m_applying = false;
};

// The base of a tool window whose work runs off the window's thread. While
// the work runs its inputs are locked (InputLock); closing it, by any means
// (its button, the title bar, Escape), asks first; on yes the work is told to
// stop and waited for, so no result arrives at a window that has gone. The
// main window asks once for every window at work when the program quits, and
// F7 stops the work of the window it is pressed in.
class WorkDialog : public QDialog {
    Q_OBJECT
public:
    WorkDialog(QWidget& parent, const QString& objectName, const QString& title);
    ~WorkDialog() override;

    // From beginWork() until endWork().
    bool working() const { return m_working; }
    // The player's stop (the window's stop command, F7): the work ends soon
    // and the window hears of it as of any end.
    virtual void stopWork();
    // Stops the work and waits for it, for a window or a program that goes;
    // m_closing tells the window's own end of the work to drop the result.
    void stopWorkAndWait();
    // The window's own question before it goes, about a result not yet saved;
    // true when it may go. Not asked while the work runs.
    virtual bool mayLeave() { return true; }

    // The tool windows now alive, shown or not.
    static QList<WorkDialog*> all();

signals:
    void workingChanged(bool working);

protected:
    void done(int result) override;

    // Locks the inputs; call before the work starts.
    void beginWork();
    // Unlocks them; call when the work has ended, before the window sets its
    // commands for the result.
    void endWork();
    // Usable during the work: stop commands, progress, logs to scroll.
    void keepDuringWork(std::initializer_list<QWidget*> widgets);
    // Locked during the work although not a control by kind.
    void lockDuringWork(std::initializer_list<QWidget*> widgets);
    // Waits for every job the window started; by default m_work.
    virtual void waitForWork();

    // Runs work() off the window's thread and done(result) back on it, as
    // runInBackground does. Should the work throw, the player reads why and
    // the window leaves its running state whatever the work was: endWork()
    // unlocks the inputs, then failed() undoes what this job changed besides
    // the lock and workFailed() what every job of the window changes (its
    // stop command, a wait cursor).
    template <class Work, class Done, class Failed>
    QFuture<std::invoke_result_t<Work>> runWork(Work work, Done done, Failed failed) {
        return runInBackground(this, std::move(work), std::move(done),
                               [this, failed = std::move(failed)]() mutable {
                                   endWork();
                                   failed();
                                   workFailed();
                               });
    }
    template <class Work, class Done>
    QFuture<std::invoke_result_t<Work>> runWork(Work work, Done done) {
        return runWork(std::move(work), std::move(done), [] {});
    }
    // The window's own return to idle after a work that threw, once the
    // inputs are unlocked; by default nothing.
    virtual void workFailed() {}

    QFuture<void> m_work;
    // the player closed the window during a run: the result still to come is dropped
    bool m_closing = false;
    // shared with the running work, which may outlive the window by a moment
    std::shared_ptr<std::atomic<bool>> m_stop = std::make_shared<std::atomic<bool>>(false);

private:
    InputLock m_lock;
    bool m_working = false;
};

} // namespace trivenca::ui
